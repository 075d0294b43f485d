/*
 * Shows a failure dialog that accepts by itself when a countdown runs out. The constructor reads
 * the interval, builds the controls and starts a one-second timer; each tick lowers SecondsLeft
 * and rewrites the label. The redial button and the end of the countdown both give Accepted, so
 * the caller cannot tell them apart, and the cancel button gives Rejected.
 */
#include "FrmRedial.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include "platform/Formats.h"
#include "platform/FormStyle.h"

TFrmRedial::TFrmRedial(const QString& interval, QWidget* parent)
    // A fixed dialog without system buttons: only its two buttons close it.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FrmRedial"));
    setWindowTitle(QStringLiteral("Fehler"));
    setFont(forms::dialogFont());
    setFixedSize(330, 120);

    // Text that is no number, zero and negative values all become 1, so the dialog stays up for at
    // least one tick.
    SecondsLeft = qMax(1, fmt::parseInt(interval).value_or(1));

    Img = new QLabel(this);
    Img->setObjectName(QStringLiteral("Img"));
    Img->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    Img->setGeometry(12, 12, 32, 32);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->viewport()->setAutoFillBackground(false);
    QPalette memo = Memo1->palette();
    // Painting the text area in the button colour lets the read-only memo look like part of the
    // dialog. The palette is a copy and takes effect only once it is set again.
    memo.setColor(QPalette::Base, memo.color(QPalette::Button));
    Memo1->setPalette(memo);
    Memo1->setGeometry(56, 10, 262, 44);

    LblInfo = new QLabel(this);
    LblInfo->setObjectName(QStringLiteral("LblInfo"));
    LblInfo->setGeometry(56, 58, 262, 16);

    BtnRedial = new QPushButton(QStringLiteral("&Sofort wählen"), this);
    BtnRedial->setObjectName(QStringLiteral("BtnRedial"));
    BtnRedial->setGeometry(72, 84, 90, 25);
    BtnRedial->setDefault(true);
    connect(BtnRedial, &QPushButton::clicked, this, &QDialog::accept);

    BtnCancel = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setGeometry(172, 84, 90, 25);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);

    TmrRedial = new QTimer(this);
    TmrRedial->setObjectName(QStringLiteral("TmrRedial"));
    TmrRedial->setInterval(1000);
    connect(TmrRedial, &QTimer::timeout, this, &TFrmRedial::TmrRedialTimer);
    // The countdown runs from construction, not from the first showing, and the label stays empty
    // until the first tick.
    TmrRedial->start();
}

void TFrmRedial::TmrRedialTimer()
{
    // With an interval of 3 the label shows 2, then 1, and the third tick reaches 0 and closes the
    // dialog.
    --SecondsLeft;
    LblInfo->setText(QStringLiteral("Wahlwiederholung in %1 Sekunden.").arg(SecondsLeft));
    if (SecondsLeft <= 0) {
        TmrRedial->stop();
        done(QDialog::Accepted);
    }
}

void TFrmRedial::showEvent(QShowEvent* event)
{
    forms::centreOnScreen(*this);
    BtnRedial->setFocus();
    QDialog::showEvent(event);
}
