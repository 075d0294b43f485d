/*
 * Runs the log viewer window against real log files in a temporary folder, while clock, message
 * boxes and print spooler are fakes. The usual path is that open() writes the log, builds the
 * viewer on it and shows it; a test then works the widgets, found by object name, or calls the
 * viewer directly. Results are read back from the summary fields, the files on disk and what the
 * fakes recorded. Answers to questions have to be queued in the fake dialogs before the click that
 * asks them. The viewer counts entries from 1, the grid's model counts rows from 0. Printouts are
 * checked by converting the PDF back with pdftotext, which has to be installed.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "config/IniFile.h"
#include "log/FrmAbk.h"
#include "log/FrmLog.h"
#include "log/LogPrint.h"
#include "log/LogLine.h"
#include "log/LogEntries.h"
#include "log/QStringPrinter.h"
#include "support/FakeClock.h"
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/FakeDialogs.h"
#pragma GCC diagnostic pop
#include "support/FakePrintSpooler.h"
#include "support/FileSizeLimit.h"

namespace {

const QByteArray kHeader = logHeader();

// February, two March entries, April.
QByteArray fourEntries()
{
    // The dates ascend and units and costs are multiples of the first entry, so a wrong range
    // shows in the sums: entries 2 to 3 give 5 units, entries 2 to 4 give 9.
    return kHeader + logEntry("27.02.1999", "00:10:00", 1, "0,12") +
           logEntry("01.03.1999", "01:00:00", 2, "0,24") + logEntry("15.03.1999", "00:30:00", 3, "0,36") +
           logEntry("02.04.1999", "00:05:00", 4, "0,48");
}

// Text of a PDF file, as a person reads the printout; the pages separated by form feeds.
QString pdfText(const QString& path)
{
    QProcess p;
    // -layout keeps the columns side by side on one line, which the patterns for whole rows rely
    // on; the final dash sends the text to standard output.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // The marker text stands in for the page, so a failed conversion shows up in the comparison
    // instead of passing for an empty printout.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(p.readAllStandardOutput());
}

struct WordBox
{
    QString text;
    // Negative values mean that the word was not found. Printed text starts at least 5 mm in from
    // the edge, so -1 cannot pass a position check.
    double x = -1, y = -1; // top-left corner in points
};

// The words of the first page with their boxes, as pdftotext finds them.
QList<WordBox> wordBoxes(const QString& path)
{
    QProcess p;
    // With -bbox the output is markup with one word element per word, its corners given in points
    // from the top left of the page.
    p.start(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", path, "-"});
    if (!p.waitForFinished(30000)) return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<WordBox> words;
    // Captures left edge, top edge and text, in this order; the right and bottom edges are
    // skipped.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
    return words;
}

class FrmLogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // Written without text mode, so the line ends reach the file as given and can be compared byte
    // for byte later.
    void write(const QString& name, const QByteArray& data)
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        // A file that is absent gives a text no log contains, so it cannot be confused with an
        // empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    LogViewerSetup setup() const
    {
        LogViewerSetup s;
        s.logFileName = path("taktomat.LOG");
        // The folder is handed over with its closing slash, unlike dir.path().
        s.logFolder = dir.path() + QLatin1Char('/');
        // Log files are listed by bare name, without folder or extension. A single name leaves
        // nothing to switch to.
        s.logFileList = {QStringLiteral("taktomat")};
        s.iniFileName = path("taktomat.INI");
        return s;
    }

    TFrmLog& open(const QByteArray& log, const LogViewerSetup& s)
    {
        write(QStringLiteral("taktomat.LOG"), log);
        // The new viewer is built before the old one is destroyed. A test that needs the old
        // viewer's saved settings must therefore call viewer.reset() first, since they are written
        // when it goes.
        viewer = std::make_unique<TFrmLog>(s);
        viewer->show();
        return *viewer;
    }
    TFrmLog& open(const QByteArray& log) { return open(log, setup()); }

    template <typename T = QLineEdit> T* child(const char* name) const
    {
        T* c = viewer->findChild<T*>(QLatin1String(name));
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    QString text(const char* name) const { return child(name)->text(); }
    QString dateField(const char* name) const
    {
        // displayText() keeps the blanks of the input mask, which text() leaves out. With
        // underscores turned into spaces an empty field reads "  .  .  ".
        return child(name)->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
    }
    QTableView* grid() const { return child<QTableView>("GridLog"); }
    QString cell(int row, int column) const { return grid()->model()->index(row, column).data().toString(); }
    // Totals first (duration, units, cost, number of entries), then the averages for duration,
    // units and cost. Seven empty strings stand for a cleared summary.
    QStringList summary() const
    {
        QStringList s;
        for (const char* name :
             {"EdtDauer", "EdtEinheiten", "EdtDM", "EdtEintraege", "EdtDDauer", "EdtDEinheiten", "EdtDDM"})
            s << text(name);
        return s;
    }
    void setDates(const QString& von, const QString& bis)
    {
        child("EdtDatumVon")->setText(von);
        child("EdtDatumBis")->setText(bis);
        // Setting the text from code moves no focus, so the exit handler is called by hand, and
        // only once both fields are filled because it filters by the pair.
        viewer->EdtDatumVonExit();
    }

    // Noon on 15 March 1999, the day of the third sample entry; the current-month button depends
    // on it.
    FakeClock clock{1999, 3, 15, 12};
    FakeDialogs dialogs;
    FakePrintSpooler printers;
    QTemporaryDir dir;
    // Declared last and so destroyed first: the viewer still writes its settings into dir while it
    // goes, and the fakes have to outlive it too.
    std::unique_ptr<TFrmLog> viewer;
};

TEST_F(FrmLogTest, HeaderOnlyShowsOneUnfixedRowAndAnEmptySummary)
{
    TFrmLog& v = open(kHeader);
    EXPECT_EQ(v.windowTitle(), "Logdatei anzeigen / taktomat.LOG");
    // Without entries the log's title line takes the place of an ordinary row, and the header
    // above the grid stays hidden.
    ASSERT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_FALSE(grid()->horizontalHeader()->isVisible());
    EXPECT_EQ(cell(0, 0), "WT:");
    EXPECT_EQ(cell(0, 4), "Dauer:  ");
    EXPECT_TRUE(grid()->selectionModel()->selection().isEmpty());
    EXPECT_EQ(summary(), QStringList(7, QString()));
    EXPECT_EQ(dateField("EdtDatumVon"), "  .  .  ");
    EXPECT_EQ(dateField("EdtDatumBis"), "  .  .  ");
    // Nothing to delete or print: no question is asked.
    child<QPushButton>("BtnLoesch")->click();
    child<QPushButton>("BtnDrucken")->click();
    EXPECT_TRUE(dialogs.confirmations.empty());
    EXPECT_EQ(read("taktomat.LOG"), kHeader);
}

TEST_F(FrmLogTest, ShowsTheEntriesUnderTheirTitlesAndSumsThemAll)
{
    LogViewerSetup s = setup();
    s.online = true;
    // The last line has only a date and a start time and no line end, the form of a call still in
    // progress; together with online this puts the viewer into its state during a call.
    open(fourEntries() + logEntry("15.03.1999", "00:00:01", 1, "0,12", "EinSehrLangerVerbindungsname") +
             "Mo. 15.03.1999 11:00:00 ",
         s);
    // The running call's opening part is not shown.
    ASSERT_EQ(grid()->model()->rowCount(), 5);
    EXPECT_TRUE(grid()->horizontalHeader()->isVisible());
    EXPECT_EQ(grid()->model()->headerData(1, Qt::Horizontal).toString(), "Datum:    ");
    EXPECT_EQ(cell(0, 1), "27.02.1999");
    EXPECT_EQ(cell(0, 7), "  1");
    // The connection name is cut to 20 characters.
    EXPECT_EQ(cell(4, 9), "EinSehrLangerVerbind");
    EXPECT_EQ(viewer->selectedRows(), std::make_pair(1, 5));
    // 10 + 60 + 30 + 5 minutes and 1 second make 01:45:01, or 6301 seconds. Divided by 5 that is
    // 1260.2 seconds, shown as 00:21:00; 1,32 / 5 = 0,264 is shown as 0,26.
    EXPECT_EQ(summary(), (QStringList{"01:45:01", "11", "1,32", "5", "00:21:00", "2,2", "0,26"}));
    EXPECT_EQ(dateField("EdtDatumVon"), "27.02.99");
    // The fields take the dates of the first and last selected rows, not the earliest and latest:
    // the April entry stands above the last row, yet the end date is in March.
    EXPECT_EQ(dateField("EdtDatumBis"), "15.03.99");
    // During a call nothing is deleted; with one log file there is nothing to switch to.
    EXPECT_FALSE(child<QPushButton>("BtnLoesch")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("BtnChangeLog")->isEnabled());
    // No widget has the focus while the window is inactive, which depends on the display the tests
    // run on, so that case is accepted as well.
    EXPECT_TRUE(child<QPushButton>("BtnOK")->hasFocus() || !QApplication::focusWidget());
}

TEST_F(FrmLogTest, ALongAverageShowsItsFirstDigits)
{
    open(kHeader + logEntry("15.03.1999", "00:01:00", 1, "0,12") +
         logEntry("15.03.1999", "00:01:00", 1, "0,12") + logEntry("15.03.1999", "00:01:00", 2, "0,24"));
    QLineEdit* average = child("EdtDEinheiten");
    // 4 units over 3 entries, a quotient that does not end.
    ASSERT_EQ(average->text(), "1,33333333333333");
    // If the text fitted, the cursor position below would prove nothing.
    ASSERT_LT(average->width(), average->fontMetrics().horizontalAdvance(average->text()));
    // A field too narrow for its text shows the part around the cursor.
    EXPECT_EQ(average->cursorPosition(), 0);
}

TEST_F(FrmLogTest, TheUsersSelectionIsSummedWhenTheMouseIsReleased)
{
    open(fourEntries());
    QTableView* g = grid();
    const QRect second = g->visualRect(g->model()->index(1, 0));
    const QRect third = g->visualRect(g->model()->index(2, 0));
    // Item views take their mouse events on the viewport, not on the view itself. The plain click
    // sets the start of the block, the one with Shift its end.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, Qt::ShiftModifier, third.center());
    EXPECT_EQ(viewer->selectedRows(), std::make_pair(2, 3));
    EXPECT_EQ(summary(), (QStringList{"01:30:00", "5", "0,60", "2", "00:45:00", "2,5", "0,30"}));
    EXPECT_EQ(dateField("EdtDatumVon"), "01.03.99");
    EXPECT_EQ(dateField("EdtDatumBis"), "15.03.99");

    // Shift and the arrow keys move the end of the block; the summary follows when the key is let go.
    QTest::keyClick(g, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(viewer->selectedRows(), std::make_pair(2, 4));
    EXPECT_EQ(text("EdtEintraege"), "3");
    EXPECT_EQ(dateField("EdtDatumBis"), "02.04.99");
}

TEST_F(FrmLogTest, CityPlusLine)
{
    struct Case
    {
        int quota, used;
        bool ticked;
        const char *verbraucht, *verfuegbar;
    };
    // Using 401 of 400 units shows 400 used and 0 left: the used figure is capped at the quota, so
    // the remainder does not turn negative.
    for (const Case& c : {Case{400, 120, true, "120", "280"}, Case{400, 401, true, "400", "0"},
                          Case{50, 0, false, "0", "50"}}) {
        LogViewerSetup s = setup();
        s.cityPlusQuota = c.quota;
        s.cityPlusUsed = c.used;
        s.cityPlusTicked = c.ticked;
        open(fourEntries(), s);
        EXPECT_EQ(text("EdtCPEinheiten"), QString::number(c.quota));
        EXPECT_EQ(text("EdtCPVerbraucht"), c.verbraucht);
        EXPECT_EQ(text("EdtCPVerfuegbar"), c.verfuegbar);
        for (const char* name : {"LblCP1", "LblCP2", "LblCP3", "LblCP4"})
            EXPECT_EQ(child<QLabel>(name)->isEnabled(), c.ticked) << name;
        EXPECT_EQ(child("EdtCPVerfuegbar")->isEnabled(), c.ticked);
    }
}

TEST_F(FrmLogTest, CurrentMonthAndTheDateFilter)
{
    open(fourEntries());
    // 15 March 1999.
    child<QPushButton>("BtnAktMonat")->click();
    EXPECT_EQ(dateField("EdtDatumVon"), "01.03.99");
    EXPECT_EQ(dateField("EdtDatumBis"), "15.03.99");
    EXPECT_EQ(viewer->selectedRows(), std::make_pair(2, 3));
    EXPECT_EQ(text("EdtEintraege"), "2");

    // Between two entries, and reversed: the summary is cleared, the fields stay.
    for (const auto& [von, bis] : {std::pair{"02.03.99", "14.03.99"}, std::pair{"31.03.99", "01.03.99"}}) {
        setDates(von, bis);
        // One past the last of the four entries is how the viewer expresses an empty selection.
        EXPECT_EQ(viewer->selectedRows(), std::make_pair(5, 5)) << von;
        EXPECT_EQ(summary(), QStringList(7, QString())) << von;
        EXPECT_EQ(dateField("EdtDatumVon"), von);
    }

    // After a selection the fields show the dates of the entries, not what was typed.
    setDates("01.01.99", "31.12.99");
    EXPECT_EQ(viewer->selectedRows(), std::make_pair(1, 4));
    EXPECT_EQ(dateField("EdtDatumVon"), "27.02.99");
    EXPECT_EQ(dateField("EdtDatumBis"), "02.04.99");

    // A field with no date gives the conversion message and leaves the selection.
    child("EdtDatumVon")->clear();
    viewer->EdtDatumVonExit();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "'  .  .  ' ist kein gültiges Datum.");
    // The message comes before any change: the block from the previous filter is still selected.
    EXPECT_EQ(viewer->selectedRows(), std::make_pair(1, 4));

    // Without March entries "L&fd. Monat" leaves the summary empty.
    open(kHeader + logEntry("27.02.1999", "00:10:00", 1, "0,12") +
         logEntry("02.04.1999", "00:05:00", 4, "0,48"));
    child<QPushButton>("BtnAktMonat")->click();
    EXPECT_EQ(summary(), QStringList(7, QString()));
}

TEST_F(FrmLogTest, LeavingADateFieldRunsTheFilter)
{
    open(fourEntries());
    viewer->activateWindow();
    // Focus events arrive only in an active window, and losing the focus is what has to start the
    // filter here.
    ASSERT_TRUE(QTest::qWaitForWindowActive(viewer.get()));
    QLineEdit* von = child("EdtDatumVon");
    von->setFocus();
    von->setText("01.03.99");
    // Filled in before the focus moves, because the handler reads both fields at that moment.
    child("EdtDatumBis")->setText("31.03.99");
    child<QPushButton>("BtnOK")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(viewer->selectedRows(), std::make_pair(2, 3));
}

TEST_F(FrmLogTest, ADamagedLineGivesTheMessageWithoutACrash)
{
    // The second line is damaged in its duration only; login, logout and costs are well formed.
    open(kHeader + logEntry("01.03.1999", "00:10:00", 1, "0,12") +
         "Mo. 02.03.1999 10:00:00 10:13:20 0x:13:20 C N   4   0,48\r\n");
    // The message comes on opening already, since the viewer then selects and sums all entries.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, FakeDialogs::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].text, "'0x:13:20' ist keine gültige Zeit.");
    // One bad duration leaves the whole summary empty; there is no partial sum of the good row.
    EXPECT_EQ(summary(), QStringList(7, QString()));
    // The good row alone sums; the fields keep that when the damaged one fails again.
    viewer->SelectRows(1, 1);
    EXPECT_EQ(text("EdtDauer"), "00:10:00");
    viewer->SelectRows(1, 2);
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(text("EdtDauer"), "00:10:00");
}

TEST_F(FrmLogTest, DeletesTheSelectedEntries)
{
    const QByteArray e1 = logEntry("27.02.1999", "00:10:00", 1, "0,12");
    const QByteArray e2 = logEntry("01.03.1999", "01:00:00", 2, "0,24");
    const QByteArray e3 = logEntry("15.03.1999", "00:30:00", 3, "0,36");
    open(kHeader + e1 + e2 + e3);

    // No changes nothing.
    viewer->SelectRows(1, 1);
    child<QPushButton>("BtnLoesch")->click();
    // No answer was queued, and the fake dialog takes that as a no.
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_EQ(dialogs.confirmations[0], "Sollen die markierten Zeilen gelöscht werden?");
    EXPECT_EQ(read("taktomat.LOG"), kHeader + e1 + e2 + e3);

    // One yes for each of the three deletions that follow.
    dialogs.confirmAnswers = {true, true, true};
    child<QPushButton>("BtnLoesch")->click();
    EXPECT_EQ(read("taktomat.LOG"), kHeader + e2 + e3);
    // Reloaded, with all remaining entries selected.
    EXPECT_EQ(grid()->model()->rowCount(), 2);
    EXPECT_EQ(text("EdtEintraege"), "2");

    // Row numbers refer to the reloaded list: with the first entry gone, row 2 is the one of 15
    // March.
    viewer->SelectRows(2, 2);
    child<QPushButton>("BtnLoesch")->click();
    EXPECT_EQ(read("taktomat.LOG"), kHeader + e2);

    child<QPushButton>("BtnAllesMark")->click();
    child<QPushButton>("BtnLoesch")->click();
    // Deleting everything leaves the title line, so the file stays a valid log and the grid falls
    // back to its single title row.
    EXPECT_EQ(read("taktomat.LOG"), kHeader);
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(summary(), QStringList(7, QString()));
    EXPECT_FALSE(QFile::exists(path("taktomat.OLD")));
}

TEST_F(FrmLogTest, AFailedDeletionClosesTheViewerAndStopsLogging)
{
    QByteArray log = kHeader;
    // The log has to be long enough that the 99 entries left after the deletion still exceed the
    // size limit set below.
    for (int i = 0; i < 100; ++i)
        log += logEntry("01.03.1999", "00:10:00", 1, "0,12");
    open(log);
    ASSERT_TRUE(viewer->isVisible());
    viewer->SelectRows(1, 1);
    dialogs.confirmAnswers = {true};
    {
        // The block ends the limit right after the click, so it affects the rewriting of the log
        // and not the files written later.
        FileSizeLimit limit(1000);
        // Without a working limit the deletion would succeed and the test would check the wrong
        // path.
        ASSERT_TRUE(limit.active());
        child<QPushButton>("BtnLoesch")->click();
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Logdatei konnte nicht gelöscht werden!");
    EXPECT_FALSE(viewer->logEnabled());
    // The log keeps all its entries: a rewrite that fails halfway must not cost the user data.
    EXPECT_EQ(read("taktomat.LOG"), log);
    // The window closes through the event loop and not inside the click, hence the wait.
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->isVisible(), 2000);
}

TEST_F(FrmLogTest, SizeAndColumnWidthsComeBack)
{
    LogViewerSetup s = setup();
    s.gridHeight = QStringLiteral("30");
    open(fourEntries(), s);
    EXPECT_EQ(grid()->verticalHeader()->defaultSectionSize(), 30);
    viewer->resize(600, 500);
    grid()->setColumnWidth(9, 123);
    // Destroying the viewer makes it save its settings; before that the file does not hold them.
    viewer.reset();
    const IniFile ini(path("taktomat.INI"));
    EXPECT_EQ(ini.readInt("Fenster", "Log_Width", 0), 600);
    EXPECT_EQ(ini.readInt("Fenster", "Log_Height", 0), 500);
    EXPECT_EQ(ini.readInt("Fenster", "Log_Row9", 0), 123);
    // Width, height and the widths of the ten columns make twelve keys.
    EXPECT_EQ(ini.readSection("Fenster").size(), 12);

    open(fourEntries());
    EXPECT_EQ(viewer->size(), QSize(600, 500));
    EXPECT_EQ(grid()->columnWidth(9), 123);
    // Without a configured grid height the rows follow the font, with 5 pixels added.
    EXPECT_EQ(grid()->verticalHeader()->defaultSectionSize(), grid()->fontMetrics().height() + 5);
    // Never smaller than 464 x 285.
    viewer->resize(100, 100);
    EXPECT_EQ(viewer->size(), QSize(464, 285));

    // With logging switched off the settings file is neither read nor written.
    viewer.reset();
    IniFile(path("taktomat.INI")).writeInt("Fenster", "Log_Width", 700);
    s = setup();
    s.logEnabled = false;
    open(fourEntries(), s);
    // The built-in width, not the 700 just stored.
    EXPECT_EQ(viewer->width(), 517);
    viewer->resize(650, 400);
    viewer.reset();
    // Still 700: the resize to 650 was not saved.
    EXPECT_EQ(IniFile(path("taktomat.INI")).readInt("Fenster", "Log_Width", 0), 700);
}

TEST_F(FrmLogTest, SwitchesToAnotherLogFile)
{
    // The second log has to exist before it is chosen from the menu, as the viewer reads it at
    // that point.
    write("Beta.LOG", kHeader + logEntry("01.03.1999", "00:10:00", 7, "0,84"));
    LogViewerSetup s = setup();
    s.logFileList = {QStringLiteral("Beta"), QStringLiteral("taktomat")};
    open(fourEntries(), s);
    EXPECT_TRUE(child<QPushButton>("BtnChangeLog")->isEnabled());
    QMenu* popup = child<QMenu>("LogPopup");
    ASSERT_EQ(popup->actions().size(), 2);
    EXPECT_EQ(popup->actions()[0]->text(), "Beta");
    // Triggering the action chooses the file without popping up the menu.
    popup->actions()[0]->trigger();
    EXPECT_EQ(viewer->ViewedFile, path("Beta.LOG"));
    EXPECT_EQ(viewer->windowTitle(), "Logdatei anzeigen / Beta.LOG");
    EXPECT_EQ(grid()->model()->rowCount(), 1);
    EXPECT_EQ(text("EdtEinheiten"), "7");
}

TEST_F(FrmLogTest, OneAbbreviationsWindowAtATime)
{
    open(fourEntries());
    child<QPushButton>("BtnAbk")->click();
    // The second click finds the window already open and must not add another.
    child<QPushButton>("BtnAbk")->click();
    const QList<TFrmAbk*> windows = viewer->findChildren<TFrmAbk*>();
    ASSERT_EQ(windows.size(), 1);
    EXPECT_EQ(windows[0]->windowTitle(), "Abkürzungen");
    const QStringList lines =
        windows[0]->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 16);
    EXPECT_EQ(lines.first(), "WT: Wochentag");
    EXPECT_EQ(lines.last(), "GE: Gebühreneinheiten");
    windows[0]->close();
    // A closed window is deleted later by the event loop. Only when it is gone from the viewer's
    // children does the next click show that a new one can be made.
    QTRY_VERIFY(viewer->findChildren<TFrmAbk*>().isEmpty());
    child<QPushButton>("BtnAbk")->click();
    EXPECT_EQ(viewer->findChildren<TFrmAbk*>().size(), 1);
}

TEST_F(FrmLogTest, AMissingLogGivesTheMessageAndCloses)
{
    // Built by hand because open() would create the log file first.
    viewer = std::make_unique<TFrmLog>(setup());
    viewer->show();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Fehler beim Lesen der Logdatei!");
    QTRY_VERIFY_WITH_TIMEOUT(!viewer->isVisible(), 2000);
}

TEST_F(FrmLogTest, PrintsToAPdfFileWhenNoPrinterIsInstalled)
{
    open(fourEntries());
    child<QPushButton>("BtnAktMonat")->click();
    // The user declines: nothing is written.
    child<QPushButton>("BtnDrucken")->click();
    ASSERT_EQ(dialogs.confirmations.size(), 1u);
    EXPECT_TRUE(dialogs.confirmations[0].startsWith("Es ist kein Drucker eingerichtet."));
    EXPECT_TRUE(dialogs.saveRequests.empty());

    const QString pdf = path("Ausdruck.pdf");
    // The yes accepts printing to a file, and the save dialog then returns the queued path.
    dialogs.confirmAnswers = {true};
    dialogs.saveAnswers = {pdf};
    child<QPushButton>("BtnDrucken")->click();
    EXPECT_TRUE(dialogs.messages.empty());
    const QString printed = pdfText(pdf);
    SCOPED_TRACE(printed.toStdString());
    EXPECT_TRUE(printed.contains("Logdatei vom 01.03.99 bis 15.03.99"));
    EXPECT_TRUE(printed.contains(
        QRegularExpression("WT: +Datum: +Login: +Logout: +Dauer: +Z +T +GE: +DM: +Verbindung:")));
    EXPECT_TRUE(printed.contains(
        QRegularExpression("Mo\\. +01\\.03\\.1999 +10:00:00 +10:13:20 +01:00:00 +C +N +2 +0,24 +Provider")));
    EXPECT_TRUE(printed.contains("15.03.1999"));
    EXPECT_FALSE(printed.contains("27.02.1999"));
    // Only the two March entries count: 60 + 30 minutes, 2 + 3 units, 0,24 + 0,36.
    EXPECT_TRUE(printed.contains(QRegularExpression("Gesamt \\(2 Einträge\\): +01:30:00 +5 +0,60")));
    EXPECT_TRUE(printed.contains(QRegularExpression("Durchschnitt: +00:45:00 +2,5 +0,30")));
    EXPECT_TRUE(printers.jobs.empty());

    // Where the texts stand: the layout's device pixels at 300 dpi, from the
    // page's printable area 5 mm in; a text is placed by its top-left corner.
    const auto at = [](int pixels) { return pixels * 72.0 / 300 + 5 * 72.0 / 25.4; };
    const QList<WordBox> words = wordBoxes(pdf);
    // Counts down on matching words only, so occurrence 0 is the first match. A missing word gives
    // the default box, which fails both position checks.
    const auto find = [&](const QString& word, int occurrence = 0) {
        for (const WordBox& w : words)
            if (w.text == word && occurrence-- == 0) return w;
        return WordBox{};
    };
    struct Place
    {
        const char* word;
        int occurrence;
        int x, y;
    };
    // Rows are 60 pixels apart, from 240 on. The full dates name table rows without doubt because
    // the heading writes years with two digits, and 01:30:00 and 0,30 occur only in the total and
    // average lines.
    for (const Place& p :
         {Place{"Logdatei", 0, 800, 60}, Place{"WT:", 0, 250, 180}, Place{"Datum:", 0, 370, 180},
          Place{"Verbindung:", 0, 1770, 180}, Place{"01.03.1999", 0, 370, 240},
          Place{"15.03.1999", 0, 370, 300}, Place{"Gesamt", 0, 370, 380}, Place{"01:30:00", 0, 1110, 380},
          Place{"Durchschnitt:", 0, 370, 460}, Place{"0,30", 0, 1610, 460}}) {
        const WordBox w = find(QString::fromLatin1(p.word), p.occurrence);
        EXPECT_NEAR(w.x, at(p.x), 1.0) << p.word;
        EXPECT_NEAR(w.y, at(p.y), 1.5) << p.word;
    }
}

TEST_F(FrmLogTest, ALongPrintoutGoesOnWithoutHeading)
{
    QByteArray log = kHeader;
    // Three entries on each of 28 days make 84, more than one page holds.
    for (int day = 1; day <= 28; ++day)
        for (int i = 0; i < 3; ++i)
            log += logEntry(QByteArray::number(day).rightJustified(2, '0').append(".02.1999").constData(),
                            "00:01:00", 1, "0,12");
    open(log);
    const QString pdf = path("Ausdruck.pdf");
    dialogs.confirmAnswers = {true};
    dialogs.saveAnswers = {pdf};
    child<QPushButton>("BtnDrucken")->click();
    // pdftotext ends each page with a form feed, so the empty piece after the last one is dropped.
    const QStringList pages = pdfText(pdf).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("Logdatei vom 01.02.99 bis 28.02.99"));
    EXPECT_TRUE(pages[0].contains("Verbindung:"));
    EXPECT_FALSE(pages[1].contains("Logdatei vom"));
    EXPECT_FALSE(pages[1].contains("Verbindung:"));
    EXPECT_TRUE(pages.last().contains("Gesamt (84 Einträge):"));
    // Every entry is printed once.
    EXPECT_EQ(pdfText(pdf).count(QStringLiteral("10:13:20")), 84);
}

TEST_F(FrmLogTest, TheEmptySelectionPrintsLabelsOnly)
{
    open(fourEntries());
    viewer->SelectRows(5, 5);
    const LogPrintout p = viewer->printout();
    // An empty selection still yields one row, with all its cells blank.
    ASSERT_EQ(p.rows.size(), 1u);
    EXPECT_TRUE(
        std::all_of(p.rows[0].begin(), p.rows[0].end(), [](const QString& c) { return c.isEmpty(); }));
    const QString pdf = path("Ausdruck.pdf");
    dialogs.confirmAnswers = {true};
    dialogs.saveAnswers = {pdf};
    child<QPushButton>("BtnDrucken")->click();
    const QString printed = pdfText(pdf);
    // The number of entries is blank as well, which leaves only a space after the bracket, and
    // nothing follows the label up to the line end.
    EXPECT_TRUE(printed.contains(QRegularExpression("Gesamt \\( Einträge\\):\\s*\\n")))
        << printed.toStdString();
    EXPECT_TRUE(printed.contains(QRegularExpression("Durchschnitt:\\s*\\n"))) << printed.toStdString();
}

TEST_F(FrmLogTest, PrintsToTheDefaultPrinterAsANamedJob)
{
    // With a default printer set, the viewer asks nothing and hands the job straight to the
    // spooler.
    printers.printer = QStringLiteral("Buero");
    open(fourEntries());
    child<QPushButton>("BtnDrucken")->click();
    ASSERT_EQ(printers.jobs.size(), 1u);
    EXPECT_EQ(printers.jobs[0].printer, "Buero");
    EXPECT_EQ(printers.jobs[0].jobName, "Taktomat-Logdatei");
    EXPECT_TRUE(printers.jobs[0].pdf.startsWith("%PDF"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.confirmations.empty());

    // The spooler's own words are passed on to the user below the viewer's sentence, so the reason
    // for the refusal is not lost.
    printers.refusal = QStringLiteral("lp: Destination \"Buero\" is not accepting jobs.");
    child<QPushButton>("BtnDrucken")->click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Der Druckauftrag wurde vom Drucksystem abgelehnt:\n"
                                        "lp: Destination \"Buero\" is not accepting jobs.");
}

} // namespace
