#include "config/FrmOptions.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "config/IniFile.h"
#include "platform/AppPaths.h"
#include "support/FakeDesktop.h"
#include "support/FakeDialUpService.h"
#include "support/FrmMainFixture.h"

namespace {

class FrmOptionsTest : public ::testing::Test, protected FakeDesktop
{
protected:
    void SetUp() override
    {
        apppaths::setProgramPathForTests(QStringLiteral("/opt/taktomat/taktomat"));
        // As showing it would; the controls exist from then on.
        options.ensureBuilt();
    }
    void TearDown() override { apppaths::setProgramPathForTests(QString()); }

    template <typename T = QWidget> T* control(const char* name)
    {
        T* w = options.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    TFrmOptions options{nullptr};
};

TEST_F(FrmOptionsTest, NothingIsBuiltBeforeTheFirstShowing)
{
    TFrmOptions fresh(nullptr);
    EXPECT_FALSE(fresh.built());
    EXPECT_TRUE(fresh.findChildren<QWidget*>().isEmpty());
    Options o;
    o.warnSeconds = QStringLiteral("20");
    o.cityPlusStartDay = QStringLiteral("12");
    fresh.setOptions(o);
    EXPECT_EQ(fresh.options(), o);
    fresh.show();
    EXPECT_TRUE(fresh.built());
    EXPECT_EQ(fresh.EdtWarnZeit->text(), "20");
    EXPECT_EQ(fresh.EdtCPTag->text(), "12");
    EXPECT_EQ(fresh.options(), o) << "the controls give back what they were filled with";
}

TEST_F(FrmOptionsTest, FourPagesInTheirOrderEachWithItsControls)
{
    EXPECT_EQ(options.windowTitle(), QStringLiteral("Info/Optionen"));
    options.show();
    auto* pages = control<QTabWidget>("PageControl1");
    ASSERT_NE(pages, nullptr);
    const QStringList captions = {"&Info", "&Allgemein", "&Signale", "&DFÜ-Netzwerk-Verbindungen"};
    const char* const names[] = {"TabInfo", "TabCommon", "TabSound", "TabConnections"};
    ASSERT_EQ(pages->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(pages->tabText(i), captions[i]);
        EXPECT_EQ(pages->widget(i)->objectName(), QLatin1String(names[i]));
    }
    EXPECT_EQ(pages->currentIndex(), 0);

    // The names other parts of the program (and the settings file) find them by.
    const std::vector<std::pair<const char*, std::vector<const char*>>> pageControls = {
        {"TabInfo", {"EdtWWW", "EdtWWW2"}},
        {"TabCommon",
         {"PnlCommon", "ChkImmerVorne", "ChkMinimiert", "ChkAusblenden", "ChkRequestName", "ChkWindowDisplay",
          "RadTitleShort", "RadTitleLong", "PnlCP", "EdtCPTag", "EdtCPEinheiten", "PnlISDN", "RadAnalog",
          "RadISDN", "PnlAnalyzer", "EdtAnalyzer", "BtnAnalyzer", "PnlGrid", "EdtGridHeight"}},
        {"TabSound",
         {"PnlSound1",  "PnlSound2", "PnlSound3", "PnlSound4", "Panel3",    "EdtWarnZeit", "EdtSoundTime",
          "EdtSoundDM", "CbxSound1", "CbxSound2", "CbxSound3", "CbxSound4", "CbxSound5",   "EdtSound",
          "EdtSound2",  "EdtSound3", "EdtSound4", "EdtSound5", "BtnSound",  "BtnSound2",   "BtnSound3",
          "BtnSound4",  "BtnSound5", "BtnPlay",   "BtnPlay2",  "BtnPlay3",  "BtnPlay4",    "BtnPlay5"}},
        {"TabConnections",
         {"CbxConnections", "EdtUserId",     "EdtPassword",     "CbxTarif",     "EdtVorlaufZeit",
          "CbxLogdatei",    "LbxPrograms",   "BtnAdd",          "BtnDelete",    "LblZeitpunkt",
          "RadDial",        "RadConnected",  "LblRadConnected", "LblWindow",    "RadWindowNormal",
          "RadWindowMin",   "RadWindowMax",  "ChkCloseApps",    "LblParameter", "EdtParameter",
          "ChkAutomatik",   "ChkAutoMaxMin", "ChkBeenden",      "ChkRedial",    "EdtRedial",
          "ChkShowError"}},
    };
    for (const auto& [page, controls] : pageControls) {
        QWidget* tab = control(page);
        ASSERT_NE(tab, nullptr);
        for (const char* name : controls)
            EXPECT_NE(tab->findChild<QWidget*>(QLatin1String(name)), nullptr) << page << " " << name;
    }
    // The signal panels stand in this order from the top.
    int lastTop = -1;
    for (const char* name : {"PnlSound1", "PnlSound4", "PnlSound3", "PnlSound2", "Panel3"}) {
        options.PageControl1->setCurrentWidget(options.TabSound);
        const int top = control(name)->mapTo(options.TabSound, QPoint()).y();
        EXPECT_GT(top, lastTop) << name;
        lastTop = top;
    }
    EXPECT_FALSE(options.TabConnections->isEnabled()) << "no dial-up entries yet";
}

// A caption that does not get the room it asks for is cut off on screen.
TEST_F(FrmOptionsTest, EveryPageShowsItsTextsWhole)
{
    options.TabConnections->setEnabled(true);
    options.show();
    EXPECT_EQ(options.size(), QSize(332, 453));
    const QTabBar* tabs = options.PageControl1->tabBar();
    EXPECT_LE(tabs->tabRect(tabs->count() - 1).right(), tabs->width()) << "page captions cut off";
    for (int i = 0; i < options.PageControl1->count(); ++i) {
        options.PageControl1->setCurrentIndex(i);
        QWidget* page = options.PageControl1->widget(i);
        QApplication::processEvents();
        const QRect inside = page->rect();
        for (QWidget* w : page->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(page)) continue;
            const QRect r(w->mapTo(page, QPoint()), w->size());
            EXPECT_TRUE(inside.contains(r)) << w->objectName().toStdString() << " leaves page " << i;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap()) text = l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
            if (!text.isEmpty()) {
                EXPECT_GE(w->width(), w->sizeHint().width()) << text.toStdString() << " on page " << i;
                EXPECT_GE(w->height(), w->sizeHint().height()) << text.toStdString() << " on page " << i;
            }
        }
    }
}

// The theme pictures and the program's hand cursor over the links.
TEST_F(FrmOptionsTest, ShownDialogHasItsPicturesAndLinkCursors)
{
    options.show();
    int buttons = 0;
    for (const QToolButton* b : options.findChildren<QToolButton*>()) {
        if (!b->objectName().startsWith(QLatin1String("Btn"))) continue; // the tab bar's own
        ++buttons;
        EXPECT_FALSE(b->icon().isNull()) << b->objectName().toStdString();
    }
    EXPECT_GE(buttons, 10); // choose and test buttons of the five signals
    for (const char* link : {"EdtWWW", "EdtWWW2"})
        EXPECT_EQ(control<QLineEdit>(link)->cursor().shape(), Qt::BitmapCursor) << link;
}

struct RangeCase
{
    const char* field;
    const char* text;
    const char* refusal; // nullptr: accepted
};

class CityPlusRange : public FrmOptionsTest, public ::testing::WithParamInterface<RangeCase>
{
};

TEST_P(CityPlusRange, OkIsRefusedWithTheMessageAndTheFieldGetsTheFocus)
{
    const RangeCase& c = GetParam();
    auto* field = control<QLineEdit>(c.field);
    field->setText(QLatin1String(c.text));
    options.show();
    options.PageControl1->setCurrentWidget(options.TabInfo);
    QSignalSpy accepted(&options, &QDialog::accepted);
    QTest::mouseClick(options.BtnOK, Qt::LeftButton);
    QApplication::processEvents();
    if (!c.refusal) {
        EXPECT_TRUE(dialogs.messages.empty());
        EXPECT_EQ(accepted.count(), 1);
        return;
    }
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, Dialogs::Icon::Error);
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(c.refusal));
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(options.isVisible());
    EXPECT_EQ(options.PageControl1->currentWidget(), options.TabCommon);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

const char* const kDay = "Wert muß zwischen\r\n1 und 31 liegen!";
const char* const kUnits = "Wert muß zwischen\r\n1 und 800 liegen!";

INSTANTIATE_TEST_SUITE_P(
    Fields, CityPlusRange,
    ::testing::Values(RangeCase{"EdtCPTag", "31", nullptr}, RangeCase{"EdtCPTag", "1", nullptr},
                      RangeCase{"EdtCPTag", "32", kDay}, RangeCase{"EdtCPTag", "0", kDay},
                      RangeCase{"EdtCPTag", "", kDay}, RangeCase{"EdtCPEinheiten", "800", nullptr},
                      RangeCase{"EdtCPEinheiten", "801", kUnits}, RangeCase{"EdtCPEinheiten", "0", kUnits},
                      RangeCase{"EdtCPEinheiten", "", kUnits}));

TEST_F(FrmOptionsTest, LeavingACityPlusFieldChecksItOnce)
{
    options.show();
    QApplication::setActiveWindow(&options);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&options));
    options.PageControl1->setCurrentWidget(options.TabCommon);
    options.EdtCPEinheiten->setFocus();
    QTest::keyClick(options.EdtCPEinheiten, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(options.EdtCPEinheiten, QStringLiteral("9x99")); // letters are refused
    EXPECT_EQ(options.EdtCPEinheiten->text(), QStringLiteral("999"));
    options.ChkImmerVorne->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QString::fromUtf8(kUnits));
    EXPECT_EQ(QApplication::focusWidget(), options.EdtCPEinheiten);

    options.EdtCPEinheiten->setText(QStringLiteral("800"));
    options.ChkImmerVorne->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

struct ModeCase
{
    const char* name;
    int mode;
    bool playable;     // the player accepts the file
    bool failsLater;   // and its decoder gives up afterwards
    int expectedPlays; // files handed to the player
    int expectedBeeps;
};

class SignalModes : public FrmMainTest, public ::testing::WithParamInterface<ModeCase>
{
};

TEST_P(SignalModes, EachSignalSoundsAsItsModeSays)
{
    const ModeCase& c = GetParam();
    TFrmMain& m = start();
    Options& o = FrmMainTestAccess::options(m);
    for (int signal = 1; signal <= 5; ++signal) {
        FakeSignalPlayer& fresh = player;
        fresh.played.clear();
        fresh.beeps = 0;
        fresh.setPlayResult(c.playable);
        // The other signals' settings must not be the ones used.
        o.soundModes.fill(SoundMode::Silent);
        o.soundModes[size_t(signal - 1)] = SoundMode(c.mode);
        o.soundFiles[size_t(signal - 1)] = QStringLiteral("/klang/%1.wav").arg(signal);
        m.PlaySignal(Signal(signal));
        if (c.failsLater) fresh.failLate();
        EXPECT_EQ(fresh.played.size(), c.expectedPlays) << "signal " << signal;
        if (c.expectedPlays) {
            EXPECT_EQ(fresh.played[0], QStringLiteral("/klang/%1.wav").arg(signal));
        }
        EXPECT_EQ(fresh.beeps, c.expectedBeeps) << "signal " << signal;
    }
    EXPECT_TRUE(dialogs.messages.empty()) << "a signal never speaks";
}

INSTANTIATE_TEST_SUITE_P(Modes, SignalModes,
                         ::testing::Values(ModeCase{"Silent", 0, true, false, 0, 0},
                                           ModeCase{"StandardBeep", 1, true, false, 0, 1},
                                           ModeCase{"SoundFile", 2, true, false, 1, 0},
                                           ModeCase{"UnplayableFileBeeps", 2, false, false, 1, 1},
                                           ModeCase{"FileRefusedLaterBeeps", 2, true, true, 1, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrmOptionsTest, TestButtonsPlayWhateverTheModeAndSayWhenTheyCannot)
{
    for (int signal = 1; signal <= 5; ++signal) {
        options.CbxSound[signal - 1]->setCurrentIndex(2);
        options.EdtSoundFile[signal - 1]->setText(QStringLiteral("/klang/gut.wav"));
        options.CbxSound[signal - 1]->setCurrentIndex(0);
    }
    options.BtnPlayClick(Signal::Amount);
    EXPECT_EQ(player.played, QStringList{"/klang/gut.wav"});
    EXPECT_TRUE(dialogs.messages.empty());

    player.setPlayResult(false);
    for (int signal = 1; signal <= 5; ++signal)
        options.BtnPlayClick(Signal(signal));
    // Refused later by the decoder: the same message, when it comes.
    player.setPlayResult(true);
    options.BtnPlayClick(Signal::UnitEnd);
    EXPECT_EQ(dialogs.messages.size(), 5u);
    player.failLate();

    const QStringList expected = {"Abspielfehler!",         "Fehler beim Abspielen!",
                                  "Fehler beim Abspielen!", "Fehler beim Abspielen!",
                                  "Fehler beim Abspielen!", "Abspielfehler!"};
    ASSERT_EQ(dialogs.messages.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(dialogs.messages[i].icon, Dialogs::Icon::Error);
        EXPECT_EQ(dialogs.messages[i].text, expected[int(i)]);
    }
    EXPECT_EQ(player.beeps, 0) << "a failed test sounds no beep";
}

TEST_F(FrmOptionsTest, FileControlsServeOnlyTheFileModeAndMonitoredSignals)
{
    auto fileControlsEnabled = [&](int signal) {
        const int i = signal - 1;
        const bool e = options.EdtSoundFile[i]->isEnabled();
        EXPECT_EQ(options.BtnSound[i]->isEnabled(), e);
        EXPECT_EQ(options.BtnPlay[i]->isEnabled(), e);
        return e;
    };
    for (int signal = 1; signal <= 5; ++signal) {
        EXPECT_FALSE(fileControlsEnabled(signal)) << "default modes have no file";
        options.CbxSound[signal - 1]->setCurrentIndex(2);
        EXPECT_TRUE(fileControlsEnabled(signal));
    }
    options.CbxSound[0]->setCurrentIndex(1);
    EXPECT_FALSE(fileControlsEnabled(1));

    // Logon and connection end belong to dial-up monitoring.
    options.ChkAutomatik->setChecked(false);
    EXPECT_FALSE(fileControlsEnabled(2));
    EXPECT_FALSE(fileControlsEnabled(5));
    EXPECT_FALSE(options.CbxSound[1]->isEnabled());
    EXPECT_FALSE(options.CbxSound[4]->isEnabled());
    EXPECT_FALSE(options.PnlSound[1]->isEnabled());
    EXPECT_TRUE(options.PnlSound[4]->isEnabled());
    EXPECT_TRUE(fileControlsEnabled(3));
    EXPECT_EQ(options.CbxSound[1]->currentIndex(), 2) << "the mode is kept";
    options.CbxSound[4]->setCurrentIndex(1);
    options.CbxSound[4]->setCurrentIndex(2);
    EXPECT_FALSE(fileControlsEnabled(5)) << "still grey while monitoring is off";

    options.ChkAutomatik->setChecked(true);
    EXPECT_TRUE(fileControlsEnabled(2));
    EXPECT_TRUE(fileControlsEnabled(5));
    EXPECT_TRUE(options.PnlSound[1]->isEnabled());
}

TEST_F(FrmOptionsTest, MonitoringSwitchRulesTheDialUpControls)
{
    options.TabConnections->setEnabled(true); // as when the service lists entries
    QSignalSpy changed(&options, &TFrmOptions::automatikChanged);
    options.ChkAutomatik->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{
             options.CbxConnections, options.EdtUserId, options.BtnAdd, options.ChkAutoMaxMin,
             options.ChkRedial, options.ChkShowError, options.EdtRedial})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(options.ChkAutomatik->isEnabled());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(changed[0][0].toBool());

    options.ChkAutomatik->setChecked(true);
    EXPECT_TRUE(options.ChkShowError->isEnabled());
    EXPECT_FALSE(options.EdtRedial->isEnabled()) << "redial is off";
    EXPECT_FALSE(options.RadDial->isEnabled()) << "no program selected";
    options.ChkRedial->setChecked(true);
    EXPECT_TRUE(options.EdtRedial->isEnabled());
    EXPECT_FALSE(options.ChkShowError->isEnabled());
}

TEST_F(FrmOptionsTest, TitleFormatFollowsTheTitleDisplayAndKeepsItsChoice)
{
    options.RadTitleLong->setChecked(true);
    options.ChkWindowDisplay->setChecked(false);
    EXPECT_FALSE(options.RadTitleLong->isEnabled());
    EXPECT_FALSE(options.RadTitleShort->isEnabled());
    EXPECT_TRUE(options.RadTitleLong->isChecked());
    options.ChkWindowDisplay->setChecked(true);
    EXPECT_TRUE(options.RadTitleLong->isEnabled());
    EXPECT_TRUE(options.RadTitleShort->isEnabled());

    QSignalSpy relayout(&options, &TFrmOptions::ausblendenChanged);
    options.ChkAusblenden->setChecked(true);
    options.ChkAusblenden->setChecked(false);
    ASSERT_EQ(relayout.count(), 2);
    EXPECT_TRUE(relayout[0][0].toBool());
    EXPECT_FALSE(relayout[1][0].toBool());
}

TEST_F(FrmOptionsTest, FileDialogsStartFromTheFieldAndFillItOnlyWhenConfirmed)
{
    options.EdtSoundFile[3]->setText(QStringLiteral("/klang/alt.wav"));
    dialogs.fileAnswers = {QStringLiteral("/klang/neu.wav"), QString()};
    options.CbxSound[3]->setCurrentIndex(2);
    options.BtnSound[3]->click();
    EXPECT_EQ(options.EdtSoundFile[3]->text(), QStringLiteral("/klang/neu.wav"));
    options.BtnSoundClick(Signal::OnlineTime);
    EXPECT_EQ(options.EdtSoundFile[3]->text(), QStringLiteral("/klang/neu.wav")) << "cancelled";
    ASSERT_EQ(dialogs.fileRequests.size(), 2u);
    EXPECT_EQ(dialogs.fileRequests[0].title, QStringLiteral("Sounddatei auswählen"));
    EXPECT_EQ(dialogs.fileRequests[0].filter, QStringLiteral("Sounddateien (*.wav)"));
    EXPECT_EQ(dialogs.fileRequests[0].initial, QStringLiteral("/klang/alt.wav"));

    options.EdtAnalyzer->setText(QStringLiteral("/opt/auswertix/alt"));
    dialogs.fileAnswers = {QStringLiteral("/opt/auswertix/auswertix")};
    options.BtnAnalyzer->click();
    EXPECT_EQ(options.EdtAnalyzer->text(), QStringLiteral("/opt/auswertix/auswertix"));
    ASSERT_EQ(dialogs.fileRequests.size(), 3u);
    EXPECT_EQ(dialogs.fileRequests[2].title, QStringLiteral("Programm wählen"));
    EXPECT_EQ(dialogs.fileRequests[2].initial, QStringLiteral("/opt/auswertix/alt"));
}

TEST_F(FrmOptionsTest, LinksTryTheDesktopThenASecondBrowserAndSayNothing)
{
    options.show();
    options.PageControl1->setCurrentWidget(options.TabInfo);
    QApplication::processEvents();
    QTest::mouseClick(options.EdtWWW2, Qt::LeftButton);
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_TRUE(launcher.opened[0].startsWith(QStringLiteral("file:///")));
    EXPECT_TRUE(launcher.opened[0].endsWith(QStringLiteral("/FAQ.TXT")));
    EXPECT_TRUE(launcher.started.empty());

    launcher.openResult = false;
    launcher.failingPrograms << QStringLiteral("x-www-browser");
    QTest::mouseClick(options.EdtWWW, Qt::LeftButton);
    ASSERT_EQ(launcher.opened.size(), 2);
    ASSERT_EQ(launcher.started.size(), 1u);
    EXPECT_EQ(launcher.started[0].program, QStringLiteral("x-www-browser"));
    EXPECT_EQ(launcher.started[0].arguments, QStringList{launcher.opened[1]});
    EXPECT_TRUE(dialogs.messages.empty());
}

// Cancel puts every control back from the settings file; OK stores them first.
TEST_F(FrmMainTest, OptionsCancelReadsTheFileBackAndOkKeeps)
{
    TFrmMain& m = start();
    TFrmOptions& o = m.optionsDialog();
    auto* button = startStopButton(m);
    bool hiddenWhileOpen = false;
    int widthWhileOpen = 0;
    dialogs.onExec = [&](QDialog&) {
        o.ensureBuilt(); // as showing it does
        o.ChkAusblenden->setChecked(true);
        o.EdtCPEinheiten->setText(QStringLiteral("120"));
        hiddenWhileOpen = button->isHidden();
        widthWhileOpen = m.width();
        return int(QDialog::Rejected);
    };
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_TRUE(hiddenWhileOpen) << "the change applies at once";
    EXPECT_EQ(widthWhileOpen, 173);
    EXPECT_FALSE(m.options().hideStartStop) << "Cancel reads the stored value back";
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(m.width(), 202);
    EXPECT_EQ(m.options().cityPlusUnits, QStringLiteral("400"));
    EXPECT_EQ(cityPlusQuota(m), 400);

    dialogs.onExec = [&](QDialog&) {
        o.ChkAusblenden->setChecked(true);
        o.EdtCPEinheiten->setText(QStringLiteral("120"));
        return int(QDialog::Accepted);
    };
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_EQ(cityPlusQuota(m), 120);
    const IniFile ini(dir.filePath("taktomat.INI"));
    EXPECT_TRUE(ini.readBool(QStringLiteral("Konfiguration"), QStringLiteral("Ausblenden"), false));
    EXPECT_EQ(ini.readString(QStringLiteral("CityPlus"), QStringLiteral("Einheiten"), {}),
              QStringLiteral("120"));
    dialogs.onExec = [&](QDialog&) {
        EXPECT_TRUE(o.ChkAusblenden->isChecked()) << "the dialog shows the settings it is opened with";
        o.ChkAusblenden->setChecked(false);
        return int(QDialog::Rejected);
    };
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_TRUE(m.options().hideStartStop);
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(m.width(), 173);
}

TEST_F(FrmMainTest, MonitoringSwitchAlsoRulesTheConnectMenu)
{
    FakeDialUpService service;
    service.phoneBook = QStringList{QStringLiteral("T-Online")};
    dialUp = &service;
    TFrmMain& m = start();
    QAction* connectItem = action(m, "ConnectMenuItem");
    ASSERT_NE(connectItem, nullptr);
    TFrmOptions& o = m.optionsDialog();
    dialogs.onExec = [&](QDialog&) {
        o.ensureBuilt();
        EXPECT_TRUE(o.TabConnections->isEnabled());
        o.ChkAutomatik->setChecked(false);
        EXPECT_FALSE(connectItem->isEnabled()) << "at once, while the dialog is open";
        return int(QDialog::Accepted);
    };
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_FALSE(connectItem->isEnabled());
    EXPECT_FALSE(m.options().monitorConnections);
    dialogs.onExec = [&](QDialog&) {
        o.ChkAutomatik->setChecked(true);
        return int(QDialog::Rejected);
    };
    action(m, "MnuKonfigurieren")->trigger();
    EXPECT_FALSE(connectItem->isEnabled()) << "Cancel puts the stored value back";
    main.reset(); // before the service goes
}

} // namespace
