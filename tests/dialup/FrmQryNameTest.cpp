/*
 * Checks how the query for a connection's name keeps its history, first on the dialog alone and
 * then through the main window. The dialog tests share one settings file in a temporary directory:
 * each query takes its names from that file, a fake dialog hook supplies the typed text and the
 * button, and the [History] section is read back afterwards. The main window tests start and end
 * calls and look at the list of dialogs shown and at the end of the log.
 */
#include "dialup/FrmQryName.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>

#include "config/IniFile.h"
#include "log/QStringPrinter.h"
#include "support/FakeDialUpService.h"
#include "support/FrmMainFixture.h"

namespace {

// A file that can't be opened gives "<missing>", so a comparison can tell it from an empty file.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns nothing because ASSERT_TRUE may only be used in a void function. The data is complete on
// disk on return, as the QFile closes when it goes out of scope.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

class FrmQryNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The list has a hole at 1 on purpose, so the tests can see empty values skipped and the
        // numbers closed up. [Konfiguration] is there to show that rewriting the history spares
        // its neighbours.
        writeFile(ini,
                  "[Konfiguration]\r\nNameManuell=1\r\n[History]\r\n0=Oma\r\n1=\r\n2=Büro\r\n3=Arzt\r\n");
    }

    // Answers the query as a user would: types the text, then OK or Cancel.
    std::optional<QString> answer(const QString& typed, int result)
    {
        dialogs.onExec = [&](QDialog& shown) {
            shown.findChild<QComboBox*>(QStringLiteral("CbxName"))->setEditText(typed);
            return result;
        };
        // A new dialog for each answer, so names pass from one call to the next through the file
        // alone.
        TFrmQryName query(ini);
        return query.query(QStringLiteral("vorher"));
    }

    QStringList history() { return IniFile(ini).readSection(QStringLiteral("History")); }

    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    QString ini = dir.filePath("taktomat.INI");
    FakeDialogs dialogs;
};

TEST_F(FrmQryNameTest, OffersTheStoredNamesAndTheCurrentOne)
{
    TFrmQryName query(ini);
    EXPECT_EQ(query.names(), (QStringList{"Oma", "Büro", "Arzt"})) << "empty values are skipped";
    QString shownText;
    dialogs.onExec = [&](QDialog& shown) {
        shownText = shown.findChild<QComboBox*>(QStringLiteral("CbxName"))->currentText();
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(query.query(QStringLiteral("Provider")), QStringLiteral("Provider"));
    EXPECT_EQ(shownText, QStringLiteral("Provider"));
    EXPECT_EQ(query.windowTitle(), QStringLiteral("Verbindungsname"));
}

TEST_F(FrmQryNameTest, ANewNameGoesOnTopAndTheEleventhPushesTheOldestOut)
{
    EXPECT_EQ(answer(QStringLiteral("Kino"), QDialog::Accepted), QStringLiteral("Kino"));
    EXPECT_EQ(history(), (QStringList{"0=Kino", "1=Oma", "2=Büro", "3=Arzt"})) << "rewritten without gaps";
    // Kino made four entries, and six more names fill the list to ten, with Arzt pushed down to 9.
    // Elfter then drops Arzt and moves Büro from 8 to 9.
    for (int i = 1; i <= 6; ++i)
        answer(QStringLiteral("Name %1").arg(i), QDialog::Accepted);
    ASSERT_EQ(history().size(), 10);
    EXPECT_EQ(history().last(), QStringLiteral("9=Arzt"));
    answer(QStringLiteral("Elfter"), QDialog::Accepted);
    const QStringList h = history();
    ASSERT_EQ(h.size(), 10);
    EXPECT_EQ(h.first(), QStringLiteral("0=Elfter"));
    EXPECT_EQ(h.last(), QStringLiteral("9=Büro")) << "the oldest is gone";
    EXPECT_FALSE(h.join(QLatin1Char(' ')).contains(QStringLiteral("Arzt")));
    // The settings around the section are untouched.
    EXPECT_TRUE(IniFile(ini).readBool(QStringLiteral("Konfiguration"), QStringLiteral("NameManuell"), false));
}

TEST_F(FrmQryNameTest, EmptyTextKnownNamesAndCancelLeaveTheHistoryAlone)
{
    // Numbered without the hole: Büro and Arzt stand at 2 and 3 in the file from SetUp, but at 1
    // and 2 once the empty text was accepted.
    const QStringList before = {"0=Oma", "1=Büro", "2=Arzt"};
    EXPECT_EQ(answer(QString(), QDialog::Accepted), QString());
    EXPECT_EQ(history(), before);

    EXPECT_EQ(answer(QStringLiteral("büro"), QDialog::Accepted), QStringLiteral("büro"));
    EXPECT_EQ(history(), before) << "a name differing only in case is not added again and keeps its place";

    // Taken after the accepted answers, so the whole file is compared byte for byte. The nullopt
    // of a Cancel differs from the empty string that OK on an empty text returns.
    const QByteArray file = readAll(ini);
    EXPECT_EQ(answer(QStringLiteral("Neu"), QDialog::Rejected), std::nullopt);
    EXPECT_EQ(readAll(ini), file) << "Cancel writes nothing";
}

TEST_F(FrmMainTest, AManualCallAsksForItsNameWhenTicked)
{
    // "/I:" chooses other settings; the history stays in the program's own file.
    TFrmMain& m = start(at(1999, 3, 16, 10), {QStringLiteral("/I:andere")});
    FrmMainTestAccess::options(m).askConnectionName = true;
    dialogs.onExec = [](QDialog& shown) {
        if (shown.objectName() != QLatin1String("FrmQryName")) return int(QDialog::Rejected);
        shown.findChild<QComboBox*>(QStringLiteral("CbxName"))->setEditText(QStringLiteral("Oma"));
        return int(QDialog::Accepted);
    };
    // startManualCall() toggles: the first one begins the call, the second ends it and completes
    // the log line.
    startManualCall();
    tick();
    EXPECT_TRUE(dialogs.executed.empty()) << "asked only when the line is completed";
    startManualCall();
    EXPECT_EQ(dialogs.executed, std::vector<QString>{"FrmQryName"});
    const QByteArray log = readAll(dir.filePath("taktomat.LOG"));
    EXPECT_TRUE(log.endsWith(" Oma\r\n")) << log.toStdString();
    EXPECT_EQ(IniFile(dir.filePath("taktomat.INI")).readSection(QStringLiteral("History")),
              QStringList{"0=Oma"});
    EXPECT_TRUE(IniFile(dir.filePath("andere.INI")).readSection(QStringLiteral("History")).isEmpty());

    // Cancelled: the line carries no name. Unticked: no question at all.
    dialogs.onExec = nullptr;
    startManualCall();
    tick();
    startManualCall();
    // The list of dialogs runs on through the test: one for Oma, one for the cancelled question.
    // It must still be two after the unticked call.
    EXPECT_EQ(dialogs.executed.size(), 2u);
    EXPECT_TRUE(readAll(dir.filePath("taktomat.LOG")).endsWith(" 0,12\r\n"));
    FrmMainTestAccess::options(m).askConnectionName = false;
    startManualCall();
    tick();
    startManualCall();
    EXPECT_EQ(dialogs.executed.size(), 2u);
}

TEST_F(FrmMainTest, ACallOfADialUpConnectionIsNeverAskedForItsName)
{
    FakeDialUpService service;
    service.phoneBook = QStringList{QStringLiteral("T-Online")};
    dialUp = &service;
    TFrmMain& m = start();
    FrmMainTestAccess::options(m).askConnectionName = true;
    service.add(QStringLiteral("T-Online"), true);
    // The call follows the connection, with no manual start: it begins some ticks after the
    // connection appears and ends after it is removed. The log line takes the connection's own
    // name, although asking is switched on.
    ASSERT_TRUE(tickUntil([&] { return call(m).Online; }, 10)) << "the connection started no call";
    tick();
    service.remove(QStringLiteral("T-Online"));
    ASSERT_TRUE(tickUntil([&] { return !call(m).Online; }, 10));
    EXPECT_TRUE(dialogs.executed.empty());
    EXPECT_TRUE(readAll(dir.filePath("taktomat.LOG")).endsWith(" T-Online\r\n"));
}

} // namespace
