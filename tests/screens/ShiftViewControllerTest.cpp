/*
 * Checks the money figures and the waiter chooser of the shift screen against the demo restaurant,
 * once for a waiter and once for a manager. The screen reads its figures again when it is
 * re-entered, so the tests change the database or the signed-in user first and then call
 * reenter(). Amounts are whole cents and can be compared exactly.
 */
#include "screens/ShiftViewController.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace engine;

namespace {

// A point of the 640 x 1136 design frame. It is fixed, not asked from the button, because one test
// taps the place while no button is offered.
constexpr Vec2 kChooseWaiterButton{557, 1071};

using Group = ShiftFigures::Group;

class ShiftScreenTest : public screentest::ScreenTestFixture {
protected:
    ShiftViewController* openShift() {
        run(ShiftViewController::createScene());
        EXPECT_TRUE(waitIdle());
        advance(0.3f);
        return runningScreen<ShiftViewController>();
    }

    // Leaves the screen for another and comes back, as from a pushed screen.
    void reenter() {
        Director& director = Director::getInstance();
        RefPtr<Scene> other = Scene::create();
        // Pushing keeps the shift screen on the stack below, so the pointer a test already holds
        // stays valid after the pop.
        director.pushScene(other.get());
        advance(0.1f);
        director.popScene();
        advance(0.1f);
        EXPECT_TRUE(waitIdle());
        advance(0.3f);
    }

    // `what` names the group in the failure message, as the reported line is the one in this
    // helper.
    static void expectGroup(const Group& group, std::int64_t count, std::int64_t cents, const char* what) {
        EXPECT_EQ(group.count, count) << what;
        EXPECT_EQ(group.cents, cents) << what;
    }
};

} // namespace

TEST_F(ShiftScreenTest, AWaiterSeesTheDayAndNobodyElses) {
    signInAs("Minh Nguyễn");
    ShiftViewController* screen = openShift();
    ASSERT_NE(screen, nullptr);
    const ShiftFigures& figures = screen->getFigures();
    // The demo's day: 35.60 cash, 24.20 by card, 15.70 cash on a hospitality receipt (settled).
    EXPECT_EQ(figures.openingCents, 15000);
    // The groups overlap: 35.60 + 24.20 + 15.70 make 75.50 for all, and the hospitality receipt
    // counts again under cash (35.60 + 15.70 = 51.30), hospitality and settled.
    expectGroup(figures.all, 3, 7550, "all");
    expectGroup(figures.cashWithReceipt, 2, 5130, "cash with receipt");
    expectGroup(figures.card, 1, 2420, "card");
    expectGroup(figures.hospitality, 1, 1570, "hospitality");
    expectGroup(figures.settled, 1, 1570, "settled");
    // Opening money plus cash, 150.00 + 51.30 = 201.30; the card receipt adds nothing to the
    // wallet.
    EXPECT_EQ(figures.walletCents(), 20130);
    ASSERT_EQ(figures.openTables.size(), 2u);
    EXPECT_NE(visibleLabel(text("shift_wallet")), nullptr);
    EXPECT_NE(visibleLabel("201.30"), nullptr);
    EXPECT_NE(visibleLabel("Minh Nguyễn"), nullptr);

    // No chooser, and its place does nothing.
    EXPECT_FALSE(screen->isChooserOffered());
    EXPECT_EQ(visibleLabel(text("shift_choose_waiter_button")), nullptr);
    tap(kChooseWaiterButton.x, kChooseWaiterButton.y);
    EXPECT_TRUE(waitIdle());
    EXPECT_FALSE(screen->getWaiterList()->isShowing());
    EXPECT_TRUE(screen->getWaiters().empty());

    // Another tablet settles the card receipt: the next visit shows it.
    ASSERT_TRUE(database->exec("UPDATE orders_" + database->scalar("SELECT YEAR(CURDATE())") +
                               " SET dathanhtoantienvoinhanvienchua = 'Y' WHERE cachtra = 'EC'"));
    reenter();
    // 15.70 was settled before, and the card receipt of 24.20 brings it to 39.90.
    expectGroup(screen->getFigures().settled, 2, 3990, "settled after the other tablet");
}

TEST_F(ShiftScreenTest, AManagerChoosesAWaiterAndTheRightIsAskedAgainForEveryRead) {
    signInAs("Thomas Müller");
    ShiftViewController* screen = openShift();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->isChooserOffered());
    EXPECT_EQ(screen->shownWaiter(), "Thomas Müller");
    EXPECT_EQ(screen->getFigures().openingCents, 20000);

    tap(kChooseWaiterButton.x, kChooseWaiterButton.y);
    EXPECT_TRUE(waitIdle());
    advance(0.3f);
    ASSERT_TRUE(screen->getWaiterList()->isShowing());
    const auto& waiters = screen->getWaiters();
    const auto sean = std::find(waiters.begin(), waiters.end(), "Seán O'Brien");
    ASSERT_NE(sean, waiters.end());
    EXPECT_NE(std::find(waiters.begin(), waiters.end(), "Minh Nguyễn"), waiters.end());
    // The callback takes a row number, so the name is looked up first and its distance from the
    // start of the list is passed.
    screen->onTapCellOATablePopupCallback(screen->getWaiterList(), static_cast<int>(sean - waiters.begin()));
    EXPECT_TRUE(waitIdle());
    advance(0.3f);
    EXPECT_EQ(screen->shownWaiter(), "Seán O'Brien");
    EXPECT_EQ(screen->getFigures().openingCents, 12050);
    expectGroup(screen->getFigures().all, 1, 1400, "Seán's receipts");
    expectGroup(screen->getFigures().card, 1, 1400, "Seán's card receipt");
    EXPECT_NE(visibleLabel("Seán O'Brien"), nullptr);

    // Somebody without the right on the same tablet: the earlier choice no longer counts.
    signInAs("Minh Nguyễn");
    // signInAs() changes only the stored user; the screen drops the chosen waiter when it is
    // entered again.
    reenter();
    EXPECT_EQ(screen->shownWaiter(), "Minh Nguyễn");
    expectGroup(screen->getFigures().all, 3, 7550, "Minh's receipts");
    EXPECT_FALSE(screen->isChooserOffered());
}
