/*
 * Tests the screen that keeps the tablet's list of server addresses and connects to the chosen
 * one, using real connection attempts. The fixture prepares one address taken from the run's
 * settings and one local port that nobody uses, then empties the stored list. Tests that need
 * addresses add them to DataManager before opening the screen, because a stored choice is tested
 * on entry. An attempt ends some frames later, so its outcome is read only after waitForConnect.
 * The list, the choice and the connection state are shared by screen and test.
 */
#include "screens/ServerConnectionViewController.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace engine;

namespace {

class ServerConnectionScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        InstallationSettings& settings = InstallationSettings::instance();
        // Must be read before clearServerOverride below, after which the address of the test
        // server could no longer be had from the settings.
        testServer = settings.serverOverride() + ":" + settings.port();
        // Nobody listens on this port, so an attempt to connect to it fails.
        closedServer = "127.0.0.1:" + testsupport::unusedLoopbackPort();
        // The tablet's own list decides where the screen connects; the first run's address goes.
        settings.clearServerOverride();
        DataManager* data = DataManager::getInstance();
        while (!data->serverAddresses.empty()) {
            // The first address is removed until none is left, as the others move up each time.
            data->removeIP(0);
        }
    }

    ServerConnectionViewController* open() {
        run(ServerConnectionViewController::createScene());
        return runningScreen<ServerConnectionViewController>();
    }

    // Runs frames until no connection test is on its way (at most 15 s of real time).
    static bool waitForConnect() {
        // Measured on the real clock because the attempt runs over a real connection, which
        // advancing the screen's time would not speed up.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            frame();
            if (!DatabaseUtils::isConnectInFlight()) {
                // One more frame once the attempt is over, so that the screen has had a chance to
                // show the outcome before the caller looks.
                frame();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    // The centre of the row of address `index` in the design frame.
    static Vec2 rowCentre(int index) { return {200, 98 + 75 * index + 37.5f}; }
    // The same height as the centre of the row, but at x 585, where a tap removes the address
    // instead of choosing it.
    static Vec2 removeButton(int index) { return {585, 98 + 75 * index + 37.5f}; }

    std::string testServer;
    std::string closedServer;
};

TEST_F(ServerConnectionScreenTest, AnEmptyListTestsNothing) {
    ServerConnectionViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    // An empty list still has one row. It belongs to no address, which is why rowForIndex(0) is
    // null.
    EXPECT_EQ(screen->getAddressList()->numberOfRows(), 1u);
    EXPECT_EQ(screen->rowForIndex(0), nullptr);
    EXPECT_EQ(screen->getConnectionTestCount(), 0);
    EXPECT_FALSE(DatabaseUtils::isConnectInFlight());
}

TEST_F(ServerConnectionScreenTest, TheStoredChoiceIsTestedOnceOnEntry) {
    DataManager* data = DataManager::getInstance();
    data->addIP(closedServer);
    data->addIP(testServer);
    // Index 1 is the test server, as the closed one was added first. The choice has to be stored
    // before open(), which acts on it.
    data->setSelectedIP(1);
    ServerConnectionViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForConnect());
    advance(0.2f);
    // One attempt in all: the address that is not chosen is never tried, and its row stays
    // unchecked.
    EXPECT_EQ(screen->getConnectionTestCount(), 1);
    EXPECT_EQ(screen->getConnectedIndex(), 1);
    ASSERT_NE(screen->rowForIndex(1), nullptr);
    EXPECT_EQ(screen->rowForIndex(1)->getCheckIcon(), IPRowViewCell::kIconConnected);
    EXPECT_EQ(screen->rowForIndex(0)->getCheckIcon(), IPRowViewCell::kIconUnchecked);
    EXPECT_NE(visibleLabel(testServer), nullptr);
}

TEST_F(ServerConnectionScreenTest, ChoosingTestsTheServerAndTheNextRequestGoesThere) {
    DataManager* data = DataManager::getInstance();
    data->addIP(testServer);
    data->addIP(closedServer);
    // -1 stands for no choice, so opening the screen starts no attempt.
    data->setSelectedIP(-1);
    // A run started with --server: the waiter's choice wins over it.
    InstallationSettings::instance().set("server", closedServer);
    ServerConnectionViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getConnectionTestCount(), 0);

    // The closed port: the failure is shown and the row keeps the mark without the green.
    auto started = std::chrono::steady_clock::now();
    tap(rowCentre(1).x, rowCentre(1).y);
    ASSERT_TRUE(waitForConnect());
    // The failure has to be reported long before waitForConnect itself would give up after 15 s.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // A failed test does not undo the choice: the address stays selected and checked, only not
    // connected.
    EXPECT_EQ(data->selectedIPIndex, 1);
    EXPECT_EQ(screen->rowForIndex(1)->getCheckIcon(), IPRowViewCell::kIconChecked);
    EXPECT_FALSE(screen->rowForIndex(1)->isConnected);
    EXPECT_TRUE(OAPopup::getInstance()->isShowing());
    // Has to be closed here, as the check after the next tap expects that no popup is showing.
    OAPopup::hide();

    // The test server: green, and the earlier choice is unmarked.
    tap(rowCentre(0).x, rowCentre(0).y);
    ASSERT_TRUE(waitForConnect());
    EXPECT_EQ(screen->rowForIndex(0)->getCheckIcon(), IPRowViewCell::kIconConnected);
    EXPECT_EQ(screen->rowForIndex(1)->getCheckIcon(), IPRowViewCell::kIconUnchecked);
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    // Choosing an address has removed the server given for the run, so later requests follow the
    // tablet's choice.
    EXPECT_TRUE(InstallationSettings::instance().serverOverride().empty());

    DatabaseUtils::delegate = nullptr;
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT DATABASE() AS name", "name"});
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(DatabaseUtils::url, testServer);
    EXPECT_FALSE(OAPopup::getInstance()->isShowing()) << "the request went to the chosen server";
}

TEST_F(ServerConnectionScreenTest, RemovingKeepsOrDropsTheChoice) {
    DataManager* data = DataManager::getInstance();
    data->addIP(closedServer);
    data->addIP(testServer);
    data->addIP("192.168.1.100");
    data->setSelectedIP(1);
    ServerConnectionViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForConnect());
    // This flag stands for a connection that is held: it is still true after the attempt has ended
    // and turns false when the chosen address is removed.
    ASSERT_TRUE(DatabaseUtils::isConnecting);

    // The one above the chosen address: the same address stays chosen and connected.
    tap(removeButton(0).x, removeButton(0).y);
    EXPECT_EQ(data->serverAddresses, (std::vector<std::string>{testServer, "192.168.1.100"}));
    EXPECT_EQ(data->selectedIP, testServer);
    EXPECT_EQ(screen->rowForIndex(0)->getCheckIcon(), IPRowViewCell::kIconConnected);
    EXPECT_EQ(screen->getConnectionTestCount(), 1);

    // The chosen one: nothing is chosen and its connection is closed.
    tap(removeButton(0).x, removeButton(0).y);
    EXPECT_EQ(data->serverAddresses, std::vector<std::string>{"192.168.1.100"});
    EXPECT_EQ(data->selectedIPIndex, -1);
    EXPECT_FALSE(DatabaseUtils::isConnecting);
    EXPECT_EQ(screen->rowForIndex(0)->getCheckIcon(), IPRowViewCell::kIconUnchecked);
    EXPECT_EQ(screen->getConnectionTestCount(), 1);
}

TEST_F(ServerConnectionScreenTest, TheKeypadAddsOnlyServerAddresses) {
    ServerConnectionViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    DataManager* data = DataManager::getInstance();
    struct Case {
        const char* typed;
        const char* entry; // what the keypad shows
        bool added;
    };
    const Case cases[] = {
        {"", "", false},
        {"1.2.3", "1.2.3", false},
        {"kasse local", "kasselocal", true},
        {"10.0.0.7", "10.0.0.7", true},
        {"[::1]:3307", "[::1]:3307", true},
        {"10.0.0.8;' --", "10.0.0.8--", false},
        {"-kasse", "-kasse", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Taken anew for each case, because accepted addresses stay in the list.
        const std::size_t before = data->serverAddresses.size();
        tap(320, 1080);
        advance(0.2f);
        ASSERT_TRUE(screen->isConnectKeyboardShown());
        for (const char* key = c.typed; *key; ++key) {
            screen->onTapKeyConnectKeyboardViewCallback(screen->getConnectKeyboard(), std::string(1, *key));
        }
        EXPECT_EQ(screen->getEnteredAddress(), c.entry);
        EXPECT_EQ(screen->getConnectKeyboard()->getInputText(), c.entry);
        screen->onTapEnterConnectKeyboardViewCallback(screen->getConnectKeyboard());
        advance(0.2f);
        EXPECT_EQ(data->serverAddresses.size(), before + (c.added ? 1 : 0));
        // Enter has three outcomes: an empty entry closes the keypad without a message, a refused
        // one shows the message and keeps the keypad open, and an accepted one is added and closes
        // it.
        const bool refused = *c.entry && !c.added;
        EXPECT_EQ(popupShows("notification_invalid_server_address"), refused);
        EXPECT_EQ(screen->isConnectKeyboardShown(), refused) << "a refused address stays to be corrected";
        if (refused) {
            OAPopup::hide();
            // The refused entry would otherwise leave the keypad open for the next case.
            screen->tapDismissConnectKeyboard();
            advance(0.2f);
        }
        if (c.added) {
            EXPECT_EQ(data->serverAddresses.back(), c.entry);
            EXPECT_NE(data->selectedIP, c.entry) << "a new address is not chosen";
        }
    }
    EXPECT_EQ(screen->getConnectionTestCount(), 0);
}

} // namespace
