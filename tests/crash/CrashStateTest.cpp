// Each update of a file the program keeps, cut off by a power cut at every
// moment: whatever the disk then holds, the next start must read the old or
// the new state.
#include <cstdio>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/IniDocument.h"
#include "crash/CrashStates.h"
#include "dialup/SimStateFile.h"
#include "log/LogDeletion.h"
#include "log/LogFiles.h"
#include "log/LogLine.h"
#include "log/LogTable.h"

namespace {

// kHeader and kEntry are whole lines ending in CRLF, while kOpening stops after the start time
// without a line end, as the entry of a call still running. Each kClosing text can complete that
// line. They differ in end time and duration, so a reading shows which one survived: 00:00:00,
// 00:01:30 or 00:02:10.
const QByteArray kHeader = QByteArray(LogHeader) + "\r\n";
const QByteArray kEntry = "Mo. 15.03.1999 09:00:00 09:13:20 00:13:20 C N   4   0,48 Provider\r\n";
const QByteArray kOpening = "Di. 16.03.1999 10:00:00 ";
const QString kClosingAtStart = QStringLiteral("10:00:00 00:00:00 C V   1   0,12 Provider");
const QString kClosingAtStep = QStringLiteral("10:01:30 00:01:30 C V   2   0,24 Provider");
const QString kClosingAtEnd = QStringLiteral("10:02:10 00:02:10 C V   2   0,24 Provider");

// The lines differ only in the minute digit, so a log that lost the wrong row reads differently. i
// must be a single digit: 3 gives 09:03:00, but 10 would give 09:010:00.
QByteArray entryLine(int i)
{
    return "Mo. 15.03.1999 09:0" + QByteArray::number(i) +
           ":00 09:13:20 00:13:20 C N   4   0,48 Provider\r\n";
}

// Builds a state directly, without the code under test. The data is flushed when f closes at the
// end of the function. A failed ASSERT returns from put alone: the caller goes on, with the test
// already marked as failed.
void put(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// What the next start does with the log files: what PrepareLogFile does on disk.
QByteArray startWithLog(const QString& folder)
{
    const QString log = folder + QStringLiteral("/taktomat.LOG");
    // What the start says (the crash message) is not compared: only what it
    // leaves on disk.
    removeLogLeftovers(log);
    // Recovery runs only if the first call returns true. The folder is read in either case, so a
    // failed creation shows in the result too.
    if (createLogFileIfMissing(log)) recoverInterimFile(log);
    return crash::folderContents(folder);
}

// What the next start reads of the settings file.
QByteArray startWithSettings(const QString& folder)
{
    const QString ini = folder + QStringLiteral("/taktomat.INI");
    // Leftovers go before the contents are taken, so a file that this call deletes does not make a
    // state differ from the old or the new one.
    IniDocument::removeLeftovers(ini);
    const IniDocument doc = IniDocument::load(ini);
    QByteArray verdict = QByteArray::number(int(doc.status())) + ';';
    verdict += doc.readString("Konfiguration", "Zone", "<none>").toUtf8() + ';';
    verdict += doc.readString("Fenster", "XPos", "<none>").toUtf8() + ';';
    return verdict + crash::folderContents(folder);
}

// Compares only the outcome and the state as text. Other files left beside sim.state do not count
// here, unlike in the two readers above.
QByteArray readSimState(const QString& folder)
{
    const simfile::ReadResult r = simfile::read(folder + QStringLiteral("/sim.state"));
    return QByteArray::number(int(r.outcome)) + ';' + formatSimState(r.state);
}

// setUp builds the old state before recording begins, update is the step that gets cut off, and
// reader turns a folder into the bytes to compare. The folder is an argument because setUp and
// update work in the test's own folder, while the reader gets a fresh copy for each state.
struct Scenario
{
    const char* name;
    std::function<void(const QString& folder)> setUp;
    std::function<void(const QString& folder)> update;
    crash::Reader reader;
};

QString logIn(const QString& folder)
{
    return folder + QStringLiteral("/taktomat.LOG");
}
QString interimIn(const QString& folder)
{
    return folder + QStringLiteral("/taktomat.ERR");
}

// The list is built at the first call and lives until the program ends, so the reference a test
// takes into it stays valid.
const std::vector<Scenario>& scenarios()
{
    static const std::vector<Scenario> all = {
        {"log created", [](const QString&) {}, [](const QString& f) { createLogFileIfMissing(logIn(f)); },
         startWithLog},
        {"call start", [](const QString& f) { put(logIn(f), kHeader + kEntry); },
         [](const QString& f) {
             // The main window's order: the interim file, then the opening part.
             writeInterimFile(interimIn(f), kClosingAtStart);
             appendToLog(logIn(f), QString::fromLatin1(kOpening), false);
         },
         startWithLog},
        {"unit step",
         [](const QString& f) {
             // The call is already running, and its interim file holds the closing part for
             // 00:00:00. A cut must leave that part or the one for 00:01:30, not a piece of
             // either.
             put(logIn(f), kHeader + kEntry + kOpening);
             put(interimIn(f), kClosingAtStart.toLatin1() + "\r\n");
         },
         [](const QString& f) { writeInterimFile(interimIn(f), kClosingAtStep); }, startWithLog},
        {"call end",
         [](const QString& f) {
             put(logIn(f), kHeader + kEntry + kOpening);
             put(interimIn(f), kClosingAtStep.toLatin1() + "\r\n");
         },
         [](const QString& f) {
             // The closing part goes into the log before the interim file is removed. In the other
             // order, a cut between the two would leave an opening part with no closing part in
             // either file.
             appendToLog(logIn(f), kClosingAtEnd, true);
             removeInterimFile(interimIn(f));
         },
         startWithLog},
        {"recovery",
         [](const QString& f) {
             // A start can itself be cut off while it recovers. The reader then runs the recovery
             // again on what is left, so a half-done one must still lead to an accepted result.
             put(logIn(f), kHeader + kEntry + kOpening);
             put(interimIn(f), kClosingAtStep.toLatin1() + "\r\n");
         },
         [](const QString& f) { recoverInterimFile(logIn(f)); }, startWithLog},
        {"settings save",
         [](const QString& f) {
             put(f + "/taktomat.INI", "[Fenster]\r\nXPos=10\r\n\r\n[Konfiguration]\r\nZone=City\r\n");
         },
         [](const QString& f) {
             // Values in both sections change in one save, so a mix such as XPos=250 with
             // Zone=City counts as a failure.
             IniDocument doc = IniDocument::load(f + "/taktomat.INI");
             doc.writeInt("Fenster", "XPos", 250);
             doc.writeString("Konfiguration", "Zone", "Region50");
             doc.writeInt("Konfiguration", "Ver", 700);
             doc.save(f + "/taktomat.INI");
         },
         startWithSettings},
        {"first settings save", [](const QString&) {},
         [](const QString& f) {
             IniDocument doc = IniDocument::load(f + "/taktomat.INI");
             doc.writeString("Konfiguration", "Zone", "Region50");
             doc.writeInt("Konfiguration", "Ver", 700);
             doc.save(f + "/taktomat.INI");
         },
         startWithSettings},
        {"deletion",
         [](const QString& f) { put(logIn(f), kHeader + entryLine(1) + entryLine(2) + entryLine(3)); },
         [](const QString& f) {
             const std::optional<LogTable> table = LogTable::load(logIn(f));
             // Without a table the deletion is skipped. The test's demand for at least one
             // recorded operation keeps that from passing unnoticed.
             if (table) deleteLogRows(logIn(f), *table, 2, 2);
         },
         startWithLog},
        {"simulated service's state change",
         [](const QString& f) { simfile::replace(f + "/sim.state", demoSimState(), nullptr); },
         [](const QString& f) {
             simfile::update(
                 f + "/sim.state", 1000000,
                 [](SimState& s, QString*) {
                     // The entry looked up here is dereferenced, so demoSimState must contain it.
                     s.startDial(*s.entry(QStringLiteral("T-Online")), QStringLiteral("user"), 1000000);
                     return true;
                 },
                 nullptr);
         },
         readSimState},
    };
    return all;
}

class CrashStates : public ::testing::TestWithParam<size_t>
{
};

TEST_P(CrashStates, EveryPowerCutLeavesTheOldOrTheNewState)
{
    const Scenario& s = scenarios()[GetParam()];
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    s.setUp(dir.path());
    const crash::Exploration e = crash::explore(
        dir.path(), [&] { s.update(dir.path()); }, s.reader);
    // explore returns before it builds a single state in this case, so an empty failure list would
    // prove nothing.
    ASSERT_TRUE(e.unrecorded.isEmpty()) << e.unrecorded.toStdString();
    std::printf("[ crash    ] %-34s %3d operations, %5d states (%d distinct), %d failing\n", s.name,
                e.operations, e.states, e.distinctStates, int(e.failures.size()));
    RecordProperty("states", e.states);
    RecordProperty("failures", int(e.failures.size()));
    // With no operations the old and new folders are the same and the comparison passes trivially,
    // so an update that did nothing must fail here.
    EXPECT_GT(e.operations, 0);
    // Prints at most five failures; the full number is in the line above and in the recorded
    // property.
    for (qsizetype i = 0; i < e.failures.size() && i < 5; ++i)
        ADD_FAILURE() << s.name << ": " << e.failures[i].toStdString();
}

// The parameter is an index into scenarios(), so the nine tests are numbered 0 to 8 and reordering
// the list renumbers them.
INSTANTIATE_TEST_SUITE_P(Updates, CrashStates, ::testing::Range(size_t(0), scenarios().size()));

// The explorer itself: a save written in place, unsynced, must not pass.
TEST(CrashStateExplorer, FindsTheStatesOfAnUpdateWrittenInPlace)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath("taktomat.INI");
    put(ini, "[Konfiguration]\r\nZone=City\r\n");
    const crash::Exploration e = crash::explore(
        dir.path(),
        [&] {
            QFile f(ini);
            // f closes at the end of the lambda, so its buffered data reaches the file while
            // recording is still on.
            if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
                f.write("[Konfiguration]\r\nZone=Region50\r\n");
        },
        startWithSettings);
    ASSERT_TRUE(e.unrecorded.isEmpty()) << e.unrecorded.toStdString();
    EXPECT_EQ(e.operations, 2); // truncate, write
    // An empty file, before the write and after it was lost; and lost although the update returned.
    EXPECT_GE(e.failures.size(), 2);
}

} // namespace
