#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "log/LogLine.h"

// Whole texts in failure messages, not bytes.
inline void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

struct ScriptRun
{
    int exitCode = -1;
    QByteArray out, err;
};

// The program on the command line, its files in folder.
ScriptRun runAuswertix(const QString& folder, const QStringList& args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAKTOMAT_HOME"), folder);
    env.remove(QStringLiteral("DISPLAY")); // the script modes need none
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(AUSWERTIX_BINARY), args);
    if (!p.waitForFinished(30000)) return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class ScriptCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        writeFile(dir.filePath("taktomat.LOG"),
                  QByteArray(LogHeader) + "\r\n"
                                          "So. 14.03.1999 10:00:00 10:20:00 00:20:00 5 F  27   3,11 Arcor\r\n"
                                          "Mo. 15.03.1999 10:00:00 10:20:00 00:20:00 5 V  45   5,34 Arcor\r\n"
                                          "kaputt\r\n"
                                          "Di. 16.03.1999 10:00:00 10:02:00 00:02:00 S S   8   0,97\r\n");
        // Billing months from the 15th.
        writeFile(dir.filePath("taktomat.INI"), "[CityPlus]\r\nStartTag=15\r\n");
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(ScriptCommandTest, CsvOfTheActiveLogByBillingMonth)
{
    const ScriptRun r = runAuswertix(dir.path(), {"--csv", "--nach", "abrechnung"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray("Abrechnungszeitraum;Verbindungen;Dauer;Einheiten;DM\n"
                                "15.02.1999-14.03.1999;1;00:20:00;27;3,11\n"
                                "15.03.1999-14.04.1999;2;00:22:00;53;6,31\n"
                                "Summe;3;00:42:00;80;9,42\n"));
    EXPECT_TRUE(r.err.contains("Zeile 4 ")) << r.err.constData();
}

TEST_F(ScriptCommandTest, NachrechnenListsWhatDiffers)
{
    // The Sunday call is right (27 Freizeit units of 45 s, 13 of them after ten
    // minutes at the 10Plus price), the Monday one is not: 47 units of 26 s.
    const ScriptRun r = runAuswertix(dir.path(), {"--nachrechnen", dir.filePath("taktomat.LOG")});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QByteArray("Zeile;Datum;Login;GE;GE nachgerechnet;DM;DM nachgerechnet\n"
                                "3;15.03.1999;10:00:00;45;47;5,34;5,41\n"));
    EXPECT_TRUE(r.err.contains("Zeile 5 ist nicht nachrechenbar")) << r.err.constData();

    // Up to the Sunday nothing differs.
    const ScriptRun sunday = runAuswertix(dir.path(), {"--nachrechnen", "--bis", "14.03.1999"});
    EXPECT_EQ(sunday.exitCode, 0);
    EXPECT_EQ(sunday.out, QByteArray("Zeile;Datum;Login;GE;GE nachgerechnet;DM;DM nachgerechnet\n"));
}

TEST_F(ScriptCommandTest, ExitCodes)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        const char* err; // part of the message on stderr
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, ""},
        {{"--csv", dir.filePath("fehlt.LOG")}, 1, "kann nicht gelesen werden"},
        {{"--nachrechnen", dir.path()}, 1, "kann nicht gelesen werden"},
        {{"--csv", "--nach", "jahr"}, 2, "--nach erwartet"},
        {{"--nach", "monat"}, 2, "nur mit --csv"},
        {{"--csv", "--nachrechnen"}, 2, "schließen einander aus"},
        {{"--csv", "a.LOG", "b.LOG"}, 2, "Nur eine Logdatei"},
        {{"--unbekannt"}, 2, "Unbekannte Option"},
        {{"--csv", "--von", "1.3.99"}, 2, "TT.MM.JJJJ"},
    };
    for (const Case& c : cases) {
        const ScriptRun r = runAuswertix(dir.path(), c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.err))) << r.err.constData();
        if (c.exitCode != 0) {
            EXPECT_TRUE(r.out.isEmpty());
        }
    }
    const ScriptRun help = runAuswertix(dir.path(), {"--help"});
    EXPECT_TRUE(help.out.startsWith("Aufruf: taktomat-auswertix"));
    EXPECT_TRUE(help.out.contains("Rückgabewert"));
}

TEST_F(ScriptCommandTest, AnUnreadableSettingsFileGivesTheDefaultsAndIsSaidSo)
{
    // The program would not start on this file; the analysis prices with its defaults.
    writeFile(dir.filePath("taktomat.INI"), "[CityPlus]\r\nDatum=kaputt\r\nStartTag=15\r\n");
    const ScriptRun r = runAuswertix(dir.path(), {"--csv", "--nach", "abrechnung"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.contains("\n01.03.1999-31.03.1999;3;")) << r.out.constData();
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QStringLiteral("beim Schlüssel \"Datum\" nicht lesbar")))
        << r.err.constData();
}
