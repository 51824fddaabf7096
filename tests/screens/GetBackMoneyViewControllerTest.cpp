/*
 * Plays through the cash count a user makes after signing in: choosing a template, typing counts
 * per denomination and recording the total. Templates load asynchronously into DataManager, and
 * the screen edits a copy of the chosen one, from which the labels and totals are derived. OK
 * either records the count as opening cash or, in edit mode, saves the template under its offset.
 * Most steps are taps at design points, with time advanced for animations and a wait for idle
 * after database work; direct handler calls are used where timing against a pending answer
 * matters.
 */
#include "screens/GetBackMoneyViewController.h"
#include "screens/HomeViewController.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <map>

using namespace engine;

namespace {

// Design points (origin top left) of the cash count.
const std::map<ENUM_MONEY_TYPE, Vec2> kMoney = {{ENUM_MONEY_TYPE_EURO_2, {560, 363}},
                                                {ENUM_MONEY_TYPE_EURO_5, {160, 543}},
                                                {ENUM_MONEY_TYPE_EURO_50, {480, 686}},
                                                {ENUM_MONEY_TYPE_EURO_100, {160, 830}},
                                                {ENUM_MONEY_TYPE_EURO_200, {480, 830}}};
constexpr Vec2 kTemplatesButton{64, 974};
constexpr Vec2 kExitButton{160, 1091};
constexpr Vec2 kOkButton{480, 1091};
// A point outside the keypad and the popup; a tap here cancels the first and dismisses the second.
constexpr Vec2 kBackdrop{320, 200};
// The count keypad.
const std::map<char, Vec2> kCountKeys = {
    {'0', {320, 997}}, {'1', {106, 724}}, {'2', {320, 724}}, {'3', {534, 724}}, {'7', {106, 906}}};
constexpr Vec2 kCountEnter{534, 1044};
// The template chooser.
constexpr Vec2 kTemplate[4] = {{168, 376}, {472, 376}, {168, 536}, {472, 536}};
constexpr Vec2 kCheckbox{320, 681};
constexpr Vec2 kChooserBack{320, 1091};

class CashCountTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // Failures in the base SetUp do not stop this function by themselves, so it must check
        // before touching DataManager.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Lets the exit path reach the actual sign-in screen, which the last test looks for by
        // type.
        navigator->real.insert("sign-in");
        DataManager* data = DataManager::getInstance();
        // The user is written into DataManager directly. This name must match a row in users,
        // because recording the count updates that row.
        data->userName = "Anna Schäfer";
        data->userDisplayName = data->userName;
        data->userPasswordHash = HomeViewController::md5Hex("1111");
    }

    // Opens the cash count and waits for the templates.
    void open() {
        // The wait lets the template query finish; before that the screen holds an empty template.
        // An ASSERT here leaves just this helper, and the calling test carries on.
        run(GetBackMoneyViewController::createScene());
        ASSERT_TRUE(waitIdle());
        screen = runningScreen<GetBackMoneyViewController>();
        ASSERT_NE(screen, nullptr);
    }
    void tapAt(Vec2 p) { tap(p.x, p.y); }
    // Opens the keypad for a denomination, types `digits` and confirms.
    void enterCount(ENUM_MONEY_TYPE type, const std::string& digits) {
        // Both maps are read with at(), which throws for a missing key, so a new test must first
        // add its denomination or digit there. Passing no digits presses enter on an empty keypad.
        tapAt(kMoney.at(type));
        // The keypad is given time to open, since taps on its keys depend on their position.
        advance(0.2f);
        ASSERT_TRUE(screen->isInputKeyboardShown());
        for (char c : digits) {
            tapAt(kCountKeys.at(c));
        }
        tapAt(kCountEnter);
        advance(0.2f);
    }
    int countOf(ENUM_MONEY_TYPE type) const {
        // Indexing by type works because a template's moneyObjects are ordered by denomination,
        // which the first test verifies.
        return screen->getWorkingTemplate()->moneyObjects[type]->count;
    }
    std::string totalLabel() const { return screen->getTotalLabel()->getString(); }

    GetBackMoneyViewController* screen = nullptr;
};

TEST_F(CashCountTest, TemplatesAreBuiltFromTheirRows) {
    // Template 1 without its 2-euro count (NULL), template 3 with three 100-euro notes, and a
    // row at a position the tablet does not have.
    ASSERT_TRUE(database->exec(
        "ALTER TABLE `users_tienbandau_template` MODIFY `2eur` INT NULL;"
        "UPDATE `users_tienbandau_template` SET `2eur` = NULL WHERE `offset` = 1;"
        "UPDATE `users_tienbandau_template` SET `100eur` = 3 WHERE `offset` = 3;"
        "INSERT INTO `users_tienbandau_template` (`offset`, `500eur`, `totalnumbers`, `totalmoney`) "
        "VALUES (7, 2, 2, 1000.00)"));
    // The rows must be changed before this call, as the screen reads them while opening.
    open();

    const RefVector<MoneyTemplateObject>& templates = DataManager::getInstance()->moneyTemplates;
    // The row at offset 7 is dropped and does not add a fifth template. Offsets start at 1 and the
    // vector at 0, so offset 3 is templates[2].
    ASSERT_EQ(templates.size(), 4u);
    for (MoneyTemplateObject* moneyTemplate : templates) {
        ASSERT_EQ(moneyTemplate->moneyObjects.size(), std::size_t(ENUM_MONEY_TYPE_COUNT));
        for (int type = 0; type < ENUM_MONEY_TYPE_COUNT; ++type) {
            EXPECT_EQ(moneyTemplate->moneyObjects[type]->moneyType, type);
        }
        // The two 500-euro notes of the dropped row must not turn up in one of the four templates.
        EXPECT_EQ(moneyTemplate->moneyObjects[ENUM_MONEY_TYPE_EURO_500]->count, 0);
    }
    MoneyObject* hundreds = templates[2]->moneyObjects[ENUM_MONEY_TYPE_EURO_100];
    EXPECT_EQ(hundreds->count, 3);
    EXPECT_DOUBLE_EQ(hundreds->unitValue, 100);
    EXPECT_EQ(hundreds->iconPath, "images/icos/ico_euro_100.png");
    // Totals follow the pieces: 145.65 plus the three notes.
    EXPECT_DOUBLE_EQ(templates[2]->totalMoney, 445.65);
    // The UPDATE changed 100eur but left the row's stored totals alone, so 103 has to come from
    // adding up the counts: 100 other pieces plus 3 notes.
    EXPECT_EQ(templates[2]->totalNumbers, 103);

    // The screen works on a copy of the first template, whose 2-euro count is 0.
    EXPECT_NE(screen->getWorkingTemplate(), templates[0]);
    EXPECT_EQ(countOf(ENUM_MONEY_TYPE_EURO_2), 0);
    EXPECT_EQ(screen->getCountLabel(ENUM_MONEY_TYPE_EURO_2)->getString(), "0");
    EXPECT_EQ(screen->getCountLabel(ENUM_MONEY_TYPE_EURO_2)->getColor(), Color3B::WHITE);
    EXPECT_EQ(screen->getCountLabel(ENUM_MONEY_TYPE_EURO_5)->getString(), "4");
    EXPECT_EQ(screen->getCountLabel(ENUM_MONEY_TYPE_EURO_5)->getColor(), Color3B(138, 197, 86));
    // The usual 168.80 minus the five missing 2-euro coins: 168.80 - 5 * 2 = 158.80. A NULL count
    // is therefore worth zero and does not spoil the total.
    EXPECT_EQ(totalLabel(), "158.80 €");
}

TEST_F(CashCountTest, TypingZeroLowersTheTotalAndCancellingKeepsTheCount) {
    open();
    ASSERT_EQ(countOf(ENUM_MONEY_TYPE_EURO_2), 5);
    ASSERT_EQ(totalLabel(), "168.80 €");

    // "0" is a real entry and replaces the count of 5. It has to be told apart from an empty
    // keypad, which changes nothing.
    enterCount(ENUM_MONEY_TYPE_EURO_2, "0");
    EXPECT_FALSE(screen->isInputKeyboardShown());
    EXPECT_EQ(countOf(ENUM_MONEY_TYPE_EURO_2), 0);
    EXPECT_EQ(screen->getCountLabel(ENUM_MONEY_TYPE_EURO_2)->getString(), "0");
    EXPECT_EQ(screen->getCountLabel(ENUM_MONEY_TYPE_EURO_2)->getColor(), Color3B::WHITE);
    // Five coins fewer: 85 pieces become 80, and the total falls by 10.00.
    EXPECT_EQ(screen->getWorkingTemplate()->totalNumbers, 80);
    EXPECT_EQ(totalLabel(), "158.80 €");

    // Typed, then the backdrop: nothing changes.
    tapAt(kMoney.at(ENUM_MONEY_TYPE_EURO_100));
    advance(0.2f);
    tapAt(kCountKeys.at('7'));
    // The digit is held by the keypad until enter is pressed, so the working template has not
    // changed yet and cancelling has nothing to undo.
    EXPECT_EQ(screen->getInputKeyboard()->getInputText(), "7");
    tapAt(kBackdrop);
    advance(0.3f);
    EXPECT_FALSE(screen->isInputKeyboardShown());
    EXPECT_EQ(countOf(ENUM_MONEY_TYPE_EURO_100), 0);
    EXPECT_EQ(totalLabel(), "158.80 €");

    // Enter on an empty keypad only closes it.
    enterCount(ENUM_MONEY_TYPE_EURO_5, "");
    EXPECT_FALSE(screen->isInputKeyboardShown());
    EXPECT_EQ(countOf(ENUM_MONEY_TYPE_EURO_5), 4);
}

TEST_F(CashCountTest, TickedCheckboxEditsAndSavesTheChosenTemplate) {
    open();
    tapAt(kTemplatesButton);
    ASSERT_TRUE(screen->isTemplateChooserShown());
    // The tick must be set before a template is tapped, because it decides whether the choice
    // starts a count or opens the template for editing.
    tapAt(kCheckbox);
    EXPECT_TRUE(screen->isTemplateCheckboxOn());
    tapAt(kTemplate[1]);

    EXPECT_FALSE(screen->isTemplateChooserShown());
    EXPECT_EQ(screen->getMode(), ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE);
    EXPECT_EQ(screen->getHeaderLabel()->getString(), text("header_setting"));
    EXPECT_EQ(screen->getOkLabel()->getString(), text("btn_save"));
    // The index counts from 0, so the second template is 1 here and offset 2 in the database.
    EXPECT_EQ(DataManager::getInstance()->selectedMoneyTemplateIndex, 1);
    EXPECT_EQ(totalLabel(), "243.00 €");

    enterCount(ENUM_MONEY_TYPE_EURO_200, "1");
    // One 200-euro note on top of 243.00 gives 443.00.
    EXPECT_EQ(totalLabel(), "443.00 €");
    tapAt(kOkButton);
    ASSERT_TRUE(waitIdle());

    EXPECT_TRUE(screen->isTemplateChooserShown());
    Rows rows = database->query("SELECT * FROM `users_tienbandau_template` WHERE `offset` = 2");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("200eur"), "1");
    // The 48 pieces of the template plus the added note.
    EXPECT_EQ(rows[0].at("totalnumbers"), "49");
    EXPECT_EQ(rows[0].at("totalmoney"), "443.00");
    EXPECT_EQ(rows[0].at("username"), "Anna Schäfer");
    // The list in DataManager is updated along with the row, so choosing this template again shows
    // the saved amounts without another load.
    EXPECT_DOUBLE_EQ(DataManager::getInstance()->moneyTemplates[1]->totalMoney, 443);
    // Nothing was recorded as opening cash.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM `users_tienbandau`"), "0");

    // Unticked, "back" returns to counting.
    tapAt(kCheckbox);
    tapAt(kChooserBack);
    EXPECT_FALSE(screen->isTemplateChooserShown());
    EXPECT_EQ(screen->getMode(), ENUM_GET_BACK_MONEY_TYPE_INIT);
    EXPECT_EQ(screen->getOkLabel()->getString(), text("btn_enter"));
}

TEST_F(CashCountTest, TemplatesArrivingWhileACountIsTypedTakeTheCount) {
    // The keypad opens on the empty template shown before the templates arrive.
    run(GetBackMoneyViewController::createScene());
    // open() is not used here because it waits for the templates, and the keypad has to be opened
    // while their query is still running.
    screen = runningScreen<GetBackMoneyViewController>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(DatabaseUtils::isQuerying);
    screen->tapMoneyObject(ENUM_MONEY_TYPE_EURO_100);
    screen->onTapKeyInputKeyboardViewCallback(screen->getInputKeyboard(), "2");
    ASSERT_TRUE(waitIdle());
    // The arriving templates replace the working copy but must leave the keypad and its typed
    // digit in place.
    ASSERT_TRUE(screen->isInputKeyboardShown());

    screen->onTapEnterInputKeyboardViewCallback(screen->getInputKeyboard());
    // The count goes into the template that is current when enter is pressed, not the empty one
    // from when the keypad opened. The five 2-euro coins show that the loaded one is in use:
    // 168.80 + 2 * 100 = 368.80.
    EXPECT_EQ(countOf(ENUM_MONEY_TYPE_EURO_100), 2);
    EXPECT_EQ(countOf(ENUM_MONEY_TYPE_EURO_2), 5);
    EXPECT_EQ(totalLabel(), "368.80 €");
    advance(0.2f);
    tapAt(kOkButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(database->scalar("SELECT `tienbandau` FROM `users` WHERE `username` = 'Anna Schäfer'"),
              "368.80");
}

TEST_F(CashCountTest, ASavedTemplateKeepsItsPlaceWhenAnotherIsChosenMeanwhile) {
    open();
    tapAt(kTemplatesButton);
    tapAt(kCheckbox);
    tapAt(kTemplate[1]);
    enterCount(ENUM_MONEY_TYPE_EURO_200, "1");
    ASSERT_EQ(totalLabel(), "443.00 €");

    // Saved, and before the answer the fourth template is chosen.
    screen->tapOk();
    screen->tapMoneyTemplate();
    screen->tapMoneyTemplateObject(3);
    ASSERT_TRUE(waitIdle());

    const RefVector<MoneyTemplateObject>& templates = DataManager::getInstance()->moneyTemplates;
    // The answer must be applied to the template that was saved, not to the one selected when it
    // arrives. Otherwise index 3 would receive 443.00 and the id of offset 2.
    EXPECT_DOUBLE_EQ(templates[1]->totalMoney, 443);
    EXPECT_EQ(templates[1]->moneyObjects[ENUM_MONEY_TYPE_EURO_200]->count, 1);
    EXPECT_EQ(templates[1]->templateId,
              database->scalar("SELECT `id` FROM `users_tienbandau_template` WHERE `offset` = 2"));
    EXPECT_DOUBLE_EQ(templates[3]->totalMoney, 100);
    EXPECT_EQ(templates[3]->templateId,
              database->scalar("SELECT `id` FROM `users_tienbandau_template` WHERE `offset` = 4"));
    // The screen follows the later choice: the finished save must not put its own amounts back on
    // display.
    EXPECT_EQ(totalLabel(), "100.00 €");
    EXPECT_TRUE(screen->isTemplateChooserShown());
}

TEST_F(CashCountTest, RecordingNeedsATotalAndThenLeadsToTheTables) {
    // Every denomination up to 50 euros is cleared, which brings the first template to a total of
    // 0.00 before the screen loads it.
    ASSERT_TRUE(
        database->exec("UPDATE `users_tienbandau_template` SET `50eur` = 0, `20eur` = 0, `10eur` = 0, "
                       "`5eur` = 0, `2eur` = 0, `1eur` = 0, `50cent` = 0, `20cent` = 0, `10cent` = 0, "
                       "`5cent` = 0, `2cent` = 0, `1cent` = 0, `totalnumbers` = 0, `totalmoney` = 0 "
                       "WHERE `offset` = 1"));
    open();
    ASSERT_EQ(totalLabel(), "0.00 €");
    EXPECT_EQ(screen->getTotalLabel()->getColor(), Color3B::WHITE);

    tapAt(kOkButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_update_money_default_init_failed"));
    // A zero total is refused before a row is written, so the single row found at the end of this
    // test belongs to the second attempt.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM `users_tienbandau`"), "0");
    // The popup is taken away first so that the taps that follow reach the screen.
    OAPopup::hide();

    enterCount(ENUM_MONEY_TYPE_EURO_50, "3");
    // 3 * 50 = 150.00, and the total changes from white to its other colour once it is above zero.
    EXPECT_EQ(totalLabel(), "150.00 €");
    EXPECT_EQ(screen->getTotalLabel()->getColor(), Color3B(138, 197, 86));
    tapAt(kOkButton);
    ASSERT_TRUE(waitIdle());

    Scene* running = Director::getInstance().getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(running->getName(), "tables");
    EXPECT_DOUBLE_EQ(DataManager::getInstance()->openingCash, 150);
    // The amount is stored twice: as the user's current opening cash here, and with its counts per
    // denomination in users_tienbandau below.
    EXPECT_EQ(database->scalar("SELECT `tienbandau` FROM `users` WHERE `username` = 'Anna Schäfer'"),
              "150.00");
    Rows counts = database->query("SELECT * FROM `users_tienbandau`");
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].at("50eur"), "3");
    EXPECT_EQ(counts[0].at("totalnumbers"), "3");
}

TEST_F(CashCountTest, ExitSignsOutAndASignedOutCountSendsNothing) {
    open();
    tapAt(kExitButton);
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(runningScreen<HomeViewController>(), nullptr);
    // Leaving must clear both the name and the password hash, as the second half of this test
    // depends on nobody being signed in.
    EXPECT_EQ(DataManager::getInstance()->userPasswordHash, "");
    EXPECT_EQ(DataManager::getInstance()->userName, "");

    run(GetBackMoneyViewController::createScene());
    frame();
    // Without a user the screen must not even ask for the templates. It shows a message instead,
    // and dismissing that leads back to sign-in.
    EXPECT_FALSE(DatabaseUtils::isQuerying);
    advance(0.3f);
    EXPECT_TRUE(popupShows("notification_not_allowed_to_access_database"));
    tapAt(kBackdrop);
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(runningScreen<HomeViewController>(), nullptr);
}

} // namespace
