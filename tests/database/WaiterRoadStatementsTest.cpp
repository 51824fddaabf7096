/*
 * Tests the statements built for dish options, seats, payments and cash. The plain tests compare
 * the built text alone and need no server; the fixture's tests insert rows on a fresh database,
 * run the statements through change and read, and check what comes back. Since read also fails
 * when the answer lacks a column the request names, those tests check the column lists as well as
 * the values.
 */
#include "database/CashStatements.h"
#include "database/DishOptionStatements.h"
#include "database/PaymentStatements.h"
#include "database/SeatStatements.h"

#include "database/StatementRunner.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The grid column comes first and the row follows as two digits, so column 3, row 4 gives 304.
// With no line ids, setNotes gives an empty statement instead of one without a restriction.
TEST(WaiterRoadStatementsTest, CellColumnsNameTheGridColumnAndRow) {
    EXPECT_EQ(DishOptionStatements::cellColumn("color", 1, 0), "color_100");
    EXPECT_EQ(DishOptionStatements::cellColumn("textdisplay", 6, 6), "textdisplay_606");
    EXPECT_EQ(DishOptionStatements::cellColumn("giatc1", 3, 4), "giatc1_304");
    EXPECT_TRUE(DishOptionStatements::setNotes({}, {"no onions"}).empty());
}

TEST(WaiterRoadStatementsTest, ReceiptNumbersComeFromTheTablesThatExist) {
    struct Case {
        long long year;
        const char* tables;
        bool readsReceipts;
        bool readsCounter;
    };
    // Each case gives the year, the comma-separated tables that exist, and which sources the
    // statement must read. For 2026 only orders_2026 counts as the receipt table, so a list
    // holding just orders yields an empty statement, while for 2012 orders itself is read.
    const Case cases[] = {
        {2026, "", false, false},
        {2026, "orders", false, false}, // last year's receipts are not today's
        {2026, "orders_2026", true, false},
        {2026, "receipt_numbers", false, true},
        {2026, "orders,orders_2026,receipt_numbers", true, true},
        {2012, "orders", true, false},
    };
    for (const Case& c : cases) {
        const std::string statement = PaymentStatements::highestReceiptNumber(c.year, c.tables);
        // The closing backtick keeps a search for orders from matching orders_2026.
        const std::string receipts = "FROM `" + PaymentStatements::receiptTableOfYear(c.year) + "`";
        EXPECT_EQ(statement.empty(), !c.readsReceipts && !c.readsCounter) << c.tables;
        EXPECT_EQ(statement.find(receipts) != std::string::npos, c.readsReceipts) << c.tables;
        EXPECT_EQ(statement.find("`receipt_numbers`") != std::string::npos, c.readsCounter) << c.tables;
    }
}

class WaiterRoadStatementsDbTest : public statement_runner::DatabaseTest {
protected:
    WaiterRoadStatementsDbTest() : DatabaseTest("order_statements") {}
};

TEST_F(WaiterRoadStatementsDbTest, NotesReachOnlyTheChosenLinesTheKitchenHasNotGot) {
    ASSERT_TRUE(
        database->exec("INSERT INTO orders_temp (id, items_id, banso, thoigian, daprintchua, ghichu, "
                       "ghichu2) VALUES (1, '12', '5', NOW(), 'N', 'old', 'old'), "
                       "(2, '12', '5', NOW(), 'Y', NULL, NULL), (3, '12', '5', NOW(), 'N', NULL, NULL)"));
    EXPECT_EQ(change(DishOptionStatements::setNotes({"1", "2"}, {"no onions, 'extra' hot"})), 1);
    // A single note fills ghichu and clears the old ghichu2. COALESCE is needed because CONCAT
    // with a NULL argument is NULL as a whole.
    EXPECT_EQ(
        database->scalar("SELECT CONCAT(ghichu, '|', COALESCE(ghichu2, '-')) FROM orders_temp WHERE id = 1"),
        "no onions, 'extra' hot|-");
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM orders_temp WHERE ghichu IS NULL"), "2");
}

TEST_F(WaiterRoadStatementsDbTest, ChoicePagesAnswerEveryCellOfTheirPage) {
    // The rows with id 1 and 2 stand for two pages: page 1 must answer Chili alone, without
    // Garlic. Cells left unset are missing from the row that read returns, yet their columns must
    // still be in the answer.
    ASSERT_TRUE(database->exec("INSERT INTO items_montuychon (id, textdisplay_100, giatc1_100) VALUES "
                               "(1, 'Chili', 0.50), (2, 'Garlic', 0)"));
    ASSERT_TRUE(database->exec("INSERT INTO ghichumonan (id, textdisplay_606) VALUES (2, 'To go')"));
    const engine::Rows spices =
        read(DishOptionStatements::choicePage(DishOptionStatements::Choices::Spices, 1));
    ASSERT_EQ(spices.size(), 1u);
    EXPECT_EQ(spices.front().at("textdisplay_100"), "Chili");
    const engine::Rows notes =
        read(DishOptionStatements::choicePage(DishOptionStatements::Choices::Notes, 2));
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes.front().at("textdisplay_606"), "To go");
}

TEST_F(WaiterRoadStatementsDbTest, UsedPositionsAreThoseOfTheOneTable) {
    // Two lines share position 2, which must come back once. Position 7 belongs to Garden, a
    // different table whose name is only the beginning of the one asked for.
    ASSERT_TRUE(
        database->exec("INSERT INTO orders_temp (items_id, banso, thoigian, thutukhachtrenban) VALUES "
                       "('1', 'Garden ''5''', NOW(), 2), ('2', 'Garden ''5''', NOW(), 2), "
                       "('3', 'Garden ''5''', NOW(), 4), ('4', 'Garden', NOW(), 7)"));
    const engine::Rows used = read(SeatStatements::usedPositions("Garden '5'"));
    std::vector<std::string> positions;
    for (const engine::Row& row : used) {
        positions.push_back(row.at("thutukhachtrenban"));
    }
    // Sorting makes the comparison independent of the order in which the server returns the rows.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<std::string>{"2", "4"}));
}

TEST_F(WaiterRoadStatementsDbTest, TheHighestReceiptNumberOfTheDayIsTheGreaterOfCounterAndReceipts) {
    ASSERT_TRUE(database->exec("INSERT INTO thongtincuahang (tencuahang) VALUES ('Dunmo Garden')"));
    EXPECT_EQ(read(PaymentStatements::shop()).front().at("tencuahang"), "Dunmo Garden");
    const engine::Rows tables = read(PaymentStatements::receiptTables());
    ASSERT_EQ(tables.size(), 1u);
    // The year is the server's, as are the CURDATE() values below, so the test machine's clock
    // plays no part in choosing the table.
    const long long year = std::stoll(tables.front().at("server_year"));
    const std::string receipts = PaymentStatements::receiptTableOfYear(year);
    // The numbers must be compared as numbers, because as text 9999 sorts after 10000. Receipt
    // 20000 is yesterday's by ngaymua, although its thoigian is now, and must not count.
    ASSERT_TRUE(
        database->exec("INSERT INTO `" + receipts +
                       "` (id, ngaymua, linktodetails, thoigian) VALUES "
                       "('1-01012026-10000', CURDATE(), 'a', NOW()), ('1-01012026-9999', CURDATE(), 'b', "
                       "NOW()), ('1-01012020-20000', CURDATE() - INTERVAL 1 DAY, 'c', NOW())"));
    ASSERT_TRUE(database->exec("INSERT INTO receipt_numbers (ngay, last_number) VALUES (CURDATE(), 9000), "
                               "(CURDATE() - INTERVAL 1 DAY, 30000)"));
    const std::string statement =
        PaymentStatements::highestReceiptNumber(year, tables.front().at("receipt_tables"));
    // Today's counter stands at 9000 and the highest receipt at 10000, so the receipt wins;
    // yesterday's 30000 is ignored.
    engine::Rows highest = read({statement, "receipt_index", "thoigian"});
    ASSERT_EQ(highest.size(), 1u);
    EXPECT_EQ(highest.front().at("receipt_index"), "10000");
    // With the counter raised to 10400 the same statement must now answer the counter instead of
    // receipt 10000.
    ASSERT_TRUE(database->exec("UPDATE receipt_numbers SET last_number = 10400 WHERE ngay = CURDATE()"));
    highest = read({statement, "receipt_index", "thoigian"});
    ASSERT_EQ(highest.size(), 1u);
    EXPECT_EQ(highest.front().at("receipt_index"), "10400");
}

TEST_F(WaiterRoadStatementsDbTest, CashTemplatesAnswerEveryPieceOfTheDrawer) {
    ASSERT_TRUE(database->exec(
        "INSERT INTO users_tienbandau_template (`offset`, `2eur`, totalmoney) VALUES (1, 3, 6)"));
    // The inserted row sets three columns only. The others may be NULL and so absent from the row,
    // but read still checks that each requested column is in the answer.
    const engine::Rows templates = read(CashStatements::cashTemplates());
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates.front().at("2eur"), "3");
}

} // namespace
