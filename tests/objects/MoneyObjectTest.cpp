/*
 * Checks that MoneyObject::create derives unit value, total and icon path from a denomination and
 * a count, also where there is no icon.
 */
#include "objects/MoneyObject.h"

#include <gtest/gtest.h>

namespace {

TEST(MoneyObjectTest, DenominationsCountToTheCent) {
    auto dimes = MoneyObject::create(ENUM_MONEY_TYPE_CENT_10, 3);
    EXPECT_EQ(dimes->iconPath, "images/icos/ico_cent_10.png");
    EXPECT_DOUBLE_EQ(dimes->unitValue, 0.10);
    EXPECT_EQ(dimes->count, 3);
    EXPECT_EQ(dimes->totalValue, 0.30); // exactly the value 0.30 reads as, not 0.30000000000000004

    auto big = MoneyObject::create(ENUM_MONEY_TYPE_EURO_500, 2);
    EXPECT_EQ(big->iconPath, "");
    EXPECT_DOUBLE_EQ(big->totalValue, 1000);

    // A value outside the known denominations yields a worthless object, not a null one.
    auto unknown = MoneyObject::create(static_cast<ENUM_MONEY_TYPE>(99), 4);
    EXPECT_EQ(unknown->unitValue, 0);
    EXPECT_EQ(unknown->totalValue, 0);
    EXPECT_EQ(unknown->iconPath, "");
}

} // namespace
