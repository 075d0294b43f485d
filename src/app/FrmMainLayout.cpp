// The main window's controls and popup menu: positions, captions, fonts, hints.
#include "app/FrmMain.h"

#include <iterator>
#include <tuple>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include "log/LogFileList.h"
#include "platform/FormStyle.h"
#include "platform/Pictures.h"

namespace {

// Sized in pixels, not points, so the text keeps its proportion to the fixed pixel geometry
// whatever the screen's resolution setting.
QFont arial(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Geometry is relative to the parent panel. The font and the opaque background belong to the
// label, so a caption can lie across a bevel's line.
QLabel* label(QWidget* parent, const char* name, const QRect& geometry, const QString& text,
              const QFont& font, Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    auto* l = forms::named(forms::label(parent, text), name, geometry);
    l->setFont(font);
    l->setAlignment(align);
    // Labels are opaque in the panel's colour, so the captions "DM" and "Einh."
    // break the frame line behind them.
    l->setAutoFillBackground(true);
    // A label of a fixed size asks its panel for no new layout at every new
    // text, which the figures get every second of a call.
    l->setFixedSize(geometry.size());
    return l;
}

// Qt stacks later siblings above earlier ones, so a bevel must be created before the labels that
// lie inside it or it would cover them.
QFrame* bevel(QWidget* parent, const char* name, const QRect& geometry, const QString& hint = {})
{
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setGeometry(geometry);
    f->setFrameStyle(QFrame::Box | QFrame::Sunken);
    f->setLineWidth(1);
    f->setMidLineWidth(0);
    f->setToolTip(hint);
    // A press on a bevel's edge neither drags the window nor counts as a
    // double-click on the panel behind it.
    f->setAttribute(Qt::WA_NoMousePropagation);
    return f;
}

// The menu owns the action and shows its entries in the order of these calls.
QAction* item(QMenu* menu, const char* name, const QString& caption)
{
    auto* a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    return a;
}

// The submenu's own entry in the parent menu is its menuAction(), which is what gets enabled or
// marked elsewhere.
QMenu* submenu(QMenu* menu, const char* name, const QString& caption)
{
    QMenu* sub = menu->addMenu(caption);
    sub->setObjectName(QLatin1String(name));
    return sub;
}

} // namespace

// Must run before buildPopupMenu, which connects the button made here. The starting texts stay on
// the labels until drawCall finds a value that differs from the last one drawn.
void TFrmMain::buildControls()
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Taktomat"));
    // One pixel more than the panel on each side: 1 + 200 + 1 wide and 1 + 49 + 1 high.
    setFixedSize(202, 51);
    QFont windowFont(QStringLiteral("MS Sans Serif"));
    windowFont.setPixelSize(11);
    setFont(windowFont);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);

    PnlMain = new QWidget(this);
    PnlMain->setObjectName(QStringLiteral("PnlMain"));
    PnlMain->setGeometry(1, 1, 200, 49);
    PnlMain->setToolTip(QStringLiteral("Linksklick Verschieben / Rechtsklick Menü"));
    // The panel has the button face colour, so a one-pixel black frame remains.
    QPalette face = PnlMain->palette();
    // Taken from the application's palette, since the window's own is black by now and the panel
    // would inherit that.
    face.setColor(QPalette::Window, QApplication::palette().color(QPalette::Button));
    face.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
    PnlMain->setPalette(face);
    // A child widget paints no background by itself; without this the window's black would show
    // through the panel.
    PnlMain->setAutoFillBackground(true);

    BtnStartStop = new QToolButton(PnlMain);
    BtnStartStop->setObjectName(QStringLiteral("BtnStartStop"));
    BtnStartStop->setGeometry(4, 4, 25, 25);
    // Qt flips a checkable button before it emits clicked, so BtnStartStopClick finds the new
    // state when the button itself is the sender.
    BtnStartStop->setCheckable(true);
    BtnStartStop->setAutoRaise(false);
    BtnStartStop->setFocusPolicy(Qt::NoFocus);
    BtnStartStop->setToolTip(QStringLiteral("manuell Starten"));
    // Off is the raised and On the pressed button. The disabled picture is the same for both, so a
    // locked button looks alike either way.
    QIcon glyph;
    glyph.addPixmap(pictures::pixmap(QStringLiteral(":/start-up.xpm")), QIcon::Normal, QIcon::Off);
    glyph.addPixmap(pictures::pixmap(QStringLiteral(":/start-disabled.xpm")), QIcon::Disabled, QIcon::Off);
    glyph.addPixmap(pictures::pixmap(QStringLiteral(":/start-clicked.xpm")), QIcon::Active, QIcon::On);
    glyph.addPixmap(pictures::pixmap(QStringLiteral(":/start-down.xpm")), QIcon::Normal, QIcon::On);
    glyph.addPixmap(pictures::pixmap(QStringLiteral(":/start-disabled.xpm")), QIcon::Disabled, QIcon::On);
    BtnStartStop->setIcon(glyph);
    BtnStartStop->setIconSize(QSize(16, 16));

    Bevel1 = bevel(PnlMain, "Bevel1", {33, 4, 56, 29}, QStringLiteral("Kosten"));
    // Reaches from y -2 to 11 and so lies across the bevel's top line at y 4.
    Label1 = label(PnlMain, "Label1", {35, -2, 15, 14}, QStringLiteral("DM"), arial(11));
    // Right-aligned, so the last digit keeps its place as the amount grows.
    LblBetrag = label(PnlMain, "LblBetrag", {35, 8, 51, 24}, QStringLiteral("0,00"), arial(20, true),
                      Qt::AlignRight | Qt::AlignTop);
    // The hint is set on bevel and label alike because they are siblings: a label without one
    // would fall back to the panel's hint about moving the window.
    LblBetrag->setToolTip(QStringLiteral("Kosten"));
    Bevel4 = bevel(PnlMain, "Bevel4", {91, 4, 38, 29}, QStringLiteral("Gebühreneinheiten"));
    Label2 = label(PnlMain, "Label2", {93, -2, 23, 14}, QStringLiteral("Einh."), arial(11));
    LblEinheiten = label(PnlMain, "LblEinheiten", {94, 8, 33, 24}, QStringLiteral("0"), arial(20, true),
                         Qt::AlignRight | Qt::AlignTop);
    LblEinheiten->setToolTip(QStringLiteral("Gebühreneinheiten"));
    Bevel2 = bevel(PnlMain, "Bevel2", {131, 4, 66, 20});
    LblZeit = label(PnlMain, "LblZeit", {133, 5, 62, 18}, QStringLiteral("00:00:00"), arial(16),
                    Qt::AlignRight | Qt::AlignTop);
    LblZeit->setToolTip(QStringLiteral("Onlinezeit"));
    LblTarif2 = label(PnlMain, "LblTarif2", {118, 34, 22, 14}, QStringLiteral("Tarif"), arial(11));
    // The zone pair shares its place with the tariff pair: LblZone has the very rectangle of
    // LblTarif, and these two captions overlap. One pair starts hidden, and whoever shows it must
    // hide the other.
    LblZone2 = label(PnlMain, "LblZone2", {116, 34, 25, 14}, QStringLiteral("Zone"), arial(11));
    LblZone2->hide();
    Bevel5 = bevel(PnlMain, "Bevel5", {141, 26, 19, 20});
    LblTarif =
        label(PnlMain, "LblTarif", {144, 27, 14, 18}, QString(), arial(16), Qt::AlignHCenter | Qt::AlignTop);
    LblZone =
        label(PnlMain, "LblZone", {144, 27, 14, 18}, QString(), arial(16), Qt::AlignHCenter | Qt::AlignTop);
    LblZone->hide();
    Bevel3 = bevel(PnlMain, "Bevel3", {162, 26, 35, 20});
    LblCountDown = label(PnlMain, "LblCountDown", {164, 27, 31, 18}, QStringLiteral("0:00"), arial(16),
                         Qt::AlignRight | Qt::AlignTop);
    LblCountDown->setToolTip(QStringLiteral("Zeit bis zum Ende der Gebühreneinheit"));
    // Doubles as the status line: showConnecting writes "Verbinde..." here, and drawCall paints it
    // red when the meter asks for it.
    LblTaktomat = label(PnlMain, "LblTaktomat", {4, 34, 75, 14}, QStringLiteral("Taktomat Pro"), arial(11));

    // The metric-compatible font draws these two captions a little wider than
    // the original's hinted glyphs; a fixed allowance keeps them whole without
    // measuring text before the window is on the screen.
    Label1->resize(18, Label1->height());
    Label2->resize(26, Label2->height());
    // A new label belongs in this list, or it gets neither the text colour that paintRed returns
    // to nor the event filter.
    for (QLabel* l : {Label1, LblBetrag, Label2, LblEinheiten, LblZeit, LblTarif2, LblZone2, LblTarif,
                      LblZone, LblCountDown, LblTaktomat}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::WindowText));
        l->setPalette(p);
        // The window sees the label's events before the label does.
        l->installEventFilter(this);
    }
    PnlMain->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // 12 ms short of a second, so ticks come slightly more often than the shown seconds change: 84
    // of them take 82.992 s. Now and then two fall into the same second, but a tick less than 12
    // ms late skips none.
    Timer1->setInterval(988);
    // A coarse timer would fire on whole seconds, skipping a shown second now
    // and then, and a time signal set to it.
    Timer1->setTimerType(Qt::PreciseTimer);
    TmrHangUp = new QTimer(this);
    TmrHangUp->setObjectName(QStringLiteral("TmrHangUp"));
    // One minute, the unit in which HangUpMinutes counts. The timer is only prepared here;
    // MnuAutoHangClick starts it.
    TmrHangUp->setInterval(60000);
    connect(TmrHangUp, &QTimer::timeout, this, &TFrmMain::TmrHangUpTimer);
}

// The order of the calls is the order in the menu. LoadDialEntries needs the finished menu, as it
// puts its submenu on top.
void TFrmMain::buildPopupMenu()
{
    MnuPopUp = new QMenu(this);
    MnuPopUp->setObjectName(QStringLiteral("MnuPopUp"));
    MnuManuellStarten = item(MnuPopUp, "MnuManuellStarten", QStringLiteral("Manuell &Starten"));
    MnuAutoHang = item(MnuPopUp, "MnuAutoHang", QStringLiteral("&Automatisch Auflegen"));
    MnuAutoHang->setCheckable(true);
    // Offered only during a listed connection: showConnectionListed shows it and
    // showConnectionEnded hides it again.
    MnuAutoHang->setVisible(false);
    MnuTarifbersicht = item(MnuPopUp, "MnuTarifbersicht", QStringLiteral("&Tarifübersicht..."));
    MnuLogDateien = submenu(MnuPopUp, "MnuLogDateien", QStringLiteral("Logdatei&verwaltung"));
    MnuAnalyzer = item(MnuLogDateien, "MnuAnalyzer", QStringLiteral("&Auswertix starten"));
    MnuNewLog = item(MnuLogDateien, "MnuNewLog", QStringLiteral("Neue Logdatei &erstellen..."));
    // Gets its names from PrepareLogFile, which rebuilds the list each time; a chosen name goes to
    // LogMenuItemClick.
    m_logFileList = new LogFileList(MnuLogDateien);
    connect(m_logFileList, &LogFileList::chosen, this, &TFrmMain::LogMenuItemClick);
    MnuLogDatei = item(MnuPopUp, "MnuLogDatei", QStringLiteral("&Logdatei anzeigen..."));
    MnuPopUp->addSeparator()->setObjectName(QStringLiteral("N1"));

    // The zone items carry the tariff table's captions: the three time-metered
    // zones in the menu itself, the service numbers and T-Online in a submenu.
    static const char* const zoneNames[] = {"MnuCityZone", "MnuRegion50Zone", "MnuRegion200Zone", "MnuWU82",
                                            "MnuWU83",     "MnuWU85",         "MnuWU91",          "MnuWU94",
                                            "MnuWU97",     "MnuWU98",         "MnuTOnline"};
    // A zone added to the array without a name here, or the other way round, fails to compile. The
    // order is not checked: the names must follow the enum.
    static_assert(std::size(zoneNames) == std::tuple_size_v<decltype(m_zoneItems)>);
    m_zoneGroup = new QActionGroup(this);
    // Ticking one zone clears the previous one, across the menu and the service submenu alike.
    m_zoneGroup->setExclusive(true);
    // The zone's value is the index into both arrays, so the enum must count from 0 without gaps.
    for (int z = tzCity; z <= tzTOnline; ++z) {
        // The submenu is made when the loop reaches the first service number, which places it
        // right after the three metered zones and has it ready for the items that follow.
        if (z == tzWU82) {
            MnuService = submenu(MnuPopUp, "MnuService", QStringLiteral("&Ser&vicenummern"));
            MnuService->menuAction()->setCheckable(true);
        }
        QAction* a =
            item(z < tzWU82 ? MnuPopUp : MnuService, zoneNames[z], tariff::zoneMenuCaption(TTariffZone(z)));
        a->setCheckable(true);
        m_zoneGroup->addAction(a);
        // triggered comes from the user's choice, not from setChecked, so marking a zone in code
        // does not run the handler.
        connect(a, &QAction::triggered, this, [this, a] { MnuCityZoneClick(a); });
        m_zoneItems[std::size_t(z)] = a;
    }
    zoneItem(tzCity)->setChecked(true);

    MnuSonder = submenu(MnuPopUp, "MnuSonder", QStringLiteral("Son&dertarife"));
    MnuSonder->menuAction()->setCheckable(true);
    MnuCityWeekend = item(MnuSonder, "MnuCityWeekend", QStringLiteral("City&Weekend"));
    MnuCityPlus = item(MnuSonder, "MnuCityPlus", QStringLiteral("City&Plus"));
    MnuBuendelung = item(MnuSonder, "MnuBuendelung", QStringLiteral("&ISDN-Kanalbündelung"));
    // These are in no action group, so each can be ticked independently of the others.
    for (QAction* a : {MnuCityWeekend, MnuCityPlus, MnuBuendelung}) {
        a->setCheckable(true);
        // The handler flips the mark itself, as the menu does not.
        connect(a, &QAction::triggered, this, [this, a] {
            // Qt has already flipped the checkable action when triggered arrives. This undoes it,
            // so the handler starts from the state before the click: unticked, ticked by Qt,
            // unticked here, then ticked by the handler.
            a->setChecked(!a->isChecked());
            MnuMondscheinClick(a);
        });
    }
    MnuPopUp->addSeparator()->setObjectName(QStringLiteral("N2"));
    MnuKonfigurieren = item(MnuPopUp, "MnuKonfigurieren", QStringLiteral("&Optionen..."));
    MnuHelp = submenu(MnuPopUp, "MnuHelp", QStringLiteral("&Hilfe"));
    MnuTaktomatTxt = item(MnuHelp, "MnuTaktomatTxt", QStringLiteral("&Anleitung..."));
    MnuFAQ = item(MnuHelp, "MnuFAQ", QStringLiteral("&FAQ..."));
    MnuMinimieren = item(MnuPopUp, "MnuMinimieren", QStringLiteral("Mi&nimieren"));
    MnuBeenden = item(MnuPopUp, "MnuBeenden", QStringLiteral("&Beenden"));

    // The sender matters: for the menu item, BtnStartStopClick flips the button itself, which a
    // click on the button has already done.
    connect(MnuManuellStarten, &QAction::triggered, this, [this] { BtnStartStopClick(MnuManuellStarten); });
    connect(MnuAutoHang, &QAction::triggered, this, [this] {
        // The handler toggles the mark itself.
        MnuAutoHang->setChecked(!MnuAutoHang->isChecked());
        MnuAutoHangClick();
    });
    connect(MnuTarifbersicht, &QAction::triggered, this, &TFrmMain::MnuTarifbersichtClick);
    connect(MnuAnalyzer, &QAction::triggered, this, &TFrmMain::MnuAnalyzerClick);
    connect(MnuNewLog, &QAction::triggered, this, &TFrmMain::MnuNewLogClick);
    connect(MnuLogDatei, &QAction::triggered, this, &TFrmMain::MnuLogDateiClick);
    connect(MnuKonfigurieren, &QAction::triggered, this, &TFrmMain::MnuKonfigurierenClick);
    connect(MnuTaktomatTxt, &QAction::triggered, this, &TFrmMain::MnuTaktomatTxtClick);
    connect(MnuFAQ, &QAction::triggered, this, &TFrmMain::MnuFAQClick);
    connect(MnuMinimieren, &QAction::triggered, this, &TFrmMain::MnuMinimierenClick);
    connect(MnuBeenden, &QAction::triggered, this, &TFrmMain::MnuBeendenClick);
    connect(BtnStartStop, &QToolButton::clicked, this, [this] { BtnStartStopClick(BtnStartStop); });

    // Qt then reports a right click as a signal with the position in window coordinates, hence
    // mapToGlobal. popup() returns at once, so the code does not wait for the menu to close.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { MnuPopUp->popup(mapToGlobal(pos)); });
}

QAction* TFrmMain::zoneItem(TTariffZone zone) const
{
    // A value outside the enum's range gives nullptr instead of reading past the array. Valid only
    // after buildPopupMenu has filled it.
    return zone >= tzCity && zone <= tzTOnline ? m_zoneItems[std::size_t(zone)] : nullptr;
}
