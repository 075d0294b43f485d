#include "FrmQryName.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "config/IniFile.h"
#include "platform/Dialogs.h"
#include "platform/FormStyle.h"

namespace {
const QString kSection = QStringLiteral("History");
} // namespace

TFrmQryName::TFrmQryName(const QString& historyFile, QWidget* parent)
    // A fixed dialog without system buttons: OK or "&Abbrechen" close it.
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_historyFile(historyFile)
{
    setObjectName(QStringLiteral("FrmQryName"));
    setWindowTitle(QStringLiteral("Verbindungsname"));
    setFont(forms::dialogFont());
    setFixedSize(265, 97);

    CbxName = new QComboBox(this);
    CbxName->setObjectName(QStringLiteral("CbxName"));
    CbxName->setEditable(true);
    CbxName->setInsertPolicy(QComboBox::NoInsert); // the history changes only with OK
    // The name is logged as typed: no completion from the history ("N1" is not "N10").
    CbxName->setCompleter(nullptr);
    CbxName->setMaxVisibleItems(HistorySize);
    CbxName->setGeometry(12, 14, 241, 21);

    const forms::OkCancel buttons = forms::addOkCancel(*this, 52, 138, 56);
    BtnOK = buttons.ok;
    BtnCancel = buttons.cancel;
    forms::centreOnScreen(*this);
    FormCreate();
}

void TFrmQryName::FormCreate()
{
    // The value after the key's '=': also right for a key of more than one digit
    // that someone wrote into the file by hand.
    for (const QString& line : IniFile(m_historyFile).readSection(kSection)) {
        const QString name = line.mid(line.indexOf(QLatin1Char('=')) + 1);
        if (!name.isEmpty()) CbxName->addItem(name);
    }
}

std::optional<QString> TFrmQryName::query(const QString& name)
{
    CbxName->setEditText(name);
    CbxName->lineEdit()->selectAll();
    CbxName->setFocus();
    const int result = Dialogs::instance().exec(*this);
    FormClose(result);
    if (result != QDialog::Accepted) return std::nullopt;
    return CbxName->currentText();
}

QStringList TFrmQryName::names() const
{
    QStringList list;
    for (int i = 0; i < CbxName->count(); ++i)
        list << CbxName->itemText(i);
    return list;
}

void TFrmQryName::FormClose(int result)
{
    if (result != QDialog::Accepted) return;
    const QString text = CbxName->currentText();
    // A name already offered keeps its place, whatever its letter case.
    if (!text.isEmpty() && !names().contains(text, Qt::CaseInsensitive)) CbxName->insertItem(0, text);
    IniFile file(m_historyFile);
    if (!file.eraseSection(kSection)) return;
    const QStringList list = names();
    for (int i = 0; i < list.size() && i < HistorySize; ++i)
        if (!file.writeString(kSection, QString::number(i), list[i])) return;
}
