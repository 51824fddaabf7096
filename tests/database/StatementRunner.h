#pragma once

#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <mysql.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// Runs the requests of the statement modules as the executor would: a changing request is one
// statement, a reading request its statement followed by the columns the screen reads back.
namespace statement_runner {

// The number of rows a changing request changed; -1 (and a failure) when it is no single
// statement or the server refused it.
inline long long change(testsupport::TestDatabase& database, const std::vector<std::string>& request) {
    EXPECT_EQ(request.size(), 1u);
    if (request.size() != 1) {
        return -1;
    }
    const std::string& statement = request.front();
    if (mysql_real_query(database.connection(), statement.data(), statement.size()) != 0) {
        ADD_FAILURE() << mysql_error(database.connection()) << "\n" << statement;
        return -1;
    }
    return static_cast<long long>(mysql_affected_rows(database.connection()));
}

// The rows of a reading request (a NULL column is absent); a failure when the server refused
// it or its answer lacks a column the request names.
inline engine::Rows read(testsupport::TestDatabase& database, const std::vector<std::string>& request) {
    EXPECT_GE(request.size(), 2u);
    if (request.size() < 2) {
        return {};
    }
    const std::string& statement = request.front();
    if (mysql_real_query(database.connection(), statement.data(), statement.size()) != 0) {
        ADD_FAILURE() << mysql_error(database.connection()) << "\n" << statement;
        return {};
    }
    MYSQL_RES* result = mysql_store_result(database.connection());
    if (!result) {
        ADD_FAILURE() << "no answer to " << statement;
        return {};
    }
    const unsigned count = mysql_num_fields(result);
    MYSQL_FIELD* fields = mysql_fetch_fields(result);
    std::vector<std::string> names;
    for (unsigned i = 0; i < count; ++i) {
        names.emplace_back(fields[i].name);
    }
    for (std::size_t i = 1; i < request.size(); ++i) {
        EXPECT_NE(std::find(names.begin(), names.end(), request[i]), names.end())
            << request[i] << " is not in the answer of " << statement;
    }
    engine::Rows rows;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        unsigned long* lengths = mysql_fetch_lengths(result);
        engine::Row record;
        for (unsigned i = 0; i < count; ++i) {
            if (row[i]) {
                record[names[i]] = std::string(row[i], lengths[i]);
            }
        }
        rows.push_back(std::move(record));
    }
    mysql_free_result(result);
    return rows;
}

// A test of statements on a fresh database of its own named after `label`, loaded with
// `content`; skipped where the run names no test server. A fixture that adds rows of its own
// overrides SetUp, calls this one first and stops when it skipped or failed.
class DatabaseTest : public ::testing::Test {
protected:
    explicit DatabaseTest(std::string label, testsupport::TestDatabase::Content content =
                                                 testsupport::TestDatabase::Content::Schema)
        : m_label(std::move(label)), m_content(content) {}

    void SetUp() override {
        std::string missing;
        auto server = testsupport::TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        database = testsupport::TestDatabase::create(*server, m_label, m_content, &error);
        ASSERT_TRUE(database) << error;
    }
    // Whether SetUp left a database to work on.
    bool ready() const { return !IsSkipped() && !HasFatalFailure() && database; }

    long long change(const std::vector<std::string>& request) {
        return statement_runner::change(*database, request);
    }
    // One changing statement; the number of rows it matched (-1 and a failure when refused).
    long long change(const std::string& statement) {
        EXPECT_FALSE(statement.empty());
        return statement_runner::change(*database, {statement});
    }
    engine::Rows read(const std::vector<std::string>& request) {
        return statement_runner::read(*database, request);
    }

    std::unique_ptr<testsupport::TestDatabase> database;

private:
    std::string m_label;
    testsupport::TestDatabase::Content m_content;
};

} // namespace statement_runner
