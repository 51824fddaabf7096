/*
 * Drives the menu manager page through its list and form modes by simulated taps and typed text.
 * Each test opens the page through the fixture, either as the running scene or pushed over another
 * one, so that a saved form has something to fall back to. Results are checked in three places:
 * the page's own getters, what the navigator recorded, and direct SQL against the test database.
 * Opening, saving and coming back finish asynchronously, so the tests wait for the page to go idle
 * before they look at any of these.
 */
#include "screens/MenuManagerViewController.h"
#include "data/DishesManager.h"
#include "data/PalettesManager.h"
#include "engine/TextInput.h"
#include "objects/Money.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Resets the in-memory menu and palette singletons around each test, because they outlive the
// scenes and would carry one test's groups or colour choice into the next.
class MenuManagerScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // A skipped or failed base set-up leaves nothing to build on, so the singletons and the
        // navigator are not touched then.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Drops a colour selection still held in memory; the group form test counts on starting
        // from the first colour.
        PalettesManager::destroyInstance();
        DishesManager::getInstance()->menuGroups.clear();
        // Names the destinations the navigator opens as real screens, so that a tap in the list
        // can lead to the actual page.
        navigator->real = {"menu-manager", "menu-manager-page"};
    }

    void TearDown() override {
        PalettesManager::destroyInstance();
        // GoogleTest runs TearDown even after a skipped SetUp, when there may be no database; the
        // groups are only cleared when there is one.
        if (database) {
            DishesManager::getInstance()->menuGroups.clear();
        }
        ScreenTestFixture::TearDown();
    }

    // Opens a page as the given screen would, and waits for its rows.
    MenuManagerViewController* open(ENUM_MENU_MANAGER_TYPE type, DishGroupObject* group = nullptr,
                                    DishObject* item = nullptr) {
        // The page sits in its scene under tag 1. Group and item have to be set before the scene
        // runs, because the page loads its content for them once it starts.
        RefPtr<Scene> scene = MenuManagerViewController::createScene(type);
        auto* page = static_cast<MenuManagerViewController*>(scene->getChildByTag(1));
        page->setCurrentGroup(group);
        page->setCurrentItem(item);
        run(scene);
        EXPECT_TRUE(waitIdle());
        // Gives null when the running scene holds no such page, so callers assert on the result
        // before using it.
        return runningScreen<MenuManagerViewController>();
    }

    // Pushes a page over an empty screen, set up as the screen below would.
    MenuManagerViewController* push(ENUM_MENU_MANAGER_TYPE type, DishGroupObject* group = nullptr,
                                    DishObject* item = nullptr) {
        Director& director = Director::getInstance();
        // Adds an empty base scene only when nothing runs yet. With a list already open the form
        // goes on top of that list, and saving returns to it.
        if (!director.getRunningScene()) {
            director.runWithScene(Scene::create());
            frame();
        }
        RefPtr<Scene> scene = MenuManagerViewController::createScene(type);
        auto* page = static_cast<MenuManagerViewController*>(scene->getChildByTag(1));
        page->setCurrentGroup(group);
        page->setCurrentItem(item);
        director.pushScene(scene);
        EXPECT_TRUE(waitIdle());
        return runningScreen<MenuManagerViewController>();
    }

    // Types into a form field as the system keyboard does.
    static void typeInto(OATextField* field, const std::string& text) {
        // Adds to what the field already holds: " & Säfte" typed into "Getränke" gives "Getränke &
        // Säfte". Call clear() first to replace a text.
        field->getTextField()->insertText(text);
        frame();
    }
    static void clear(OATextField* field) {
        // Empties the field through the backspace path, so the form notices the change as it would
        // from a user, for example by hiding OK.
        while (!field->getString().empty()) {
            field->getTextField()->deleteBackward();
        }
        frame();
    }
};

// Row `row` of a list (0 at the top) and the bottom bar's buttons, in the design frame.
float rowY(int row) {
    // Rows are 65 high and start at 98; adding 32 aims at the middle. Row 0 gives 130, row 1 gives
    // 195.
    return 98 + 65 * row + 32;
}
constexpr float kBarY = 1071;
constexpr float kViewDetailX = 217;
constexpr float kCreateNewX = 332;
constexpr float kEditX = 443;
constexpr float kDeleteX = 557;
// Same spot as Delete: the list pages show Delete there, the forms show OK.
constexpr float kOkX = 557;

TEST_F(MenuManagerScreenTest, GroupsListSelectsAndOpensThePages) {
    MenuManagerViewController* page = open(MENU_MANAGER_GROUPS);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> orders;
    // The display order is a string, so plain text sorting would put "10" between "1" and "2".
    for (const DishGroupObject* group : page->getGroups()) {
        orders.push_back(group->displayOrder);
    }
    // By length first: "10" after "7".
    EXPECT_EQ(orders, (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "10"}));
    EXPECT_EQ(page->getGroups()[0]->courseTypeName, text("lbl_appetizer"));
    EXPECT_NE(visibleLabel("Vorspeisen"), nullptr);
    EXPECT_FALSE(page->isRowActionShown());

    // Without a selection only Create new acts.
    tap(kEditX, kBarY);
    tap(kDeleteX, kBarY);
    // Gives a popup time to appear, so that finding none below means something.
    advance(0.3f);
    EXPECT_TRUE(navigator->lastDestination.empty());
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());

    tap(200, rowY(1));
    ASSERT_NE(page->getSelectedGroup(), nullptr);
    EXPECT_EQ(page->getSelectedGroup()->name, "Suppen & Phở");
    EXPECT_TRUE(page->isRowActionShown());
    // A second tap on the selected row clears the selection; the third tap below selects it again
    // for the cases that follow.
    tap(200, rowY(1));
    EXPECT_EQ(page->getSelectedGroup(), nullptr);
    EXPECT_FALSE(page->isRowActionShown());
    tap(200, rowY(1));

    // With no real destinations left, the navigator records the type and group it was asked for. A
    // scene is still pushed, which is why each round pops one to get back to the list.
    navigator->real.clear();
    struct Case {
        float x;
        ENUM_MENU_MANAGER_TYPE opened;
        bool withGroup;
    };
    for (const Case c :
         {Case{kViewDetailX, MENU_MANAGER_ITEMS, true}, Case{kEditX, MENU_MANAGER_EDIT_GROUP, true},
          Case{kCreateNewX, MENU_MANAGER_NEW_GROUP, false}}) {
        SCOPED_TRACE(c.opened);
        tap(c.x, kBarY);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(navigator->lastMenuManagerType, c.opened);
        // Create new has to pass no group although one is selected; the other two buttons pass the
        // selected one.
        EXPECT_EQ(navigator->lastMenuGroup.get(), c.withGroup ? page->getSelectedGroup() : nullptr);
        Director::getInstance().popScene();
        ASSERT_TRUE(waitIdle());
        // Coming back reads the groups again and keeps the selection.
        ASSERT_EQ(runningScreen<MenuManagerViewController>(), page);
        ASSERT_NE(page->getSelectedGroup(), nullptr);
        EXPECT_EQ(page->getSelectedGroup()->name, "Suppen & Phở");
    }
}

TEST_F(MenuManagerScreenTest, ItemsAreListedByNumberLengthThenNumber) {
    ASSERT_TRUE(
        database->exec("INSERT INTO menu (id, name, loai_mon_an, color, thutusapxepkhihienthi) VALUES "
                       "(40, 'Test', 'Nuoc', -7682730, '40')"));
    // The numbers are chosen to tell the sort orders apart: as plain text they would come out as
    // 501, 5002, 502. They are also inserted out of order, so insertion order cannot pass either.
    ASSERT_TRUE(database->exec(
        "INSERT INTO items (items_id, tenhang, nhomhang, giale1, color, bophanphucvu) VALUES "
        "('5002', 'C', '40', 1234.5, NULL, 'PhaChe19'), ('502', 'B', '40', 2, -7682730, 'Bep'), "
        "('501', 'A', '40', 0, NULL, 'Sushi')"));
    // Built by hand instead of read from the list; id and groupKey both hold the "40" that the
    // items carry in nhomhang.
    auto group = DishGroupObject::create();
    group->id = "40";
    group->groupKey = "40";
    group->name = "Test";
    MenuManagerViewController* page = open(MENU_MANAGER_ITEMS, group);
    ASSERT_NE(page, nullptr);
    std::vector<std::string> numbers;
    for (const DishObject* item : page->getItems()) {
        numbers.push_back(item->id);
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"501", "502", "5002"}));
    // The page also fills the item list of the group it was given, not just its own.
    EXPECT_EQ(group->items.size(), 3u);
    EXPECT_EQ(page->getTitleLabel()->getString(), text("lbl_menu_manager") + ": Test");
    EXPECT_NE(visibleLabel("1,234.50"), nullptr);
    EXPECT_NE(visibleLabel(text("lbl_bar_19")), nullptr);
    // Item 501 has a NULL colour and falls back to mid grey.
    EXPECT_EQ(page->getItems()[0]->color, Color3B(128, 128, 128));
    // The column holds an opaque ARGB value as a signed 32-bit integer: -7682730 is 0xFF8AC556,
    // which gives red 138, green 197, blue 86.
    EXPECT_EQ(page->getItems()[1]->color, Color3B(138, 197, 86));
}

TEST_F(MenuManagerScreenTest, GroupFormWritesEscapedTextsAndAClampedOrder) {
    struct Case {
        const char* order;
        const char* stored;
    };
    // The order is clamped to 1 to 999: 12345 becomes 999, while 0 and -3 become 1. Text that is
    // no number also ends up as 1.
    const Case cases[] = {{"0", "1"}, {"12345", "999"}, {"-3", "1"}, {"abc", "1"}, {"42", "42"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        MenuManagerViewController* page = push(MENU_MANAGER_NEW_GROUP);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getNumberField()->getString(), "999");
        EXPECT_FALSE(page->isOkShown());
        // The name is missing: OK stays hidden and does nothing.
        tap(kOkX, kBarY);
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(runningScreen<MenuManagerViewController>(), page);

        // Quotes and a backslash test the escaping, and the appended order makes each name unique,
        // so the query below can expect exactly one row.
        const std::string name = std::string("Tom's \\ \"Bar\" ") + c.order;
        typeInto(page->getNameField(), name);
        // The field starts with 999, so without clearing it, typing 42 would give 99942.
        clear(page->getNumberField());
        EXPECT_FALSE(page->isOkShown());
        typeInto(page->getNumberField(), c.order);
        EXPECT_TRUE(page->isOkShown());
        // Calls the popup's callback directly instead of tapping a row; entry 3 is the dessert
        // course, stored as "TrangMieng".
        page->onTapCellOATablePopupCallback(page->getCourseTypePopup(), 3);
        EXPECT_EQ(page->getChooserLabel()->getString(), text("lbl_dessert"));
        tap(kOkX, kBarY);
        ASSERT_TRUE(waitIdle());
        // Saved: the form has closed.
        EXPECT_EQ(runningScreen<MenuManagerViewController>(), nullptr);
        // The typed name is the search key, so a row is found only if the form stored it character
        // for character.
        Rows rows =
            database->query("SELECT thutusapxepkhihienthi, loai_mon_an, color FROM menu WHERE name = '" +
                            DatabaseUtils::escapeString(name) + "'");
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0]["thutusapxepkhihienthi"], c.stored);
        EXPECT_EQ(rows[0]["loai_mon_an"], "TrangMieng");
        // A fresh tablet's colour: the first of the first palette.
        const Color4B first = PalettesManager::sharedInstance()->getCurrentColor();
        EXPECT_EQ(rows[0]["color"],
                  std::to_string(DishesManager::getColorIndex(Color3B(first.r, first.g, first.b))));
    }
}

TEST_F(MenuManagerScreenTest, EditedGroupIsUpdatedByIdWithItsOwnColourAndCourse) {
    auto group = DishGroupObject::create();
    group->id = "6";
    group->groupKey = "6";
    group->name = "Getränke";
    group->displayOrder = "6";
    group->courseType = "Nuoc";
    group->color = DishesManager::getColor("-12801336", {});
    MenuManagerViewController* page = push(MENU_MANAGER_EDIT_GROUP, group);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getNameField()->getString(), "Getränke");
    EXPECT_EQ(page->getNumberField()->getString(), "6");
    EXPECT_EQ(page->getChosenColor(), group->color);
    EXPECT_EQ(page->getSelectedCourseType()->code, "Nuoc");
    // Both required fields are filled from the group, so OK is available before anything is typed.
    EXPECT_TRUE(page->isOkShown());
    typeInto(page->getNameField(), " & Säfte");
    tap(kOkX, kBarY);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(runningScreen<MenuManagerViewController>(), nullptr);
    // Colour and course were not touched in the form and must come back exactly as set, down to
    // the integer -12801336.
    EXPECT_EQ(
        database->scalar("SELECT CONCAT(name, '|', thutusapxepkhihienthi, '|', color, '|', loai_mon_an) "
                         "FROM menu WHERE id = 6"),
        "Getränke & Säfte|6|-12801336|Nuoc");
    // Still eight groups: the save changed the existing row and inserted none.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM menu"), "8");
}

TEST_F(MenuManagerScreenTest, ItemFormRefusesPricesThatAreNoAmountAndNumbersInUse) {
    auto group = DishGroupObject::create();
    group->id = "1";
    group->groupKey = "1";
    group->courseType = "KhaiVi";
    group->color = Color3B(10, 20, 30);
    MenuManagerViewController* page = push(MENU_MANAGER_NEW_ITEM, group);
    ASSERT_NE(page, nullptr);
    // A new item takes its group's colour.
    EXPECT_EQ(page->getChosenColor(), Color3B(10, 20, 30));
    typeInto(page->getNumberField(), "77");
    typeInto(page->getNameField(), "Reisbällchen");
    EXPECT_FALSE(page->isOkShown());
    const std::string before = database->scalar("SELECT COUNT(*) FROM items");

    // OK accepts a tap with any of these texts, and the price is checked only then. Refused are
    // signs, thousands separators, more than two decimals, a dot without digits on both sides, and
    // amounts that are too large. "2.5" further down passes.
    for (const char* price : {"abc", "1,234.50", "1.2.3", "-2", "2.", "2.555", ".5", "100000000"}) {
        SCOPED_TRACE(price);
        clear(page->getPriceField());
        typeInto(page->getPriceField(), price);
        tap(kOkX, kBarY);
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(popupShows("notification_invalid_price"));
        // Closes the notice so that the next round's taps reach the form again.
        OAPopup::hide();
        EXPECT_EQ(runningScreen<MenuManagerViewController>(), page);
        // The refused text stays in the field for the user to correct.
        EXPECT_EQ(page->getPriceField()->getString(), price);
    }
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM items"), before);

    // Item 1 exists already, in this very group.
    clear(page->getPriceField());
    // A valid price is needed here, or the price notice would come up instead of the one about the
    // number.
    typeInto(page->getPriceField(), "2.5");
    clear(page->getNumberField());
    typeInto(page->getNumberField(), "1");
    tap(kOkX, kBarY);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_item_number_in_use"));
    OAPopup::hide();
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM items"), before);
    // The unchanged name shows that the existing item was not overwritten either.
    EXPECT_EQ(database->scalar("SELECT tenhang FROM items WHERE items_id = '1'"),
              "Gỏi cuốn – Sommerrollen (2 Stück)");

    clear(page->getNumberField());
    typeInto(page->getNumberField(), "77");
    // Entry 2 of the department popup, stored as "Sushi".
    page->onTapCellOATablePopupCallback(page->getServiceDeptPopup(), 2);
    tap(kOkX, kBarY);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(runningScreen<MenuManagerViewController>(), nullptr);
    // One save fills several columns from one input: the name goes into tenhang and bonname, and
    // 2.5 into both price columns as 2.50. The course is taken from the group.
    EXPECT_EQ(
        database->scalar("SELECT CONCAT_WS('|', tenhang, bonname, nhomhang, giale1, gialemangve1, color, "
                         "loai_mon_an, bophanphucvu) FROM items WHERE items_id = '77'"),
        "Reisbällchen|Reisbällchen|1|2.50|2.50|" +
            std::to_string(DishesManager::getColorIndex(Color3B(10, 20, 30))) + "|KhaiVi|Sushi");
}

TEST_F(MenuManagerScreenTest, EditedItemShowsAPlainPriceAndIsFoundByItsOldNumber) {
    // A price above a thousand matters here: the list writes such amounts with a comma, which the
    // form refuses, so the edit form has to show it without one.
    ASSERT_TRUE(database->exec("UPDATE items SET giale1 = 1234.50 WHERE items_id = '2'"));
    auto group = DishGroupObject::create();
    group->id = "1";
    group->groupKey = "1";
    MenuManagerViewController* list = open(MENU_MANAGER_ITEMS, group);
    ASSERT_NE(list, nullptr);
    ASSERT_GE(list->getItems().size(), 2u);
    DishObject* item = list->getItems()[1];
    ASSERT_EQ(item->id, "2");
    EXPECT_EQ(item->serviceDepartment, "Bep");

    struct Case {
        const char* number;
        const char* price;
    };
    // The same number (no check needed), then a new one.
    for (const Case c : {Case{"2", "3.10"}, Case{"2002", "12"}}) {
        SCOPED_TRACE(c.number);
        MenuManagerViewController* page = push(MENU_MANAGER_EDIT_ITEM, group, item);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getNumberField()->getString(), item->id);
        // From the second round on, item is the record found after the previous save, so this also
        // checks that the saved price comes back into the form.
        EXPECT_EQ(page->getPriceField()->getString(), Money::format2(item->price));
        EXPECT_EQ(page->getSelectedServiceDepartment()->code, "Bep");
        EXPECT_EQ(page->getChosenColor(), item->color);
        clear(page->getNumberField());
        typeInto(page->getNumberField(), c.number);
        clear(page->getPriceField());
        typeInto(page->getPriceField(), c.price);
        tap(kOkX, kBarY);
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(OAPopup::getInstance()->isShowing());
        ASSERT_EQ(runningScreen<MenuManagerViewController>(), list);
        // The list below has read the items again.
        item = nullptr;
        // The reload may have replaced the records, so the item is looked up again by its new
        // number rather than through the old pointer.
        for (DishObject* shown : list->getItems()) {
            if (shown->id == c.number) {
                item = shown;
            }
        }
        ASSERT_NE(item, nullptr);
        EXPECT_DOUBLE_EQ(item->price, Money::parse(c.price));
    }
    EXPECT_EQ(list->getItems()[0]->id, "1");
    // Searched by name, since the number is what changed: the row that was item 2 is now 2002,
    // with 12.00 in both price columns.
    EXPECT_EQ(
        database->scalar("SELECT CONCAT_WS('|', items_id, giale1, gialemangve1) FROM items WHERE tenhang = "
                         "'Chả giò – Frühlingsrollen'"),
        "2002|12.00|12.00");
    // Nothing remains under the old number, so the item was renumbered and not copied.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM items WHERE items_id = '2'"), "0");
}

TEST_F(MenuManagerScreenTest, DeletingAsksFirstAndLeavesTheGroupsItems) {
    MenuManagerViewController* page = open(MENU_MANAGER_GROUPS);
    ASSERT_NE(page, nullptr);
    // Counted beforehand so the check after the deletion does not depend on how many items the
    // test data holds.
    const std::string items = database->scalar("SELECT COUNT(*) FROM items WHERE nhomhang = '1'");
    tap(200, rowY(0));
    ASSERT_EQ(page->getSelectedGroup()->name, "Vorspeisen");
    tap(kDeleteX, kBarY);
    advance(0.3f);
    EXPECT_TRUE(popupShows("notification_delete_confirmation"));
    // Cancel deletes nothing.
    OAPopup::getInstance()->tapCancel();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM menu WHERE id = 1"), "1");

    // No new row tap is needed: cancelling kept the group selected.
    tap(kDeleteX, kBarY);
    advance(0.3f);
    OAPopup::getInstance()->tapOk();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM menu WHERE id = 1"), "0");
    // Only the group's row goes; its items stay in the table and keep the group number 1.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM items WHERE nhomhang = '1'"), items);
    EXPECT_EQ(page->getGroups().size(), 7u);
    // The selected group no longer exists, so the reload clears the selection and hides the row
    // actions with it.
    EXPECT_EQ(page->getSelectedGroup(), nullptr);
    EXPECT_FALSE(page->isRowActionShown());
    EXPECT_EQ(visibleLabel("Vorspeisen"), nullptr);
}

TEST_F(MenuManagerScreenTest, ThePickedColourPaintsTheButtonAndIsRemembered) {
    MenuManagerViewController* page = push(MENU_MANAGER_NEW_GROUP);
    ASSERT_NE(page, nullptr);
    page->tapInputColor();
    advance(0.5f);
    PalettesTableView* picker = page->getPalettePicker();
    ASSERT_TRUE(picker->isVisible());
    // Gives null for a palette row that is not on display, hence the assertion before the swatch
    // is used.
    PaletteRowViewCell* row = picker->visibleRow(2);
    ASSERT_NE(row, nullptr);
    PaletteItemView* swatch = row->getPaletteItemView(7);
    const Size size = swatch->getContentSize();
    // The swatch's centre is already in world coordinates, so the touch is sent to the dispatcher
    // directly; tap() takes design-frame points.
    const Vec2 world = swatch->convertToWorldSpace(Vec2(size.width / 2, size.height / 2));
    TouchDispatcher::instance().touchBegan(++touchId, world);
    frame();
    TouchDispatcher::instance().touchEnded(touchId, world);
    frame();
    EXPECT_FALSE(picker->isVisible());
    // Row 2 and swatch 7 are also the palette and colour indexes, and the same pair is expected in
    // the key-value store below.
    const Color4B chosen = PalettesManager::sharedInstance()->palettes[2]->colors[7];
    EXPECT_EQ(page->getChosenColor(), Color3B(chosen.r, chosen.g, chosen.b));
    EXPECT_EQ(page->getColorButton()->getColor(), chosen);
    EXPECT_EQ(KeyValueStore::instance().getInteger(PalettesManager::kSelectedPaletteKey), 2);
    EXPECT_EQ(KeyValueStore::instance().getInteger(PalettesManager::kSelectedColorKey), 7);

    // The next new group starts with it; a tap beside the picker only closes it.
    Director::getInstance().popScene();
    ASSERT_TRUE(waitIdle());
    page = push(MENU_MANAGER_NEW_GROUP);
    // The first form was popped without saving a group, so the colour is remembered from the
    // moment it is picked.
    EXPECT_EQ(page->getChosenColor(), Color3B(chosen.r, chosen.g, chosen.b));
    page->tapInputColor();
    advance(0.5f);
    // A point near the lower left corner, outside the picker.
    tap(10, 1130);
    EXPECT_FALSE(page->getPalettePicker()->isVisible());
    EXPECT_EQ(PalettesManager::sharedInstance()->selectedColorId, 7);
}

} // namespace

// In every language the groups' column heads and the rows' texts (a course type such as
// "Основное блюдо" among them) stay readable: a second line or the language's short form, never
// a caption shrunk far below its size.
TEST_F(MenuManagerScreenTest, GroupHeadsAndRowsStayReadableInEveryLanguage) {
    for (LanguageObject* language : LanguageManager::getInstance()->getLanguageObjects()) {
        // Set before the page opens, so that its labels are created in this language.
        LanguageManager::setLanguageObject(language);
        MenuManagerViewController* page = open(MENU_MANAGER_GROUPS);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getListPanel(), nullptr);
        std::vector<Label*> labels;
        for (const auto& head : page->getListPanel()->getColumnHeads()) {
            labels.push_back(head.get());
        }
        // A group of the main course, so its name shows in the course column.
        for (DishGroupObject* group : page->getGroups()) {
            group->courseTypeName = text("lbl_main_dishes");
        }
        // The cells still show the old course names; reloading refills them from the changed
        // groups.
        page->getList()->reloadData(ListView::ReloadOffset::Keep);
        for (std::size_t row = 0; row < page->getGroups().size(); ++row) {
            auto* cell = dynamic_cast<ReceiptRowViewCell*>(page->getList()->cellAtRow(row));
            // Rows without a cell on display are skipped, as there is no label to measure.
            if (!cell) {
                continue;
            }
            for (int column = 0; column < cell->getColumnCount(); ++column) {
                labels.push_back(cell->getColumnLabel(column));
            }
        }
        // Keeps the test from passing because hardly any labels were collected.
        ASSERT_GT(labels.size(), 4u);
        for (Label* label : labels) {
            if (label->getString().empty()) {
                continue;
            }
            // The drawn size may shrink to three quarters of the set size, with half a point of
            // tolerance: a caption set at 24 must be drawn at 17.5 or more.
            EXPECT_GE(label->getRenderedFontSize() + 0.5f, 0.75f * label->getFontSize())
                << language->languageCode << ": " << label->getString();
            // An ellipsis would mean the text was cut to fit instead of wrapped or shortened.
            EXPECT_EQ(label->getString().find("…"), std::string::npos)
                << language->languageCode << ": " << label->getString();
        }
    }
    // The language is shared by the whole program, so the first one is put back for the tests that
    // run afterwards.
    LanguageManager::setLanguageObject(LanguageManager::getInstance()->getLanguageObjects()[0]);
}
