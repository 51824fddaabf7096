/*
 * Drives the course-title list and its entry form through simulated taps and typing, and checks
 * each change both on the screen and in the `tieudedotdat` table. The fixture puts an empty scene
 * at the bottom of the stack, pushes the list over it and lets the list open the form through the
 * test navigator. Both are the same controller class, told apart by type, so a test compares
 * pointers to learn which one is running. Work started by a tap ends later, so waitIdle() has to
 * come before a result is read.
 */
#include "screens/OrderSequenceViewController.h"
#include "data/DishesManager.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class CourseTitlesScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it is
        // checked again here before the navigator and the director are used.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The form itself has to run in these tests, because they type into its name field and
        // press its OK button.
        navigator->real = {"course-title-form"};
        // Something under the list, for the list's own Back.
        Director::getInstance().runWithScene(Scene::create());
        frame();
    }

    // The result is null when another screen is running, so callers assert on it before going on.
    // The null second argument goes with the list type, which edits no single title.
    OrderSequenceViewController* openList() {
        Director::getInstance().pushScene(
            OrderSequenceViewController::createScene(ORDER_SEQUENCE_LIST, nullptr));
        EXPECT_TRUE(waitIdle());
        return runningScreen<OrderSequenceViewController>();
    }

    // Reads what the screen holds, while storedNames() reads the table. Comparing both with the
    // same expectation shows that a change was saved and that the list was loaded again
    // afterwards.
    std::vector<std::string> names(const OrderSequenceViewController* screen) {
        std::vector<std::string> shown;
        for (const OrderSequenceObject* title : screen->getShownTitles()) {
            shown.push_back(title->name);
        }
        return shown;
    }

    std::vector<std::string> storedNames() {
        std::vector<std::string> stored;
        for (Row& row : database->query("SELECT name FROM tieudedotdat ORDER BY id")) {
            stored.push_back(row["name"]);
        }
        return stored;
    }

    // Row `index` of the list and the bar buttons, in the design frame.
    void tapRow(int index) { tap(320, 98 + 80 * index + 40); }
    // The bar lies 65 above the bottom edge, at y = 1071. On the list, x = 332 opens a new title,
    // 443 edits and 557 deletes; on the form, 557 is the OK button.
    void tapBar(float x) { tap(x, 1136 - 65); }

    // The text is added to what the field already holds, so replacing a name takes
    // deleteBackward() calls first.
    static void type(OrderSequenceViewController* form, const std::string& text) {
        form->getNameField()->getTextField()->insertText(text);
    }

    // In id order, as storedNames() sorts them. The third entry therefore is the row with id 3
    // that the rename test expects in its statement.
    const std::vector<std::string> demo = {"Vorspeise",       "Hauptgang",           "Nachspeise",
                                           "Getränke zuerst", "Kinderteller zuerst", "Món chính sau"};
};

TEST_F(CourseTitlesScreenTest, TheListShowsTheStoredTitlesAndSelectsOne) {
    OrderSequenceViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(names(screen), demo);
    EXPECT_EQ(DishesManager::getInstance()->courseTitles.size(), demo.size());
    EXPECT_NE(visibleLabel("Món chính sau"), nullptr);
    // Opacity stands for availability here: 0 while no title is selected, 255 once one is.
    EXPECT_EQ(screen->getEditButton()->getOpacity(), 0);

    tapRow(1);
    ASSERT_NE(screen->getSelectedTitle(), nullptr);
    EXPECT_EQ(screen->getSelectedTitle()->name, "Hauptgang");
    EXPECT_TRUE(screen->rowForIndex(1)->isOn());
    EXPECT_EQ(screen->getEditButton()->getOpacity(), 255);
    EXPECT_EQ(screen->getDeleteButton()->getOpacity(), 255);
    // One title at a time is selected. A tap on another row moves the selection, and a second tap
    // on the same row clears it.
    tapRow(2);
    EXPECT_EQ(screen->getSelectedTitle()->name, "Nachspeise");
    EXPECT_FALSE(screen->rowForIndex(1)->isOn());
    tapRow(2);
    EXPECT_EQ(screen->getSelectedTitle(), nullptr);
    EXPECT_EQ(screen->getDeleteButton()->getOpacity(), 0);
    // Hidden buttons do nothing; the spacer row is no title.
    tapBar(443);
    // The six titles take rows 0 to 5, so row 8 lies beyond the last of them.
    tapRow(8);
    EXPECT_EQ(screen->getSelectedTitle(), nullptr);
    // Still -1 means that the tap on the hidden edit button opened no form.
    EXPECT_EQ(navigator->lastCourseTitleFormType, -1);
}

TEST_F(CourseTitlesScreenTest, ANewTitleIsSavedOnlyWithAName) {
    OrderSequenceViewController* list = openList();
    ASSERT_NE(list, nullptr);
    tapBar(332);
    ASSERT_TRUE(waitIdle());
    OrderSequenceViewController* form = runningScreen<OrderSequenceViewController>();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->getType(), ORDER_SEQUENCE_NEW);
    EXPECT_NE(visibleLabel(text("header_create_new")), nullptr);
    EXPECT_NE(visibleLabel(text("lbl_name") + ":"), nullptr);
    EXPECT_EQ(form->getOkButton()->getOpacity(), 0);
    type(form, "K");
    EXPECT_EQ(form->getOkButton()->getOpacity(), 255);
    form->getNameField()->getTextField()->deleteBackward();
    EXPECT_EQ(form->getOkButton()->getOpacity(), 0);
    // Blanks alone do not count as a name. They stay in the field, so the next text is typed
    // behind them, yet the stored name expected below starts with "Chef's": saving drops the
    // leading blanks.
    type(form, "   ");
    EXPECT_EQ(form->getOkButton()->getOpacity(), 0);
    // The apostrophe and the backslash would break or alter the SQL statement if the name were not
    // escaped.
    type(form, "Chef's Tipp \\ süß");

    tapBar(557);
    ASSERT_TRUE(waitIdle());
    // The form has closed; the list has read the titles again.
    EXPECT_EQ(runningScreen<OrderSequenceViewController>(), list);
    std::vector<std::string> expected = demo;
    expected.push_back("Chef's Tipp \\ süß");
    EXPECT_EQ(storedNames(), expected);
    EXPECT_EQ(names(list), expected);
}

TEST_F(CourseTitlesScreenTest, RenamingChangesOnlyThatTitle) {
    OrderSequenceViewController* list = openList();
    ASSERT_NE(list, nullptr);
    tapRow(2);
    tapBar(443);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(navigator->lastCourseTitleFormType, ORDER_SEQUENCE_EDIT);
    OrderSequenceViewController* form = runningScreen<OrderSequenceViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->getNameField()->getString(), "Nachspeise");
    EXPECT_EQ(form->getOkButton()->getOpacity(), 255);
    // Six deletions turn "Nachspeise" into "Nach", and the typed "tisch" makes it "Nachtisch".
    for (int i = 0; i < 6; ++i) {
        form->getNameField()->getTextField()->deleteBackward();
    }
    type(form, "tisch");
    // Emptied so that the statement checked below must come from this tap. It is read before
    // waitIdle(), since later queries of the reload could replace it.
    DatabaseUtils::params.clear();
    tapBar(557);
    ASSERT_FALSE(DatabaseUtils::params.empty());
    EXPECT_EQ(DatabaseUtils::params[0], "UPDATE `tieudedotdat` SET `name` = 'Nachtisch' WHERE `id` = 3");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(runningScreen<OrderSequenceViewController>(), list);
    std::vector<std::string> expected = demo;
    expected[2] = "Nachtisch";
    EXPECT_EQ(storedNames(), expected);
    EXPECT_EQ(names(list), expected);
    // The renamed title is still the selected one.
    ASSERT_NE(list->getSelectedTitle(), nullptr);
    EXPECT_EQ(list->getSelectedTitle()->name, "Nachtisch");

    // A title deleted on another tablet meanwhile: the save fails and the form stays as typed.
    tapBar(443);
    ASSERT_TRUE(waitIdle());
    form = runningScreen<OrderSequenceViewController>();
    // Removes the row behind the open form's back, so the update finds no row with id 3.
    ASSERT_TRUE(database->exec("DELETE FROM tieudedotdat WHERE id = 3"));
    type(form, "!");
    tapBar(557);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_update_database_failed"));
    EXPECT_EQ(runningScreen<OrderSequenceViewController>(), form);
    EXPECT_EQ(form->getNameField()->getString(), "Nachtisch!");
}

TEST_F(CourseTitlesScreenTest, DeletingAsksFirstAndLeavesOpenLinesAlone) {
    Rows before = database->query("SELECT id, tenhang FROM orders_temp WHERE items_id = '1001' ORDER BY id");
    // With no such lines the comparison at the end would hold without proving anything.
    ASSERT_FALSE(before.empty());
    OrderSequenceViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    tapRow(0);
    tapBar(557);
    advance(0.2f);
    OAPopup* popup = OAPopup::getInstance();
    ASSERT_TRUE(popup->isShowing());
    EXPECT_TRUE(popup->isOptionsMode());
    EXPECT_EQ(popup->getMessageLabel()->getString(), text("notification_delete_confirmation"));
    // Cancel keeps it.
    popup->tapCancel();
    EXPECT_EQ(storedNames(), demo);

    // No row is tapped again: the cancelled question has left the title selected.
    tapBar(557);
    advance(0.2f);
    popup->tapOk();
    ASSERT_TRUE(waitIdle());
    std::vector<std::string> expected(demo.begin() + 1, demo.end());
    EXPECT_EQ(storedNames(), expected);
    EXPECT_EQ(names(screen), expected);
    EXPECT_EQ(screen->getSelectedTitle(), nullptr);
    // The order lines that carry the title keep their text.
    EXPECT_EQ(database->query("SELECT id, tenhang FROM orders_temp WHERE items_id = '1001' ORDER BY id"),
              before);
}

} // namespace
