/*
 * Checks the rights of the database account the tablets use, from that account's own connection.
 * SetUp creates a restaurant with demo data, then opens a second connection, tablet, to the same
 * database, and the tests send their statements over it. One test reads the grants the server
 * lists, the other runs statements and looks at the message each leaves.
 */
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <mysql.h>

using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

// The tablets' account, as the test run gives it its rights on a fresh restaurant: what the
// tablets do works, and nothing else does.
class TabletAccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        auto found = TestServer::fromEnvironment(&missing);
        if (!found) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        server = *found;
        ASSERT_NE(server.user, server.adminUser)
            << "the tests connect as the tablets' account, not as the administrator";
        std::string error;
        database = TestDatabase::create(server, "account", TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(database) << error;
        tablet = TestDatabase::connectAsTablet(server, database->name(), &error);
        ASSERT_NE(tablet, nullptr) << error;
    }
    // googletest calls this even when SetUp skipped or failed, so tablet can still be null. The
    // connection closes before the fixture's members, database among them, are destroyed.
    void TearDown() override {
        if (tablet) {
            mysql_close(tablet);
        }
    }
    // "" when the statement ran, else the server's message.
    std::string run(const std::string& sql) {
        std::string error;
        return TestDatabase::runScript(tablet, sql, &error) ? "" : error;
    }

    TestServer server;
    std::unique_ptr<TestDatabase> database;
    MYSQL* tablet = nullptr;
};

TEST_F(TabletAccountTest, HasTheTabletsRightsOnTheRestaurantAndNoOthers) {
    const std::string name = database->name();
    std::vector<std::string> grants;
    ASSERT_EQ(mysql_query(tablet, "SHOW GRANTS"), 0) << mysql_error(tablet);
    MYSQL_RES* result = mysql_store_result(tablet);
    ASSERT_NE(result, nullptr);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        std::string grant = row[0];
        // The server can append a password clause to a grant; without the cut, the USAGE line
        // would not equal the plain text compared below.
        if (grant.find(" IDENTIFIED BY ") != std::string::npos) {
            grant = grant.substr(0, grant.find(" IDENTIFIED BY "));
        }
        grants.push_back(grant);
    }
    mysql_free_result(result);
    // Other tests' restaurants, made at the same time, carry the same rights.
    const std::string account = "`" + server.user + "`@`127.0.0.1`";
    const std::string rights = "GRANT SELECT, INSERT, UPDATE, DELETE, CREATE ON `";
    bool ours = false;
    for (const std::string& grant : grants) {
        SCOPED_TRACE(grant);
        if (grant == "GRANT USAGE ON *.* TO " + account) {
            continue;
        }
        // Position 0 means the line starts with exactly these rights. A shorter line ends the test
        // here, before substr is given a start past its end.
        ASSERT_EQ(grant.rfind(rights, 0), 0u);
        const std::string rest = grant.substr(rights.size());
        const std::string databaseName = rest.substr(0, rest.find('`'));
        // Comparing all of rest, not just the name, also rejects anything after the account, such
        // as WITH GRANT OPTION.
        EXPECT_EQ(rest, databaseName + "`.* TO " + account) << "one restaurant's database a line, never *.*";
        EXPECT_NE(databaseName, "mysql");
        ours = ours || databaseName == name;
    }
    EXPECT_TRUE(ours) << "no rights on " << name;
}

TEST_F(TabletAccountTest, WhatTheTabletsDoWorksAndNothingElse) {
    const std::string name = database->name();
    // Order matters: orders_2099 must be created before the insert and the delete name it. The
    // insert selects no rows but still needs its rights.
    for (const char* allowed : {
             "SELECT COUNT(*) FROM users",
             "UPDATE `table` SET trangthai = trangthai WHERE name = '1'",
             "CREATE TABLE IF NOT EXISTS orders_2099 LIKE orders",
             "INSERT INTO orders_2099 SELECT * FROM orders WHERE FALSE",
             "DELETE FROM orders_2099",
         }) {
        SCOPED_TRACE(allowed);
        EXPECT_EQ(run(allowed), "");
    }
    const std::string refused[] = {
        "DROP TABLE users",
        "ALTER TABLE users ADD COLUMN extra INT",
        "SELECT COUNT(*) FROM mysql.user",
        "CREATE DATABASE dunmo_account_probe",
        "CREATE USER 'intruder'@'127.0.0.1' IDENTIFIED BY 'x'",
        "GRANT SELECT ON `" + name + "`.* TO 'intruder'@'127.0.0.1'",
        "CREATE PROCEDURE probe() SELECT 1",
    };
    for (const std::string& sql : refused) {
        SCOPED_TRACE(sql);
        const std::string error = run(sql);
        // A statement that fails for another reason, such as a syntax error, does not count as
        // refused.
        EXPECT_NE(error.find("denied"), std::string::npos) << (error.empty() ? "it ran" : error);
    }
}

} // namespace
