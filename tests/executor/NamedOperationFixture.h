/*
 * Sets up a fresh demo database and one connection for tests that run named operations without the
 * executor and its queue. Operations go through perform(), which returns their outcome directly,
 * while scalar() and exec() read or change the tables alongside. Without a test server the test is
 * skipped.
 */
#pragma once

#include "executor/MariaDbConnection.h"
#include "executor/NamedOperations.h"
#include "executor/RequestKind.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A fresh demo restaurant and a connection of the executor's own kind to run named
// operations on directly, one at a time, as the executor's worker thread does.
class NamedOperationTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        auto server = testsupport::TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        m_database = testsupport::TestDatabase::create(
            *server, "namedops", testsupport::TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(m_database) << error;
        m_connection = openConnection();
        ASSERT_TRUE(m_connection);
    }

    // A failure is recorded without stopping the test, and null is returned, so callers must check
    // the pointer. Each call makes a separate connection, as tests with two clients need.
    std::unique_ptr<executor::MariaDbConnection> openConnection() const {
        const testsupport::TestServer& server = m_database->server();
        executor::OperationOutcome failure;
        auto connection = executor::MariaDbConnection::create(
            {server.host, server.port, m_database->name(), server.user, server.password, 4}, failure);
        EXPECT_TRUE(connection) << failure.message;
        return connection;
    }

    executor::OperationOutcome perform(executor::RequestKind kind, const std::vector<std::string>& params) {
        return perform(*m_connection, kind, params);
    }
    // Static, so a second thread can run operations on its own connection without touching the
    // fixture.
    static executor::OperationOutcome perform(executor::MariaDbConnection& connection,
                                              executor::RequestKind kind,
                                              const std::vector<std::string>& params) {
        return executor::NamedOperations::perform(connection, static_cast<int>(kind), params);
    }

    std::string scalar(const std::string& sql) { return m_database->scalar(sql); }
    bool exec(const std::string& sql) {
        std::string error;
        bool done = m_database->exec(sql, &error);
        EXPECT_TRUE(done) << error;
        return done;
    }
    // The id of the first line of `table` whose dish name starts with `name`.
    std::string lineId(const std::string& table, const std::string& name) {
        // The name is used as a LIKE pattern, and the lowest id wins when several lines match.
        return scalar("SELECT id FROM orders_temp WHERE banso = '" + table + "' AND tenhang LIKE '" + name +
                      "%' ORDER BY id LIMIT 1");
    }

    // Declared first so that the connection is destroyed before the database.
    std::unique_ptr<testsupport::TestDatabase> m_database;
    std::unique_ptr<executor::MariaDbConnection> m_connection;
};
