#pragma once

#include "core/CashDenominations.h"
#include "core/Ref.h"

#include <string>

// Coins and notes of the cash drawer, smallest first: the positions of engine::CashDenominations.
enum ENUM_MONEY_TYPE {
    ENUM_MONEY_TYPE_CENT_1 = 0,
    ENUM_MONEY_TYPE_CENT_2 = 1,
    ENUM_MONEY_TYPE_CENT_5 = 2,
    ENUM_MONEY_TYPE_CENT_10 = 3,
    ENUM_MONEY_TYPE_CENT_20 = 4,
    ENUM_MONEY_TYPE_CENT_50 = 5,
    ENUM_MONEY_TYPE_EURO_1 = 6,
    ENUM_MONEY_TYPE_EURO_2 = 7,
    ENUM_MONEY_TYPE_EURO_5 = 8,
    ENUM_MONEY_TYPE_EURO_10 = 9,
    ENUM_MONEY_TYPE_EURO_20 = 10,
    ENUM_MONEY_TYPE_EURO_50 = 11,
    ENUM_MONEY_TYPE_EURO_100 = 12,
    ENUM_MONEY_TYPE_EURO_200 = 13,
    ENUM_MONEY_TYPE_EURO_500 = 14,
    ENUM_MONEY_TYPE_COUNT = 15,
};

// A number of pieces of one denomination in a cash count.
class MoneyObject : public engine::Ref {
public:
    // An empty record (type 0, no pieces, no value).
    static engine::RefPtr<MoneyObject> create() { return {new MoneyObject, engine::adopt}; }
    // `count` pieces of `type`, with the unit value, icon and total filled in. A type outside the
    // known denominations is worth 0 and has no icon.
    static engine::RefPtr<MoneyObject> create(ENUM_MONEY_TYPE type, int count);

    // Euros per piece; 0 for an unknown type.
    static double unitValueOf(ENUM_MONEY_TYPE type);
    // Icon of the denomination; empty for the 500 note and for unknown types.
    static std::string iconPathOf(ENUM_MONEY_TYPE type);

    ENUM_MONEY_TYPE moneyType = ENUM_MONEY_TYPE_CENT_1;
    std::string iconPath;
    double unitValue = 0;  // euros
    int count = 0;         // pieces
    double totalValue = 0; // unitValue x count, computed at creation

private:
    MoneyObject() = default;
};

static_assert(engine::CashDenominations.size() == ENUM_MONEY_TYPE_COUNT);
