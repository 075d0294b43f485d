#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "platform/Replaceable.h"

class QWidget;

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

// Prints a document on the default printer, as job jobName. With no printer set
// up it offers to save the document as a PDF file instead (suggestedPdf is the
// name the save dialog proposes). write makes the document as a PDF file at the
// path it is given and says whether that worked; every failure is told the user.
void printOrSaveAsPdf(QWidget* parent, const QString& jobName, const QString& suggestedPdf,
                      const std::function<bool(const QString& pdfPath)>& write);
