/*
 * Drives the real tariff window through its controls, renders it into an image and compares pixels
 * and widget states with the expected ones. Expected bars and labels come from layoutChart, fed
 * with the same choices, so the chart tests check the painting against the layout, not the
 * layout's own numbers. The usual path is show or open, then choose or single clicks, then shoot,
 * then inputs and expectChart. The fake clock decides where the marker runs and which kind of day
 * is preselected, so a test that changes it does so before opening the window.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "support/FakeClock.h"
#include "tariff/FrmTarif.h"
#include "tariff/RadioGroup.h"
#include "tariff/TariffChart.h"

namespace {

using namespace tariffchart;

// The chart as the window shows it, rendered at a device pixel ratio; pixels are
// read in the paint box's own (logical) coordinates.
struct Shot
{
    // Holds device pixels: the window's size times dpr in both directions.
    QImage image;
    qreal dpr;
    QPoint origin; // the paint box in the window

    // Moves the point into the window, scales it and adds half a logical pixel, so the sample
    // comes from the middle of the scaled block and not from its edge. With dpr 2 and the origin
    // at x 23, column 0 reads device column 23 * 2 + 1 = 47, the second of its two.
    QColor at(int x, int y) const
    {
        return image.pixelColor(int((origin.x() + x) * dpr + dpr / 2), int((origin.y() + y) * dpr + dpr / 2));
    }
};

// Sum of the three channel differences, from 0 for equal colours to 765 between black and white.
int distance(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The tolerance of 40 is shared by all three channels. It absorbs slight blending, yet still
// separates the closest pair of fixed chart colours, navy and black, which are 128 apart.
bool near(const QColor& a, const QColor& b)
{
    return distance(a, b) <= 40;
}

// Antialiased text blends its colour into the background: a pixel is ink when it
// lies on the way from the background to the text colour, nearer the text.
bool isInk(const QColor& c, const QColor& ink, const QColor& back)
{
    // The way from background to ink. The two colours must differ, as its squared length is the
    // divisor below.
    const double d[3] = {double(ink.red() - back.red()), double(ink.green() - back.green()),
                         double(ink.blue() - back.blue())};
    const double v[3] = {double(c.red() - back.red()), double(c.green() - back.green()),
                         double(c.blue() - back.blue())};
    // Projects the pixel onto that way: 0 is pure background, 1 is pure ink. White on blue at
    // (128, 128, 255) gives 128 / 255, just over one half, and counts as ink.
    const double t = (v[0] * d[0] + v[1] * d[1] + v[2] * d[2]) / (d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // Sums how far the pixel lies beside the way, which rejects foreign colours that t alone lets
    // through. For black text on yellow, a red pixel reaches t = 0.5 exactly, but its off is 127.5
    // + 127.5 = 255.
    double off = 0;
    for (int i = 0; i < 3; ++i)
        off += std::abs(v[i] - t * d[i]);
    return t >= 0.5 && off <= 4;
}

class FrmTarifTest : public ::testing::Test
{
protected:
    // A Tuesday at midnight: the marker runs down the left edge, clear of the labels.
    FakeClock clock{1999, 3, 16, 0, 0};
    // Declared after the clock, so it is constructed later and destroyed first: the clock outlives
    // the window.
    TFrmTarif form{nullptr};

    // Finds a child by object name at any depth. Callers use the result at once, so the window
    // must have been built by show or ensureBuilt before; a wrong name is reported together with
    // the name.
    template <typename T> T* child(const char* name)
    {
        T* w = form.findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    RadioGroup* group(const char* name) { return child<RadioGroup>(name); }

    // Renders the whole window, not just the paint box, at the given ratio. The origin is the
    // box's position in its parent, which equals window coordinates as long as the box sits
    // directly in the window.
    Shot shoot(qreal dpr = 1)
    {
        QImage image(form.size() * dpr, QImage::Format_RGB32);
        image.setDevicePixelRatio(dpr);
        // Anything the window leaves unpainted stays magenta, which is far from the chart's
        // colours and so cannot pass for a bar or a label's background.
        image.fill(Qt::magenta);
        form.render(&image);
        return {image, dpr, child<QWidget>("PBox")->pos()};
    }

    // Opens the window as the main window does, with the menu's choices.
    void open(const TarifPresets& presets)
    {
        // Showing a window that is already visible has no effect, so a test that opens it a second
        // time has to call form.hide() first.
        form.setPresets(presets);
        form.show();
    }

    // Clicks the buttons instead of setting indexes, so the form reacts as it does to a user. The
    // two City check boxes are not touched here.
    void choose(int zone, int day, int rep, bool isdn = false)
    {
        child<QComboBox>("ChkZone")->setCurrentIndex(zone);
        group("RadTarif")->button(day)->click();
        group("RadDarstellung")->button(rep)->click();
        group("RadAnschluss")->button(isdn ? 1 : 0)->click();
    }

    // Describes to layoutChart what the window should be showing. Call it after choose or the
    // clicks: the check boxes are read from the form, because a change of representation can
    // untick CityPlus. Time and box size keep their defaults, which is enough for comparing bars.
    ChartInputs inputs(int zone, int day, int rep, bool isdn = false)
    {
        ChartInputs in;
        in.zone = zone;
        in.dayKind = day;
        in.representation = rep;
        in.isdn = isdn;
        in.cityWeekend = child<QCheckBox>("ChkCityWeekend")->isChecked();
        in.cityPlus = child<QCheckBox>("ChkCityPlus")->isChecked();
        return in;
    }

    // The fixed colours map directly. ButtonFace leaves the switch and is looked up in the form's
    // palette, since it depends on the style in use.
    QColor colourOf(Colour c)
    {
        switch (c) {
        case Colour::Black:
            return Qt::black;
        case Colour::White:
            return Qt::white;
        case Colour::Red:
            return Qt::red;
        case Colour::Blue:
            return Qt::blue;
        case Colour::Navy:
            return QColor(0, 0, 128);
        case Colour::Yellow:
            return Qt::yellow;
        case Colour::ButtonFace:
            break;
        }
        return form.palette().color(QPalette::Button);
    }

    // The text of a label: ink of the text colour on its background, starting at
    // its position and as wide as the expected text in the window's font.
    void expectLabel(const Shot& shot, const ChartBar& bar, int skipColumn = -1)
    {
        const std::string name = bar.label.toStdString();
        const QFontMetrics fm(form.font());
        const QColor ink = colourOf(bar.labelText);
        const QColor back = colourOf(bar.labelBack);
        const int advance = fm.horizontalAdvance(bar.label);
        // Starts as a null rectangle; uniting it with the first ink pixel yields that pixel, and
        // from then on it grows into the bounding box of the ink.
        QRect found;
        int inkPixels = 0;
        // Around the cell, inside the paint box.
        const QRect area = QRect(bar.labelPos, QSize(advance, fm.height()))
                               .adjusted(-4, -4, 4, 4)
                               .intersected(QRect(0, 0, 480, 194));
        // The margin of four pixels lets misplaced text show up as a wrong edge instead of being
        // cut off at the cell. skipColumn leaves out the marker's line, which is black like the
        // marker's own text.
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (x != skipColumn && isInk(shot.at(x, y), ink, back)) {
                    found |= QRect(x, y, 1, 1);
                    ++inkPixels;
                }
        // Asks for more than three ink pixels per character, so that a few stray pixels do not
        // pass for text: "22,5" needs at least 13.
        EXPECT_GT(inkPixels, 3 * bar.label.size()) << name;
        // Where the glyphs' own outline puts the ink of a label written at its position.
        const QRect glyphs =
            fm.tightBoundingRect(bar.label).translated(bar.labelPos + QPoint(0, fm.ascent()));
        // The glyph rectangle is measured from the baseline, so the ascent was added to bring it
        // down from the cell's top. Two pixels of play are left because faint edge pixels, less
        // than half ink, are not counted.
        EXPECT_NEAR(found.left(), glyphs.left(), 2) << name;
        EXPECT_NEAR(found.right(), glyphs.right(), 2) << name;
        EXPECT_NEAR(found.top(), glyphs.top(), 2) << name;
        EXPECT_NEAR(found.bottom(), glyphs.bottom(), 2) << name;
        // The cell behind the text is mostly background.
        int backPixels = 0;
        for (int y = bar.labelPos.y(); y < bar.labelPos.y() + fm.height(); ++y)
            for (int x = bar.labelPos.x(); x < bar.labelPos.x() + advance; ++x)
                if (near(shot.at(x, y), back)) ++backPixels;
        EXPECT_GT(backPixels, fm.height() * advance / 2) << name;
    }

    // Each bar stands in its colour up to its top and no higher, its label on it.
    void expectChart(const Shot& shot, const ChartInputs& in)
    {
        // The layout is computed afresh from the inputs, so they have to match the state of the
        // window at the moment of the shot.
        const Chart chart = layoutChart(in);
        for (const ChartBar& bar : chart.bars) {
            SCOPED_TRACE(bar.label.toStdString());
            const QColor fill = colourOf(bar.fill);
            // One column inside the bar: at midnight the marker covers column 0, the left edge of
            // the first bar.
            const int x = bar.rect.left() + 1;
            EXPECT_TRUE(near(shot.at(x, bar.rect.top()), fill));
            EXPECT_TRUE(near(shot.at(x, in.height - 1), fill));
            // A bar of full height, such as City's 240 seconds, starts at row 0 and has no row
            // above it to compare.
            if (bar.rect.top() > 0) {
                EXPECT_FALSE(near(shot.at(x, bar.rect.top() - 1), fill));
            }
            // Two pixels of background between the bars.
            if (bar.rect.width() < in.width) {
                // The first bar of seven ends at column 37 and column 38 must be background. The
                // last one ends at 479, so its neighbour at 480 already lies in the window beside
                // the paint box. A service zone's single bar fills the width and is left out.
                EXPECT_TRUE(near(shot.at(bar.rect.right(), in.height - 1), fill));
                EXPECT_FALSE(near(shot.at(bar.rect.right() + 1, in.height - 1), fill));
            }
            expectLabel(shot, bar);
        }
    }
};

// The representation can be changed by the accessor, by the itemIndex property and by a click. The
// test goes through all three and checks that they share one state.
TEST_F(FrmTarifTest, RepresentationIsReadAndSetByNameAndAccessor)
{
    // Before the window is made, the accessor keeps the value for it.
    EXPECT_EQ(form.darstellung(), 0);
    form.setDarstellung(1);
    EXPECT_EQ(form.darstellung(), 1);
    // Creates the controls without showing the window; the value set before has to arrive in the
    // new radio group.
    form.ensureBuilt();
    auto* rad = form.findChild<QWidget*>(QStringLiteral("RadDarstellung"));
    ASSERT_NE(rad, nullptr);
    EXPECT_EQ(rad->property("itemIndex").toInt(), 1);
    form.setDarstellung(0);
    EXPECT_EQ(rad->property("itemIndex").toInt(), 0);

    // Going through the property system by name, setProperty returns true only for a property the
    // class declares, so this also pins the name itemIndex.
    ASSERT_TRUE(rad->setProperty("itemIndex", 2));
    EXPECT_EQ(form.darstellung(), 2);
    EXPECT_TRUE(group("RadDarstellung")->button(2)->isChecked());
    EXPECT_EQ(group("RadDarstellung")->button(2)->text(), QStringLiteral("DM/Stunde"));

    form.setDarstellung(1);
    EXPECT_EQ(rad->property("itemIndex").toInt(), 1);
    group("RadDarstellung")->button(0)->click();
    EXPECT_EQ(form.darstellung(), 0);
}

TEST_F(FrmTarifTest, ControlsAsDesigned)
{
    // Nothing is made before the first showing.
    EXPECT_TRUE(form.findChildren<QWidget*>().isEmpty());
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Tarifübersicht"));
    EXPECT_EQ(form.size(), QSize(527, 376));
    EXPECT_EQ(child<QWidget>("PBox")->geometry(), QRect(23, 131, 480, 194));
    auto* zone = child<QComboBox>("ChkZone");
    ASSERT_EQ(zone->count(), 10);
    EXPECT_EQ(zone->itemText(0), QStringLiteral("CityCall"));
    EXPECT_EQ(zone->itemText(9), QStringLiteral("01908"));
    EXPECT_EQ(group("RadTarif")->title(), QStringLiteral("Tarif:"));
    EXPECT_EQ(group("RadTarif")->button(2)->text(), QStringLiteral("Feiertagstarif"));
    EXPECT_EQ(group("RadAnschluss")->title(), QStringLiteral("Anschlußart:"));
    EXPECT_EQ(group("RadAnschluss")->button(1)->text(), QStringLiteral("ISDN"));
    // Without presets each group starts on its first button.
    for (const char* g : {"RadTarif", "RadDarstellung", "RadAnschluss"})
        EXPECT_EQ(group(g)->itemIndex(), 0) << g;
    EXPECT_EQ(child<QCheckBox>("ChkCityWeekend")->text(), QStringLiteral("CityWeekend-Tarif"));
    EXPECT_EQ(child<QCheckBox>("ChkCityPlus")->text(), QStringLiteral("CityPlus-Tarif"));
    EXPECT_EQ(child<QLabel>("Label8")->text(), QStringLiteral("24:00"));
    EXPECT_FALSE(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    // OK is the default button and closes with OK, also on Escape.
    EXPECT_TRUE(child<QPushButton>("BtnOK")->isDefault());
    form.show();
    // QDialog by itself answers Escape with a rejection, so Accepted below shows that the form
    // handles the key in its own way.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(child<QLabel>("Label13")->text(), QStringLiteral("Nachmittag"));
    // The metric-compatible stand-in of the designed font.
    EXPECT_EQ(QFontInfo(form.font()).family(), QStringLiteral("Liberation Sans"));
}

// Zone, day and rep are handed to choose as indexes of the combo box and the radio buttons, and to
// layoutChart as values. The order of the controls must therefore agree with the enums.
struct Choice
{
    const char* name;
    int zone, day, rep;
    bool isdn;
};

TEST_F(FrmTarifTest, ChartShowsTheBarsAndLabels)
{
    // Covers tall and small bars in the three representations. The 01908 bar in seconds is the
    // extreme: its top is row 193, the last one, so it is a single pixel high and its label stands
    // above it.
    const Choice choices[] = {
        {"01802 seconds", tzWU82, Werktag, SecondsPerUnit, false},
        {"01802 per minute", tzWU82, Werktag, DmPerMinute, false},
        {"01802 per hour", tzWU82, Wochenende, DmPerHour, false},
        {"01908 seconds, small bar", tzWU98, Werktag, SecondsPerUnit, false},
        {"City seconds", tzCity, Werktag, SecondsPerUnit, false},
        {"City per hour, small bars", tzCity, Werktag, DmPerHour, false},
        {"German seconds, small bars", tzRegion200, Werktag, SecondsPerUnit, false},
        {"German weekend", tzRegion200, Wochenende, SecondsPerUnit, false},
        {"German holiday", tzRegion200, Feiertag, DmPerMinute, false},
        {"Regio per hour ISDN", tzRegion50, Werktag, DmPerHour, true},
    };
    form.show();
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        // Sets all four choices anew, so a case does not depend on the one before it.
        choose(c.zone, c.day, c.rep, c.isdn);
        expectChart(shoot(), inputs(c.zone, c.day, c.rep, c.isdn));
    }
}

TEST_F(FrmTarifTest, ScalesToTheDevicePixelRatioWithItsGeometry)
{
    form.show();
    choose(tzRegion200, Werktag, DmPerMinute);
    const ChartInputs in = inputs(tzRegion200, Werktag, DmPerMinute);
    // At 1.5 a logical edge can fall between two device rows, which is where sampling the middle
    // of a pixel matters.
    for (qreal dpr : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(dpr);
        const Shot shot = shoot(dpr);
        expectChart(shot, in);
        if (dpr != 2.0) continue;
        // Every logical pixel of the bar's top row is two device rows, the row above none.
        const ChartBar bar = layoutChart(in).bars[3];
        // The first device pixel of a 2 by 2 block. One step right and down is the block's last
        // pixel, and one step up belongs to the logical row above the bar.
        const QPoint device = (shot.origin + QPoint(bar.rect.left() + 1, bar.rect.top())) * 2;
        EXPECT_TRUE(near(shot.image.pixelColor(device), Qt::blue));
        EXPECT_TRUE(near(shot.image.pixelColor(device + QPoint(1, 1)), Qt::blue));
        EXPECT_FALSE(near(shot.image.pixelColor(device - QPoint(0, 1)), Qt::blue));
        // The text is antialiased: its edges are blends between ink and bar.
        int blends = 0;
        const QFontMetrics fm(form.font());
        for (int y = 0; y < fm.height() * 2; ++y)
            for (int x = 0; x < fm.horizontalAdvance(bar.label) * 2; ++x) {
                const QColor c = shot.image.pixelColor((shot.origin + bar.labelPos) * 2 + QPoint(x, y));
                // Neither clearly text nor clearly bar. This relies on bar 3 being tall enough to
                // carry its label, white on blue, inside itself.
                if (!near(c, Qt::white) && !near(c, Qt::blue)) ++blends;
            }
        EXPECT_GT(blends, 5);
    }
}

TEST_F(FrmTarifTest, CityPlusOnlyInTheSecondsView)
{
    // The presets are, in order, the zone, CityWeekend, CityPlus and whether the line is analogue.
    open({tzCity, false, true, true});
    auto* plus = child<QCheckBox>("ChkCityPlus");
    EXPECT_TRUE(plus->isChecked());
    EXPECT_TRUE(plus->isEnabled());
    expectChart(shoot(), inputs(tzCity, Werktag, SecondsPerUnit));
    // Without CityPlus this bar reads 150, so the label proves that the tick reached the inputs.
    EXPECT_EQ(layoutChart(inputs(tzCity, Werktag, SecondsPerUnit)).bars[2].label, QStringLiteral("90"));

    group("RadDarstellung")->button(DmPerMinute)->click();
    EXPECT_FALSE(plus->isChecked());
    EXPECT_FALSE(plus->isEnabled());
    expectChart(shoot(), inputs(tzCity, Werktag, DmPerMinute));
    // The price follows from the plain unit of 150 seconds: 0.4 units a minute at 0,121 DM are
    // 0,0484, shown as 0,05. Had the 90 seconds of CityPlus survived, the label would be 0,08.
    EXPECT_EQ(layoutChart(inputs(tzCity, Werktag, DmPerMinute)).bars[2].label, QStringLiteral("0,05"));

    // Going back enables the box again but does not bring back the tick.
    group("RadDarstellung")->button(SecondsPerUnit)->click();
    EXPECT_TRUE(plus->isEnabled());
    EXPECT_FALSE(plus->isChecked());

    // Opened again in a DM view, the menu's CityPlus is not taken over.
    form.hide();
    // Set before the window opens, so the presets meet a view in which CityPlus does not apply.
    form.setDarstellung(DmPerHour);
    open({tzCity, false, true, true});
    EXPECT_FALSE(plus->isChecked());
    EXPECT_FALSE(plus->isEnabled());
}

TEST_F(FrmTarifTest, CityWeekendTurnsWeekendAndHolidayBarsIntoMondschein)
{
    open({tzCity, true, false, true});
    ASSERT_TRUE(child<QCheckBox>("ChkCityWeekend")->isChecked());
    for (int day : {Werktag, Wochenende, Feiertag}) {
        group("RadTarif")->button(day)->click();
        const ChartInputs in = inputs(tzCity, day, SecondsPerUnit);
        expectChart(shoot(), in);
        // Bar 3 covers 9 to 12 o'clock. The option leaves its 90 seconds on a working day and
        // makes them 240 on the other two kinds of day.
        EXPECT_EQ(layoutChart(in).bars[3].label,
                  day == Werktag ? QStringLiteral("90") : QStringLiteral("240"));
    }
}

TEST_F(FrmTarifTest, ShowTakesOverTheMenuAndTheDay)
{
    struct Case
    {
        const char* name;
        QDate today;
        // Empty when the menu has no zone checked. That case expects tzCity because the T-Online
        // case before it left City Call selected, so the order of the two matters.
        std::optional<TTariffZone> zone;
        bool analog;
        int zoneIndex;
        // The kind of day expected after opening. A holiday that falls on a Saturday or Sunday
        // counts as Wochenende, and an ordinary weekday leaves the earlier choice alone.
        int day;
    } cases[] = {
        {"ordinary Tuesday keeps the choice", QDate(1999, 3, 16), tzWU85, true, tzWU85, Feiertag},
        {"holiday on a Friday", QDate(1998, 12, 25), tzRegion50, false, tzRegion50, Feiertag},
        {"holiday on a Saturday", QDate(1998, 10, 3), tzRegion200, true, tzRegion200, Wochenende},
        {"holiday on a Sunday", QDate(1999, 12, 26), tzCity, true, tzCity, Wochenende},
        {"ordinary Sunday", QDate(1999, 3, 21), tzWU98, true, tzWU98, Wochenende},
        {"T-Online shows City Call", QDate(1999, 3, 16), tzTOnline, false, tzCity, Werktag},
        {"no zone checked keeps the zone", QDate(1999, 3, 16), std::nullopt, true, tzCity, Werktag},
    };
    // The loop sets the radio group before the first showing, so the controls must exist already.
    form.ensureBuilt();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the ordinary Tuesday starts from Feiertag, to show that the choice survives. The
        // others start from Werktag, so a weekend or holiday result must come from the date.
        form.hide();
        // What the user chose the last time stays where the day does not decide.
        group("RadTarif")->setItemIndex(c.name[0] == 'o' && c.day == Feiertag ? Feiertag : Werktag);
        clock.set(datetime::fromQDate(c.today) + datetime::encodeTime(12, 0, 0));
        open({c.zone, false, false, c.analog});
        EXPECT_EQ(child<QComboBox>("ChkZone")->currentIndex(), c.zoneIndex);
        EXPECT_EQ(group("RadTarif")->itemIndex(), c.day);
        EXPECT_EQ(group("RadAnschluss")->itemIndex(), c.analog ? 0 : 1);
    }
}

TEST_F(FrmTarifTest, MarkerAtTheCurrentTime)
{
    struct Case
    {
        int h, m;
        bool labelLeft;
    } cases[] = {{10, 0, false}, {20, 59, false}, {21, 0, true}, {23, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h * 100 + c.m);
        clock.set(datetime::encodeDate(1999, 3, 16) + datetime::encodeTime(c.h, c.m, 0));
        form.hide();
        open({tzWU82, false, false, true}); // one full-height red bar behind the marker
        const Shot shot = shoot();
        // Three minutes share a column, rounded down: 20:59 is 1259 * 480 / 1440 = 419, and 21:00
        // is 420.
        const int x = (c.h * 60 + c.m) * 480 / 1440;
        // The line runs from the top row to the bottom one, above and below its label.
        for (int y : {0, 20, 100, 193})
            EXPECT_TRUE(near(shot.at(x, y), Qt::black)) << y;
        // Three columns to either side the bar is visible again, so the line has to be thin.
        EXPECT_TRUE(near(shot.at(x - 3, 100), Qt::red));
        EXPECT_TRUE(near(shot.at(x + 3, 100), Qt::red));
        // The time, black on yellow, at one side of the line.
        const int side = c.labelLeft ? x - 26 : x + 2;
        const int other = c.labelLeft ? x + 2 : x - 26;
        // Reads the top row of the label's cell one column inside its left edge. At 10:00 the line
        // is at 200, so column 202 is yellow and column 174 is not.
        EXPECT_TRUE(near(shot.at(side, 35), Qt::yellow));
        EXPECT_FALSE(near(shot.at(other, 35), Qt::yellow));
        // Hour and minute are enough here, since the marker does not depend on the zone or the
        // kind of day.
        const ChartMarker marker = layoutChart([&] {
                                       ChartInputs in;
                                       in.hour = c.h;
                                       in.minute = c.m;
                                       return in;
                                   }())
                                       .marker;
        // The marker's label is then wrapped in a ChartBar so that expectLabel can check it; the
        // empty rectangle and the red fill are not read there.
        EXPECT_EQ(marker.labelPos.x(), c.labelLeft ? x - 27 : x + 1);
        // Apart from the line, which may cross the label's cell.
        expectLabel(
            shot, ChartBar{{}, Colour::Red, marker.label, marker.labelPos, Colour::Black, Colour::Yellow}, x);
    }
}

} // namespace
