/*
 * Runs the dial-up simulator's command and checks its exit codes, its German messages and the
 * state file it leaves behind. The fixture calls dialsim::run within the test process, with a
 * state file in a temporary folder of its own and a clock that moves only when the test moves it.
 * Nothing but that file carries the state from one command to the next. In these tests code 0
 * means done, 1 an unknown entry, and 2 a wrong call or a file that cannot be used. The last test
 * starts the built program itself, many copies at once.
 */
#include "dialup/DialSimCommand.h"

#include <limits>
#include <set>

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "dialup/SimStateFile.h"
#include "log/QStringPrinter.h"

namespace {

class DialSimCommandTest : public ::testing::Test
{
protected:
    struct Result
    {
        int code;
        QString out, err;
    };

    Result run(const QStringList& args)
    {
        QString out, err;
        QTextStream o(&out), e(&err);
        const int code = dialsim::run(args, o, e, m_now);
        // The streams buffer their text, so without the flush the strings copied into the result
        // could be incomplete.
        o.flush();
        e.flush();
        return {code, out, err};
    }
    Result sim(const QStringList& verbAndArgs) { return run(QStringList{m_path} + verbAndArgs); }

    SimState state()
    {
        simfile::ReadResult r = simfile::read(m_path);
        // An EXPECT because the fatal ASSERT macros can only be used in functions that return
        // void; after a failure the test goes on with whatever state was read.
        EXPECT_EQ(r.outcome, simfile::Outcome::Ok) << r.message.toStdString();
        return r.state;
    }
    QByteArray contents()
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Must stay ahead of m_path, whose initialiser uses it: members are initialised in the order
    // of their declaration. The folder and its files are removed with the fixture.
    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("dialup.sim"));
    // In milliseconds, a fixed start value, so that dialling times can be passed by adding to it
    // and no test has to wait.
    qint64 m_now = 5'000'000;
};

TEST_F(DialSimCommandTest, InitWritesTheDemoPhoneBookAndListShowsIt)
{
    Result r = sim({"init"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    // Compared byte by byte with the formatter's output, so the file holds the demo state and
    // nothing else.
    EXPECT_EQ(contents(), formatSimState(demoSimState()));
    r = sim({"list"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, QStringLiteral("Einträge:\n"
                                    "  T-Online  (Wählzeit 3 s)\n"
                                    "  Uni Regio  (Wählzeit 3 s)\n"
                                    "  Besetzt  (Wählzeit 3 s, scheitert mit Fehler 676)\n"
                                    "Verbindungen:\n"
                                    "  keine\n"));
}

TEST_F(DialSimCommandTest, TheVerbsDriveAConnectionThroughItsStates)
{
    ASSERT_EQ(sim({"init"}).code, 0);
    EXPECT_EQ(sim({"dial", "T-Online"}).code, 0);
    EXPECT_EQ(sim({"up", "Uni Regio"}).code, 0); // "up" lists a connection that was never dialled
    // The code given here takes precedence over the 676 with which this entry fails by itself, as
    // the listing below shows.
    EXPECT_EQ(sim({"fail", "Besetzt", "678"}).code, 0);
    Result r = sim({"list"});
    EXPECT_TRUE(
        r.out.endsWith(QStringLiteral("Verbindungen:\n"
                                      "  T-Online  wählt\n"
                                      "  Uni Regio  verbunden\n"
                                      "  Besetzt  fehlgeschlagen, Fehler 678: Die Gegenstelle antwortet "
                                      "nicht.\n")))
        << r.out.toStdString();

    // A dial by hand settles after the entry's delay as well, unless it is driven on.
    m_now += 3000;
    // The dial was made at 5,000,000 and the entry takes 3 s, so at 5,003,000 the delay has just
    // run out and the connection counts as up without a further command.
    EXPECT_TRUE(sim({"list"}).out.contains(QStringLiteral("T-Online  verbunden")));
    EXPECT_EQ(sim({"fail", "T-Online", "629"}).code, 0);
    // A fresh dial after a failure wipes the old result: not connected and error 0, in the same
    // place of the list.
    EXPECT_EQ(sim({"dial", "T-Online"}).code, 0);
    const SimState s = state();
    ASSERT_EQ(s.connections.size(), 3u);
    EXPECT_EQ(s.connections[0].entryName, QStringLiteral("T-Online")); // a new attempt keeps its place
    EXPECT_FALSE(s.connections[0].connected);
    EXPECT_EQ(s.connections[0].error, 0u);

    EXPECT_EQ(sim({"down", "Uni Regio"}).code, 0);
    // Repeated on purpose: taking down a known entry that is no longer connected is also a success
    // and changes nothing.
    EXPECT_EQ(sim({"down", "Uni Regio"}).code, 0);
    ASSERT_EQ(state().connections.size(), 2u);
    // Besetzt was third and has moved up, so the others keep their order when one is removed.
    EXPECT_EQ(state().connections[1].entryName, QStringLiteral("Besetzt"));
}

TEST_F(DialSimCommandTest, ExitCodesAndMessages)
{
    ASSERT_EQ(sim({"init"}).code, 0);
    // Kept to show at the end that none of the refused commands has altered the file.
    const QByteArray demo = contents();
    // Names must match exactly, so "t-online" is unknown although "T-Online" exists. Unknown names
    // give 1 and malformed commands 2. The number 600 is refused as a failure because it is the
    // code for a dial still pending.
    const struct
    {
        QStringList args;
        int code;
        const char* message;
    } cases[] = {
        {{"dial", "Nirgendwo"}, 1, "Unbekannter Eintrag \"Nirgendwo\"."},
        {{"up", "t-online"}, 1, "Unbekannter Eintrag \"t-online\"."},
        {{"fail", "Unbekannt", "676"}, 1, "Unbekannter Eintrag \"Unbekannt\"."},
        {{"down", "Unbekannt"}, 1, "Unbekannter Eintrag \"Unbekannt\"."},
        {{}, 2, "Aufruf: taktomat-dialsim DATEI BEFEHL"},
        {{"wähle", "T-Online"}, 2, "Unbekannter Befehl \"wähle\"."},
        {{"dial"}, 2, "\"dial\" erwartet den Namen eines Eintrags."},
        {{"up", "T-Online", "jetzt"}, 2, "\"up\" erwartet den Namen eines Eintrags."},
        {{"fail", "T-Online"}, 2, "\"fail\" erwartet einen Namen und einen Fehlercode."},
        {{"fail", "T-Online", "besetzt"}, 2, "Ungültiger Fehlercode \"besetzt\""},
        {{"fail", "T-Online", "600"}, 2, "Ungültiger Fehlercode \"600\""},
        {{"list", "alles"}, 2, "\"list\" erwartet keine weiteren Angaben."},
    };
    for (const auto& c : cases) {
        const Result r = c.args.isEmpty() ? run({m_path}) : sim(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(QLatin1Char(32)).toStdString();
        // Only the beginning is compared, as some messages go on with further text after it.
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message)))
            << c.args.join(QLatin1Char(32)).toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(QLatin1Char(32)).toStdString();
    }
    EXPECT_EQ(contents(), demo);
}

TEST_F(DialSimCommandTest, ADamagedOrMissingFileIsReportedAndLeftAlone)
{
    Result r = sim({"list"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("fehlt"))) << r.err.toStdString();
    EXPECT_EQ(sim({"up", "T-Online"}).code, 2);
    // A command that changes the state must not create a missing file by the way; only init does
    // that.
    EXPECT_FALSE(QFile::exists(m_path));

    // The first three lines are well formed, so the reader must get as far as the fourth and name
    // that number in its message.
    const QByteArray damaged = "taktomat-dialsim 1\nnext\t1\nentry\tT-Online\t3\t0\nmüll\n";
    {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    // One verb that reads and one that writes, since a writer that went on with half a state would
    // destroy the rest of the file.
    for (const QStringList& verb : {QStringList{"list"}, QStringList{"up", "T-Online"}}) {
        r = sim(verb);
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.err.contains(QStringLiteral("ist beschädigt (Zeile 4: unbekannte Zeile)")))
            << r.err.toStdString();
    }
    EXPECT_EQ(contents(), damaged);
    // Whatever stands in the file's place is not read endlessly.
    QFile::remove(m_path);
    // The link leads to a device that delivers zeros without end, so the kind of file has to be
    // checked before its content is read.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_path));
    r = sim({"list"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("keine gewöhnliche Datei"))) << r.err.toStdString();
    QFile::remove(m_path);
    {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 2 << 20 is 2,097,152 bytes, which is above the size the reader accepts. Extending the
        // file this way needs no data to be written.
        ASSERT_TRUE(f.resize(2 << 20));
    }
    r = sim({"list"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("größer als"))) << r.err.toStdString();

    // init is how a person starts over.
    EXPECT_EQ(sim({"init"}).code, 0);
    EXPECT_EQ(sim({"up", "T-Online"}).code, 0);
}

// The installed command, several copies at once: the lock keeps every change.
// The counter of connection handles at its maximum: every dial, by the
// program or from outside, still leaves a file that reads back.
TEST_F(DialSimCommandTest, AFileWithItsCounterAtTheMaximumStaysReadable)
{
    SimState full = demoSimState();
    // The largest 64-bit value, so simply adding one for the next handle would wrap round to 0.
    // The connection below already holds the handle just beneath it.
    full.nextHandle = std::numeric_limits<quint64>::max();
    full.connections.push_back({full.nextHandle - 1, QStringLiteral("Besetzt"), false, 0, 0, {}});
    ASSERT_EQ(simfile::replace(m_path, full, nullptr), simfile::Outcome::Ok);
    // The first dial goes through the library, as the program does it, and the second through the
    // command, so both ways of handing out a handle meet the full counter.
    ASSERT_EQ(simfile::update(
                  m_path, m_now,
                  [](SimState& s, QString*) {
                      s.startDial(*s.entry(QStringLiteral("T-Online")), QStringLiteral("user"), 5'000'000);
                      return true;
                  },
                  nullptr),
              simfile::Outcome::Ok);
    EXPECT_EQ(sim({"up", "Uni Regio"}).code, 0);
    // Reading the file back is itself a check, as state() reports any outcome other than Ok.
    const SimState after = state();
    ASSERT_EQ(after.connections.size(), 3u);
    std::set<quint64> handles;
    for (const SimConnection& c : after.connections) {
        // The counter has to stay above each handle in use, or a later dial could hand out one
        // that is taken.
        EXPECT_LT(c.handle, after.nextHandle);
        handles.insert(c.handle);
    }
    EXPECT_EQ(handles.size(), 3u) << "every connection keeps a handle of its own";
}

TEST(DialSimProcess, ParallelChangesAreAllKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dialup.sim"));
    SimState s;
    // One entry for each process, so that every process adds a connection of its own and a lost
    // change shows up as a missing one.
    for (int i = 0; i < 24; ++i)
        s.entries.push_back({QStringLiteral("Eintrag %1").arg(i), 3000, 0});
    ASSERT_EQ(simfile::replace(path, s, nullptr), simfile::Outcome::Ok);

    // Held by pointer because a QProcess can be neither copied nor moved, which a growing vector
    // would require.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (const SimEntry& e : s.entries) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(QStringLiteral(DIALSIM_BINARY), {path, QStringLiteral("up"), e.name});
    }
    // The waiting begins only after all have been started, so that their changes to the file can
    // overlap.
    for (auto& p : runs) {
        ASSERT_TRUE(p->waitForFinished(30000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_TRUE(p->readAllStandardOutput().endsWith("ist verbunden.\n"));
    }
    const simfile::ReadResult r = simfile::read(path);
    ASSERT_EQ(r.outcome, simfile::Outcome::Ok) << r.message.toStdString();
    // Two processes that read the same old state would each write back only their own change, and
    // fewer than 24 connections would remain.
    EXPECT_EQ(r.state.connections.size(), s.entries.size());

    // An unknown name must leave the real program with code 1 and its message on standard error,
    // just as dialsim::run returns it.
    QProcess bad;
    bad.start(QStringLiteral(DIALSIM_BINARY), {path, QStringLiteral("up"), QStringLiteral("Keiner")});
    ASSERT_TRUE(bad.waitForFinished(30000));
    EXPECT_EQ(bad.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(bad.readAllStandardError()),
              QStringLiteral("Unbekannter Eintrag \"Keiner\".\n"));
}

} // namespace
