/*
 * Draws amounts in cents as a bar chart with a DM axis, on screen or into a PNG or SVG file. The
 * widget and both exports go through paintBarChart, which takes all its measures from the
 * rectangle and the font, so a change there shows in all three. It settles the axis scale first,
 * since the width of the axis labels decides the room left for the bars, and that room decides
 * whether the labels below are turned.
 */
#include "BarChart.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "auswertix/CallLog.h"

namespace {

// The tariff chart's navy and its background.
const QColor kBar(0x00, 0x00, 0x80);
const QColor kGrid(0xC0, 0xC0, 0xC0);

// A step for the value axis of 1, 2 or 5 times a power of ten, giving about five lines.
int64_t axisStep(int64_t maxCents)
{
    // The lower bound of 1 keeps log10 from going below zero, so an empty or all-zero chart gets a
    // step of one cent. For 1234 cents raw is 246.8 and power 100; 100 and 200 are too small, so
    // the step is 500.
    const double raw = std::max<double>(double(maxCents) / 5.0, 1.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double f : {1.0, 2.0, 5.0, 10.0})
        if (f * power >= raw) return std::max<int64_t>(int64_t(f * power), 1);
    // Reached only if rounding in log10 or pow leaves even ten times the power just below raw.
    return int64_t(10 * power);
}

QString axisLabel(int64_t cents, int64_t step)
{
    // Whole marks without decimals once the steps are whole marks.
    if (step % 100 == 0) return QString::number(cents / 100);
    return centsText(cents);
}

} // namespace

void paintBarChart(QPainter& p, const QRect& rect, const BarChartData& data)
{
    p.save();
    p.fillRect(rect, Qt::white);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font(QStringLiteral("Liberation Sans"));
    // The text grows with the picture: a height of 640 gives 20 pixels, and small or very large
    // pictures stop at 10 and 40.
    font.setPixelSize(std::clamp(rect.height() / 32, 10, 40));
    p.setFont(font);
    const QFontMetrics fm(font);
    const int line = fm.height();

    QFont titleFont = font;
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    p.drawText(QRect(rect.left(), rect.top() + line / 2, rect.width(), line), Qt::AlignCenter, data.title);
    p.setFont(font);

    const int64_t maxCents =
        data.cents.empty() ? 0
                           : std::max<int64_t>(*std::max_element(data.cents.begin(), data.cents.end()), 0);
    const int64_t step = axisStep(maxCents);
    // Rounds up to a whole number of steps, so the highest line is at or above the tallest bar:
    // 1234 with step 500 gives 1500. At least one step is kept because the heights below are
    // divided by top.
    const int64_t top = std::max<int64_t>((maxCents + step - 1) / step, 1) * step;
    const int axisWidth = fm.horizontalAdvance(axisLabel(top, step)) + line;
    // Labels below the bars stand upright when they fit, else they are turned.
    const int n = int(data.labels.size());
    int labelWidth = 0;
    for (const QString& l : data.labels)
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(l));
    // Only left, top and width count here; the height stays 0 until the label height is known, and
    // area then takes it.
    const QRect plot(rect.left() + axisWidth + line / 2, rect.top() + 2 * line + line / 2,
                     rect.width() - axisWidth - line * 3 / 2, 0);
    const int slot = n > 0 ? std::max(plot.width() / n, 1) : plot.width();
    const bool turned = labelWidth + line / 2 > slot;
    // Turned labels may use at most a third of the picture's height, so long ones cannot squeeze
    // out the bars.
    const int labelHeight = turned ? std::min(labelWidth, rect.height() / 3) + line / 2 : line + line / 2;
    const QRect area(plot.left(), plot.top(), plot.width(),
                     rect.bottom() - plot.top() - labelHeight - line / 2 - line);

    // Value axis with its lines and DM labels.
    p.setPen(Qt::black);
    // top is a multiple of step, so the last line falls exactly on it.
    for (int64_t v = 0; v <= top; v += step) {
        const int y = area.bottom() - int(double(v) / double(top) * area.height());
        p.setPen(v == 0 ? QPen(Qt::black) : QPen(kGrid));
        p.drawLine(area.left(), y, area.right(), y);
        p.setPen(Qt::black);
        p.drawText(QRect(rect.left(), y - line / 2, axisWidth, line), Qt::AlignRight | Qt::AlignVCenter,
                   axisLabel(v, step));
    }
    p.drawText(QRect(rect.left(), rect.top() + line / 2, axisWidth, line), Qt::AlignRight,
               QStringLiteral("DM"));
    p.drawLine(area.left(), area.top(), area.left(), area.bottom());

    // Every label when they fit, else every k-th.
    const int every = turned ? std::max(1, (line + 2) * n / std::max(area.width(), 1) + 1) : 1;
    // Amounts are written above the bars only if the largest fits its slot; otherwise neighbours
    // would run into each other.
    const bool values = n > 0 && fm.horizontalAdvance(centsText(maxCents)) + 4 <= slot;
    for (int i = 0; i < n; ++i) {
        // Amounts are looked up by label index, so cents must hold at least as many entries as
        // labels. A negative amount gets a bar of no height, though its text still shows the real
        // value.
        const int64_t c = std::max<int64_t>(data.cents[size_t(i)], 0);
        // Both edges are computed from i rather than by adding up slot, so rounding does not
        // accumulate: 31 bars on 500 pixels end at 500, not at 31 * 16 = 496.
        const int x0 = area.left() + int(double(i) * area.width() / n);
        const int x1 = area.left() + int(double(i + 1) * area.width() / n);
        // A sixth of the slot stays free on each side: 16 pixels leave a bar of 12. Slots of 4 or
        // 5 pixels still get a gap of 1, narrower ones none.
        const int gap = std::max((x1 - x0) / 6, x1 - x0 > 3 ? 1 : 0);
        const int h = int(double(c) / double(top) * area.height());
        const QRect bar(x0 + gap, area.bottom() - h, std::max(x1 - x0 - 2 * gap, 1), h);
        p.fillRect(bar, kBar);
        if (values && h >= 0)
            p.drawText(QRect(x0, bar.top() - line, x1 - x0, line), Qt::AlignHCenter | Qt::AlignBottom,
                       centsText(data.cents[size_t(i)]));
        // Skips only the label; the bar is already drawn.
        if (i % every != 0) continue;
        const QString& label = data.labels[i];
        if (turned) {
            // After the turn the text runs upwards and its rectangle reaches down from the axis,
            // so right alignment puts the end of each label next to its bar. The restore keeps the
            // turn from the next bars.
            p.save();
            p.translate((x0 + x1) / 2 + line / 3, area.bottom() + line / 3);
            p.rotate(-90);
            p.drawText(QRect(-labelHeight, -line, labelHeight, line), Qt::AlignRight | Qt::AlignVCenter,
                       label);
            p.restore();
        } else {
            p.drawText(QRect(x0, area.bottom() + line / 4, x1 - x0, line), Qt::AlignHCenter | Qt::AlignTop,
                       label);
        }
    }
    if (n == 0) p.drawText(area, Qt::AlignCenter, QStringLiteral("Keine Verbindungen im gewählten Zeitraum"));
    p.restore();
}

bool saveBarChartPng(const QString& path, const BarChartData& data, const QSize& size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&image);
        paintBarChart(p, image.rect(), data);
    }
    return image.save(path, "PNG");
}

bool saveBarChartSvg(const QString& path, const BarChartData& data, const QSize& size)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(size);
    // One drawing unit equals one pixel of the requested size, so the layout matches the PNG of
    // that size.
    svg.setViewBox(QRect(QPoint(0, 0), size));
    // 96 dots an inch are CSS pixels: browsers and drawing programs open it at the size asked for.
    svg.setResolution(96);
    svg.setTitle(data.title);
    svg.setDescription(QStringLiteral("Auswertix"));
    QPainter p;
    if (!p.begin(&svg)) return false;
    paintBarChart(p, QRect(QPoint(0, 0), size), data);
    // The generator does not say when its file could not be written.
    return p.end() && QFileInfo(path).size() > 0;
}

BarChart::BarChart(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(320, 200);
    // paintBarChart fills the whole rectangle itself.
    setAutoFillBackground(false);
}

void BarChart::setData(BarChartData data)
{
    m_data = std::move(data);
    // Only schedules the repaint; several calls in a row may end in a single one.
    update();
}

void BarChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paintBarChart(p, rect(), m_data);
    // Counts paint events that had data, not single bars.
    if (!m_data.cents.empty()) ++m_paintedBars;
}
