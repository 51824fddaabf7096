/*
 * Runs the operations on order lines and tables against the demo restaurant and checks both the
 * answered rows and what the database then holds. succeed() is for requests that must change
 * something, while perform() is called directly where no rows or a failure may come back. A
 * well-formed request that does not apply answers no rows without failing, a malformed one fails
 * with InvalidRequest, and neither may change anything. The last test adds lines from two threads,
 * each on its own connection.
 */
#include "NamedOperationFixture.h"
#include "executor/ExecutorCode.h"

#include <thread>

using executor::ExecutorCode;
using executor::OperationOutcome;
using executor::RequestKind;

namespace {

// The demo restaurant: table 1 is free, table 12 has three lines not yet sent to the kitchen
// (items 7, 15 and 27), table 3 three lines already sent (items 6, 9 and 28).
class OrderLineOperationsTest : public NamedOperationTest {
protected:
    // Performs an operation that must succeed with at least one row.
    engine::Rows succeed(RequestKind kind, const std::vector<std::string>& params) {
        // These checks are not fatal, so after a failure the rows are still returned, possibly
        // none. Tests that index the result therefore assert first that it is not empty.
        auto outcome = perform(kind, params);
        EXPECT_FALSE(outcome.failed) << outcome.message;
        EXPECT_FALSE(outcome.rows.empty()) << "kind " << static_cast<int>(kind) << " changed nothing";
        return outcome.rows;
    }

    // The first line of `table` with the item number `item`.
    std::string lineOf(const std::string& table, const std::string& item) {
        // Lines marked deleted are not left out, and the cancellation test relies on that to find
        // them again. The lowest id wins when an item occurs more than once.
        return scalar("SELECT id FROM orders_temp WHERE banso = '" + table + "' AND items_id = '" + item +
                      "' ORDER BY id LIMIT 1");
    }
    engine::Row line(const std::string& id) {
        auto rows = m_database->query("SELECT * FROM orders_temp WHERE id = " + id);
        // No match gives an empty Row, which is how a test sees that a line was removed.
        return rows.empty() ? engine::Row() : rows.front();
    }
    engine::Row table(const std::string& name) {
        auto rows = m_database->query("SELECT * FROM `table` WHERE name = '" + name + "'");
        return rows.empty() ? engine::Row() : rows.front();
    }
    std::string contents() {
        // CHECKSUM TABLE answers one row per table, so equal texts stand for unchanged contents of
        // both. Anything but two rows gives an empty text, which the caller has to rule out, since
        // two empty texts would be equal too.
        auto rows = m_database->query("CHECKSUM TABLE orders_temp, `table`");
        return rows.size() == 2 ? rows[0].at("Checksum") + "/" + rows[1].at("Checksum") : "";
    }
};

// A dish from the menu: item, place, size code, table, tablet, order batch, guest count,
// waiter, size text, delivery person, row count, quantity, guest position.
std::vector<std::string> dish(const std::string& item, const std::string& place, const std::string& size,
                              const std::string& tableName, const std::string& quantity = "1",
                              const std::string& position = "1") {
    // Gives the 13 values of a menu dish in the order AddOrderLine takes them. Tablet 2, batch 0,
    // row count 0 and the waiter are fixed; guest count, size text and delivery person stay empty.
    return {item, place, size, tableName, "2", "0", "", "Anna Schäfer", "", "", "0", quantity, position};
}

TEST_F(OrderLineOperationsTest, AddingADishOpensAFreeTableAtThePriceOfItsSizeAndPlace) {
    auto added = succeed(RequestKind::AddOrderLine, dish("6", "TaiCho", "Trung", "1", "2", "3"));
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added[0].at("dotdat"), "1");
    engine::Row soup = line(added[0].at("id"));
    EXPECT_EQ(soup.at("banso"), "1");
    EXPECT_EQ(soup.at("tenhang"), "Phở Bò – Rindfleisch-Nudelsuppe");
    EXPECT_EQ(soup.at("soluong"), "2");
    // The three price columns agree because the line has neither extras nor a discount. thanhtien
    // is the price times the quantity: 2 x 11.90 = 23.80.
    EXPECT_EQ(soup.at("orig_price_from_item"), "11.90");
    EXPECT_EQ(soup.at("orig_price_no_extra"), "11.90");
    EXPECT_EQ(soup.at("giatien"), "11.90");
    EXPECT_EQ(soup.at("thanhtien"), "23.80");
    EXPECT_EQ(soup.at("thue"), "19.00");
    EXPECT_EQ(soup.at("kichco"), "Trung");
    // The request left the size text empty, so this text has to be filled in by the operation.
    EXPECT_EQ(soup.at("kichcomonanngonngu"), "Mittel");
    EXPECT_EQ(soup.at("taichohaymangve"), "TaiCho");
    EXPECT_EQ(soup.at("daprintchua"), "N");
    EXPECT_EQ(soup.at("thutukhachtrenban"), "3");
    EXPECT_EQ(soup.at("nhanvien"), "Anna Schäfer");
    EXPECT_EQ(soup.at("bophanphucvu"), "Bep");
    // The request carries batch 0, yet the first line on a free table belongs to round 1.
    EXPECT_EQ(soup.at("dotdat"), "1");
    engine::Row opened = table("1");
    EXPECT_EQ(opened.at("trangthai"), "occupied");
    EXPECT_EQ(opened.at("username"), "Anna Schäfer");
    EXPECT_TRUE(opened.contains("thoigian"));
    EXPECT_EQ(opened.at("is_selling_on_tablet"), "Y");

    // Take-away: the take-away price and VAT; a single-sized dish needs no size code.
    auto toGo = succeed(RequestKind::AddOrderLine, dish("9", "MangVe", "", "1"));
    ASSERT_FALSE(toGo.empty());
    engine::Row noodles = line(toGo[0].at("id"));
    EXPECT_EQ(noodles.at("giatien"), "14.40");
    EXPECT_EQ(noodles.at("thue"), "7.00");
    // The size code was sent empty and is stored as Lon, the one size this dish has.
    EXPECT_EQ(noodles.at("kichco"), "Lon");

    // A dish that is not on the menu, its price typed with a decimal comma.
    auto free =
        succeed(RequestKind::AddOrderLine, {"1003", "TaiCho", "", "1", "2", "1", "", "Anna Schäfer", "", "",
                                            "2", "1", "2", "PhaChe19", "Nuoc", "Hausschnaps", "2,50"});
    // Four values follow the usual 13. They end up in bophanphucvu, loai_mon_an, tenhang and the
    // price columns, where 2,50 has become 2.50.
    ASSERT_FALSE(free.empty());
    engine::Row schnaps = line(free[0].at("id"));
    EXPECT_EQ(schnaps.at("items_id"), "1003");
    EXPECT_EQ(schnaps.at("tenhang"), "Hausschnaps");
    EXPECT_EQ(schnaps.at("giatien"), "2.50");
    EXPECT_EQ(schnaps.at("orig_price_from_item"), "2.50");
    EXPECT_EQ(schnaps.at("thanhtien"), "2.50");
    EXPECT_EQ(schnaps.at("bophanphucvu"), "PhaChe19");
    EXPECT_EQ(schnaps.at("loai_mon_an"), "Nuoc");

    // Once everything was sent to the kitchen, the next line starts the next round.
    ASSERT_TRUE(exec("UPDATE orders_temp SET daprintchua = 'Y' WHERE banso = '1'"));
    auto later = succeed(RequestKind::AddOrderLine, dish("28", "TaiCho", "", "1"));
    ASSERT_FALSE(later.empty());
    EXPECT_EQ(later[0].at("dotdat"), "2");
    EXPECT_EQ(line(later[0].at("id")).at("dotdat"), "2");
    // The line just added is still unsent, so this one joins round 2 instead of opening round 3.
    // Both requests send batch 0; the round follows from the lines already on the table.
    auto same = succeed(RequestKind::AddOrderLine, dish("28", "TaiCho", "", "1"));
    ASSERT_FALSE(same.empty());
    EXPECT_EQ(same[0].at("dotdat"), "2");
}

TEST_F(OrderLineOperationsTest, RequestsThatDoNotApplyOrAreMalformedChangeNothing) {
    // One line in each state: sent on table 3, unsent on table 12 and deleted on table 5. Many
    // cases below aim an operation at a line in the wrong state or under the wrong table.
    std::string sent = lineOf("3", "6");
    std::string unsent = lineOf("12", "27");
    std::string deleted = lineOf("5", "10");
    struct Case {
        RequestKind kind;
        std::vector<std::string> params;
        bool malformed;
    };
    // Builds the 17-value form for a dish that is not on the menu, leaving only item number and
    // price to the case.
    auto freeDish = [](const std::string& item, const std::string& price) {
        return std::vector<std::string>{item, "TaiCho",       "",         "1",     "2",  "0",
                                        "",   "Anna Schäfer", "",         "",      "0",  "1",
                                        "1",  "Bep",          "MonChinh", "Suppe", price};
    };
    // The flag is true for values that are missing or cannot be accepted, and false for sound
    // requests that match nothing. A line of table 12 named under table 3 is false, because a line
    // has to belong to the named table. Item 6 in the off-menu form is true, because that number
    // is on the menu. One sent line among those to delete stops the whole request, so the unsent
    // one must survive too.
    const std::vector<Case> cases{
        {RequestKind::AddOrderLine, dish("999", "TaiCho", "", "1"), false},
        {RequestKind::AddOrderLine, dish("6", "TaiCho", "Riesig", "1"), false},
        {RequestKind::AddOrderLine, dish("8", "TaiCho", "Nho", "1"), false},
        {RequestKind::AddOrderLine, dish("6", "TaiCho", "", "1"), false},
        {RequestKind::AddOrderLine, dish("9", "TaiCho", "", "1", "0"), false},
        {RequestKind::AddOrderLine, dish("9", "TaiCho", "", "no such table"), false},
        {RequestKind::AddOrderLine, dish("9", "TaiCho", "", "1", "-1"), true},
        {RequestKind::AddOrderLine, dish("9", "Draussen", "", "1"), true},
        {RequestKind::AddOrderLine, dish("9", "TaiCho", "", "1", "1", "x"), true},
        {RequestKind::AddOrderLine, {"9", "TaiCho", "", "1"}, true},
        {RequestKind::AddOrderLine, freeDish("1003", "zwei"), true},
        {RequestKind::AddOrderLine, freeDish("6", "2.50"), true},
        {RequestKind::SetLineQuantity, {"3", "2", sent}, false},
        {RequestKind::SetLineQuantity, {"3", "2", unsent}, false},
        {RequestKind::SetLineQuantity, {"5", "2", deleted}, false},
        {RequestKind::SetLineQuantity, {"12", "0", unsent}, false},
        {RequestKind::SetLineQuantity, {"12", "2", unsent + " OR 1=1"}, true},
        {RequestKind::DeleteUnsentLines, {"12", unsent, sent}, false},
        {RequestKind::DeleteUnsentLines, {"3", sent}, false},
        {RequestKind::DeleteUnsentLines, {"12"}, true},
        {RequestKind::CancelSentLines, {"12", "Falsch bestellt", unsent}, false},
        {RequestKind::CancelSentLines, {"5", "Falsch bestellt", deleted}, false},
        {RequestKind::CancelSentLines, {"3", "", sent}, true},
        {RequestKind::SetEatInOrTakeAway, {"3", "MangVe", sent}, false},
        {RequestKind::SetEatInOrTakeAway, {"12", "Lieferung", unsent}, true},
        {RequestKind::SetManualPrice, {"3", "1.00", "1.00", sent}, false},
        {RequestKind::SetManualPrice, {"12", "-1.00", "-1.00", unsent}, true},
        {RequestKind::SetManualPrice, {"12", "1.005", "1.00", unsent}, true},
        {RequestKind::SetLineDiscount, {"3", "10", sent}, false},
        {RequestKind::SetLineDiscount, {"12", "101", unsent}, true},
        {RequestKind::SetTableDiscount, {"1", "10"}, false},
        {RequestKind::SetTableDiscount, {"no such table", "10"}, false},
        {RequestKind::SetTableDiscount, {"12", "zehn"}, true},
        {RequestKind::AddCourseTitle,
         {"Hauptgang", "no such table", "2", "0", "", "Anna Schäfer", "", "0", "1"},
         false},
        {RequestKind::AddCourseTitle, {"", "12", "2", "0", "", "Anna Schäfer", "", "0", "1"}, true},
        {RequestKind::AddCourseTitle, {"Hauptgang", "12", "2", "0", "", "Anna Schäfer", "", "0"}, true},
    };
    std::string before = contents();
    // An empty text means that the checksums were not read, and comparing against it would prove
    // nothing.
    ASSERT_FALSE(before.empty());
    for (const Case& c : cases) {
        // Names the case in the failure messages. The size checks are needed because the parameter
        // list may be shorter than two, as in the deletion that names only a table.
        std::string what = "kind " + std::to_string(static_cast<int>(c.kind)) + " with " +
                           (c.params.empty() ? "" : c.params[0]) + ", " +
                           (c.params.size() > 1 ? c.params[1] : "") + ", ...";
        auto outcome = perform(c.kind, c.params);
        if (c.malformed) {
            EXPECT_TRUE(outcome.failed) << what;
            EXPECT_EQ(outcome.code, executor::toInt(ExecutorCode::InvalidRequest))
                << what << ": " << outcome.message;
        } else {
            EXPECT_FALSE(outcome.failed) << what << ": " << outcome.message;
            EXPECT_TRUE(outcome.rows.empty()) << what;
        }
        // Compared after each case, so a change is pinned on the request that made it.
        EXPECT_EQ(contents(), before) << what << " changed the order or the tables";
    }
}

TEST_F(OrderLineOperationsTest, QuantitiesDeletionsAndCancellationsFreeTheTableWhenNothingIsLeft) {
    auto changed = succeed(RequestKind::SetLineQuantity, {"12", "3", lineOf("12", "27")});
    ASSERT_FALSE(changed.empty());
    // Three pieces at 4.90 make 14.70, and the answer must agree with the stored line read below.
    EXPECT_EQ(changed[0].at("thanhtien"), "14.70");
    engine::Row lassi = line(lineOf("12", "27"));
    EXPECT_EQ(lassi.at("soluong"), "3");
    EXPECT_EQ(lassi.at("thanhtien"), "14.70");

    std::string soup = lineOf("12", "7");
    succeed(RequestKind::DeleteUnsentLines, {"12", soup});
    // An unsent line is really removed from orders_temp. Two of the three lines are left, so the
    // table stays occupied.
    EXPECT_TRUE(line(soup).empty());
    EXPECT_EQ(table("12").at("trangthai"), "occupied");
    auto last = succeed(RequestKind::DeleteUnsentLines, {"12", lineOf("12", "15"), lineOf("12", "27")});
    ASSERT_FALSE(last.empty());
    // Both remaining lines went in one request, and the answer carries the new state of the table.
    // Freeing it also clears username and thoigian.
    EXPECT_EQ(last[0].at("trangthai"), "empty");
    engine::Row freed = table("12");
    EXPECT_EQ(freed.at("trangthai"), "empty");
    EXPECT_EQ(freed.at("username"), "");
    EXPECT_FALSE(freed.contains("thoigian"));

    // Sent lines stay, marked deleted with the reason; the discount leaves with the guests.
    succeed(RequestKind::SetTableDiscount, {"3", "12"});
    // Set while the table is still occupied, so that the end of the test can show it going back to
    // 0.00.
    EXPECT_EQ(table("3").at("giam"), "12.00");
    std::string pho = lineOf("3", "6");
    succeed(RequestKind::CancelSentLines, {"3", "Reklamation – Gast war's nicht zufrieden", pho});
    // The reason holds an apostrophe and a dash outside ASCII, so this also shows that the text
    // reaches the column unaltered and does not end an SQL string early.
    EXPECT_EQ(line(pho).at("danhdaubixoa"), "Y");
    EXPECT_EQ(line(pho).at("lydohuyxoa"), "Reklamation – Gast war's nicht zufrieden");
    EXPECT_EQ(table("3").at("trangthai"), "occupied");
    // These are the last two lines not yet cancelled. All three rows stay in orders_temp, so
    // whether the table is free depends on the lines not marked deleted, not on the list being
    // empty.
    succeed(RequestKind::CancelSentLines, {"3", "Gast hat storniert", lineOf("3", "9"), lineOf("3", "28")});
    EXPECT_EQ(line(lineOf("3", "28")).at("danhdaubixoa"), "Y");
    engine::Row empty = table("3");
    EXPECT_EQ(empty.at("trangthai"), "empty");
    EXPECT_EQ(empty.at("giam"), "0.00");
    EXPECT_EQ(empty.at("dotdat"), "0");
}

TEST_F(OrderLineOperationsTest, PricesAndDiscountsAreWorkedOutToTheCent) {
    // Mango-Lassi, 2 x 4.90, with a spice of 0.50 added on the line.
    std::string lassi = lineOf("12", "27");
    ASSERT_TRUE(
        m_database->exec("UPDATE orders_temp SET giavi_text = 'Minze', giavi_price = 0.50, giatien = 5.40, "
                         "thanhtien = 10.80 WHERE id = " +
                         lassi));
    // The tablet's price with extras is older than the line: the line's own extras count.
    succeed(RequestKind::SetManualPrice, {"12", "3.00", "3.00", lassi});
    // The price set by hand, 3.00, plus the line's own extra of 0.50 makes 3.50, and 2 pieces make
    // 7.00. Taking over the second 3.00 from the request would give 6.00. The menu price of 4.90
    // stays in orig_price_from_item.
    engine::Row priced = line(lassi);
    EXPECT_EQ(priced.at("orig_price_from_item"), "4.90");
    EXPECT_EQ(priced.at("orig_price_no_extra"), "3.00");
    EXPECT_EQ(priced.at("giatien"), "3.50");
    EXPECT_EQ(priced.at("thanhtien"), "7.00");
    succeed(RequestKind::SetManualPrice, {"12", "0.00", "0.50", lassi});
    // A price of 0 set by hand is allowed and leaves the extra in place: (0.00 + 0.50) x 2 = 1.00.
    EXPECT_EQ(line(lassi).at("thanhtien"), "1.00");

    // 18.90 less 15 % is 16.065: half a cent rounds up.
    std::string fish = lineOf("12", "15");
    std::string soup = lineOf("12", "7");
    auto off = succeed(RequestKind::SetLineDiscount, {"12", "15", fish, soup});
    ASSERT_EQ(off.size(), 2u);
    EXPECT_EQ(line(fish).at("phantramgiam"), "15.00");
    EXPECT_EQ(line(fish).at("thanhtien"), "16.07");
    // 10.90 less 15 % is 9.265, again exactly half a cent. Binary fractions can fall just below
    // such a half, so these two values also catch rounding done on them.
    EXPECT_EQ(line(soup).at("thanhtien"), "9.27");
    succeed(RequestKind::SetLineDiscount, {"12", "100", fish});
    // 100 is the highest discount a line takes; 101 is refused as malformed in the test above.
    EXPECT_EQ(line(fish).at("thanhtien"), "0.00");

    // To go: the medium soup takes its take-away price and VAT, keeping its sale-off; the
    // price set by hand stays.
    succeed(RequestKind::SetEatInOrTakeAway, {"12", "MangVe", soup, lassi});
    // The 15 % set earlier still applies to the new price: 10.40 less 15 % is 8.84.
    engine::Row toGo = line(soup);
    EXPECT_EQ(toGo.at("taichohaymangve"), "MangVe");
    EXPECT_EQ(toGo.at("giatien"), "10.40");
    EXPECT_EQ(toGo.at("thue"), "7.00");
    EXPECT_EQ(toGo.at("thanhtien"), "8.84");
    // The 0.00 set by hand must not be taken for a missing price and replaced with the menu's when
    // the place changes.
    EXPECT_EQ(line(lassi).at("orig_price_no_extra"), "0.00");
    EXPECT_EQ(line(lassi).at("taichohaymangve"), "MangVe");
    succeed(RequestKind::SetEatInOrTakeAway, {"12", "TaiCho", soup});
    // Going back brings the eat-in price and VAT again, so nothing of the take-away values may
    // stick to the line.
    EXPECT_EQ(line(soup).at("giatien"), "10.90");
    EXPECT_EQ(line(soup).at("thue"), "19.00");

    auto discount = succeed(RequestKind::SetTableDiscount, {"12", "12"});
    ASSERT_FALSE(discount.empty());
    EXPECT_EQ(discount[0].at("giam"), "12.00");
    EXPECT_EQ(table("12").at("giam"), "12.00");
}

TEST_F(OrderLineOperationsTest, CourseTitlesHeadTheLinesOfTheirGuestPosition) {
    auto added = succeed(RequestKind::AddCourseTitle,
                         {"Món chính sau", "12", "1", "1", "3", "Seán O'Brien", "", "5", "2"});
    // The nine values hold neither an item number nor a price: the line is stored as item 1001
    // with a sum of 0.00, and the title text goes into both tenhang and bonname. The last value,
    // 2, is the guest position.
    ASSERT_FALSE(added.empty());
    EXPECT_EQ(added[0].at("dotdat"), "1");
    engine::Row title = line(added[0].at("id"));
    EXPECT_EQ(title.at("items_id"), "1001");
    EXPECT_EQ(title.at("tenhang"), "Món chính sau");
    EXPECT_EQ(title.at("bonname"), "Món chính sau");
    EXPECT_EQ(title.at("thutukhachtrenban"), "2");
    EXPECT_EQ(title.at("thanhtien"), "0.00");
    EXPECT_EQ(title.at("daprintchua"), "N");
    // A course title carries no quantity or price of its own.
    auto outcome = perform(RequestKind::SetLineQuantity, {"12", "2", added[0].at("id")});
    // Called through perform(), because succeed() would count the empty answer as a failure.
    EXPECT_TRUE(outcome.rows.empty());

    // On a free table the title opens it like the first dish would.
    succeed(RequestKind::AddCourseTitle, {"Vorspeise", "4", "1", "0", "", "Seán O'Brien", "", "0", "1"});
    EXPECT_EQ(table("4").at("trangthai"), "occupied");
    EXPECT_EQ(table("4").at("username"), "Seán O'Brien");
}

TEST_F(OrderLineOperationsTest, TwoTabletsAddingToOneFreeTableLoseNothing) {
    // A connection carries one conversation at a time, so the second thread needs its own.
    auto second = openConnection();
    ASSERT_TRUE(second);
    constexpr int Lines = 15;
    // Both threads run this same loop. It captures nothing and writes failures to the list it is
    // given, so the threads share only the database.
    auto addLines = [](executor::MariaDbConnection* connection, std::string waiter,
                       std::vector<std::string>* failures) {
        for (int i = 0; i < Lines; ++i) {
            std::vector<std::string> params{"28",   "TaiCho", "", "7", "1", "0", "",
                                            waiter, "",       "", "0", "1", "1"};
            auto outcome = perform(*connection, RequestKind::AddOrderLine, params);
            // An empty answer counts as a failure here too, since each addition is valid and has
            // to answer its line.
            if (outcome.failed || outcome.rows.empty()) {
                failures->push_back(outcome.message.empty() ? "no rows" : outcome.message);
            }
        }
    };
    std::vector<std::string> firstFailures;
    std::vector<std::string> secondFailures;
    // The test's own thread does the other half, so the additions can overlap. join() has to come
    // before secondFailures is read, because the other thread writes to it until then.
    std::thread other(addLines, second.get(), "Thomas Müller", &secondFailures);
    addLines(m_connection.get(), "Anna Schäfer", &firstFailures);
    other.join();
    // front() is evaluated only when the check fails, which means that the list has an entry.
    EXPECT_TRUE(firstFailures.empty()) << firstFailures.front();
    EXPECT_TRUE(secondFailures.empty()) << secondFailures.front();
    // Two times 15 additions make 30 lines; fewer would mean that one client's line was lost.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '7'"), std::to_string(2 * Lines));
    // No line is sent to the kitchen in between, so all belong to the round that the first one
    // opened. Two clients each opening the free table for themselves could show up as a second
    // round.
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT dotdat) FROM orders_temp WHERE banso = '7'"), "1");
    engine::Row opened = table("7");
    EXPECT_EQ(opened.at("trangthai"), "occupied");
    EXPECT_EQ(opened.at("dotdat"), "1");
}

} // namespace
