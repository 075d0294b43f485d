/*
 * Loads a call log, sums it by the chosen grouping, prices its calls again, works out what they
 * would cost under other settings, and exports the results as CSV, PNG, SVG or PDF. openLog()
 * reads the file on a worker thread and analysisDone() passes the result on: updateTotals() works
 * at once, while reprice() and updateWhatIf() start further workers through runBeside(). Workers
 * hold a shared pointer to the log and copies of the settings, and their answers return to the
 * window's thread, where a counter taken at the start tells whether they are still wanted. The
 * text tables and totals kept in members feed the grids as well as the exports. updateTotals() has
 * to run before reprice(), because it alone reports an unreadable date.
 */
#include "FrmAuswertix.h"

#include <numeric>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTableWidget>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include "log/LogFiles.h"
#include "log/LogTable.h"
#include "log/PrintSpooler.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/Formats.h"

namespace {

const QString kTitle = QStringLiteral("Auswertix");
const QString kJobName = QStringLiteral("Auswertix");
constexpr int kProgressDelayMs = 500;
// Caps the rows put into the two grids of the re-pricing page. The cut is made on copies, so
// exports still get the full lists.
constexpr qsizetype kMostRowsShown = 5000;

// Returns the widget itself, so that creating, naming and storing it fit in one expression.
template <typename T> T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QTableWidget* grid(QWidget* parent, const char* name)
{
    auto* g = named(new QTableWidget(parent), name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStretchLastSection(true);
    g->setAlternatingRowColors(true);
    return g;
}

// Figures stand right-aligned; the first column and texts on the left.
bool isFigure(const QString& text)
{
    // An empty cell is no figure. "1,20", "00:03:15" and "-0,12" pass, while "12.03.1999" fails on
    // its dots and so stays on the left like a text.
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (!c.isDigit() && c != QLatin1Char(',') && c != QLatin1Char(':') && c != QLatin1Char('-'))
            return false;
    return true;
}

void fillGrid(QTableWidget* g, const TextTable& t)
{
    // clear() drops items and header texts but keeps the grid's size, so both counts are set anew
    // below. The grid owns the items put into it and deletes them here on the next filling.
    g->clear();
    g->setColumnCount(int(t.header.size()));
    g->setHorizontalHeaderLabels(t.header);
    g->setRowCount(int(t.rows.size()));
    for (int r = 0; r < int(t.rows.size()); ++r)
        for (int c = 0; c < int(t.rows[r].size()); ++c) {
            auto* item = new QTableWidgetItem(t.rows[r][c]);
            if (c > 0 && isFigure(t.rows[r][c])) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            g->setItem(r, c, item);
        }
    g->resizeColumnsToContents();
    // A visible grid's last column keeps the width just given and would stop
    // filling the grid, unlike one filled while its page is hidden.
    g->horizontalHeader()->setStretchLastSection(false);
    g->horizontalHeader()->setStretchLastSection(true);
}

// An empty field gives no date and leaves *bad alone; a text that is no date gives none either but
// sets *bad. The flag is never set back to false here, so one flag can collect the outcome of
// several fields.
std::optional<QDate> fieldDate(const QLineEdit* edit, bool* bad)
{
    const QString text = edit->text().trimmed();
    if (text.isEmpty()) return std::nullopt;
    const std::optional<QDate> d = fmt::parseDate(text, QDate::currentDate().year());
    if (!d) *bad = true;
    return d;
}

} // namespace

// The result of reading one file. It is filled on the worker and then shared: the window replaces
// its pointer on the next file instead of changing the log in place, so a worker still computing
// on the old log keeps it alive. An unreadable file leaves readable false and the log empty.
struct TFrmAuswertix::Analysis
{
    bool readable = false;
    CallLog log;
};

// Runs work beside the window and hands its result to done on the window's
// thread. Reading a file stops the window with a progress box; the rest shows
// its progress in the status bar and leaves the window to the user. Either
// appears only when the work takes longer than half a second.
template <typename Result>
void TFrmAuswertix::runBeside(const QString& label, bool modal, std::function<Result()> work,
                              std::function<void(Result)> done)
{
    // Counts the work under way, outdated work included, for busy() and for hiding the progress
    // bar. The work function runs on a pool thread, so it must not touch widgets or members of the
    // window; callers give it copies.
    ++m_running;
    // As a child of the window the watcher goes with it, and done is then not called for a window
    // that no longer exists.
    auto* watcher = new QFutureWatcher<Result>(this);
    QProgressDialog* progress = nullptr;
    if (modal) {
        // A range from 0 to 0 shows a moving bar without a percentage, as the length of the work
        // is unknown.
        progress = new QProgressDialog(label, QString(), 0, 0, this);
        progress->setObjectName(QStringLiteral("FrmFortschritt"));
        progress->setWindowTitle(kTitle);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(kProgressDelayMs);
        progress->setCancelButton(nullptr);
        // The first value starts the wait for the minimum duration.
        progress->setValue(0);
    } else {
        // With the watcher as context the timer's call is dropped once the watcher is deleted. The
        // check inside covers the short time between its finishing and its deletion.
        QTimer::singleShot(kProgressDelayMs, watcher, [this, watcher, label] {
            if (watcher->isFinished()) return;
            PrgArbeit->setFormat(label);
            PrgArbeit->show();
        });
    }
    // Connected before setFuture(), so that work which ends at once cannot finish unnoticed.
    connect(watcher, &QFutureWatcher<Result>::finished, this, [this, watcher, progress, done] {
        if (progress) {
            // The box is closed before done runs, because done may open a message of its own,
            // which must not stand behind a modal progress box.
            progress->reset();
            progress->deleteLater();
        }
        // Counted down before done, which may start more work. After a file is read, the count
        // goes from 1 to 0, done starts the what-if and the re-pricing and makes it 2, and the
        // check below leaves the bar alone until both have ended.
        --m_running;
        done(watcher->result());
        if (m_running == 0) PrgArbeit->hide();
        // Deleted later, not at once, since this runs inside the watcher's own signal.
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

TFrmAuswertix::TFrmAuswertix(AnalysisSetup setup, QWidget* parent)
    : QMainWindow(parent), m_setup(std::move(setup))
{
    setObjectName(QStringLiteral("FrmAuswertix"));
    setWindowTitle(kTitle);
    buildForm();
    fillLogChoice();
}

TFrmAuswertix::~TFrmAuswertix() = default;

// Creates the widgets, sets their starting values and connects the signals last, so that filling
// the boxes does not set off a calculation. The order of the tabs matters: currentTable() and
// BtnDruckenClick() go by their index, 0 totals, 1 chart, 2 re-pricing, 3 what-if.
void TFrmAuswertix::buildForm()
{
    auto* central = new QWidget(this);
    auto* main = new QVBoxLayout(central);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("&Logdatei:"), central));
    CbxLogdatei = named(new QComboBox(central), "CbxLogdatei");
    CbxLogdatei->setMinimumContentsLength(24);
    static_cast<QLabel*>(fileRow->itemAt(0)->widget())->setBuddy(CbxLogdatei);
    fileRow->addWidget(CbxLogdatei, 1);
    BtnDatei = named(new QPushButton(QStringLiteral("Andere &Datei..."), central), "BtnDatei");
    fileRow->addWidget(BtnDatei);
    main->addLayout(fileRow);

    auto* filterRow = new QHBoxLayout;
    auto* nachLabel = new QLabel(QStringLiteral("Summen &nach:"), central);
    CbxNach = named(new QComboBox(central), "CbxNach");
    // updateTotals() casts the index of this box to Grouping, so the captions must come in the
    // order of that enumeration.
    CbxNach->addItems(groupingCaptions());
    nachLabel->setBuddy(CbxNach);
    filterRow->addWidget(nachLabel);
    filterRow->addWidget(CbxNach);
    filterRow->addSpacing(16);
    auto* vonLabel = new QLabel(QStringLiteral("&Von:"), central);
    EdtVon = named(new QLineEdit(central), "EdtVon");
    auto* bisLabel = new QLabel(QStringLiteral("&Bis:"), central);
    EdtBis = named(new QLineEdit(central), "EdtBis");
    for (QLineEdit* e : {EdtVon, EdtBis}) {
        e->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
        e->setMaximumWidth(110);
    }
    vonLabel->setBuddy(EdtVon);
    bisLabel->setBuddy(EdtBis);
    filterRow->addWidget(vonLabel);
    filterRow->addWidget(EdtVon);
    filterRow->addWidget(bisLabel);
    filterRow->addWidget(EdtBis);
    filterRow->addStretch(1);
    main->addLayout(filterRow);

    TabAuswertung = named(new QTabWidget(central), "TabAuswertung");
    GridSummen = grid(TabAuswertung, "GridSummen");
    TabAuswertung->addTab(GridSummen, QStringLiteral("&Summen"));
    Diagramm = named(new BarChart(TabAuswertung), "Diagramm");
    TabAuswertung->addTab(Diagramm, QStringLiteral("D&iagramm"));

    auto* repricing = named(new QWidget(TabAuswertung), "TabNachrechnen");
    auto* rl = new QVBoxLayout(repricing);
    LblEinstellungen = named(new QLabel(repricing), "LblEinstellungen");
    LblEinstellungen->setWordWrap(true);
    rl->addWidget(LblEinstellungen);
    LblNachrechnen = named(new QLabel(repricing), "LblNachrechnen");
    rl->addWidget(LblNachrechnen);
    GridNachrechnen = grid(repricing, "GridNachrechnen");
    rl->addWidget(GridNachrechnen, 3);
    rl->addWidget(new QLabel(QStringLiteral("Nicht nachrechenbar:"), repricing));
    GridNichtNachrechenbar = grid(repricing, "GridNichtNachrechenbar");
    rl->addWidget(GridNichtNachrechenbar, 1);
    TabAuswertung->addTab(repricing, QStringLiteral("Nac&hrechnen"));

    auto* whatIf = named(new QWidget(TabAuswertung), "TabWasWaere");
    auto* wl = new QVBoxLayout(whatIf);
    auto* choice = new QGroupBox(QStringLiteral("Dieselben Verbindungen, berechnet mit:"), whatIf);
    auto* cl = new QGridLayout(choice);
    cl->addWidget(new QLabel(QStringLiteral("Tarifzone:"), choice), 0, 0);
    CbxWasZone = named(new QComboBox(choice), "CbxWasZone");
    // Entry 0 stands for no zone of its own. The zones follow one place later, so updateWhatIf()
    // takes 1 off the index, which counts on tzCity being 0.
    CbxWasZone->addItem(QStringLiteral("wie protokolliert"));
    for (int z = tzCity; z <= tzTOnline; ++z)
        CbxWasZone->addItem(tariff::zoneMenuCaption(TTariffZone(z)).remove(QLatin1Char('&')));
    cl->addWidget(CbxWasZone, 0, 1);
    ChkWasCityPlus = named(new QCheckBox(QStringLiteral("CityPlus"), choice), "ChkWasCityPlus");
    ChkWasCityWeekend = named(new QCheckBox(QStringLiteral("CityWeekend"), choice), "ChkWasCityWeekend");
    ChkWasBuendelung = named(new QCheckBox(QStringLiteral("Kanalbündelung"), choice), "ChkWasBuendelung");
    RadWasAnalog = named(new QRadioButton(QStringLiteral("Analog"), choice), "RadWasAnalog");
    RadWasISDN = named(new QRadioButton(QStringLiteral("ISDN"), choice), "RadWasISDN");
    cl->addWidget(ChkWasCityPlus, 0, 2);
    cl->addWidget(ChkWasCityWeekend, 0, 3);
    cl->addWidget(ChkWasBuendelung, 0, 4);
    cl->addWidget(RadWasAnalog, 1, 2);
    cl->addWidget(RadWasISDN, 1, 3);
    cl->setColumnStretch(5, 1);
    wl->addWidget(choice);
    GridWasWaere = grid(whatIf, "GridWasWaere");
    wl->addWidget(GridWasWaere, 1);
    TabAuswertung->addTab(whatIf, QStringLiteral("&Was wäre wenn"));
    main->addWidget(TabAuswertung, 1);

    auto* buttons = new QHBoxLayout;
    BtnCsv = named(new QPushButton(QStringLiteral("&CSV speichern..."), central), "BtnCsv");
    BtnPng = named(new QPushButton(QStringLiteral("Diagramm als &PNG..."), central), "BtnPng");
    BtnSvg = named(new QPushButton(QStringLiteral("Diagramm als S&VG..."), central), "BtnSvg");
    BtnDrucken = named(new QPushButton(QStringLiteral("D&rucken"), central), "BtnDrucken");
    auto* close = named(new QPushButton(QStringLiteral("Schl&ießen"), central), "BtnSchliessen");
    for (QPushButton* b : {BtnCsv, BtnPng, BtnSvg, BtnDrucken})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    main->addLayout(buttons);
    setCentralWidget(central);
    LblStatus = named(new QLabel(this), "LblStatus");
    statusBar()->addWidget(LblStatus, 1);
    PrgArbeit = named(new QProgressBar(this), "PrgArbeit");
    // No end is known for the work, so the bar only moves; runBeside() sets its text.
    PrgArbeit->setRange(0, 0);
    PrgArbeit->setTextVisible(true);
    PrgArbeit->setMinimumWidth(260);
    PrgArbeit->hide();
    statusBar()->addPermanentWidget(PrgArbeit);

    // The what-if starts from the settings the calls are re-priced with.
    ChkWasCityPlus->setChecked(m_setup.pricing.cityPlus);
    ChkWasCityWeekend->setChecked(m_setup.pricing.cityWeekend);
    ChkWasBuendelung->setChecked(m_setup.pricing.bundling);
    (m_setup.pricing.analog ? RadWasAnalog : RadWasISDN)->setChecked(true);
    LblEinstellungen->setText(pricingSettingsText(m_setup));

    // activated comes only from the user's choice, so fillLogChoice() can change the box without
    // opening a file. It also comes when the entry already shown is picked, which lets the first
    // entry be opened at the start.
    connect(CbxLogdatei, &QComboBox::activated, this, &TFrmAuswertix::CbxLogdateiChange);
    connect(BtnDatei, &QPushButton::clicked, this, &TFrmAuswertix::BtnDateiClick);
    // Another grouping changes the totals and the chart only; the prices do not depend on it, so
    // reprice() is left out.
    connect(CbxNach, &QComboBox::currentIndexChanged, this, &TFrmAuswertix::updateTotals);
    // editingFinished waits for Enter or the loss of focus, so a half-typed date is not reported
    // as wrong.
    for (QLineEdit* e : {EdtVon, EdtBis})
        connect(e, &QLineEdit::editingFinished, this, &TFrmAuswertix::RangeChange);
    connect(CbxWasZone, &QComboBox::currentIndexChanged, this, &TFrmAuswertix::updateWhatIf);
    // RadWasISDN is missing on purpose: the two radio buttons exclude each other, so RadWasAnalog
    // toggles on either choice, and connecting both would start the calculation twice.
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{ChkWasCityPlus, ChkWasCityWeekend,
                                                                      ChkWasBuendelung, RadWasAnalog})
        connect(b, &QAbstractButton::toggled, this, &TFrmAuswertix::updateWhatIf);
    connect(BtnCsv, &QPushButton::clicked, this, &TFrmAuswertix::BtnCsvClick);
    connect(BtnPng, &QPushButton::clicked, this, &TFrmAuswertix::BtnPngClick);
    connect(BtnSvg, &QPushButton::clicked, this, &TFrmAuswertix::BtnSvgClick);
    connect(BtnDrucken, &QPushButton::clicked, this, &TFrmAuswertix::BtnDruckenClick);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    resize(820, 560);
}

void TFrmAuswertix::fillLogChoice()
{
    // The log files of the program's folder, as the program lists them.
    CbxLogdatei->clear();
    // The text shows the name, the item's data holds the path that CbxLogdateiChange() opens and
    // that is looked up below.
    for (const QString& name : listLogFiles(m_setup.folder).sorted)
        CbxLogdatei->addItem(name, logFilePath(m_setup.folder, name));
    // Selects the open log again after the refill. One from another folder is not in the list and
    // is added under its full path; the clear() above has removed any such entry from before. With
    // no log open, the box shows its first entry although nothing is loaded.
    if (!m_file.isEmpty()) {
        const int at = CbxLogdatei->findData(m_file);
        if (at >= 0) {
            CbxLogdatei->setCurrentIndex(at);
        } else {
            CbxLogdatei->addItem(m_file, m_file);
            CbxLogdatei->setCurrentIndex(CbxLogdatei->count() - 1);
        }
    }
}

bool TFrmAuswertix::busy() const
{
    return m_running > 0;
}

void TFrmAuswertix::openLog(const QString& path)
{
    // Set before fillLogChoice(), which selects the entry by it. The title and m_file name the new
    // file even if reading it then fails.
    m_file = path;
    setWindowTitle(kTitle + QStringLiteral(" - ") + apppaths::fileName(path));
    fillLogChoice();
    // Each call takes a new number and the answer carries it along, so when two files are opened
    // in quick succession, a late answer for the first is dropped.
    const int generation = ++m_generation;
    runBeside<std::shared_ptr<Analysis>>(
        QStringLiteral("Logdatei wird gelesen..."), true,
        [path] {
            auto a = std::make_shared<Analysis>();
            std::optional<CallLog> log = readCallLogFile(path);
            // Returned with readable still false. The pointer is never null, so analysisDone() can
            // use it unchecked.
            if (!log) return a;
            a->readable = true;
            a->log = std::move(*log);
            return a;
        },
        [this, generation](std::shared_ptr<Analysis> a) {
            if (generation != m_generation) return; // a later file was chosen meanwhile
            m_analysis = std::move(a);
            // These results belong to the former log. reprice() would clear them as well, but it
            // returns early when a date field cannot be read.
            m_repricing.reset();
            analysisDone();
        });
}

// Needs m_analysis to be set. A file that could not be read still goes on to the calculations
// below: its log is empty, so with readable dates the pages are filled from that instead of
// keeping the figures of the former file.
void TFrmAuswertix::analysisDone()
{
    if (!m_analysis->readable) {
        LblStatus->setText(QStringLiteral("Die Logdatei kann nicht gelesen werden."));
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Fehler beim Lesen der Logdatei!"));
    } else {
        QString status = QStringLiteral("%1 Verbindungen").arg(m_analysis->log.calls.size());
        const std::vector<DamagedLine>& damaged = m_analysis->log.damaged;
        if (!damaged.empty()) {
            QStringList lines;
            for (size_t i = 0; i < damaged.size() && i < 10; ++i)
                lines << QString::number(damaged[i].line);
            status += QStringLiteral(", %1 beschädigte Zeile%2 übergangen (Zeile %3%4)")
                          .arg(damaged.size())
                          .arg(damaged.size() == 1 ? QString() : QStringLiteral("n"))
                          .arg(lines.join(QStringLiteral(", ")))
                          .arg(damaged.size() > 10 ? QStringLiteral(", ...") : QString());
            // The tip has room for the reasons too and lists up to thirty lines.
            LblStatus->setToolTip([&] {
                QStringList tips;
                for (size_t i = 0; i < damaged.size() && i < 30; ++i)
                    tips << QStringLiteral("Zeile %1: %2").arg(damaged[i].line).arg(damaged[i].reason);
                return tips.join(QLatin1Char('\n'));
            }());
        } else {
            // Removes the tip a former log with damaged lines may have left.
            LblStatus->setToolTip(QString());
        }
        LblStatus->setText(status + QLatin1Char('.'));
    }
    // Totals first: they report an unreadable date, and reprice() then returns without a second
    // message.
    updateTotals();
    reprice();
}

void TFrmAuswertix::RangeChange()
{
    updateTotals();
    reprice();
}

// Starts both calculations that depend on the prices. With an unreadable date it returns before
// anything is cleared, so the former figures stay on view.
void TFrmAuswertix::reprice()
{
    const std::optional<DayRange> range = dayRange();
    if (!range) return; // the totals have said why
    m_repricing.reset();
    // Called while m_repricing is empty, so that the page drops its old lists and says that the
    // work is under way. The worker's answer calls it again with the result.
    updateRepricing();
    updateWhatIf();
    if (!m_analysis || !m_analysis->readable) return;
    // The worker holds its own pointer and its own copy of the settings, so a new file chosen
    // meanwhile does not pull the log away from under it.
    const std::shared_ptr<Analysis> analysis = m_analysis;
    const PricingSettings pricing = m_setup.pricing;
    // Only the answer to the last question counts.
    const int question = ++m_repricingQuestion;
    runBeside<std::shared_ptr<RepricingResult>>(
        QStringLiteral("Verbindungen werden nachgerechnet..."), false,
        [analysis, pricing, range = *range] {
            return std::make_shared<RepricingResult>(repriceLog(analysis->log, pricing, range));
        },
        [this, question](std::shared_ptr<RepricingResult> r) {
            if (question != m_repricingQuestion) return;
            m_repricing = std::move(r);
            updateRepricing();
        });
}

// No value means that a field holds something that is not a date. An empty field is valid and
// leaves its end of the range as DayRange sets it. Both fields are read even if the first is
// wrong.
std::optional<DayRange> TFrmAuswertix::dayRange()
{
    bool bad = false;
    DayRange range;
    if (const std::optional<QDate> from = fieldDate(EdtVon, &bad)) range.from = *from;
    if (const std::optional<QDate> to = fieldDate(EdtBis, &bad)) range.to = *to;
    if (bad) return std::nullopt;
    return range;
}

void TFrmAuswertix::updateTotals()
{
    const std::optional<DayRange> range = dayRange();
    if (!range) {
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Bitte ein Datum in der Form TT.MM.JJJJ eingeben."));
        return;
    }
    static const CallLog kEmpty;
    // Before a log is opened the totals come from an empty one. It is static because the reference
    // has to outlive this line.
    const CallLog& log = m_analysis ? m_analysis->log : kEmpty;
    m_totals = computeTotals(log, Grouping(CbxNach->currentIndex()), m_setup.pricing.startDay, *range);
    m_totalsText = totalsTable(m_totals, true);
    fillGrid(GridSummen, m_totalsText);
    // Makes the last row, the sum, bold. Without rows the index is -1 and item() gives null, so
    // nothing is done. The loop uses each item unchecked, so the row must have a cell for every
    // column.
    if (QTableWidgetItem* sum = GridSummen->item(GridSummen->rowCount() - 1, 0)) {
        QFont bold = sum->font();
        bold.setBold(true);
        for (int c = 0; c < GridSummen->columnCount(); ++c)
            GridSummen->item(GridSummen->rowCount() - 1, c)->setFont(bold);
        // Bold text is wider than what fillGrid() measured, so the columns are fitted once more.
        GridSummen->resizeColumnsToContents();
    }
    Diagramm->setData(chartData());
}

// Built from the totals last computed, not from the fields, so the chart on screen, the image
// files and the printed chart agree even while a date field holds an unreadable text. Label and
// amount of a row share the same index.
BarChartData TFrmAuswertix::chartData() const
{
    BarChartData d;
    d.title = QStringLiteral("Kosten je %1 in DM").arg(groupingTitle(m_totals.grouping));
    for (const TotalsRow& r : m_totals.rows) {
        d.labels << r.key;
        d.cents.push_back(r.cents);
    }
    return d;
}

// Shows whatever m_repricing holds, and an empty result while it holds nothing. It is called once
// when the work starts and once when its answer arrives.
void TFrmAuswertix::updateRepricing()
{
    static const RepricingResult kNone;
    const RepricingResult& r = m_repricing ? *m_repricing : kNone;
    m_differencesText = differencesTable(r);
    m_notRepricedText = notRepricedTable(r);
    // A log priced under settings it was not metered with can differ in
    // every line: the window lists the first ones, the CSV all of them.
    const auto shown = [](TextTable t) {
        if (t.rows.size() > kMostRowsShown) t.rows.resize(kMostRowsShown);
        return t;
    };
    fillGrid(GridNachrechnen, shown(m_differencesText));
    fillGrid(GridNichtNachrechenbar, shown(m_notRepricedText));
    const QString calls =
        r.checked == 1 ? QStringLiteral("1 Verbindung") : QStringLiteral("%1 Verbindungen").arg(r.checked);
    QString text;
    // Asked first, because the empty result used while the work is running would otherwise read as
    // if no call had been checked.
    if (!m_repricing && m_analysis && m_analysis->readable)
        text = QStringLiteral("Die Verbindungen werden nachgerechnet...");
    else if (r.checked == 0)
        text = QStringLiteral("Keine Verbindung nachgerechnet.");
    else if (r.differences.empty())
        text = calls + (r.checked == 1
                            ? QStringLiteral(" nachgerechnet: sie stimmt mit den Tariftabellen überein.")
                            : QStringLiteral(" nachgerechnet: alle stimmen mit den Tariftabellen überein."));
    else
        text = QStringLiteral("%1 nachgerechnet, %2 %3 ab:")
                   .arg(calls)
                   .arg(r.differences.size())
                   .arg(r.differences.size() == 1 ? QStringLiteral("weicht") : QStringLiteral("weichen"));
    // The colon at the end gives way to the note: "6200 Verbindungen nachgerechnet, 6000 weichen
    // ab:" becomes "... weichen ab (hier die ersten 5000, alle in der CSV-Datei):". With that many
    // rows there are differences, so the text does end in a colon.
    if (m_differencesText.rows.size() > kMostRowsShown) {
        text.chop(1);
        text += QStringLiteral(" (hier die ersten %1, alle in der CSV-Datei):").arg(kMostRowsShown);
    }
    LblNachrechnen->setText(text);
}

// Gathers the choices of the page into a WhatIf and has the calls summed beside the window. Until
// the answer is there the grid keeps the former table. Without a log only an empty table is shown.
void TFrmAuswertix::updateWhatIf()
{
    if (!m_analysis) {
        m_whatIfText = whatIfTable({});
        fillGrid(GridWasWaere, m_whatIfText);
        return;
    }
    WhatIf w;
    // Index 0 leaves the zone unset, as logged; index 1 gives zone 0, tzCity.
    if (CbxWasZone->currentIndex() > 0) w.zone = TTariffZone(CbxWasZone->currentIndex() - 1);
    // Starts from all the pricing settings and replaces the four the page offers, so the others,
    // such as the billing start day, stay in force.
    w.settings = m_setup.pricing;
    w.settings.cityPlus = ChkWasCityPlus->isChecked();
    w.settings.cityWeekend = ChkWasCityWeekend->isChecked();
    w.settings.bundling = ChkWasBuendelung->isChecked();
    w.settings.analog = RadWasAnalog->isChecked();
    const std::optional<DayRange> range = dayRange();
    // No message here: the check boxes lead here too, and updateTotals() reports a wrong date.
    if (!range) return;
    const std::shared_ptr<Analysis> analysis = m_analysis;
    // Only the answer to the last question counts.
    const int question = ++m_whatIfQuestion;
    runBeside<WhatIfTable>(
        QStringLiteral("Verbindungen werden neu berechnet..."), false,
        [analysis, w, range = *range] { return whatIfTotals(analysis->log, w, range); },
        [this, question](WhatIfTable t) {
            if (question != m_whatIfQuestion) return;
            m_whatIfText = whatIfTable(t);
            fillGrid(GridWasWaere, m_whatIfText);
        });
}

// The table that CSV and printing take for the open tab. Totals and chart share the totals table.
// Until the re-pricing has answered, its page yields the table of an empty result.
TextTable TFrmAuswertix::currentTable() const
{
    switch (TabAuswertung->currentIndex()) {
    case 2:
        // Also the entries that cannot be priced again, listed apart in the window.
        return repricingTable(m_repricing ? *m_repricing : RepricingResult{});
    case 3:
        return m_whatIfText;
    default:
        return m_totalsText;
    }
}

void TFrmAuswertix::CbxLogdateiChange()
{
    const QString path = CbxLogdatei->currentData().toString();
    // Picking the log that is already open does nothing; BtnDateiClick() has no such check and
    // reads it again.
    if (!path.isEmpty() && path != m_file) openLog(path);
}

void TFrmAuswertix::BtnDateiClick()
{
    const QString path = Dialogs::instance().openFile(
        this, QStringLiteral("Logdatei öffnen"), QStringLiteral("Logdateien (*.LOG *.log);;Alle Dateien (*)"),
        m_setup.folder);
    if (!path.isEmpty()) openLog(path);
}

namespace {

// Cuts off only the last suffix, so "1999.05.LOG" gives "1999.05". With no log open the name is
// empty and the fixed one takes its place in the suggested file names.
QString baseName(const QString& file)
{
    const QString name = QFileInfo(file).completeBaseName();
    return name.isEmpty() ? QStringLiteral("Auswertix") : name;
}

} // namespace

void TFrmAuswertix::BtnCsvClick()
{
    // The folder is joined to the name as it is, so m_setup.folder has to end in a separator. The
    // same holds for the image files and the PDF.
    const QString path = Dialogs::instance().saveFile(
        this, QStringLiteral("Tabelle als CSV-Datei speichern"), QStringLiteral("CSV-Dateien (*.csv)"),
        m_setup.folder + baseName(m_file) + QStringLiteral(".csv"));
    if (path.isEmpty()) return;
    // QSaveFile writes beside the target and replaces it only in commit(), so a failed write
    // leaves an existing file as it was. The steps below run in order and the first failure leads
    // to the message.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(csvText(currentTable(), CsvTarget::File)) < 0 ||
        !file.commit())
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Die CSV-Datei konnte nicht geschrieben werden!"));
}

void TFrmAuswertix::BtnPngClick()
{
    const QString path = Dialogs::instance().saveFile(
        this, QStringLiteral("Diagramm als PNG-Datei speichern"), QStringLiteral("PNG-Bilder (*.png)"),
        m_setup.folder + baseName(m_file) + QStringLiteral(".png"));
    if (path.isEmpty()) return;
    // Saves the chart whichever tab is open, in a fixed size instead of that of the window; the
    // SVG uses the same size.
    if (!saveBarChartPng(path, chartData(), QSize(1200, 700)))
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Das Bild konnte nicht geschrieben werden!"));
}

void TFrmAuswertix::BtnSvgClick()
{
    const QString path = Dialogs::instance().saveFile(
        this, QStringLiteral("Diagramm als SVG-Datei speichern"), QStringLiteral("SVG-Bilder (*.svg)"),
        m_setup.folder + baseName(m_file) + QStringLiteral(".svg"));
    if (path.isEmpty()) return;
    if (!saveBarChartSvg(path, chartData(), QSize(1200, 700)))
        Dialogs::instance().message(this, Dialogs::Icon::Error,
                                    QStringLiteral("Das Bild konnte nicht geschrieben werden!"));
}

namespace {

// The table of the current page and the chart below it, on A4 pages.
bool printToPdf(const QString& path, const QString& heading, const TextTable& table,
                const BarChartData& chart)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // Set before the font metrics are made, since they measure for this printer: the widths and
    // heights below are in its pixels, 300 to the inch.
    printer.setResolution(300);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    printer.setDocName(kJobName);
    printer.setCreator(QStringLiteral("Taktomat Pro"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    QFont bold = font;
    bold.setBold(true);
    // Each column as wide as its widest text, the room left shared out. A table
    // too wide for the page turns it sideways; what is still too wide is
    // narrowed in proportion.
    const QFontMetrics normal(font, &printer), strong(bold, &printer);
    // A row is a quarter higher than the font, and half a row is the gap between columns. A font
    // height of 40 gives rows of 50 and gaps of 25.
    const int line = normal.height() * 5 / 4;
    // At least one column, even without a header, because the spare room is divided by their
    // number below.
    std::vector<int> widths(std::max<size_t>(size_t(table.header.size()), 1), 0);
    const auto measure = [&](const QStringList& cells, const QFontMetrics& metrics) {
        for (size_t c = 0; c < widths.size() && c < size_t(cells.size()); ++c)
            widths[c] = std::max(widths[c], metrics.horizontalAdvance(cells[qsizetype(c)]) + line / 2);
    };
    // Measured in bold, as it is drawn; cells beyond the header's columns are neither measured nor
    // drawn.
    measure(table.header, strong);
    for (const QStringList& r : table.rows)
        measure(r, normal);
    const int wanted = std::accumulate(widths.begin(), widths.end(), 0);
    // The painter's origin is the corner of the printable area, so the rectangle is moved to 0,0.
    // It is a function because turning the page changes the answer and it has to be asked again.
    const auto pageRect = [&printer] {
        const QRect r = printer.pageLayout().paintRectPixels(printer.resolution());
        return r.translated(-r.topLeft());
    };
    // Turned before the painter begins, so that the first page already lies sideways.
    if (wanted > pageRect().width()) printer.setPageOrientation(QPageLayout::Landscape);
    const QRect page = pageRect();
    // On a page 2000 wide, columns wanting 2500 shrink a 500 column to 400; six columns wanting
    // 1400 each gain 100. Division rounds down, so together they never pass the edge. The product
    // is taken in 64 bits so that very long texts cannot overflow it.
    for (int& w : widths)
        w = wanted > page.width() ? int(int64_t(w) * page.width() / wanted)
                                  : w + (page.width() - wanted) / int(widths.size());
    QPainter p;
    if (!p.begin(&printer)) return false;
    int y = 0;
    p.setFont(bold);
    p.drawText(QRect(0, y, page.width(), line), Qt::AlignLeft, heading);
    y += 2 * line;
    const auto row = [&](const QStringList& cells) {
        int x = 0;
        for (size_t c = 0; c < widths.size() && c < size_t(cells.size()); ++c) {
            const QString& cell = cells[qsizetype(c)];
            p.drawText(QRect(x, y, widths[c] - line / 2, line),
                       (c > 0 && isFigure(cell) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, cell);
            x += widths[c];
        }
        y += line;
        // Breaks the page as soon as the next row would not fit, so y always has room for one.
        // With a height of 1000 and rows of 50, a row may still start at 950; after it y is 1000
        // and a new page begins. The column headings are not repeated there.
        if (y + line > page.height()) {
            printer.newPage();
            y = 0;
        }
    };
    row(table.header);
    p.setFont(font);
    for (const QStringList& r : table.rows)
        row(r);
    // An empty chart means that the page has none. Otherwise it takes three fifths of the width
    // and moves as a whole to a new page if it does not fit under the table. Sideways A4 leaves
    // 267 by 180 mm, so a chart about 160 mm high still finds room.
    if (!chart.cents.empty()) {
        const int height = page.width() * 3 / 5;
        if (y + line + height > page.height()) {
            printer.newPage();
            y = 0;
        }
        paintBarChart(p, QRect(0, y + line, page.width(), height), chart);
    }
    // end() comes first because it completes the file; only then do the printer's state and the
    // size on disk tell whether the PDF was written.
    return p.end() && printer.printerState() != QPrinter::Error && QFileInfo(path).size() > 0;
}

} // namespace

void TFrmAuswertix::BtnDruckenClick()
{
    // The title carries the program and the log's name, the tab's text loses the ampersand of its
    // shortcut: "Auswertix - X.LOG: Summen".
    const QString heading = windowTitle() + QStringLiteral(": ") +
                            TabAuswertung->tabText(TabAuswertung->currentIndex()).remove(QLatin1Char('&'));
    const TextTable table = currentTable();
    // The chart shows the totals, so it is added only for the first two tabs; for the others it
    // stays empty and printToPdf() skips it.
    const BarChartData chart = TabAuswertung->currentIndex() <= 1 ? chartData() : BarChartData{};
    // The function passed here refers to the local heading, table and chart, so it must not be
    // called after this method has returned.
    printOrSaveAsPdf(this, kJobName, m_setup.folder + baseName(m_file) + QStringLiteral(".pdf"),
                     [&](const QString& path) { return printToPdf(path, heading, table, chart); });
}
