// One poll of the NetworkManager backend as the connection monitor makes it
// every second: list the connections and read the status of the watched one.
// NetworkManager is python3-dbusmock's stand-in on a private system bus, with
// three dial-up profiles and one of them connected; the poll answers from the
// state kept from NetworkManager's signals and asks the bus nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include <QCoreApplication>

#include "BenchMain.h"
#include "dialup/NetworkManagerService.h"
#include "dialup/NetworkManagerStandIn.h"

namespace {

NetworkManagerService* g_service = nullptr;

void BM_NetworkManagerPoll(benchmark::State& state)
{
    if (!g_service) {
        state.SkipWithError("no NetworkManager stand-in");
        return;
    }
    for (auto _ : state) {
        const auto listed = g_service->connections();
        auto status = listed.empty() ? std::nullopt : g_service->status(listed.front().handle);
        benchmark::DoNotOptimize(status);
    }
}
BENCHMARK(BM_NetworkManagerPoll);

} // namespace

int main(int argc, char** argv)
{
    // The private bus must be in place before anything opens the system bus.
    PrivateSystemBus bus;
    QString error = PrivateSystemBus::missingTools();
    const bool busUp = error.isEmpty() && bus.start(&error);
    QCoreApplication app(argc, argv);

    NetworkManagerStandIn nm;
    std::unique_ptr<NetworkManagerService> service;
    if (busUp && nm.start(&error)) {
        const QString online = nm.addProfile(QStringLiteral("T-Online"), QStringLiteral("pppoe"));
        nm.addProfile(QStringLiteral("Uni Regio"), QStringLiteral("gsm"));
        nm.addProfile(QStringLiteral("Firma"), QStringLiteral("vpn"));
        nm.addActive(online, QStringLiteral("dial"), NetworkManagerStandIn::Activated);
        service = std::make_unique<NetworkManagerService>();
        const bool ready = service->entries() && eventually(
                                                     [&] {
                                                         const auto c = service->connections();
                                                         return c.size() == 1 &&
                                                                service->status(c[0].handle) &&
                                                                service->status(c[0].handle)->connected;
                                                     },
                                                     10s);
        if (ready)
            g_service = service.get();
        else
            error = QStringLiteral("the connection was never listed");
    }
    if (!g_service) std::fprintf(stderr, "NetworkManager stand-in: %s\n", qPrintable(error));

    const int status = bench::run(argc, argv);
    g_service = nullptr;
    service.reset();
    nm.stop();
    bus.stop();
    return status;
}
