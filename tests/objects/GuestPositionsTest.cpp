/*
 * Checks which of a table's positions get marked and which one is shown. Both tests fill the
 * object through reset() with a list whose index 0 is the whole table and whose index n is seat n,
 * so an expected index equals the seat number. One test feeds codes to markWithLines() and reads
 * back the flags; the other moves the shown position with choose() and showWholeTable().
 */
#include "objects/GuestPositions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::RefPtr;
using engine::RefVector;

namespace {

// The whole table (code "1" as well) and `seats` positions "1" to `seats`.
RefVector<CustomerObject> tableWith(int seats) {
    RefVector<CustomerObject> positions;
    RefPtr<CustomerObject> whole = CustomerObject::create();
    whole->isWholeTable = true;
    whole->positionCode = "1";
    positions.pushBack(whole);
    for (int n = 1; n <= seats; ++n) {
        RefPtr<CustomerObject> seat = CustomerObject::create();
        seat->positionCode = std::to_string(n);
        positions.pushBack(seat);
    }
    return positions;
}

std::vector<int> marked(const GuestPositions& guests) {
    std::vector<int> indexes;
    for (std::size_t i = 0; i < guests.all().size(); ++i) {
        if (guests.all()[i]->isSelected) {
            indexes.push_back(static_cast<int>(i));
        }
    }
    return indexes;
}

} // namespace

TEST(GuestPositionsTest, PositionsWithLinesAreMarkedWithTheWholeTable) {
    struct Case {
        std::vector<std::string> codes;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {{"2", "4", "2"}, {0, 2, 4}},
        {{"1"}, {0, 1}},
        {{}, {}},
        // Codes that name no position of a four-seat table.
        {{"5", "-1", "2a", "", " 3"}, {}},
        {{"9", "3"}, {0, 3}},
    };
    for (const Case& c : cases) {
        GuestPositions guests;
        guests.reset(tableWith(4));
        // Marks all four seats first, so the next call has to replace marks and not add to them;
        // without this line, marks left over from an earlier call would go unnoticed.
        guests.markWithLines({"1", "2", "3", "4"});
        guests.markWithLines(c.codes);
        EXPECT_EQ(marked(guests), c.expected) << c.codes.size() << " codes";
    }
}

TEST(GuestPositionsTest, OnlyTheTablesOwnPositionsAreShown) {
    GuestPositions guests;
    EXPECT_TRUE(guests.isWholeTableShown());
    EXPECT_EQ(guests.shown(), nullptr);

    guests.reset(tableWith(3));
    EXPECT_TRUE(guests.isWholeTableShown());
    EXPECT_EQ(guests.shownCode(), std::nullopt);

    ASSERT_TRUE(guests.choose(guests.all()[2]));
    EXPECT_FALSE(guests.isWholeTableShown());
    EXPECT_EQ(guests.shownCode(), std::optional<std::string>("2"));

    // A position of another table, or none, leaves the shown one.
    const RefVector<CustomerObject> other = tableWith(3);
    // other[3] has the code "3", which this table has too, so the refusal shows that positions are
    // told apart by object and not by code.
    EXPECT_FALSE(guests.choose(other[3]));
    EXPECT_FALSE(guests.choose(nullptr));
    EXPECT_EQ(guests.shown(), guests.all()[2]);

    guests.showWholeTable();
    EXPECT_EQ(guests.shown(), guests.all().front());
    EXPECT_EQ(guests.shownCode(), std::nullopt);
}
