#include "data/TablesManager.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>

using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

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

    // One refresh's look: true when the watch says the table list must be read.
    bool look() { return watch.applyChanges(database->query(watch.changesRequest().front())); }

    void exec(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(database->exec(sql, &error)) << error;
    }

    std::unique_ptr<TestDatabase> database;
    TableChangeWatch watch;
};

} // namespace

TEST_F(TableChangeWatchTest, TheDatabaseKeepsChangeNumbers) {
    EXPECT_TRUE(
        TableChangeWatch::supportFromRows(database->query(TableChangeWatch::supportRequest().front())));
}

// Every write that can change what the overview shows is seen, and a look with nothing written
// reads nothing again.
TEST_F(TableChangeWatchTest, EveryWriteToATableOrItsLinesIsSeenAndNothingElse) {
    const struct {
        const char* what;
        const char* sql;
    } writes[] = {
        {"a table is opened",
         "UPDATE `table` SET trangthai = 'occupied', username = 'Anna Schäfer' WHERE name = '1'"},
        {"a line is added", "INSERT INTO orders_temp (items_id, banso, tenhang, daprintchua, thoigian) "
                            "VALUES ('1', '1', 'Frühlingsrollen', 'N', NOW())"},
        {"a line is sent", "UPDATE orders_temp SET daprintchua = 'Y' WHERE banso = '1'"},
        {"lines move to another table", "UPDATE orders_temp SET banso = '2' WHERE banso = '1'"},
        {"a line is deleted", "DELETE FROM orders_temp WHERE banso = '2' LIMIT 1"},
        {"a table is added", "INSERT INTO `table` (name, vitri) VALUES ('99', 'Gaststube')"},
        {"a table is renamed", "UPDATE `table` SET name = '98' WHERE name = '99'"},
        {"a table is removed", "DELETE FROM `table` WHERE name = '98'"},
        {"a table without a room gets one", "UPDATE `table` SET vitri = 'Gaststube' WHERE name = 'Lager'"},
    };
    EXPECT_TRUE(look()); // the first look always reads the tables
    EXPECT_FALSE(look());
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        exec(write.sql);
        EXPECT_TRUE(look());
        EXPECT_FALSE(look());
    }
    // A write that changes nothing the overview shows still counts; reading once too often is
    // safe, missing a change is not.
    exec("UPDATE orders_temp SET soluong = soluong + 1 WHERE banso = '3'");
    EXPECT_TRUE(look());
}

// After many changes the look is still one row, and still sees the next change, also on a
// table whose last change is long past, and after more writes than the database keeps.
TEST_F(TableChangeWatchTest, AfterManyChangesTheLookIsOneRowAndChangesAreStillSeen) {
    EXPECT_TRUE(look());
    exec("INSERT INTO `table` (name, vitri) SELECT CONCAT('X', seq), 'Gaststube' FROM seq_1_to_200");
    EXPECT_TRUE(look());
    EXPECT_EQ(database->query(watch.changesRequest().front()).size(), 1u);
    EXPECT_FALSE(look());
    exec("UPDATE `table` SET trangthai = 'occupied' WHERE name = '1'");
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    exec("DELETE FROM `table` WHERE name = 'X7'");
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    for (int i = 0; i < 6; ++i) { // well past 1,024 writes
        exec("UPDATE `table` SET soghengoi = soghengoi + 1 WHERE name LIKE 'X%'");
    }
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
}

// A change whose number is lower than many seen before: a write committed long after later
// ones, or one numbered by another server of a cluster, which draws from a block of its own.
TEST_F(TableChangeWatchTest, AChangeNumberedBelowTheNewestOnesIsSeen) {
    EXPECT_TRUE(look());
    exec("INSERT INTO `table` (name, vitri) SELECT CONCAT('X', seq), 'Gaststube' FROM seq_1_to_200");
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    // The number another server drew for table 5 before all of those above.
    exec("INSERT INTO table_changes (slot, name, change_no) SELECT n MOD 1024, '5', n FROM "
         "(SELECT MIN(change_no) - 1 AS n FROM table_changes) c "
         "ON DUPLICATE KEY UPDATE name = VALUES(name), change_no = VALUES(change_no)");
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
}

TEST_F(TableChangeWatchTest, ForgettingReadsTheTablesAgain) {
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    watch.forget();
    EXPECT_TRUE(look());
}
