/*
 * Checks when the popup about a lost database connection appears and closes, against a real server
 * that the tests stop and restart. installDatabaseHooks ties the database layer to the popup; each
 * refresh then sends one small query and waits for its end, and the popup is examined afterwards.
 * The director, the database layer, the settings and the popup are shared by the process, so the
 * fixture prepares them before each case and clears them after it.
 */
#include "app/AppDelegate.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "storage/KeyValueStore.h"
#include "support/PrivateServer.h"
#include "ui/OAPopup.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace engine;
using testsupport::drainUntil;
using testsupport::PrivateServer;
using testsupport::TestServer;

namespace {

// Counts answered queries and ignores the rest. It shows no popup itself, so one that appears
// after a failed refresh comes from the installed hooks.
class Listener final : public DatabaseUtilsDelegate {
public:
    void onFinishConnectingDatabaseCallback() override {}
    void onFailConnectingDatabaseCallback(int, const std::string&) override {}
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int, const std::string&) override {}
    void onFinishExecutingQueryCallback(const engine::Rows&) override { ++answers; }
    void onFailExecutingQueryCallback(int, const std::string&) override {}
    int answers = 0;
};

// The application's own popup and hooks over a server of this test alone, stopped and started
// while a screen keeps refreshing, as the table overview does.
class ConnectionPopupTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Application::instance().openHeadless(640, 1136));
        // A folder of this run's (under the test run's folder), not a fixed one in /tmp.
        const std::string profile = testsupport::scratchFolder("dunmo-connection-popup-profile");
        ASSERT_FALSE(profile.empty());
        KeyValueStore::instance().setProfileDirectory(profile);
    }
    void SetUp() override {
        std::string missing;
        auto shared = TestServer::fromEnvironment(&missing);
        // GoogleTest runs TearDown after a skip too, with `server` still null, so TearDown must
        // not rely on it.
        if (!shared) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        server = PrivateServer::start(*shared, "popup", &error);
        ASSERT_TRUE(server) << error;
        Director::getInstance().resetForTests();
        Director::getInstance().runWithScene(Scene::create());
        Director::getInstance().frame(1.f / 60);
        DatabaseUtils::reset();
        // Installed after the reset, so that whatever the reset clears, it cannot take the hooks
        // away.
        AppDelegate::installDatabaseHooks();
        InstallationSettings& settings = InstallationSettings::instance();
        settings.clear();
        settings.set("server", server->server().host);
        settings.set("port", server->server().port);
        settings.set("database", PrivateServer::kDatabase);
        settings.set("username", server->server().user);
        settings.set("password", server->server().password);
        // Kept short so that an attempt on the stopped server gives up well within the 20 seconds
        // refresh waits.
        settings.set("connect_timeout", "2");
    }
    void TearDown() override {
        OAPopup::hide();
        DatabaseUtils::reset();
        InstallationSettings::instance().clear();
        Director::getInstance().resetForTests();
    }

    // Runs one query to its end and tells whether it was answered: a success raises the count, say
    // from 0 to 1, and a failure leaves it unchanged.
    bool refresh() {
        int before = listener.answers;
        // Points into the fixture, which ends with the test, so the delegate must not be called
        // after that.
        DatabaseUtils::delegate = &listener;
        DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 'tables' AS v", "v"});
        // Waits for the query to end, not for an answer, so a failure ends the wait as well.
        EXPECT_TRUE(drainUntil([] { return !DatabaseUtils::isQuerying; }, std::chrono::seconds(20)));
        return listener.answers > before;
    }
    static bool popupShowing() { return OAPopup::getInstance()->isShowing(); }
    static std::string popupText() { return OAPopup::getInstance()->getMessageLabel()->getString(); }

    std::unique_ptr<PrivateServer> server;
    Listener listener;
};

TEST_F(ConnectionPopupTest, TheServerAwayIsToldOnceAndThePopupClosesWhenItIsBack) {
    ASSERT_TRUE(refresh());
    EXPECT_FALSE(popupShowing());

    ASSERT_TRUE(server->stop());
    EXPECT_FALSE(refresh());
    ASSERT_TRUE(popupShowing());
    const std::string told = popupText();
    // Looked up by key, so the check holds in whichever language is active.
    EXPECT_NE(told.find(LanguageManager::getStringForKey("error_connect_to_server_failed")),
              std::string::npos);
    EXPECT_NE(told.find(LanguageManager::getStringForKey("text_tap_to_close")), std::string::npos) << told;

    // The waiter taps it away; the next refreshes of the same outage do not bring it back.
    OAPopup::getInstance()->tapDismiss();
    EXPECT_FALSE(refresh());
    EXPECT_FALSE(refresh());
    EXPECT_FALSE(popupShowing());

    // A new outage after the server was back is told again, and closes when it is back again.
    ASSERT_TRUE(server->restart());
    // This answered query ends the first outage; without it the next failure would belong to the
    // same outage and stay silent.
    EXPECT_TRUE(refresh());
    ASSERT_TRUE(server->stop());
    EXPECT_FALSE(refresh());
    ASSERT_TRUE(popupShowing());
    ASSERT_TRUE(server->restart());
    EXPECT_TRUE(refresh());
    EXPECT_FALSE(popupShowing()) << "the popup about the connection stayed after the server came back";
}

TEST_F(ConnectionPopupTest, APopupOfTheScreenIsNotClosedByTheServerComingBack) {
    ASSERT_TRUE(server->stop());
    EXPECT_FALSE(refresh());
    ASSERT_TRUE(popupShowing());
    // The screen shows its own message over it.
    OAPopup::show("Notice", "The table was moved.");
    ASSERT_TRUE(server->restart());
    EXPECT_TRUE(refresh());
    EXPECT_TRUE(popupShowing());
    // One popup object serves both messages, so only the text shows that the screen's own message
    // is the one still open.
    EXPECT_EQ(popupText(), "The table was moved.");
}

} // namespace
