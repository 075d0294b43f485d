// Printing the log through QPrinter, in a module of its own: the print
// libraries are loaded only when the log is first printed, not at every start.
#include <QFont>
#include <QFontMetrics>
#include <QPagedPaintDevice>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "log/LogPrint.h"

namespace {

class PagePainter
{
public:
    PagePainter(QPagedPaintDevice& device, QPainter& painter) : m_device(device), m_painter(painter) {}

    void text(int x, int y, const QString& s)
    {
        // Placed by the top-left corner, as the layout gives the positions.
        m_painter.drawText(QPoint(x, y + m_painter.fontMetrics().ascent()), s);
    }

    // Moves on to a fresh page when y is too near the bottom; the heading is
    // not repeated there.
    void checkPageBreak(int& y)
    {
        if (m_device.height() - logprint::BottomMargin < y) {
            m_device.newPage();
            y = logprint::NewPageY;
        }
    }

private:
    QPagedPaintDevice& m_device;
    QPainter& m_painter;
};

// Paints the printout on a device that is set up and open (a QPrinter at
// logprint::Resolution); false when the painter could not start.
bool paintLogPrintout(QPagedPaintDevice& device, const LogPrintout& p)
{
    using namespace logprint;
    QPainter painter;
    if (!painter.begin(&device)) return false;
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(11);
    painter.setFont(font);
    PagePainter page(device, painter);

    page.text(HeadingX, HeadingY,
              QStringLiteral("Logdatei vom ") + p.datumVon + QStringLiteral(" bis ") + p.datumBis);
    int y = TitlesY;
    for (int c = 0; c < 10; ++c)
        page.text(ColumnX[c], y, p.titles[size_t(c)]);
    for (const auto& row : p.rows) {
        y += EntryStep;
        page.checkPageBreak(y);
        for (int c = 0; c < 10; ++c)
            page.text(ColumnX[c], y, row[size_t(c)]);
    }
    y += SummaryStep;
    page.checkPageBreak(y);
    page.text(ColumnX[1], y, QStringLiteral("Gesamt (") + p.eintraege + QStringLiteral(" Einträge):"));
    page.text(ColumnX[4], y, p.dauer);
    page.text(ColumnX[7], y, p.einheiten);
    page.text(ColumnX[8], y, p.dm);
    y += SummaryStep;
    page.checkPageBreak(y);
    page.text(ColumnX[1], y, QStringLiteral("Durchschnitt:"));
    page.text(ColumnX[4], y, p.dDauer);
    // Four characters only: an average of 12,34 DM prints as 12,3.
    page.text(ColumnX[7], y, p.dEinheiten.left(4));
    page.text(ColumnX[8], y, p.dDM.left(4));
    return painter.end();
}

} // namespace

extern "C" Q_DECL_EXPORT bool taktomatPrintToPdf(const QString& path, const QString& jobName,
                                                 const LogPrintout& printout)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // The positions are device pixels: they hold at this resolution only.
    printer.setResolution(logprint::Resolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                      QPageLayout::Millimeter));
    printer.setDocName(jobName);
    printer.setCreator(QStringLiteral("Taktomat Pro"));
    if (!paintLogPrintout(printer, printout)) return false;
    const QFileInfo written(path);
    return printer.printerState() != QPrinter::Error && written.isFile() && written.size() > 0;
}

extern "C" Q_DECL_EXPORT void taktomatDefaultPrinter(QString* name)
{
    *name = QPrinterInfo::defaultPrinterName();
}
