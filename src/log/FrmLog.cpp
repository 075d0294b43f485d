/*
 * Shows a log file in a grid, sums the selected block of entries, and lets the user filter by
 * date, switch files, delete and print. The constructor builds the widgets and applies sizes, but
 * the file is read on the first show, when showEvent runs FormShow and that runs LoadLog. LoadLog
 * fills m_table, which the grid's model reads through a pointer, so the model is detached before
 * the table changes. Selections made in code go through SelectRows, which ends in UpdateSummary;
 * mouse and key releases in the grid reach UpdateSummary directly. Deletion and printing take
 * their rows from selectedRows.
 */
#include "FrmLog.h"

#include <functional>

#include <QAction>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QProxyStyle>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "config/IniDocument.h"
#include "config/SettingsTable.h"
#include "log/FrmAbk.h"
#include "log/LogFiles.h"
#include "log/LogDeletion.h"
#include "log/LogLine.h"
#include "log/LogPrint.h"
#include "log/LogTableModel.h"
#include "log/PrintSpooler.h"
#include "platform/AppPaths.h"
#include "platform/Clock.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"
#include "platform/FormStyle.h"

namespace {

using forms::label;
using forms::WaitCursor;

// Column widths as designed for a grid 390 pixels wide.
constexpr int kDesignedColumnWidth[LogColumnCount] = {22, 60, 47, 47, 47, 13, 11, 21, 32, 65};
// The widths above add up to 365, so after scaling about 25 of each 390 pixels stay free beside
// the last column.
constexpr int kDesignedGridWidth = 390;
// Used for the layout's margins and again in the constructor's estimate of the grid width; both
// must use the same value or the columns are scaled for the wrong width.
constexpr int kMainMargin = 8;
const QString kJobName = QStringLiteral("Taktomat-Logdatei");

QLineEdit* summaryField(QWidget* parent, const char* name, int width)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    // Only the date fields take input; Tab passes the others by.
    edit->setFocusPolicy(Qt::ClickFocus);
    edit->setFixedWidth(width);
    return edit;
}

// In a dialog, push buttons are auto-default unless told otherwise, and Enter would press
// whichever has the focus. Switching that off leaves BtnOK, made the default in buildControls, as
// the button for Enter.
QPushButton* panelButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    return button;
}

// The grid tells when a mouse release has been handled: a click on a row of a
// selected block changes the selection only on the release, so the summary must
// be computed after the view's own handling, not before it.
class LogGrid : public QTableView
{
public:
    using QTableView::QTableView;
    // May stay empty; the release handler tests it before the call, as calling an empty
    // std::function throws.
    std::function<void()> mouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QTableView::mouseReleaseEvent(event);
        if (mouseUp) mouseUp();
    }
};

// The column titles are as narrow as their columns ("GE:" in 21 pixels): the
// style's usual margin beside a header text would cut their colons off.
class NarrowHeaderStyle : public QProxyStyle
{
public:
    // Overrides the header margin alone and passes each other metric on to the underlying style,
    // so the header otherwise looks like the rest of the desktop.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_HeaderMargin) return 1;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

} // namespace

TFrmLog::TFrmLog(const LogViewerSetup& setup, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      m_setup(setup), m_logEnabled(setup.logEnabled)
{
    setObjectName(QStringLiteral("FrmLog"));
    // Only the system menu's close box in the caption: no minimise, no maximise.
    forms::keepFromMinimising(*this);
    setWindowTitle(QStringLiteral("Logdatei anzeigen"));
    // The small dialog font the window and its column widths were designed for.
    setFont(forms::dialogFont());
    // Has to come before the column widths are computed below, since they are taken from width()
    // while the window is still hidden.
    resize(517, 458);
    setMinimumSize(464, 285);
    buildControls();

    // FormCreate. The window lays out its controls only when shown; the grid
    // fills what the button panel and the margins leave of its width.
    const int gridWidth = width() - PnlBtn->width() - 2 * kMainMargin;
    // With the window 517 wide and the panel 98, the grid gets 517 - 98 - 16 = 403 pixels. The
    // first column becomes 22 * 403 / 390 = 22 and the second 60 * 403 / 390 = 62, both in integer
    // division.
    for (int i = 0; i < LogColumnCount; ++i)
        GridLog->setColumnWidth(i, kDesignedColumnWidth[i] * gridWidth / kDesignedGridWidth);
    // A text that is no number, or a number of zero or less, falls back to the font's height plus
    // 5 pixels.
    const std::optional<int> rowHeight = fmt::parseInt(m_setup.gridHeight);
    // The header's own minimum comes from the style and could be larger than a small row height
    // from the options.
    GridLog->verticalHeader()->setMinimumSectionSize(1);
    GridLog->verticalHeader()->setDefaultSectionSize(
        rowHeight && *rowHeight > 0 ? *rowHeight : GridLog->fontMetrics().height() + 5);
    // Decided once, when the window is built; a change of the online state while it is open does
    // not reach this button.
    BtnLoesch->setEnabled(!m_setup.online);
    // Must follow the designed widths above: LoadGeometry hands the current sizes over as the
    // defaults for keys the settings file lacks.
    if (m_logEnabled) LoadGeometry();
    // The plain name travels in the action's data, so LogPopupItemClick builds the path from it
    // and does not depend on how the caption was formed.
    for (const QString& name : m_setup.logFileList) {
        QAction* item = LogPopup->addAction(forms::plainCaption(name));
        item->setData(name);
        connect(item, &QAction::triggered, this, [this, item] { LogPopupItemClick(item); });
    }
    // With a single listed file, or none, there is nothing to switch to.
    BtnChangeLog->setEnabled(m_setup.logFileList.size() > 1);
    ViewedFile = m_setup.logFileName;
}

TFrmLog::~TFrmLog()
{
    // The grid is a child widget and still exists in the destructor's body, so its column widths
    // can be read here. After a deletion that failed half-way m_logEnabled is false and the
    // settings file is left alone.
    if (m_logEnabled) SaveGeometry();
    // The grid outlives the table it shows while the dialog is taken down.
    m_model->setTable(nullptr);
}

// Creates all child widgets and connects them; the constructor calls it once, before it touches
// any of them. Each widget gets a parent, which frees it, so the members are plain pointers
// without ownership.
void TFrmLog::buildControls()
{
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    PnlMain = new QWidget(this);
    PnlMain->setObjectName(QStringLiteral("PnlMain"));
    auto* mainLayout = new QVBoxLayout(PnlMain);
    mainLayout->setContentsMargins(kMainMargin, kMainMargin, kMainMargin, kMainMargin);
    mainLayout->setSpacing(6);

    auto* logGrid = new LogGrid(PnlMain);
    logGrid->mouseUp = [this] { UpdateSummary(); }; // GridLogMouseUp
    GridLog = logGrid;
    GridLog->setObjectName(QStringLiteral("GridLog"));
    m_model = new LogTableModel(this);
    // The grid keeps this one model for its whole life, and with it the selection model that
    // SelectRows and selectedRows use. Another file only changes the table behind the model.
    GridLog->setModel(m_model);
    GridLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    // One unbroken block is what the rest of the class expects: selectedRows reduces the selection
    // to a first and a last row, and summing, deleting and printing take everything between them.
    GridLog->setSelectionMode(QAbstractItemView::ContiguousSelection);
    GridLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridLog->setWordWrap(false);
    GridLog->setTextElideMode(Qt::ElideNone);
    GridLog->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    GridLog->verticalHeader()->hide();
    GridLog->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    GridLog->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    GridLog->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    GridLog->horizontalHeader()->setHighlightSections(false);
    // The narrowest column is designed for 11 pixels, which the style's own minimum could widen.
    GridLog->horizontalHeader()->setMinimumSectionSize(4);
    // A title is cut at its column's edge, as a cell is, not shortened to "G...".
    GridLog->horizontalHeader()->setTextElideMode(Qt::ElideNone);
    // setStyle does not take ownership of a style, so the header is made its parent and deletes
    // it.
    auto* headerStyle = new NarrowHeaderStyle;
    headerStyle->setParent(GridLog->horizontalHeader());
    GridLog->horizontalHeader()->setStyle(headerStyle);
    // The titles only stand above the columns; a click on them selects nothing.
    GridLog->horizontalHeader()->setSectionsClickable(false);
    // Key releases in the grid arrive in eventFilter, which refreshes the summary when the
    // selection was moved by keyboard.
    GridLog->installEventFilter(this);
    mainLayout->addWidget(GridLog, 1);

    GrpBox = new QGroupBox(QStringLiteral("Zusammenfassung:"), PnlMain);
    GrpBox->setObjectName(QStringLiteral("GrpBox"));
    GrpBox->setFixedHeight(139);
    auto* grid = new QGridLayout(GrpBox);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(2);

    EdtDatumVon = new QLineEdit(GrpBox);
    EdtDatumVon->setObjectName(QStringLiteral("EdtDatumVon"));
    EdtDatumBis = new QLineEdit(GrpBox);
    EdtDatumBis->setObjectName(QStringLiteral("EdtDatumBis"));
    for (QLineEdit* date : {EdtDatumVon, EdtDatumBis}) {
        // In each pair of the day and month the first digit is required and the second optional;
        // the year's digits are both optional. Empty places show as '_', which dateText turns into
        // blanks.
        date->setInputMask(QStringLiteral("90.90.00;_"));
        date->setFixedWidth(54);
        date->installEventFilter(this);
    }
    EdtDauer = summaryField(GrpBox, "EdtDauer", 54);
    EdtEinheiten = summaryField(GrpBox, "EdtEinheiten", 40);
    EdtDM = summaryField(GrpBox, "EdtDM", 46);
    EdtEintraege = summaryField(GrpBox, "EdtEintraege", 32);
    EdtDDauer = summaryField(GrpBox, "EdtDDauer", 54);
    EdtDEinheiten = summaryField(GrpBox, "EdtDEinheiten", 40);
    EdtDDM = summaryField(GrpBox, "EdtDDM", 46);

    int r = 0;
    grid->addWidget(label(GrpBox, QStringLiteral("Von:")), r, 0);
    grid->addWidget(EdtDatumVon, r, 1);
    grid->addWidget(label(GrpBox, QStringLiteral("Bis:")), r, 2);
    grid->addWidget(EdtDatumBis, r, 3);
    ++r;
    grid->addWidget(label(GrpBox, QStringLiteral("Dauer:")), r, 0);
    grid->addWidget(EdtDauer, r, 1);
    grid->addWidget(label(GrpBox, QStringLiteral("GE:")), r, 2);
    grid->addWidget(EdtEinheiten, r, 3);
    grid->addWidget(label(GrpBox, QStringLiteral("DM:")), r, 4);
    grid->addWidget(EdtDM, r, 5);
    grid->addWidget(EdtEintraege, r, 6);
    grid->addWidget(label(GrpBox, QStringLiteral("Einträge sel.")), r, 7);
    ++r;
    grid->addWidget(label(GrpBox, QStringLiteral("Durchschnitt:")), r, 0);
    // The averages stand in columns 1, 3 and 5, right below the totals they belong to, and so need
    // no labels of their own.
    grid->addWidget(EdtDDauer, r, 1);
    grid->addWidget(EdtDEinheiten, r, 3);
    grid->addWidget(EdtDDM, r, 5);
    ++r;

    // One sentence runs over two lines with fields in between. Each line is a box layout spanning
    // all nine grid columns, so its long labels do not widen single columns of the fields above.
    LblCP1 = label(GrpBox, QStringLiteral("Im aktuellen Abrechnungszeitraum wurden "), "LblCP1");
    EdtCPVerbraucht = summaryField(GrpBox, "EdtCPVerbraucht", 40);
    LblCP2 = label(GrpBox, QStringLiteral("von"), "LblCP2");
    EdtCPEinheiten = summaryField(GrpBox, "EdtCPEinheiten", 40);
    LblCP3 = label(GrpBox, QStringLiteral("CityPlus-Einheiten verbraucht."), "LblCP3");
    EdtCPVerfuegbar = summaryField(GrpBox, "EdtCPVerfuegbar", 40);
    LblCP4 = label(GrpBox, QStringLiteral("sind noch verfügbar."), "LblCP4");
    auto* cp1 = new QHBoxLayout;
    cp1->setSpacing(4);
    for (QWidget* w : std::initializer_list<QWidget*>{LblCP1, EdtCPVerbraucht, LblCP2, EdtCPEinheiten})
        cp1->addWidget(w);
    cp1->addStretch(1);
    grid->addLayout(cp1, r++, 0, 1, 9);
    auto* cp2 = new QHBoxLayout;
    cp2->setSpacing(4);
    for (QWidget* w : std::initializer_list<QWidget*>{LblCP3, EdtCPVerfuegbar, LblCP4})
        cp2->addWidget(w);
    cp2->addStretch(1);
    grid->addLayout(cp2, r++, 0, 1, 9);
    grid->setColumnStretch(8, 1);
    mainLayout->addWidget(GrpBox);
    root->addWidget(PnlMain, 1);

    PnlBtn = new QWidget(this);
    PnlBtn->setObjectName(QStringLiteral("PnlBtn"));
    // The constructor reads this width before any layout has run, which works because a fixed
    // width takes effect at once.
    PnlBtn->setFixedWidth(98);
    auto* buttons = new QVBoxLayout(PnlBtn);
    buttons->setContentsMargins(6, 8, 8, 8);
    buttons->setSpacing(6);
    BtnOK = panelButton(PnlBtn, "BtnOK", QStringLiteral("OK"));
    BtnOK->setDefault(true);
    BtnChangeLog = panelButton(PnlBtn, "BtnChangeLog", QStringLiteral("Logda&tei..."));
    BtnAbk = panelButton(PnlBtn, "BtnAbk", QStringLiteral("&Abkürzungen..."));
    BtnAllesMark = panelButton(PnlBtn, "BtnAllesMark", QStringLiteral("Alles &markieren"));
    BtnAktMonat = panelButton(PnlBtn, "BtnAktMonat", QStringLiteral("L&fd. Monat"));
    BtnLoesch = panelButton(PnlBtn, "BtnLoesch", QStringLiteral("&Löschen"));
    BtnDrucken = panelButton(PnlBtn, "BtnDrucken", QStringLiteral("&Drucken"));
    for (QPushButton* b : {BtnOK, BtnChangeLog, BtnAbk, BtnAllesMark, BtnAktMonat, BtnLoesch, BtnDrucken})
        buttons->addWidget(b);
    buttons->addStretch(1);
    root->addWidget(PnlBtn);

    LogPopup = new QMenu(this);
    LogPopup->setObjectName(QStringLiteral("LogPopup"));

    // OK is the default and the cancel button: Escape closes as well.
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnChangeLog, &QPushButton::clicked, this, &TFrmLog::BtnChangeLogClick);
    connect(BtnAbk, &QPushButton::clicked, this, &TFrmLog::BtnAbkClick);
    connect(BtnAllesMark, &QPushButton::clicked, this, &TFrmLog::BtnAllesMarkClick);
    connect(BtnAktMonat, &QPushButton::clicked, this, &TFrmLog::BtnAktMonatClick);
    connect(BtnLoesch, &QPushButton::clicked, this, &TFrmLog::BtnLoeschClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFrmLog::BtnDruckenClick);
}

// Qt sends a show event each time the window is shown, not just the first time. m_shown keeps
// later ones from centring the window again and reloading the log, which would lose the selection.
void TFrmLog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    forms::centreOnScreen(*this);
    BtnOK->setFocus();
    FormShow();
}

void TFrmLog::FormShow()
{
    // After a failed load the window is already due to close, so the CityPlus fields are not
    // filled.
    if (!LoadLog()) return;
    const int quota = m_setup.cityPlusQuota;
    const int used = m_setup.cityPlusUsed;
    EdtCPEinheiten->setText(QString::number(quota));
    // Use beyond the quota is cut to it: with a quota of 400, 450 used units show as 400 used and
    // 0 available, while 120 show as 120 and 280.
    EdtCPVerbraucht->setText(QString::number(used > quota ? quota : used));
    EdtCPVerfuegbar->setText(QString::number(used > quota ? 0 : quota - used));
    for (QWidget* w : std::initializer_list<QWidget*>{LblCP1, LblCP2, LblCP3, LblCP4, EdtCPVerbraucht,
                                                      EdtCPEinheiten, EdtCPVerfuegbar})
        w->setEnabled(m_setup.cityPlusTicked);
}

// Reads ViewedFile into m_table, selects all entries and brings the end of the log into view. On
// failure it leaves an empty table, reports the error, schedules the closing of the window and
// returns false.
bool TFrmLog::LoadLog()
{
    WaitCursor wait;
    setWindowTitle(QStringLiteral("Logdatei anzeigen / ") + apppaths::fileName(ViewedFile));
    std::optional<LogTable> loaded = LogTable::load(ViewedFile);
    // The model points at m_table itself, so it must let go before the table is replaced and gets
    // the pointer back once the new content is in place.
    m_model->setTable(nullptr);
    if (!loaded) {
        m_table = LogTable();
        wait.restore();
        fail(QStringLiteral("Fehler beim Lesen der Logdatei!"));
        return false;
    }
    m_table = std::move(*loaded);
    m_model->setTable(&m_table);
    GridLog->horizontalHeader()->setVisible(m_model->hasTitleRow());
    const int n = m_table.rowCount();
    // A log with a header alone, or with no rows, ends up as the empty selection here.
    SelectRows(1, n - 1);
    // The newest entries in view.
    GridLog->scrollToTop();
    // Scrolls down just when the rows do not fit: 20 rows of 18 pixels need 360, which moves a
    // view 300 pixels high to the end but leaves one of 400 at the top.
    if (m_model->rowCount() > 0) {
        const int rowHeight = GridLog->verticalHeader()->defaultSectionSize();
        if (m_model->rowCount() * rowHeight > GridLog->viewport()->height()) GridLog->scrollToBottom();
    }
    return true;
}

// Takes table rows in either order and cuts them to the entries 1 to n - 1. With n = 10, (12, 3)
// selects 3 to 9 and (0, 2) selects 1 to 2. A block wholly outside the entries, such as (n, n),
// clears the selection.
void TFrmLog::SelectRows(int first, int last)
{
    const int n = m_table.rowCount();
    const int a = std::min(first, last);
    const int b = std::min(std::max(first, last), n - 1);
    QItemSelectionModel* selection = GridLog->selectionModel();
    if (n <= 1 || a >= n || b < 1) {
        selection->clearSelection();
    } else {
        const QModelIndex top = m_model->index(m_model->modelRow(std::max(a, 1)), 0);
        const QModelIndex bottom = m_model->index(m_model->modelRow(b), LogColumnCount - 1);
        selection->select(QItemSelection(top, bottom), QItemSelectionModel::ClearAndSelect);
        // Moves the current cell to the block's start; NoUpdate keeps that from changing the
        // selection just made.
        selection->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
    }
    // A selection made in code brings no mouse or key release, so the summary has to be refreshed
    // here.
    UpdateSummary();
}

// Joins the selected ranges into one block and converts it from model rows to table rows. Nothing
// selected, or a table without a title row, gives {n, n}, which callers recognise by the first row
// not being below n.
std::pair<int, int> TFrmLog::selectedRows() const
{
    const int n = m_table.rowCount();
    int top = -1, bottom = -1;
    for (const QItemSelectionRange& range : GridLog->selectionModel()->selection()) {
        if (top < 0 || range.top() < top) top = range.top();
        bottom = std::max(bottom, range.bottom());
    }
    if (top < 0 || !m_model->hasTitleRow()) return {n, n};
    return {m_model->tableRow(top), m_model->tableRow(bottom)};
}

// Leaves the date fields alone, so after a filter without a match the user still sees the dates
// typed in.
void TFrmLog::clearSummary()
{
    for (QLineEdit* e : {EdtDauer, EdtEinheiten, EdtDM, EdtEintraege, EdtDDauer, EdtDEinheiten, EdtDDM})
        e->clear();
}

// Sums the selected block and writes the totals, the averages and the block's dates into the
// fields. If a cell cannot be converted, the message appears and the fields keep their former
// texts. Setting the date texts here does not start the date filter, which reacts to losing the
// focus.
void TFrmLog::UpdateSummary()
{
    const int n = m_table.rowCount();
    const auto [top, bottom] = selectedRows();
    if (n <= 1 || top < 1 || top >= n) {
        clearSummary();
        return;
    }
    const std::variant<LogTotals, ConversionError> totals = sumRows(m_table, top, bottom);
    if (const auto* error = std::get_if<ConversionError>(&totals)) {
        Dialogs::instance().message(this, Dialogs::Icon::Error, error->message);
        return;
    }
    const SummaryTexts s = summaryTexts(std::get<LogTotals>(totals));
    EdtDauer->setText(s.dauer);
    EdtEinheiten->setText(s.einheiten);
    EdtDM->setText(s.dm);
    EdtDatumVon->setText(s.datumVon);
    EdtDatumBis->setText(s.datumBis);
    EdtEintraege->setText(s.eintraege);
    EdtDDauer->setText(s.dDauer);
    EdtDEinheiten->setText(s.dEinheiten);
    EdtDDM->setText(s.dDM);
    // A text too long for its field shows its start, not its last digits.
    for (QLineEdit* e : {EdtDauer, EdtEinheiten, EdtDM, EdtEintraege, EdtDDauer, EdtDEinheiten, EdtDDM})
        e->setCursorPosition(0);
}

QString TFrmLog::dateText(const QLineEdit* edit) const
{
    // The text with its literal points and a blank for every empty place: "  .  .  ".
    return edit->displayText().replace(QLatin1Char('_'), QLatin1Char(' '));
}

// Serves both date fields: selects the entries between the two dates. Without a match it selects
// nothing; with one, SelectRows leads to UpdateSummary, which replaces the typed dates with those
// of the selected block.
void TFrmLog::EdtDatumVonExit()
{
    const int year = datetime::toQDate(Clock::instance().today()).year();
    const auto found = findDateRange(m_table, dateText(EdtDatumVon), dateText(EdtDatumBis), year);
    if (const auto* error = std::get_if<ConversionError>(&found)) {
        Dialogs::instance().message(this, Dialogs::Icon::Error, error->message);
        return;
    }
    const int n = m_table.rowCount();
    const auto* range = std::get_if<RowRange>(&found);
    if (!range) {
        SelectRows(n, n);
        return;
    }
    SelectRows(range->first, range->last);
    // At least 1, as the height is the divisor in the next line.
    const int rowHeight = std::max(1, GridLog->verticalHeader()->defaultSectionSize());
    const int visibleRows = GridLog->viewport()->height() / rowHeight;
    // Scrolls if more rows follow from the first match than fit. With 15 visible rows and n = 100,
    // a match at row 40 leaves 60 rows and goes to the top; one at row 90 leaves 10 and needs no
    // such scroll.
    if (visibleRows < n - range->first)
        GridLog->scrollTo(m_model->index(m_model->modelRow(range->first), 0),
                          QAbstractItemView::PositionAtTop);
}

void TFrmLog::BtnAllesMarkClick()
{
    SelectRows(1, m_table.rowCount() - 1);
}

// setText moves no focus, so the filter must be started by hand, after both fields are filled.
void TFrmLog::BtnAktMonatClick()
{
    const auto [von, bis] = currentMonthRange(datetime::toQDate(Clock::instance().today()));
    EdtDatumBis->setText(bis);
    EdtDatumVon->setText(von);
    EdtDatumVonExit();
}

// popup() returns at once; the choice arrives later through the action's triggered signal in
// LogPopupItemClick.
void TFrmLog::BtnChangeLogClick()
{
    // The button's left offset in the y sum is intended: the menu has always
    // opened at that height, and users know it there.
    LogPopup->popup(
        QPoint(x() + PnlBtn->x() + BtnChangeLog->x(), y() + PnlBtn->y() + BtnChangeLog->x() + 75));
}

void TFrmLog::LogPopupItemClick(QAction* item)
{
    // Set before loading because LoadLog reads its path from here, and a later deletion works on
    // the same file.
    ViewedFile = logFilePath(m_setup.logFolder, item->data().toString());
    if (LoadLog()) SelectRows(1, m_table.rowCount() - 1);
}

void TFrmLog::BtnAbkClick()
{
    // The window deletes itself when closed, which sets this QPointer to null, so the next click
    // opens a new one. While it is open, further clicks do nothing.
    if (m_abk) return;
    m_abk = new TFrmAbk(this);
    m_abk->show();
}

void TFrmLog::BtnLoeschClick()
{
    if (m_table.rowCount() <= 1) return;
    if (!Dialogs::instance().confirm(this, QStringLiteral("Sollen die markierten Zeilen gelöscht werden?")))
        return;
    WaitCursor wait;
    // Row numbers count within m_table as last loaded, so the table goes along with the path.
    // After a deletion they no longer fit the file, and LoadLog has to read it again.
    const auto [top, bottom] = selectedRows();
    switch (deleteLogRows(ViewedFile, m_table, top, bottom)) {
    case DeletionResult::Deleted:
        LoadLog();
        break;
    case DeletionResult::NotStarted:
        wait.restore();
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Zeilen konnten nicht gelöscht werden!"));
        // The file may have changed since it was read: show it as it is.
        LoadLog();
        break;
    case DeletionResult::CopyFailed:
        wait.restore();
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Logdatei konnte nicht gelöscht werden!"));
        // Read by the caller through logEnabled(), and by the destructor, which then skips saving
        // the geometry.
        m_logEnabled = false;
        closeLater();
        break;
    }
}

// Takes the totals from the fields as they are shown rather than summing again, so it relies on
// UpdateSummary having run for the current selection.
LogPrintout TFrmLog::printout() const
{
    LogPrintout p;
    p.datumVon = dateText(EdtDatumVon);
    p.datumBis = dateText(EdtDatumBis);
    const auto cells = [this](int row) {
        // The size must not fall below LogColumnCount, as the loop writes that many cells.
        std::array<QString, 10> c;
        for (int i = 0; i < LogColumnCount; ++i)
            c[size_t(i)] = m_table.cell(row, i);
        return c;
    };
    const int n = m_table.rowCount();
    if (n > 0) p.titles = cells(0);
    const auto [top, bottom] = selectedRows();
    if (top >= n) {
        // The empty selection still prints its one empty line.
        p.rows.emplace_back();
    } else {
        for (int row = top; row <= bottom; ++row)
            p.rows.push_back(cells(row));
    }
    p.eintraege = EdtEintraege->text();
    p.dauer = EdtDauer->text();
    p.einheiten = EdtEinheiten->text();
    p.dm = EdtDM->text();
    p.dDauer = EdtDDauer->text();
    p.dEinheiten = EdtDEinheiten->text();
    p.dDM = EdtDDM->text();
    return p;
}

void TFrmLog::BtnDruckenClick()
{
    if (m_table.rowCount() <= 1) return;
    // Collected once at the click. The lambda below holds it by reference and so must be called
    // before this method returns.
    const LogPrintout p = printout();
    printOrSaveAsPdf(this, kJobName, m_setup.logFolder + QStringLiteral("Logdatei.pdf"),
                     [&](const QString& path) { return printToPdf(path, kJobName, p); });
}

// Watches the two date fields and the grid, and hands each event on instead of consuming it. The
// arrow keys change the selection on the press, so by the release the new block can be summed.
bool TFrmLog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == EdtDatumVon || watched == EdtDatumBis) && event->type() == QEvent::FocusOut) {
        // Leaving the field, not the window: a message box or menu taking the
        // focus is no exit.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) EdtDatumVonExit();
    } else if (watched == GridLog && event->type() == QEvent::KeyRelease) {
        UpdateSummary(); // GridLogKeyUp
    }
    return QDialog::eventFilter(watched, event);
}

// The message comes first and the closing is put off, so the calling method can still finish on a
// living window.
void TFrmLog::fail(const QString& message)
{
    Dialogs::instance().message(this, Dialogs::Icon::Error, message);
    closeLater();
}

// A timer of 0 fires from the event loop, once the current handler has returned. With this as its
// context, the call is dropped if the window is destroyed before that.
void TFrmLog::closeLater()
{
    // Also when this happens while the window is being shown.
    QTimer::singleShot(0, this, [this] { reject(); });
}

// The two loops below index the settings' width array by grid column.
static_assert(LogColumnCount == LogViewerGeometry::ColumnCount, "a width for each column");

// Used in both directions: as the defaults when loading and as the values to save.
LogViewerGeometry TFrmLog::geometry() const
{
    LogViewerGeometry g;
    g.width = width();
    g.height = height();
    for (int i = 0; i < LogColumnCount; ++i)
        g.columnWidths[size_t(i)] = GridLog->columnWidth(i);
    return g;
}

void TFrmLog::LoadGeometry()
{
    // One read of the file; a key it lacks keeps the window's own size.
    const LogViewerGeometry g =
        settings::loadLogViewerGeometry(IniDocument::load(m_setup.iniFileName), geometry());
    // The minimum size set in the constructor still applies, so a smaller stored size opens at 464
    // by 285.
    resize(g.width, g.height);
    for (int i = 0; i < LogColumnCount; ++i)
        GridLog->setColumnWidth(i, g.columnWidths[size_t(i)]);
}

void TFrmLog::SaveGeometry()
{
    // One replacement of the file for all twelve keys; a refused one leaves it as it was.
    IniDocument doc = IniDocument::load(m_setup.iniFileName);
    settings::saveLogViewerGeometry(doc, geometry());
    doc.save(m_setup.iniFileName);
}
