// Zone and special-tariff menus, the zone label and the tariff decision.
#include "app/FrmMain.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "platform/Clock.h"

void TFrmMain::DetermineTariff()
{
    const TariffDecision d = decideTariff({Call.Zone, Clock::instance().now(), MnuCityWeekend->isChecked(),
                                           MnuCityPlus->isChecked(), cityPlusAllowance(), Call.CityPlusUsed});
    LblTarif->setText(d.caption);
    LblTarif->setToolTip(d.hint);
    Call.UnitLength = d.unitLength;
    Call.UnitEnd += Call.UnitLength;
}

void TFrmMain::SelectZone()
{
    Call.Zone = TTariffZone(-1);
    for (int z = tzCity; z <= tzTOnline; ++z)
        if (zoneItem(TTariffZone(z))->isChecked()) Call.Zone = TTariffZone(z);
    if (const std::optional<TConnectionProfile> p = findProfile(Call.ConnectionName)) {
        if (const std::optional<tariff::ProfileTariff> t = tariff::zoneFromProfileChoice(p->TariffChoice)) {
            Call.Zone = t->zone;
            if (t->cityPlus) MnuCityPlus->setChecked(true);
        }
    }
    LblZone->setText(tariff::zoneLetter(Call.Zone));
    LblZone->setToolTip(tariff::zoneHint(Call.Zone));
}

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
