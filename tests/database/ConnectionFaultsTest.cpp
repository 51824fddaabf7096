/*
 * Checks what the screens are told when the database server stops, hangs and comes back, using a
 * private server the test can control. A refresh sends one small query through DatabaseUtils, with
 * Screen as its delegate, and waits until the query is over. Failures also reach a presenter that
 * records the message and raises the popup flag. The state of DatabaseUtils and the installation
 * settings is global, so SetUp fills both and TearDown clears them.
 */
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "support/PrivateServer.h"

#include <gtest/gtest.h>

#include <chrono>

using testsupport::drainUntil;
using testsupport::PrivateServer;
using testsupport::TestServer;

namespace {

// Keeps the rows of answered queries and the codes of failures. The three failure callbacks share
// one list, so its size shows whether a single fault was reported more than once.
class Screen final : public DatabaseUtilsDelegate {
public:
    void onFinishConnectingDatabaseCallback() override {}
    void onFailConnectingDatabaseCallback(int code, const std::string&) override { failures.push_back(code); }
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int code, const std::string&) override { failures.push_back(code); }
    void onFinishExecutingQueryCallback(const engine::Rows& rows) override { results.push_back(rows); }
    void onFailExecutingQueryCallback(int code, const std::string&) override { failures.push_back(code); }

    std::vector<engine::Rows> results;
    std::vector<int> failures;
};

// The overview's refresh against a server of this test alone, which the test stops, starts,
// freezes and thaws; the popup is a flag that the bridge's hooks read and clear.
class ConnectionFaultsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string missing;
        auto shared = TestServer::fromEnvironment(&missing);
        if (!shared) {
            // Skipping leaves SetUp here with server still null. TearDown runs all the same and
            // therefore does not touch the server.
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        server = PrivateServer::start(*shared, "faults", &error);
        ASSERT_TRUE(server) << error;
        DatabaseUtils::reset();
        // Wrapping the key in brackets makes the expected message independent of any language
        // file.
        DatabaseUtils::setTextLookup([](const std::string& key) { return "[" + key + "]"; });
        // The presenter and the hooks below hold a pointer to this fixture, so TearDown has to
        // reset DatabaseUtils while the fixture is still alive.
        DatabaseUtils::setFailurePresenter([this](const std::string& title, const std::string& message) {
            shown.push_back(message);
            popupOpen = true;
        });
        DatabaseUtils::setFailureViewHooks([this] { return popupOpen; },
                                           [this] {
                                               popupOpen = false;
                                               ++closedByBridge;
                                           });
        InstallationSettings& settings = InstallationSettings::instance();
        settings.clear();
        settings.set("server", server->server().host);
        settings.set("port", server->server().port);
        settings.set("database", PrivateServer::kDatabase);
        settings.set("username", server->server().user);
        settings.set("password", server->server().password);
        settings.set("connect_timeout", "2");
    }
    void TearDown() override {
        DatabaseUtils::reset();
        InstallationSettings::instance().clear();
    }

    // One refresh of the screen; true when it was answered.
    bool refresh() {
        // Results pile up over a test, so an answer shows as growth of the list and not merely as
        // a list with entries.
        std::size_t before = screen.results.size();
        DatabaseUtils::delegate = &screen;
        DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 'tables' AS v", "v"});
        // The wait ends when isQuerying drops, so the flag has to be up when executeQueryType
        // returns. After 20 seconds the expectation fails, but the test goes on.
        EXPECT_TRUE(drainUntil([] { return !DatabaseUtils::isQuerying; }, std::chrono::seconds(20)));
        return screen.results.size() > before;
    }

    std::unique_ptr<PrivateServer> server;
    Screen screen;
    std::vector<std::string> shown;
    bool popupOpen = false;
    int closedByBridge = 0;
};

TEST_F(ConnectionFaultsTest, AStoppedServerIsReportedOnceAndThePopupClosesWhenItIsBack) {
    // One answered refresh first, so that the failures after it come from the stop and not from
    // the setup.
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(server->stop());
    for (int i = 0; i < 4; ++i) {
        EXPECT_FALSE(refresh());
    }
    ASSERT_EQ(shown.size(), 1u) << "every refresh put up the popup again";
    EXPECT_EQ(shown[0], "[error_connect_to_server_failed]");
    EXPECT_TRUE(popupOpen);

    // The waiter closed it: still no new popup while the server stays away.
    popupOpen = false;
    // The flag was lowered by the test and not by the bridge. The outage counts as already told
    // whether or not its popup is still open.
    EXPECT_FALSE(refresh());
    EXPECT_EQ(shown.size(), 1u);
    // Raises the popup again so that the recovery below has one to close, which closedByBridge
    // then counts once.
    popupOpen = true;

    ASSERT_TRUE(server->restart());
    EXPECT_TRUE(refresh());
    EXPECT_FALSE(popupOpen) << "the popup about the connection stayed after the server came back";
    EXPECT_EQ(closedByBridge, 1);

    // A new outage is told again.
    ASSERT_TRUE(server->stop());
    EXPECT_FALSE(refresh());
    // The successful refresh ended the first outage, so this failure adds a second message.
    EXPECT_EQ(shown.size(), 2u);
}

TEST_F(ConnectionFaultsTest, AFrozenServerIsNoticedWithinAFewSeconds) {
    ASSERT_TRUE(refresh());
    ASSERT_TRUE(server->freeze());
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(refresh());
    auto took = std::chrono::steady_clock::now() - started;
    // The limit is well below the 20 seconds that refresh itself waits, so a late failure is
    // caught here and not taken for a timely one.
    EXPECT_LT(took, std::chrono::seconds(9)) << "the frozen server went unnoticed too long";
    // Exactly one failure for one query: giving up on the silent server must not be reported a
    // second time.
    ASSERT_EQ(screen.failures.size(), 1u);
    EXPECT_EQ(screen.failures[0], 1005);
    ASSERT_EQ(shown.size(), 1u);

    ASSERT_TRUE(server->thaw());
    EXPECT_TRUE(refresh());
    EXPECT_FALSE(popupOpen);
}

} // namespace
