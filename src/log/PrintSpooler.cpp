/*
 * Sends a document to the default printer through "lp", or offers to save it as a PDF file when
 * there is no printer. printOrSaveAsPdf leads: it asks the spooler for the printer, has the
 * caller's write make the PDF, and passes a temporary file on to submit. All of it runs
 * synchronously, so the caller waits, with a wait cursor that is taken back before a message
 * appears.
 */
#include "PrintSpooler.h"

#include <QProcess>
#include <QTemporaryDir>

#include "log/LogPrint.h"
#include "platform/Dialogs.h"
#include "platform/FormStyle.h"

PrintSpooler::~PrintSpooler() = default;

PrintSpooler& PrintSpooler::instance()
{
    return current<CupsSpooler>();
}

QString CupsSpooler::defaultPrinter()
{
    return defaultPrinterName();
}

std::optional<QString> CupsSpooler::submit(const QString& printer, const QString& pdfPath,
                                           const QString& jobName)
{
    QProcess lp;
    // Puts error output and normal output into one stream, so the readAll below catches the reason
    // for a refusal wherever lp writes it.
    lp.setProcessChannelMode(QProcess::MergedChannels);
    // An argument list, and "--" before the file: no name is read as an option.
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), printer, QStringLiteral("-t"), jobName, QStringLiteral("--"), pdfPath});
    if (!lp.waitForStarted(10000)) return QStringLiteral("Das Drucksystem ist nicht erreichbar (lp fehlt).");
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        // Gives the killed process a moment to end before the QProcess is destroyed.
        lp.waitForFinished(1000);
        return QStringLiteral("Das Drucksystem antwortet nicht.");
    }
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) return std::nullopt;
    const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
    // A refusal without words still needs a text, since nullopt would mean the job was taken.
    return said.isEmpty() ? QStringLiteral("Ohne Angabe eines Grundes.") : said;
}

void printOrSaveAsPdf(QWidget* parent, const QString& jobName, const QString& suggestedPdf,
                      const std::function<bool(const QString& pdfPath)>& write)
{
    Dialogs& dialogs = Dialogs::instance();
    PrintSpooler& spooler = PrintSpooler::instance();
    const QString printer = spooler.defaultPrinter();
    if (printer.isEmpty()) {
        if (!dialogs.confirm(parent, QStringLiteral("Es ist kein Drucker eingerichtet.\n"
                                                    "Soll der Ausdruck als PDF-Datei gespeichert werden?")))
            return;
        const QString path = dialogs.saveFile(parent, QStringLiteral("Ausdruck als PDF-Datei speichern"),
                                              QStringLiteral("PDF-Dateien (*.pdf)"), suggestedPdf);
        if (path.isEmpty()) return;
        forms::WaitCursor wait;
        const bool ok = write(path);
        wait.restore();
        if (!ok)
            dialogs.message(parent, Dialogs::Icon::Error,
                            QStringLiteral("Die PDF-Datei konnte nicht geschrieben werden!"));
        return;
    }
    forms::WaitCursor wait;
    // The directory and the PDF in it are deleted when this function returns, so submit must be
    // done with the file by then; CupsSpooler waits for lp to end.
    QTemporaryDir spool;
    const QString file = spool.filePath(jobName + QStringLiteral(".pdf"));
    // isValid is asked first, so write does not run without a directory to write to.
    if (!spool.isValid() || !write(file)) {
        wait.restore();
        dialogs.message(parent, Dialogs::Icon::Error,
                        QStringLiteral("Der Ausdruck konnte nicht erstellt werden!"));
        return;
    }
    const std::optional<QString> refused = spooler.submit(printer, file, jobName);
    wait.restore();
    if (refused)
        dialogs.message(parent, Dialogs::Icon::Error,
                        QStringLiteral("Der Druckauftrag wurde vom Drucksystem abgelehnt:\n") + *refused);
}
