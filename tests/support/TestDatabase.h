#pragma once

#include "core/Rows.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

typedef struct st_mysql MYSQL;

namespace testsupport {

// The MariaDB server the test command started, as its environment names it:
// DUNMO_TEST_DB_HOST, DUNMO_TEST_DB_PORT, DUNMO_TEST_DB_USER, DUNMO_TEST_DB_PASSWORD (the
// tablets' account, which the application and the executor connect as), optionally
// DUNMO_TEST_DB_ADMIN_USER and DUNMO_TEST_DB_ADMIN_PASSWORD (the server's administrator, who
// sets up and checks the test databases; the tablets' account when unset), DUNMO_TEST_DB_DATADIR
// and DUNMO_SOURCE_DIR.
struct TestServer {
    std::string host;
    std::string port;
    std::string user;
    std::string password;
    std::string adminUser;
    std::string adminPassword;
    std::string dataDir;
    std::string sourceDir;

    // nullopt when a required variable is missing; `missing` then names it.
    static std::optional<TestServer> fromEnvironment(std::string* missing = nullptr);
    // The source tree: DUNMO_SOURCE_DIR, else the tree this file was compiled from.
    std::string sourcePath(const std::string& relative) const;
};

// A loopback port nobody listens on at the moment of the call: bound once to find it, then
// released (for a closed address, or for a server a test starts itself).
std::string unusedLoopbackPort();

// A fresh database on the test server, created by the administrator from db/schema.sql (and
// db/demo.sql when asked), on which the tablets' account gets the rights of
// db/tablet-account.sql; dropped again when the object goes. Starts nothing.
class TestDatabase {
public:
    enum class Content { Schema, SchemaAndDemo };

    static std::unique_ptr<TestDatabase> create(const TestServer& server, const std::string& label,
                                                Content content, std::string* error);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& name() const { return m_name; }
    const TestServer& server() const { return m_server; }
    // A client connection of its own to this database (utf8mb4) as the administrator, for
    // setting up and checking.
    MYSQL* connection() const { return m_mysql; }

    // Runs one or more statements; false with `error` set on the first failure.
    bool exec(const std::string& sql, std::string* error = nullptr);
    // Every row of a reading statement with all columns; a NULL column is absent.
    engine::Rows query(const std::string& sql);
    // The first column of the first row, or "" when there is none.
    std::string scalar(const std::string& sql);

    // Runs a whole SQL file (several statements) against `mysql`.
    static bool runScript(MYSQL* mysql, const std::string& sql, std::string* error);
    // A client connection with multi-statements on, as the administrator; nullptr with `error`
    // set on failure.
    static MYSQL* connect(const TestServer& server, const std::string& database, std::string* error);
    // The same as the tablets' account.
    static MYSQL* connectAsTablet(const TestServer& server, const std::string& database, std::string* error);
    // Creates the tablets' account when it is missing and gives it the rights of
    // db/tablet-account.sql on `database`, through the administrator's connection `mysql`.
    static bool grantTabletAccount(MYSQL* mysql, const TestServer& server, const std::string& database,
                                   std::string* error);

private:
    TestDatabase(TestServer server, std::string name, MYSQL* mysql)
        : m_server(std::move(server)), m_name(std::move(name)), m_mysql(mysql) {}

    TestServer m_server;
    std::string m_name;
    MYSQL* m_mysql = nullptr;
};

// Runs the main-thread queue until `done` answers true or `timeout` has passed; returns done().
bool drainUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout = std::chrono::seconds(15));
// Runs the main-thread queue for `duration`, for checking that nothing (more) arrives.
void drainFor(std::chrono::milliseconds duration);

} // namespace testsupport
