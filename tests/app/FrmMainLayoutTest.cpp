/*
 * Checks the main window as it stands right after start(): geometry, fonts, captions, hints, menu
 * texts and idle figures. Controls, menus and actions are looked up by object name, so a renamed
 * object fails here even if the screen looks the same. The first four tests only read the window.
 * The last one runs a manual call to change the countdown's text, and lets the event loop turn
 * before it compares geometry.
 */
#include "support/FrmMainFixture.h"

#include <QFontInfo>

namespace {

TEST_F(FrmMainTest, WindowAndControlsAreLaidOutAsDesigned)
{
    TFrmMain& m = start();
    EXPECT_EQ(m.size(), QSize(202, 51));
    EXPECT_TRUE(m.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(m.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt's window types share bits, so the type is masked out and compared as a whole. A plain &
    // with Qt::Tool would also be non-zero for an ordinary dialog.
    EXPECT_EQ(m.windowFlags() & Qt::WindowType_Mask, Qt::Tool); // no taskbar button
    EXPECT_EQ(m.pos(), QPoint(336, 338));
    EXPECT_EQ(m.palette().color(QPalette::Window), QColor(Qt::black));
    // The panel leaves one pixel free on every side (1 + 200 + 1 = 202 and 1 + 49 + 1 = 51), so
    // the black window colour shows as a thin frame.
    EXPECT_EQ(control<QWidget>(m, "PnlMain")->geometry(), QRect(1, 1, 200, 49));

    struct Control
    {
        const char* name;
        QRect geometry;
        // Read for QLabel rows, as are the two font fields after it. The button and the bevels
        // hold nullptr; a label's row must not, because a std::string is compared with it.
        const char* text;
        int fontPixels;
        bool bold;
        const char* hint;
    };
    // Captions that size themselves are checked for position and minimum width only.
    const Control controls[] = {
        {"BtnStartStop", {4, 4, 25, 25}, nullptr, 0, false, "manuell Starten"},
        {"Bevel1", {33, 4, 56, 29}, nullptr, 0, false, "Kosten"},
        {"Label1", {35, -2, 15, 14}, "DM", 11, false, ""},
        {"LblBetrag", {35, 8, 51, 24}, "0,00", 20, true, "Kosten"},
        {"Bevel4", {91, 4, 38, 29}, nullptr, 0, false, "Gebühreneinheiten"},
        {"Label2", {93, -2, 23, 14}, "Einh.", 11, false, ""},
        {"LblEinheiten", {94, 8, 33, 24}, "0", 20, true, "Gebühreneinheiten"},
        {"Bevel2", {131, 4, 66, 20}, nullptr, 0, false, ""},
        {"LblZeit", {133, 5, 62, 18}, "00:00:00", 16, false, "Onlinezeit"},
        {"LblTarif2", {118, 34, 22, 14}, "Tarif", 11, false, ""},
        {"LblZone2", {116, 34, 25, 14}, "Zone", 11, false, ""},
        {"Bevel5", {141, 26, 19, 20}, nullptr, 0, false, ""},
        {"LblTarif", {144, 27, 14, 18}, "", 16, false, ""},
        {"LblZone", {144, 27, 14, 18}, "", 16, false, ""},
        {"Bevel3", {162, 26, 35, 20}, nullptr, 0, false, ""},
        {"LblCountDown", {164, 27, 31, 18}, "0:00", 16, false, "Zeit bis zum Ende der Gebühreneinheit"},
        {"LblTaktomat", {4, 34, 75, 14}, "Taktomat Pro", 11, false, ""},
    };
    for (const Control& c : controls) {
        // The search starts at the panel, so a control moved out of it counts as missing. A
        // missing control ends the test, as the checks below dereference the pointer.
        auto* w = control<QWidget>(m, "PnlMain")->findChild<QWidget*>(QLatin1String(c.name));
        ASSERT_NE(w, nullptr) << c.name;
        EXPECT_EQ(w->pos(), c.geometry.topLeft()) << c.name;
        EXPECT_EQ(w->height(), c.geometry.height()) << c.name;
        EXPECT_GE(w->width(), c.geometry.width()) << c.name;
        const QString name = QLatin1String(c.name);
        // These are the rows with 11-pixel text, whose width follows from the font in use. A new
        // caption that sizes itself has to be added here, or its width must match the table
        // exactly.
        const bool sizesItself = name == "Label1" || name == "Label2" || name == "LblTarif2" ||
                                 name == "LblZone2" || name == "LblTaktomat";
        if (!sizesItself) {
            EXPECT_EQ(w->width(), c.geometry.width()) << c.name;
        }
        EXPECT_EQ(w->toolTip().toStdString(), c.hint) << c.name;
        // Gives null for the button and the bevels, which skips the text and font checks. family()
        // is the name asked for, not the font found; the next test looks at that one.
        if (auto* l = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(l->text().toStdString(), c.text) << c.name;
            EXPECT_EQ(l->font().pixelSize(), c.fontPixels) << c.name;
            EXPECT_EQ(l->font().bold(), c.bold) << c.name;
            EXPECT_EQ(l->font().family(), QStringLiteral("Arial")) << c.name;
        }
    }
    // The zone pair lies over the tariff pair and is hidden at start.
    EXPECT_EQ(label(m, "LblZone")->geometry(), label(m, "LblTarif")->geometry());
    // isHidden() tells whether the label itself was hidden. isVisible() would also be false for a
    // label whose window has not been shown, and so prove nothing here.
    EXPECT_TRUE(label(m, "LblZone")->isHidden());
    EXPECT_TRUE(label(m, "LblZone2")->isHidden());
    EXPECT_FALSE(label(m, "LblTarif")->isHidden());
    EXPECT_EQ(control<QWidget>(m, "PnlMain")->toolTip(),
              QStringLiteral("Linksklick Verschieben / Rechtsklick Menü"));
    EXPECT_EQ(label(m, "LblBetrag")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(label(m, "LblTarif")->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST_F(FrmMainTest, ArialResolvesToAMetricCompatibleFont)
{
    TFrmMain& m = start();
    // QFontInfo reports the font that is really used. Liberation Sans has the character widths of
    // Arial, so the designed label widths hold with either.
    const QString family = QFontInfo(label(m, "LblBetrag")->font()).family();
    EXPECT_TRUE(family == QLatin1String("Arial") || family == QLatin1String("Liberation Sans"))
        << family.toStdString();
}

TEST_F(FrmMainTest, PopupMenuHasItsItemsInOrder)
{
    TFrmMain& m = start();
    QStringList top;
    // A submenu takes part through its menuAction(), whose text is the submenu's title. One list
    // therefore covers items, submenus and separators, and comparing it whole checks order and
    // count together.
    for (QAction* a : menu(m, "MnuPopUp")->actions())
        top << (a->isSeparator() ? QStringLiteral("-") : a->text());
    const QStringList expected = {"Manuell &Starten",
                                  "&Automatisch Auflegen",
                                  "&Tarifübersicht...",
                                  "Logdatei&verwaltung",
                                  "&Logdatei anzeigen...",
                                  "-",
                                  "&City Call",
                                  "Regio Call",
                                  "German Call",
                                  "&Ser&vicenummern",
                                  "Son&dertarife",
                                  "-",
                                  "&Optionen...",
                                  "&Hilfe",
                                  "Mi&nimieren",
                                  "&Beenden"};
    EXPECT_EQ(top, expected);
    QStringList service;
    for (QAction* a : menu(m, "MnuService")->actions())
        service << a->text();
    EXPECT_EQ(service, (QStringList{"01802", "01803", "01805", "01901/2/3/5", "01904/6", "01907/9", "01908",
                                    "01910 T-Online"}));
    QStringList special;
    for (QAction* a : menu(m, "MnuSonder")->actions())
        special << a->text();
    EXPECT_EQ(special, (QStringList{"City&Weekend", "City&Plus", "&ISDN-Kanalbündelung"}));
    // Just the first two entries of this menu and of the help menu are pinned; what follows them
    // is not checked.
    EXPECT_EQ(menu(m, "MnuLogDateien")->actions().at(0)->text(), QStringLiteral("&Auswertix starten"));
    EXPECT_EQ(menu(m, "MnuLogDateien")->actions().at(1)->text(),
              QStringLiteral("Neue Logdatei &erstellen..."));
    EXPECT_EQ(menu(m, "MnuHelp")->actions().at(0)->text(), QStringLiteral("&Anleitung..."));
    EXPECT_EQ(menu(m, "MnuHelp")->actions().at(1)->text(), QStringLiteral("&FAQ..."));
    // actions() returns invisible items too, so the list compared above cannot show that an item
    // is hidden.
    EXPECT_FALSE(action(m, "MnuAutoHang")->isVisible());
    EXPECT_TRUE(action(m, "MnuCityZone")->isChecked());
    // Every named item carries its name.
    for (const char* name : {"MnuManuellStarten", "MnuWU82", "MnuTOnline", "MnuBuendelung", "MnuBeenden"})
        EXPECT_NE(m.findChild<QAction*>(QLatin1String(name)), nullptr) << name;
}

TEST_F(FrmMainTest, IdleWindowShowsZeroFigures)
{
    TFrmMain& m = start();
    EXPECT_EQ(label(m, "LblBetrag")->text(), QStringLiteral("0,00"));
    EXPECT_EQ(label(m, "LblEinheiten")->text(), QStringLiteral("0"));
    EXPECT_EQ(label(m, "LblZeit")->text(), QStringLiteral("00:00:00"));
    EXPECT_EQ(label(m, "LblCountDown")->text(), QStringLiteral("0:00"));
    EXPECT_EQ(label(m, "LblTarif")->text(), QString());
    EXPECT_EQ(label(m, "LblTarif2")->text(), QStringLiteral("Tarif"));
    EXPECT_EQ(label(m, "LblTaktomat")->text(), QStringLiteral("Taktomat Pro"));
    EXPECT_TRUE(tray.shown);
    EXPECT_EQ(trayIcon(m)->toolTip(), QStringLiteral("Taktomat"));
    // Compares pointers: the tray icon has to offer the window's own menu object, so that ticks
    // and texts changed there show in both places.
    EXPECT_EQ(trayIcon(m)->popupMenu(), menu(m, "MnuPopUp"));
}

} // namespace

namespace {

// The countdown is right-aligned and not of fixed size: a text wider than the
// label, "ewig" in zone 01802, makes it grow to the left, whole; a short text
// gives it its designed place back.
TEST_F(FrmMainTest, TheCountdownGrowsToTheLeftForEwig)
{
    TFrmMain& m = start();
    QLabel* countdown = label(m, "LblCountDown");
    const QRect designed = countdown->geometry();
    ASSERT_EQ(designed, QRect(164, 27, 31, 18));
    m.show();
    // The zone is chosen before the call starts, so the first tick already computes the countdown
    // for it.
    action(m, "MnuWU82")->trigger();
    startManualCall();
    tick();
    ASSERT_EQ(countdown->text(), QStringLiteral("ewig"));
    // A resize can arrive as a posted event, so pending events are handled before the geometry is
    // read.
    QCoreApplication::processEvents();
    EXPECT_GE(countdown->width(), countdown->fontMetrics().horizontalAdvance(QStringLiteral("ewig")));
    // right() is x + width - 1, here 164 + 31 - 1 = 194. A label grown to 40 pixels would thus
    // have to start at x = 155.
    EXPECT_EQ(countdown->geometry().right(), designed.right());
    EXPECT_EQ(countdown->geometry().top(), designed.top());

    // A text narrower than the designed width gives the designed place back.
    startManualCall(); // the call ends
    // The text goes straight into the label, so this step tests the label's own sizing and not the
    // countdown's calculation.
    countdown->setText(QStringLiteral("5"));
    QCoreApplication::processEvents();
    EXPECT_EQ(countdown->geometry(), designed);
}

} // namespace
