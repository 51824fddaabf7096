/*
 * Exercises the static DatabaseUtils bridge from the side of a screen. Requests go in through
 * executeQueryType, answers come back through a delegate that records them, and failure popups are
 * caught by a presenter hook. Answers arrive later, so a test issues a request, drains until
 * isQuerying is false and then reads the recorded vectors. The bridge and the installation
 * settings are shared by the whole process, so the fixture resets both before and after each test.
 * Tests that need a server take it from the environment and skip without it; the others get by
 * with popups or an unused loopback port.
 */
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "executor/MariaDbExecutor.h"
#include "support/ScratchFolder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using testsupport::drainFor;
using testsupport::drainUntil;
using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

// A screen as the bridge sees it: records every callback.
class RecordingDelegate final : public DatabaseUtilsDelegate {
public:
    void onFinishConnectingDatabaseCallback() override { ++connected; }
    void onFailConnectingDatabaseCallback(int code, const std::string& message) override {
        failures.push_back({code, message});
    }
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int code, const std::string& message) override {
        failures.push_back({code, message});
    }
    void onFinishExecutingQueryCallback(const engine::Rows& rows) override { results.push_back(rows); }
    void onFailExecutingQueryCallback(int code, const std::string& message) override {
        failures.push_back({code, message});
    }

    // Counts explicit connects: a connect that a request brings about by itself leaves this at
    // zero, while connectDatabase raises it.
    int connected = 0;
    // Holds one entry for each answer delivered, even one without rows, so the size tells how many
    // answers came and back() is the latest.
    std::vector<engine::Rows> results;
    // Connecting, closing and executing share this list, so one check for emptiness covers all
    // three.
    std::vector<std::pair<int, std::string>> failures;
};

struct Popup {
    std::string title;
    std::string message;
};

// The bridge with its hooks pointed at this test: popups recorded, texts shown as "[key]",
// the connection settings those of the test server.
class BridgeTest : public ::testing::Test {
protected:
    // The presenter captures this fixture, so it must not be called once the fixture is gone;
    // TearDown resets the bridge while popups still exists.
    void SetUp() override {
        DatabaseUtils::reset();
        DatabaseUtils::setFailurePresenter([this](const std::string& title, const std::string& message) {
            popups.push_back({title, message});
        });
        // The brackets show that a text went through the lookup: "error_title" becomes
        // "[error_title]", whereas a message passed on as it came has none. The checks thus depend
        // on no language's texts.
        DatabaseUtils::setTextLookup([](const std::string& key) { return "[" + key + "]"; });
        InstallationSettings::instance().clear();
    }
    // Runs before the members are destroyed, while the delegate may still point at screen.
    void TearDown() override {
        DatabaseUtils::reset();
        InstallationSettings::instance().clear();
    }

    // Fills the shared settings and opens nothing itself; the bridge connects when a request or
    // connectDatabase asks for it. The timeout of 3 seconds bounds the wait for a server that does
    // not answer.
    void useServer(const TestServer& server, const std::string& database) {
        InstallationSettings& settings = InstallationSettings::instance();
        settings.set("server", server.host);
        settings.set("port", server.port);
        settings.set("database", database);
        settings.set("username", server.user);
        settings.set("password", server.password);
        settings.set("connect_timeout", "3");
    }

    // False means the request was still open when the draining gave up. The flag falls on success,
    // failure and dropped answers alike, so callers must look at the delegate to learn which it
    // was.
    bool waitIdle() {
        return drainUntil([] { return !DatabaseUtils::isQuerying; });
    }

    RecordingDelegate screen;
    std::vector<Popup> popups;
};

class BridgeDatabaseTest : public BridgeTest {
protected:
    // A skip or a failed assertion here leaves database null, and GoogleTest then does not run the
    // test body, so the tests may use the pointer without checking it.
    void SetUp() override {
        BridgeTest::SetUp();
        std::string missing;
        auto server = TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        // The demo rows matter as well as the schema: the tests below look up a user by password
        // and count five users.
        database = TestDatabase::create(*server, "bridge", TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(database) << error;
        useServer(*server, database->name());
    }

    // Issues one request as a screen does and waits for its answer.
    void request(int kind, const std::vector<std::string>& params) {
        // The delegate is set before the request is issued, because an answer goes to the screen
        // that asked for it.
        DatabaseUtils::delegate = &screen;
        DatabaseUtils::executeQueryType(kind, params);
        // A fatal failure inside a helper returns from the helper alone; the calling test goes on
        // and is stopped by its own size checks.
        ASSERT_TRUE(waitIdle());
    }

    // Released with the fixture, hence after TearDown has reset the bridge that was connected to
    // it.
    std::unique_ptr<TestDatabase> database;
};

TEST_F(BridgeDatabaseTest, FirstRequestConnectsThenIsSentWithoutAConnectCallback) {
    EXPECT_FALSE(DatabaseUtils::isConnecting);
    request(DatabaseUtils::QUERY_TYPE_SELECT,
            {"SELECT id, username, tienbandau FROM users WHERE password = md5('1111')", "username",
             "tienbandau"});
    EXPECT_EQ(screen.connected, 0);
    // The flag stays true once the connect is over: it stands for an open connection, not for an
    // attempt under way.
    EXPECT_TRUE(DatabaseUtils::isConnecting);
    ASSERT_EQ(screen.results.size(), 1u);
    ASSERT_EQ(screen.results[0].size(), 1u);
    EXPECT_EQ(screen.results[0][0].at("username"), "Anna Schäfer");
    EXPECT_EQ(screen.results[0][0].at("tienbandau"), "0.00");
    EXPECT_TRUE(popups.empty());

    // The connection stays open for the next request; a change answers one row.
    request(DatabaseUtils::QUERY_TYPE_UPDATE,
            {"UPDATE `table` SET from_tablet = 'Y', is_selling_on_tablet = 'N' WHERE name = '12'"});
    ASSERT_EQ(screen.results.size(), 2u);
    // An update has no result set, so its outcome is told by the row count: one row when the WHERE
    // matched, none when it did not.
    EXPECT_EQ(screen.results[1].size(), 1u);
    request(DatabaseUtils::QUERY_TYPE_UPDATE, {"UPDATE `table` SET from_tablet = 'Y' WHERE name = 'none'"});
    ASSERT_EQ(screen.results.size(), 3u);
    EXPECT_TRUE(screen.results[2].empty()) << "a change that matched nothing is not a success";
    EXPECT_EQ(screen.connected, 0);
}

// Checks the escaping twice for each text: against the client library's own result, and by a round
// trip through quoted literals in an INSERT and a WHERE.
TEST_F(BridgeDatabaseTest, EscapedTextsAreStoredAndReadBackUnchanged) {
    ASSERT_TRUE(database->exec("CREATE TABLE escape_check (id INT PRIMARY KEY, v TEXT)"));
    // Texts with a NUL inside are built with an explicit length, since a plain literal would end
    // at the NUL and "nul\0byte" would shrink from 8 bytes to 3.
    const std::vector<std::string> texts{
        "O'Brien",
        "back\\slash",
        "say \"hi\"",
        std::string("nul\0byte", 8),
        "line\nfeed",
        "carriage\rreturn",
        "ctrl\x1aZ",
        std::string("all of them: '\"\\\0\n\r\x1a end", 23),
        "\\'; DROP TABLE users; -- ",
        "Phở Bò – Größe ü",
        "",
    };
    // The library's escaping depends on the session's character set and SQL mode, so it needs a
    // live connection.
    MYSQL* raw = database->connection();
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string& text = texts[i];
        // At worst each byte turns into two, plus the closing NUL: "O'Brien" has 7 bytes, gets a
        // buffer of 15 and fills 8. The returned length leaves out the NUL, and the resize cuts
        // the string to it.
        std::string server(text.size() * 2 + 1, '\0');
        server.resize(mysql_real_escape_string(raw, server.data(), text.data(), text.size()));
        EXPECT_EQ(DatabaseUtils::escapeString(text), server) << "text " << i;

        std::string id = std::to_string(i);
        request(DatabaseUtils::QUERY_TYPE_UPDATE, {"INSERT INTO escape_check (id, v) VALUES (" + id + ", '" +
                                                   DatabaseUtils::escapeString(text) + "')"});
        // The id ties the answer to the row just written, so another text that the server compares
        // as equal cannot add a second row.
        request(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT v FROM escape_check WHERE v = '" +
                                                       DatabaseUtils::escapeString(text) + "' AND id = " + id,
                                                   "v"});
        ASSERT_EQ(screen.results.back().size(), 1u) << "text " << i;
        EXPECT_EQ(screen.results.back()[0].at("v"), text) << "text " << i;
    }
    EXPECT_TRUE(popups.empty());
    // The five demo users are still there, so the text with DROP TABLE in it stayed data.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM users"), "5");
}

TEST_F(BridgeDatabaseTest, ALaterRequestSupersedesOneStillInFlight) {
    // Both issued before any connection exists: only the latest is sent.
    DatabaseUtils::delegate = &screen;
    // Nothing is drained between these two calls, so the second finds the first still waiting for
    // the connection and takes its place.
    DatabaseUtils::executeQueryType(0, {"SELECT 'first' AS v", "v"});
    DatabaseUtils::executeQueryType(0, {"SELECT 'second' AS v", "v"});
    ASSERT_TRUE(waitIdle());
    // The idle flag alone would not reveal a first request that was sent after all; the extra time
    // lets a stray answer arrive and be counted.
    drainFor(std::chrono::milliseconds(100));
    ASSERT_EQ(screen.results.size(), 1u);
    EXPECT_EQ(screen.results[0][0].at("v"), "second");

    // On an open connection: the slow earlier answer is dropped, only the latest delivered.
    DatabaseUtils::executeQueryType(0, {"SELECT 'slow' AS v, SLEEP(0.3) AS s", "v"});
    DatabaseUtils::executeQueryType(0, {"SELECT 'latest' AS v", "v"});
    ASSERT_TRUE(waitIdle());
    // Waits longer than the 0.3 seconds the slow statement sleeps, so its answer would show up as
    // a third result if it were not dropped.
    drainFor(std::chrono::milliseconds(400));
    ASSERT_EQ(screen.results.size(), 2u);
    EXPECT_EQ(screen.results[1][0].at("v"), "latest");
}

TEST_F(BridgeDatabaseTest, AnAnswerAfterTheScreenLeftIsDropped) {
    RecordingDelegate next;
    // Covers both ways of leaving, to no screen at all and to another one, each with a statement
    // that succeeds and one that fails.
    for (DatabaseUtilsDelegate* afterwards :
         {static_cast<DatabaseUtilsDelegate*>(nullptr), static_cast<DatabaseUtilsDelegate*>(&next)}) {
        DatabaseUtils::delegate = &screen;
        // The sleep keeps the answer outstanding while the delegate is exchanged.
        DatabaseUtils::executeQueryType(0, {"SELECT 'late' AS v, SLEEP(0.1) AS s", "v"});
        // The screen leaves; another may already be shown without having asked anything.
        DatabaseUtils::delegate = afterwards;
        // A dropped answer must still end the querying state, or the next screen would wait on a
        // request that is not its own.
        ASSERT_TRUE(waitIdle());
        DatabaseUtils::delegate = &screen;
        DatabaseUtils::executeQueryType(0, {"SELECT * FROM no_such_table", "v"});
        DatabaseUtils::delegate = afterwards;
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_TRUE(screen.results.empty());
    EXPECT_TRUE(screen.failures.empty());
    // The new screen asked nothing, so it must not receive the answer or the failure meant for its
    // predecessor.
    EXPECT_TRUE(next.results.empty());
    EXPECT_TRUE(next.failures.empty());
    EXPECT_TRUE(popups.empty());
}

TEST_F(BridgeDatabaseTest, AWrongAddressFailsFastWithItsMappedCodeAndDropsTheRequest) {
    InstallationSettings::instance().set("port", testsupport::unusedLoopbackPort());
    auto started = std::chrono::steady_clock::now();
    request(0, {"SELECT 1 AS one", "one"});
    // The limit lies above the connect timeout of 3 seconds from useServer, with some room for a
    // slow machine.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    ASSERT_EQ(screen.failures.size(), 1u);
    EXPECT_EQ(screen.failures[0].first, 1005);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].title, "[error_title]");
    EXPECT_EQ(popups[0].message, "[error_connect_to_server_failed]");
    EXPECT_FALSE(DatabaseUtils::isConnecting);

    // A later successful connect (the connection screen's test) does not send the old request.
    InstallationSettings::instance().set("port", database->server().port);
    DatabaseUtils::connectDatabase();
    // Waits for the connect callback rather than for idleness, because no request is open and
    // waitIdle would return at once.
    ASSERT_TRUE(drainUntil([&] { return screen.connected == 1; }));
    drainFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(screen.results.empty());
    EXPECT_TRUE(DatabaseUtils::isConnecting);
}

TEST_F(BridgeTest, ErrorPopupShowsKnownCodesLocalizedAndOthersAsTheyCame) {
    const std::vector<std::pair<int, std::string>> known{
        {1001, "error_connect_database_invalid_params"}, {1002, "error_close_old_connection_failed"},
        {1003, "error_close_current_connection_failed"}, {1004, "error_mysql_is_unavailable"},
        {1005, "error_connect_to_server_failed"},        {1006, "error_connect_to_database_failed"},
        {1007, "error_server_not_ready"},                {1101, "error_execute_query_invalid_params"},
        {1104, "error_execute_query_failed"},            {1105, "error_table_busy"},
    };
    for (const auto& [code, key] : known) {
        // For a known code the executor's wording is left out of the popup and the localized text
        // takes its place.
        DatabaseUtils::showErrorPopup(code, "details from the executor");
        EXPECT_EQ(popups.back().title, "[error_title]");
        EXPECT_EQ(popups.back().message, "[" + key + "]");
    }
    // A port of the installation settings that is no port number is named as such, not as the
    // server address.
    DatabaseUtils::port = "notanumber";
    // Code 1001 gave another text in the table above: the bridge also looks at its port field, and
    // one that is no port number selects the more precise text.
    DatabaseUtils::showErrorPopup(1001, "the database port 'notanumber' is not a port number");
    EXPECT_EQ(popups.back().message, "[error_connect_database_invalid_port]");
    DatabaseUtils::port.clear();
    DatabaseUtils::showErrorPopup(2003, "Can't connect to server on '10.0.0.9'");
    // A code outside the table becomes the title itself, as digits, with the message unchanged.
    EXPECT_EQ(popups.back().title, "2003");
    EXPECT_EQ(popups.back().message, "Can't connect to server on '10.0.0.9'");
}

TEST_F(BridgeTest, AnIdenticalPopupStillOpenIsNotShownAgain) {
    bool open = false;
    DatabaseUtils::setFailurePresenter([&](const std::string& title, const std::string& message) {
        popups.push_back({title, message});
        open = true;
    });
    // The first hook tells the bridge whether a popup is on display, the second closes it; here
    // both work on the flag alone.
    DatabaseUtils::setFailureViewHooks([&] { return open; }, [&] { open = false; });
    DatabaseUtils::showErrorPopup(1104, "first");
    // The detail differs from the first call, but code 1104 leads to the same title and text, so
    // the count stays at 1.
    DatabaseUtils::showErrorPopup(1104, "again");
    EXPECT_EQ(popups.size(), 1u);
    // A different text is shown even while a popup is open, which brings the count to 2.
    DatabaseUtils::showErrorPopup(1101, "another text");
    EXPECT_EQ(popups.size(), 2u);
    // Stands for the waiter closing the popup. The next call repeats the 1101 text and is shown
    // again, because only an open popup holds back its twin.
    open = false;
    DatabaseUtils::showErrorPopup(1101, "after the waiter closed it");
    EXPECT_EQ(popups.size(), 3u);
}

TEST_F(BridgeTest, AFailureWithoutAMessageClearsTheStatesAndIsShown) {
    // No server is needed: the request waits for a connect that the failure below ends.
    InstallationSettings::instance().set("server", "127.0.0.1");
    InstallationSettings::instance().set("port", testsupport::unusedLoopbackPort());
    DatabaseUtils::delegate = &screen;
    DatabaseUtils::executeQueryType(0, {"SELECT 1 AS one", "one"});
    ASSERT_TRUE(DatabaseUtils::isQuerying);
    // Calls the failure entry directly while the connect is pending. The cast gives the null
    // pointer the type const char*, which a bare nullptr lacks.
    DatabaseUtils::onFailExecutingQuery(1104, static_cast<const char*>(nullptr));
    EXPECT_FALSE(DatabaseUtils::isQuerying);
    EXPECT_FALSE(DatabaseUtils::isConnecting);
    ASSERT_EQ(screen.failures.size(), 1u);
    // The null message reaches the screen as an empty string, so delegates can use it without a
    // check.
    EXPECT_EQ(screen.failures[0], std::make_pair(1104, std::string()));
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].message, "[error_execute_query_failed]");
    // Lets the abandoned connect attempt finish while the screen and the popup list still exist.
    drainFor(std::chrono::milliseconds(200));
}

TEST_F(BridgeTest, TheNextRequestAfterAFailureReconnects) {
    std::string missing;
    auto env = TestServer::fromEnvironment(&missing);
    if (!env) {
        GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
    }
    // A server of this test alone, so stopping it disturbs no other test.
    std::string script = env->sourcePath("scripts/db-server");
    std::string dataDir = testsupport::scratchFolder("dunmo-restart");
    ASSERT_FALSE(dataDir.empty());
    std::string port = testsupport::unusedLoopbackPort();
    // The script takes the password from the environment, which keeps it off the command line. The
    // variable stays set for the rest of the process.
    setenv("DUNMO_DB_PASSWORD", env->adminPassword.c_str(), 1);
    std::string start = "'" + script + "' start '" + dataDir + "' " + port + " >/dev/null";
    std::string stop = "'" + script + "' stop '" + dataDir + "' >/dev/null";
    // Stopped and removed however the test ends.
    struct PrivateServer {
        std::string stop;
        std::string dataDir;
        // The bridge lets go of its connection first, then the server stops, and its data folder
        // goes last because the server works in it. The guard is built before the start, so a
        // failed start is cleaned up too.
        ~PrivateServer() {
            DatabaseUtils::reset();
            if (std::system(stop.c_str()) != 0) {
                ADD_FAILURE() << "stopping the private server failed";
            }
            std::filesystem::remove_all(dataDir);
        }
    } guard{stop, dataDir};
    ASSERT_EQ(std::system(start.c_str()), 0) << "starting a private server failed";
    TestServer own = *env;
    own.host = "127.0.0.1";
    own.port = port;
    // An empty database of this server on which the tablets' account has its rights.
    std::string error;
    // Connects without naming a database, because `restart` is created only by the script below.
    MYSQL* admin = testsupport::TestDatabase::connect(own, "", &error);
    ASSERT_NE(admin, nullptr) << error;
    const bool made =
        testsupport::TestDatabase::runScript(admin, "CREATE DATABASE IF NOT EXISTS `restart`", &error) &&
        testsupport::TestDatabase::grantTabletAccount(admin, own, "restart", &error);
    // Closed before the assertion, which would otherwise leave the test with the connection open.
    mysql_close(admin);
    ASSERT_TRUE(made) << error;
    useServer(own, "restart");

    DatabaseUtils::delegate = &screen;
    DatabaseUtils::executeQueryType(0, {"SELECT 'up' AS v", "v"});
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen.results.size(), 1u);

    // The bridge still holds an open connection at this point, so the next request meets one that
    // has died underneath it.
    ASSERT_EQ(std::system(stop.c_str()), 0);
    DatabaseUtils::executeQueryType(0, {"SELECT 'down' AS v", "v"});
    ASSERT_TRUE(waitIdle());
    // The failed request gives one failure and one popup and no further result.
    EXPECT_EQ(screen.results.size(), 1u);
    ASSERT_EQ(screen.failures.size(), 1u);
    EXPECT_EQ(popups.size(), 1u);
    // The dead connection has been given up, and this is what makes the next request connect
    // afresh.
    EXPECT_FALSE(DatabaseUtils::isConnecting);

    // Again on its own port, where the stopped server's closed connections may still wind down.
    ASSERT_EQ(std::system(("DUNMO_DB_RESTART=1 " + start).c_str()), 0);
    DatabaseUtils::executeQueryType(0, {"SELECT 'again' AS v", "v"});
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen.results.size(), 2u);
    EXPECT_EQ(screen.results[1][0].at("v"), "again");
    // Neither the first connect nor the reconnect was reported to the screen, since requests
    // caused both.
    EXPECT_EQ(screen.connected, 0);
}

} // namespace
