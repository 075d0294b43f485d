#pragma once

#include <optional>

#include <QString>

#include "platform/Replaceable.h"

// The print system: which printer is the default one, and handing it a
// finished document as a named job. Tests put a recording fake in its place.
class PrintSpooler : public Replaceable<PrintSpooler>
{
public:
    virtual ~PrintSpooler();

    // The default printer's name; empty when no printer is installed.
    virtual QString defaultPrinter() = 0;
    // Queues a PDF file on the printer as job jobName. nullopt when the print
    // system took the job; otherwise what it said when it refused it.
    virtual std::optional<QString> submit(const QString& printer, const QString& pdfPath,
                                          const QString& jobName) = 0;

    static PrintSpooler& instance();
};

// CUPS: the printers as Qt lists them, jobs through the standard client "lp".
// Qt's own CUPS print engine drops the server's answer, so a refused job would
// go unnoticed; "lp" reports it.
class CupsSpooler : public PrintSpooler
{
public:
    QString defaultPrinter() override;
    std::optional<QString> submit(const QString& printer, const QString& pdfPath,
                                  const QString& jobName) override;
};
