#include "objects/MoneyObject.h"

#include "objects/Money.h"

namespace {

struct Denomination {
    double unitValue;
    const char* iconPath;
};

constexpr Denomination kDenominations[ENUM_MONEY_TYPE_COUNT] = {
    {0.01, "images/icos/ico_cent_1.png"},
    {0.02, "images/icos/ico_cent_2.png"},
    {0.05, "images/icos/ico_cent_5.png"},
    {0.10, "images/icos/ico_cent_10.png"},
    {0.20, "images/icos/ico_cent_20.png"},
    {0.50, "images/icos/ico_cent_50.png"},
    {1, "images/icos/ico_euro_1.png"},
    {2, "images/icos/ico_euro_2.png"},
    {5, "images/icos/ico_euro_5.png"},
    {10, "images/icos/ico_euro_10.png"},
    {20, "images/icos/ico_euro_20.png"},
    {50, "images/icos/ico_euro_50.png"},
    {100, "images/icos/ico_euro_100.png"},
    {200, "images/icos/ico_euro_200.png"},
    {500, ""},
};

bool isKnown(ENUM_MONEY_TYPE type) {
    return type >= 0 && type < ENUM_MONEY_TYPE_COUNT;
}

} // namespace

double MoneyObject::unitValueOf(ENUM_MONEY_TYPE type) {
    return isKnown(type) ? kDenominations[type].unitValue : 0;
}

std::string MoneyObject::iconPathOf(ENUM_MONEY_TYPE type) {
    return isKnown(type) ? kDenominations[type].iconPath : "";
}

engine::RefPtr<MoneyObject> MoneyObject::create(ENUM_MONEY_TYPE type, int count) {
    auto money = create();
    money->moneyType = type;
    money->iconPath = iconPathOf(type);
    money->unitValue = unitValueOf(type);
    money->count = count;
    // Whole cents, so that 3 x 0.10 is exactly the 0.30 a count of the drawer shows.
    money->totalValue = Money::fromCents(Money::toCents(money->unitValue) * count);
    return money;
}
