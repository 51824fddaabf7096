/*
 * Gives tests throwaway databases on a running server, plus helpers for the main-thread queue and
 * for finding a port. Settings come from the environment; create() connects as the administrator,
 * makes a uniquely named database, grants the tablets' account its rights and loads the SQL files
 * from the source tree. Scripts go through runScript(), which relies on the multi-statement flag
 * that connectWith() sets. The object owns its connection, and its destructor takes back the
 * rights, drops the database and closes the connection, in that order.
 */
#include "support/TestDatabase.h"

#include "core/MainThreadQueue.h"

#include <mysql.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace testsupport {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Returns "" both for a file that cannot be opened and for an empty one; callers treat the two
// alike, as a failure.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return in ? text.str() : std::string();
}

} // namespace

std::optional<TestServer> TestServer::fromEnvironment(std::string* missing) {
    TestServer server;
    server.host = environment("DUNMO_TEST_DB_HOST");
    server.port = environment("DUNMO_TEST_DB_PORT");
    server.user = environment("DUNMO_TEST_DB_USER");
    server.password = environment("DUNMO_TEST_DB_PASSWORD");
    server.adminUser = environment("DUNMO_TEST_DB_ADMIN_USER");
    server.adminPassword = environment("DUNMO_TEST_DB_ADMIN_PASSWORD");
    server.dataDir = environment("DUNMO_TEST_DB_DATADIR");
    server.sourceDir = environment("DUNMO_SOURCE_DIR");
    // The two arrays run in parallel, so their order must match. An empty value counts as missing,
    // and the first one found is the one reported.
    const char* names[] = {"DUNMO_TEST_DB_HOST", "DUNMO_TEST_DB_PORT", "DUNMO_TEST_DB_USER",
                           "DUNMO_TEST_DB_PASSWORD"};
    const std::string* values[] = {&server.host, &server.port, &server.user, &server.password};
    for (int i = 0; i < 4; ++i) {
        if (values[i]->empty()) {
            if (missing) {
                *missing = names[i];
            }
            return std::nullopt;
        }
    }
    // User and password are replaced together, so an administrator's password set without a user
    // is ignored.
    if (server.adminUser.empty()) {
        server.adminUser = server.user;
        server.adminPassword = server.password;
    }
    return server;
}

// Tries the environment's folder first, then the path compiled in, and last the path of this
// source file cut before "/tests/support/".
std::string TestServer::sourcePath(const std::string& relative) const {
    std::string base = sourceDir;
    if (base.empty()) {
#ifdef DUNMO_SOURCE_DIR
        base = DUNMO_SOURCE_DIR;
#else
        // tests/support/TestDatabase.cpp -> the source root two folders up.
        std::string self = __FILE__;
        base = self.substr(0, self.rfind("/tests/support/"));
#endif
    }
    return base + "/" + relative;
}

namespace {

MYSQL* connectWith(const TestServer& server, const std::string& user, const std::string& password,
                   const std::string& database, std::string* error) {
    static std::once_flag once;
    // mysql_init would initialise the library by itself, but that is not thread-safe when several
    // threads make their first connection at once.
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
    MYSQL* mysql = mysql_init(nullptr);
    unsigned timeout = 5;
    // Without forcing TCP, the host name "localhost" would go to the Unix socket and the port
    // would be ignored.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // CLIENT_MULTI_STATEMENTS lets one call carry a whole script. CLIENT_FOUND_ROWS makes an
    // UPDATE report the rows it matched, even where the new values equal the old ones.
    if (!mysql_real_connect(mysql, server.host.c_str(), user.c_str(), password.c_str(),
                            database.empty() ? nullptr : database.c_str(), std::atoi(server.port.c_str()),
                            nullptr, CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS)) {
        if (error) {
            *error = std::string("cannot connect to the test server: ") + mysql_error(mysql);
        }
        // The handle must be closed after a failed connect too, and only after the message was
        // copied, since mysql_error points into it.
        mysql_close(mysql);
        return nullptr;
    }
    return mysql;
}

// `text` as a quoted SQL literal for `mysql`'s connection.
std::string quoted(MYSQL* mysql, const std::string& text, char quote) {
    // The client library asks for twice the length plus one: every byte may need a backslash, and
    // a terminating zero is added. For o'k that is 7 bytes; 4 are used, and with the quotes the
    // result is 'o\'k'.
    std::string out(text.size() * 2 + 1, '\0');
    unsigned long n = mysql_real_escape_string(mysql, out.data(), text.data(), text.size());
    out.resize(n);
    return std::string(1, quote) + out + std::string(1, quote);
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that contains the placeholder
    // is not expanded again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

} // namespace

MYSQL* TestDatabase::connect(const TestServer& server, const std::string& database, std::string* error) {
    return connectWith(server, server.adminUser, server.adminPassword, database, error);
}

MYSQL* TestDatabase::connectAsTablet(const TestServer& server, const std::string& database,
                                     std::string* error) {
    return connectWith(server, server.user, server.password, database, error);
}

bool TestDatabase::grantTabletAccount(MYSQL* mysql, const TestServer& server, const std::string& database,
                                      std::string* error) {
    if (server.user == server.adminUser) {
        return true; // a server without an account of the tablets' (the benchmarks' own)
    }
    std::string sql;
    std::istringstream lines(readFile(server.sourcePath("db/tablet-account.sql")));
    for (std::string line; std::getline(lines, line);) {
        // Drops lines that begin with "--", so that a GRANT mentioned in such a comment does not
        // satisfy the check below.
        if (line.rfind("--", 0) != 0) {
            sql += line + "\n";
        }
    }
    // Also catches an unreadable file, which arrives here as empty text.
    if (sql.find("GRANT ") == std::string::npos) {
        if (error) {
            *error = "cannot read " + server.sourcePath("db/tablet-account.sql");
        }
        return false;
    }
    replaceAll(sql, "${ACCOUNT}", quoted(mysql, server.user, '\''));
    // An account is a user and host pair, so this host must stay the same as in the destructor's
    // REVOKE.
    replaceAll(sql, "${HOST}", "'127.0.0.1'");
    replaceAll(sql, "${DATABASE}", "`" + database + "`");
    // Replaced last, so a password that happens to contain another placeholder is left as it is.
    replaceAll(sql, "${PASSWORD}", quoted(mysql, server.password, '\''));
    std::string failure;
    if (!runScript(mysql, sql, &failure)) {
        if (error) {
            *error = "giving the tablets' account its rights on " + database + " failed: " + failure;
        }
        return false;
    }
    return true;
}

// Only the first statement's error shows up in mysql_real_query; those of later statements come
// from mysql_next_result. Statements that ran before the failing one are not undone here.
bool TestDatabase::runScript(MYSQL* mysql, const std::string& sql, std::string* error) {
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0) {
        if (error) {
            *error = mysql_error(mysql);
        }
        return false;
    }
    for (;;) {
        // Each result set must be fetched and freed before the next, or the connection refuses
        // further commands as out of sync.
        if (MYSQL_RES* result = mysql_store_result(mysql)) {
            mysql_free_result(result);
        }
        // 0 means another result follows, -1 that there are no more, and a positive value that the
        // next statement failed. Three good statements give 0, 0, -1.
        int next = mysql_next_result(mysql);
        if (next == -1) {
            return true;
        }
        if (next > 0) {
            if (error) {
                *error = mysql_error(mysql);
            }
            return false;
        }
    }
}

std::unique_ptr<TestDatabase> TestDatabase::create(const TestServer& server, const std::string& label,
                                                   Content content, std::string* error) {
    // Process id and counter keep names apart between parallel processes and within one: label
    // "orders" in process 4711 gives dunmo_test_orders_4711_0, then dunmo_test_orders_4711_1.
    static std::atomic<int> counter{0};
    std::string name =
        "dunmo_test_" + label + "_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
    MYSQL* mysql = connect(server, "", error);
    if (!mysql) {
        return nullptr;
    }
    // The DROP clears a leftover from an earlier process that had the same id. The USE makes
    // unqualified table names in the files, and in later exec() and query() calls, refer to this
    // database.
    std::string setup = "DROP DATABASE IF EXISTS `" + name + "`; CREATE DATABASE `" + name +
                        "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci; USE `" + name + "`;";
    // Takes ownership before the first statement runs, so every failing return below drops the
    // half-made database and closes the connection.
    std::unique_ptr<TestDatabase> database(new TestDatabase(server, name, mysql));
    if (!runScript(mysql, setup, error) || !grantTabletAccount(mysql, server, name, error)) {
        return nullptr;
    }
    std::vector<std::string> files{"db/schema.sql"};
    if (content == Content::SchemaAndDemo) {
        files.push_back("db/demo.sql");
    }
    for (const std::string& file : files) {
        std::string sql = readFile(server.sourcePath(file));
        std::string failure;
        if (sql.empty() || !runScript(mysql, sql, &failure)) {
            if (error) {
                *error = "loading " + server.sourcePath(file) +
                         " failed: " + (sql.empty() ? "cannot read it" : failure);
            }
            return nullptr;
        }
    }
    return database;
}

TestDatabase::~TestDatabase() {
    if (m_mysql) {
        // Dropping a database does not remove the rights granted on it, so they are revoked
        // separately. With a single account nothing was granted. Errors are ignored: if setup
        // failed before the grant, the REVOKE fails and the DROP still runs.
        if (m_server.user != m_server.adminUser) {
            std::string revoke = "REVOKE ALL PRIVILEGES ON `" + m_name + "`.* FROM " +
                                 quoted(m_mysql, m_server.user, '\'') + "@'127.0.0.1'";
            mysql_real_query(m_mysql, revoke.data(), revoke.size());
        }
        std::string drop = "DROP DATABASE IF EXISTS `" + m_name + "`";
        mysql_real_query(m_mysql, drop.data(), drop.size());
        mysql_close(m_mysql);
    }
}

// Rows that the statements produce are discarded; query() and scalar() return them.
bool TestDatabase::exec(const std::string& sql, std::string* error) {
    return runScript(m_mysql, sql, error);
}

engine::Rows TestDatabase::query(const std::string& sql) {
    engine::Rows rows;
    if (mysql_real_query(m_mysql, sql.data(), sql.size()) != 0) {
        return rows;
    }
    MYSQL_RES* result = mysql_store_result(m_mysql);
    // No result set comes from a statement that returns no rows by nature, or from a failed fetch;
    // both give an empty list.
    if (!result) {
        return rows;
    }
    unsigned count = mysql_num_fields(result);
    MYSQL_FIELD* fields = mysql_fetch_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        unsigned long* lengths = mysql_fetch_lengths(result);
        engine::Row record;
        for (unsigned i = 0; i < count; ++i) {
            // A NULL arrives as a null pointer and is left out, which keeps it distinct from an
            // empty string. The explicit length preserves values with zero bytes inside.
            if (row[i]) {
                record[fields[i].name] = std::string(row[i], lengths[i]);
            }
        }
        rows.push_back(std::move(record));
    }
    mysql_free_result(result);
    return rows;
}

std::string TestDatabase::scalar(const std::string& sql) {
    if (mysql_real_query(m_mysql, sql.data(), sql.size()) != 0) {
        return "";
    }
    MYSQL_RES* result = mysql_store_result(m_mysql);
    if (!result) {
        return "";
    }
    std::string value;
    // A NULL gives "" as well. The value is copied because the row's memory belongs to the result
    // freed below.
    if (MYSQL_ROW row = mysql_fetch_row(result); row && row[0]) {
        value = std::string(row[0], mysql_fetch_lengths(result)[0]);
    }
    mysql_free_result(result);
    return value;
}

bool drainUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout, and work done by the last drain still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        // Sleeps only when the queue had nothing to run, so waiting does not spin and a busy queue
        // is emptied without pauses.
        if (engine::MainThreadQueue::instance().drain() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return true;
}

void drainFor(std::chrono::milliseconds duration) {
    auto deadline = std::chrono::steady_clock::now() + duration;
    // There is no early exit: the full duration passes even when the queue stays empty.
    while (std::chrono::steady_clock::now() < deadline) {
        if (engine::MainThreadQueue::instance().drain() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
}

std::string unusedLoopbackPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zero initialisation leaves the port at 0, which asks the kernel to pick a free one;
    // getsockname then reads back its choice.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    // The port is stored in network byte order: 8080 would read as 36895 on a little-endian
    // machine without ntohs.
    return std::to_string(ntohs(address.sin_port));
}

} // namespace testsupport
