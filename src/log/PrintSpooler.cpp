#include "PrintSpooler.h"

#include <QProcess>

#include "log/LogPrint.h"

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
    lp.setProcessChannelMode(QProcess::MergedChannels);
    // An argument list, and "--" before the file: no name is read as an option.
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), printer, QStringLiteral("-t"), jobName, QStringLiteral("--"), pdfPath});
    if (!lp.waitForStarted(10000)) return QStringLiteral("Das Drucksystem ist nicht erreichbar (lp fehlt).");
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(1000);
        return QStringLiteral("Das Drucksystem antwortet nicht.");
    }
    if (lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0) return std::nullopt;
    const QString said = QString::fromLocal8Bit(lp.readAll()).trimmed();
    return said.isEmpty() ? QStringLiteral("Ohne Angabe eines Grundes.") : said;
}
