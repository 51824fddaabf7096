#include "data/TablesManager.h"
#include "database/TableStatements.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

// What one refresh's look decides: nothing to read, the whole list, or the named tables.
struct Look {
    bool read = false;
    bool full = false;
    std::vector<std::string> names; // sorted
};

// The watch against the demo restaurant, with writes made straight on the database as any
// other writer (the restaurant's own system, another tablet) makes them.
class TableChangeWatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        auto server = TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        database = TestDatabase::create(*server, "watch", TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(database) << error;
    }

    // One refresh's look; with `applied` the tables it asked for were read and shown.
    Look look(bool applied = true) {
        Look answer;
        if (!watch.figuresMoved(database->query(TableStatements::changeFiguresRequest().front()))) {
            return answer;
        }
        TableChangeWatch::Reading reading =
            watch.takeSlots(database->query(TableStatements::changeLogRequest().front()));
        answer.read = true;
        answer.full = reading.fullRead;
        answer.names = reading.names;
        std::sort(answer.names.begin(), answer.names.end());
        if (applied) {
            watch.commit();
        }
        return answer;
    }
    static Look names(std::vector<std::string> tables) { return {true, false, std::move(tables)}; }
    static Look full() { return {true, true, {}}; }
    static Look nothing() { return {}; }

    void exec(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(database->exec(sql, &error)) << error;
    }

    std::unique_ptr<TestDatabase> database;
    TableChangeWatch watch;
};

void expectLook(const Look& seen, const Look& expected) {
    EXPECT_EQ(seen.read, expected.read);
    EXPECT_EQ(seen.full, expected.full);
    EXPECT_EQ(seen.names, expected.names);
}

} // namespace

TEST_F(TableChangeWatchTest, TheDatabaseKeepsTheChangeLog) {
    EXPECT_TRUE(TableChangeWatch::supportFromRows(
        database->query(TableStatements::changeLogSupportRequest().front())));
}

// Every write that can change what the overview shows names its tables, the table a rename or a
// move of lines leaves included, and a look with nothing written reads nothing again.
TEST_F(TableChangeWatchTest, EveryWriteNamesTheTablesItChanged) {
    const struct {
        const char* what;
        const char* sql;
        std::vector<std::string> tables;
    } writes[] = {
        {"a table is opened",
         "UPDATE `table` SET trangthai = 'occupied', username = 'Anna Schäfer' WHERE name = '1'",
         {"1"}},
        {"a line is added",
         "INSERT INTO orders_temp (items_id, banso, tenhang, daprintchua, thoigian) "
         "VALUES ('1', '1', 'Frühlingsrollen', 'N', NOW())",
         {"1"}},
        {"a line is sent", "UPDATE orders_temp SET daprintchua = 'Y' WHERE banso = '1'", {"1"}},
        {"lines move to another table", "UPDATE orders_temp SET banso = '2' WHERE banso = '1'", {"1", "2"}},
        {"a line is deleted", "DELETE FROM orders_temp WHERE banso = '2' LIMIT 1", {"2"}},
        {"a table is added", "INSERT INTO `table` (name, vitri) VALUES ('99', 'Gaststube')", {"99"}},
        {"a table is renamed", "UPDATE `table` SET name = '98' WHERE name = '99'", {"98", "99"}},
        {"a table is removed", "DELETE FROM `table` WHERE name = '98'", {"98"}},
        {"a table without a room gets one",
         "UPDATE `table` SET vitri = 'Gaststube' WHERE name = 'Lager'",
         {"Lager"}},
        // Reading once too often is safe, missing a change is not.
        {"a write the overview does not show",
         "UPDATE orders_temp SET soluong = soluong + 1 WHERE banso = '3'",
         {"3"}},
    };
    expectLook(look(), full()); // the first look always reads the tables
    expectLook(look(), nothing());
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        exec(write.sql);
        expectLook(look(), names(write.tables));
        expectLook(look(), nothing());
    }
}

// A look whose tables were never shown (the read failed, the screen left) leaves the watch as
// it was: the next look names those tables again, with what changed since.
TEST_F(TableChangeWatchTest, ALookNotAppliedIsSeenAgainByTheNext) {
    expectLook(look(), full());
    exec("UPDATE `table` SET trangthai = 'occupied' WHERE name = '1'");
    expectLook(look(false), names({"1"}));
    exec("UPDATE `table` SET trangthai = 'occupied' WHERE name = '2'");
    expectLook(look(false), names({"1", "2"}));
    expectLook(look(), names({"1", "2"}));
    expectLook(look(), nothing());

    watch.forget();
    expectLook(look(), full());
}

// More writes than the log keeps, or a slot written by hand past the triggers: what was
// overwritten cannot be named, so the whole list is read; after that, single changes are
// named again.
TEST_F(TableChangeWatchTest, WritesLostToTheLogReadTheWholeList) {
    expectLook(look(), full());
    exec("INSERT INTO `table` (name, vitri) SELECT CONCAT('X', seq), 'Gaststube' FROM seq_1_to_200");
    EXPECT_EQ(look().names.size(), 200u);
    for (int i = 0; i < 6; ++i) { // well past 1,024 writes
        exec("UPDATE `table` SET soghengoi = soghengoi + 1 WHERE name LIKE 'X%'");
    }
    expectLook(look(), full());
    exec("UPDATE `table` SET trangthai = 'occupied' WHERE name = 'X7'");
    expectLook(look(), names({"X7"}));

    // The number another server drew for table 5 before all of those above, written without
    // keeping the slot's previous number.
    exec("INSERT INTO table_changes (slot, name, change_no) SELECT n MOD 1024, '5', n FROM "
         "(SELECT MIN(change_no) - 1 AS n FROM table_changes) c "
         "ON DUPLICATE KEY UPDATE name = VALUES(name), change_no = VALUES(change_no)");
    expectLook(look(), full());
    exec("DELETE FROM table_changes WHERE name = 'X7'");
    expectLook(look(), full());
    expectLook(look(), nothing());
}
