#include "screens/OrderViewController.h"
#include "screens/ScreenTestFixture.h"
#include "screens/TablesViewController.h"

#include "data/DishesManager.h"
#include "database/MenuKeeper.h"
#include "objects/RowConversions.h"
#include "utils/NativeUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace engine;

namespace {

// --- The item-number entry, without a screen ---

struct EntryCase {
    // The entry as it stands before the action, either a bare item number such as "12" or a
    // number, an "x" and a quantity such as "12x3".
    std::string text;
    std::string action; // a key's text, or "delete", "multiply", "plus", "minus"
    std::string expected;
};

// Any action other than the four words goes to entryAfterKey() as a key's text. The empty action
// in the table takes that way too and must leave the entry unchanged.
std::string applyEntry(const EntryCase& c) {
    if (c.action == "delete") {
        return OrderViewController::entryAfterDelete(c.text);
    }
    if (c.action == "multiply") {
        return OrderViewController::entryAfterMultiply(c.text);
    }
    if (c.action == "plus") {
        return OrderViewController::entryAfterPlus(c.text);
    }
    if (c.action == "minus") {
        return OrderViewController::entryAfterMinus(c.text);
    }
    return OrderViewController::entryAfterKey(c.text, c.action);
}

// A bare number already means one portion, so plus turns "12" into "12x2" and minus turns "12x2"
// back into "12", not "12x1". Behind the "x" digits are accepted and letters are ignored, while in
// front of it letters may be part of the item number. Delete removes a whole character: the "ü" of
// "Mü" takes two bytes in UTF-8 and must not be cut in half.
TEST(OrderEntryTest, KeypadTextRules) {
    const std::vector<EntryCase> cases = {
        {"12", "plus", "12x2"},    {"12x2", "plus", "12x3"},    {"12x3", "minus", "12x2"},
        {"12x2", "minus", "12"},   {"12x", "minus", "12"},      {"12x", "plus", "12x1"},
        {"", "plus", ""},          {"12", "minus", "12"},       {"12x5", "0", "12x50"},
        {"12x5", "A", "12x5"},     {"12", "A", "12A"},          {"12x5", "00", "12x500"},
        {"3", "00", "300"},        {"", "multiply", ""},        {"12x3", "multiply", "12x3"},
        {"12", "multiply", "12x"}, {"12", "delete", "1"},       {"", "delete", ""},
        {"Mü", "delete", "M"},     {"12Phở", "delete", "12Ph"}, {"12", "", "12"},
    };
    for (const EntryCase& c : cases) {
        EXPECT_EQ(applyEntry(c), c.expected) << "\"" << c.text << "\" then " << c.action;
    }
}

// The text before the "x" is the item number and the text behind it the quantity; without an "x"
// the quantity is 1. A missing, zero or too large quantity gives the same notice. In "x3" the
// missing item number is what gets reported.
TEST(OrderEntryTest, WhatAnEntryOrders) {
    struct Case {
        std::string text;
        std::string itemNumber;
        int quantity;
        std::string problemKey;
    };
    const std::vector<Case> cases = {
        {"12x3", "12", 3, ""},
        {"12", "12", 1, ""},
        {"A12x2", "A12", 2, ""},
        {"12x", "12", 0, "notification_order_enter_quantity"},
        {"12x0", "12", 0, "notification_order_enter_quantity"},
        {"12x99999999999", "12", 0, "notification_order_enter_quantity"},
        {"x3", "", 0, "notification_order_enter_item_number"},
        {"x", "", 0, "notification_order_enter_item_number"},
    };
    for (const Case& c : cases) {
        const OrderViewController::ParsedEntry entry = OrderViewController::parseEntry(c.text);
        EXPECT_EQ(entry.problemKey, c.problemKey) << c.text;
        // Number and quantity are compared for accepted entries only. In the refused cases their
        // values in the table are not checked.
        if (c.problemKey.empty()) {
            EXPECT_EQ(entry.itemNumber, c.itemNumber) << c.text;
            EXPECT_EQ(entry.quantity, c.quantity) << c.text;
        }
    }
}

// --- The screen against the demo restaurant ---

// Design-frame points (origin top left) of the 640 x 1136 layout.
constexpr Vec2 kGuestButton{398, 40};
// Top edge of the menu grid, 452 below the top of the frame.
constexpr float kMenuTop = 1136 - 684;

// Tile `column` of grid row `row` (groups: 3 columns, items: 4).
Vec2 groupTile(int row, int column) {
    // Three columns with two gaps of 2 make tiles (640 - 4) / 3 = 212 wide, and five rows with
    // four gaps make them 112.8 high. The result is the tile's centre: groupTile(0, 1) is x = 214
    // + 106 = 320, y = 452 + 56.4 = 508.4.
    const float width = (640 - 4) / 3.f;
    const float height = (572 - 8) / 5.f;
    return {(width + 2) * static_cast<float>(column) + width / 2,
            kMenuTop + (height + 2) * static_cast<float>(row) + height / 2};
}
// Same reckoning with four columns, each 158.5 wide. Tile (0, 0) is the back tile, so the first
// dish is at (0, 1) and the fourth at (1, 0).
Vec2 itemTile(int row, int column) {
    const float width = (640 - 6) / 4.f;
    const float height = (572 - 8) / 5.f;
    return {(width + 2) * static_cast<float>(column) + width / 2,
            kMenuTop + (height + 2) * static_cast<float>(row) + height / 2};
}

// Sub-lines such as kitchen notes are records of their own among the displayed lines, so their
// names appear in the result as well.
std::vector<std::string> namesOf(const RefVector<DishObject>& lines) {
    std::vector<std::string> names;
    for (DishObject* line : lines) {
        names.push_back(line->name);
    }
    return names;
}

// Shared ground for the tests that need a running order screen: signing in, opening a table and
// reading the displayed rows.
class OrderScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Each test starts from a tablet that has loaded no menu yet.
        DishesManager::getInstance()->menuGroups.clear();
    }

    // Fills DataManager from the user's row without going through a sign-in screen. It has to run
    // before open() when a test depends on permissions or on the name written to new lines. The
    // assertion ends only this helper, so a test goes on after an unknown user name.
    void signInAs(const std::string& userName) {
        Rows users = database->query("select * from users where username = '" +
                                     DatabaseUtils::escapeString(userName) + "'");
        ASSERT_EQ(users.size(), 1u) << userName;
        Row row = users.front();
        DataManager* data = DataManager::getInstance();
        data->userId = row["id"];
        data->userName = row["username"];
        data->userDisplayName = row["username"];
        data->userPasswordHash = row["password"];
        data->applyUserPermissions(row);
    }

    // The table as the overview hands it over.
    RefPtr<TableObject> tableNamed(const std::string& name, int accessMode = TABLE_ACCESS_NORMAL) {
        // The added NULL column gives the row a `daprintchua` field that the table itself does not
        // supply here. The backticks are needed because TABLE is a reserved word in SQL.
        std::string statement = "select t.*, NULL as daprintchua from `table` t where t.name = '" +
                                DatabaseUtils::escapeString(name) + "'";
        Rows rows = database->query(statement);
        // ASSERT_EQ can be used only in functions returning void. The failure is therefore
        // recorded here, and the check below keeps front() from being called on an empty result.
        EXPECT_EQ(rows.size(), 1u) << name;
        if (rows.empty()) {
            return nullptr;
        }
        RefPtr<TableObject> table = RowConversions::tableFromRow(rows.front());
        // How the table was opened is not read from the row. It decides later what
        // checkPermission() allows.
        table->accessMode = accessMode;
        return table;
    }

    // Points `screen` to the newly opened controller, which the other helpers then read. Tests
    // that open several tables must not keep a pointer to an earlier screen. The result is null
    // when the table is not found or another screen is running.
    OrderViewController* open(const std::string& name, int accessMode = TABLE_ACCESS_NORMAL) {
        RefPtr<TableObject> table = tableNamed(name, accessMode);
        if (!table) {
            return nullptr;
        }
        run(OrderViewController::createScene(table));
        EXPECT_TRUE(waitIdle());
        screen = runningScreen<OrderViewController>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // For preparing data. A statement that fails ends only this helper, but the test is marked as
    // failed with the database's error text.
    void exec(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(database->exec(sql, &error)) << error;
    }

    void tapAt(Vec2 point) { tap(point.x, point.y); }

    // Column texts of displayed line `index`.
    std::vector<std::string> rowTexts(std::size_t index) {
        // A missing cell gives an empty list, so the comparison in the test fails instead of the
        // test crashing on a null pointer.
        ReceiptRowViewCell* cell = screen->cellForLine(index);
        if (!cell) {
            return {};
        }
        std::vector<std::string> texts;
        // The columns are quantity and item number, name, single price and line total, for example
        // "2 x 28", "Bia Sài Gòn 0,33 l", "3.90" and "7.80".
        for (int column = 0; column < 4; ++column) {
            texts.push_back(cell->getColumnLabel(column)->getString());
        }
        return texts;
    }

    // Not owned: the pointer is good only as long as the scene that holds the controller lives.
    OrderViewController* screen = nullptr;
};

} // namespace

TEST_F(OrderScreenTest, ATablesLinesWithSubLinesTheHeaderAndTheMenu) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("3"), nullptr);
    // Three lines; the one with a kitchen note carries it as a sub-line.
    EXPECT_EQ(namesOf(screen->getDisplayedLines()),
              (std::vector<std::string>{"Phở Bò – Rindfleisch-Nudelsuppe", "Bún Chả Hà Nội", "ohne Zwiebeln",
                                        "Bia Sài Gòn 0,33 l"}));
    EXPECT_EQ(rowTexts(0),
              (std::vector<std::string>{"1 x 6", "Groß Phở Bò – Rindfleisch-Nudelsuppe", "13.90", "13.90"}));
    EXPECT_EQ(rowTexts(2), (std::vector<std::string>{"", "+ ohne Zwiebeln", "", ""}));
    EXPECT_EQ(rowTexts(3), (std::vector<std::string>{"2 x 28", "Bia Sài Gòn 0,33 l", "3.90", "7.80"}));
    // The row after the last line is empty and hidden.
    ReceiptRowViewCell* after = screen->cellForLine(4);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->isVisible());

    // 13.90 for the soup and 7.80 for the two beers leave 14.90 for the Bún Chả; the note adds
    // nothing.
    EXPECT_EQ(screen->getAmountLabel()->getString(), "36.60");
    EXPECT_EQ(screen->getTableNameLabel()->getString(), "3");
    EXPECT_EQ(screen->getGuestLabel()->getString(), "ALL");
    EXPECT_EQ(screen->getGuestBlock()->getColor(), theme::SelectionBlue);
    EXPECT_FALSE(screen->getUncheckButton()->isVisible());

    // The eight groups in their display order, each with its items loaded once.
    ASSERT_EQ(screen->getMenuGroups().size(), 8u);
    EXPECT_EQ(screen->getMenuGroups()[0]->name, "Vorspeisen");
    EXPECT_EQ(screen->getMenuGroups()[7]->name, "Mittagstisch");
    EXPECT_EQ(screen->getMenuGroups()[1]->items.size(), 4u);
    // Eight groups in three columns need three rows, yet the grid counts five, as many as
    // groupTile() divides its height into.
    EXPECT_EQ(screen->getGroupsList()->gridRowCount(), 5u);
}

TEST_F(OrderScreenTest, AFreeTableShowsNoLinesAndAnAmountOfZero) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("1"), nullptr);
    EXPECT_TRUE(screen->getDisplayedLines().empty());
    // The list has one row more than there are lines. On a free table that is the single empty
    // row.
    EXPECT_EQ(screen->getOrderList()->numberOfRows(), 1u);
    EXPECT_EQ(screen->getAmountLabel()->getString(), "0.00");
    // Grey marks a table without lines; the test above expects blue for one that has some.
    EXPECT_EQ(screen->getGuestBlock()->getColor(), (Color3B{128, 128, 128}));
    EXPECT_TRUE(screen->getExitButton()->isVisible());
}

TEST_F(OrderScreenTest, SelectingALineAndUncheckingIt) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("5"), nullptr);
    // Row 1 (the duck) sits in the second row below the 82 high header.
    tap(320, 82 + 65 * 1.5f);
    ASSERT_EQ(screen->getSelectedLines().size(), 1u);
    EXPECT_EQ(screen->getSelectedLines()[0]->name, "Knusprige Ente süß-sauer");
    EXPECT_TRUE(screen->cellForLine(1)->isOn());
    EXPECT_TRUE(screen->getUncheckButton()->isVisible());

    // A reload builds new records; the selection follows the line by its id.
    const std::string id = screen->getSelectedLines()[0]->id;
    // With the lines emptied, whatever is displayed after the return must have been loaded anew.
    // Pushing a scene and popping it again is what sets off that reload.
    screen->getTable()->currentReceipt->lines.clear();
    Director::getInstance().pushScene(Scene::create());
    ASSERT_TRUE(waitIdle());
    Director::getInstance().popScene();
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->getSelectedLines().size(), 1u);
    EXPECT_EQ(screen->getSelectedLines()[0]->id, id);
    // Compares pointers on purpose. A selection still holding the old record would have the right
    // id but would no longer be one of the displayed lines.
    EXPECT_EQ(screen->getSelectedLines()[0], screen->getDisplayedLines()[1]);
    EXPECT_TRUE(screen->cellForLine(1)->isOn());

    // The first tap beside the dish actions sheet closes it; then the uncheck button.
    ASSERT_TRUE(screen->isDishSheetShown());
    tap(600, 40);
    advance(0.3f);
    EXPECT_FALSE(screen->isDishSheetShown());
    // Closing the sheet leaves the selection as it was. The second tap at the same point then
    // reaches the uncheck button that the sheet had kept from reacting.
    EXPECT_EQ(screen->getSelectedLines().size(), 1u);
    tap(600, 40);
    EXPECT_TRUE(screen->getSelectedLines().empty());
    EXPECT_FALSE(screen->cellForLine(1)->isOn());
    EXPECT_FALSE(screen->getUncheckButton()->isVisible());
}

TEST_F(OrderScreenTest, GuestPositionsFilterTheLinesAndMarkThoseWithLines) {
    signInAs("Minh Nguyễn");
    // A position beyond the table's chairs marks nothing.
    exec("INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, thanhtien, banso, thutukhachtrenban, "
         "daprintchua, thoigian) VALUES ('4', 'Edamame mit Meersalz', 1, 4.50, 4.50, '5', 12, 'Y', NOW())");
    ASSERT_NE(open("5"), nullptr);
    // Four lines belong to table 5 in the demo data, the fifth is the one added above. It counts
    // for the whole table although no chair matches its position 12.
    ASSERT_EQ(screen->getDisplayedLines().size(), 5u);

    tapAt(kGuestButton);
    ASSERT_TRUE(waitIdle());
    advance(0.2f);
    ASSERT_TRUE(screen->getCustomerPopup()->isShown());
    // Position 0 is the whole table and position n is seat n, while the seat tiles count from 0.
    // Seat 2 is therefore positions[2] but getSeatTile(1).
    const auto& positions = screen->getGuestPositions();
    ASSERT_EQ(positions.size(), 9u); // the table, 4 seats, 4 spare chairs
    // The first three are marked: the whole table and seats 1 and 2, which have lines. A cancelled
    // line is enough for a mark, since seat 2 has no other.
    std::vector<bool> marked;
    for (CustomerObject* position : positions) {
        marked.push_back(position->isSelected);
    }
    EXPECT_EQ(marked, (std::vector<bool>{true, true, true, false, false, false, false, false, false}));
    EXPECT_TRUE(screen->getCustomerPopup()->getSeatTile(1)->isOn()); // seat 2
    EXPECT_FALSE(screen->getCustomerPopup()->getSeatTile(2)->isOn());

    // Seat 2: only its line, and the amount of its lines only.
    screen->onTapCellCustomerPopupCallback(screen->getCustomerPopup(),
                                           screen->getCustomerPopup()->getSeatTile(1));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->getSelectedGuest(), positions[2]);
    EXPECT_EQ(namesOf(screen->getDisplayedLines()),
              (std::vector<std::string>{"Gebratene Nudeln mit Hähnchen"}));
    EXPECT_EQ(screen->getGuestLabel()->getString(), "2");
    EXPECT_EQ(screen->getAmountLabel()->getString(), "0.00"); // the line is cancelled

    // The whole table again.
    screen->onTapCellCustomerPopupCallback(screen->getCustomerPopup(),
                                           screen->getCustomerPopup()->getTableTile());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->getDisplayedLines().size(), 5u);
    EXPECT_EQ(screen->getGuestLabel()->getString(), "ALL");
}

TEST_F(OrderScreenTest, SeatPlanForTablesOfDifferentSizes) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("1"), nullptr);
    CustomerPopup* popup = screen->getCustomerPopup();
    // Four spare chairs are added to the seats, up to 16 positions in all, and the table tile
    // comes on top. No seats give 1 + 4 = 5 tiles, five seats give 1 + 5 + 4 = 10, and fourteen
    // give 1 + 16 = 17 instead of 19.
    struct Case {
        int seats;
        std::size_t visibleTiles; // the table tile, the seats and the spare chairs
        std::string lastLabel;
    };
    for (const Case& c : std::vector<Case>{{0, 5, "4"}, {5, 10, "9"}, {14, 17, "16"}}) {
        // A fresh record for each case, so that the changed seat count affects neither the open
        // screen nor the next case.
        RefPtr<TableObject> table = tableNamed("1");
        table->seatCount = c.seats;
        RefVector<CustomerObject> positions = DishesManager::getCustomerObjects(table.get());
        popup->reloadData(table.get(), positions);
        const auto tiles = popup->getVisibleTiles();
        ASSERT_EQ(tiles.size(), c.visibleTiles) << c.seats << " seats";
        EXPECT_EQ(tiles.back()->getCustomerObject()->positionLabel, c.lastLabel) << c.seats << " seats";
        // The first tile stands for the table and shows its name, here "1", not a seat number.
        EXPECT_EQ(tiles.front()->getLabel()->getString(), "1");
    }
    // Five seats: three above the table, two below it.
    RefPtr<TableObject> five = tableNamed("1");
    five->seatCount = 5;
    popup->reloadData(five.get(), DishesManager::getCustomerObjects(five.get()));
    // Node positions grow upwards, unlike the design-frame points used for taps, so a larger y
    // means above the table.
    const float tableY = popup->getTableTile()->getPositionY();
    int above = 0;
    int below = 0;
    // The conditional expression yields one of the two counters itself, and the increment then
    // applies to that one.
    for (int i = 0; i < 5; ++i) {
        (popup->getSeatTile(i)->getPositionY() > tableY ? above : below)++;
    }
    EXPECT_EQ(above, 3);
    EXPECT_EQ(below, 2);
}

TEST_F(OrderScreenTest, MenuGroupsItemsAndTheBackTile) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("1"), nullptr);
    tapAt(groupTile(0, 1)); // "Suppen & Phở"
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(screen->isItemsPanelShown());
    ASSERT_NE(screen->getSelectedGroup(), nullptr);
    EXPECT_EQ(screen->getSelectedGroup()->name, "Suppen & Phở");
    EXPECT_EQ(namesOf(screen->getGroupItems()),
              (std::vector<std::string>{"Wan-Tan-Suppe", "Phở Bò – Rindfleisch-Nudelsuppe",
                                        "Phở Gà – Hühner-Nudelsuppe", "Bún Bò Huế (scharf)"}));
    // The back tile and four dishes fill two rows of four columns; as with the groups, the grid
    // still counts five.
    EXPECT_EQ(screen->getItemsList()->gridRowCount(), 5u);

    // A dish with two sizes offers large above small... here large and medium ("Groß", "Normal").
    tapAt(itemTile(1, 0)); // Bún Bò Huế
    advance(0.2f);
    ASSERT_TRUE(screen->isSizeChooserShown());
    // The values are size indexes, 0 for large and 1 for medium. The labels join the general size
    // word with the dish's own name for that size.
    EXPECT_EQ(screen->getOfferedSizes(), (std::vector<int>{0, 1}));
    EXPECT_NE(visibleLabel(text("lbl_large_dish") + " (Groß)"), nullptr);
    EXPECT_NE(visibleLabel(text("lbl_medium_dish") + " (Normal)"), nullptr);
    // Dismissing adds nothing and keeps the dish waiting for its size.
    screen->tapDismissMenuDishPopup();
    advance(0.2f);
    EXPECT_FALSE(screen->isSizeChooserShown());
    // The dish stays remembered after the chooser is dismissed. The test of typed dishes with
    // sizes checks that a typed quantity does not stay with it.
    EXPECT_NE(screen->getDishToSize(), nullptr);

    tapAt(itemTile(0, 0)); // the back tile
    EXPECT_FALSE(screen->isItemsPanelShown());
}

TEST_F(OrderScreenTest, AddingADishSendsTheLineOfTheChosenSizeAndSeat) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("3"), nullptr);
    tapAt(groupTile(0, 1));
    ASSERT_TRUE(waitIdle());
    tapAt(itemTile(0, 2)); // Phở Bò, three sizes
    advance(0.2f);
    ASSERT_EQ(screen->getOfferedSizes(), (std::vector<int>{0, 1, 2}));
    // Rows follow the offered sizes, so row 2 is the third and smallest one. It shows up in the
    // values below as "Nho" and as the dish's own size name "Klein".
    screen->tapSizeRow(2);
    // What goes to the executor: the thirteen values of a new line.
    EXPECT_EQ(DatabaseUtils::queryType, DatabaseUtils::QUERY_TYPE_ADD_ORDER_LINE);
    EXPECT_EQ(DatabaseUtils::params,
              (std::vector<std::string>{"6", "TaiCho", "Nho", "3", DataManager::getInstance()->tabletId, "0",
                                        "2", "Minh Nguyễn", "Klein", "", "4", "1", "1"}));
    EXPECT_TRUE(screen->isRecentlyAdded());
    // Choosing a size uses up the waiting dish, in contrast to dismissing the chooser.
    EXPECT_EQ(screen->getDishToSize(), nullptr);
}

TEST_F(OrderScreenTest, TheKeypadComesInWithASwipeAndOrdersByNumber) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("1"), nullptr);
    SwipeGestureRecognizer* swipe = screen->getSwipeRecognizer();
    // The direction is set by hand while no touch has taken place, so the callback must look at
    // more than the direction before it shows the keypad.
    swipe->swipeDirection = SWIPE_LEFT;
    // Only a recognised swipe counts; twice shows the panel once.
    screen->onSwipe(swipe);
    EXPECT_FALSE(screen->isKeypadShown());
    // A swipe of 300 to the left, sent as six moves of 50 with a frame after each, so that the
    // recogniser sees a movement rather than a jump. All events carry the same touch id 7.
    Vec2 from = AutomationDriver::designToWorld(500, 900);
    Vec2 to = AutomationDriver::designToWorld(200, 900);
    TouchDispatcher::instance().touchBegan(7, from);
    frame();
    for (int step = 1; step <= 6; ++step) {
        TouchDispatcher::instance().touchMoved(7, from + (to - from) * (static_cast<float>(step) / 6));
        frame();
    }
    TouchDispatcher::instance().touchEnded(7, to);
    advance(0.3f);
    ASSERT_TRUE(screen->isKeypadShown());
    EXPECT_NEAR(screen->getKeypadPanel()->getPositionX(), 0, 0.5f);

    // Menu tiles do not react while the keypad is shown.
    screen->tapMenuDishItemView(nullptr);
    OrderKeyboardView* keypad = screen->getOrderKeyboard();
    ASSERT_NE(keypad, nullptr);
    // The key captions come from the restaurant's configuration; without one the keypad is
    // expected to have none.
    EXPECT_EQ(keypad->getCaptions(), DatabaseUtils::configuration ? DatabaseUtils::configuration->captions
                                                                  : std::vector<std::string>{});
    for (const char* key : {"1", "2"}) {
        screen->onTapKeyOrderKeyboardViewCallback(keypad, key);
    }
    // Typing "1" and "2" and then plus gives "12x2", by the rule that a bare number already counts
    // as one portion.
    screen->onTapPlusOrderKeyboardViewCallback(keypad);
    EXPECT_EQ(keypad->getInputText(), "12x2");

    // A number no item has: the notice, and the keypad keeps the text.
    keypad->setInputText("777");
    screen->onTapEnterOrderKeyboardViewCallback(keypad);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_order_dish_not_exists"));
    EXPECT_EQ(keypad->getInputText(), "777");
    // The popup is shared, so a notice left open could satisfy or disturb the next popup check.
    OAPopup::hide();

    // An entry without a quantity orders nothing and says why.
    keypad->setInputText("12x");
    screen->onTapEnterOrderKeyboardViewCallback(keypad);
    EXPECT_TRUE(popupShows("notification_order_enter_quantity"));
    OAPopup::hide();

    // 12x3: item 12, three of it, as one line.
    keypad->setInputText("12x3");
    screen->onTapEnterOrderKeyboardViewCallback(keypad);
    // Enter first looks the item up and adds the line afterwards. Stepping frame by frame stops as
    // soon as the add is recorded, before later queries replace it, and the limit of 600 rounds
    // with 5 ms each ends the wait after roughly three seconds if it never comes.
    for (int i = 0; i < 600 && DatabaseUtils::queryType != DatabaseUtils::QUERY_TYPE_ADD_ORDER_LINE; ++i) {
        frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(DatabaseUtils::queryType, DatabaseUtils::QUERY_TYPE_ADD_ORDER_LINE);
    ASSERT_EQ(DatabaseUtils::params.size(), 13u);
    // Of the thirteen values the first is the item number and the twelfth the quantity, so "12x3"
    // arrives as "12" and "3" in one statement.
    EXPECT_EQ(DatabaseUtils::params[0], "12");
    EXPECT_EQ(DatabaseUtils::params[11], "3");
    ASSERT_TRUE(waitIdle());
    if (OAPopup::getInstance()->isShowing()) {
        OAPopup::hide();
    }
}

TEST_F(OrderScreenTest, PermissionsByHowTheTableWasOpened) {
    // One row asks one permission for one user and one way of opening the table. A null notice
    // means that no popup may appear at all.
    struct Case {
        std::string user;
        int mode;
        const char* key;
        bool allowed;
        const char* notice;
    };
    const char* order = DataManager::kOptionOrderForPrivateTable;
    const char* payment = DataManager::kOptionPaymentForPrivateTable;
    const char* change = "lbl_allow_to_change_table_for_dish_for_private_table";
    // A normally opened table allows everything asked here. Opened for another waiter's order it
    // refuses payment and moving dishes, whatever the user's rights. Opened for payment it allows
    // ordering only to a user who may also order for others: Minh may, Anna may not.
    const std::vector<Case> cases = {
        {"Minh Nguyễn", TABLE_ACCESS_NORMAL, order, true, nullptr},
        {"Minh Nguyễn", TABLE_ACCESS_NORMAL, payment, true, nullptr},
        {"Minh Nguyễn", TABLE_ACCESS_NORMAL, change, true, nullptr},
        {"Minh Nguyễn", TABLE_ACCESS_ORDER_FOR_OTHER, order, true, nullptr},
        {"Minh Nguyễn", TABLE_ACCESS_ORDER_FOR_OTHER, payment, false,
         "notification_make_a_payment_for_private_table_failed"},
        {"Minh Nguyễn", TABLE_ACCESS_ORDER_FOR_OTHER, change, false,
         "notification_change_table_for_dish_for_private_table_failed"},
        {"Minh Nguyễn", TABLE_ACCESS_PAYMENT_FOR_OTHER, change, false,
         "notification_change_table_for_dish_for_private_table_failed"},
        // Opened to take payment: ordering needs the right to order for other waiters as well.
        {"Minh Nguyễn", TABLE_ACCESS_PAYMENT_FOR_OTHER, order, true, nullptr},
        {"Anna Schäfer", TABLE_ACCESS_PAYMENT_FOR_OTHER, order, false,
         "notification_not_allowed_to_do_something_for_this_function"},
        {"Anna Schäfer", TABLE_ACCESS_PAYMENT_FOR_OTHER, payment, true, nullptr},
    };
    for (const Case& c : cases) {
        // User and screen are set up again for each row, because the answer depends on the rights
        // in DataManager and on the access mode of the opened table.
        signInAs(c.user);
        ASSERT_NE(open("12", c.mode), nullptr);
        EXPECT_EQ(screen->checkPermission(c.key, c.user), c.allowed)
            << c.user << " mode " << c.mode << " " << c.key;
        if (c.notice) {
            EXPECT_TRUE(popupShows(c.notice)) << c.user << " mode " << c.mode << " " << c.key;
        } else {
            EXPECT_FALSE(OAPopup::getInstance()->isShowing()) << c.user << " mode " << c.mode << " " << c.key;
        }
        // Hidden before the next row, where an allowed case expects no popup to be showing.
        if (OAPopup::getInstance()->isShowing()) {
            OAPopup::hide();
        }
    }
    // A refused order adds nothing: the menu tile stops at the check.
    signInAs("Anna Schäfer");
    ASSERT_NE(open("12", TABLE_ACCESS_PAYMENT_FOR_OTHER), nullptr);
    tapAt(groupTile(0, 0));
    // The check comes as early as the group tile, so the panel with the dishes does not even open.
    EXPECT_FALSE(screen->isItemsPanelShown());
    EXPECT_TRUE(popupShows("notification_not_allowed_to_do_something_for_this_function"));
    OAPopup::hide();
}

// Table tiles are 122 wide and stand four in a row, which leaves five gaps of (640 - 488) / 5 =
// 30.4. The centre of the first tile is therefore at x = 91.4, and at y = 515 in the row tapped
// here.
TEST_F(OrderScreenTest, TheTableOverviewOpensTheOrderAndComingBackReloadsIt) {
    signInAs("Minh Nguyễn");
    // Lets the overview open the order screen itself, which the test then inspects.
    navigator->real.insert("order");
    run(TablesViewController::createScene());
    ASSERT_TRUE(waitIdle());
    // Table 5 is the first tile of the Gaststube's second row.
    tap((640 - 4 * 122) / 5.f + 61, 98 + 206 + 150 + 61);
    ASSERT_TRUE(waitIdle());
    screen = runningScreen<OrderViewController>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTable()->tableName, "5");
    EXPECT_EQ(screen->getDisplayedLines().size(), 4u);

    screen->tapExit();
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(runningScreen<TablesViewController>(), nullptr);
}

// The quick raise, against the executor's order lines: which taps give one line of more and
// which give new lines. Each case works on its own free table.
TEST_F(OrderScreenTest, TheQuickRaiseRaisesOnlyTheLineJustAddedWhileItIsFresh) {
    // Each case names the taps and the lines that must be stored after them. A raise shows as a
    // higher quantity of one line, a refused raise as a further line with quantity 1.
    struct Case {
        const char* name;
        std::string table;
        std::vector<std::string> steps; // "1" or "2": tap that spring-roll dish; "wait": 3.1 s; "sent": the
                                        // kitchen takes every line; "typed 1": item 1 on the keypad
        std::string expected;           // items_id x soluong of the table's lines, in order
    };
    // Three quick taps leave one line, "1x3". In the third case the dish "2" is the line added
    // last, so the second tap on "1" starts a new line although an older one for that dish exists.
    // A typed number gives a new line even directly after a tap on the same dish.
    const std::vector<Case> cases = {
        {"three quick taps", "1", {"1", "1", "1"}, "1x3"},
        {"a pause between taps", "2", {"1", "wait", "1"}, "1x1 1x1"},
        {"another dish between", "4", {"1", "2", "1"}, "1x1 2x1 1x1"},
        {"the line went to the kitchen", "6", {"1", "sent", "1"}, "1x1 1x1"},
        {"a typed number never raises", "7", {"1", "typed 1"}, "1x1 1x1"},
    };
    signInAs("Minh Nguyễn");
    for (const Case& c : cases) {
        ASSERT_NE(open(c.table), nullptr) << c.name;
        tapAt(groupTile(0, 0)); // Vorspeisen
        ASSERT_TRUE(waitIdle());
        for (const std::string& step : c.steps) {
            if (step == "wait") {
                // Just past the time in which an added line counts as recent.
                advance(OrderViewController::kRecentAddSeconds + 0.1f);
            } else if (step == "sent") {
                // Written straight to the database without telling the screen, so its own record
                // of the line still says unsent when the next tap comes.
                exec("UPDATE orders_temp SET daprintchua = 'Y' WHERE banso = '" + c.table + "'");
            } else if (step == "typed 1") {
                screen->showOrderKeyboardInterface();
                advance(0.2f);
                screen->getOrderKeyboard()->setInputText("1");
                screen->onTapEnterOrderKeyboardViewCallback(screen->getOrderKeyboard());
                ASSERT_TRUE(waitIdle());
                // The second wait covers work that the result of the first round sets off, such as
                // adding the line after the item has been found.
                ASSERT_TRUE(waitIdle());
            } else {
                // Column 0 is the back tile, so dish "1" is in column 1 and dish "2" in column 2.
                tapAt(itemTile(0, step == "1" ? 1 : 2));
                ASSERT_TRUE(waitIdle());
                ASSERT_TRUE(waitIdle());
            }
        }
        // Joins the rows in id order, for example to "1x1 2x1 1x1", so one comparison covers
        // number, order and quantity of the lines.
        std::string lines;
        for (const Row& row : database->query("SELECT items_id, soluong FROM orders_temp WHERE banso = '" +
                                              c.table + "' ORDER BY id")) {
            lines += (lines.empty() ? "" : " ") + row.at("items_id") + "x" + row.at("soluong");
        }
        EXPECT_EQ(lines, c.expected) << c.name;
        // A raise that is turned down must end quietly in a new line, without a notice to the
        // waiter.
        EXPECT_FALSE(OAPopup::getInstance()->isShowing()) << c.name;
    }
}

TEST_F(OrderScreenTest, TheKeypadOrdersAnItemSeveralTimesAsOneLine) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("1"), nullptr);
    screen->showOrderKeyboardInterface();
    advance(0.2f);
    OrderKeyboardView* keypad = screen->getOrderKeyboard();
    // A typed number is only ever a value: this one finds no item.
    keypad->setInputText("1' OR 'a' = 'a");
    screen->onTapEnterOrderKeyboardViewCallback(keypad);
    ASSERT_TRUE(waitIdle());
    // If the quotes in the entry became part of the statement, the condition would match items;
    // the notice shows that the whole text was looked up as a number.
    EXPECT_TRUE(popupShows("notification_order_dish_not_exists"));
    OAPopup::hide();
    keypad->setInputText("12x3");
    screen->onTapEnterOrderKeyboardViewCallback(keypad);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitIdle());
    Rows rows = database->query("SELECT items_id, soluong, thanhtien FROM orders_temp WHERE banso = '1'");
    // One row with quantity 3, not three rows. Its total of 31.50 is three times 10.50.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]["items_id"], "12");
    EXPECT_EQ(rows[0]["soluong"], "3");
    EXPECT_EQ(rows[0]["thanhtien"], "31.50");
    // The added line shows, the keypad is empty for the next entry and the table is open.
    EXPECT_EQ(keypad->getInputText(), "");
    ASSERT_EQ(screen->getDisplayedLines().size(), 1u);
    EXPECT_EQ(screen->getLastAddedLineId(), screen->getDisplayedLines()[0]->id);
    EXPECT_EQ(screen->getAmountLabel()->getString(), "31.50");
    // The table was free before, so adding the first line has to change its state too.
    EXPECT_EQ(database->scalar("SELECT trangthai FROM `table` WHERE name = '1'"), "occupied");
}

// Make-an-order marks the table for the restaurant's system when the tablet prints automatically,
// and only leaves the screen when it does not.
TEST_F(OrderScreenTest, MakeAnOrderHandsTheTableOverAndLeaves) {
    // The apostrophe in the name also takes signInAs() through the escaping of user names.
    signInAs("Seán O'Brien");
    for (const bool automation : {true, false}) {
        // Puts both flags back before each pass; otherwise the second pass would read what the
        // first one left behind.
        exec("UPDATE `table` SET from_tablet = 'N', is_selling_on_tablet = 'Y' WHERE name = '12'");
        DataManager::getInstance()->getGeneralManagerObject(DataManager::kOptionPrintAutomation)->isOn =
            automation;
        // The named scene lies under the order screen, so that leaving can be told by the name of
        // the scene running afterwards.
        RefPtr<Scene> below = Scene::create();
        below->setName("below");
        run(below);
        RefPtr<TableObject> table = tableNamed("12");
        Director::getInstance().pushScene(OrderViewController::createScene(table));
        ASSERT_TRUE(waitIdle());
        screen = runningScreen<OrderViewController>();
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(screen->getMakeAnOrderButton()->isVisible());

        tap(430, 1136 - 56);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(screentest::TestNavigator::runningPlaceholder(), "below") << automation;
        // The two flags are read as one text. "YN" means that the table was handed over, and "NY"
        // is the state set above, left untouched.
        EXPECT_EQ(database->scalar(
                      "SELECT CONCAT(from_tablet, is_selling_on_tablet) FROM `table` WHERE name = '12'"),
                  automation ? "YN" : "NY");
        // The lines themselves wait for the restaurant's system.
        EXPECT_EQ(
            database->scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '12' AND daprintchua = 'N'"),
            "3");
    }
    // A free table has nothing to hand over.
    ASSERT_NE(open("1"), nullptr);
    EXPECT_FALSE(screen->getMakeAnOrderButton()->isVisible());
}

// A typed number of a dish with sizes asks for the size and orders the typed quantity of it; a
// size chooser closed without a choice leaves the quantity behind.
TEST_F(OrderScreenTest, ATypedDishWithSizesTakesItsQuantityToTheChosenSizeOnly) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("1"), nullptr);
    OrderKeyboardView* keypad = nullptr;
    // Shows the keypad, enters the text and waits until the lookup and a possible size chooser are
    // done. `keypad` is captured by reference and fetched on each call. A failed assertion in here
    // leaves only the lambda.
    auto typeAndEnter = [&](const std::string& entry) {
        screen->showOrderKeyboardInterface();
        advance(0.2f);
        keypad = screen->getOrderKeyboard();
        keypad->setInputText(entry);
        screen->onTapEnterOrderKeyboardViewCallback(keypad);
        ASSERT_TRUE(waitIdle());
        advance(0.2f);
    };
    typeAndEnter("6x3");
    ASSERT_TRUE(screen->isSizeChooserShown());
    screen->tapDismissMenuDishPopup();
    // The menu tiles do not react while the keypad is shown, so it has to go before the group is
    // tapped.
    screen->hideOrderKeyboardInterface(ModalSheet::Animated::No);
    advance(0.3f);
    tapAt(groupTile(0, 0)); // Vorspeisen
    ASSERT_TRUE(waitIdle());
    tapAt(itemTile(0, 1)); // the spring rolls, one size
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitIdle());

    typeAndEnter("6x3");
    ASSERT_TRUE(screen->isSizeChooserShown());
    // Row 1 is the medium size, stored as "Trung".
    screen->tapSizeRow(1);
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(waitIdle());
    std::string lines;
    for (const Row& row :
         database->query("SELECT items_id, soluong, kichco FROM orders_temp WHERE banso = '1' ORDER BY id")) {
        lines += (lines.empty() ? "" : " ") + row.at("items_id") + "x" + row.at("soluong") + " " +
                 row.at("kichco");
    }
    // The spring rolls come out as 1x1: the 3 typed for the dismissed dish 6 was not carried over
    // to them. The second "6x3" keeps its quantity through the size chooser.
    EXPECT_EQ(lines, "1x1 Lon 6x3 Trung");
}

// The options sheet offers what this build can do: a dish that is not on the menu, moving a
// guest to another table, and leaving.
TEST_F(OrderScreenTest, TheOptionsSheetLeadsToTheFreeDishTheGuestMoveAndOut) {
    signInAs("Minh Nguyễn");
    struct Case {
        std::string table;
        std::string title;
        std::string destination; // "" stays on the order screen
    };
    // Table 5 has lines and table 1 has none, so the same entry can lead to another screen or
    // merely close the sheet.
    const std::vector<Case> cases = {
        {"5", text("lbl_individual_meal"), "free-dish"},
        {"5", text("lbl_split_table"), "table-chooser"},
        {"5", text("lbl_split_receipt"), "split"},
        {"1", text("lbl_split_receipt"), ""}, // no lines: only the sheet closes
        {"1", text("lbl_split_table"), ""},   // no lines: only the sheet closes
        {"5", text("lbl_exit"), "back"},
    };
    for (const Case& c : cases) {
        RefPtr<Scene> below = Scene::create();
        below->setName("back");
        run(below);
        Director::getInstance().pushScene(OrderViewController::createScene(tableNamed(c.table)));
        ASSERT_TRUE(waitIdle());
        screen = runningScreen<OrderViewController>();
        ASSERT_NE(screen, nullptr);
        // Cleared for each case, so that an empty value afterwards proves that nothing was opened.
        navigator->lastDestination.clear();

        tap(37, 40); // the options button
        advance(0.3f);
        ASSERT_TRUE(screen->isOptionsSheetShown());
        Label* entry = visibleLabel(c.title);
        ASSERT_NE(entry, nullptr) << c.title;
        // The label's centre is worked out in its own coordinates and converted to the world, so
        // the test does not depend on where the sheet places the entry. The touch is sent
        // directly, since tap() takes design-frame points.
        Vec2 at = entry->convertToWorldSpace(
            Vec2(entry->getContentSize().width / 2, entry->getContentSize().height / 2));
        // Every touch gets a new id, and the same id must be used to end it.
        TouchDispatcher::instance().touchBegan(++touchId, at);
        frame();
        TouchDispatcher::instance().touchEnded(touchId, at);
        ASSERT_TRUE(waitIdle());
        advance(0.3f);
        if (c.destination == "back") {
            EXPECT_EQ(screentest::TestNavigator::runningPlaceholder(), "back");
        } else if (!c.destination.empty()) {
            EXPECT_EQ(navigator->lastDestination, c.destination) << c.title;
            if (c.destination == "free-dish") {
                ASSERT_NE(navigator->lastTable, nullptr);
                EXPECT_EQ(navigator->lastTable->tableName, c.table);
            }
        } else {
            EXPECT_EQ(navigator->lastDestination, "") << c.title;
            EXPECT_FALSE(screen->isOptionsSheetShown());
        }
    }
    // Still the values from table 5's "lbl_split_table" case, because no later case opens the
    // chooser.
    EXPECT_EQ(navigator->lastChooserType, ENUM_SELECT_TABLE_TYPE_MOVE_GUEST);
    ASSERT_EQ(navigator->lastChooserSources.size(), 1u);
    EXPECT_EQ(navigator->lastChooserSources[0]->tableName, "5");
}

// The names of the menu's groups the tablet holds, and the items it holds for group `group`.
static std::vector<std::string> heldGroupNames() {
    std::vector<std::string> names;
    for (DishGroupObject* group : DishesManager::getInstance()->menuGroups) {
        names.push_back(group->name);
    }
    return names;
}
static std::vector<std::string> heldItemNames(const std::string& group) {
    for (DishGroupObject* held : DishesManager::getInstance()->menuGroups) {
        if (held->name == group) {
            return namesOf(held->items);
        }
    }
    return {};
}
static bool holds(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST_F(OrderScreenTest, TheMenuIsKeptAcrossVisitsUntilItsVersionMoves) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("1"), nullptr);
    ASSERT_TRUE(holds(heldGroupNames(), "Vorspeisen"));
    ASSERT_TRUE(holds(heldItemNames("Suppen & Phở"), "Wan-Tan-Suppe"));
    const std::string version =
        database->query("select version from menu_changes where id = 1").front()["version"];

    // A change whose version is put back: the next visit reads no menu and shows the kept one.
    exec("update menu set name = 'Vorspeisen (kalt)' where name = 'Vorspeisen'");
    exec("update menu_changes set version = " + version + " where id = 1");
    ASSERT_NE(open("2"), nullptr);
    EXPECT_TRUE(holds(heldGroupNames(), "Vorspeisen"));
    EXPECT_FALSE(holds(heldGroupNames(), "Vorspeisen (kalt)"));

    // Another tablet renames a dish: the version moves and the next visit reads groups and items.
    exec("update items set tenhang = 'Wan-Tan-Suppe (klein)' where tenhang = 'Wan-Tan-Suppe'");
    ASSERT_NE(open("1"), nullptr);
    EXPECT_TRUE(holds(heldGroupNames(), "Vorspeisen (kalt)"));
    EXPECT_TRUE(holds(heldItemNames("Suppen & Phở"), "Wan-Tan-Suppe (klein)"));
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());

    // The menu manager on this tablet wrote: the next visit reads it whatever the version says.
    exec("update menu set name = 'Vorspeisen' where name = 'Vorspeisen (kalt)'");
    exec("update menu_changes set version = version - 1 where id = 1");
    MenuKeeper::instance().forget();
    ASSERT_NE(open("2"), nullptr);
    EXPECT_TRUE(holds(heldGroupNames(), "Vorspeisen"));
}

// A database whose schema was not loaded again keeps no menu version: every visit reads the
// menu, and a missing version row is the same.
TEST_F(OrderScreenTest, WithoutTheMenuVersionEveryVisitReadsTheMenu) {
    for (const char* without :
         {"delete from menu_changes",
          "drop trigger menu_changes_group_insert; drop trigger menu_changes_group_update; "
          "drop trigger menu_changes_group_delete; drop trigger menu_changes_item_insert; "
          "drop trigger menu_changes_item_update; drop trigger menu_changes_item_delete; "
          "drop table menu_changes"}) {
        exec(without);
        // A tablet started afresh on this database.
        MenuKeeper::instance().reset();
        DishesManager::getInstance()->menuGroups.clear();
        signInAs("Minh Nguyễn");
        ASSERT_NE(open("1"), nullptr) << without;
        EXPECT_TRUE(holds(heldGroupNames(), "Vorspeisen")) << without;
        exec("update menu set name = 'Vorspeisen (kalt)' where name = 'Vorspeisen'");
        ASSERT_NE(open("2"), nullptr) << without;
        EXPECT_TRUE(holds(heldGroupNames(), "Vorspeisen (kalt)")) << without;
        EXPECT_FALSE(OAPopup::getInstance()->isShowing()) << without;
        exec("update menu set name = 'Vorspeisen' where name = 'Vorspeisen (kalt)'");
    }
}

// --- The dish actions sheet ---

class DishActionsTest : public OrderScreenTest {
protected:
    // Selects displayed line `index` (a dish line) by tapping its row.
    void select(std::size_t index) {
        // While the sheet is open, the first tap beside it only closes it and would not reach the
        // row. Dismissing it first keeps the lines that are already selected, so repeated calls
        // build up a selection.
        if (screen->isDishSheetShown()) {
            screen->tapDismissDishPopup();
            advance(0.3f);
        }
        // The middle of the row below the 82 high header, with rows 65 high: index 1 is at 82 +
        // 97.5 = 179.5. The index counts sub-lines too, and the list must not be scrolled.
        tap(320, 82 + 65 * (static_cast<float>(index) + 0.5f));
        advance(0.3f);
    }
    // The action ids in the order in which the sheet lists them.
    std::vector<int> offered() const {
        std::vector<int> actions;
        for (OptionObject* option : screen->getDishOptions()) {
            actions.push_back(option->actionId);
        }
        return actions;
    }
    std::string column(const std::string& statement) { return database->scalar(statement); }
    // Two rounds, because a finished change can start a reload, and then time for sheets and
    // popups to move. A failed wait ends only this helper.
    void idle() {
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(waitIdle());
        advance(0.3f);
    }
};

TEST_F(DishActionsTest, TheSheetOffersWhatTheSelectionAllows) {
    signInAs("Seán O'Brien");
    // Done before the table is opened, so that the screen loads the Mango-Lassi as a line the
    // kitchen already has.
    exec("UPDATE orders_temp SET daprintchua = 'Y' WHERE banso = '12' AND items_id = '27'");
    ASSERT_NE(open("12"), nullptr);
    // Lines: Phở Gà (unsent), the special with its note (unsent), Mango-Lassi (sent).
    ASSERT_EQ(screen->getDisplayedLines().size(), 4u);
    select(0);
    ASSERT_TRUE(screen->isDishSheetShown());
    // One unsent line gets the full list. Compared with the other tests, 6, 7, 8 and 11 disappear
    // once a sent line is selected, 7 and 12 once there are two lines, and 9 and 10 remain in each
    // of these cases.
    EXPECT_EQ(offered(), (std::vector<int>{6, 7, 8, 9, 10, 11, 12}));
    EXPECT_NE(visibleLabel(text("lbl_mark_as_to_go_for_dish")), nullptr);
    // Index 3 and not 2, because the special's note takes up a row of its own.
    select(3); // a sent line as well
    EXPECT_EQ(screen->getSelectedLines().size(), 2u);
    EXPECT_EQ(offered(), (std::vector<int>{9, 10}));
    // Called directly although the sheet does not offer it for this selection: the action must
    // check the selection itself and refuse with a notice.
    screen->tapDelete();
    EXPECT_TRUE(popupShows("notification_delete_different_dishes"));
    OAPopup::hide();
    screen->tapIncrease();
    EXPECT_TRUE(popupShows("notification_inc_or_dec_many_dishes"));
    OAPopup::hide();
    // The uncheck button clears the selection and closes the sheet.
    screen->tapUncheck();
    advance(0.3f);
    EXPECT_TRUE(screen->getSelectedLines().empty());
    EXPECT_FALSE(screen->isDishSheetShown());
}

TEST_F(DishActionsTest, RaiseLowerAndDeleteAnUnsentLine) {
    signInAs("Seán O'Brien");
    ASSERT_NE(open("12"), nullptr);
    // Kept as text, because each change reloads the lines and replaces the records.
    const std::string id = screen->getDisplayedLines()[0]->id;
    const std::string quantity = "SELECT soluong FROM orders_temp WHERE id = " + id;
    select(0);
    screen->tapIncrease();
    idle();
    EXPECT_EQ(column(quantity), "2");
    // A quantity change keeps the line selected.
    ASSERT_EQ(screen->getSelectedLines().size(), 1u);
    EXPECT_EQ(screen->getSelectedLines()[0]->id, id);
    EXPECT_EQ(screen->getSelectedLines()[0]->quantity, 2);
    screen->tapDecrease();
    idle();
    EXPECT_EQ(column(quantity), "1");
    // The last portion goes by deleting the line, after a confirmation.
    screen->tapDecrease();
    // Lowering from 1 does not store a quantity of 0; it leads to the question whether to delete
    // the line.
    ASSERT_TRUE(OAPopup::getInstance()->isOptionsMode());
    OAPopup::getInstance()->tapOk();
    idle();
    EXPECT_EQ(column("SELECT COUNT(*) FROM orders_temp WHERE id = " + id), "0");
    EXPECT_TRUE(screen->getSelectedLines().empty());
    EXPECT_EQ(screen->getDisplayedLines().size(), 3u);
}

TEST_F(DishActionsTest, ASentLineIsCancelledWithAReasonByWhoMayDeleteIt) {
    // The refused attempt comes first. It must leave the duck untouched, so that the second pass
    // can cancel the same line.
    for (const bool mayDelete : {false, true}) {
        signInAs(mayDelete ? "Minh Nguyễn" : "Technik");
        ASSERT_NE(open("5"), nullptr);
        const std::string id = screen->getDisplayedLines()[1]->id; // the duck, sent
        select(1);
        // The line has been sent, so lowering it is treated as a cancellation that needs the right
        // to delete.
        screen->tapDecrease();
        idle();
        if (!mayDelete) {
            EXPECT_TRUE(popupShows("notification_not_allowed_to_delete_dish"));
            OAPopup::hide();
            continue;
        }
        ASSERT_TRUE(screen->getReasonPopup()->isShowing());
        // Picks the second reason in the list, which has to be stored as text with the line.
        screen->onTapCellOATablePopupCallback(screen->getReasonPopup(), 1);
        idle();
        EXPECT_EQ(column("SELECT CONCAT(danhdaubixoa, '|', lydohuyxoa) FROM orders_temp WHERE id = " + id),
                  "Y|Falsch bestellt");
        // Unlike an unsent line, a cancelled one stays in the list. It is marked as deleted and
        // left out of the amount.
        EXPECT_TRUE(screen->getDisplayedLines()[1]->isDeleted);
        EXPECT_EQ(screen->getAmountLabel()->getString(), "21.10");
    }
}

TEST_F(DishActionsTest, ToGoAndPrintForTheSelectedLines) {
    signInAs("Seán O'Brien");
    ASSERT_NE(open("12"), nullptr);
    const std::string first = screen->getDisplayedLines()[0]->id;
    select(0);
    screen->tapMarkAsForHereOrToGo();
    idle();
    EXPECT_EQ(column("SELECT taichohaymangve FROM orders_temp WHERE id = " + first), "MangVe");
    // This action ends the selection, unlike a change of quantity, so the line has to be selected
    // again before printing.
    EXPECT_TRUE(screen->getSelectedLines().empty());

    select(0);
    screen->tapPrint();
    idle();
    // Printing sets both flags, and the reloaded line then counts as sent.
    EXPECT_EQ(column("SELECT CONCAT(daprintchua, inlaimonfromtablet) FROM orders_temp WHERE id = " + first),
              "YY");
    EXPECT_FALSE(screen->getDisplayedLines()[0]->isUnprinted);
    // Printing a line the kitchen has is refused and sends nothing.
    select(0);
    EXPECT_EQ(offered(), (std::vector<int>{9, 10, 12}));
    screen->tapPrint();
    EXPECT_TRUE(popupShows("notification_options_on_printed_dish"));
    OAPopup::hide();
}

TEST_F(DishActionsTest, ChangeTableHandsTheSelectedLinesToTheChooser) {
    signInAs("Seán O'Brien");
    ASSERT_NE(open("12"), nullptr);
    select(0);
    const std::string id = screen->getSelectedLines()[0]->id;
    screen->tapChangeTable();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(navigator->lastDestination, "table-chooser");
    EXPECT_EQ(navigator->lastChooserType, ENUM_SELECT_TABLE_TYPE_MOVE_DISHES);
    ASSERT_EQ(navigator->lastChooserSources.size(), 1u);
    EXPECT_EQ(navigator->lastChooserSources[0]->tableName, "12");
    // Once the lines are handed to the chooser, the screen gives up its selection.
    EXPECT_TRUE(screen->getSelectedLines().empty());
}

// Prices are typed in cents from the right, so 1, 2, 5, 0 runs through 0.01, 0.12 and 1.25 to
// 12.50, and delete moves back one digit. A ninth digit is ignored, which keeps the price at
// 999999.99 at most. Percentages are plain whole numbers capped at 100: 5, 5, 0 gives 100, and
// delete then leaves 10, not 55. Letters are ignored, and deleting the last digit gives an empty
// text.
TEST(OrderEntryTest, PriceAndPercentEntryRules) {
    struct Case {
        int mode; // 0 a price, 1 a percentage
        std::vector<std::string> keys;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, {"1"}, "0.01"},
        {0, {"1", "2"}, "0.12"},
        {0, {"1", "2", "5"}, "1.25"},
        {0, {"1", "2", "5", "0"}, "12.50"},
        {0, {"1", "2", "5", "0", "delete"}, "1.25"},
        {0, {"5", "delete"}, ""},
        {0, {"5", "x", "A"}, "0.05"},
        {0, {"9", "9", "9", "9", "9", "9", "9", "9", "9"}, "999999.99"},
        {1, {"5", "5"}, "55"},
        {1, {"5", "5", "0"}, "100"},
        {1, {"5", "5", "0", "delete"}, "10"},
        {1, {"7", "delete"}, ""},
    };
    for (const Case& c : cases) {
        std::string text;
        for (const std::string& key : c.keys) {
            text = key == "delete" ? OrderViewController::priceOrPercentAfterDelete(c.mode, text)
                                   : OrderViewController::priceOrPercentAfterKey(c.mode, text, key);
        }
        EXPECT_EQ(text, c.expected) << "mode " << c.mode << ", " << c.keys.size() << " keys";
    }
}

TEST_F(DishActionsTest, AManualPriceASaleOffAndADiscountOnTheBill) {
    signInAs("Seán O'Brien");
    ASSERT_NE(open("12"), nullptr);
    // Types into the price and percentage panel, which a test must have opened first. Enter uses
    // whatever the panel was opened for, so the same helper serves the price, the sale-off and the
    // bill discount.
    auto type = [this](const std::vector<std::string>& keys) {
        ASSERT_TRUE(screen->isInputPanelShown());
        InputKeyboardView* keypad = screen->getInputKeyboard();
        for (const std::string& key : keys) {
            screen->onTapKeyInputKeyboardViewCallback(keypad, key);
        }
        screen->onTapEnterInputKeyboardViewCallback(keypad);
        idle();
    };
    // A manual price of 8.50 for the Phở Gà (10.90 from the menu).
    const std::string pho = screen->getDisplayedLines()[0]->id;
    select(0);
    screen->tapFreePrice();
    advance(0.3f);
    // The menu price appears as a placeholder and is not part of the text, so typing starts from
    // an empty entry.
    EXPECT_EQ(screen->getInputKeyboard()->getTextField()->getTextField()->getPlaceholder(), "10.90");
    type({"8", "5", "0"});
    EXPECT_EQ(column("SELECT CONCAT(orig_price_no_extra, '|', thanhtien) FROM orders_temp WHERE id = " + pho),
              "8.50|8.50");
    EXPECT_TRUE(screen->getSelectedLines().empty());

    // 10 % off both unsent dishes; the hand-set price now shows as a sub-line under the first.
    EXPECT_EQ(screen->getDisplayedLines()[1]->lineKind, LINE_KIND_FREE_PRICE);
    select(0);
    select(2);
    ASSERT_EQ(screen->getSelectedLines().size(), 2u);
    // With two lines selected, 7 and 12 are missing from the offer; the rest stays because both
    // are unsent.
    EXPECT_EQ(offered(), (std::vector<int>{6, 8, 9, 10, 11}));
    screen->tapSaleOffDish();
    advance(0.3f);
    type({"1", "0"});
    EXPECT_EQ(column("SELECT GROUP_CONCAT(phantramgiam ORDER BY id) FROM orders_temp WHERE banso = '12' AND "
                     "daprintchua = 'N'"),
              "10.00,10.00,0.00"); // the lassi was not selected

    // 12 % on the whole bill, through the options sheet.
    tap(37, 40);
    advance(0.3f);
    screen->tapDiscountReceipt();
    advance(0.3f);
    type({"1", "2"});
    EXPECT_EQ(column("SELECT giam FROM `table` WHERE name = '12'"), "12.00");
    // The table's row holds the percentage, 12.00, while the receipt holds the fraction 0.12.
    EXPECT_NEAR(screen->getTable()->currentReceipt->discountRate, 0.12, 1e-9);
    // Summed from the stored line totals, which already contain the hand-set price and the 10
    // percent. The bill discount then comes on top, leaving 88 percent. Cancelled lines are
    // excluded, as in the amount shown on the screen.
    const std::string total =
        column("SELECT SUM(thanhtien) FROM orders_temp WHERE banso = '12' AND danhdaubixoa = 'N'");
    EXPECT_EQ(screen->getAmountLabel()->getString(),
              NativeUtils::currencyWithFullFormat(std::stod(total) * 0.88));
}

// Course titles: a new one picked from the restaurant's titles, one renamed and one removed by
// emptying its text; an empty new title adds nothing.
TEST_F(DishActionsTest, CourseTitlesAreAddedRenamedAndRemoved) {
    signInAs("Thomas Müller");
    ASSERT_NE(open("A1"), nullptr);
    OrderSequencePopup* popup = screen->getOrderSequencePopup();
    // Course titles are stored as order lines with items_id 1001. The query joins both text
    // columns of each title, since adding and renaming have to keep them equal.
    const std::string titles =
        "SELECT GROUP_CONCAT(CONCAT(tenhang, '/', bonname) ORDER BY id) FROM orders_temp "
        "WHERE banso = 'A1' AND items_id = '1001'";

    // Nothing typed: the popup closes and nothing is added.
    screen->tapOrderSequence();
    idle();
    ASSERT_TRUE(popup->isShown());
    ASSERT_EQ(popup->getTitles().size(), 6u);
    // The first of the restaurant's titles is merely a suggestion. Pressing enter on the untouched
    // field must not take it as typed text.
    EXPECT_EQ(popup->getPlaceHolder(), "Vorspeise");
    popup->tapEnter();
    idle();
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(column(titles), "Vorspeise/Vorspeise");

    // A title picked from the list.
    screen->tapOrderSequence();
    idle();
    // Calls the list's touch callback for the second title directly. Picking only fills the input;
    // nothing is stored until enter.
    popup->onCellTouched(popup->getListView(), popup->getListView()->cellAtRow(1), Vec2());
    EXPECT_EQ(popup->getInputText(), "Hauptgang");
    popup->tapEnter();
    idle();
    EXPECT_FALSE(popup->isShown());
    EXPECT_EQ(column(titles), "Vorspeise/Vorspeise,Hauptgang/Hauptgang");
    EXPECT_EQ(
        column("SELECT thutukhachtrenban FROM orders_temp WHERE banso = 'A1' AND tenhang = 'Hauptgang'"),
        "1");

    // The first course title, tapped in the list: renamed, then removed.
    ASSERT_EQ(screen->getDisplayedLines()[0]->lineKind, LINE_KIND_COURSE_TITLE);
    // Moves the list to the offset at which the first line sits directly below the header, where
    // the following taps expect it.
    screen->getOrderList()->setContentOffset(screen->getOrderList()->minContainerOffset(),
                                             ListView::Animated::No);
    frame();
    tap(320, 82 + 65 * 0.5f);
    idle();
    ASSERT_TRUE(popup->isShown());
    EXPECT_EQ(popup->getInputText(), "Vorspeise");
    // The quotes have to be stored as they are, in both text columns.
    popup->setInputText("Vorspeisen 'kalt'");
    popup->tapEnter();
    idle();
    EXPECT_EQ(column(titles), "Vorspeisen 'kalt'/Vorspeisen 'kalt',Hauptgang/Hauptgang");

    tap(320, 82 + 65 * 0.5f);
    idle();
    // An emptied text removes the title when an existing one is being edited, while for a new
    // title it merely closes the popup.
    popup->tapClear();
    popup->tapEnter();
    idle();
    EXPECT_EQ(column(titles), "Hauptgang/Hauptgang");
    EXPECT_FALSE(popup->isShown());
}

// Make-a-payment takes the exit's place on a table with lines and opens the payment of the whole
// table or of the seat shown; notes and spices open their screen for the selected lines.
TEST_F(DishActionsTest, PaymentNotesAndSpicesLeadToTheirScreens) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open("5"), nullptr);
    EXPECT_TRUE(screen->getMakeAPaymentButton()->isVisible());
    EXPECT_FALSE(screen->getExitButton()->isVisible());
    tap(106, 1136 - 56);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(navigator->lastDestination, "payment");
    EXPECT_EQ(navigator->lastPaymentType, MAKE_A_PAYMENT_WHOLE_TABLE);

    ASSERT_NE(open("5"), nullptr);
    screen->onTapCellCustomerPopupCallback(screen->getCustomerPopup(),
                                           screen->getCustomerPopup()->getSeatTile(0));
    ASSERT_TRUE(waitIdle());
    ASSERT_EQ(screen->getSelectedGuest(), screen->getGuestPositions()[1]);
    screen->tapMakeAPayment();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(navigator->lastPaymentType, MAKE_A_PAYMENT_GUEST);
    EXPECT_EQ(screen->getSelectedGuest(), screen->getGuestPositions()[0]);

    // Opened to order for another waiter: the payment is refused and says why.
    ASSERT_NE(open("5", TABLE_ACCESS_ORDER_FOR_OTHER), nullptr);
    navigator->lastDestination.clear();
    screen->tapMakeAPayment();
    EXPECT_TRUE(popupShows("notification_make_a_payment_for_private_table_failed"));
    EXPECT_EQ(navigator->lastDestination, "");
    OAPopup::hide();
    ASSERT_TRUE(waitIdle());
    // A finger on the dimmed icon or its caption is told the same.
    for (float y : {1136 - 56.0f, 1136 - 20.0f}) {
        tap(106, y);
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(popupShows("notification_make_a_payment_for_private_table_failed")) << y;
        EXPECT_EQ(navigator->lastDestination, "");
        OAPopup::hide();
        ASSERT_TRUE(waitIdle());
    }

    // Spices for a sent line, notes only for lines not yet sent.
    ASSERT_NE(open("5"), nullptr);
    select(1);
    screen->tapNote();
    EXPECT_TRUE(popupShows("notification_options_on_printed_dish"));
    OAPopup::hide();
    screen->tapSpice();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(navigator->lastDestination, "notes-and-spices");
    EXPECT_EQ(navigator->lastDisplayType, DISPLAY_TYPE_SPICE);
    EXPECT_TRUE(screen->getSelectedLines().empty());
}

// A long dish name takes a second line of its row at a readable size, as on the payment
// screen; a course title of the column's full 255 characters draws as readable text, its start
// kept and the rest cut with "…", not shrunk into a thin line.
TEST_F(OrderScreenTest, LongNamesAndTitlesStayReadableInTheOrderList) {
    signInAs("Minh Nguyễn");
    const std::string dish = "Gebratene Reisbandnudeln mit Rindfleisch";
    std::string title;
    while (title.size() < 255) {
        title += "Hauptgang ";
    }
    title.resize(255);
    exec("INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, thanhtien, banso, thutukhachtrenban, "
         "daprintchua, thoigian) VALUES ('4', '" +
         dish + "', 1, 4.50, 4.50, '5', 0, 'Y', NOW())");
    exec("INSERT INTO orders_temp (items_id, tenhang, bonname, soluong, giatien, thanhtien, banso, "
         "thutukhachtrenban, daprintchua, thoigian) VALUES ('1001', '" +
         title + "', '" + title + "', 0, 0, 0, '5', 0, 'Y', NOW())");
    ASSERT_NE(open("5"), nullptr);
    bool sawDish = false;
    bool sawTitle = false;
    for (std::size_t i = 0; i < screen->getDisplayedLines().size(); ++i) {
        ReceiptRowViewCell* cell = screen->cellForLine(i);
        if (!cell) {
            continue;
        }
        if (cell->getColumnLabel(1)->getString() == dish) {
            sawDish = true;
            Label* name = cell->getColumnLabel(1);
            // Two lines in the row's height: well over half the size, where one line shrank to a
            // third of it.
            EXPECT_GE(name->getRenderedFontSize(), 0.6f * name->getFontSize()) << name->getRenderedFontSize();
            auto oneLine = Label::createWithTTF("Reis", name->getFontFile(), name->getRenderedFontSize());
            EXPECT_GE(name->getTextSize().height, 2 * oneLine->getTextSize().height - 2) << "a second line";
            EXPECT_LE(name->getTextSize().height, cell->getContentSize().height + 0.5f);
        }
        Label* header = cell->getRowTitleLabel();
        if (header && header->isVisible() && header->getString().rfind("Hauptgang", 0) == 0) {
            sawTitle = true;
            EXPECT_GE(header->getRenderedFontSize() + 0.5f, 0.75f * cell->getFontSize());
            EXPECT_GT(header->getString().size(), 20u);
            EXPECT_EQ(header->getString().substr(header->getString().size() - 3), "…");
            EXPECT_LE(header->getTextSize().width, cell->getContentSize().width + 0.5f);
        }
    }
    EXPECT_TRUE(sawDish);
    EXPECT_TRUE(sawTitle);
}
