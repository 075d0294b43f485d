#include "FrmAbk.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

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
    resize(207, 233);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    Memo1->setFont(courier);
    Memo1->setPlainText(lines().join(QLatin1Char('\n')));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}
