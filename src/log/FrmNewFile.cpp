#include "FrmNewFile.h"
#include "platform/FormStyle.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

namespace {

// Typed characters are filtered key by key; text that arrives by other ways
// (pasting, dragging, an input method) passes this validator, which drops the
// same characters the key filter discards instead of refusing the whole insertion.
class NameCharsValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int& pos) const override
    {
        QString kept;
        kept.reserve(input.size());
        int newPos = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!TFrmNewFile::isNameChar(input[i])) continue;
            kept += input[i];
            if (i < pos) ++newPos;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

} // namespace

TFrmNewFile::TFrmNewFile(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FrmNewFile"));
    setWindowTitle(QStringLiteral("Neue Logdatei erstellen"));
    setFixedSize(265, 97);

    m_label = new QLabel(QStringLiteral("Dateiname:"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setGeometry(12, 14, 80, 16);

    EdtName = new QLineEdit(this);
    EdtName->setObjectName(QStringLiteral("EdtName"));
    EdtName->setGeometry(88, 11, 165, 21);
    EdtName->setValidator(new NameCharsValidator(EdtName));
    EdtName->installEventFilter(this);
    m_label->setBuddy(EdtName);

    const forms::OkCancel buttons = forms::addOkCancel(*this, 52, 138, 56);
    BtnOK = buttons.ok;
    BtnCancel = buttons.cancel;

    EdtName->setFocus();
}

QString TFrmNewFile::name() const
{
    return EdtName->text();
}

bool TFrmNewFile::isNameChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

void TFrmNewFile::EdtNameKeyPress(QChar& key)
{
    if (key != QLatin1Char('\b') && !isNameChar(key)) key = QChar();
}

bool TFrmNewFile::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EdtName && event->type() == QEvent::KeyPress) {
        const QString text = static_cast<QKeyEvent*>(event)->text();
        for (QChar key : text) {
            // Control characters are editing commands (Enter, Escape, Ctrl+V,
            // ...), not characters typed into the name: they pass.
            if (!key.isPrint()) continue;
            EdtNameKeyPress(key);
            if (key.isNull()) return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmNewFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    forms::centreOnScreen(*this);
    EdtName->setFocus();
}
