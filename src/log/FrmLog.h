#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "config/Options.h"
#include "log/LogTable.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class LogTableModel;
class TFrmAbk;
struct LogPrintout;

// What the log viewer is told when it opens; it knows nothing of the window
// that opens it.
struct LogViewerSetup
{
    QString logFileName;     // the active log file, shown first
    QString logFolder;       // where the listed log files lie, with a trailing '/'
    QStringList logFileList; // their names without ".LOG", in list order
    QString iniFileName;     // settings file for the window's size and column widths
    bool logEnabled = true;
    bool online = false; // a call is being metered: no deletion while the viewer is open
    QString gridHeight;  // row height option, empty for the font's height
    int cityPlusQuota = 400;
    int cityPlusUsed = 0;
    bool cityPlusTicked = false;
};

// "Logdatei anzeigen": the log as a table, sums and averages over the selected
// entries, a date filter, the CityPlus count; deleting and printing entries.
// Rows are numbered as in the file: row 0 is the header, rows 1 to n - 1 the
// entries; the block starting at row n is the empty selection.
class TFrmLog : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmLog(const LogViewerSetup& setup, QWidget* parent = nullptr);
    ~TFrmLog() override; // FormDestroy

    QString ViewedFile;
    // False once a deletion failed half-way; the caller stops logging then.
    bool logEnabled() const { return m_logEnabled; }

    void FormShow();
    bool LoadLog();
    void SelectRows(int first, int last);
    void UpdateSummary();
    void EdtDatumVonExit();
    void BtnAllesMarkClick();
    void BtnAktMonatClick();
    void BtnChangeLogClick();
    void BtnAbkClick();
    void BtnLoeschClick();
    void BtnDruckenClick();
    void LogPopupItemClick(QAction* item);

    // Rows shown (n) and the selected block (first == n: the empty selection).
    int rowCount() const { return m_table.rowCount(); }
    std::pair<int, int> selectedRows() const;
    // The printout of the current selection, as BtnDruckenClick prints it.
    LogPrintout printout() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void LoadGeometry();
    void SaveGeometry();
    LogViewerGeometry geometry() const; // as the window has it now
    void clearSummary();
    void fail(const QString& message);
    void closeLater();
    QString dateText(const QLineEdit* edit) const;

    LogViewerSetup m_setup;
    bool m_logEnabled = true;
    bool m_shown = false;
    LogTable m_table;
    LogTableModel* m_model = nullptr;
    QPointer<TFrmAbk> m_abk;

    QWidget* PnlBtn = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnChangeLog = nullptr;
    QPushButton* BtnAbk = nullptr;
    QPushButton* BtnAllesMark = nullptr;
    QPushButton* BtnAktMonat = nullptr;
    QPushButton* BtnLoesch = nullptr;
    QPushButton* BtnDrucken = nullptr;
    QWidget* PnlMain = nullptr;
    QTableView* GridLog = nullptr;
    QGroupBox* GrpBox = nullptr;
    QLineEdit* EdtDatumVon = nullptr;
    QLineEdit* EdtDatumBis = nullptr;
    QLineEdit* EdtDauer = nullptr;
    QLineEdit* EdtEinheiten = nullptr;
    QLineEdit* EdtDM = nullptr;
    QLineEdit* EdtEintraege = nullptr;
    QLineEdit* EdtDDauer = nullptr;
    QLineEdit* EdtDEinheiten = nullptr;
    QLineEdit* EdtDDM = nullptr;
    QLabel* LblCP1 = nullptr;
    QLabel* LblCP2 = nullptr;
    QLabel* LblCP3 = nullptr;
    QLabel* LblCP4 = nullptr;
    QLineEdit* EdtCPVerbraucht = nullptr;
    QLineEdit* EdtCPEinheiten = nullptr;
    QLineEdit* EdtCPVerfuegbar = nullptr;
    QMenu* LogPopup = nullptr;
};
