#include "TariffChart.h"

#include <cmath>

#include "platform/Formats.h"

namespace tariffchart {

namespace {

// A unit of this many seconds fills the height of the seconds view.
constexpr double kFullScaleSeconds = 240;
// Bar height factors of the DM views: height x factor / seconds.
constexpr double kDmScale = 13;
constexpr double kDmHourScaleAnalog = 10.8329; // Regio and German Call
constexpr double kDmHourScaleIsdn = 9.75;
constexpr double kServiceDmScale = 2;
// 01802 costs one unit however long the call lasts.
constexpr int kUnlimitedDmDivisor = 30;
constexpr long double kServiceDmPerMinute = 7.26L;
constexpr long double kServiceDmPerHour = 435.6L;
// Share of the price after the first ten minutes of an hour.
constexpr long double kTenPlusAnalog = 0.9L;
constexpr long double kTenPlusIsdn = 0.7L;
// Labels of bars lower than this are lifted above the bar.
constexpr int kSmallBar = 12;
constexpr int kLift = 14;

constexpr TTariffPeriod kWorkday[7] = {tpMondschein, tpNacht,    tpFreizeit,  tpVormittag,
                                       tpNachmittag, tpFreizeit, tpMondschein};
constexpr TTariffPeriod kWeekend[7] = {tpMondschein, tpMondschein, tpFreizeit,  tpFreizeit,
                                       tpFreizeit,   tpFreizeit,   tpMondschein};

int barTop(int height, double fraction)
{
    return height - int(std::trunc(fraction * height));
}

// "%1.2f": rounded half away from zero on the value as its sum reads in decimals,
// so 0.121 x 3600 / 240 shows "1,82" although its binary value lies a hair below.
QString twoDecimals(long double value)
{
    const long double cents = std::round(std::round(value * 100.0L * 1e6L) / 1e6L);
    return fmt::amount(double(cents) / 100.0);
}

QString seconds(float s)
{
    return fmt::general(s, 3);
}

void placeLabel(ChartBar& bar, int x, int y, int height, Colour text, Colour back)
{
    bar.labelText = text;
    bar.labelBack = back;
    if (y + kSmallBar > height) {
        bar.labelText = Colour::Black;
        bar.labelBack = Colour::ButtonFace;
        y -= kLift;
    }
    bar.labelPos = QPoint(x, y);
}

} // namespace

int SegmentLeft(int k, int width)
{
    return DaySegments[k] * width / 480;
}

Chart layoutChart(const ChartInputs& in)
{
    const int W = in.width;
    const int H = in.height;
    const int rep = (in.representation == DmPerMinute || in.representation == DmPerHour) ? in.representation
                                                                                         : SecondsPerUnit;
    const Colour fill = rep == SecondsPerUnit ? Colour::Red
                        : rep == DmPerMinute  ? Colour::Blue
                                              : Colour::Navy;
    const Colour text = rep == SecondsPerUnit ? Colour::Black : Colour::White;

    Chart chart;
    // ChkZone has no item beyond 01908; T-Online is shown as City Call.
    const int z = (in.zone >= tzCity && in.zone <= tzWU98) ? in.zone : tzCity;
    if (z >= tzWU82 && z <= tzWU98) {
        const float s = ServiceUnitSeconds[z - tzWU82];
        const bool unlimited = z == tzWU82;
        int y;
        if (rep == SecondsPerUnit)
            y = unlimited ? 0 : barTop(H, s / kFullScaleSeconds);
        else
            y = unlimited ? H - H / kUnlimitedDmDivisor : barTop(H, kServiceDmScale / s);
        ChartBar bar{QRect(QPoint(0, y), QPoint(W - 1, H - 1)), fill, {}, {}, text, fill};
        if (rep == SecondsPerUnit)
            bar.label = unlimited ? QStringLiteral("unbegrenzt") : seconds(s);
        else if (unlimited)
            bar.label = QStringLiteral("0,12 (Zeit unbegrenzt)");
        else
            bar.label = twoDecimals((rep == DmPerMinute ? kServiceDmPerMinute : kServiceDmPerHour) / s);
        placeLabel(bar, 228, y, H, text, fill);
        chart.bars.push_back(bar);
    } else {
        const bool offDay = in.dayKind != Werktag;
        const int baseRow = z + (in.dayKind == Feiertag ? 3 : 0);
        for (int i = 0; i < 7; ++i) {
            TTariffPeriod p = offDay ? kWeekend[i] : kWorkday[i];
            if (in.cityWeekend && z == tzCity && offDay) p = tpMondschein;
            long double price = UnitPrice;
            if (in.cityPlus && z == tzCity && i >= 2 && i <= 5 && !(in.cityWeekend && offDay)) {
                p = tpNachmittag;
                price = UnitPrice / 2;
            }
            int row = baseRow;
            // German Call costs Regio Call's 30 s units in the daytime of a weekend.
            if (z == tzRegion200 && in.dayKind == Wochenende &&
                (p == tpFreizeit || p == tpVormittag || p == tpNachmittag)) {
                row = tzRegion50;
                p = tpNachmittag;
            }
            const float s = UnitSecondsTable[row * 5 + p];

            double scale = kDmScale;
            if (rep == DmPerHour && z != tzCity) scale = in.isdn ? kDmHourScaleIsdn : kDmHourScaleAnalog;
            const int y = rep == SecondsPerUnit ? barTop(H, s / kFullScaleSeconds) : barTop(H, scale / s);

            const int left = SegmentLeft(i, W);
            const int right = SegmentLeft(i + 1, W);
            ChartBar bar{QRect(QPoint(left, y), QPoint(right - 2 - 1, H - 1)), fill, {}, {}, text, fill};
            if (rep == SecondsPerUnit) {
                bar.label = seconds(s);
            } else if (rep == DmPerMinute) {
                bar.label = twoDecimals(price * 60 / s);
            } else if (z == tzCity) {
                bar.label = twoDecimals(price * 3600 / s);
            } else {
                const long double f = in.isdn ? kTenPlusIsdn : kTenPlusAnalog;
                bar.label = twoDecimals(price * 600 / s + price * f * 3000 / s);
            }
            placeLabel(bar, (right - left) / 2 + left - 12, y, H, text, fill);
            chart.bars.push_back(bar);
        }
    }

    const int x = (in.hour * 60 + in.minute) * W / 1440;
    const QString time =
        QStringLiteral("%1:%2").arg(in.hour, 2, 10, QLatin1Char('0')).arg(in.minute, 2, 10, QLatin1Char('0'));
    chart.marker = {x, time, in.hour < 21 ? QPoint(x + 1, 35) : QPoint(x - 27, 35)};
    return chart;
}

} // namespace tariffchart
