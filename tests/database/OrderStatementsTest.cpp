/*
 * Runs the statement texts of OrderStatements and MenuStatements against a MySQL test database and
 * compares the rows read or the number of rows changed. SetUp fills orders, tables, menu groups
 * and items whose ids, times and sort keys are chosen so that a wrong order or a missing condition
 * gives a different result. The tests then read through ids and expectColumns, or change rows
 * through change and read the state back with scalar. Names holding a quote go through the same
 * paths as plain ones, so quoting is checked by results and not by comparing statement text.
 */
#include "database/OrderStatements.h"
#include "database/MenuStatements.h"

#include "database/StatementRunner.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <mysql.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Needs no server: with no line ids there would be nothing to name in the statement, so an empty
// string stands for "send nothing".
TEST(OrderStatementsTest, NothingToChangeSendsNothing) {
    EXPECT_EQ(OrderStatements::printLines({}), "");
}

// The order screen's statements against the real server, on two tables (one whose name holds a
// quote) with lines of two guest positions, a course title and lines already in the kitchen.
class OrderStatementsDbTest : public statement_runner::DatabaseTest {
protected:
    OrderStatementsDbTest() : DatabaseTest("order_statements") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        // A skip or failure in the base SetUp returns from that function alone, so this one would
        // run on; without this check it would use a database that may not be there.
        if (!ready()) {
            return;
        }
        std::string error;
        ASSERT_TRUE(database->exec("INSERT INTO orders_temp (id, items_id, tenhang, banso, "
                                   "thutukhachtrenban, daprintchua, thoigian) "
                                   "VALUES "
                                   "(4, '12', 'Phở Gà', '5', 1, 'N', '2026-03-01 12:00:01'),"
                                   "(2, '1001', 'Vorspeise', '5', 0, 'N', '2026-03-01 12:00:00'),"
                                   "(3, '7', 'Reis', '5', 2, 'Y', '2026-03-01 12:00:01'),"
                                   "(1, '12', 'Phở Gà', 'O''Hara', 1, 'N', '2026-03-01 12:00:02'),"
                                   "(5, '1001', 'Hauptgang', 'O''Hara', 0, 'N', '2026-03-01 12:00:03')",
                                   &error))
            << error;
        ASSERT_TRUE(database->exec("INSERT INTO `table` (name) VALUES ('5'), ('O''Hara')", &error)) << error;
        // The sort keys are text. By number they run 2, 9, 10 and give the groups 3, 2, 1;
        // compared as text they would run 10, 2, 9 and give 1, 3, 2.
        ASSERT_TRUE(database->exec("INSERT INTO menu (id, name, thutusapxepkhihienthi) VALUES (1, 'Suppen', "
                                   "'10'), (2, 'Getränke', '9'),"
                                   "(3, 'Nachtisch', '2')",
                                   &error))
            << error;
        // Items 10 and 9 of group 1 are inserted in the wrong order for the same reason as the
        // menu keys, and B'1 shows that an item number may be text with a quote in it.
        ASSERT_TRUE(
            database->exec("INSERT INTO items (items_id, tenhang, nhomhang, giale1) VALUES "
                           "('10', 'Tom Yam', '1', 6.5), ('9', 'Miso', '1', 4), ('100', 'Cola', '2', 3),"
                           "('B''1', 'Eis', '3', 2)",
                           &error))
            << error;
    }

    // Keeps the order of the rows as the server returned them, so comparing the result checks the
    // sorting as well as the selection.
    std::vector<std::string> ids(const std::string& statement) {
        std::vector<std::string> found;
        for (const engine::Row& row : database->query(statement)) {
            found.push_back(row.at("id"));
        }
        return found;
    }

    // Every column the screen reads is a column of the table it reads.
    void expectColumns(const std::string& table, const std::vector<std::string>& columns) {
        // The names come from the server's own catalogue for the current database, so a column
        // missing from the schema is reported by name. Columns the table has beyond those asked
        // for do not matter.
        std::vector<std::string> known;
        for (const engine::Row& row : database->query(
                 "SELECT COLUMN_NAME AS name FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                 "DATABASE() AND TABLE_NAME = '" +
                 table + "'")) {
            known.push_back(row.at("name"));
        }
        for (const std::string& column : columns) {
            EXPECT_NE(std::find(known.begin(), known.end(), column), known.end())
                << column << " in " << table;
        }
    }
};

TEST_F(OrderStatementsDbTest, TheOpenOrderOfATableOrOfOneGuestInTheOrderOfAdding) {
    EXPECT_EQ(ids(OrderStatements::openOrder("5", std::nullopt)), (std::vector<std::string>{"2", "3", "4"}));
    EXPECT_EQ(ids(OrderStatements::openOrder("5", std::string("2"))), (std::vector<std::string>{"3"}));
    EXPECT_EQ(ids(OrderStatements::openOrder("O'Hara", std::nullopt)), (std::vector<std::string>{"1", "5"}));
    // Taken as a value, this text is the name of no table and finds nothing. If its quote ended
    // the literal, the OR would be true for the lines of both tables.
    EXPECT_TRUE(ids(OrderStatements::openOrder("5' OR '1'='1", std::nullopt)).empty());
    expectColumns("orders_temp", OrderStatements::orderColumns());
    std::vector<std::string> positions;
    for (const engine::Row& row : database->query(OrderStatements::guestPositions("5"))) {
        positions.push_back(row.at(OrderStatements::kGuestPositionColumn));
    }
    // Sorted here so that the check does not depend on the order in which the statement gives the
    // positions.
    std::sort(positions.begin(), positions.end());
    EXPECT_EQ(positions, (std::vector<std::string>{"0", "1", "2"}));
}

TEST_F(OrderStatementsDbTest, ChangesTouchOnlyTheirOwnRows) {
    // Printing: only the lines named that the kitchen does not have yet.
    EXPECT_EQ(change(OrderStatements::printLines({"3", "4", "9' OR '1'='1"})), 1);
    EXPECT_EQ(
        database->scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM orders_temp WHERE daprintchua = 'Y'"),
        "3,4");
    // A course title of this table only, never a dish or another table's title.
    EXPECT_EQ(change(OrderStatements::renameCourseTitle("4", "Dessert", "5")), 0);
    EXPECT_EQ(change(OrderStatements::renameCourseTitle("5", "Dessert", "5")), 0);
    EXPECT_EQ(change(OrderStatements::renameCourseTitle("5", "Des'sert", "O'Hara")), 1);
    // A rename writes the new title to tenhang and bonname alike, so both columns are read back.
    EXPECT_EQ(database->scalar("SELECT CONCAT(tenhang, '|', bonname) FROM orders_temp WHERE id = 5"),
              "Des'sert|Des'sert");
    EXPECT_EQ(change(OrderStatements::deleteCourseTitle("4", "5")), 0);
    EXPECT_EQ(change(OrderStatements::deleteCourseTitle("2", "O'Hara")), 0);
    EXPECT_EQ(change(OrderStatements::deleteCourseTitle("2", "5")), 1);
    // Handing over marks the one table.
    EXPECT_EQ(change(OrderStatements::releaseTable("O'Hara")), 1);
    // The name is followed by its two flags. O'Hara has Y in from_tablet and N in
    // is_selling_on_tablet, while table 5 still reads N and N. Ordering by id gives the order in
    // which SetUp inserted the tables.
    EXPECT_EQ(
        database->scalar("SELECT GROUP_CONCAT(CONCAT(name, from_tablet, is_selling_on_tablet) ORDER BY id) "
                         "FROM `table`"),
        "5NN,O'HaraYN");
}

TEST_F(OrderStatementsDbTest, TheMenuAndTheNamedListsAsTheScreenReadsThem) {
    EXPECT_EQ(ids(MenuStatements::kGroupsStatement), (std::vector<std::string>{"3", "2", "1"}));
    expectColumns("menu", MenuStatements::groupColumns());
    std::vector<std::string> items;
    for (const engine::Row& row : database->query(MenuStatements::groupItems("1"))) {
        items.push_back(row.at("items_id"));
    }
    // Item numbers are sorted by their numeric value although the column holds text: as text, 10
    // would come before 9.
    EXPECT_EQ(items, (std::vector<std::string>{"9", "10"}));
    EXPECT_EQ(database->query(MenuStatements::kAllItemsStatement).size(), 4u);
    expectColumns("items", MenuStatements::itemColumns());
    // The caller passes the number as it is, with a single quote; the statement has to double it
    // to find B'1.
    EXPECT_EQ(database->query(MenuStatements::itemByNumber("B'1")).size(), 1u);
    EXPECT_TRUE(database->query(MenuStatements::itemByNumber("9' OR '1'='1")).empty());
    EXPECT_TRUE(database->query(MenuStatements::groupItems("1' OR '1'='1")).empty());
    // One row goes into each of the two lists, so that the loop below has exactly one row to look
    // at per statement.
    ASSERT_TRUE(database->exec("INSERT INTO lydohuyxoa (name) VALUES ('Zu kalt')"));
    ASSERT_TRUE(database->exec("INSERT INTO tieudedotdat (name) VALUES ('Vorspeise')"));
    for (const char* statement :
         {OrderStatements::kDeleteReasonsStatement, OrderStatements::kCourseTitlesStatement}) {
        const engine::Rows rows = database->query(statement);
        ASSERT_EQ(rows.size(), 1u) << statement;
        for (const std::string& column : OrderStatements::namedListColumns()) {
            // The two lists are separate tables read with one shared set of column names, so both
            // results must carry those names.
            EXPECT_EQ(rows.front().count(column), 1u) << column << " in " << statement;
        }
    }
}

} // namespace
