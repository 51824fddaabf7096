/*
 * Fills cash-count records from the denomination table, indexed by the type's numeric value. Unit
 * value and icon go through one range check before indexing.
 */
#include "objects/MoneyObject.h"

#include "core/CashDenominations.h"
#include "objects/Money.h"

namespace {

// Both ends are tested because a number cast to the enum can fall outside it;
// ENUM_MONEY_TYPE_COUNT itself is rejected too.
bool isKnown(ENUM_MONEY_TYPE type) {
    return type >= 0 && type < ENUM_MONEY_TYPE_COUNT;
}

} // namespace

double MoneyObject::unitValueOf(ENUM_MONEY_TYPE type) {
    return isKnown(type) ? Money::fromCents(engine::CashDenominations[type].cents) : 0;
}

std::string MoneyObject::iconPathOf(ENUM_MONEY_TYPE type) {
    return isKnown(type) ? engine::CashDenominations[type].image : "";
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
