#include <gtest/gtest.h>

#include <QRadioButton>

#include "tariff/FrmTarif.h"
#include "tariff/RadioGroup.h"

namespace {

TEST(FrmTarifRepresentation, IndexIsReadAndSetByNameAndAccessor)
{
    TFrmTarif form(nullptr);
    auto* rad = form.findChild<QWidget*>(QStringLiteral("RadDarstellung"));
    ASSERT_NE(rad, nullptr);
    EXPECT_EQ(form.darstellung(), 0);
    EXPECT_EQ(rad->property("itemIndex").toInt(), 0);

    ASSERT_TRUE(rad->setProperty("itemIndex", 2));
    EXPECT_EQ(form.darstellung(), 2);
    auto* group = qobject_cast<RadioGroup*>(rad);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->button(2)->isChecked());
    EXPECT_EQ(group->button(2)->text(), QStringLiteral("DM/Stunde"));

    form.setDarstellung(1);
    EXPECT_EQ(rad->property("itemIndex").toInt(), 1);
    group->button(0)->click();
    EXPECT_EQ(form.darstellung(), 0);
}

} // namespace
