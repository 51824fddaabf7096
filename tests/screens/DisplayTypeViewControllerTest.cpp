/*
 * Plays the screen for notes and spices against a test database and checks that what is tapped
 * ends up in the rows of orders_temp. A test inserts unsent lines, reads them back as DishObjects,
 * opens the screen on them through the Navigator and then taps buttons, enter and delete. Work may
 * still be running after a tap, so waitIdle() comes before the results are looked at. The checks
 * set the database columns beside the entries the screen lists and, in places, beside the
 * DishObjects handed over, which the screen updates too.
 */
#include "screens/DisplayTypeViewController.h"

#include "app/Navigator.h"
#include "screens/ScreenTestFixture.h"
#include "ui/MenuDishRowViewCell.h"
#include "ui/OAPopup.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class DisplayTypeScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before anything else is set up.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        signInAs("Minh Nguyễn");
        navigator->real.insert("notes-and-spices");
    }

    // An order line of table `table` as the order screen holds it (no entries yet).
    RefPtr<DishObject> orderLine(const std::string& id) {
        Rows rows =
            database->query("SELECT id, banso, giatien, daprintchua FROM orders_temp WHERE id = " + id);
        EXPECT_EQ(rows.size(), 1u);
        auto line = DishObject::create();
        line->id = rows.front().at("id");
        line->tableName = rows.front().at("banso");
        line->price = std::stod(rows.front().at("giatien"));
        // Not read from the row: addUnsentLine() inserts a quantity of 1.
        line->quantity = 1;
        // 'N' in daprintchua marks a line that has not been printed yet; the kitchen test below
        // turns it to 'Y'.
        line->isUnprinted = rows.front().at("daprintchua") == "N";
        return line;
    }
    // Every line starts at a price of 10.90 for table 5, the base of the sums in the tests. The
    // highest id is the new row's as long as ids rise and nothing else inserts in between.
    std::string addUnsentLine(const std::string& name) {
        EXPECT_TRUE(
            database->exec("INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, thanhtien, "
                           "daprintchua, danhdaubixoa, banso, thutukhachtrenban, thoigian) VALUES ('7', '" +
                           name + "', 1, 10.90, 10.90, 'N', 'N', '5', 1, NOW())"));
        return database->query("SELECT MAX(id) AS id FROM orders_temp").front().at("id");
    }
    // An SQL NULL comes back as the text "NULL" and a row that does not exist as an empty string,
    // so a test can tell the two apart.
    std::string column(const std::string& id, const std::string& what) {
        Rows rows =
            database->query("SELECT IFNULL(" + what + ", 'NULL') AS v FROM orders_temp WHERE id = " + id);
        return rows.empty() ? "" : rows.front().at("v");
    }
    DisplayTypeViewController* open(const RefVector<DishObject>& lines, ENUM_DISPLAY_TYPE type) {
        EXPECT_TRUE(Navigator::get().openNotesAndSpices(lines, type));
        EXPECT_TRUE(waitIdle());
        return runningScreen<DisplayTypeViewController>();
    }
    // Taps the grid button showing `name`.
    static void tapButton(DisplayTypeViewController* screen, const std::string& name) {
        // Finds only buttons of the page now shown, so a test has to turn the page first. Each
        // grid item fills a row of its own, which makes i the row number and view 0 its button.
        for (std::size_t i = 0; i < screen->getGridItems().size(); ++i) {
            if (screen->getGridItems()[i]->name == name) {
                auto* cell = static_cast<MenuDishRowViewCell*>(screen->getGrid()->cellAtRow(i));
                ASSERT_NE(cell, nullptr) << name;
                screen->tapMenuDishItemView(cell->getMenuDishItemView(0));
                return;
            }
        }
        FAIL() << name << " is not on this page";
    }
    static std::vector<std::string> entryNames(DisplayTypeViewController* screen) {
        std::vector<std::string> names;
        for (DishObject* entry : screen->getEntries()) {
            names.push_back(entry->name);
        }
        return names;
    }
};

TEST_F(DisplayTypeScreenTest, SpicesFromTwoPagesAManualPriceAndADeletionReachTheLineToTheCent) {
    const std::string id = addUnsentLine("Phở Gà");
    RefVector<DishObject> lines;
    lines.pushBack(orderLine(id));
    DisplayTypeViewController* screen = open(lines, DISPLAY_TYPE_SPICE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getGridItems().front()->name, "extra scharf");
    EXPECT_FALSE(screen->isAcceptOffered());

    // A button's text with its price.
    tapButton(screen, "Chili extra");
    EXPECT_EQ(screen->getTextField()->getString(), "Chili extra");
    screen->tapEnter();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(column(id, "giavi_text"), "Chili extra");
    // The button brings its own price of 0.50: 10.90 + 0.50 = 11.40. That is why no keypad is
    // asked for.
    EXPECT_EQ(column(id, "giatien"), "11.40");
    EXPECT_FALSE(screen->isPriceKeypadShown());

    // Two buttons make a text of their own: price 0, and the keypad asks for one.
    screen->onTapCellOATablePopupCallback(screen->getPageList(), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->getPage(), 2);
    tapButton(screen, "Glasnudeln");
    tapButton(screen, "große Portion");
    EXPECT_EQ(screen->getTextField()->getString(), "Glasnudeln große Portion");
    screen->tapEnter();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(screen->isPriceKeypadShown());
    // The digits fill the amount from the cents upwards: 2, 4 and 0 make 240 cents, shown as 2.40.
    for (const char* key : {"2", "4", "0"}) {
        screen->onTapKeyInputKeyboardViewCallback(screen->getPriceKeypad(), key);
    }
    EXPECT_EQ(screen->getPriceKeypad()->getInputText(), "2.40");
    screen->onTapEnterInputKeyboardViewCallback(screen->getPriceKeypad());
    ASSERT_TRUE(waitIdle());
    // The second entry goes into the second pair of columns and leaves the first untouched.
    EXPECT_EQ(column(id, "giavi_text_2"), "Glasnudeln große Portion");
    EXPECT_EQ(column(id, "giavi_price_2"), "2.40");
    // 11.40 + 2.40 = 13.80. With a quantity of 1 the line total in thanhtien is the same.
    EXPECT_EQ(column(id, "giatien"), "13.80");
    EXPECT_EQ(column(id, "thanhtien"), "13.80");

    // Deleting the first entry moves the second up and takes its price off.
    ReceiptRowViewCell* first = static_cast<ReceiptRowViewCell*>(screen->getEntryList()->cellAtRow(0));
    ASSERT_NE(first, nullptr);
    screen->tapDeleteReceiptRowViewCellCallback(first);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(entryNames(screen), (std::vector<std::string>{"Glasnudeln große Portion"}));
    EXPECT_EQ(column(id, "giavi_text"), "Glasnudeln große Portion");
    EXPECT_EQ(column(id, "giavi_text_2"), "NULL");
    // Only the price of the deleted entry goes: 13.80 - 0.50 = 13.30, with the 2.40 typed by hand
    // still included.
    EXPECT_EQ(column(id, "giatien"), "13.30");
}

TEST_F(DisplayTypeScreenTest, NotesGoToEveryUnsentLineAndTheSecondMovesUpWhenTheFirstGoes) {
    const std::string a = addUnsentLine("Phở Gà");
    const std::string b = addUnsentLine("Phở Bò");
    RefVector<DishObject> both;
    both.pushBack(orderLine(a));
    both.pushBack(orderLine(b));
    DisplayTypeViewController* screen = open(both, DISPLAY_TYPE_NOTE);
    ASSERT_NE(screen, nullptr);
    // The notes written to several lines stay listed: a second one joins the first on every
    // line instead of replacing it, and deleting the first moves the second up on both.
    for (const char* note : {"ohne Zwiebeln", "glutenfrei"}) {
        tapButton(screen, note);
        screen->tapEnter();
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(entryNames(screen), (std::vector<std::string>{"ohne Zwiebeln", "glutenfrei"}));
    for (const std::string& id : {a, b}) {
        // ghichu holds the first note and ghichu2 the second; both lines must have the same two in
        // the same order.
        EXPECT_EQ(column(id, "ghichu"), "ohne Zwiebeln");
        EXPECT_EQ(column(id, "ghichu2"), "glutenfrei");
    }
    // The DishObjects given to the screen are kept in step with the database, and not just the
    // first of them.
    EXPECT_EQ(both[1]->noteLines.size(), 2u);
    screen->tapDeleteReceiptRowViewCellCallback(
        static_cast<ReceiptRowViewCell*>(screen->getEntryList()->cellAtRow(0)));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(entryNames(screen), (std::vector<std::string>{"glutenfrei"}));
    for (const std::string& id : {a, b}) {
        EXPECT_EQ(column(id, "ghichu"), "glutenfrei");
        EXPECT_EQ(column(id, "ghichu2"), "NULL");
    }
    screen->tapBack();
    ASSERT_TRUE(waitIdle());

    // One line with two notes; a third is refused; deleting the first moves the second up.
    RefVector<DishObject> one;
    // The new object carries no notes, although ghichu of this row still holds "glutenfrei". The
    // screen goes by the object, so "vegan" takes the first place and the old note is overwritten.
    one.pushBack(orderLine(a));
    screen = open(one, DISPLAY_TYPE_NOTE);
    ASSERT_NE(screen, nullptr);
    // A line has room for two notes, so "wenig Salz" finds both places taken and must change
    // neither the list nor the row.
    for (const char* note : {"vegan", "Soße separat", "wenig Salz"}) {
        tapButton(screen, note);
        screen->tapEnter();
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(entryNames(screen), (std::vector<std::string>{"vegan", "Soße separat"}));
    EXPECT_EQ(column(a, "ghichu"), "vegan");
    EXPECT_EQ(column(a, "ghichu2"), "Soße separat");
    screen->tapDeleteReceiptRowViewCellCallback(
        static_cast<ReceiptRowViewCell*>(screen->getEntryList()->cellAtRow(0)));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(column(a, "ghichu"), "Soße separat");
    EXPECT_EQ(column(a, "ghichu2"), "NULL");
}

TEST_F(DisplayTypeScreenTest, ANoteForALineTheKitchenGotMeanwhileIsRefusedAndNothingIsWritten) {
    const std::string id = addUnsentLine("Phở Gà");
    RefVector<DishObject> lines;
    lines.pushBack(orderLine(id));
    DisplayTypeViewController* screen = open(lines, DISPLAY_TYPE_NOTE);
    ASSERT_NE(screen, nullptr);
    // Marks the line as printed behind the screen's back. The DishObject still says unprinted, so
    // the refusal can only come from the state of the row at the time of writing.
    ASSERT_TRUE(database->exec("UPDATE orders_temp SET daprintchua = 'Y' WHERE id = " + id));
    tapButton(screen, "vegan");
    screen->tapEnter();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_update_database_failed"));
    EXPECT_EQ(column(id, "ghichu"), "NULL");
    // The refused note must not linger in memory either: neither the list on the screen nor the
    // DishObject may show what the database does not have.
    EXPECT_TRUE(screen->getEntries().empty());
    EXPECT_TRUE(lines.front()->noteLines.empty());
    // The text stays for another try.
    EXPECT_EQ(screen->getTextField()->getString(), "vegan");
}

} // namespace
