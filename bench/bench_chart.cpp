// One redraw of the tariff chart, so that switching zones or representations
// shows the new chart at once: the paint handler into an image, and the pure
// layout it draws from.
#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QImage>

#include "BenchMain.h"
#include "tariff/FrmTarif.h"
#include "tariff/TariffChart.h"

namespace {

void paintChart(benchmark::State& state, int zone, int representation)
{
    TFrmTarif form(nullptr);
    form.ensureBuilt();
    form.findChild<QComboBox*>(QStringLiteral("ChkZone"))->setCurrentIndex(zone);
    form.setDarstellung(representation);
    QWidget* box = form.findChild<QWidget*>(QStringLiteral("PBox"));
    const qreal dpr = qreal(state.range(0));
    QImage image(box->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    for (auto _ : state) {
        image.fill(Qt::lightGray);
        box->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        benchmark::ClobberMemory();
    }
}

// Seven bars with their labels, in the view with the most lifted labels.
void BM_PaintCityPerHour(benchmark::State& state)
{
    paintChart(state, tzCity, tariffchart::DmPerHour);
}
BENCHMARK(BM_PaintCityPerHour)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PaintGermanSeconds(benchmark::State& state)
{
    paintChart(state, tzRegion200, tariffchart::SecondsPerUnit);
}
BENCHMARK(BM_PaintGermanSeconds)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// One bar over the whole width with the longest label.
void BM_Paint01802PerMinute(benchmark::State& state)
{
    paintChart(state, tzWU82, tariffchart::DmPerMinute);
}
BENCHMARK(BM_Paint01802PerMinute)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_LayoutGermanPerHour(benchmark::State& state)
{
    tariffchart::ChartInputs in;
    in.zone = tzRegion200;
    in.representation = tariffchart::DmPerHour;
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        tariffchart::Chart chart = tariffchart::layoutChart(in);
        benchmark::DoNotOptimize(chart);
    }
}
BENCHMARK(BM_LayoutGermanPerHour)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithApplication(argc, argv);
}
