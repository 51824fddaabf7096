/*
 * Drives the screen on which a waiter enters a dish with a free name and price, and checks what
 * reaches the database. The fixture signs a user in, loads rooms and tables, opens the screen for
 * one guest of table 5 and keeps a pointer to it. The tests then set name and price, tap OK, wait
 * until the queries are answered and compare the stored order lines through freeLines(). The price
 * parser is static and is tested without a screen or a database.
 */
#include "screens/FreeDishViewController.h"

#include "app/Navigator.h"
#include "data/DishesManager.h"
#include "data/TablesManager.h"
#include "database/TableStatements.h"
#include "screens/ScreenTestFixture.h"
#include "engine/TextInput.h"
#include "ui/OAPopup.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class FreeDishScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // A skip or a fatal failure in the base SetUp() does not end this function by itself, so
        // it has to return here before it uses the database.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        signInAs("Minh Nguyễn");
        TablesManager* catalogue = TablesManager::getInstance();
        catalogue->applyRoomRows(database->query(TableStatements::kRoomList));
        catalogue->applyTableRows(database->query(TableStatements::tableListRequest().front()));
        table = catalogue->tableNamed("5");
        ASSERT_NE(table, nullptr);
        guest = DishesManager::getCustomerObjects(table)[2];
        // Has to come before openFreeDish(): it makes the test navigator open the real screen,
        // which runningScreen() then finds.
        navigator->real.insert("free-dish");
        ASSERT_TRUE(Navigator::get().openFreeDish(table, 4, guest));
        ASSERT_TRUE(waitIdle());
        screen = runningScreen<FreeDishViewController>();
        ASSERT_NE(screen, nullptr);
    }
    // Returns the free dishes stored for table 5 as "name/price/department/course/guest", with ";"
    // between several lines. An empty result means that nothing was written, which the tests use
    // to show that a tap sent nothing.
    std::string freeLines() {
        Rows rows = database->query(
            "SELECT CONCAT(tenhang, '/', giatien, '/', bophanphucvu, '/', loai_mon_an, '/', "
            "thutukhachtrenban) AS s FROM orders_temp WHERE banso = '5' AND items_id = '1003'");
        std::string all;
        for (const Row& row : rows) {
            all += (all.empty() ? "" : ";") + row.at("s");
        }
        return all;
    }

    RefPtr<TableObject> table;
    RefPtr<CustomerObject> guest;
    FreeDishViewController* screen = nullptr;
};

// Amounts are whole cents from 0 to 9999.99. A comma works as the decimal sign and outer spaces
// are dropped; a single decimal counts as tenths, so "6,5" is 650 and ".5" is 50. Signs,
// exponents, thousands separators and a lone "." give no value.
TEST(FreeDishPrice, ReadsAmountsOfAtMostTwoDecimals) {
    struct Case {
        const char* typed;
        std::optional<std::int64_t> cents;
    };
    for (const Case& c : std::vector<Case>{{"6.50", 650},
                                           {"6,5", 650},
                                           {" 2 ", 200},
                                           {"0", 0},
                                           {".5", 50},
                                           {"9999.99", 999999},
                                           {"10000", std::nullopt},
                                           {"abc", std::nullopt},
                                           {"-2.50", std::nullopt},
                                           {"1,234.50", std::nullopt},
                                           {"2.505", std::nullopt},
                                           {"1e3", std::nullopt},
                                           {"", std::nullopt},
                                           {".", std::nullopt}}) {
        EXPECT_EQ(FreeDishViewController::parsePrice(c.typed), c.cents) << c.typed;
    }
}

TEST_F(FreeDishScreenTest, OkShowsOnlyWithANameAndAPriceAndAddsTheDishForTheSeat) {
    EXPECT_FALSE(screen->isAcceptOffered());
    screen->setDishName("Kinderteller");
    EXPECT_FALSE(screen->isAcceptOffered());
    screen->setPriceText("6,5");
    EXPECT_TRUE(screen->isAcceptOffered());
    advance(0.2f);
    EXPECT_EQ(screen->getAcceptButton()->getOpacity(), 255);

    // The kitchen and the second course.
    screen->tapDepartment(0);
    screen->onTapCellOATablePopupCallback(screen->getCourseTypeList(), 1);
    EXPECT_EQ(screen->getCourseTypeLabel()->getString(), DishesManager::getInstance()->courseTypes[1]->name);

    // "6,5" is shown back as 6.50 first; the second OK sends it.
    screen->tapAccept();
    EXPECT_EQ(screen->getPriceField()->getString(), "6.50");
    EXPECT_TRUE(popupShows("notification_free_dish_price_check"));
    OAPopup::hide();
    ASSERT_TRUE(waitIdle());
    // The wait before this line gives a write that was sent too early the time to arrive, so the
    // empty result shows that the first OK stored nothing.
    EXPECT_EQ(freeLines(), "");
    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(freeLines(), "Kinderteller/6.50/" + DishesManager::getInstance()->serviceDepartments[0]->code +
                               "/" + DishesManager::getInstance()->courseTypes[1]->code + "/" +
                               guest->positionCode);
    EXPECT_EQ(runningScreen<FreeDishViewController>(), nullptr);
}

TEST_F(FreeDishScreenTest, APriceThatIsNotAnAmountIsRefusedAndNothingIsWritten) {
    screen->setDishName("Kinderteller");
    // One text that is no number, one negative amount and one above the limit of 9999.99. Each
    // stays in the field after the refusal, so the waiter can correct it.
    for (const char* typed : {"abc", "-3", "12000"}) {
        screen->setPriceText(typed);
        screen->tapAccept();
        EXPECT_TRUE(popupShows("notification_free_dish_invalid_price")) << typed;
        EXPECT_EQ(screen->getPriceField()->getString(), typed);
        OAPopup::hide();
    }
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(freeLines(), "");
    EXPECT_EQ(runningScreen<FreeDishViewController>(), screen);
}

// Typing stops at what the line's name column holds, and the waiter is told the limit; the dish
// then reaches the table instead of a database error.
TEST_F(FreeDishScreenTest, TheNameStopsAtWhatItsColumnHolds) {
    // The field must have the input focus, or the text inserted below would not go to it.
    ASSERT_TRUE(screen->getNameField()->getTextField()->attachWithIME());
    std::string typed;
    for (int i = 0; i < 70; ++i) {
        typed += "Phở ";
    }
    TextInput::instance().insertText(typed); // 280 characters
    // The limit counts characters, not bytes. 63 repeats of the four characters "Phở " make 252,
    // and three more fill 255, so the name ends in "Phở" without the space.
    EXPECT_EQ(screen->getNameField()->getTextField()->getCharacterCount(), 255u);
    std::string fits;
    for (int i = 0; i < 63; ++i) {
        fits += "Phở ";
    }
    EXPECT_EQ(screen->getNameField()->getString(), fits + "Phở");
    EXPECT_TRUE(OAPopup::getInstance()->isShowing());
    EXPECT_NE(OAPopup::getInstance()->getMessageLabel()->getString().find("255"), std::string::npos);
    OAPopup::hide();
    screen->getNameField()->getTextField()->detachWithIME();
    screen->setPriceText("4.00");
    // One OK is enough here, because "4.00" already has the form the screen would show back. No
    // department or course was tapped, so the first of each is stored.
    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(freeLines(), fits + "Phở/4.00/" + DishesManager::getInstance()->serviceDepartments[0]->code +
                               "/" + DishesManager::getInstance()->courseTypes[0]->code + "/" +
                               guest->positionCode);
}

} // namespace
