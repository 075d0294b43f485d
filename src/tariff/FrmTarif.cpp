/*
 * Shows the tariffs of a zone as a bar chart over the hours of the day, with controls to choose
 * what is drawn. setVisible() has the controls built before the first showing, then showEvent()
 * fills them through FormShow(). A change in a control leads to ChkZoneChange(), which asks for a
 * repaint; the event filter on PBox catches that paint event and calls PBoxPaint(), which reads
 * the controls and the clock afresh, lets tariffchart::layoutChart() do the geometry and draws the
 * result.
 */
#include "FrmTarif.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "platform/Clock.h"
#include "platform/FormStyle.h"
#include "tariff/RadioGroup.h"
#include "tariff/TariffChart.h"

namespace {

using forms::named;

// The area of the chart inside the dialog. The frame, the hours and the period names are placed
// relative to it, so they follow a change here.
constexpr int kChartLeft = 23;
constexpr int kChartTop = 131;
constexpr int kChartWidth = 480;
constexpr int kChartHeight = 194;

// The named colours are fixed; ButtonFace leaves the switch and takes the palette's button colour,
// so it follows the desktop's style.
QColor colour(tariffchart::Colour c, const QPalette& palette)
{
    switch (c) {
    case tariffchart::Colour::Black:
        return Qt::black;
    case tariffchart::Colour::White:
        return Qt::white;
    case tariffchart::Colour::Red:
        return QColor(0xff, 0, 0);
    case tariffchart::Colour::Blue:
        return QColor(0, 0, 0xff);
    case tariffchart::Colour::Navy:
        return QColor(0, 0, 0x80);
    case tariffchart::Colour::Yellow:
        return QColor(0xff, 0xff, 0);
    case tariffchart::Colour::ButtonFace:
        break;
    }
    return palette.color(QPalette::Button);
}

// Writes text with its top left corner at pos on an opaque background, as a
// canvas does with its brush colour.
void writeText(QPainter& p, const QPoint& pos, const QString& text, const QColor& fore, const QColor& back)
{
    // The cell is measured with the painter's current font, so the font must be set before the
    // call.
    const QFontMetrics fm = p.fontMetrics();
    const QRect cell(pos, QSize(fm.horizontalAdvance(text), fm.height()));
    p.fillRect(cell, back);
    p.setPen(fore);
    p.drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

// Sets up the bare window only. The controls do not exist yet, so code that can run before the
// first showing has to test for them, as darstellung() does.
TFrmTarif::TFrmTarif(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmTarif"));
    setWindowTitle(QStringLiteral("Tarifübersicht"));
    // A fixed dialog border: a title and a close box, nothing to resize or minimize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // ensureBuilt() places everything at absolute coordinates that count on this size: the lowest
    // labels end at 131 + 194 + 20 + 13 = 358.
    setFixedSize(527, 376);
    // The designed dialog font of 11 pixels has no free twin here; Arial's
    // metric-compatible stand-in keeps the labels as wide as designed.
    QFont formFont = forms::dialogFont();
    formFont.setStyleStrategy(QFont::PreferAntialias);
    setFont(formFont);
}

// Builds the controls once, with BtnOK as the mark that they exist. The change signals are
// connected last, so the values set here do not run ChkZoneChange() while PBox is still missing.
void TFrmTarif::ensureBuilt()
{
    // Made at the first showing: laying out the boxes and labels loads fonts,
    // which the start-up should not wait for.
    if (BtnOK) return;
    GrpZone = named(new QGroupBox(this), "GrpZone", QRect(8, 4, 136, 46));
    ChkZone = named(new QComboBox(GrpZone), "ChkZone", QRect(8, 17, 120, 22));
    // An item's position is its zone number: FormShow() casts the preset zone to an index and
    // PBoxPaint() hands the index on as the zone. A new or moved item must keep in step with
    // TTariffZone.
    ChkZone->addItems({QStringLiteral("CityCall"), QStringLiteral("RegioCall"), QStringLiteral("GermanCall"),
                       QStringLiteral("01802"), QStringLiteral("01803"), QStringLiteral("01805"),
                       QStringLiteral("01901/2/3/5"), QStringLiteral("01904/6"), QStringLiteral("01907/9"),
                       QStringLiteral("01908")});
    ChkZone->setCurrentIndex(0);

    ChkCityWeekend = named(new QCheckBox(QStringLiteral("CityWeekend-Tarif"), this), "ChkCityWeekend",
                           QRect(12, 58, 134, 18));
    ChkCityPlus =
        named(new QCheckBox(QStringLiteral("CityPlus-Tarif"), this), "ChkCityPlus", QRect(12, 80, 134, 18));

    // The order matters in these groups too, as their indexes are compared with the tariffchart
    // constants and passed to the chart.
    RadTarif = named(new RadioGroup({QStringLiteral("Werktagstarif"), QStringLiteral("Wochenendtarif"),
                                     QStringLiteral("Feiertagstarif")},
                                    this),
                     "RadTarif", QRect(152, 4, 124, 72));
    RadDarstellung = named(new RadioGroup({QStringLiteral("Sekunden/Einheit"), QStringLiteral("DM/Minute"),
                                           QStringLiteral("DM/Stunde")},
                                          this),
                           "RadDarstellung", QRect(284, 4, 128, 72));
    RadAnschluss = named(new RadioGroup({QStringLiteral("Analog"), QStringLiteral("ISDN")}, this),
                         "RadAnschluss", QRect(420, 4, 99, 56));
    for (RadioGroup* g : {RadTarif, RadDarstellung, RadAnschluss})
        g->setItemIndex(0);
    // Takes over a value that setDarstellung() stored before the group existed.
    RadDarstellung->setItemIndex(m_darstellung);
    GrpZone->setTitle(QStringLiteral("Zone:"));
    RadTarif->setTitle(QStringLiteral("Tarif:"));
    RadDarstellung->setTitle(QStringLiteral("Darstellung:"));
    RadAnschluss->setTitle(QStringLiteral("Anschlußart:"));

    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK", QRect(432, 92, 75, 25));
    BtnOK->setDefault(true);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);

    // Stands out two pixels on each side: 484 by 198 around a chart of 480 by 194.
    Bevel1 = named(new QFrame(this), "Bevel1",
                   QRect(kChartLeft - 2, kChartTop - 2, kChartWidth + 4, kChartHeight + 4));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    PBox = named(new QWidget(this), "PBox", QRect(kChartLeft, kChartTop, kChartWidth, kChartHeight));
    // Lets the dialog paint a plain QWidget without a subclass for it.
    PBox->installEventFilter(this);

    // Hours under the boundaries of the bars, period names under the bars.
    const char* hours[8] = {"00:00", "02:00", "05:00", "09:00", "12:00", "18:00", "21:00", "24:00"};
    for (int k = 0; k < 8; ++k) {
        // Seven bars have eight boundaries; the last one is the right edge, pulled in by 2 pixels.
        // Starting 20 pixels to the left centres the 40 pixel label on the boundary.
        const int x = kChartLeft + tariffchart::SegmentLeft(k, kChartWidth) - (k == 7 ? 2 : 0);
        auto* l =
            named(new QLabel(QLatin1String(hours[k]), this), qPrintable(QStringLiteral("Label%1").arg(k + 1)),
                  QRect(x - 20, kChartTop + kChartHeight + 4, 40, 13));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
    // Object name and caption for each bar from left to right. The numbers go on after Label1 to
    // Label8 of the hours, so the object names stay unique.
    const char* periodNames[7][2] = {{"LblMondschein", "Mondschein"}, {"LblNacht", "Nacht"},
                                     {"Label9", "Freizeit"},          {"Label12", "Vormittag"},
                                     {"Label13", "Nachmittag"},       {"Label10", "Freizeit"},
                                     {"Label11", "Mondschein"}};
    for (int i = 0; i < 7; ++i) {
        const int left = kChartLeft + tariffchart::SegmentLeft(i, kChartWidth);
        const int right = kChartLeft + tariffchart::SegmentLeft(i + 1, kChartWidth) - 2;
        const int mid = (left + right) / 2;
        auto* l = named(new QLabel(QString::fromUtf8(periodNames[i][1]), this), periodNames[i][0],
                        QRect(mid - 32, kChartTop + kChartHeight + 20, 64, 13));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }

    connect(ChkZone, &QComboBox::currentIndexChanged, this, &TFrmTarif::ChkZoneChange);
    for (RadioGroup* g : {RadTarif, RadDarstellung, RadAnschluss})
        connect(g, &RadioGroup::itemIndexChanged, this, &TFrmTarif::ChkZoneChange);
    for (QCheckBox* c : {ChkCityWeekend, ChkCityPlus})
        connect(c, &QCheckBox::toggled, this, &TFrmTarif::ChkZoneChange);
}

// Once the group exists it holds the valid choice: a click by the user does not update
// m_darstellung.
int TFrmTarif::darstellung() const
{
    return RadDarstellung ? RadDarstellung->itemIndex() : m_darstellung;
}

void TFrmTarif::setDarstellung(int index)
{
    m_darstellung = index;
    if (RadDarstellung) RadDarstellung->setItemIndex(index);
}

// show() and exec() both come through here, so showEvent() can rely on the controls being there.
void TFrmTarif::setVisible(bool visible)
{
    // Before Qt lays out the children for the showing.
    if (visible) ensureBuilt();
    QDialog::setVisible(visible);
}

void TFrmTarif::showEvent(QShowEvent* event)
{
    FormShow();
    forms::centreOnScreen(*this);
    QDialog::showEvent(event);
}

void TFrmTarif::keyPressEvent(QKeyEvent* event)
{
    // OK is the cancel button as well: Escape closes with OK.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        BtnOK->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Runs at each showing and puts the presets back over what the user changed, but leaves the
// representation alone. A zone outside tzCity to tzWU98 selects the first item; without a preset
// zone the selection stays.
void TFrmTarif::FormShow()
{
    // T-Online is metered with City Call's units.
    if (const std::optional<TTariffZone> zone = m_presets.zone)
        ChkZone->setCurrentIndex(*zone >= tzCity && *zone <= tzWU98 ? int(*zone) : 0);

    const QDate today = datetime::toQDate(Clock::instance().today());
    if (tariff::isHoliday(today)) RadTarif->setItemIndex(tariffchart::Feiertag);
    // Comes after the holiday test and overrides it: a holiday on a Sunday is shown with the
    // weekend tariff.
    if (today.dayOfWeek() >= Qt::Saturday) RadTarif->setItemIndex(tariffchart::Wochenende);

    ChkCityWeekend->setChecked(m_presets.cityWeekend);
    // ChkZoneChange() disables this box outside the seconds view, but a disabled box can still be
    // ticked by code, hence the test.
    ChkCityPlus->setChecked(m_presets.cityPlus && darstellung() == tariffchart::SecondsPerUnit);
    RadAnschluss->setItemIndex(m_presets.analog ? 0 : 1);
}

// The common slot of the controls. update() only queues the paint, so PBoxPaint() already sees
// CityPlus unticked when the view has changed. Unticking runs the slot once more through
// toggled(), and it ends there because the box is then clear.
void TFrmTarif::ChkZoneChange()
{
    PBox->update();
    const bool secondsView = darstellung() == tariffchart::SecondsPerUnit;
    ChkCityPlus->setEnabled(secondsView);
    if (!secondsView) ChkCityPlus->setChecked(false);
}

bool TFrmTarif::eventFilter(QObject* watched, QEvent* event)
{
    // Qt allows a painter on a widget only during that widget's paint event, so PBoxPaint() must
    // not be called from elsewhere; use PBox->update(). Returning true ends the event here.
    if (watched == PBox && event->type() == QEvent::Paint) {
        PBoxPaint();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmTarif::PBoxPaint()
{
    // The window has a fixed size, so the paint box keeps its designed width.
    tariffchart::ChartInputs in;
    in.zone = ChkZone->currentIndex();
    in.dayKind = RadTarif->itemIndex();
    in.representation = darstellung();
    in.isdn = RadAnschluss->itemIndex() == 1;
    in.cityWeekend = ChkCityWeekend->isChecked();
    in.cityPlus = ChkCityPlus->isChecked();
    in.width = PBox->width();
    in.height = PBox->height();
    // Read at each paint, so the marker shows the time of the latest repaint.
    const DecodedTime now = datetime::decodeTime(Clock::instance().now());
    in.hour = now.hour;
    in.minute = now.minute;
    const tariffchart::Chart chart = tariffchart::layoutChart(in);

    QPainter p(PBox);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font());
    const QPalette& pal = palette();
    for (const tariffchart::ChartBar& bar : chart.bars) {
        p.fillRect(bar.rect, colour(bar.fill, pal));
        writeText(p, bar.labelPos, bar.label, colour(bar.labelText, pal), colour(bar.labelBack, pal));
    }
    // Drawn after the bars, so that the line and its label lie on top of them.
    p.setPen(Qt::black);
    p.drawLine(chart.marker.x, 0, chart.marker.x, in.height - 1);
    writeText(p, chart.marker.labelPos, chart.marker.label, Qt::black,
              colour(tariffchart::Colour::Yellow, pal));
}
