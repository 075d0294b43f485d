#pragma once

#include <cstdint>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

class QPainter;

// The cost per period as bars: one painter for the window, the PNG and SVG
// files and the printout, in the colours and type of the tariff chart.
struct BarChartData
{
    QString title;
    QStringList labels;
    std::vector<int64_t> cents;
};

// Paints the chart into rect.
void paintBarChart(QPainter& painter, const QRect& rect, const BarChartData& data);

// The chart as a picture file of that size; false when it could not be written.
bool saveBarChartPng(const QString& path, const BarChartData& data, const QSize& size);
bool saveBarChartSvg(const QString& path, const BarChartData& data, const QSize& size);

class BarChart : public QWidget
{
    Q_OBJECT
public:
    explicit BarChart(QWidget* parent = nullptr);
    void setData(BarChartData data);
    const BarChartData& data() const { return m_data; }
    // How often the chart was painted with bars; the desktop test asks.
    int paintedBars() const { return m_paintedBars; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    BarChartData m_data;
    int m_paintedBars = 0;
};
