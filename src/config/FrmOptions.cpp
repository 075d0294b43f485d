/*
 * Builds and runs the options dialog with its four pages. It works on a copy of the options:
 * fill() writes the copy into the controls and then applies the rules for greying, and options()
 * reads the controls back into a new copy. The controls are made at the first showing, and until
 * then the copy alone answers for the dialog. edit() joins these steps for a caller and gives
 * nothing back on cancel. Connection profiles travel as data of the connection box's items, so the
 * order of the items has to match the order of the connections.
 */
#include "FrmOptions.h"

#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QProxyStyle>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/FormStyle.h"
#include "platform/Pictures.h"
#include "platform/ShellLauncher.h"
#include "platform/SignalPlayer.h"
#include "config/Signals.h"
#include "tariff/TariffTables.h"

namespace {

// The browser tried when the desktop cannot open a link itself.
const QString kSecondBrowser = QStringLiteral("x-www-browser");

// The place of a signal's controls in the arrays CbxSound, EdtSoundFile, BtnSound, BtnPlay and
// PnlSound. It expects the signals to be numbered from 1, while the arrays start at 0; a signal
// with the value 0 would give -1.
int index(Signal signal)
{
    return int(signal) - 1;
}

// The desktop's style with narrower page captions.
class CompactTabs : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Replaces the extra width the style adds beside a tab's caption. Other measures pass
        // through to the desktop's style, so the tabs keep its look.
        if (metric == PM_TabBarTabHSpace) return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

using forms::label;
using forms::named;

// The patterns used in this dialog all accept an empty text, so the validator limits the kind and
// number of characters but not the value. A range has to be checked separately, as checkRange()
// does for the two CityPlus fields.
QLineEdit* digits(QWidget* parent, const char* name, const QString& pattern)
{
    auto* e = named(new QLineEdit(parent), name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
    return e;
}

// Tight margins: the dialog keeps its fixed size, the texts need the room.
template <typename L> L* tight(L* layout)
{
    layout->setContentsMargins(6, 4, 6, 4);
    layout->setSpacing(4);
    return layout;
}

QFrame* panel(QWidget* parent, const char* name)
{
    auto* p = named(new QFrame(parent), name);
    p->setFrameShape(QFrame::StyledPanel);
    p->setFrameShadow(QFrame::Raised);
    return p;
}

QToolButton* flatButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& hint)
{
    auto* b = named(new QToolButton(parent), name);
    b->setAutoRaise(true);
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(hint);
    return b;
}

// A link: a borderless read-only field in blue underlined type under the
// program's hand cursor.
QLineEdit* linkField(QWidget* parent, const char* name, const QString& text)
{
    auto* e = named(new QLineEdit(text, parent), name);
    e->setReadOnly(true);
    e->setFrame(false);
    // Keeps the link out of the tab order. A line edit has no signal for a click, so the click is
    // caught in eventFilter(), which buildInfoTab() installs on both links.
    e->setFocusPolicy(Qt::NoFocus);
    QFont f = e->font();
    f.setUnderline(true);
    e->setFont(f);
    QPalette pal = e->palette();
    pal.setColor(QPalette::Text, Qt::blue);
    pal.setColor(QPalette::Base, Qt::transparent);
    e->setPalette(pal);
    // The hot spot, 6 pixels from the left in the picture's top row, is the point whose position
    // counts for the click.
    e->setCursor(QCursor(pictures::pixmap(QStringLiteral(":/CUR_HAND.xpm")), 6, 0));
    return e;
}

QFont bigFont(const QFont& base, int pixels, bool bold)
{
    QFont f = base;
    // Pixels rather than points, because the dialog's size is fixed in pixels and a heading must
    // not outgrow it on a screen with another resolution.
    f.setPixelSize(pixels);
    f.setBold(bold);
    return f;
}

} // namespace

TFrmOptions::TFrmOptions(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                  Qt::WindowCloseButtonHint)
{
    // The controls are made when the dialog is first shown: laying out their
    // texts loads fonts, which the start-up should not wait for.
    // A fixed dialog border: no minimise, no maximise.
    forms::keepFromMinimising(*this);
    setObjectName(QStringLiteral("FrmOptions"));
    setWindowTitle(QStringLiteral("Info/Optionen"));
    setFont(forms::dialogFont());
    setFixedSize(332, 453);
}

// Makes the controls on the first call and returns at once when they exist. The four pages have to
// be complete before fill() runs, since it writes to controls on several pages and its rules reach
// across them: the monitoring switch on the connections page greys two rows of the sound page.
void TFrmOptions::ensureBuilt()
{
    if (built()) return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(4);
    PageControl1 = named(new QTabWidget(this), "PageControl1");
    // All four page captions in one row of the narrow dialog.
    auto* compact = new CompactTabs;
    // A widget does not take ownership of the style it is given. With the tab bar as parent, the
    // style is deleted together with it.
    compact->setParent(PageControl1->tabBar());
    PageControl1->tabBar()->setStyle(compact);
    PageControl1->setUsesScrollButtons(false);
    layout->addWidget(PageControl1);

    buildInfoTab();
    buildCommonTab();
    buildSoundTab();
    buildConnectionsTab();
    PageControl1->addTab(TabInfo, QStringLiteral("&Info"));
    PageControl1->addTab(TabCommon, QStringLiteral("&Allgemein"));
    PageControl1->addTab(TabSound, QStringLiteral("&Signale"));
    PageControl1->addTab(TabConnections, QStringLiteral("&DFÜ-Netzwerk-Verbindungen"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnOK->setDefault(true);
    BtnCancel = named(new QPushButton(QStringLiteral("&Abbrechen"), this), "BtnCancel");
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    // OK goes through the dialog's own accept(), which can refuse to close. Cancel goes straight
    // to reject() and needs no valid fields, so the user can leave even with a wrong CityPlus
    // value.
    connect(BtnOK, &QPushButton::clicked, this, &TFrmOptions::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Brings in the options that setOptions() could only store while there were no controls.
    fill();
}

// Both show() and exec() lead here, so making the controls at this point covers either way of
// opening the dialog. Hiding a dialog that was never shown makes none.
void TFrmOptions::setVisible(bool visible)
{
    // Before Qt shows and lays out the children.
    if (visible) ensureBuilt();
    QDialog::setVisible(visible);
}

// Each page is made inside the dialog, so its controls take the dialog's font at
// once instead of being laid out with the application's font first.

void TFrmOptions::buildInfoTab()
{
    TabInfo = named(new QWidget(PageControl1), "TabInfo");
    // The visible text is also the file name that EdtWWWClick() looks for. A new caption here
    // means another file is opened.
    EdtWWW = linkField(TabInfo, "EdtWWW", QStringLiteral("TAKTOMAT.TXT"));
    EdtWWW2 = linkField(TabInfo, "EdtWWW2", QStringLiteral("FAQ.TXT"));
    for (QLineEdit* link : {EdtWWW, EdtWWW2})
        link->installEventFilter(this);

    auto* v = tight(new QVBoxLayout(TabInfo));
    auto* head = new QHBoxLayout;
    auto* icon = named(label(TabInfo, QString()), "ImgIcon");
    icon->setPixmap(pictures::pixmap(QStringLiteral(":/taktomat.xpm")));
    head->addWidget(icon);
    auto* title = named(label(TabInfo, QStringLiteral("Taktomat Pro")), "LblTitle");
    title->setFont(bigFont(font(), 26, true));
    head->addWidget(title);
    head->addStretch();
    v->addLayout(head);
    v->addWidget(named(label(TabInfo, QStringLiteral("Version 7.00")), "LblVersion"));
    auto* about =
        label(TabInfo, QStringLiteral("Gebührenzähler für Telefonate und DFÜ-Netzwerk-Verbindungen nach den "
                                      "Tarifen der Deutschen Telekom von 1998 und 1999."));
    about->setWordWrap(true);
    v->addWidget(about);

    // The links lead to the program's own help texts: it names no person and
    // no firm, so there is no address to write to or to visit.
    v->addSpacing(8);
    v->addWidget(label(TabInfo, QStringLiteral("Hilfe und häufige Fragen:")));
    v->addWidget(EdtWWW);
    v->addWidget(EdtWWW2);

    auto* analyzer = panel(TabInfo, "PnlAuswertix");
    auto* a = tight(new QGridLayout(analyzer));
    auto* name = label(analyzer, QStringLiteral("Auswertix"));
    name->setFont(bigFont(font(), 22, true));
    QPalette red = name->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    name->setPalette(red);
    auto* analyzerIcon = label(analyzer, QString());
    analyzerIcon->setPixmap(QPixmap(QStringLiteral(":/taktomat-auswertix.png"))
                                .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    a->addWidget(analyzerIcon, 0, 0);
    a->addWidget(name, 0, 1);
    auto* analyzerText =
        label(analyzer,
              QStringLiteral("Das Auswertungsprogramm für die Logdateien, taktomat-auswertix, liegt dem "
                             "Programm bei: Summen, Diagramme, Nachrechnen der Tarife. „Auswertix starten“ "
                             "öffnet es; ein anderes tragen Sie auf der Seite „Allgemein“ ein."));
    analyzerText->setWordWrap(true);
    a->addWidget(analyzerText, 1, 0, 1, 2);
    a->setColumnStretch(1, 1);
    v->addSpacing(8);
    v->addWidget(analyzer);
    v->addStretch();
}

void TFrmOptions::buildCommonTab()
{
    TabCommon = named(new QWidget(PageControl1), "TabCommon");

    auto* common = panel(TabCommon, "PnlCommon");
    ChkImmerVorne = named(new QCheckBox(QStringLiteral("Immer im Vordergrund"), common), "ChkImmerVorne");
    ChkMinimiert = named(new QCheckBox(QStringLiteral("Minimiert Starten"), common), "ChkMinimiert");
    ChkAusblenden = named(new QCheckBox(QStringLiteral("Manuellen Start/Stop-Knopf ausblenden"), common),
                          "ChkAusblenden");
    ChkRequestName = named(new QCheckBox(QStringLiteral("Verbindungsname für manuelle Verbindungen"), common),
                           "ChkRequestName");
    ChkWindowDisplay =
        named(new QCheckBox(QStringLiteral("Anzeige in Titelleiste"), common), "ChkWindowDisplay");
    // Radio buttons with the same parent exclude one another. The two title formats and the pair
    // Analog/ISDN are therefore put on different panels; on one panel, ticking "ISDN" would clear
    // the title format.
    RadTitleShort = named(new QRadioButton(QStringLiteral("DM/Zeit"), common), "RadTitleShort");
    RadTitleLong =
        named(new QRadioButton(QStringLiteral("Einheiten/DM/Zeit/Restzeit"), common), "RadTitleLong");

    auto* cp = panel(TabCommon, "PnlCP");
    EdtCPTag = digits(cp, "EdtCPTag", QStringLiteral("[0-9]{0,2}"));
    EdtCPEinheiten = digits(cp, "EdtCPEinheiten", QStringLiteral("[0-9]{0,3}"));
    // The dialog watches these two fields so that eventFilter() can check their range when the
    // focus leaves them.
    for (QLineEdit* e : {EdtCPTag, EdtCPEinheiten}) {
        e->setFixedWidth(34);
        e->installEventFilter(this);
    }

    auto* isdn = panel(TabCommon, "PnlISDN");
    RadAnalog = named(new QRadioButton(QStringLiteral("Analog"), isdn), "RadAnalog");
    RadISDN = named(new QRadioButton(QStringLiteral("ISDN"), isdn), "RadISDN");

    auto* analyzer = panel(TabCommon, "PnlAnalyzer");
    EdtAnalyzer = named(new QLineEdit(analyzer), "EdtAnalyzer");
    EdtAnalyzer->setReadOnly(true);
    BtnAnalyzer =
        flatButton(analyzer, "BtnAnalyzer", QStyle::SP_DirOpenIcon, QStringLiteral("Analyzer suchen"));

    auto* grid = panel(TabCommon, "PnlGrid");
    EdtGridHeight = digits(grid, "EdtGridHeight", QStringLiteral("[0-9]{0,2}"));
    EdtGridHeight->setFixedWidth(34);

    // A check box emits toggled for setChecked() as well as for a click, so fill() sets off these
    // handlers too when it changes a state. Slots run in the order of their connection: the title
    // formats are already enabled or greyed when windowDisplayChanged is reached.
    connect(ChkAusblenden, &QCheckBox::toggled, this, &TFrmOptions::ausblendenChanged);
    connect(ChkWindowDisplay, &QCheckBox::toggled, this, &TFrmOptions::ChkWindowDisplayClick);
    connect(ChkWindowDisplay, &QCheckBox::toggled, this, &TFrmOptions::windowDisplayChanged);
    connect(BtnAnalyzer, &QToolButton::clicked, this, &TFrmOptions::BtnAnalyzerClick);

    auto* v = tight(new QVBoxLayout(TabCommon));
    auto* c = tight(new QGridLayout(common));
    int row = 0;
    for (QCheckBox* box : {ChkImmerVorne, ChkMinimiert, ChkAusblenden, ChkRequestName})
        c->addWidget(box, row++, 0, 1, 2);
    // The four boxes above took rows 0 to 3, so row is 4 here. The switch spans rows 4 and 5 in
    // the first column, and the two formats stand beside it, one in each row.
    c->addWidget(ChkWindowDisplay, row, 0, 2, 1, Qt::AlignTop);
    c->addWidget(RadTitleShort, row++, 1);
    c->addWidget(RadTitleLong, row++, 1);
    c->setColumnStretch(1, 1);
    v->addWidget(common);

    auto* p = tight(new QVBoxLayout(cp));
    auto* period = new QHBoxLayout;
    period->addWidget(label(cp, QStringLiteral("CityPlus-Zeitraum ab")));
    period->addWidget(EdtCPTag);
    period->addWidget(label(cp, QStringLiteral(". jedes Monats.")));
    period->addStretch();
    auto* units = new QHBoxLayout;
    units->addWidget(EdtCPEinheiten);
    units->addWidget(label(cp, QStringLiteral("CityPlus-Einheiten verwenden.")));
    units->addStretch();
    p->addLayout(period);
    p->addLayout(units);
    v->addWidget(cp);

    auto* i = tight(new QGridLayout(isdn));
    i->addWidget(label(isdn, QStringLiteral("Anschlußart (wichtig für 10Plus-Rabatt):")), 0, 0, 1, 3);
    i->addWidget(RadAnalog, 1, 0);
    i->addWidget(RadISDN, 1, 1);
    i->setColumnStretch(2, 1);
    v->addWidget(isdn);

    auto* a = tight(new QGridLayout(analyzer));
    a->addWidget(label(analyzer, QStringLiteral("Pfad zum Auswertix:")), 0, 0, 1, 2);
    a->addWidget(EdtAnalyzer, 1, 0);
    a->addWidget(BtnAnalyzer, 1, 1);
    v->addWidget(analyzer);

    auto* g = tight(new QGridLayout(grid));
    g->addWidget(label(grid, QStringLiteral("Zeilenhöhe Logdateitabelle:")), 0, 0);
    g->addWidget(EdtGridHeight, 0, 1);
    g->addWidget(label(grid, QStringLiteral("(nur für fehlerhafte Grafiktreiber festlegen)")), 1, 0, 1, 3);
    g->setColumnStretch(2, 1);
    v->addWidget(grid);
    v->addStretch();
}

void TFrmOptions::buildSoundTab()
{
    TabSound = named(new QWidget(PageControl1), "TabSound");
    EdtWarnZeit = digits(TabSound, "EdtWarnZeit", QStringLiteral("[0-9]{0,2}"));
    EdtWarnZeit->setFixedWidth(26);
    EdtSoundTime = named(new QLineEdit(TabSound), "EdtSoundTime");
    // The mask asks for two digits, a comma and two digits, with "_" shown for a missing one. The
    // comma belongs to the mask and stays in the text, so an empty field reads back as a lone
    // comma rather than as an empty string.
    EdtSoundTime->setInputMask(QStringLiteral("99,99;_"));
    EdtSoundTime->setFixedWidth(44);
    // Up to three groups of at most two digits, parted by colons. "90", "1:30" and "1:30:00" pass,
    // and so does the half-typed "1:", without which the user could not get to the next digit;
    // "1:30:000" is refused.
    EdtSoundDM = digits(TabSound, "EdtSoundDM", QStringLiteral("[0-9]{0,2}(:[0-9]{0,2}(:[0-9]{0,2})?)?"));
    EdtSoundDM->setFixedWidth(56);

    struct Row
    {
        Signal signal;
        const char* panel;
        QString caption;
        QString after;
        QLineEdit* threshold;
    };
    // The order of this table is the order of the rows on the page, from top to bottom. It differs
    // from the order of the signals' numbers, which is why the loop below takes its array position
    // from index() and not from a counter.
    const QList<Row> rows = {
        {Signal::UnitEnd, "PnlSound1", QString(),
         QStringLiteral("Sek. vor Ende einer Gebühreneinheit rote Schrift und"), EdtWarnZeit},
        {Signal::OnlineTime, "PnlSound4", QStringLiteral("Bei einer Onlinezeit von"), QString(), EdtSoundDM},
        {Signal::Amount, "PnlSound3", QStringLiteral("Bei einem Betrag von"), QStringLiteral("DM:"),
         EdtSoundTime},
        {Signal::Logon, "PnlSound2", QStringLiteral("Nach erfolgreicher Netzwerkanmeldung:"), QString(),
         nullptr},
        {Signal::ConnectionEnd, "Panel3", QStringLiteral("Nach Verbindungsende:"), QString(), nullptr},
    };
    // These four lists are read at index(signal), like the control arrays. Moving a row in the
    // table above leaves the names with their signals; renumbering the signals would not.
    const char* const comboNames[] = {"CbxSound1", "CbxSound2", "CbxSound3", "CbxSound4", "CbxSound5"};
    const char* const fileNames[] = {"EdtSound", "EdtSound2", "EdtSound3", "EdtSound4", "EdtSound5"};
    const char* const chooseNames[] = {"BtnSound", "BtnSound2", "BtnSound3", "BtnSound4", "BtnSound5"};
    const char* const playNames[] = {"BtnPlay", "BtnPlay2", "BtnPlay3", "BtnPlay4", "BtnPlay5"};
    auto* v = tight(new QVBoxLayout(TabSound));
    v->setSpacing(4);
    for (const Row& r : rows) {
        const int i = index(r.signal);
        QFrame* p = PnlSound[i] = panel(TabSound, r.panel);
        // The threshold fields were made on the page itself, before the panels existed, so that
        // the table could refer to them. Here each moves to the panel of its row.
        if (r.threshold) r.threshold->setParent(p);
        CbxSound[i] = named(new QComboBox(p), comboNames[i]);
        // The position in this list is the sound mode: fill() casts the mode to an index and
        // options() turns the index back with soundModeFromIndex(). New entries or another order
        // need the same change there.
        CbxSound[i]->addItems({QStringLiteral("kein akustisches Signal"),
                               QStringLiteral("Windows Standardsignal"),
                               QStringLiteral("Sounddatei abspielen")});
        EdtSoundFile[i] = named(new QLineEdit(p), fileNames[i]);
        EdtSoundFile[i]->setReadOnly(true);
        EdtSoundFile[i]->setFocusPolicy(Qt::NoFocus); // outside the tab order
        BtnSound[i] =
            flatButton(p, chooseNames[i], QStyle::SP_DirOpenIcon, QStringLiteral("Sounddatei wählen"));
        BtnPlay[i] = flatButton(p, playNames[i], QStyle::SP_MediaPlay, QStringLiteral("Sounddatei testen"));

        // A copy for the handlers below, which run long after the loop and its table are gone.
        const Signal signal = r.signal;
        // Connected only after the items are in. Adding the first item to an empty box selects it
        // and emits currentIndexChanged, and CbxSoundChange() would then reach for a file field,
        // buttons and a monitoring switch that are not made yet.
        connect(CbxSound[i], &QComboBox::currentIndexChanged, this,
                [this, signal] { CbxSoundChange(signal); });
        connect(BtnSound[i], &QToolButton::clicked, this, [this, signal] { BtnSoundClick(signal); });
        connect(BtnPlay[i], &QToolButton::clicked, this, [this, signal] { BtnPlayClick(signal); });

        auto* g = tight(new QGridLayout(p));
        g->setVerticalSpacing(3);
        auto* caption = new QHBoxLayout;
        if (!r.caption.isEmpty()) caption->addWidget(label(p, r.caption));
        if (r.threshold) caption->addWidget(r.threshold);
        if (!r.after.isEmpty()) caption->addWidget(label(p, r.after));
        caption->addStretch();
        g->addLayout(caption, 0, 0, 1, 4);
        g->addWidget(CbxSound[i], 1, 0, 1, 3);
        g->addWidget(EdtSoundFile[i], 2, 0);
        g->addWidget(BtnSound[i], 2, 1);
        g->addWidget(BtnPlay[i], 2, 2);
        g->setColumnStretch(0, 1);
        v->addWidget(p);
    }
    v->addStretch();
    // The rows of the logon and connection-end signals belong to dial-up monitoring.
    for (int i : {1, 4})
        m_monitoringControls << CbxSound[i] << EdtSoundFile[i] << BtnSound[i] << BtnPlay[i];
}

void TFrmOptions::buildConnectionsTab()
{
    TabConnections = named(new QWidget(PageControl1), "TabConnections");

    auto* entry = panel(TabConnections, "PnlConnection");
    CbxConnections = named(new QComboBox(entry), "CbxConnections");
    EdtUserId = named(new QLineEdit(entry), "EdtUserId");
    EdtPassword = named(new QLineEdit(entry), "EdtPassword");
    EdtPassword->setEchoMode(QLineEdit::Password);
    CbxTarif = named(new QComboBox(entry), "CbxTarif");
    // The position in this list is what a profile keeps as its tariff choice, 0 leaving the
    // decision to the popup menu.
    CbxTarif->addItems(tariff::profileTariffItems());
    EdtVorlaufZeit = digits(entry, "EdtVorlaufZeit", QStringLiteral("[0-9]{0,2}"));
    EdtVorlaufZeit->setFixedWidth(26);
    CbxLogdatei = named(new QComboBox(entry), "CbxLogdatei");
    LblPasswordStore =
        named(label(entry, QStringLiteral("Das Passwort wird in der Einstellungsdatei gespeichert.")),
              "LblPasswordStore");

    auto* programs = panel(TabConnections, "PnlPrograms");
    LbxPrograms = named(new QListWidget(programs), "LbxPrograms");
    LbxPrograms->setMinimumHeight(30);
    BtnAdd = named(new QPushButton(QStringLiteral("Hinzufügen"), programs), "BtnAdd");
    BtnDelete = named(new QPushButton(QStringLiteral("Entfernen"), programs), "BtnDelete");
    LblZeitpunkt = named(label(programs, QStringLiteral("Start:")), "LblZeitpunkt");
    LblWindow = named(label(programs, QStringLiteral("Fenster:")), "LblWindow");
    LblParameter = named(label(programs, QStringLiteral("Kommandozeilenparameter:")), "LblParameter");
    EdtParameter = named(new QLineEdit(programs), "EdtParameter");
    ChkCloseApps = named(new QCheckBox(QStringLiteral("Programm bei Verbindungsende schließen"), programs),
                         "ChkCloseApps");
    // Two groups of radio buttons on one panel: each group in a row of its own.
    auto* moments = new QWidget(programs);
    RadDial = named(new QRadioButton(QStringLiteral("beim Wählen"), moments), "RadDial");
    RadConnected = named(new QRadioButton(QStringLiteral("nach erfolgter"), moments), "RadConnected");
    LblRadConnected = named(label(moments, QStringLiteral("Anmeldung")), "LblRadConnected");
    auto* modes = new QWidget(programs);
    RadWindowNormal = named(new QRadioButton(QStringLiteral("normal"), modes), "RadWindowNormal");
    RadWindowMin = named(new QRadioButton(QStringLiteral("minimiert"), modes), "RadWindowMin");
    RadWindowMax = named(new QRadioButton(QStringLiteral("maximiert"), modes), "RadWindowMax");

    auto* switches = panel(TabConnections, "PnlSwitches");
    ChkAutomatik =
        named(new QCheckBox(QStringLiteral("DFÜ-Netzwerk-Aktivität überwachen"), switches), "ChkAutomatik");
    ChkAutoMaxMin =
        named(new QCheckBox(QStringLiteral("Fenster automatisch wiederherstellen und minimieren"), switches),
              "ChkAutoMaxMin");
    ChkBeenden = named(new QCheckBox(QStringLiteral("Taktomat nach Verbindungsende schließen"), switches),
                       "ChkBeenden");
    ChkRedial = named(new QCheckBox(QStringLiteral("Wahlwiederholung"), switches), "ChkRedial");
    EdtRedial = digits(switches, "EdtRedial", QStringLiteral("[0-9]{0,3}"));
    EdtRedial->setFixedWidth(34);
    ChkShowError = named(new QCheckBox(QStringLiteral("Fehlermeldungen anzeigen"), switches), "ChkShowError");

    // Every control of the page but the monitoring switch and the panels.
    m_monitoringControls << CbxConnections << EdtUserId << EdtPassword << CbxTarif << EdtVorlaufZeit
                         << CbxLogdatei << LbxPrograms << BtnAdd << BtnDelete << ChkAutoMaxMin << ChkBeenden
                         << ChkRedial << EdtRedial << ChkShowError << LblPasswordStore;
    // ChkAutomatikClick is connected first, so the page is already greyed or enabled when
    // automatikChanged is reached.
    connect(ChkAutomatik, &QCheckBox::toggled, this, &TFrmOptions::ChkAutomatikClick);
    connect(ChkAutomatik, &QCheckBox::toggled, this, &TFrmOptions::automatikChanged);
    connect(ChkRedial, &QCheckBox::toggled, this, &TFrmOptions::ChkRedialClick);
    connectConnectionsTab();

    // The fullest page: everything a little closer together.
    auto* v = tight(new QVBoxLayout(TabConnections));
    v->setContentsMargins(4, 4, 4, 2);
    v->setSpacing(2);

    auto* e = tight(new QGridLayout(entry));
    e->setContentsMargins(4, 3, 4, 3);
    e->setVerticalSpacing(1);
    // Makes a caption and enters it in m_monitoringControls, so that it greys together with the
    // field it describes. A caption made with label() alone, such as "Programme starten:", is left
    // out of that.
    const auto caption = [this](const QString& text, QWidget* parent) {
        QLabel* l = label(parent, text);
        m_monitoringControls << l;
        return l;
    };
    e->addWidget(CbxConnections, 0, 0, 1, 3);
    e->addWidget(caption(QStringLiteral("Benutzerkennung:"), entry), 1, 0);
    e->addWidget(EdtUserId, 1, 1, 1, 2);
    e->addWidget(caption(QStringLiteral("Passwort:"), entry), 2, 0);
    e->addWidget(EdtPassword, 2, 1, 1, 2);
    e->addWidget(caption(QStringLiteral("Tarif:"), entry), 3, 0);
    e->addWidget(CbxTarif, 3, 1, 1, 2);
    e->addWidget(caption(QStringLiteral("DFÜ-Netzwerk-Vorlaufzeit:"), entry), 4, 0);
    auto* lead = new QHBoxLayout;
    lead->addWidget(EdtVorlaufZeit);
    lead->addWidget(caption(QStringLiteral("Sek."), entry));
    lead->addStretch();
    e->addLayout(lead, 4, 1, 1, 2);
    e->addWidget(caption(QStringLiteral("Logdatei:"), entry), 5, 0);
    e->addWidget(CbxLogdatei, 5, 1, 1, 2);
    e->addWidget(LblPasswordStore, 6, 0, 1, 3);
    e->setColumnStretch(1, 1);
    v->addWidget(entry);

    auto* p = tight(new QGridLayout(programs));
    p->setContentsMargins(4, 3, 4, 3);
    p->setVerticalSpacing(1);
    auto* m = new QHBoxLayout(moments);
    m->setContentsMargins(0, 0, 0, 0);
    m->setSpacing(4);
    m->addWidget(RadDial);
    m->addWidget(RadConnected);
    m->addWidget(LblRadConnected);
    m->addStretch();
    auto* w = new QHBoxLayout(modes);
    w->setContentsMargins(0, 0, 0, 0);
    w->setSpacing(4);
    for (QRadioButton* r : {RadWindowNormal, RadWindowMin, RadWindowMax})
        w->addWidget(r);
    w->addStretch();
    auto* head = new QHBoxLayout;
    head->addWidget(label(programs, QStringLiteral("Programme starten:")), 1);
    head->addWidget(BtnAdd);
    head->addWidget(BtnDelete);
    p->addLayout(head, 0, 0, 1, 2);
    p->addWidget(LbxPrograms, 1, 0, 1, 2);
    // Spare height goes to the program list, which may otherwise shrink to its minimum of 30
    // pixels.
    p->setRowStretch(1, 1);
    p->addWidget(LblZeitpunkt, 2, 0);
    p->addWidget(moments, 2, 1);
    p->addWidget(LblWindow, 3, 0);
    p->addWidget(modes, 3, 1);
    p->addWidget(ChkCloseApps, 4, 0, 1, 2);
    auto* parameter = new QHBoxLayout;
    parameter->addWidget(LblParameter);
    parameter->addWidget(EdtParameter, 1);
    p->addLayout(parameter, 5, 0, 1, 2);
    p->setColumnStretch(1, 1);
    v->addWidget(programs);

    auto* s = tight(new QGridLayout(switches));
    s->setContentsMargins(4, 3, 4, 3);
    s->setVerticalSpacing(0);
    s->addWidget(ChkAutomatik, 0, 0, 1, 4);
    s->addWidget(ChkAutoMaxMin, 1, 0, 1, 4);
    s->addWidget(ChkBeenden, 2, 0, 1, 4);
    s->addWidget(ChkRedial, 3, 0);
    s->addWidget(caption(QStringLiteral("Intervall:"), switches), 3, 1);
    s->addWidget(EdtRedial, 3, 2);
    s->addWidget(caption(QStringLiteral("Sekunden"), switches), 3, 3);
    s->addWidget(ChkShowError, 4, 0, 1, 4);
    // The last column takes the spare width, which keeps the check box, the interval and its unit
    // close together.
    s->setColumnStretch(3, 1);
    v->addWidget(switches);
    v->addStretch();
}

// Before the first showing the options are just stored, and ensureBuilt() fills the controls from
// them later. Afterwards a call overwrites whatever the user has entered and not confirmed.
void TFrmOptions::setOptions(const Options& options)
{
    m_options = options;
    if (built()) fill();
}

std::optional<Options> TFrmOptions::edit(const Options& options, const Context& context)
{
    // The context has to be stored before setOptions(), because fill() reads it for the log files,
    // the password note and the monitoring switch.
    m_context = context;
    setOptions(options);
    if (Dialogs::instance().exec(*this) != QDialog::Accepted) return std::nullopt;
    return this->options();
}

// Sets the values first and settles last what is greyed. Some of those rules look at two controls
// at once: the redial interval depends on both the redial and the monitoring switch, so a rule
// applied halfway could see one new and one old value.
void TFrmOptions::fill()
{
    const Options& o = m_options;
    ChkImmerVorne->setChecked(o.stayOnTop);
    ChkMinimiert->setChecked(o.startMinimized);
    ChkAusblenden->setChecked(o.hideStartStop);
    ChkRequestName->setChecked(o.askConnectionName);
    ChkWindowDisplay->setChecked(o.titleBarDisplay);
    // The button to be ticked first, so the group never passes through a state
    // with neither ticked.
    (o.longTitleFormat ? RadTitleLong : RadTitleShort)->setChecked(true);
    EdtCPTag->setText(o.cityPlusStartDay);
    EdtCPEinheiten->setText(o.cityPlusUnits);
    (o.analogLine ? RadAnalog : RadISDN)->setChecked(true);
    EdtAnalyzer->setText(o.analyzerPath);
    EdtGridHeight->setText(o.gridHeight);
    EdtWarnZeit->setText(o.warnSeconds);
    EdtSoundTime->setText(o.warnAmount);
    EdtSoundDM->setText(o.warnOnlineTime);
    for (int i = 0; i < SignalCount; ++i) {
        CbxSound[i]->setCurrentIndex(int(o.soundModes[size_t(i)]));
        EdtSoundFile[i]->setText(o.soundFiles[size_t(i)]);
    }
    // Whether the switch can be used comes from the context, whether it is ticked from the
    // options. It is not in m_monitoringControls, as otherwise switching monitoring off would grey
    // the switch that turns it on again.
    ChkAutomatik->setEnabled(m_context.monitoringSwitchable);
    ChkAutomatik->setChecked(o.monitorConnections);
    ChkAutoMaxMin->setChecked(o.autoMaxMin);
    ChkBeenden->setChecked(o.closeAfterConnection);
    ChkRedial->setChecked(o.redial);
    EdtRedial->setText(o.redialInterval);
    ChkShowError->setChecked(o.showDialErrors);

    // Enabled only when the dial-up service lists an entry.
    const bool entries = !o.connections.empty();
    // A disabled page greys the controls on it whatever their own state, and enabling one of them
    // later has no visible effect while the page stays disabled. This includes the monitoring
    // switch.
    TabConnections->setEnabled(entries);
    BtnAdd->setEnabled(entries);
    BtnDelete->setEnabled(entries);
    CbxConnections->clear();
    // Each item carries a copy of its connection's profile. Item number i belongs to connection
    // number i, and options() relies on that when it collects the profiles.
    for (const ConnectionEntry& e : o.connections)
        CbxConnections->addItem(e.name, QVariant::fromValue(e.profile));
    CbxLogdatei->clear();
    // The popup menu's choice stands first, so the box has an entry even when the context names no
    // log file.
    CbxLogdatei->addItem(profile::MenuChoice);
    CbxLogdatei->addItems(m_context.logFileChoices);
    LblPasswordStore->setVisible(m_context.passwordInFile);

    // What follows each value, in the order of a read of the settings.
    settings::react(o, o, false, [this](const settings::Setting& row) { react(row); });
    // Run once more at the end, so that the interval and the error box match both switches
    // whatever the reactions before it have set.
    ChkRedialClick();
}

// Leads from a setting to the handler that a click on its control would call, so that reading the
// options and clicking end in the same state. Reactions not named here change nothing in this
// dialog.
void TFrmOptions::react(const settings::Setting& row)
{
    switch (row.reaction) {
    case settings::Reaction::WindowDisplay:
        ChkWindowDisplayClick();
        break;
    case settings::Reaction::Monitoring:
        ChkAutomatikClick();
        break;
    case settings::Reaction::SoundMode:
        // One reaction serves the sound modes of the different signals; the row itself tells which
        // signal it belongs to.
        CbxSoundChange(settings::signalOf(row));
        break;
    case settings::Reaction::Redial:
        ChkRedialClick();
        break;
    default:
        break;
    }
}

// Begins with a copy of m_options, so that values without a control in this dialog come back
// unchanged. Before the controls exist, the stored options are the whole answer. m_options itself
// is not altered, so a caller has to use the returned value.
Options TFrmOptions::options() const
{
    if (!built()) return m_options;
    Options o = m_options;
    o.stayOnTop = ChkImmerVorne->isChecked();
    o.startMinimized = ChkMinimiert->isChecked();
    o.hideStartStop = ChkAusblenden->isChecked();
    o.askConnectionName = ChkRequestName->isChecked();
    o.titleBarDisplay = ChkWindowDisplay->isChecked();
    o.longTitleFormat = RadTitleLong->isChecked();
    o.cityPlusStartDay = EdtCPTag->text();
    o.cityPlusUnits = EdtCPEinheiten->text();
    o.analogLine = RadAnalog->isChecked();
    o.analyzerPath = EdtAnalyzer->text();
    o.gridHeight = EdtGridHeight->text();
    o.warnSeconds = EdtWarnZeit->text();
    o.warnAmount = EdtSoundTime->text();
    o.warnOnlineTime = EdtSoundDM->text();
    for (int i = 0; i < SignalCount; ++i) {
        o.soundModes[size_t(i)] = soundModeFromIndex(CbxSound[i]->currentIndex());
        o.soundFiles[size_t(i)] = EdtSoundFile[i]->text();
    }
    o.monitorConnections = ChkAutomatik->isChecked();
    o.autoMaxMin = ChkAutoMaxMin->isChecked();
    o.closeAfterConnection = ChkBeenden->isChecked();
    o.redial = ChkRedial->isChecked();
    o.redialInterval = EdtRedial->text();
    o.showDialErrors = ChkShowError->isChecked();
    // Ends with the shorter of the two lists, so neither is read past its end. Only the profile is
    // taken back; the rest of the connection entry stays as stored.
    for (int i = 0; i < CbxConnections->count() && i < int(o.connections.size()); ++i)
        o.connections[size_t(i)].profile = CbxConnections->itemData(i).value<TConnectionProfile>();
    return o;
}

// Greys the two formats but leaves the ticked one ticked, so options() still reports it and the
// choice is there again when the display is switched back on.
void TFrmOptions::ChkWindowDisplayClick()
{
    RadTitleLong->setEnabled(ChkWindowDisplay->isChecked());
    RadTitleShort->setEnabled(ChkWindowDisplay->isChecked());
}

void TFrmOptions::ChkAutomatikClick()
{
    const bool on = ChkAutomatik->isChecked();
    // The broad step comes first and the finer rules follow. Switching monitoring on enables the
    // whole list here, including the file fields of the logon and connection-end rows and the
    // redial interval; the calls below then grey those that their own settings do not allow. In
    // the other order the loop would undo them.
    for (QWidget* w : std::as_const(m_monitoringControls))
        w->setEnabled(on);
    // The companion-program details need a program to describe.
    EnableProgramDetails(on && LbxPrograms->currentRow() >= 0);
    // Position 1 is the logon signal. Disabling its panel greys the caption along with the
    // controls.
    PnlSound[1]->setEnabled(on);
    CbxSoundChange(Signal::Logon);
    CbxSoundChange(Signal::ConnectionEnd);
    ChkRedialClick();
}

// The two settings take turns. With monitoring on, a ticked redial opens the interval and greys
// the error box, and an unticked one does the reverse; with monitoring off both are grey.
void TFrmOptions::ChkRedialClick()
{
    EdtRedial->setEnabled(ChkRedial->isChecked() && ChkAutomatik->isChecked());
    ChkShowError->setEnabled(ChkAutomatik->isChecked() && !ChkRedial->isChecked());
}

// The file name and its two buttons can be used when the mode is to play a file and, for logon and
// connection end, monitoring is on as well. The state is read from the controls at each call, so
// the handler may be called at any time and repeatedly. A greyed field keeps its file name, and
// options() still returns it.
void TFrmOptions::CbxSoundChange(Signal signal)
{
    const int i = index(signal);
    // The rows of logon and connection end stay grey while dial-up monitoring is off.
    const bool monitored =
        (signal != Signal::Logon && signal != Signal::ConnectionEnd) || ChkAutomatik->isChecked();
    const bool file = soundModeFromIndex(CbxSound[i]->currentIndex()) == SoundMode::File && monitored;
    EdtSoundFile[i]->setEnabled(file);
    BtnSound[i]->setEnabled(file);
    BtnPlay[i]->setEnabled(file);
}

void TFrmOptions::BtnPlayClick(Signal signal)
{
    const QString text = signal == Signal::UnitEnd ? QStringLiteral("Abspielfehler!")
                                                   : QStringLiteral("Fehler beim Abspielen!");
    // A failure found later is reported too, as long as the dialog is there.
    QPointer<TFrmOptions> self(this);
    // Takes the guarded pointer and the text by value, because playFile() may keep the function
    // until after this method has returned. The pointer turns null when the dialog is deleted, and
    // the message is then dropped.
    const auto fail = [self, text] {
        if (self) Dialogs::instance().message(self, Dialogs::Icon::Error, text);
    };
    // A false result is reported here at once; the same function serves for a failure that shows
    // up during playing.
    if (!SignalPlayer::instance().playFile(EdtSoundFile[index(signal)]->text(), fail)) fail();
}

void TFrmOptions::BtnSoundClick(Signal signal)
{
    QLineEdit* field = EdtSoundFile[index(signal)];
    const QString chosen = Dialogs::instance().openFile(this, kSoundTitle, kSoundFilter, field->text());
    // An empty result leaves the present file in place. The field is read-only, so the user
    // changes it through this button and not by typing.
    if (!chosen.isEmpty()) field->setText(chosen);
}

QString TFrmOptions::chooseProgram(const QString& initial)
{
    return Dialogs::instance().openFile(this, kProgramTitle, kProgramFilter, initial);
}

void TFrmOptions::BtnAnalyzerClick()
{
    const QString chosen = chooseProgram(EdtAnalyzer->text());
    if (!chosen.isEmpty()) EdtAnalyzer->setText(chosen);
}

void TFrmOptions::openLink(const QString& target)
{
    // The desktop's browser first, then a second one; a failure of both is not reported.
    ShellLauncher& shell = ShellLauncher::instance();
    // The second browser is started only when the desktop reports a failure. The target is handed
    // over as one element of the argument list.
    if (!shell.openDocument(target))
        shell.startProgram(kSecondBrowser, {target}, QString(), ShellLauncher::WindowMode::Normal);
}

void TFrmOptions::EdtWWWClick(QLineEdit* field)
{
    // A help text lies beside the program's files, or beside the executable.
    QString path = apppaths::programFolder() + field->text();
    // Folder and name are joined without a separator, so both folder functions have to return a
    // path that ends in one. The executable's folder is the last resort and is taken without
    // another look for the file.
    if (!QFileInfo::exists(path)) path = apppaths::executableFolder() + field->text();
    // Made a file URL because the target may go to a browser as well as to the desktop.
    openLink(QUrl::fromLocalFile(path).toString());
}

// Accepts whole numbers from 1 to max, both included. An empty field or other text fails the
// conversion and counts as out of range: with max 31, "1" and "31" pass, while "0", "32" and ""
// bring the message. After the message the focus is set back to the field.
bool TFrmOptions::checkRange(QLineEdit* field, int max)
{
    bool ok = false;
    const int value = field->text().toInt(&ok);
    if (ok && value >= 1 && value <= max) return true;
    Dialogs::instance().message(this, Dialogs::Icon::Error,
                                QStringLiteral("Wert muß zwischen\r\n1 und %1 liegen!").arg(max));
    // OK can be pressed from another page, so the page with the field is brought forward before
    // the field gets the focus.
    PageControl1->setCurrentWidget(TabCommon);
    field->setFocus();
    return false;
}

// accept() uses the result to refuse closing; the delayed check in eventFilter() calls this for
// its message and the returned focus alone.
bool TFrmOptions::EdtCPTagExit()
{
    return checkRange(EdtCPTag, 31);
}

bool TFrmOptions::EdtCPEinheitenExit()
{
    return checkRange(EdtCPEinheiten, 800);
}

// Drops a check that eventFilter() has queued and that has not run yet: its timer call then finds
// no field and does nothing. Without this the user could get a second message for the same field.
void TFrmOptions::accept()
{
    // OK is refused while a CityPlus field is out of range; the field's own
    // check on leaving it would come too late for a click on OK.
    m_pendingExit = nullptr;
    // The test stops at the first field that fails, so one message appears even when both are
    // wrong, and the focus ends in the field it speaks of.
    if (!EdtCPTagExit() || !EdtCPEinheitenExit()) return;
    QDialog::accept();
}

bool TFrmOptions::eventFilter(QObject* watched, QEvent* event)
{
    // Null when the watched object is not a line edit; such an object matches none of the four
    // fields compared below.
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (event->type() == QEvent::FocusOut && (field == EdtCPTag || field == EdtCPEinheiten)) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Focus lent to a message box or a menu is not leaving the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // Checked once the click that moved the focus is through, so that a
            // click on OK is refused by accept() with a single message.
            m_pendingExit = field;
            // With the dialog as context object, the call is dropped if the dialog is destroyed
            // first. Zero milliseconds means the next turn of the event loop, after the present
            // event has been handled.
            QTimer::singleShot(0, this, [this] {
                // Reading and clearing in one step gives one check for each recorded field. If the
                // focus leaves both fields before the first call runs, the later field has
                // replaced the earlier one, and the second call finds nothing to do.
                if (QLineEdit* left = std::exchange(m_pendingExit, nullptr))
                    left == EdtCPTag ? EdtCPTagExit() : EdtCPEinheitenExit();
            });
        }
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (field == EdtWWW || field == EdtWWW2) EdtWWWClick(field);
    }
    // The branches above merely observe. The event still goes on through the base class, so the
    // field can handle its own loss of focus or mouse release.
    return QDialog::eventFilter(watched, event);
}

void TFrmOptions::showEvent(QShowEvent* event)
{
    // By now setVisible() has made the controls, so FormShow() can count on them.
    forms::centreOnScreen(*this);
    FormShow();
    QDialog::showEvent(event);
}
