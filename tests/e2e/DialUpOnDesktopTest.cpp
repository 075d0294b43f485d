// The real program on the simulated dial-up service, driven from outside by
// taktomat-dialsim as another program's connection would be.
#include <gtest/gtest.h>


#include "e2e/DialSimDesktopTest.h"
#include "e2e/LogLineParsing.h"
#include "support/Polling.h"
#include "log/LogLine.h"

namespace e2e {
namespace {

const QString kLog = QStringLiteral("taktomat.LOG");
const QString kInterim = QStringLiteral("taktomat.ERR");

class DialUpOnDesktop : public DialSimDesktopTest
{
};

TEST_F(DialUpOnDesktop, AConnectionFromOutsideIsMeteredAndLoggedWithItsName)
{
    QString why;
    ASSERT_NO_FATAL_FAILURE(startProgram(setup));
    ASSERT_FALSE(program->exists(kInterim));

    ASSERT_EQ(dialsim({"up", "Uni Regio"}, &why), 0) << qPrintable(why);
    // Noticed on one tick, logged in on the next: the call's interim file appears.
    ASSERT_TRUE(eventually([&] { return program->exists(kInterim); })) << "the connection started no call";
    // The interim file is written just before the opening part reaches the log.
    EXPECT_TRUE(eventually([&] { return !program->read(kLog).endsWith("\r\n"); }))
        << "the running call's opening part ends the log";

    ASSERT_EQ(dialsim({"down", "Uni Regio"}, &why), 0) << qPrintable(why);
    ASSERT_TRUE(eventually([&] { return !program->exists(kInterim); })) << "the end stopped no call";
    const QByteArray log = program->read(kLog);
    ASSERT_TRUE(log.endsWith("\r\n"));
    const QList<QByteArray> lines = log.left(log.size() - 2).split('\n');
    const QString line = QString::fromUtf8(lines.last()).trimmed();
    ASSERT_TRUE(parseLogLine(line.left(line.indexOf(QLatin1String("Uni Regio"))).trimmed(), &why))
        << qPrintable(why) << ": " << qPrintable(line);
    EXPECT_EQ(splitLogLine(line).Verbindung, QStringLiteral("Uni Regio")) << qPrintable(line);
    EXPECT_TRUE(program->isRunning());
    EXPECT_TRUE(program->terminate());
}

} // namespace
} // namespace e2e
