/*
 * Drives the shared message popup through real touches on an offscreen display and checks its two
 * modes, a notice that a tap anywhere closes and a confirmation that waits for one of its buttons.
 * The tests show a popup first, then assign its callbacks, then tap and look at the callback
 * counters, the visible labels and the popup's place in the running scene. That order matters,
 * because showing a popup clears the callbacks. The popup is reached through one shared instance,
 * so the fixture hides it before and after each test. Layout checks use world coordinates with y
 * growing upwards, while design taps count y from the top.
 */
#include "ui/OAPopup.h"

#include "engine/Application.h"
#include "engine/AutomationDriver.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A running screen (a scene with one layer showing a label) on the offscreen display.
class OAPopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testsupport::scratchFolder("dunmo-popup");
        ASSERT_FALSE(root.empty());
        // Points the shared store at the scratch folder before the application opens, so that
        // settings kept by the store belong to this test.
        KeyValueStore::instance().setProfileDirectory(root.string());
        ASSERT_TRUE(Application::instance().openHeadless(640, 1136));
        Director::getInstance().resetForTests();
        // The popup is not owned by the fixture, so one left open by an earlier test has to be
        // closed before the new scene runs.
        OAPopup::hide();
        Director::getInstance().runWithScene(makeScreen("Tables"));
        frame();
    }
    void TearDown() override {
        OAPopup::hide();
        Director::getInstance().resetForTests();
        // The folder goes last, after the popup is hidden and the director is reset.
        fs::remove_all(root);
    }

    // Builds a screen whose label text tells it apart from other screens. The label stands at y
    // 1000 counted from the bottom, 136 below the top edge of a 1136 high display.
    static RefPtr<Scene> makeScreen(const std::string& text) {
        auto scene = Scene::create();
        auto layer = Layer::create();
        auto label = Label::createWithTTF(text, "fonts/MyriadPro-Cond.ttf", 40);
        label->setPosition(320, 1000);
        layer->addChild(label);
        scene->addChild(layer, 0, 1);
        return scene;
    }
    static void frame() { Director::getInstance().frame(1 / 60.f); }
    // A tap at a point of the 640 x 1136 design frame (origin top left).
    void tapDesign(float x, float y) { tapWorld(AutomationDriver::designToWorld(x, y)); }
    // Begins and ends a touch at the same point under a fresh id, then runs a frame so that the
    // effects are in place when the test looks. The id is raised once, in the first call, and
    // reused in the second to make one touch of the two.
    void tapWorld(Vec2 world) {
        TouchDispatcher::instance().touchBegan(++touchId, world);
        TouchDispatcher::instance().touchEnded(touchId, world);
        frame();
    }
    // Taking the centre from the world box keeps the taps on target when the layout or the scale
    // changes.
    static Vec2 centreOf(Node* node) {
        Rect box = node->getWorldBoundingBox();
        return {box.midX(), box.midY()};
    }

    fs::path root;
    int touchId = 0;
};

TEST_F(OAPopupTest, ANoticeClosesOnAnyTapAndFiresItsCallbackOnce) {
    int dismissed = 0;
    OAPopup::show("Notice", "The table is busy");
    // Assigned after show, since show would clear a callback set earlier.
    OAPopup::getInstance()->dismissCallback = [&] { ++dismissed; };
    frame();
    ASSERT_NE(AutomationDriver::findVisibleLabel("The table is busy"), nullptr);
    EXPECT_EQ(OAPopup::getInstance()->getParent(), Director::getInstance().getRunningScene());
    EXPECT_EQ(OAPopup::getInstance()->getLocalZOrder(), OAPopup::kZOrder);
    EXPECT_FALSE(OAPopup::getInstance()->getOkButton()->isVisible());

    // A tap on the message box itself counts as a tap outside the buttons.
    tapWorld(centreOf(OAPopup::getInstance()->getMessageLabel()));
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(AutomationDriver::findVisibleLabel("The table is busy"), nullptr);
    EXPECT_EQ(dismissed, 1);

    // The next notice assigns nothing and so fires nothing.
    OAPopup::show("Notice", "Second");
    // Near the top left corner, on the dimmed area. The count staying at 1 shows that the first
    // notice's callback did not carry over.
    tapDesign(20, 20);
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(dismissed, 1);
}

TEST_F(OAPopupTest, TouchesOtherThanEndedDoNothing) {
    int dismissed = 0;
    OAPopup::show("Notice", "Held");
    OAPopup::getInstance()->dismissCallback = [&] { ++dismissed; };
    const Vec2 p = AutomationDriver::designToWorld(50, 50);
    TouchDispatcher::instance().touchBegan(++touchId, p);
    TouchDispatcher::instance().touchMoved(touchId, p + Vec2(5, 5));
    // Cancelling finishes the touch without an ended event, so the popup must neither close nor
    // report a dismissal.
    TouchDispatcher::instance().touchCancelled(touchId);
    EXPECT_TRUE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(dismissed, 0);
}

TEST_F(OAPopupTest, AConfirmationStaysOpenOnTheDimmedAreaAndEachButtonFiresItsOwnCallback) {
    int ok = 0;
    int dismissed = 0;
    OAPopup::showWithOptions("Delete", "Delete the line?");
    OAPopup::getInstance()->okCallback = [&] { ++ok; };
    frame();
    // Design y 1100 is 36 above the bottom edge, well away from the box. In a notice this tap
    // would close the popup.
    tapDesign(30, 1100);
    EXPECT_TRUE(OAPopup::getInstance()->isShowing());
    ASSERT_NE(AutomationDriver::findVisibleLabel("Delete the line?"), nullptr);
    EXPECT_EQ(ok, 0);

    // Set only now, so that the OK tap can show that it leaves the dismissal callback alone.
    OAPopup::getInstance()->dismissCallback = [&] { ++dismissed; };
    tapWorld(centreOf(OAPopup::getInstance()->getOkButton()));
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(dismissed, 0);

    OAPopup::showWithOptions("Delete", "Delete the guest?");
    // Both callbacks are assigned again because the second showWithOptions starts without any.
    OAPopup::getInstance()->okCallback = [&] { ++ok; };
    OAPopup::getInstance()->dismissCallback = [&] { ++dismissed; };
    tapWorld(centreOf(OAPopup::getInstance()->getCancelButton()));
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(dismissed, 1);
}

TEST_F(OAPopupTest, ShowingClearsBothCallbacksLeftByAPopupThatWasNeverAnswered) {
    int stale = 0;
    // A confirmation that is still open when the next popup replaces it: its callbacks never
    // fired, and the next popup must not fire them either.
    OAPopup::showWithOptions("Delete", "Delete the line?");
    OAPopup::getInstance()->okCallback = [&] { ++stale; };
    OAPopup::getInstance()->dismissCallback = [&] { ++stale; };
    OAPopup::showWithOptions("Pay", "Pay the table?");
    // No callback was assigned to the second popup, so OK has to close it without raising the
    // counter.
    tapWorld(centreOf(OAPopup::getInstance()->getOkButton()));
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());

    OAPopup::showWithOptions("Delete", "Delete the guest?");
    OAPopup::getInstance()->dismissCallback = [&] { ++stale; };
    // Covers the other way in: a notice that replaces an open confirmation must drop the old
    // dismissal callback too, or the tap below would fire it.
    OAPopup::show("Notice", "The table is busy");
    tapDesign(320, 568);
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(stale, 0);
}

TEST_F(OAPopupTest, ANoticeCentresItsMessageInTheBoxAndAConfirmationKeepsItAboveTheButtons) {
    OAPopup* popup = OAPopup::getInstance();
    OAPopup::show("Notice", "Wrong password. Please try again.");
    frame();
    // Measured once with the notice and compared again with the confirmation below, so the test
    // also relies on the title keeping its place in both modes.
    const Rect title = popup->getTitleLabel()->getWorldBoundingBox();
    const Rect box = popup->getMessageLabel()->getParent()->getWorldBoundingBox();
    const Rect message = popup->getMessageLabel()->getWorldBoundingBox();
    // The message's area runs from under the title to near the bottom of the box, and the text
    // sits in its middle: no empty lower third.
    EXPECT_LT(message.maxY(), title.minY());
    // Y grows upwards, so this is the space under the message: less than a tenth of the box
    // height.
    EXPECT_LT(message.minY() - box.minY(), box.size.height * 0.1f);
    EXPECT_NEAR(message.midY(), (title.minY() + box.minY()) / 2, box.size.height * 0.05f);

    OAPopup::showWithOptions("Delete", "Delete the line?");
    frame();
    const Rect above = popup->getMessageLabel()->getWorldBoundingBox();
    // The message's lower edge may dip at most one unit below the top of the OK button, which
    // leaves room for rounding.
    EXPECT_GT(above.minY(), popup->getOkButton()->getWorldBoundingBox().maxY() - 1);
    EXPECT_LT(above.maxY(), title.minY());
}

TEST_F(OAPopupTest, ACallbackMayShowTheNextPopup) {
    int second = 0;
    OAPopup::showWithOptions("Pay", "Pay the table?");
    // The callback opens a notice while the tap on OK is still being handled. Closing the
    // confirmation must therefore not happen after the callback, or it would close the new notice
    // as well, and the dismissal callback assigned inside must survive.
    OAPopup::getInstance()->okCallback = [&] {
        OAPopup::show("Notice", "Paid");
        OAPopup::getInstance()->dismissCallback = [&] { ++second; };
    };
    tapWorld(centreOf(OAPopup::getInstance()->getOkButton()));
    EXPECT_TRUE(OAPopup::getInstance()->isShowing());
    EXPECT_FALSE(OAPopup::getInstance()->isOptionsMode());
    tapDesign(320, 568);
    EXPECT_EQ(second, 1);
}

TEST_F(OAPopupTest, APopupShownAfterAReplacementSitsAboveTheNewScreen) {
    OAPopup::show("Notice", "Old screen");
    frame();
    // The popup is still open on the old scene when that scene is replaced, so the next show has
    // to attach it to the scene now running.
    Director::getInstance().replaceScene(makeScreen("Sign in"));
    frame();
    OAPopup::show("Notice", "New screen");
    frame();
    EXPECT_EQ(OAPopup::getInstance()->getParent(), Director::getInstance().getRunningScene());
    EXPECT_NE(AutomationDriver::findVisibleLabel("New screen"), nullptr);
    EXPECT_NE(AutomationDriver::findVisibleLabel("Sign in"), nullptr);
}

TEST_F(OAPopupTest, APopupOverAPushedScreenThroughTheAutomationDriver) {
    Director::getInstance().pushScene(makeScreen("Order"));
    frame();
    OAPopup::show("Notice", "Sent to the kitchen");
    AutomationDriver driver(root.string(), AutomationDriver::Clock::Simulated);
    std::string error;
    EXPECT_TRUE(
        driver.runLines({"expect-text Sent to the kitchen", "expect-text Order", "shot popup-over-order",
                         "tap 320 300", "expect-no-text Sent to the kitchen", "expect-text Order"},
                        error))
        << error;
    EXPECT_TRUE(fs::exists(root / "popup-over-order.png"));
    // The tap closed the notice only; the pushed screen and the one under it are both still on the
    // stack.
    EXPECT_EQ(Director::getInstance().getSceneCount(), 2u);
}

TEST_F(OAPopupTest, TheBoxFollowsTheYFactorAndTheDimCoversAnotherScreenSize) {
    // Opens the display again at another size. The director is reset and given a new screen
    // because SetUp built the first one for 640 x 1136.
    ASSERT_TRUE(Application::instance().openHeadless(720, 1280));
    Director::getInstance().resetForTests();
    Director::getInstance().runWithScene(makeScreen("Tables"));
    frame();
    OAPopup::show("Notice", "Wide");
    frame();
    OAPopup* popup = OAPopup::getInstance();
    EXPECT_EQ(popup->getDimLayer()->getContentSize(), Size(720, 1280));
    EXPECT_EQ(popup->getDismissButton()->getWorldBoundingBox(), Rect(0, 0, 720, 1280));
    Node* box = popup->getMessageLabel()->getParent();
    // Both axes use the height factor, 1280 / 1136 or about 1.127, and not the width factor 720 /
    // 640 = 1.125. The box so keeps its proportions, and the float comparison is tight enough to
    // tell the two factors apart.
    EXPECT_FLOAT_EQ(box->getScaleX(), 1280.0f / 1136.0f);
    EXPECT_FLOAT_EQ(box->getScaleY(), 1280.0f / 1136.0f);
    const Rect boxOnScreen = box->getWorldBoundingBox();
    EXPECT_NEAR(boxOnScreen.midX(), 360, 0.5);
    EXPECT_NEAR(boxOnScreen.midY(), 640, 0.5);
    tapDesign(600, 50);
    EXPECT_FALSE(popup->isShowing());
}

} // namespace
