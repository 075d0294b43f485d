// The main window's side of dial-up networking: the entry list and profiles.
#include "app/FrmMain.h"

#include <QComboBox>

#include "config/FrmOptions.h"

std::optional<TConnectionProfile> TFrmMain::findProfile(const QString& entryName) const
{
    const int index = FrmOptions->CbxConnections->findText(entryName, Qt::MatchFixedString);
    if (index < 0) return std::nullopt;
    return FrmOptions->CbxConnections->itemData(index).toStringList();
}

bool TFrmMain::CheckConnection()
{
    // No dial-up service is attached yet: no connection is ever listed.
    return false;
}

void TFrmMain::LoadDialEntries()
{
    // Without a dial-up service there are no entries to list.
}

void TFrmMain::DialEntry(QAction*) {}
