/*
 * Drives the sign-in screen by taps on its keypad and bottom bar, and checks who gets signed in,
 * which scene follows and how the texts fit. The fixture opens the screen anew for each test;
 * typeCode() taps digits, and signIn() adds the enter key and waits for the lookup. Some tests
 * first change the users or configuration tables, because the screen reads them during sign-in.
 * Results are read from the shared data manager and from the running scene. The last tests measure
 * labels in screen pixels.
 */
#include "screens/HomeViewController.h"
#include "database/InstallationSettings.h"
#include "engine/Application.h"
#include "engine/AutomationDriver.h"
#include "screens/ScreenTestFixture.h"
#include "screens/SettingViewController.h"
#include "ui/OAPopup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

using namespace engine;

namespace {

// Centres of the sign-in keys in the design frame (origin top left).
const std::map<std::string, Vec2> kKeys = {{"1", {106, 345}}, {"2", {320, 345}},      {"3", {534, 345}},
                                           {"4", {106, 538}}, {"5", {320, 538}},      {"6", {534, 538}},
                                           {"7", {106, 731}}, {"8", {320, 731}},      {"9", {534, 731}},
                                           {"0", {320, 924}}, {"delete", {106, 924}}, {"enter", {534, 924}}};
constexpr Vec2 kExitButton{71, 1071};
constexpr Vec2 kSettingButton{443, 1071};
constexpr Vec2 kSupportButton{587, 1071};

class HomeScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // Without this return, a skipped or failed base SetUp() would still go on to open the
        // screen.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        run(HomeViewController::createScene());
        screen = runningScreen<HomeViewController>();
        ASSERT_NE(screen, nullptr);
    }

    // at() throws for a name that is not in the map, so a mistyped key fails the test instead of
    // tapping somewhere else.
    void press(const std::string& key) { tap(kKeys.at(key).x, kKeys.at(key).y); }
    void typeCode(const std::string& code) {
        for (char c : code) {
            press(std::string(1, c));
        }
    }
    // A failed ASSERT leaves only this helper and not the test that called it. Tests that check
    // the scene after sign-in mostly wait once more themselves.
    void signIn(const std::string& code) {
        typeCode(code);
        press("enter");
        ASSERT_TRUE(waitIdle());
    }
    // Recognises the tables scene by its name, so it works with any scene that carries it.
    static bool onTables() {
        Scene* scene = Director::getInstance().getRunningScene();
        return scene && scene->getName() == "tables";
    }

    HomeViewController* screen = nullptr;
};

TEST_F(HomeScreenTest, KeypadTakesNineKeysIgnoresTheTenthAndDeletes) {
    // With nothing typed the label shows four spaced stars in grey as a hint; typed digits appear
    // as stars in green. The colour is checked along with the text because both consist of stars.
    EXPECT_EQ(screen->getPasswordLabel()->getString(), "* * * *");
    EXPECT_EQ(screen->getPasswordLabel()->getColor(), Color3B(188, 196, 201));

    typeCode("1234567890");
    EXPECT_EQ(screen->getTypedPassword(), "123456789");
    // Nine spaced stars would run past the screen's edges: the gaps close.
    EXPECT_EQ(screen->getPasswordLabel()->getString(), "*********");
    EXPECT_EQ(screen->getPasswordLabel()->getColor(), Color3B(138, 197, 86));

    press("delete");
    EXPECT_EQ(screen->getTypedPassword(), "12345678");
    // Eight digits are left, so the ninth delete meets an empty code and must do nothing.
    for (int i = 0; i < 9; ++i) {
        press("delete");
    }
    EXPECT_EQ(screen->getTypedPassword(), "");
    EXPECT_EQ(screen->getPasswordLabel()->getString(), "* * * *");
    EXPECT_EQ(screen->getPasswordLabel()->getColor(), Color3B(188, 196, 201));
}

TEST_F(HomeScreenTest, WrongCodeSignsNobodyInAndNeverSendsTheCode) {
    // Somebody was signed in before: a new lookup forgets that waiter whatever it finds.
    DataManager* data = DataManager::getInstance();
    data->userName = "Minh Nguyễn";
    data->userPasswordHash = HomeViewController::md5Hex("2222");
    data->openingCash = 150;
    data->canDeleteOrderLines = true;

    signIn("1234");
    // A quick answer shows no busy sign.
    EXPECT_FALSE(screen->getBusyLabel()->isVisible());

    EXPECT_TRUE(popupShows("notification_wrong_password"));
    EXPECT_EQ(runningScreen<HomeViewController>(), screen);
    // The typed digits stay after a wrong code, so the waiter can correct them with the delete
    // key.
    EXPECT_EQ(screen->getTypedPassword(), "1234");
    EXPECT_EQ(data->userName, "");
    EXPECT_EQ(data->userPasswordHash, "");
    EXPECT_EQ(data->openingCash, 0);
    EXPECT_FALSE(data->canDeleteOrderLines);
    EXPECT_TRUE(data->generalManagerObjects.empty());
    // Only the digest travels, as an escaped literal.
    ASSERT_FALSE(DatabaseUtils::params.empty());
    EXPECT_EQ(DatabaseUtils::params[0],
              "SELECT * FROM `users` WHERE `password` = '" + HomeViewController::md5Hex("1234") + "'");
    // The other checks use md5Hex() on both sides and would agree even if it were wrong. This
    // known digest of "1234" pins the function itself, lower-case hex included.
    EXPECT_EQ(HomeViewController::md5Hex("1234"), "81dc9bdb52d04dc20036dbd8313ed055");
}

TEST_F(HomeScreenTest, EnterWithNothingTypedLooksUpTheDigestOfTheEmptyCode) {
    // The empty code is looked up like any other: the server's MD5('') and the digest made by the
    // application have to agree for this user to be found. The opening cash is above 0, so the
    // tables follow and not the cash count.
    ASSERT_TRUE(database->exec("INSERT INTO `users` (`username`, `password`, `tienbandau`) "
                               "VALUES ('Ohne Code', MD5(''), 30.00)"));
    press("enter");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(onTables());
    EXPECT_EQ(DataManager::getInstance()->userName, "Ohne Code");
}

TEST_F(HomeScreenTest, SignInTakesTheUserAndTheConfigurationInRowOrder) {
    // "cmd1_2" written last: its caption comes last, whatever its number says.
    ASSERT_TRUE(database->exec("UPDATE `configuration` SET `value` = '12.5' WHERE `keyid` = 'GouponValue3';"
                               "DELETE FROM `configuration` WHERE `keyid` = 'cmd1_2';"
                               "INSERT INTO `configuration` (`keyid`, `value`) VALUES ('cmd1_2', 'Z')"));
    std::vector<std::string> expectedCaptions;
    // Read without ORDER BY, just as the rows come, because that order is what the captions have
    // to keep.
    for (const Row& row : database->query("SELECT * FROM configuration")) {
        const std::string& key = row.at("keyid");
        // rfind() with position 0 tests for a prefix: it looks at the start of the key alone.
        if (key.rfind("cmd1_", 0) == 0 || key.rfind("cmd2_", 0) == 0) {
            // A row without a "value" entry still takes its place in the list, as an empty
            // caption.
            expectedCaptions.push_back(row.count("value") ? row.at("value") : "");
        }
    }
    // These two checks guard the preparation: if the row were not written last, the comparison of
    // the order further down would prove little.
    ASSERT_EQ(expectedCaptions.size(), 23u);
    ASSERT_EQ(expectedCaptions.back(), "Z");

    signIn("3333");
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(onTables());
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->userName, "Seán O'Brien");
    EXPECT_EQ(data->userDisplayName, "Seán O'Brien");
    EXPECT_EQ(data->userPasswordHash, HomeViewController::md5Hex("3333"));
    EXPECT_DOUBLE_EQ(data->openingCash, 120.5);
    EXPECT_TRUE(data->canDeleteOrderLines);
    EXPECT_TRUE(data->canDeletePrintedLines);
    EXPECT_FALSE(data->canManageSystem);
    EXPECT_FALSE(data->canConfigureDevice);
    ASSERT_EQ(data->generalManagerObjects.size(), 5u);
    EXPECT_TRUE(data->generalManagerObjects[1]->isOn);
    EXPECT_TRUE(data->generalManagerObjects[2]->isOn);
    ASSERT_EQ(data->gutscheinValues.size(), 5u);
    EXPECT_EQ(data->gutscheinValues[2]->valueKey, "GouponValue3");
    // The text "12.5" written above arrives as a number in the entry of the same key, the third in
    // the list.
    EXPECT_DOUBLE_EQ(data->gutscheinValues[2]->value, 12.5);
    EXPECT_EQ(HomeViewController::getConfiguration()->captions, expectedCaptions);
}

TEST_F(HomeScreenTest, UncountedCashLeadsToTheCashCountEvenAfterACountedWaiter) {
    // A waiter with counted cash goes to the tables.
    signIn("2222");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(onTables());
    EXPECT_DOUBLE_EQ(DataManager::getInstance()->openingCash, 150);

    // The same waiter whose opening cash is unknown (NULL) counts it first: nothing of the
    // previous sign-in's 150.00 is kept.
    ASSERT_TRUE(database->exec("ALTER TABLE `users` MODIFY `tienbandau` DECIMAL(12,2) NULL;"
                               "UPDATE `users` SET `tienbandau` = NULL WHERE `username` = 'Minh Nguyễn'"));
    run(HomeViewController::createScene());
    // The previous screen went with its scene, so the pointer has to be fetched again before it is
    // used.
    screen = runningScreen<HomeViewController>();
    ASSERT_NE(screen, nullptr);
    signIn("2222");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screentest::TestNavigator::runningPlaceholder(), "cash-count");
    // An unknown amount is kept as 0, which is why NULL and a stored 0 lead to the same cash
    // count.
    EXPECT_EQ(DataManager::getInstance()->openingCash, 0);

    // And one whose opening cash is 0.
    run(HomeViewController::createScene());
    signIn("1111");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screentest::TestNavigator::runningPlaceholder(), "cash-count");
    EXPECT_EQ(DataManager::getInstance()->userName, "Anna Schäfer");
}

TEST_F(HomeScreenTest, ASlowServerShowsABusySignWithinAFewTenthsAndTheKeypadStaysResponsive) {
    // Another session holds the users table, so the lookup waits on the server.
    ASSERT_TRUE(database->exec("LOCK TABLES `users` WRITE"));
    typeCode("2222");
    press("enter");
    EXPECT_FALSE(screen->getBusyLabel()->isVisible());
    // The sign comes with a delay: it is absent right after the tap and there after 0.3 seconds,
    // so that quick answers do not make it flicker.
    advance(0.3f);
    EXPECT_TRUE(screen->getBusyLabel()->isVisible());
    EXPECT_NE(AutomationDriver::findVisibleLabel("Signing in …"), nullptr);
    // Changes only what is typed now. The lookup under way was sent for "2222" and still signs
    // that waiter in below, although the field reads "222".
    press("delete");
    EXPECT_EQ(screen->getTypedPassword(), "222");

    // Has to come before the wait, because the lookup cannot be answered while the table is
    // locked.
    ASSERT_TRUE(database->exec("UNLOCK TABLES"));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(onTables());
}

TEST_F(HomeScreenTest, SettingsPushesWithTheTypedCode) {
    typeCode("12");
    // Lets the navigator open the real settings screen, which the check by type below needs.
    navigator->real.insert("settings");
    tap(kSettingButton.x, kSettingButton.y);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(navigator->lastTypedPassword, "12");
    EXPECT_NE(runningScreen<SettingViewController>(), nullptr);
    // Two scenes on the stack mean that the settings lie on top of the sign-in screen, which is
    // therefore the same object after popScene().
    EXPECT_EQ(Director::getInstance().getSceneCount(), 2u);

    // Back on the sign-in screen the typed code starts empty again.
    Director::getInstance().popScene();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(runningScreen<HomeViewController>(), screen);
    EXPECT_EQ(screen->getTypedPassword(), "");
    tap(kSupportButton.x, kSupportButton.y);
    EXPECT_TRUE(popupShows("notification_under_construction"));
}

} // namespace

// On a dedicated device the exit button leaves only after the service code was typed on the
// keypad; without it, or with another code, the waiter is told and the application stays.
TEST_F(HomeScreenTest, InTheKioskExitWantsTheServiceCodeTypedFirst) {
    InstallationSettings& settings = InstallationSettings::instance();
    // The settings are shared by the whole program, so the digest found here is put back at the
    // end, as is the kiosk mode.
    const std::string savedDigest = settings.get("service_code_digest");
    settings.set("service_code_digest", InstallationSettings::makeServiceCodeDigest("24681357"));
    Application::instance().setKiosk(true);
    struct Case {
        std::string typed;
        std::string notice;
    };
    for (const Case& c : std::vector<Case>{{"", "Type the service code on the keypad, then tap Exit."},
                                           {"1111", "Wrong password. Please try again."}}) {
        typeCode(c.typed);
        tap(kExitButton.x, kExitButton.y);
        advance(0.3f);
        EXPECT_FALSE(Director::getInstance().isEnding()) << c.typed;
        // Leaving may show as an ending director or as a scene change still to come, so both are
        // ruled out.
        EXPECT_FALSE(Director::getInstance().hasPendingSceneChange()) << c.typed;
        ASSERT_TRUE(OAPopup::getInstance()->isShowing()) << c.typed;
        EXPECT_EQ(OAPopup::getInstance()->getMessageLabel()->getString(), c.notice);
        // A refused code is cleared, so the next round starts from an empty field.
        EXPECT_EQ(screen->getTypedPassword(), "");
        // The notice has to be gone before the next round, or it could take the taps meant for the
        // keypad.
        OAPopup::hide();
        advance(0.3f);
    }
    typeCode("24681357");
    tap(kExitButton.x, kExitButton.y);
    // Either sign of leaving is enough, and no frame is run after the tap, so the application does
    // not really go on to end.
    EXPECT_TRUE(Director::getInstance().hasPendingSceneChange() || Director::getInstance().isEnding());
    Application::instance().setKiosk(false);
    settings.set("service_code_digest", savedDigest);
}

// The label's box on the screen, in pixels.
static Rect screenBox(const Label* label) {
    const Vec2 low = label->convertToWorldSpace(Vec2(0, 0));
    const Vec2 high =
        label->convertToWorldSpace(Vec2(label->getContentSize().width, label->getContentSize().height));
    return Rect(std::min(low.x, high.x), std::min(low.y, high.y), std::abs(high.x - low.x),
                std::abs(high.y - low.y));
}

// In every language the captions of the bottom bar stand whole on the screen, side by side and
// at the size they are asked for; the longest ("Поддержка", "Assistance") included.
TEST_F(HomeScreenTest, CaptionsStandWholeOnTheScreenInEveryLanguage) {
    const float width = Director::getInstance().getVisibleSize().width;
    for (LanguageObject* language : LanguageManager::getInstance()->getLanguageObjects()) {
        LanguageManager::setLanguageObject(language);
        run(HomeViewController::createScene());
        HomeViewController* shown = runningScreen<HomeViewController>();
        ASSERT_NE(shown, nullptr);
        // Carries the right edge of the previous caption, so the labels have to come in order from
        // left to right. Starting at 0 makes the first one begin inside the screen.
        float lastRight = 0;
        for (Label* caption : shown->getCaptionLabels()) {
            const Rect box = screenBox(caption);
            EXPECT_GE(box.minX(), 0) << language->languageCode << " " << caption->getString();
            EXPECT_LE(box.maxX(), width) << language->languageCode << " " << caption->getString();
            EXPECT_GT(box.minX(), lastRight) << language->languageCode << " " << caption->getString();
            // Compared for equality: here a caption must not shrink at all to fit.
            EXPECT_EQ(caption->getRenderedFontSize(), caption->getFontSize()) << language->languageCode;
            lastRight = box.maxX();
        }
    }
    LanguageManager::setLanguageObject(LanguageManager::getInstance()->getLanguageObjects()[0]);
}

// The longest codes the keypad takes, an eight-digit service code among them, fit the code
// field whole, at the field's size.
TEST_F(HomeScreenTest, TheLongestCodeFitsTheCodeField) {
    const float width = Director::getInstance().getVisibleSize().width;
    for (const std::string code : {"24681357", "123456789"}) {
        // Nine deletes empty the field whatever it holds, because a code has nine digits at most;
        // the first round finds it empty already.
        for (int i = 0; i < 9; ++i) {
            press("delete");
        }
        typeCode(code);
        const Rect box = screenBox(screen->getPasswordLabel());
        EXPECT_GE(box.minX(), 0) << code;
        EXPECT_LE(box.maxX(), width) << code;
        // The label's box can lie within the screen while its text runs past the box, so the width
        // of the text is checked against the box too, with half a pixel for rounding.
        EXPECT_LE(screen->getPasswordLabel()->getTextSize().width, box.size.width + 0.5f) << code;
        EXPECT_EQ(screen->getPasswordLabel()->getRenderedFontSize(),
                  screen->getPasswordLabel()->getFontSize());
    }
}
