#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A waiter's day at a glance, in whole cents, as the "My shift" screen shows it: what the day's
// receipts came to by the way they were paid, what the wallet should hold, what is still to
// settle with the house and which tables are still open. Everything is worked out from the
// stored rows; nothing here is written anywhere.
struct ShiftFigures {
    // A number of receipts and what they came to.
    struct Group {
        std::int64_t count = 0;
        std::int64_t cents = 0;
    };
    struct OpenTable {
        std::string name;
        std::int64_t dueCents = 0;
    };

    std::int64_t openingCents = 0;

    Group all;
    Group cashWithReceipt;
    Group cashWithoutReceipt;
    Group card;
    // Receipts that took vouchers or restaurant checks, and the vouchers' and checks' amounts.
    Group vouchers;
    Group checks;
    // Receipts paid or printed as hospitality receipts; they are also counted by how they were paid.
    Group hospitality;
    // Card receipts with a tip, and the tips.
    Group cardTips;
    // Cash receipts with change, and the change given.
    Group change;
    Group settled;
    Group unsettled;
    // On cash receipts: the money handed over in cash (vouchers and checks taken out).
    std::int64_t cashHandedOverCents = 0;

    std::vector<OpenTable> openTables;

    // The opening cash plus, for every cash receipt, the cash handed over less the change.
    std::int64_t walletCents() const { return openingCents + cashHandedOverCents - change.cents; }
    std::int64_t openTablesDueCents() const {
        std::int64_t sum = 0;
        for (const OpenTable& table : openTables) {
            sum += table.dueCents;
        }
        return sum;
    }
};
