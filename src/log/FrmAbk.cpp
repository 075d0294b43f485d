#include "FrmAbk.h"

#include <algorithm>
#include <cmath>

#include <QFont>
#include <QFontMetrics>
#include <QTextDocument>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kMemoMargin = 2;
constexpr int kLargestPixelSize = 13;
constexpr int kSmallestPixelSize = 7;
} // namespace

const QStringList& TFrmAbk::lines()
{
    static const QStringList kLines = {
        QStringLiteral("WT: Wochentag"),
        QStringLiteral("Z : Tarifzone"),
        QStringLiteral(" C: CityCall"),
        QStringLiteral(" 5: Regiocall"),
        QStringLiteral(" 2: GermanCall"),
        QStringLiteral(" F: Fern (veraltet)"),
        QStringLiteral(" S: Service 0180x,0190x"),
        QStringLiteral(" T: T-Online (01910)"),
        QStringLiteral("T : Tarif"),
        QStringLiteral(" M: Mondschein"),
        QStringLiteral(" F: Freizeit"),
        QStringLiteral(" V: Vormittag"),
        QStringLiteral(" N: Nachmittag"),
        QStringLiteral(" $: Nacht"),
        QStringLiteral(" P: CityPlus"),
        QStringLiteral("GE: Gebühreneinheiten"),
    };
    return kLines;
}

TFrmAbk::TFrmAbk(QWidget* owner) : QWidget(owner, Qt::Tool)
{
    setObjectName(QStringLiteral("FrmAbk"));
    setWindowTitle(QStringLiteral("Abkürzungen"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(Width, Height);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->document()->setDocumentMargin(kMemoMargin);
    Memo1->setFont(fittingFont(Memo1->frameWidth()));
    Memo1->setPlainText(lines().join(QLatin1Char('\n')));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

QFont TFrmAbk::fittingFont(int frameWidth)
{
    // Courier stands for whatever fixed font the desktop has, and those are
    // taller than the old 10-point bitmap font: the largest size at which every
    // line fits into the window, whole and without scrolling.
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    const int room = 2 * (frameWidth + kMemoMargin);
    for (int px = kLargestPixelSize; px > kSmallestPixelSize; --px) {
        courier.setPixelSize(px);
        const QFontMetricsF fm(courier);
        qreal widest = 0;
        for (const QString& line : lines())
            widest = std::max(widest, fm.horizontalAdvance(line));
        // A line takes the font's height or its spacing, whichever is more; one
        // pixel more each way for the caret and the memo's rounding.
        const int lineHeight = int(std::ceil(std::max(fm.height(), fm.lineSpacing())));
        if (int(lines().size()) * lineHeight + room + 1 <= Height && int(std::ceil(widest)) + room + 2 <= Width)
            break;
    }
    return courier;
}
