#pragma once

#include <array>
#include <vector>

#include <QString>

// What a printout of log entries holds: the texts as the viewer shows them.
struct LogPrintout
{
    QString datumVon, datumBis;     // the date fields, dd.mm.yy
    std::array<QString, 10> titles; // the cells of the header row
    std::vector<std::array<QString, 10>> rows;
    QString eintraege, dauer, einheiten, dm;
    QString dDauer, dEinheiten, dDM;
};

// Positions on the page in device pixels of a 300 dpi A4 page; a text is placed
// by its top-left corner.
namespace logprint {
inline constexpr int Resolution = 300;
inline constexpr int ColumnX[10] = {250, 370, 630, 870, 1110, 1340, 1420, 1510, 1610, 1770};
inline constexpr int HeadingX = 800;
inline constexpr int HeadingY = 60;
inline constexpr int TitlesY = 180;
inline constexpr int EntryStep = 60;
inline constexpr int SummaryStep = 80;
inline constexpr int BottomMargin = 150; // a line below page height minus this goes to the next page
inline constexpr int NewPageY = 60;
} // namespace logprint

// Renders the printout as an A4 PDF file at logprint::Resolution, with the
// document name jobName; false when the file could not be written or the
// print module is missing.
bool printToPdf(const QString& path, const QString& jobName, const LogPrintout& printout);
// The default printer's name; empty when there is none or no print module.
QString defaultPrinterName();

// The print module's functions.
namespace logprint {
using PrintToPdf = bool (*)(const QString& path, const QString& jobName, const LogPrintout& printout);
using DefaultPrinter = void (*)(QString* name);
} // namespace logprint
