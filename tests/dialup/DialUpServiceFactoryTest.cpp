/*
 * Checks that the text of the choice decides which dial-up service is created. A usable "sim:"
 * choice gives the simulated service on the named state file; the other choices tried still give a
 * service object, but one without entries or connections, and a message unless the choice was
 * "none".
 */
#include "dialup/DialUpServiceFactory.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "dialup/SimDialUpService.h"
#include "dialup/SimStateFile.h"

namespace {

TEST(DialUpServiceFactory, ChoosesTheBackendNamedByTheVariable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("dialup.sim"));
    // The state file is written first, because the three entries expected below come from it.
    ASSERT_EQ(simfile::replace(file, demoSimState(), nullptr), simfile::Outcome::Ok);

    QString message;
    auto sim = createDialUpService(QStringLiteral("sim:") + file, &message);
    ASSERT_NE(dynamic_cast<SimDialUpService*>(sim.get()), nullptr);
    EXPECT_EQ(static_cast<SimDialUpService*>(sim.get())->path(), file);
    EXPECT_EQ(sim->entries()->size(), 3);
    EXPECT_TRUE(message.isEmpty());

    const struct
    {
        const char* choice;
        const char* message; // start of the German message; empty: none
    } unavailable[] = {
        {"none", ""},
        {"sim:", "TAKTOMAT_DIALUP: nach \"sim:\" fehlt der Name der Zustandsdatei."},
        {"modem", "TAKTOMAT_DIALUP: unbekannter Wert \"modem\""},
    };
    for (const auto& c : unavailable) {
        message.clear();
        auto service = createDialUpService(QString::fromUtf8(c.choice), &message);
        ASSERT_NE(service, nullptr) << c.choice;
        // Here entries() holds no list at all, which differs from an empty list.
        EXPECT_FALSE(service->entries()) << c.choice;
        EXPECT_TRUE(service->connections().empty()) << c.choice;
        if (*c.message == 0)
            EXPECT_TRUE(message.isEmpty()) << c.choice << ": " << message.toStdString();
        else
            EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.message)))
                << c.choice << ": " << message.toStdString();
    }
}

} // namespace
