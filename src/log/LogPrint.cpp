/*
 * Hands printing to functions looked up by name in the print module; each lookup runs once, on
 * first use, so a failed one is not repeated.
 */
#include "LogPrint.h"

#include "platform/Modules.h"

bool printToPdf(const QString& path, const QString& jobName, const LogPrintout& printout)
{
    static const auto print =
        reinterpret_cast<logprint::PrintToPdf>(modules::resolve("print", "taktomatPrintToPdf"));
    return print && print(path, jobName, printout);
}

QString defaultPrinterName()
{
    static const auto printer =
        reinterpret_cast<logprint::DefaultPrinter>(modules::resolve("print", "taktomatDefaultPrinter"));
    QString name;
    if (printer) printer(&name);
    return name;
}
