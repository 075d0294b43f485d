// Zone and special-tariff menus and the zone label; the call meter decides
// the zone and tariff of a call.
#include "app/FrmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

void TFrmMain::MnuCityZoneClick(QAction* item)
{
    for (int z = tzCity; z <= tzTOnline; ++z) {
        zoneItem(TTariffZone(z))->setChecked(zoneItem(TTariffZone(z)) == item);
        if (zoneItem(TTariffZone(z)) == item) m_options.zone = TTariffZone(z);
    }
    MnuService->menuAction()->setChecked(!zoneItem(tzCity)->isChecked() &&
                                         !zoneItem(tzRegion50)->isChecked() &&
                                         !zoneItem(tzRegion200)->isChecked());
}

void TFrmMain::MnuMondscheinClick(QAction* item)
{
    item->setChecked(!item->isChecked());
    // Only the clicked choice: a tick a profile set for one call is not the user's.
    if (item == MnuCityWeekend) m_options.cityWeekend = item->isChecked();
    if (item == MnuCityPlus) m_options.cityPlus = item->isChecked();
    if (item == MnuBuendelung) m_options.bundling = item->isChecked();
    MnuSonder->menuAction()->setChecked(MnuCityWeekend->isChecked() || MnuCityPlus->isChecked() ||
                                        MnuBuendelung->isChecked());
}

void TFrmMain::LblZone2DblClick()
{
    for (QLabel* l : {LblTarif, LblTarif2, LblZone, LblZone2})
        l->setVisible(l->isHidden());
}
