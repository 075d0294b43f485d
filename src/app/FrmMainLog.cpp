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

// A reference into the menu's list, whose content changes with the next rebuild; copy it to keep
// it.
const QStringList& TFrmMain::logFileNames() const
{
    return m_logFileList->names();
}

// The opening is appended to the log, interim states go to the .ERR file beside it, and the
// closing is appended before that file is removed.
void TFrmMain::WriteLogEntry(const CallEffect& write)
{
    const QString interimPath = apppaths::changeFileExt(write.file, QStringLiteral(".ERR"));
    bool ok = true;
    if (write.kind == CallEffect::Kind::WriteOpening) {
        ok = appendToLog(write.file, openingPart(write.entry.startTime), false);
    } else {
        // No text counts as a failed write. For a closing, the && chain removes the interim file
        // only after a successful append, so a failure leaves it for recovery.
        const std::optional<QString> closing = closingPart(write.entry);
        if (!closing)
            ok = false;
        else if (write.kind == CallEffect::Kind::WriteClosing)
            ok = QFileInfo::exists(write.file) && appendToLog(write.file, *closing, true) &&
                 removeInterimFile(interimPath);
        else
            ok = writeInterimFile(interimPath, *closing);
    }
    if (!ok) logFailure(QStringLiteral("Fehler beim Schreiben der Logdatei!"));
}

void TFrmMain::logFailure(const QString& text)
{
    // Switched off before the box opens: ticks go on behind it, and carryOut would otherwise try
    // further writes and raise more boxes.
    m_meter.disableLog();
    keepTicking();
    Dialogs::instance().message(this, Dialogs::Icon::Error, text);
}

std::optional<QString> TFrmMain::queryConnectionName(const QString& name)
{
    // The history stays in the settings file beside the program, also when
    // "/I:" chose another one.
    TFrmQryName query(apppaths::changeFileExt(apppaths::programPath(), QStringLiteral(".INI")), this);
    return query.query(name);
}

void TFrmMain::PrepareLogFile()
{
    PrepareLogFile(Call.LogFileName);
}

void TFrmMain::PrepareLogFile(const QString& path)
{
    // An update cut off by a kill or a power cut may have left files beside it.
    removeLogLeftovers(path);
    const bool created = createLogFileIfMissing(path);
    if (!created) logFailure(QStringLiteral("Fehler beim Anlegen der Logdatei!"));

    // Rebuilt even when the log could not be created, so the menu still matches the program
    // folder.
    const LogFolderListing listing = listLogFiles(apppaths::programFolder());
    m_logFileList->rebuild(listing.sorted, apppaths::fileName(path));
    m_logFileChoices = listing.searchOrder;

    if (!created || !Call.LogEnabled) return;
    // A finished call removes its .ERR file, so one still here belongs to a call whose closing was
    // never completed.
    if (!QFileInfo(apppaths::changeFileExt(path, QStringLiteral(".ERR"))).isFile()) return;
    SignalPlayer::instance().beep();
    keepTicking();
    Dialogs::instance().message(
        this, Dialogs::Icon::Information,
        QStringLiteral("Der Taktomat wurde durch einen\nSystemabsturz vorzeitig beendet.\n"
                       "Der letzte Eintrag in der Logdatei\nstimmt deshalb nur annähernd."));
    if (recoverInterimFile(path) == RecoveryResult::Failed)
        logFailure(QStringLiteral("Fehler beim Aktualisieren der Logdatei!"));
}

void TFrmMain::LogMenuItemClick(const QString& name)
{
    // Set first, because PrepareLogFile() without a path reads the name from the call data.
    m_meter.setLogFileName(logFilePath(apppaths::programFolder(), name));
    PrepareLogFile();
}

void TFrmMain::MnuNewLogClick()
{
    // No tray menu while the dialog is open; it is put back below whether the dialog was accepted
    // or not.
    TrayIcon1->setPopupMenu(nullptr);
    TFrmNewFile dialog(this);
    if (Dialogs::instance().exec(dialog) == QDialog::Accepted && !dialog.name().isEmpty()) {
        // The extension is always set to .LOG: "Mai" becomes "Mai.LOG" in the program folder.
        m_meter.setLogFileName(apppaths::programFolder() +
                               apppaths::changeFileExt(dialog.name(), QStringLiteral(".LOG")));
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
    // The viewer works on these values as they stand at opening; only its log state is read back
    // afterwards.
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
        // The inner block destroys the viewer before endModal runs.
        TFrmLog viewer(setup, this);
        Dialogs::instance().exec(viewer);
        if (!viewer.logEnabled()) m_meter.disableLog();
    }
    endModal(true);
}
