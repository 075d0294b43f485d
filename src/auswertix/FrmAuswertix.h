#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QMainWindow>

#include "auswertix/AnalysisSetup.h"
#include "auswertix/BarChart.h"
#include "auswertix/CallLog.h"
#include "auswertix/Csv.h"
#include "auswertix/Repricing.h"
#include "auswertix/Totals.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTabWidget;

// The window of the log analysis: totals in a table and a chart, the entries
// whose price does not agree with the tariffs, and what the calls would have
// cost otherwise. Reading and pricing run beside the window, which stays
// responsive and shows their progress.
class TFrmAuswertix : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFrmAuswertix(AnalysisSetup setup, QWidget* parent = nullptr);
    ~TFrmAuswertix() override;

    // Reads a log file; the window shows it when done.
    void openLog(const QString& path);
    const QString& viewedFile() const { return m_file; }
    // True while a file is being read or priced.
    bool busy() const;

private:
    struct Analysis;
    void buildForm();
    void fillLogChoice();
    void analysisDone();
    void updateTotals();
    void updateRepricing();
    void updateWhatIf();
    void reprice();
    std::optional<DayRange> dayRange();
    TextTable currentTable() const;
    BarChartData chartData() const;

    void CbxLogdateiChange();
    void RangeChange();
    void BtnDateiClick();
    void BtnCsvClick();
    void BtnPngClick();
    void BtnSvgClick();
    void BtnDruckenClick();

    AnalysisSetup m_setup;
    QString m_file;
    template <typename Result>
    void runBeside(const QString& label, bool modal, std::function<Result()> work,
                   std::function<void(Result)> done);

    std::shared_ptr<Analysis> m_analysis;
    std::shared_ptr<RepricingResult> m_repricing;
    int m_generation = 0;
    int m_running = 0; // pieces of work beside the window
    int m_whatIfQuestion = 0;
    int m_repricingQuestion = 0;
    TotalsTable m_totals;
    TextTable m_totalsText, m_differencesText, m_notRepricedText, m_whatIfText;

    QComboBox* CbxLogdatei = nullptr;
    QPushButton* BtnDatei = nullptr;
    QComboBox* CbxNach = nullptr;
    QLineEdit* EdtVon = nullptr;
    QLineEdit* EdtBis = nullptr;
    QTabWidget* TabAuswertung = nullptr;
    QTableWidget* GridSummen = nullptr;
    BarChart* Diagramm = nullptr;
    QLabel* LblEinstellungen = nullptr;
    QLabel* LblNachrechnen = nullptr;
    QTableWidget* GridNachrechnen = nullptr;
    QTableWidget* GridNichtNachrechenbar = nullptr;
    QComboBox* CbxWasZone = nullptr;
    QCheckBox* ChkWasCityPlus = nullptr;
    QCheckBox* ChkWasCityWeekend = nullptr;
    QRadioButton* RadWasAnalog = nullptr;
    QRadioButton* RadWasISDN = nullptr;
    QCheckBox* ChkWasBuendelung = nullptr;
    QTableWidget* GridWasWaere = nullptr;
    QLabel* LblStatus = nullptr;
    QProgressBar* PrgArbeit = nullptr;
    QPushButton* BtnCsv = nullptr;
    QPushButton* BtnPng = nullptr;
    QPushButton* BtnSvg = nullptr;
    QPushButton* BtnDrucken = nullptr;
};
