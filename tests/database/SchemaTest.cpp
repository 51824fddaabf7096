/*
 * Checks the schema and the demo data on a real server by running queries like those of the
 * screens and comparing the answers with fixed values. The fixture builds the database with both
 * before each test, and the tests only read it. The expected names and counts are those of the
 * demo data, so a change there has to be followed here. The receipt checks also depend on the day
 * of the run, through currentYear() and the server's CURDATE().
 */
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <ctime>

using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

class SchemaTest : public ::testing::Test {
protected:
    // Without a configured server the test is skipped, and if the database cannot be built it
    // fails. The test body does not run in either case, so it can use the database without a null
    // check.
    void SetUp() override {
        std::string missing;
        auto server = TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        database = TestDatabase::create(*server, "schema", TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(database) << error;
    }

    // Collects one column in the order of the result. A NULL is absent from the row's map and
    // becomes "(null)" here; a misspelt column name would look the same.
    std::vector<std::string> column(const std::string& sql, const std::string& name) {
        std::vector<std::string> values;
        for (const auto& row : database->query(sql)) {
            values.push_back(row.count(name) ? row.at(name) : "(null)");
        }
        return values;
    }

    std::unique_ptr<TestDatabase> database;
};

// tm_year counts from 1900, so 126 means 2026. The year follows the time zone of this process,
// while CURDATE() follows the server's session; the checks of today's receipts need both to be in
// the same year.
int currentYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local.tm_year + 1900;
}

// Both ends of the range count: in 2026 the loop looks for 2013 to 2027, two tables for each year.
// Counts are compared as text because scalar() returns a string.
TEST_F(SchemaTest, ReceiptTablesExistFrom2013UpToNextYearAndThePlainOnes) {
    // Next year's tables too: payments on 1 January must find their tables.
    for (int year = 2013; year <= currentYear() + 1; ++year) {
        for (const char* base : {"orders", "orders_detail"}) {
            std::string name = std::string(base) + "_" + std::to_string(year);
            EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = "
                                       "DATABASE() AND table_name = '" +
                                       name + "'"),
                      "1")
                << name;
        }
    }
    // ReceiptStatements::yearTable() falls back on the plain tables for years such as 2012, so
    // they have to exist beside the yearly ones.
    EXPECT_EQ(
        database->scalar("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = DATABASE() "
                         "AND table_name IN ('orders', 'orders_detail')"),
        "2");
}

TEST_F(SchemaTest, DemoRestaurantReadsBackAsTheScreensSeeIt) {
    // Rooms by their smallest table name, shorter names first; the storage room-less table last.
    EXPECT_EQ(column("select vitri from (SELECT vitri, MIN(name) as name from `table` group by vitri) T "
                     "order by length(name), name asc",
                     "vitri"),
              (std::vector<std::string>{"Gaststube", "Wintergarten", "Terrasse", "(null)"}));

    // The table list of the overview: tables with a room, "2" before "10", and the unsent-lines
    // marker exactly on table 12.
    auto tables = database->query("select t.*, t3.daprintchua from `table` t left join (select distinct "
                                  "t2.name, d.daprintchua from `table` t2 "
                                  "left join orders_temp d on t2.name = d.banso where d.daprintchua = 'N') "
                                  "t3 on t.name = t3.name WHERE "
                                  "t.vitri is not null order by length(t.name), t.name asc");
    ASSERT_EQ(tables.size(), 40u);
    // Sorting by length first puts numbers kept as text into numeric order. A plain text sort
    // would place "10" directly after "1".
    EXPECT_EQ(tables[1].at("name"), "2");
    EXPECT_EQ(tables[9].at("name"), "10");
    for (const auto& table : tables) {
        // Comparing two conditions checks both directions at once: table 12 must have the marker,
        // and no other table may have it. The check of vitritronghayngoainha below works the same
        // way.
        EXPECT_EQ(table.count("daprintchua") != 0, table.at("name") == "12") << table.at("name");
        int seats = std::stoi(table.at("soghengoi"));
        EXPECT_TRUE(seats >= 2 && seats <= 8);
        EXPECT_EQ(table.at("vitritronghayngoainha") == "NgoaiNha", table.at("vitri") == "Terrasse");
    }

    // Items by length, then text; groups by display order the same way.
    auto items = column("SELECT * FROM items ORDER BY LENGTH(items_id), items_id asc", "items_id");
    // The slice below takes the first 11 elements and would run past the end of a shorter list, so
    // the test has to stop here.
    ASSERT_GE(items.size(), 12u);
    EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + 11),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    EXPECT_EQ(
        column("SELECT * FROM menu ORDER BY LENGTH(thutusapxepkhihienthi), thutusapxepkhihienthi asc", "name")
            .back(),
        "Mittagstisch");
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM items WHERE giale2 > 0 AND giale3 > 0"), "5");
    // The count is 2 only if both 7 and 19 occur.
    EXPECT_EQ(database->scalar("SELECT COUNT(DISTINCT thue) FROM orders_temp WHERE thue IN (7, 19)"), "2");

    // Sign-in by the MD5 of the typed code, names with an apostrophe included.
    EXPECT_EQ(database->scalar("SELECT username FROM users WHERE password = md5('3333')"), "Seán O'Brien");
    EXPECT_EQ(database->scalar("SELECT tienbandau FROM users WHERE password = md5('1111')"), "0.00");
    // CONCAT puts three columns into one text in the order they are named, so "NYN" means N, Y and
    // N.
    EXPECT_EQ(database->scalar("SELECT CONCAT(CoQuyenQuanLyToanHeThong, CoQuyenCauHinhThietBi, "
                               "DuocQuyenXoaMatHangTrongDonHang) FROM users WHERE password = md5('5555')"),
              "NYN");

    // Configuration, templates and pages the screens read.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM configuration WHERE keyid LIKE 'cmd%'"), "23");
    EXPECT_EQ(database->scalar("SELECT value FROM configuration WHERE keyid = 'GouponValue3'"), "20.00");
    EXPECT_EQ(column("SELECT * FROM users_tienbandau_template ORDER BY `offset`", "offset"),
              (std::vector<std::string>{"1", "2", "3", "4"}));
    // A comparison counts as 1 or 0 in SQL, so the sum is the number of templates whose totalmoney
    // fits their coins and notes. Two 50cent and one 5eur, for example, need 6.00. The result 4
    // means that all four rows listed above agree.
    EXPECT_EQ(database->scalar(
                  "SELECT SUM(totalmoney = 1cent*0.01 + 2cent*0.02 + 5cent*0.05 + 10cent*0.1 + "
                  "20cent*0.2 + 50cent*0.5 + 1eur + 2eur*2 + 5eur*5 + 10eur*10 + 20eur*20 + 50eur*50 + "
                  "100eur*100 + 200eur*200 + 500eur*500) FROM users_tienbandau_template"),
              "4");
    EXPECT_EQ(database->scalar("SELECT textdisplay_300 FROM items_montuychon WHERE id = '1'"), "mild");
    EXPECT_NE(database->scalar("SELECT tencuahang FROM thongtincuahang"), "");

    // Receipts of today in this year's table, found the way the receipts list asks.
    std::string receipts = "orders_" + std::to_string(currentYear());
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM " + receipts +
                               " WHERE nhanvien = 'Minh Nguyễn' AND ngaymua = "
                               "CURDATE()"),
              "3");
    // The join repeats a receipt for each of its detail lines, and no waiter is named. So 9 counts
    // the lines of all of today's receipts, not the receipts.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM " + receipts + " o JOIN orders_detail_" +
                               std::to_string(currentYear()) +
                               " d ON d.linktodetails = o.linktodetails WHERE o.ngaymua = CURDATE()"),
              "9");
}

} // namespace
