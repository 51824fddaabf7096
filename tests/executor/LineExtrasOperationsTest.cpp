/*
 * The tests send SetSpices and SaveVoucherValue requests through the fixture and read the tables
 * back with SQL. SetSpices takes a table, the line's new unit price, the line id and then pairs of
 * entry name and price; the price must agree with the entries. A well-formed request that does not
 * fit the stored data comes back without failure but with no rows, while a malformed one fails
 * with InvalidRequest. In both cases the tests compare the data before and after to show that
 * nothing was written.
 */
#include "NamedOperationFixture.h"

#include "executor/ExecutorCode.h"

#include <cmath>
#include <cstdio>
#include <string>

using executor::ExecutorCode;
using executor::RequestKind;

namespace {

class LineExtrasTest : public NamedOperationTest {
protected:
    std::string column(const std::string& id, const std::string& name) {
        // A NULL column comes back as the text NULL, which tells it apart from an empty string.
        return scalar("SELECT IFNULL(" + name + ", 'NULL') FROM orders_temp WHERE id = " + id);
    }
    // Every spice and option slot of the line with the prices and totals.
    std::string entries(const std::string& id) {
        // The result is one string of ten parts: unit price, total, three spice slots and the
        // options, as in 12.40/32.55/Chili/0.50 and so on. Empty slots become a dash, because
        // CONCAT gives NULL as soon as one argument is NULL.
        std::string columns = "giatien, '/', thanhtien";
        for (const char* name : {"giavi_text", "giavi_price", "giavi_text_2", "giavi_price_2", "giavi_text_3",
                                 "phanangomco", "phanangomco_value", "phanangomco2"}) {
            columns += std::string(", '/', IFNULL(") + name + ", '-')";
        }
        return scalar("SELECT CONCAT(" + columns + ") FROM orders_temp WHERE id = " + id);
    }
};

TEST_F(LineExtrasTest, EntriesReplaceTheLinesOwnAndSetItsPriceAndTotalToTheCent) {
    // Phở Gà of the unsent table 12 at 10.90, three portions at 12.5 % off.
    std::string soup = lineId("12", "Phở Gà");
    // Only quantity and discount are set; the unit price stays at 10.90, the base of all prices
    // sent below.
    ASSERT_TRUE(exec("UPDATE orders_temp SET soluong = 3, phantramgiam = 12.50 WHERE id = " + soup));

    auto added =
        perform(RequestKind::SetSpices, {"12", "12.40", soup, "Chili", "0.50", "Extra Fleisch", "1.00"});
    // The price sent is the dish's own plus its entries: 10.90 + 0.50 + 1.00 = 12.40.
    ASSERT_FALSE(added.failed) << added.message;
    ASSERT_EQ(added.rows.size(), 1u);
    // 3 x 12.40 x 0.875 = 32.55
    EXPECT_EQ(added.rows[0].at("thanhtien"), "32.55");
    EXPECT_EQ(entries(soup), "12.40/32.55/Chili/0.50/Extra Fleisch/1.00/-/-/-/-");

    // Deleting the first entry moves the second up; a child's portion takes money off.
    auto changed =
        perform(RequestKind::SetSpices, {"12", "9.90", soup, "Extra Fleisch", "1.00", "Kinder", "-2.00"});
    // Negative entries count as well: 10.90 + 1.00 - 2.00 = 9.90.
    ASSERT_FALSE(changed.failed) << changed.message;
    // 3 x 9.90 x 0.875 = 25.9875, rounded to 25.99. The second spice slot now holds the new entry,
    // so nothing of the old list remains.
    EXPECT_EQ(entries(soup), "9.90/25.99/Extra Fleisch/1.00/Kinder/-2.00/-/-/-/-");

    // Without entries the line is back at the dish's own price.
    auto cleared = perform(RequestKind::SetSpices, {"12", "10.90", soup});
    ASSERT_FALSE(cleared.failed) << cleared.message;
    // 3 x 10.90 x 0.875 = 28.6125, rounded to 28.61.
    EXPECT_EQ(entries(soup), "10.90/28.61/-/-/-/-/-/-/-/-");

    // Included options the tablet lists first stay in their own slots, never doubled as spices.
    ASSERT_TRUE(exec("UPDATE orders_temp SET phanangomco = 'Reis', phanangomco_value = 1.50, giatien = 12.40 "
                     "WHERE id = " +
                     soup));
    // The line was just stored at 10.90 + 1.50 = 12.40 with its option, so adding Chili makes
    // 12.90.
    auto withOption = perform(RequestKind::SetSpices, {"12", "12.90", soup, "Reis", "1.50", "Chili", "0.50"});
    ASSERT_FALSE(withOption.failed) << withOption.message;
    // Reis matches the stored option and keeps its slot, which leaves the first spice slot to
    // Chili. The total is 3 x 12.90 x 0.875 = 33.8625.
    EXPECT_EQ(entries(soup), "12.90/33.86/Chili/0.50/-/-/-/Reis/1.50/-");
    auto optionGone = perform(RequestKind::SetSpices, {"12", "11.40", soup, "Chili", "0.50"});
    ASSERT_FALSE(optionGone.failed) << optionGone.message;
    // An option missing from the list is removed and its 1.50 leaves the price: 10.90 + 0.50 =
    // 11.40. The total of 29.925 rounds up to 29.93.
    EXPECT_EQ(entries(soup), "11.40/29.93/Chili/0.50/-/-/-/-/-/-");
}

TEST_F(LineExtrasTest, LinesThatCannotTakeTheEntriesAreLeftAlone) {
    std::string soup = lineId("12", "Phở Gà");
    std::string sent = lineId("3", "Bún");
    std::string cancelled = lineId("5", "Gebratene");
    // The price is right for eleven entries, 10.90 + 11 x 0.50 = 16.40, so the number of entries
    // is the only reason left to turn the request down.
    std::vector<std::string> eleven{"12", "16.40", soup};
    for (int i = 1; i <= 11; ++i) {
        eleven.push_back("Gewürz " + std::to_string(i));
        eleven.push_back("0.50");
    }
    struct Case {
        const char* what;
        std::vector<std::string> params;
    };
    // Most of these requests are right but for one thing: the soup with Chili costs 11.40, so
    // 11.50 does not add up, and the same 11.40 is sent with a wrong table or a wrong line.
    const std::vector<Case> cases{
        {"a deleted line", {"5", "12.40", cancelled, "Chili", "0.50"}},
        {"a line of another table", {"3", "11.40", soup, "Chili", "0.50"}},
        {"an unknown table", {"99", "11.40", soup, "Chili", "0.50"}},
        {"an unknown line", {"12", "11.40", "999999", "Chili", "0.50"}},
        {"a price the line does not add up to", {"12", "11.50", soup, "Chili", "0.50"}},
        {"more entries than the line holds", eleven},
    };
    // All three lines are compared, because a request naming the wrong table or line could also
    // change the wrong one.
    std::string before = entries(soup) + entries(sent) + entries(cancelled);
    for (const Case& c : cases) {
        auto answer = perform(RequestKind::SetSpices, c.params);
        // Turning down such a request is an ordinary answer with no rows, not an error.
        EXPECT_FALSE(answer.failed) << c.what << ": " << answer.message;
        EXPECT_TRUE(answer.rows.empty()) << c.what;
    }
    EXPECT_EQ(entries(soup) + entries(sent) + entries(cancelled), before);

    // These fail on their form alone: no line id, a name without a price, a decimal comma, an id
    // that is no number, an empty name, a price with two points and an empty table.
    for (const std::vector<std::string>& malformed : std::vector<std::vector<std::string>>{
             {"12", "11.40"},
             {"12", "11.40", soup, "Chili"},
             {"12", "11,40", soup, "Chili", "0.50"},
             {"12", "11.40", "x", "Chili", "0.50"},
             {"12", "11.40", soup, "", "0.50"},
             {"12", "11.40", soup, "Chili", "0.5.0"},
             {"", "11.40", soup, "Chili", "0.50"},
         }) {
        auto answer = perform(RequestKind::SetSpices, malformed);
        EXPECT_TRUE(answer.failed) << malformed.size() << " values";
        EXPECT_EQ(answer.code, executor::toInt(ExecutorCode::InvalidRequest)) << answer.message;
    }
    EXPECT_EQ(entries(soup) + entries(sent) + entries(cancelled), before);
}

TEST_F(LineExtrasTest, ALineTheKitchenAlreadyHasStillTakesItsSpices) {
    std::string sent = lineId("3", "Bún");
    // Makes sure the sample line really is in the state this test is about.
    ASSERT_EQ(scalar("SELECT daprintchua FROM orders_temp WHERE id = " + sent), "Y");
    // Read from the database, so the test does not depend on the price the sample data gives this
    // dish.
    const std::string price = scalar("SELECT giatien FROM orders_temp WHERE id = " + sent);
    // Worked out in whole cents: 12.90 becomes 1290, and 50 for the Chili makes 1340. Rounding is
    // needed because the product can end up just below the whole number.
    const long cents = std::lround(std::stod(price) * 100) + 50;
    char withChili[32];
    // The cents are padded to two digits, so 1305 is written as 13.05 and not 13.5.
    std::snprintf(withChili, sizeof withChili, "%ld.%02ld", cents / 100, cents % 100);
    auto answer = perform(RequestKind::SetSpices, {"3", withChili, sent, "Chili", "0.50"});
    ASSERT_FALSE(answer.failed) << answer.message;
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_EQ(scalar("SELECT giavi_text FROM orders_temp WHERE id = " + sent), "Chili");
    EXPECT_EQ(scalar("SELECT giatien FROM orders_temp WHERE id = " + sent), withChili);
}

TEST_F(LineExtrasTest, FaceValuesAreStoredUnderTheirOwnKeysOnly) {
    // The values are a leading number, the key and the new amount. The malformed list below shows
    // that a 2 in first place is not accepted.
    auto voucher = perform(RequestKind::SaveVoucherValue, {"1", "GouponValue3", "12.50"});
    ASSERT_FALSE(voucher.failed) << voucher.message;
    ASSERT_EQ(voucher.rows.size(), 1u);
    EXPECT_EQ(voucher.rows[0].at("value"), "12.50");
    EXPECT_EQ(scalar("SELECT value FROM configuration WHERE keyid = 'GouponValue3'"), "12.50");

    // A value the restaurant has never set is created.
    ASSERT_TRUE(exec("DELETE FROM configuration WHERE keyid = 'RestaurantCheckValue1'"));
    auto check = perform(RequestKind::SaveVoucherValue, {"1", "RestaurantCheckValue1", "7.65"});
    ASSERT_FALSE(check.failed) << check.message;
    EXPECT_EQ(scalar("SELECT value FROM configuration WHERE keyid = 'RestaurantCheckValue1'"), "7.65");

    // A picture of the whole table in a fixed order, so an added row shows up at the end just as a
    // changed one does.
    std::string settings =
        scalar("SELECT GROUP_CONCAT(keyid, '=', IFNULL(value, '') ORDER BY id) FROM configuration");
    // An unrelated setting, a number out of range, a known key in lower case and an empty key. The
    // third shows that upper and lower case count even where the database would compare them as
    // equal.
    for (const char* key : {"cmd1_1", "GouponValue6", "gouponvalue1", ""}) {
        auto other = perform(RequestKind::SaveVoucherValue, {"1", key, "1.00"});
        EXPECT_FALSE(other.failed) << key << ": " << other.message;
        EXPECT_TRUE(other.rows.empty()) << key;
    }
    for (const std::vector<std::string>& malformed : std::vector<std::vector<std::string>>{
             {"2", "GouponValue1", "1.00"},
             {"1", "GouponValue1", "-1.00"},
             {"1", "GouponValue1", "abc"},
             {"1", "GouponValue1"},
         }) {
        // The wrong first value, a negative amount, text in place of an amount and a missing
        // amount are errors of form, so they get a code and not just an empty answer.
        auto answer = perform(RequestKind::SaveVoucherValue, malformed);
        EXPECT_EQ(answer.code, executor::toInt(ExecutorCode::InvalidRequest)) << answer.message;
    }
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(keyid, '=', IFNULL(value, '') ORDER BY id) FROM configuration"),
              settings);
}

} // namespace
