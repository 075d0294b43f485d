/*
 * Checks three layers of the simulated dial-up in turn: the text form of its state, the way time
 * settles a pending dial, and the service that polls and rewrites the state file. The first tests
 * work on a state in memory only. The fixture's tests give the service a file in a temporary
 * directory and a clock that moves only when a test moves it, so delays pass without waiting. They
 * change the file either through the service or behind its back, then compare what the service
 * reports with what is on disk.
 */
#include "dialup/SimDialUpService.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "dialup/DialUpErrors.h"
#include "dialup/SimState.h"
#include "dialup/SimStateFile.h"
#include "log/QStringPrinter.h"
#include "support/CapturedStderr.h"

namespace {

// Fields are separated by tabs. An entry holds its name, the delay in seconds and the code its
// dial ends with: 0 connects, 676 fails as busy.
const QByteArray kDemo = "taktomat-dialsim 1\r\n"
                         "next\t1\r\n"
                         "entry\tT-Online\t3\t0\r\n"
                         "entry\tUni Regio\t3\t0\r\n"
                         "entry\tBesetzt\t3\t676\r\n";

TEST(SimState, TheDemoPhoneBookIsWrittenAsDocumented)
{
    EXPECT_EQ(formatSimState(demoSimState()), kDemo);
}

// Comparing the two texts alone would miss a value that the writer drops, so some fields are also
// checked one by one.
TEST(SimState, AFileReadsBackAsItWasWritten)
{
    SimState s = demoSimState();
    s.entries[1].delayMs = 250;
    // Dialled at 1000 with the entry's delay of 3 s, so the outcome is due at 4000.
    s.startDial(s.entries[0], QStringLiteral("anonymer Benutzer"), 1000);
    s.connections.push_back({7, QStringLiteral("Besetzt"), false, 676, 0, {}});
    // Has to lie above every handle in use, here 7, or the parser rejects the text.
    s.nextHandle = 8;
    QString why;
    const std::optional<SimState> back = parseSimState(formatSimState(s), &why);
    ASSERT_TRUE(back) << why.toStdString();
    EXPECT_EQ(formatSimState(*back), formatSimState(s));
    EXPECT_EQ(back->entries[1].delayMs, 250);
    ASSERT_EQ(back->connections.size(), 2u);
    EXPECT_EQ(back->connections[0].dueMs, 4000);
    EXPECT_EQ(back->connections[0].userName, QStringLiteral("anonymer Benutzer"));
    EXPECT_EQ(back->connections[1].error, 676u);
}

TEST(SimState, LinuxLineEndsAreReadToo)
{
    QByteArray lf = kDemo;
    lf.replace("\r\n", "\n");
    EXPECT_TRUE(parseSimState(lf, nullptr));
}

TEST(SimState, DamagedFilesAreRecognised)
{
    const QByteArray head = "taktomat-dialsim 1\nnext\t5\nentry\tA\t3\t0\n";
    const struct
    {
        const char* what;
        QByteArray data;
        // The line the message has to name; it shows that the parser stopped at the intended fault
        // and not at an earlier one.
        int line;
    } cases[] = {
        {"empty", "", 1},
        {"other file", "[Fenster]\nTop=1\n", 1},
        {"binary", QByteArray("\x00\xff\x13\n", 4), 1},
        {"unknown line", head + "modem\tx\n", 4},
        {"missing field", "taktomat-dialsim 1\nnext\t1\nentry\tA\t3\n", 3},
        {"bad delay", "taktomat-dialsim 1\nnext\t1\nentry\tA\tdrei\t0\n", 3},
        {"negative delay", "taktomat-dialsim 1\nnext\t1\nentry\tA\t-1\t0\n", 3},
        {"bad code", "taktomat-dialsim 1\nnext\t1\nentry\tA\t3\tbusy\n", 3},
        {"duplicate entry", head + "entry\tA\t3\t0\n", 4},
        {"empty name", "taktomat-dialsim 1\nnext\t1\nentry\t \t3\t0\n", 3},
        {"connection of no entry", head + "connection\t1\tB\tdialling\t0\t0\t\n", 4},
        {"bad state", head + "connection\t1\tA\tup\t0\t0\t\n", 4},
        {"handle 0", head + "connection\t0\tA\tdialling\t0\t0\t\n", 4},
        {"next too small", head + "connection\t9\tA\tdialling\t0\t0\t\n", 4},
        {"entry after connections", head + "connection\t1\tA\tdialling\t0\t0\t\nentry\tB\t3\t0\n", 5},
        {"no next", "taktomat-dialsim 1\nentry\tA\t3\t0\n", 2},
    };
    for (const auto& c : cases) {
        QString why;
        EXPECT_FALSE(parseSimState(c.data, &why)) << c.what;
        EXPECT_TRUE(why.startsWith(QStringLiteral("Zeile %1: ").arg(c.line)))
            << c.what << ": " << why.toStdString();
    }
}

// Both dials fall due at 10'000 + 3000 = 13'000, so one millisecond earlier nothing may change.
// The connection added by hand has a due time of 0, which means that no outcome is pending, not
// that it is long overdue.
TEST(SimState, SettlingAppliesTheEntrysOutcomeOnlyWhenDue)
{
    SimState s = demoSimState();
    s.startDial(s.entries[0], {}, 10'000);
    s.startDial(s.entries[2], {}, 10'000);
    s.connections.push_back({s.nextHandle++, QStringLiteral("Uni Regio"), false, 0, 0, {}}); // by hand
    s.settle(12'999);
    for (const SimConnection& c : s.connections) {
        EXPECT_FALSE(c.connected);
        EXPECT_EQ(c.error, 0u);
    }
    s.settle(13'000);
    EXPECT_TRUE(s.connections[0].connected);
    EXPECT_FALSE(s.connections[1].connected);
    EXPECT_EQ(s.connections[1].error, DialUpError::LineBusy);
    EXPECT_FALSE(s.connections[2].connected);
    EXPECT_EQ(s.connections[2].error, 0u);
    EXPECT_EQ(s.connections[0].dueMs, 0);
}

class SimDialUpServiceTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the service is constructed while its file does not
    // exist yet.
    void SetUp() override { writeFile(kDemo); }

    void writeFile(const QByteArray& data)
    {
        // Replaced, as every writer of the state file does.
        const QString tmp = m_path + QStringLiteral(".new");
        QFile f(tmp);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(data), data.size());
        // Closing flushes QFile's buffer; without it the rename could put an incomplete file in
        // place.
        f.close();
        // The POSIX call replaces an existing target in one step, whereas QFile::rename refuses to
        // overwrite.
        ASSERT_EQ(::rename(QFile::encodeName(tmp).constData(), QFile::encodeName(m_path).constData()), 0);
    }
    QByteArray fileContents() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    SimState fileState() const
    {
        simfile::ReadResult r = simfile::read(m_path);
        EXPECT_EQ(r.outcome, simfile::Outcome::Ok) << r.message.toStdString();
        return r.state;
    }
    // Polls the list first and then asks for the first connection's status; empty when nothing is
    // listed.
    std::optional<DialUpService::Status> watchedStatus()
    {
        const auto list = m_service.connections();
        if (list.empty()) return std::nullopt;
        return m_service.status(list.front().handle);
    }

    QTemporaryDir m_dir;
    QString m_path = m_dir.filePath(QStringLiteral("dialup.sim"));
    qint64 m_now = 1'000'000;
    // Declared last because it is initialised from m_path, which in turn needs m_dir. The lambda
    // reads m_now at each call, so a test advances time by adding to it.
    SimDialUpService m_service{m_path, [this] { return m_now; }};
};

TEST_F(SimDialUpServiceTest, ListsThePhoneBookInItsOrder)
{
    EXPECT_EQ(m_service.entries(), QStringList({QStringLiteral("T-Online"), QStringLiteral("Uni Regio"),
                                                QStringLiteral("Besetzt")}));
    EXPECT_TRUE(m_service.connections().empty());
}

TEST_F(SimDialUpServiceTest, ADialConnectsAfterTheEntrysDelay)
{
    m_service.dial(QStringLiteral("Uni Regio"), QStringLiteral("kunde"), QStringLiteral("geheim"));
    auto list = m_service.connections();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].entryName, QStringLiteral("Uni Regio"));
    EXPECT_NE(list[0].handle, 0u);
    EXPECT_FALSE(watchedStatus()->connected);

    // Dialled at 1'000'000 and due at 1'003'000: this is the last millisecond before the
    // connection.
    m_now += 2999;
    EXPECT_FALSE(watchedStatus()->connected);
    m_now += 1;
    const auto status = watchedStatus();
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->connected);
    EXPECT_FALSE(DialUpService::isFailure(status->error));

    // The login is kept for a look from outside, the password is not written down.
    EXPECT_EQ(fileState().connections.at(0).userName, QStringLiteral("kunde"));
    EXPECT_FALSE(fileContents().contains("geheim"));

    m_service.hangUp(list[0].handle);
    EXPECT_TRUE(m_service.connections().empty());
    EXPECT_FALSE(m_service.status(list[0].handle));
}

// A failure does not remove the connection from the list; that takes a hang-up.
TEST_F(SimDialUpServiceTest, ABusyEntryFailsAndStaysListedUntilHungUp)
{
    m_service.dial(QStringLiteral("Besetzt"), {}, {});
    m_now += 3000;
    const auto list = m_service.connections();
    ASSERT_EQ(list.size(), 1u);
    const auto status = m_service.status(list[0].handle);
    ASSERT_TRUE(status);
    EXPECT_EQ(status->error, DialUpError::LineBusy);
    EXPECT_EQ(m_service.errorText(status->error), QStringLiteral("Die Leitung ist besetzt."));
    EXPECT_EQ(m_service.connections().size(), 1u);
    m_service.hangUp(list[0].handle);
    EXPECT_TRUE(m_service.connections().empty());
}

TEST_F(SimDialUpServiceTest, DialsOfUnknownOrListedEntriesChangeNothing)
{
    m_service.dial(QStringLiteral("T-Online"), {}, {});
    // The clock stands still from here on, so no settling can alter the file and any difference
    // would come from the three calls below.
    const QByteArray before = fileContents();
    CapturedStderr err;
    m_service.dial(QStringLiteral("T-Online"), {}, {});
    m_service.dial(QStringLiteral("Nirgendwo"), {}, {});
    m_service.hangUp(4711);
    EXPECT_EQ(fileContents(), before);
    EXPECT_EQ(m_service.connections().size(), 1u);
    EXPECT_TRUE(err.text().contains(QStringLiteral("Unbekannter Eintrag \"Nirgendwo\"")));
}

TEST_F(SimDialUpServiceTest, SeesWhatAnotherProcessWroteOnTheNextPoll)
{
    // Makes the service read the old file first, so the next poll has to notice the replacement.
    EXPECT_TRUE(m_service.connections().empty());
    writeFile(QByteArray(kDemo).replace("next\t1", "next\t4") +
              "connection\t3\tBesetzt\tconnected\t0\t0\t\r\n");
    const auto list = m_service.connections();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].handle, 3u);
    EXPECT_TRUE(m_service.status(3)->connected);
}

TEST_F(SimDialUpServiceTest, ADamagedOrMissingFileListsNothingAndSaysSoOnce)
{
    // With a connection listed beforehand, the empty lists below can only come from the damage.
    m_service.dial(QStringLiteral("T-Online"), {}, {});
    ASSERT_EQ(m_service.connections().size(), 1u);
    const QByteArray damaged = "taktomat-dialsim 1\nnext\t1\nentry\tA\t3\n";
    writeFile(damaged);
    CapturedStderr err;
    EXPECT_EQ(m_service.entries(), QStringList());
    EXPECT_TRUE(m_service.connections().empty());
    EXPECT_TRUE(m_service.connections().empty());
    const QString text = err.text();
    // Three calls met the same damaged file, but only one message is expected.
    EXPECT_EQ(text.count(QStringLiteral("beschädigt")), 1) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeile 3"))) << text.toStdString();

    // A dial leaves the damaged file for the person to mend.
    m_service.dial(QStringLiteral("A"), {}, {});
    EXPECT_EQ(fileContents(), damaged);

    QFile::remove(m_path);
    EXPECT_EQ(m_service.entries(), QStringList());
    // A missing file is a new condition and gets its own message, despite the earlier one.
    EXPECT_TRUE(err.text().contains(QStringLiteral("fehlt")));
}

TEST_F(SimDialUpServiceTest, TakesAtMost256EntriesAndConnections)
{
    SimState s;
    for (int i = 0; i < 300; ++i)
        s.entries.push_back({QStringLiteral("Eintrag %1").arg(i), 0, 0});
    for (int i = 0; i < 300; ++i)
        s.connections.push_back({quint64(i + 1), s.entries[i].name, true, 0, 0, {}});
    // One above the highest handle, 300.
    s.nextHandle = 301;
    writeFile(formatSimState(s));
    const auto names = m_service.entries();
    ASSERT_EQ(names->size(), DialUpService::MaxListed);
    // The first 256 are kept, numbered 0 to 255, and the rest are cut off.
    EXPECT_EQ(names->back(), QStringLiteral("Eintrag 255"));
    EXPECT_EQ(m_service.connections().size(), size_t(DialUpService::MaxListed));
}

} // namespace
