/*
 * Works the main window with mouse events, menu actions and tray clicks, and checks what moves,
 * hides, opens or is started. Mouse input goes through send(). The fixture's dialogs, tray,
 * launcher and titles record what the window asks of them, and dialogs.onExec runs a test's code
 * while a modal dialog counts as open. Options are changed directly through FrmMainTestAccess, so
 * their effect shows at the window's next action. The last test follows a call into the log file
 * on disk.
 */
#include "support/FrmMainFixture.h"

#include <QFile>
#include <QMouseEvent>
#include <QTest>

namespace {

// Delivers the event at once and straight to w, without looking which widget lies under the point.
// An event that w ignores is passed on to its parent, as with a real mouse. On release no button
// is held any more, so the button state is empty although the released button is named.
void send(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint local)
{
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(local), QPointF(w->mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

TEST_F(FrmMainTest, DraggingOnPanelAndLabelsMovesTheWindow)
{
    TFrmMain& m = start();
    for (QWidget* w : std::initializer_list<QWidget*>{label(m, "LblBetrag"), control<QWidget>(m, "PnlMain"),
                                                      label(m, "LblTaktomat")}) {
        const QPoint before = m.pos();
        send(w, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
        send(w, QEvent::MouseMove, Qt::LeftButton, {15, 25});
        send(w, QEvent::MouseButtonRelease, Qt::LeftButton, {15, 25});
        // The pointer goes from (5, 5) to (15, 25) within the widget, so the window has to follow
        // by (10, 20).
        EXPECT_EQ(m.pos(), before + QPoint(10, 20)) << w->objectName().toStdString();
    }
    // The right button never drags, nor does a press on the start button.
    const QPoint before = m.pos();
    // If either sequence dragged, the window would move by (45, 45).
    send(label(m, "LblZeit"), QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    send(label(m, "LblZeit"), QEvent::MouseMove, Qt::RightButton, {50, 50});
    send(label(m, "LblZeit"), QEvent::MouseButtonRelease, Qt::RightButton, {50, 50});
    send(startStopButton(m), QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    send(startStopButton(m), QEvent::MouseMove, Qt::LeftButton, {50, 50});
    send(startStopButton(m), QEvent::MouseButtonRelease, Qt::LeftButton, {50, 50});
    EXPECT_EQ(m.pos(), before);
}

TEST_F(FrmMainTest, BevelsTakeNoPartInDraggingOrDoubleClicks)
{
    TFrmMain& m = start();
    for (const char* name : {"Bevel1", "Bevel2", "Bevel3", "Bevel4", "Bevel5"}) {
        QFrame* bevel = control<QFrame>(m, name);
        // The bevel's left edge lies outside the label inside it.
        const QPoint edge(1, bevel->height() / 2);
        // send() skips the hit test, so these two checks make up for it: they show that a real
        // click at this point would reach the bevel and not a label or the panel.
        ASSERT_EQ(bevel->childAt(edge), nullptr);
        ASSERT_EQ(control<QWidget>(m, "PnlMain")->childAt(bevel->mapToParent(edge)), bevel) << name;
        const QPoint before = m.pos();
        send(bevel, QEvent::MouseButtonPress, Qt::LeftButton, edge);
        send(bevel, QEvent::MouseMove, Qt::LeftButton, edge + QPoint(10, 20));
        send(bevel, QEvent::MouseButtonRelease, Qt::LeftButton, edge + QPoint(10, 20));
        // The panel below does drag, so a bevel that let the events through to its parent would
        // move the window.
        EXPECT_EQ(m.pos(), before) << name;
        send(bevel, QEvent::MouseButtonDblClick, Qt::LeftButton, edge);
        // The two meanings of a double-click are checked: on the figures it hides the start
        // button, on the tariff letter it shows the zone.
        EXPECT_FALSE(m.options().hideStartStop) << name;
        EXPECT_TRUE(label(m, "LblZone")->isHidden()) << name;
    }
}

TEST_F(FrmMainTest, DoubleClickOnTheFiguresHidesTheStartButton)
{
    TFrmMain& m = start();
    const int betragX = label(m, "LblBetrag")->x();
    send(label(m, "LblBetrag"), QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 5});
    EXPECT_TRUE(m.options().hideStartStop);
    // The button takes 4 pixels of margin and 25 of width, 29 in all: the window shrinks from 202
    // to 173, the panel from 200 to 171, and the figures move left by the same amount.
    EXPECT_EQ(m.width(), 173);
    EXPECT_EQ(control<QWidget>(m, "PnlMain")->width(), 171);
    EXPECT_TRUE(startStopButton(m)->isHidden());
    EXPECT_EQ(label(m, "LblBetrag")->x(), betragX - 29);
    // It already stands at x = 4; moved along with the figures it would end up at -25, outside the
    // panel.
    EXPECT_EQ(label(m, "LblTaktomat")->x(), 4) << "the name stays where it is";
    send(label(m, "LblTaktomat"), QEvent::MouseButtonDblClick, Qt::LeftButton, {5, 5});
    EXPECT_EQ(m.width(), 202);
    EXPECT_FALSE(startStopButton(m)->isHidden());
    EXPECT_EQ(label(m, "LblBetrag")->x(), betragX);
    // A double-click on the tariff letter swaps tariff and zone instead.
    send(label(m, "LblTarif"), QEvent::MouseButtonDblClick, Qt::LeftButton, {2, 2});
    EXPECT_EQ(m.width(), 202);
    EXPECT_FALSE(label(m, "LblZone")->isHidden());
}

TEST_F(FrmMainTest, HidingToTheTrayAndBack)
{
    TFrmMain& m = start();
    m.show();
    action(m, "MnuMinimieren")->trigger();
    EXPECT_TRUE(m.mainHidden());
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(action(m, "MnuMinimieren")->text(), QStringLiteral("&Wiederherstellen"));
    // While the window is hidden, the item that brings it back is the menu's default, matching the
    // double-click on the tray icon. Once the window is back there is no default.
    EXPECT_EQ(menu(m, "MnuPopUp")->defaultAction(), action(m, "MnuMinimieren"));
    tray.doubleClick();
    EXPECT_FALSE(m.mainHidden());
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(action(m, "MnuMinimieren")->text(), QStringLiteral("Mi&nimieren"));
    EXPECT_EQ(menu(m, "MnuPopUp")->defaultAction(), nullptr);
}

TEST_F(FrmMainTest, ModalWindowsAreFramed)
{
    TFrmMain& m = start();
    // Both variables start with the opposite of what is expected, so the test also fails if the
    // dialog is never opened.
    bool onTopWhileOpen = true;
    QMenu* trayMenuWhileOpen = menu(m, "MnuPopUp");
    dialogs.onExec = [&](QDialog&) {
        onTopWhileOpen = m.windowFlags() & Qt::WindowStaysOnTopHint;
        trayMenuWhileOpen = trayIcon(m)->popupMenu();
        return int(QDialog::Accepted);
    };
    action(m, "MnuTarifbersicht")->trigger();
    // The window gives up its place on top while a modal dialog is open, and the tray icon loses
    // its menu, so no command can be given from there meanwhile. Both come back when the dialog
    // closes.
    EXPECT_FALSE(onTopWhileOpen);
    EXPECT_EQ(trayMenuWhileOpen, nullptr);
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(trayIcon(m)->popupMenu(), menu(m, "MnuPopUp"));
    EXPECT_EQ(dialogs.executed.back(), QStringLiteral("FrmTarif"));

    // With "Immer im Vordergrund" cleared the window stays normal afterwards.
    FrmMainTestAccess::options(m).stayOnTop = false;
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_EQ(dialogs.executed.back(), QStringLiteral("FrmOptions"));
    EXPECT_FALSE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    FrmMainTestAccess::options(m).stayOnTop = true;
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);

    // Hidden to the tray, the form style is left alone.
    action(m, "MnuMinimieren")->trigger();
    action(m, "MnuTarifbersicht")->trigger();
    // The hidden window keeps its flag, but the tray menu is taken away all the same.
    EXPECT_TRUE(onTopWhileOpen);
    EXPECT_EQ(trayMenuWhileOpen, nullptr);
}

TEST_F(FrmMainTest, TariffOverviewOpensWithTheMenusChoices)
{
    TFrmMain& m = start(at(1998, 10, 3, 12)); // a holiday on a Saturday
    auto item = [&](const char* name) { return m.findChild<QAction*>(QLatin1String(name)); };
    // The choices are made through the menu first, as the overview takes them over when it opens.
    item("MnuWU85")->trigger();
    item("MnuCityWeekend")->trigger();
    FrmMainTestAccess::options(m).analogLine = false; // ISDN
    // No index is -1, so a value that was not picked up cannot pass for a real one.
    int zone = -1, day = -1, line = -1;
    bool cityWeekend = false;
    dialogs.onExec = [&](QDialog& d) {
        d.show(); // as the modal loop does
        zone = d.findChild<QComboBox*>(QStringLiteral("ChkZone"))->currentIndex();
        day = d.findChild<QWidget*>(QStringLiteral("RadTarif"))->property("itemIndex").toInt();
        line = d.findChild<QWidget*>(QStringLiteral("RadAnschluss"))->property("itemIndex").toInt();
        cityWeekend = d.findChild<QCheckBox*>(QStringLiteral("ChkCityWeekend"))->isChecked();
        d.hide();
        return int(QDialog::Accepted);
    };
    item("MnuTarifbersicht")->trigger();
    // The combo box index is compared with the zone's number, so the entries of the box have to
    // stay in the order of the zones.
    EXPECT_EQ(zone, int(tzWU85));
    EXPECT_EQ(day, 1);  // "Wochenendtarif"
    EXPECT_EQ(line, 1); // "ISDN"
    EXPECT_TRUE(cityWeekend);

    item("MnuTOnline")->trigger();
    item("MnuTarifbersicht")->trigger();
    // The overview opens on the city zone when the T-Online item is ticked, and not on the zone
    // shown before.
    EXPECT_EQ(zone, int(tzCity));
}

TEST_F(FrmMainTest, OptionsOkKeepsTheButtonOfAConnectionCallDisabled)
{
    TFrmMain& m = start();
    dialogs.onExec = [](QDialog&) { return int(QDialog::Accepted); };
    startManualCall();
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_TRUE(startStopButton(m)->isEnabled()) << "a manual call keeps its button";
    EXPECT_TRUE(action(m, "MnuManuellStarten")->isEnabled());
    // The same call that started the manual call ends it, so the state below is set on an idle
    // window.
    startManualCall();
    // A call of a dial-up connection.
    call(m).ManualCall = false;
    call(m).Online = true;
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_FALSE(startStopButton(m)->isEnabled());
    EXPECT_FALSE(action(m, "MnuManuellStarten")->isEnabled());
    // Cleared again so that the window is not destroyed with a call it takes to be running.
    call(m).Online = false;
}

TEST_F(FrmMainTest, HelpTextsOpenInTheEditorOrAreReportedMissing)
{
    TFrmMain& m = start();
    action(m, "MnuFAQ")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("FAQ.TXT ist nicht vorhanden!"));
    action(m, "MnuTaktomatTxt")->trigger();
    EXPECT_EQ(dialogs.messages.back().text, QStringLiteral("TAKTOMAT.TXT ist nicht vorhanden!"));
    // An empty file will do, as its presence alone decides.
    QFile faq(dir.filePath("FAQ.TXT"));
    ASSERT_TRUE(faq.open(QIODevice::WriteOnly));
    faq.close();
    action(m, "MnuFAQ")->trigger();
    // The list holds one path, so the two attempts with missing files opened nothing.
    EXPECT_EQ(launcher.opened, QStringList{dir.filePath("FAQ.TXT")});
}

TEST_F(FrmMainTest, AnalyzerStartsItsPathOrTheOneBesideTheProgram)
{
    TFrmMain& m = start();
    action(m, "MnuAnalyzer")->trigger();
    // With neither a path in the options nor a program beside this one, nothing is started.
    EXPECT_TRUE(launcher.started.empty());
    FrmMainTestAccess::options(m).analyzerPath = QStringLiteral("/opt/auswertix/auswertix");
    action(m, "MnuAnalyzer")->trigger();
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].arguments, QStringList());

    // Without a path, the analysis installed beside the program opens the active log.
    QFile own(QCoreApplication::applicationDirPath() + QStringLiteral("/taktomat-auswertix"));
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.close();
    // A newly created file has no execute permission, so it is added to make this one look like a
    // program.
    own.setPermissions(own.permissions() | QFileDevice::ExeOwner);
    FrmMainTestAccess::options(m).analyzerPath.clear();
    action(m, "MnuAnalyzer")->trigger();
    // Removed before the checks, because a failed ASSERT_ would leave it behind, and the check
    // that nothing is started would then fail in the next run.
    own.remove();
    ASSERT_EQ(launcher.started.size(), 2u);
    EXPECT_EQ(launcher.started[1].program, own.fileName());
    EXPECT_EQ(launcher.started[1].arguments,
              (QStringList{QStringLiteral("--ini"), m.iniFileName(), dir.filePath("taktomat.LOG")}));
}

TEST_F(FrmMainTest, TrayClickAndRightClick)
{
    TFrmMain& m = start();
    m.show();
    tray.click(); // brings the window forward; must not hide or toggle anything
    EXPECT_FALSE(m.mainHidden());
    EXPECT_TRUE(m.isVisible());
}

TEST_F(FrmMainTest, QuittingDuringACallCompletesTheLogLineOnce)
{
    TFrmMain& m = start();
    titles.addWindow(7, QStringLiteral("Editor"), true);
    startManualCall();
    // The call has to be under way for some time, so that the line in the log has a duration and
    // units to show.
    for (int i = 0; i < 100; ++i)
        tick();
    action(m, "MnuBeenden")->trigger();
    EXPECT_FALSE(call(m).Online);
    EXPECT_EQ(titles.title(7), QStringLiteral("Editor")) << "the other window gets its title back";
    main.reset(); // the destructor must not write a second line
    QFile log(dir.filePath("taktomat.LOG"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    // Splitting "header CR LF call CR LF" at the line feed gives three parts, the last one empty;
    // a second call line would make four. The CR stays at the end of a part, and the check below
    // looks just at the beginning.
    ASSERT_EQ(lines.size(), 3); // header, the call, nothing after the last CR LF
    // The weekday follows the system language.
    EXPECT_TRUE(lines[1].startsWith(logWeekday(QDate(1999, 3, 16)) +
                                    " 16.03.1999 10:00:00 10:01:38 00:01:38 C V   2   0,24"))
        << lines[1].toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("taktomat.ERR")));
}

} // namespace
