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

// After many changes the watch reads only the recent ones, and still sees the next change,
// also on a table whose last change lies below its floor.
TEST_F(TableChangeWatchTest, AfterManyChangesOnlyRecentOnesAreReadAndChangesAreStillSeen) {
    EXPECT_TRUE(look());
    exec("INSERT INTO `table` (name, vitri) SELECT CONCAT('X', seq), 'Gaststube' FROM seq_1_to_200");
    EXPECT_TRUE(look());
    EXPECT_GT(watch.floor(), 0);
    EXPECT_LE(database->query(watch.changesRequest().front()).size(), 2 * TableChangeWatch::kRecentChanges);
    EXPECT_FALSE(look());
    exec("UPDATE `table` SET trangthai = 'occupied' WHERE name = '1'"); // its number was below the floor
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    exec("DELETE FROM `table` WHERE name = 'X7'");
    EXPECT_TRUE(look());
}

TEST_F(TableChangeWatchTest, ForgettingReadsTheTablesAgain) {
    EXPECT_TRUE(look());
    EXPECT_FALSE(look());
    watch.forget();
    EXPECT_TRUE(look());
}
