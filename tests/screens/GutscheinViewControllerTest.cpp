/*
 * Drives the screen that edits the five amounts of a voucher or restaurant check, with a real
 * configuration table behind it. A test opens the scene for one type, taps a row to raise the
 * keypad, feeds keys into the screen's keypad callbacks and then compares the keypad text, the
 * field, the stored row and the objects in DataManager. The order is fixed: a row must be tapped
 * before keys are pressed, and the store triggered by Enter must finish before its results are
 * checked.
 */
#include "screens/GutscheinViewController.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class VoucherValuesScreenTest : public screentest::ScreenTestFixture {
protected:
    // Waits until the screen is idle, so the stored amounts have been read before a test looks at
    // them. The result is null when another scene is running, which is why callers assert on it.
    GutscheinViewController* open(ENUM_GUTSCHEIN_TYPE type) {
        run(GutscheinViewController::createScene(type));
        GutscheinViewController* screen = runningScreen<GutscheinViewController>();
        EXPECT_TRUE(waitIdle());
        return screen;
    }

    // The value field of row `position` (0 to 4), in the design frame.
    void tapValue(int position) {
        // Rows stand 130 apart and 98 is added to reach the frame's coordinates, so position 1 is
        // tapped at y 98 + 326 = 424.
        static const float centres[] = {196, 326, 456, 586, 716};
        tap(410, 98 + centres[position]);
        advance(0.2f);
    }

    // Calls the screen's callbacks directly, so the tests don't depend on where the keys are
    // drawn. Whatever is not one of the three named keys goes through as key text, including "x"
    // and ".".
    static void press(GutscheinViewController* screen, const std::string& key) {
        InputKeyboardView* keypad = screen->getInputKeyboard();
        if (key == "delete") {
            screen->onTapDeleteInputKeyboardViewCallback(keypad);
        } else if (key == "clear") {
            screen->onTapClearInputKeyboardViewCallback(keypad);
        } else if (key == "enter") {
            screen->onTapEnterInputKeyboardViewCallback(keypad);
        } else {
            screen->onTapKeyInputKeyboardViewCallback(keypad, key);
        }
    }

    // Returns the column's text as stored, and "(none)" for a missing row so that it can't be
    // confused with an empty value.
    std::string stored(const std::string& key) {
        Rows rows = database->query("SELECT value FROM configuration WHERE keyid = '" + key + "'");
        return rows.empty() ? std::string("(none)") : rows.front()["value"];
    }
};

TEST_F(VoucherValuesScreenTest, TheKeypadShiftsDigitsInFromTheRight) {
    struct Case {
        std::vector<std::string> keys;
        const char* shown;
    };
    // Digits count as cents: 1, 2, 5 make 125 and show 1.25, and a delete drops the last digit to
    // give 0.12. Deleting everything leaves an empty text, while a typed 0 shows 0.00. The ninth 9
    // is ignored because eight digits are the limit.
    const Case cases[] = {
        {{"1"}, "0.01"},
        {{"1", "2"}, "0.12"},
        {{"1", "2", "5"}, "1.25"},
        {{"1", "2", "5", "delete"}, "0.12"},
        {{"1", "2", "5", "delete", "delete", "delete"}, ""},
        {{"5", "7"}, "0.57"},
        {{"0"}, "0.00"},
        {{"1", "x", ".", "2"}, "0.12"},
        {{"1", "2", "clear"}, ""},
        {{"9", "9", "9", "9", "9", "9", "9", "9", "9"}, "999999.99"},
    };
    GutscheinViewController* screen = open(GUTSCHEIN_VOUCHER);
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        tapValue(1);
        ASSERT_TRUE(screen->isInputKeyboardShown());
        EXPECT_EQ(screen->getInputTitleLabel()->getString(), "Value 2:");
        EXPECT_EQ(screen->getInputKeyboard()->getInputText(), "");
        for (const std::string& key : c.keys) {
            press(screen, key);
        }
        EXPECT_EQ(screen->getInputKeyboard()->getInputText(), c.shown);
        // Closing without Enter stores nothing, and the next case finds an empty keypad again.
        screen->tapDismissInputKeyboard();
        advance(0.2f);
    }
    // Dismissed entries stored nothing; the field never opened the system keyboard.
    EXPECT_EQ(stored("GouponValue2"), "10.00");
    EXPECT_FALSE(screen->getValueField(1)->getTextField()->isAttachedWithIME());
}

TEST_F(VoucherValuesScreenTest, EnterStoresTheAmountForTheValuesKey) {
    struct Case {
        ENUM_GUTSCHEIN_TYPE type;
        int position;
        std::vector<std::string> keys;
        const char* key;
        const char* sent;
        const char* shown;
    };
    // Positions count from 0 and keys from 1, so position 2 belongs to GouponValue3. The last case
    // separates the two texts: 123456 is sent as 1234.56 but shown with a thousands comma.
    const Case cases[] = {
        {GUTSCHEIN_VOUCHER, 2, {"1", "2", "5", "0"}, "GouponValue3", "12.50", "12.50"},
        {GUTSCHEIN_RESTAURANT_CHECK, 0, {"7", "6", "5"}, "RestaurantCheckValue1", "7.65", "7.65"},
        {GUTSCHEIN_VOUCHER, 4, {"1", "2", "3", "4", "5", "6"}, "GouponValue5", "1234.56", "1,234.56"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        GutscheinViewController* screen = open(c.type);
        ASSERT_NE(screen, nullptr);
        tapValue(c.position);
        for (const std::string& key : c.keys) {
            press(screen, key);
        }
        // Emptied first, so the comparison below sees just what Enter sent.
        DatabaseUtils::params.clear();
        press(screen, "enter");
        EXPECT_EQ(DatabaseUtils::params, (std::vector<std::string>{"1", c.key, c.sent}));
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(screen->isInputKeyboardShown());
        EXPECT_EQ(stored(c.key), c.sent);
        EXPECT_EQ(screen->getValueField(c.position)->getString(), c.shown);
        const auto& values = screen->editedValues();
        EXPECT_EQ(values[static_cast<std::size_t>(c.position)]->valueKey, c.key);
        // Parses the sent text, because std::stod would stop at the comma of "1,234.56" and yield
        // 1.
        EXPECT_DOUBLE_EQ(values[static_cast<std::size_t>(c.position)]->value, std::stod(c.sent));
    }
    // The sign-in's configuration load reads the new amounts back.
    DataManager* data = DataManager::getInstance();
    data->applyConfiguration(database->query("SELECT keyid, value FROM configuration"), nullptr);
    EXPECT_DOUBLE_EQ(data->gutscheinValues[2]->value, 12.5);
    EXPECT_DOUBLE_EQ(data->restaurantCheckValues[0]->value, 7.65);
}

TEST_F(VoucherValuesScreenTest, TheStoredAmountsShowOnEntryAndAFailedStoreChangesNothing) {
    // Nobody's sign-in has read them: the screen reads them itself.
    DataManager* data = DataManager::getInstance();
    // Still 0 in memory here, so the 7.5 found after opening must come from the screen's own read.
    ASSERT_DOUBLE_EQ(data->restaurantCheckValues[1]->value, 0);
    GutscheinViewController* screen = open(GUTSCHEIN_RESTAURANT_CHECK);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getHeaderLabel()->getString(), text("header_restaurant_check"));
    EXPECT_EQ(screen->getValueField(1)->getString(), "7.50");
    EXPECT_DOUBLE_EQ(data->restaurantCheckValues[1]->value, 7.5);

    // An empty entry and Enter only close the keypad.
    tapValue(1);
    DatabaseUtils::params.clear();
    press(screen, "enter");
    EXPECT_TRUE(DatabaseUtils::params.empty());
    advance(0.2f);
    EXPECT_FALSE(screen->isInputKeyboardShown());

    // With the table renamed away the store must fail. It gets its name back before stored()
    // queries it.
    ASSERT_TRUE(database->exec("RENAME TABLE configuration TO configuration_away"));
    tapValue(1);
    // Would show as 0.09 if the failed store had any effect.
    press(screen, "9");
    press(screen, "enter");
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(database->exec("RENAME TABLE configuration_away TO configuration"));
    EXPECT_EQ(screen->getValueField(1)->getString(), "7.50");
    EXPECT_DOUBLE_EQ(data->restaurantCheckValues[1]->value, 7.5);
    EXPECT_EQ(stored("RestaurantCheckValue2"), "7.50");
}

} // namespace
