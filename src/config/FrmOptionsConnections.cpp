// The profile handlers of the "DFÜ-Netzwerk-Verbindungen" page: every edit goes
// into the profile of the entry chosen in CbxConnections at once.
#include "FrmOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "config/ConnectionProfile.h"
#include "platform/Formats.h"

// Keeps the working profiles in the item data of CbxConnections. Edits flow one way: a handler
// copies the profile out, changes it and stores it back through editSelectedProfile or
// editSelectedProgram. Loading flows the other way: CbxConnectionsChange fills the page, then
// LbxProgramsClick fills the details of the current program. Most signals connected here
// (activated, clicked, editingFinished) come from user action only, so loading does not write
// back. currentRowChanged also fires on changes made by code. The controls must exist before this
// runs.
void TFrmOptions::connectConnectionsTab()
{
    connect(CbxConnections, &QComboBox::activated, this, [this] { CbxConnectionsChange(); });
    connect(EdtUserId, &QLineEdit::editingFinished, this, &TFrmOptions::EdtUserIdExit);
    connect(EdtPassword, &QLineEdit::editingFinished, this, &TFrmOptions::EdtPasswordExit);
    connect(CbxTarif, &QComboBox::activated, this, [this] { CbxTarifExit(); });
    connect(EdtVorlaufZeit, &QLineEdit::editingFinished, this, &TFrmOptions::EdtVorlaufZeitExit);
    connect(CbxLogdatei, &QComboBox::activated, this, [this] { CbxLogdateiExit(); });
    connect(LbxPrograms, &QListWidget::currentRowChanged, this, [this] { LbxProgramsClick(); });
    connect(BtnAdd, &QPushButton::clicked, this, &TFrmOptions::BtnAddClick);
    connect(BtnDelete, &QPushButton::clicked, this, &TFrmOptions::BtnDeleteClick);
    for (QRadioButton* r : {RadDial, RadConnected})
        connect(r, &QRadioButton::clicked, this, &TFrmOptions::RadDialClick);
    for (QRadioButton* r : {RadWindowNormal, RadWindowMin, RadWindowMax})
        connect(r, &QRadioButton::clicked, this, &TFrmOptions::RadWindowNormalClick);
    connect(ChkCloseApps, &QCheckBox::clicked, this, &TFrmOptions::ChkCloseAppsClick);
    connect(EdtParameter, &QLineEdit::editingFinished, this, &TFrmOptions::EdtParameterExit);
}

// Returns a copy, so changes to it are lost unless stored back. With no entry selected the item
// data is invalid and a default-constructed profile results.
TConnectionProfile TFrmOptions::selectedProfile() const
{
    return CbxConnections->currentData().value<TConnectionProfile>();
}

// Does nothing when no entry is selected. setItemData is what makes the edit last, because the
// callback works on a local copy.
void TFrmOptions::editSelectedProfile(const std::function<void(TConnectionProfile&)>& edit)
{
    const int i = CbxConnections->currentIndex();
    if (i < 0) return;
    TConnectionProfile p = selectedProfile();
    edit(p);
    CbxConnections->setItemData(i, QVariant::fromValue(p));
}

// The list row doubles as the index into Programs, so both must keep the same order. The size
// check covers a row that has no matching program.
void TFrmOptions::editSelectedProgram(const std::function<void(TCompanionProgram&)>& edit)
{
    const int k = LbxPrograms->currentRow();
    if (k < 0) return;
    editSelectedProfile([&](TConnectionProfile& p) {
        if (k < int(p.Programs.size())) edit(p.Programs[size_t(k)]);
    });
}

void TFrmOptions::FormShow()
{
    // setCurrentIndex does not emit activated, hence the direct call that follows.
    if (CbxConnections->count() > 0) CbxConnections->setCurrentIndex(0);
    CbxConnectionsChange();
}

void TFrmOptions::CbxConnectionsChange()
{
    if (CbxConnections->count() == 0 || CbxConnections->currentIndex() < 0) return;
    const TConnectionProfile p = selectedProfile();
    EdtUserId->setText(p.UserId);
    EdtPassword->setText(p.Password);
    // A choice beyond the list shows as no selection, e.g. 5 with four tariffs gives -1. The
    // stored number stays until the user picks a tariff.
    CbxTarif->setCurrentIndex(p.TariffChoice < CbxTarif->count() ? p.TariffChoice : -1);
    EdtVorlaufZeit->setText(QString::number(p.LeadTime));
    // A log file that no longer exists leaves no selection; the stored name stays.
    CbxLogdatei->setCurrentIndex(CbxLogdatei->findText(p.LogFile));
    {
        // Without the blocker, clear() and setCurrentRow() would run LbxProgramsClick in the
        // middle of the refill. It is called once at the end instead.
        const QSignalBlocker quiet(LbxPrograms);
        LbxPrograms->clear();
        for (const TCompanionProgram& c : p.Programs)
            LbxPrograms->addItem(c.Path);
        if (!p.Programs.empty()) LbxPrograms->setCurrentRow(0);
    }
    // A disabled page (monitoring off) keeps its buttons grey.
    BtnDelete->setEnabled(!p.Programs.empty() && ChkAutomatik->isChecked());
    // Needed for an empty list: LbxProgramsClick then returns before it reaches its own enabling
    // step.
    EnableProgramDetails(BtnDelete->isEnabled());
    LbxProgramsClick();
}

void TFrmOptions::EdtUserIdExit()
{
    editSelectedProfile([this](TConnectionProfile& p) { p.UserId = EdtUserId->text(); });
}

void TFrmOptions::EdtPasswordExit()
{
    editSelectedProfile([this](TConnectionProfile& p) { p.Password = EdtPassword->text(); });
}

void TFrmOptions::CbxTarifExit()
{
    editSelectedProfile(
        [this](TConnectionProfile& p) { p.TariffChoice = qMax(0, CbxTarif->currentIndex()); });
}

void TFrmOptions::EdtVorlaufZeitExit()
{
    // Text that parseInt yields no value for is stored as 0.
    editSelectedProfile(
        [this](TConnectionProfile& p) { p.LeadTime = fmt::parseInt(EdtVorlaufZeit->text()).value_or(0); });
}

void TFrmOptions::CbxLogdateiExit()
{
    // With no selection the current text must not replace the stored name.
    if (CbxLogdatei->currentIndex() < 0) return;
    editSelectedProfile([this](TConnectionProfile& p) { p.LogFile = CbxLogdatei->currentText(); });
}

void TFrmOptions::LbxProgramsClick()
{
    const int k = LbxPrograms->currentRow();
    // This copy must outlive the reference c taken from it below.
    const TConnectionProfile p = selectedProfile();
    if (k < 0 || k >= int(p.Programs.size())) return;
    const TCompanionProgram& c = p.Programs[size_t(k)];
    SetStartMoment(c.StartMoment);
    SetWindowMode(c.WindowMode);
    ChkCloseApps->setChecked(c.CloseAtEnd);
    EdtParameter->setText(c.Parameters);
    EnableProgramDetails(ChkAutomatik->isChecked());
}

void TFrmOptions::BtnAddClick()
{
    const QString path = chooseProgram(QString());
    if (path.isEmpty()) return;
    // A new program starts with moment 0, window mode 0, not closed at the end and without
    // parameters.
    editSelectedProfile([&](TConnectionProfile& p) { p.Programs.push_back({path, 0, 0, false, QString()}); });
    CbxConnectionsChange();
    // The reload has selected row 0; the new program is the last row.
    LbxPrograms->setCurrentRow(LbxPrograms->count() - 1);
    LbxProgramsClick();
}

void TFrmOptions::BtnDeleteClick()
{
    const int k = LbxPrograms->currentRow();
    if (k < 0) return;
    editSelectedProfile([k](TConnectionProfile& p) {
        if (k < int(p.Programs.size())) p.Programs.erase(p.Programs.begin() + k);
    });
    CbxConnectionsChange();
    // k was read before the reload reset the row. Deleting row 2 of three leaves two, so row 1 is
    // selected; deleting row 0 keeps row 0.
    if (LbxPrograms->count() > 0) LbxPrograms->setCurrentRow(qMin(k, LbxPrograms->count() - 1));
    LbxProgramsClick();
}

void TFrmOptions::RadDialClick()
{
    editSelectedProgram([this](TCompanionProgram& c) { c.StartMoment = GetStartMoment(); });
}

void TFrmOptions::RadWindowNormalClick()
{
    editSelectedProgram([this](TCompanionProgram& c) { c.WindowMode = GetWindowMode(); });
}

void TFrmOptions::ChkCloseAppsClick()
{
    editSelectedProgram([this](TCompanionProgram& c) { c.CloseAtEnd = ChkCloseApps->isChecked(); });
}

void TFrmOptions::EdtParameterExit()
{
    // The text goes to the program that is current when editing ends.
    editSelectedProgram([this](TCompanionProgram& c) { c.Parameters = EdtParameter->text(); });
}

// Must mirror SetStartMoment: 0 is RadDial, 1 is RadConnected. With neither checked the result is
// 0.
int TFrmOptions::GetStartMoment() const
{
    return RadConnected->isChecked() ? 1 : 0;
}

// Must mirror SetWindowMode: 0 normal, 1 minimised, 2 maximised.
int TFrmOptions::GetWindowMode() const
{
    if (RadWindowMax->isChecked()) return 2;
    return RadWindowMin->isChecked() ? 1 : 0;
}

// Any other value leaves the buttons as they were.
void TFrmOptions::SetStartMoment(int moment)
{
    if (moment == 0) RadDial->setChecked(true);
    if (moment == 1) RadConnected->setChecked(true);
}

void TFrmOptions::SetWindowMode(int mode)
{
    if (mode == 0) RadWindowNormal->setChecked(true);
    if (mode == 1) RadWindowMin->setChecked(true);
    if (mode == 2) RadWindowMax->setChecked(true);
}

void TFrmOptions::EnableProgramDetails(bool on)
{
    // The list type is spelled out because the pointers have different classes and no common type
    // could be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{RadDial, RadConnected, LblRadConnected, RadWindowNormal,
                                                      RadWindowMin, RadWindowMax, EdtParameter, LblParameter,
                                                      ChkCloseApps, LblWindow, LblZeitpunkt})
        w->setEnabled(on);
}
