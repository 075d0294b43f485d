// The main window's side of the log files: the entry writer, the log-file
// menu and the crash recovery.
#include "app/FrmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QComboBox>
#include <QLabel>
#include <QMenu>

#include "config/FrmOptions.h"
#include "log/FrmNewFile.h"
#include "log/LogFiles.h"
#include "log/LogLine.h"
#include "platform/AppPaths.h"
#include "platform/Dialogs.h"
#include "platform/SignalPlayer.h"
#include "shell/TrayIcon.h"

namespace {

void logFailure(TFrmMain* main, const QString& text)
{
    main->Call.LogEnabled = false;
    Dialogs::instance().message(main, Dialogs::Icon::Error, text);
}

} // namespace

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
            if (toLog && Call.ManualCall && FrmOptions->ChkRequestName->isChecked()) queryConnectionName();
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
    if (!ok) logFailure(this, QStringLiteral("Fehler beim Schreiben der Logdatei!"));
}

void TFrmMain::queryConnectionName()
{
    // The name query comes with the connection-name history; until then a
    // manual call keeps the name it has.
}

void TFrmMain::PrepareLogFile()
{
    const bool created = createLogFileIfMissing(Call.LogFileName);
    if (!created) logFailure(this, QStringLiteral("Fehler beim Anlegen der Logdatei!"));

    for (QAction* a : LogFileMenuItems)
        delete a;
    LogFileMenuItems.clear();
    const LogFolderListing listing = listLogFiles(apppaths::programFolder());
    LogFileList = listing.sorted;
    FrmOptions->CbxLogdatei->clear();
    FrmOptions->CbxLogdatei->addItem(QStringLiteral("(Kontextmenü)"));
    FrmOptions->CbxLogdatei->addItems(listing.searchOrder);
    auto* group = new QActionGroup(MnuLogDateien);
    const QString active = apppaths::fileName(Call.LogFileName);
    for (const QString& name : LogFileList) {
        QAction* a = MnuLogDateien->addAction(name);
        a->setCheckable(true);
        a->setActionGroup(group);
        a->setChecked(QString::compare(name + QStringLiteral(".LOG"), active, Qt::CaseInsensitive) == 0);
        // The click is handled after the menu is done with the item, since the
        // rebuild destroys it.
        connect(
            a, &QAction::triggered, this, [this, a] { LogMenuItemClick(a); }, Qt::QueuedConnection);
        LogFileMenuItems.push_back(a);
    }

    if (!created || !Call.LogEnabled) return;
    if (!QFileInfo(apppaths::changeFileExt(Call.LogFileName, QStringLiteral(".ERR"))).isFile()) return;
    SignalPlayer::instance().beep();
    Dialogs::instance().message(
        this, Dialogs::Icon::Information,
        QStringLiteral("Der Taktomat wurde durch einen\nSystemabsturz vorzeitig beendet.\n"
                       "Der letzte Eintrag in der Logdatei\nstimmt deshalb nur annähernd."));
    if (recoverInterimFile(Call.LogFileName) == RecoveryResult::Failed)
        logFailure(this, QStringLiteral("Fehler beim Aktualisieren der Logdatei!"));
}

void TFrmMain::LogMenuItemClick(QAction* item)
{
    const auto it = std::find(LogFileMenuItems.begin(), LogFileMenuItems.end(), item);
    if (it == LogFileMenuItems.end()) return;
    Call.LogFileName = apppaths::programFolder() + LogFileList.at(int(it - LogFileMenuItems.begin())) +
                       QStringLiteral(".LOG");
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
