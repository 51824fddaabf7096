/*
 * Checks which tiles the settings screen shows for a typed code, what the tiles do and what
 * remains after leaving. The service code is recognised on the tablet from a stored digest, while
 * other codes are looked up in the database, so tests with those wait for idle before they read
 * the result. Taps go to tile positions, which makes them depend on the order of the tiles.
 * Settings, language, tablet number and sign-in state live in shared objects, and the tests read
 * them there.
 */
#include "screens/SettingViewController.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// The tests type this in plain, while SetUp gives the settings only its digest.
constexpr const char* kServiceCode = "24681357";

// Centre of tile `index` (row by row from the top left) in the design frame.
Vec2 tileCentre(int index) {
    // The height left between 98 at the top and 112 at the bottom is shared by five rows: (1136 -
    // 98 - 112) / 5 = 185.2.
    const float tileRow = (1136.f - 98 - 112) / 5;
    // Three columns, and the integer division gives the row. Index 4 is column 1 of row 1: x =
    // 106.67 + 213.33 = 320, y = 98 + 185.2 + 91.6 = 374.8.
    return {640.f / 6 + (index % 3) * 640.f / 3, 98 + (index / 3) * tileRow + (tileRow - 2) / 2};
}

class SettingScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        InstallationSettings::instance().set("service_code_digest",
                                             InstallationSettings::makeServiceCodeDigest(kServiceCode));
    }

    SettingViewController* open(const std::string& typed) {
        run(SettingViewController::createScene(typed));
        return runningScreen<SettingViewController>();
    }

    static std::vector<int> tileTypes(const SettingViewController* screen) {
        std::vector<int> types;
        for (const SettingObject* setting : screen->getSettingObjects()) {
            types.push_back(setting->settingType);
        }
        return types;
    }
};

TEST_F(SettingScreenTest, TheTypedCodeDecidesTheTiles) {
    struct Case {
        const char* typed;
        bool asksTheDatabase;
        std::vector<int> tiles;
    };
    // The order is that of the screen, and the taps in other tests rely on it: tileCentre(3) is
    // the tablet number and tileCentre(5) the server connection.
    const std::vector<int> all = {ENUM_SETTING_TYPE_LANGUAGE,
                                  ENUM_SETTING_TYPE_MENU_MANAGER,
                                  ENUM_SETTING_TYPE_ORDER_SEQUENCE_TITLE_MANAGER,
                                  ENUM_SETTING_TYPE_INDEX_TABLET,
                                  ENUM_SETTING_TYPE_GENERAL_MANAGER,
                                  ENUM_SETTING_TYPE_CONNECT_SERVER};
    // No code and the service code are settled without a query. "9999" reaches the same six tiles
    // through the database, "5555" gains one tile, and "1234" is looked up but gets no more than
    // an empty code.
    const Case cases[] = {
        {"", false, {ENUM_SETTING_TYPE_LANGUAGE}},
        {kServiceCode, false, all},
        {"9999", true, all},
        {"5555", true, {ENUM_SETTING_TYPE_LANGUAGE, ENUM_SETTING_TYPE_GENERAL_MANAGER}},
        {"1234", true, {ENUM_SETTING_TYPE_LANGUAGE}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The parameters of the previous case would otherwise still be there and could satisfy the
        // check on the digest.
        DatabaseUtils::params.clear();
        SettingViewController* screen = open(c.typed);
        ASSERT_NE(screen, nullptr);
        // Has to be read before waitIdle, while a request is still on its way.
        EXPECT_EQ(DatabaseUtils::isQuerying, c.asksTheDatabase);
        if (c.asksTheDatabase) {
            // The code travels only as its digest.
            ASSERT_FALSE(DatabaseUtils::params.empty());
            EXPECT_NE(DatabaseUtils::params[0].find(DatabaseUtils::md5Hex(c.typed)), std::string::npos);
            // Searched together with its quotes, since the bare digits could also occur by chance
            // inside the digest.
            EXPECT_EQ(DatabaseUtils::params[0].find("'" + std::string(c.typed) + "'"), std::string::npos);
        }
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(tileTypes(screen), c.tiles);
        EXPECT_FALSE(OAPopup::getInstance()->isShowing());
        // The captions on the tiles, in the tablet's language.
        EXPECT_NE(visibleLabel(text("btn_language")), nullptr);
        // The server connection is offered only with the full set of six tiles, so its caption
        // must be missing in the other cases.
        EXPECT_EQ(visibleLabel(text("btn_connect_server")) != nullptr, c.tiles.size() == all.size());
    }
}

TEST_F(SettingScreenTest, TheServiceCodeNeedsNoDatabase) {
    // A tablet whose server is wrong: the service code still opens everything.
    InstallationSettings::instance().set("server", "127.0.0.1:" + testsupport::unusedLoopbackPort());
    SettingViewController* screen = open(kServiceCode);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->getHasServiceAccess());
    // Read without waiting, so the six tiles have to be there as soon as the screen opens.
    EXPECT_EQ(screen->getSettingObjects().size(), 6u);
    EXPECT_FALSE(DatabaseUtils::isQuerying);
}

// The server connection tile names the server the tablet works with: the one chosen on the tablet
// (which changes when a server stops answering), a server given for the run, or none.
TEST_F(SettingScreenTest, TheServerTileShowsTheServerInUse) {
    DataManager* data = DataManager::getInstance();
    data->addIP("127.0.0.1:3307");
    // The new address is the last one, whatever the list held before.
    data->setSelectedIP(static_cast<int>(data->serverAddresses.size()) - 1);
    InstallationSettings& settings = InstallationSettings::instance();
    // Copied now because the later cases clear it from the settings.
    const std::string runServer = settings.serverOverride();
    struct Case {
        const char* what;
        bool withRunServer;
        int selected;
        std::string shown;
    };
    // The order matters: clearing the run's server is not undone, so the case that needs it comes
    // first. The first two cases have the same address selected, which shows that the run's server
    // wins over the choice.
    const Case cases[] = {
        {"a server given for the run", true, data->selectedIPIndex, runServer},
        {"the tablet's choice", false, data->selectedIPIndex, "127.0.0.1:3307"},
        {"no server chosen", false, -1, text("lbl_no_server_selected")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.withRunServer) {
            settings.clearServerOverride();
        }
        data->setSelectedIP(c.selected);
        SettingViewController* screen = open(kServiceCode);
        ASSERT_NE(screen, nullptr);
        const SettingObject* tile = screen->getSettingObjects().back();
        ASSERT_EQ(tile->settingType, ENUM_SETTING_TYPE_CONNECT_SERVER);
        EXPECT_EQ(tile->detail, c.shown);
        EXPECT_NE(visibleLabel(c.shown), nullptr);
        for (const SettingObject* other : screen->getSettingObjects()) {
            // Only the server tile carries a detail text; on the others it has to be empty.
            EXPECT_TRUE(other == tile || other->detail.empty());
        }
    }
}

TEST_F(SettingScreenTest, LeavingPutsBackTheSignInStateItFound) {
    DataManager* data = DataManager::getInstance();
    ASSERT_TRUE(data->userPasswordHash.empty());
    // The sign-in screen holds nobody; a voucher value from the configuration is taken over.
    ASSERT_TRUE(
        database->exec("INSERT INTO `configuration` (`keyid`, `value`) VALUES ('GouponValue3', '12.5') "
                       "ON DUPLICATE KEY UPDATE `value` = '12.5'"));
    // Puts a scene underneath, so that tapBack has something to return to.
    Director::getInstance().pushScene(Scene::create());
    SettingViewController* screen = open("9999");
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(screen->getManagerAccess());
    // What the administration screens read is there, but nobody is signed in.
    EXPECT_EQ(data->userName, "Thomas Müller");
    EXPECT_TRUE(data->canManageSystem);
    EXPECT_EQ(data->generalManagerObjects.size(), 5u);
    // The empty hash is what tells this state from a real sign-in, although name and rights are
    // filled in.
    EXPECT_TRUE(data->userPasswordHash.empty());
    // The keys count from 1 and the list from 0, so GouponValue3 arrives at index 2.
    EXPECT_DOUBLE_EQ(data->gutscheinValues[2]->value, 12.5);

    screen->tapBack();
    // Checked directly after tapBack without waiting, so clearing the state must not depend on an
    // answer from the database.
    EXPECT_TRUE(data->userId.empty());
    EXPECT_TRUE(data->userName.empty());
    EXPECT_TRUE(data->userPasswordHash.empty());
    EXPECT_FALSE(data->canManageSystem);
    EXPECT_FALSE(data->canConfigureDevice);
    EXPECT_TRUE(data->generalManagerObjects.empty());
}

TEST_F(SettingScreenTest, TabletNumberSheetTakesOneToNinetyNine) {
    struct Case {
        std::vector<std::string> keys; // digits, or "delete", "clear"
        const char* shown;
        const char* stored; // after Enter
    };
    // A leading 0 turns into 1, so 0, 0, 7 reads "107", and Enter lowers anything above 99 to 99.
    // Keys that are not a single digit are ignored. An empty entry leaves the stored number alone,
    // so the last cases expect the "4" stored by the delete case before them and depend on this
    // order.
    const Case cases[] = {
        {{"5", "7", "3"}, "573", "99"},   {{"0"}, "1", "1"},
        {{"0", "0", "7"}, "107", "99"},   {{"4", "2"}, "42", "42"},
        {{"4", "2", "delete"}, "4", "4"}, {{"4", "delete"}, "", "4"},
        {{"4", "2", "clear"}, "", "4"},   {{"a", "-", "42"}, "", "4"},
    };
    SettingViewController* screen = open(kServiceCode);
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        tap(tileCentre(3).x, tileCentre(3).y);
        advance(0.2f);
        ASSERT_TRUE(screen->isInputKeyboardShown());
        InputKeyboardView* keypad = screen->getInputKeyboard();
        EXPECT_EQ(screen->getInputTitleLabel()->getString(), text("lbl_index_tablet") + ": 1-99");
        // The sheet opens empty each time and does not show the number stored by the previous
        // case.
        EXPECT_EQ(keypad->getInputText(), "");
        for (const std::string& key : c.keys) {
            if (key == "delete") {
                screen->onTapDeleteInputKeyboardViewCallback(keypad);
            } else if (key == "clear") {
                screen->onTapClearInputKeyboardViewCallback(keypad);
            } else {
                screen->onTapKeyInputKeyboardViewCallback(keypad, key);
            }
        }
        EXPECT_EQ(keypad->getInputText(), c.shown);
        screen->onTapEnterInputKeyboardViewCallback(keypad);
        advance(0.2f);
        EXPECT_FALSE(screen->isInputKeyboardShown());
        EXPECT_EQ(DataManager::getInstance()->tabletId, c.stored);
    }
    // Kept on the tablet.
    DataManager::destroyInstance();
    KeyValueStore::instance().reload();
    EXPECT_EQ(DataManager::getInstance()->tabletId, "4");
}

TEST_F(SettingScreenTest, ChoosingALanguageSwitchesTheTextsAndIsKept) {
    SettingViewController* screen = open("");
    ASSERT_NE(screen, nullptr);
    tap(tileCentre(0).x, tileCentre(0).y);
    advance(0.2f);
    OATablePopup* chooser = screen->getLanguagePopup();
    ASSERT_TRUE(chooser->isShowing());
    // The titles stand in the order of the language list, so the row index passed to the callback
    // picks the language; index 1 is Deutsch.
    ASSERT_EQ(chooser->getTitles().size(), LanguageManager::getInstance()->getLanguageObjects().size());
    EXPECT_EQ(chooser->getTitles()[1], "Deutsch");

    screen->onTapCellOATablePopupCallback(chooser, 1);
    advance(0.2f);
    EXPECT_FALSE(chooser->isShowing());
    // The open screen changes its own texts at once, without being opened again.
    EXPECT_EQ(screen->getHeaderLabel()->getString(), "Einstellungen");
    EXPECT_NE(visibleLabel("Sprache"), nullptr);
    EXPECT_NE(visibleLabel("Zurück"), nullptr);
    // An index outside the list changes nothing.
    screen->onTapCellOATablePopupCallback(chooser, 9);
    EXPECT_EQ(LanguageManager::getLoadedPath(), "files/de.json");

    KeyValueStore::instance().reload();
    // Chooses the language file again from the reloaded store, which shows that the choice was
    // saved and not only applied.
    LanguageManager::preload();
    EXPECT_EQ(LanguageManager::getLoadedPath(), "files/de.json");
}

TEST_F(SettingScreenTest, TilesOpenTheirScreensOrSayTheyAreNotThereYet) {
    SettingViewController* screen = open(kServiceCode);
    ASSERT_NE(screen, nullptr);
    struct Case {
        int tile;
        const char* destination;
        bool exists;
    };
    // Tiles 0 and 3 are left out because they open a popup and a number sheet on this screen
    // instead of leading to another one.
    const Case cases[] = {
        {1, "menu-manager", true},
        {2, "course-titles", true},
        {4, "permissions", true},
        {5, "server-connection", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.destination);
        tap(tileCentre(c.tile).x, tileCentre(c.tile).y);
        advance(0.2f);
        EXPECT_EQ(navigator->lastDestination, c.destination);
        EXPECT_EQ(popupShows("notification_under_construction"), !c.exists);
        if (c.exists) {
            EXPECT_EQ(screentest::TestNavigator::runningPlaceholder(), c.destination);
            // Takes the placeholder off again, so that the next tap lands on the settings screen.
            Director::getInstance().popScene();
            frame();
        } else {
            OAPopup::hide();
        }
    }
    // The service code opens the permissions as nobody's.
    EXPECT_EQ(navigator->lastPermissionsAccess, ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE);
    // A blank tile does nothing.
    navigator->lastDestination.clear();
    // The six tiles fill indexes 0 to 5, so index 7, the middle of the third row, has none.
    tap(tileCentre(7).x, tileCentre(7).y);
    advance(0.2f);
    EXPECT_TRUE(navigator->lastDestination.empty());
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
}

} // namespace
