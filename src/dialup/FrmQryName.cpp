/*
 * Asks for a call name in an editable box filled from the stored history. The constructor loads
 * the history once; query then shows the dialog, lets FormClose update box and file after OK, and
 * returns the text. The box itself holds the list in between, so a dialog used again offers the
 * names added earlier.
 */
#include "FrmQryName.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "config/IniDocument.h"
#include "config/SettingsTable.h"
#include "platform/Dialogs.h"
#include "platform/FormStyle.h"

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
    CbxName->addItems(settings::loadHistory(IniDocument::load(m_historyFile)));
}

std::optional<QString> TFrmQryName::query(const QString& name)
{
    CbxName->setEditText(name);
    CbxName->lineEdit()->selectAll();
    CbxName->setFocus();
    const int result = Dialogs::instance().exec(*this);
    // Called directly with the result, before the text is returned, so the history is already
    // saved when the caller gets the name.
    FormClose(result);
    if (result != QDialog::Accepted) return std::nullopt;
    // OK with an empty box gives an empty string, not nullopt; FormClose does not add it to the
    // history.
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
    // One replacement of the file for the whole list.
    IniDocument doc = IniDocument::load(m_historyFile);
    // The file was loaded afresh for this, so other settings written while the dialog was open are
    // kept. The box is not trimmed: an eleventh name stays in it, and the size limit goes to the
    // save.
    settings::saveHistory(doc, names(), HistorySize);
    doc.save(m_historyFile);
}
