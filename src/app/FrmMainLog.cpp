// The main window's side of the log files: the entry writer, the log-file
// menu, the crash recovery and opening the viewer.
#include "app/FrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include "dialup/FrmQryName.h"
#include "log/FrmLog.h"
#include "log/FrmNewFile.h"
#include "log/LogFileList.h"
#include "log/LogFiles.h"
#include "log/LogLine.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SignalPlayer.h"
#include "shell/TrayIcon.h"

namespace {

void logFailure(TCallState& call, QWidget* parent, const QString& text)
{
    call.LogEnabled = false;
    Dialogs::instance().message(parent, Dialogs::Icon::Error, text);
}

} // namespace

const QStringList& TFrmMain::logFileNames() const
{
    return m_logFileList->names();
}

void TFrmMain::WriteLogEntry(bool toLog)
{
    const QString interimPath = apppaths::changeFileExt(Call.LogFileName, QStringLiteral(".ERR"));
    bool ok = true;
    if (toLog && Call.Online) {
        ok = appendToLog(Call.LogFileName, openingPart(Call.StartTime), false);
    } else {
        // A log file that cannot be appended to means no name query.
        if (toLog && !QFileInfo::exists(Call.LogFileName)) {
            ok = false;
        } else {
            if (toLog && Call.ManualCall && m_options.askConnectionName) queryConnectionName();
            const std::optional<QString> closing =
                closingPart({Call.StartTime, LblZeit->text(), LblZone->text(), LblTarif->text(),
                             LblEinheiten->text().toInt(), LblBetrag->text(), Call.ConnectionName});
            if (!closing)
                ok = false;
            else if (toLog)
                ok = appendToLog(Call.LogFileName, *closing, true) && removeInterimFile(interimPath);
            else
                ok = writeInterimFile(interimPath, *closing);
        }
    }
    if (!ok) logFailure(Call, this, QStringLiteral("Fehler beim Schreiben der Logdatei!"));
}

void TFrmMain::queryConnectionName()
{
    // The history stays in the settings file beside the program, also when
    // "/I:" chose another one.
    TFrmQryName query(apppaths::changeFileExt(apppaths::programPath(), QStringLiteral(".INI")), this);
    Call.ConnectionName = query.query(Call.ConnectionName).value_or(QString());
}

void TFrmMain::PrepareLogFile()
{
    // An update cut off by a kill or a power cut may have left files beside it.
    removeLogLeftovers(Call.LogFileName);
    const bool created = createLogFileIfMissing(Call.LogFileName);
    if (!created) logFailure(Call, this, QStringLiteral("Fehler beim Anlegen der Logdatei!"));

    const LogFolderListing listing = listLogFiles(apppaths::programFolder());
    m_logFileList->rebuild(listing.sorted, apppaths::fileName(Call.LogFileName));
    m_logFileChoices = listing.searchOrder;

    if (!created || !Call.LogEnabled) return;
    if (!QFileInfo(apppaths::changeFileExt(Call.LogFileName, QStringLiteral(".ERR"))).isFile()) return;
    SignalPlayer::instance().beep();
    Dialogs::instance().message(
        this, Dialogs::Icon::Information,
        QStringLiteral("Der Taktomat wurde durch einen\nSystemabsturz vorzeitig beendet.\n"
                       "Der letzte Eintrag in der Logdatei\nstimmt deshalb nur annähernd."));
    if (recoverInterimFile(Call.LogFileName) == RecoveryResult::Failed)
        logFailure(Call, this, QStringLiteral("Fehler beim Aktualisieren der Logdatei!"));
}

void TFrmMain::LogMenuItemClick(const QString& name)
{
    Call.LogFileName = logFilePath(apppaths::programFolder(), name);
    PrepareLogFile();
}

void TFrmMain::MnuNewLogClick()
{
    TrayIcon1->setPopupMenu(nullptr);
    TFrmNewFile dialog(this);
    if (Dialogs::instance().exec(dialog) == QDialog::Accepted && !dialog.name().isEmpty()) {
        Call.LogFileName =
            apppaths::programFolder() + apppaths::changeFileExt(dialog.name(), QStringLiteral(".LOG"));
        PrepareLogFile();
    }
    TrayIcon1->setPopupMenu(MnuPopUp);
}

void TFrmMain::MnuLogDateiClick()
{
    if (!Call.LogEnabled) {
        Dialogs::instance().message(this, Dialogs::Icon::Error, QStringLiteral("Zugriff nicht möglich!"));
        return;
    }
    LogViewerSetup setup;
    setup.logFileName = Call.LogFileName;
    setup.logFolder = apppaths::programFolder();
    setup.logFileList = m_logFileList->names();
    setup.iniFileName = IniFileName;
    setup.logEnabled = Call.LogEnabled;
    setup.online = Call.Online;
    setup.gridHeight = m_options.gridHeight;
    setup.cityPlusQuota = CityPlusQuota;
    setup.cityPlusUsed = Call.CityPlusUsed;
    setup.cityPlusTicked = MnuCityPlus->isChecked();
    beginModal(true);
    {
        TFrmLog viewer(setup, this);
        Dialogs::instance().exec(viewer);
        if (!viewer.logEnabled()) Call.LogEnabled = false;
    }
    endModal(true);
}
