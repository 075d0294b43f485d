#pragma once

#include <vector>

#include <QPoint>
#include <QRect>
#include <QString>

#include "tariff/TariffTables.h"

// The bar chart of the tariff overview as geometry and text, so that the painter
// only fills rectangles and writes labels. The numbers come from the tables that
// meter the calls.
namespace tariffchart {

// Positions of RadTarif and RadDarstellung.
enum DayKind
{
    Werktag = 0,
    Wochenende = 1,
    Feiertag = 2
};

enum Representation
{
    SecondsPerUnit = 0,
    DmPerMinute = 1,
    DmPerHour = 2
};

enum class Colour
{
    Black,
    White,
    Red,
    Blue,
    Navy,
    Yellow,
    ButtonFace
};

struct ChartInputs
{
    int zone = 0; // position of ChkZone: City, Regio, German Call, then 01802 .. 01908
    int dayKind = Werktag;
    int representation = SecondsPerUnit; // other values draw the seconds view
    bool isdn = false;
    bool cityWeekend = false;
    bool cityPlus = false;
    int width = 480; // of the paint box
    int height = 194;
    int hour = 0; // time of the marker
    int minute = 0;
};

// A bar fills rect (right and bottom edges excluded); its label is written with
// its top left corner at labelPos, on a background of labelBack.
struct ChartBar
{
    QRect rect;
    Colour fill;
    QString label;
    QPoint labelPos;
    Colour labelText;
    Colour labelBack;
};

// The marker is a line from (x, 0) down to the height; its label is black on yellow.
struct ChartMarker
{
    int x;
    QString label;
    QPoint labelPos;
};

struct Chart
{
    std::vector<ChartBar> bars; // one over the full width for a service number, else seven
    ChartMarker marker;
};

// Boundaries of the seven bars of a day on a grid of 480 units (20 per hour);
// every bar ends 2 units short of its right boundary, hence the last one is 482.
inline constexpr int DaySegments[8] = {0, 40, 100, 180, 240, 360, 420, 482};

// Pixel position of boundary k in a paint box of the given width.
int SegmentLeft(int k, int width);

Chart layoutChart(const ChartInputs& in);

} // namespace tariffchart
