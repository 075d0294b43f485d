#pragma once

#include <memory>

#include <QString>

#include "dialup/DialUpService.h"

// Chooses the dial-up backend for a run from the value of TAKTOMAT_DIALUP:
//   "networkmanager"  NetworkManager on the system bus
//   "sim:FILE"        the simulated service kept in FILE
//   "none"            no dial-up networking
//   empty             NetworkManager when it answers on the system bus, else none
// Never returns null: "none", an unknown value and a backend that cannot be
// created give a service whose phone book is unavailable. A German message
// saying why is put into *message when the chosen backend could not be used.
std::unique_ptr<DialUpService> createDialUpService(const QString& choice, QString* message = nullptr);

// A service that is not there: no phone book, no connections, dials nothing.
class UnavailableDialUpService : public DialUpService
{
public:
    std::optional<QStringList> entries() override { return std::nullopt; }
    std::vector<Connection> connections() override { return {}; }
    std::optional<Status> status(Handle) override { return std::nullopt; }
    void dial(const QString&, const QString&, const QString&) override {}
    void hangUp(Handle) override {}
    QString errorText(quint32 code) const override;
};

// The NetworkManager backend's entry point, defined beside it.
namespace NetworkManagerDialUp {
// The backend; null when NetworkManager does not answer on the system bus now.
std::unique_ptr<DialUpService> create();
} // namespace NetworkManagerDialUp
