/*
 * Exercises the requests that move open orders between restaurant tables: a whole table, a merge
 * of several tables, chosen lines, or one seat. The tests start from the fixture's tables, send
 * requests through perform, then read orders_temp and `table` back with SQL to compare line ids,
 * seats and table state. Three outcomes are told apart: an answer with rows means something moved,
 * an answer without rows means the tables did not allow it, and a failed answer means the values
 * were malformed. The last two tests add further connections and threads, because row locks only
 * block other sessions.
 */
#include "NamedOperationFixture.h"

#include "executor/ExecutorCode.h"

#include <mysql.h>

#include <atomic>
#include <chrono>
#include <thread>

using executor::ExecutorCode;
using executor::OperationOutcome;
using executor::RequestKind;

namespace {

// The helpers turn database state into one text, so a whole table or the whole restaurant compares
// with a single EXPECT_EQ. The lists are sorted by id; without that, equal states could give
// different texts.
class TableMoveTest : public NamedOperationTest {
protected:
    // Every line with its table and seat, and every table's state, owner, time and discount.
    std::string everything() {
        // GROUP_CONCAT leaves out a row when one of its joined values is NULL. A free table has no
        // thoigian, so without the IFNULL it would drop out of the text and a change to it would
        // go unnoticed.
        return scalar(
            "SELECT CONCAT((SELECT GROUP_CONCAT(id, ':', banso, ':', thutukhachtrenban ORDER BY id) "
            "FROM orders_temp), ' | ', (SELECT GROUP_CONCAT(name, ':', IFNULL(trangthai, '-'), ':', "
            "username, ':', IFNULL(thoigian, '-'), ':', giam ORDER BY id) FROM `table`))");
    }
    std::string linesOf(const std::string& table) {
        return scalar(
            "SELECT GROUP_CONCAT(id, '@', thutukhachtrenban ORDER BY id) FROM orders_temp WHERE banso = '" +
            table + "'");
    }
    // A NULL column comes back as the word NULL, which keeps it apart from an empty text: a freed
    // table has username '' but thoigian NULL. Both arguments are pasted into the SQL as they are,
    // so pass only plain names.
    std::string tableColumn(const std::string& table, const std::string& column) {
        return scalar("SELECT IFNULL(" + column + ", 'NULL') FROM `table` WHERE name = '" + table + "'");
    }
};

TEST_F(TableMoveTest, ATableMovesWholeToAFreeTableWhichTakesItsState) {
    std::string lines = linesOf("3");
    // Both values must be read before the move, since it clears them from table 3.
    std::string opened = tableColumn("3", "thoigian");
    // The values are the waiter, the table to leave and the table to go to.
    auto answer = perform(RequestKind::MoveTable, {"Minh Nguyễn", "3", "1"});
    ASSERT_FALSE(answer.failed) << answer.message;
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_EQ(answer.rows[0].at("banso"), "1");

    EXPECT_EQ(linesOf("1"), lines) << "every line arrives once, on its own seat";
    EXPECT_EQ(linesOf("3"), "");
    EXPECT_EQ(tableColumn("1", "trangthai"), "occupied");
    EXPECT_EQ(tableColumn("1", "username"), "Minh Nguyễn");
    // The opening time travels with the order; the move does not start it afresh.
    EXPECT_EQ(tableColumn("1", "thoigian"), opened);
    EXPECT_EQ(tableColumn("1", "sokhachhang"), "2");
    EXPECT_EQ(tableColumn("3", "trangthai"), "empty");
    EXPECT_EQ(tableColumn("3", "username"), "");
    EXPECT_EQ(tableColumn("3", "thoigian"), "NULL");

    // The same request again (an answer lost on the way) finds nothing left to move.
    std::string before = everything();
    auto again = perform(RequestKind::MoveTable, {"Minh Nguyễn", "3", "1"});
    EXPECT_FALSE(again.failed) << again.message;
    EXPECT_TRUE(again.rows.empty());
    EXPECT_EQ(everything(), before);
}

TEST_F(TableMoveTest, MergingMovesEveryLineOnItsSeatAndKeepsTheTargetsDiscount) {
    // Table 5 has no discount, so giving table 3 one makes it visible if the merge carried the
    // source's discount along.
    ASSERT_TRUE(exec("UPDATE `table` SET giam = 5.00 WHERE name = '3'"));
    auto seatsOf = [&](const std::string& tables) {
        return scalar(
            "SELECT GROUP_CONCAT(id, '@', thutukhachtrenban ORDER BY id) FROM orders_temp WHERE banso IN (" +
            tables + ")");
    };
    std::string threeAndFive = seatsOf("'3', '5'");
    std::string earliest = tableColumn("3", "thoigian");

    // Into a busy table of the same waiter, named among the tables to merge as the screen may.
    auto busy = perform(RequestKind::MergeTables, {"Minh Nguyễn", "5", "5", "3"});
    ASSERT_FALSE(busy.failed) << busy.message;
    ASSERT_EQ(busy.rows.size(), 1u);
    EXPECT_EQ(linesOf("5"), threeAndFive) << "every line once, on its own seat";
    EXPECT_EQ(tableColumn("5", "giam"), "0.00") << "the target keeps its own discount";
    EXPECT_EQ(tableColumn("5", "thoigian"), earliest) << "the merged order began with the earliest table";
    EXPECT_EQ(tableColumn("5", "sokhachhang"), "6") << "the guests of both tables";
    EXPECT_EQ(tableColumn("3", "trangthai"), "empty");

    // Into a free table: it opens with the first merged table's state.
    ASSERT_TRUE(exec("UPDATE `table` SET giam = 7.50 WHERE name = '5'"));
    // A merge takes only tables of the asking waiter, so A1 is handed over first; a merge naming
    // another waiter's table answers no rows.
    ASSERT_TRUE(exec("UPDATE `table` SET username = 'Minh Nguyễn' WHERE name = 'A1'"));
    std::string fiveAndA1 = seatsOf("'5', 'A1'");
    auto free = perform(RequestKind::MergeTables, {"Minh Nguyễn", "2", "5", "A1"});
    ASSERT_FALSE(free.failed) << free.message;
    EXPECT_EQ(linesOf("2"), fiveAndA1);
    EXPECT_EQ(tableColumn("2", "trangthai"), "occupied");
    EXPECT_EQ(tableColumn("2", "username"), "Minh Nguyễn");
    // 7.50 was set on table 5, the first table named after the target; a free target takes that
    // discount, while the busy one above kept its own.
    EXPECT_EQ(tableColumn("2", "giam"), "7.50");
    // Guests are added up here too: table 5 alone brought the 6 it reached in the first merge.
    EXPECT_EQ(tableColumn("2", "sokhachhang"), "12");
    EXPECT_EQ(tableColumn("A1", "trangthai"), "empty");
    EXPECT_EQ(tableColumn("5", "trangthai"), "empty");
}

TEST_F(TableMoveTest, ChosenLinesAndSeatsMoveAndAnEmptiedTableIsFree) {
    std::string soup = lineId("12", "Phở Gà");
    std::string lassi = lineId("12", "Mango");
    // After the waiter, source and target come the new seat and then any number of line ids.
    auto moved = perform(RequestKind::MoveLines, {"Seán O'Brien", "12", "1", "3", soup, lassi});
    ASSERT_FALSE(moved.failed) << moved.message;
    ASSERT_EQ(moved.rows.size(), 1u);
    // Table 1 had no lines before, so "3,3" is exactly the two moved lines, both on the seat asked
    // for.
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(thutukhachtrenban) FROM orders_temp WHERE banso = '1'"), "3,3");
    EXPECT_EQ(tableColumn("1", "trangthai"), "occupied");
    EXPECT_EQ(tableColumn("1", "username"), "Seán O'Brien");
    EXPECT_NE(tableColumn("1", "thoigian"), "NULL");
    EXPECT_EQ(tableColumn("12", "trangthai"), "occupied") << "one line is still there";

    // Moving the same lines twice changes nothing the second time.
    std::string before = everything();
    // The lines have left table 12 by now, and a request only moves lines that are still on the
    // source it names.
    auto twice = perform(RequestKind::MoveLines, {"Seán O'Brien", "12", "1", "3", soup, lassi});
    EXPECT_FALSE(twice.failed);
    EXPECT_TRUE(twice.rows.empty());
    EXPECT_EQ(everything(), before);

    // Seat 2 of table 12 (its last line) joins seat 3 of table 1; table 12 is free again.
    auto guest = perform(RequestKind::MoveGuest, {"Seán O'Brien", "12", "1", "2", "3"});
    ASSERT_FALSE(guest.failed) << guest.message;
    ASSERT_EQ(guest.rows.size(), 1u);
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(thutukhachtrenban) FROM orders_temp WHERE banso = '1'"), "3,3,3");
    EXPECT_EQ(tableColumn("12", "trangthai"), "empty");
    EXPECT_EQ(tableColumn("12", "username"), "");

    // A seat moves within one table too.
    auto seat = perform(RequestKind::MoveGuest, {"Seán O'Brien", "1", "1", "3", "2"});
    ASSERT_FALSE(seat.failed) << seat.message;
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(thutukhachtrenban) FROM orders_temp WHERE banso = '1'"), "2,2,2");
}

TEST_F(TableMoveTest, RequestsTheTablesNoLongerAllowChangeNothing) {
    // Table 2 is free, and Minh could otherwise move there. Naming another waiter on it is what
    // makes that case below one the tables do not allow.
    ASSERT_TRUE(exec("UPDATE `table` SET username = 'Seán O''Brien' WHERE name = '2'"));
    std::string minhLine = lineId("3", "Bún");
    std::string otherLine = lineId("5", "Apfel");
    struct Case {
        const char* what;
        RequestKind kind;
        std::vector<std::string> params;
    };
    // These requests are well formed but do not fit the current tables. In "move a line of another
    // table" one of the two lines does stand on table 3, yet it must stay too: a request moves all
    // its lines or none.
    const std::vector<Case> cases{
        {"change to a busy table", RequestKind::MoveTable, {"Minh Nguyễn", "3", "5"}},
        {"change another waiter's table", RequestKind::MoveTable, {"Anna Schäfer", "3", "1"}},
        {"change to a free table another waiter holds", RequestKind::MoveTable, {"Minh Nguyễn", "3", "2"}},
        {"change a free table", RequestKind::MoveTable, {"Minh Nguyễn", "1", "4"}},
        {"change an unknown table", RequestKind::MoveTable, {"Minh Nguyễn", "99", "1"}},
        {"change to an unknown table", RequestKind::MoveTable, {"Minh Nguyễn", "3", "99"}},
        {"merge another waiter's table", RequestKind::MergeTables, {"Minh Nguyễn", "1", "3", "12"}},
        {"merge into another waiter's table", RequestKind::MergeTables, {"Minh Nguyễn", "12", "3", "5"}},
        {"merge a free table", RequestKind::MergeTables, {"Minh Nguyễn", "5", "3", "4"}},
        {"merge a table into itself only", RequestKind::MergeTables, {"Minh Nguyễn", "5", "5"}},
        {"move a line of another table",
         RequestKind::MoveLines,
         {"Minh Nguyễn", "3", "1", "1", minhLine, otherLine}},
        {"move an unknown line", RequestKind::MoveLines, {"Minh Nguyễn", "3", "1", "1", "999999"}},
        {"move lines to another waiter's table",
         RequestKind::MoveLines,
         {"Minh Nguyễn", "3", "12", "1", minhLine}},
        {"move lines to an unknown table", RequestKind::MoveLines, {"Minh Nguyễn", "3", "99", "1", minhLine}},
        {"move a seat without lines", RequestKind::MoveGuest, {"Minh Nguyễn", "3", "1", "4", "2"}},
        {"move a seat to another waiter's table",
         RequestKind::MoveGuest,
         {"Minh Nguyễn", "3", "12", "1", "2"}},
        {"move a seat onto itself", RequestKind::MoveGuest, {"Minh Nguyễn", "3", "3", "1", "1"}},
    };
    // One snapshot serves all cases, because none of them may change anything. If one does, the
    // cases after it report a difference as well.
    std::string before = everything();
    for (const Case& c : cases) {
        auto answer = perform(c.kind, c.params);
        EXPECT_FALSE(answer.failed) << c.what << ": " << answer.message;
        EXPECT_TRUE(answer.rows.empty()) << c.what;
        EXPECT_EQ(everything(), before) << c.what;
    }
}

TEST_F(TableMoveTest, MalformedRequestsAreRefused) {
    struct Case {
        RequestKind kind;
        std::vector<std::string> params;
    };
    // These are wrong whatever the tables hold: too few values, an empty name, or a seat or line
    // id that is no acceptable whole number. Moving a table onto itself is refused here, whereas
    // merging a table into itself only is answered without rows.
    const std::vector<Case> cases{
        {RequestKind::MoveTable, {"Minh Nguyễn", "3"}},
        {RequestKind::MoveTable, {"Minh Nguyễn", "3", "3"}},
        {RequestKind::MoveTable, {"", "3", "1"}},
        {RequestKind::MergeTables, {"Minh Nguyễn", "1"}},
        {RequestKind::MergeTables, {"Minh Nguyễn", "1", "3", ""}},
        {RequestKind::MoveLines, {"Minh Nguyễn", "3", "1", "1"}},
        {RequestKind::MoveLines, {"Minh Nguyễn", "3", "1", "x", "1"}},
        {RequestKind::MoveLines, {"Minh Nguyễn", "3", "1", "-1", "1"}},
        {RequestKind::MoveLines, {"Minh Nguyễn", "3", "1", "1000", "1"}},
        {RequestKind::MoveLines, {"Minh Nguyễn", "3", "1", "1", "1 OR 1=1"}},
        {RequestKind::MoveGuest, {"Minh Nguyễn", "3", "1", "1"}},
        {RequestKind::MoveGuest, {"Minh Nguyễn", "3", "1", "2.5", "1"}},
    };
    std::string before = everything();
    for (const Case& c : cases) {
        auto answer = perform(c.kind, c.params);
        EXPECT_TRUE(answer.failed) << static_cast<int>(c.kind) << " with " << c.params.size() << " values";
        EXPECT_EQ(answer.code, executor::toInt(ExecutorCode::InvalidRequest)) << answer.message;
    }
    EXPECT_EQ(everything(), before);
}

// A second client plays the payment of table 5: it holds the table's row while it takes the
// lines away and frees the table. A move onto table 5 waits for it and then changes nothing.
TEST_F(TableMoveTest, MovingOntoATableBeingPaidChangesNothing) {
    std::string error;
    MYSQL* cashier = testsupport::TestDatabase::connect(m_database->server(), m_database->name(), &error);
    ASSERT_TRUE(cashier) << error;
    ASSERT_EQ(mysql_query(cashier, "START TRANSACTION"), 0);
    ASSERT_EQ(mysql_query(cashier, "SELECT id FROM `table` WHERE name = '5' FOR UPDATE"), 0);
    // The result has to be fetched and freed before the next statement, or the client library
    // refuses that statement as out of sync.
    mysql_free_result(mysql_store_result(cashier));
    ASSERT_EQ(mysql_query(cashier, "DELETE FROM orders_temp WHERE banso = '5'"), 0);
    ASSERT_EQ(mysql_query(cashier, "UPDATE `table` SET trangthai = 'empty', username = '', thoigian = NULL "
                                   "WHERE name = '5'"),
              0);

    std::string line = lineId("3", "Bún");
    // Atomic because this thread reads it while the other may be writing it. The answer needs no
    // such care: it is read only after join.
    std::atomic<bool> done{false};
    OperationOutcome answer;
    std::thread waiter([&] {
        answer = perform(RequestKind::MoveLines, {"Minh Nguyễn", "3", "5", "1", line});
        done = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(done) << "the move must wait for the table being paid";
    // The commit has to come before the join: it releases the row the move is waiting for.
    ASSERT_EQ(mysql_query(cashier, "COMMIT"), 0);
    waiter.join();
    mysql_close(cashier);

    EXPECT_FALSE(answer.failed) << answer.message;
    EXPECT_TRUE(answer.rows.empty());
    // Table 5 was occupied when the move was asked for and free once the lock was released. A free
    // table can take lines, as table 1 does above, but this request must leave the line where it
    // was.
    EXPECT_EQ(scalar("SELECT banso FROM orders_temp WHERE id = " + line), "3");
    EXPECT_EQ(tableColumn("5", "trangthai"), "empty");
}

// Two tablets moving lines between the same two tables in opposite directions at once: every
// request is served, none deadlocks, and no line is lost or doubled.
TEST_F(TableMoveTest, OppositeMovesAtOnceNeitherDeadlockNorLoseLines) {
    std::string lines =
        scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM orders_temp WHERE banso IN ('3', '5')");
    std::string first = lineId("3", "Phở Bò");
    std::string second = lineId("5", "Knusprige");
    // Problems are collected rather than asserted in the thread, and each thread has its own list,
    // so no mutex is needed.
    auto shuttle = [&](std::string line, std::string home, std::string away,
                       std::vector<std::string>& problems) {
        auto connection = openConnection();
        if (!connection) {
            problems.push_back("no connection");
            return;
        }
        // The count must stay even: step 0 goes from home to away and step 199 from away to home,
        // so the line ends where it began, as the checks at the end expect.
        for (int i = 0; i < 200; ++i) {
            const std::string& from = i % 2 == 0 ? home : away;
            const std::string& to = i % 2 == 0 ? away : home;
            auto answer = perform(*connection, RequestKind::MoveLines, {"Minh Nguyễn", from, to, "1", line});
            // An answer without rows counts as a problem too, since each step asks for a move that
            // is possible.
            if (answer.failed || answer.rows.empty()) {
                problems.push_back(std::to_string(i) + ": " + (answer.failed ? answer.message : "no rows"));
            }
        }
    };
    std::vector<std::string> problemsOne;
    std::vector<std::string> problemsTwo;
    // The first steps go from 3 to 5 and from 5 to 3. If each request locked its source first,
    // each could hold the row the other needs next.
    std::thread one(shuttle, first, "3", "5", std::ref(problemsOne));
    std::thread two(shuttle, second, "5", "3", std::ref(problemsTwo));
    one.join();
    two.join();
    // The message is evaluated only when the check fails, and then the list has a first entry.
    EXPECT_TRUE(problemsOne.empty()) << problemsOne.front();
    EXPECT_TRUE(problemsTwo.empty()) << problemsTwo.front();
    EXPECT_EQ(scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM orders_temp WHERE banso IN ('3', '5')"),
              lines);
    EXPECT_EQ(scalar("SELECT banso FROM orders_temp WHERE id = " + first), "3");
    EXPECT_EQ(scalar("SELECT banso FROM orders_temp WHERE id = " + second), "5");
    EXPECT_EQ(tableColumn("3", "trangthai"), "occupied");
    EXPECT_EQ(tableColumn("5", "trangthai"), "occupied");
}

} // namespace
