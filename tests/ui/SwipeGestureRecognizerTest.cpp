/*
 * Feeds touches straight to the dispatcher and checks how the recognizer classifies them as a
 * swipe, a failure or neither. The recognizer is a child of an area over the left half of the
 * screen, and its callback stores status and direction for each report. Tests compare that list
 * with the public state, because not every change of state is reported. One recognizer serves many
 * touches in a row, so each new touch must start from a clean state once all fingers are up.
 */
#include "ui/SwipeGestureRecognizer.h"
#include "UiTestFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The recognizer covers the left half of the screen (600 wide: a swipe step is over 24 px along
// and under 12 px across).
class SwipeTest : public uitest::UiTestFixture {
protected:
    void SetUp() override {
        UiTestFixture::SetUp();
        area = Node::create();
        area->setContentSize(Size(kWidth / 2.f, kHeight));
        scene->addChild(area.get());
        swipe = SwipeGestureRecognizer::create();
        // Status and direction are copied at the time of the call, since the recognizer changes
        // them again with later touches.
        swipe->swipeCallback = [this](SwipeGestureRecognizer* r) {
            calls.push_back({r->gestureStatus, r->swipeDirection});
        };
        area->addChild(swipe.get());
        frame();
    }

    struct Call {
        int status;
        int direction;
        // The default comparison lets whole lists of calls be compared, which checks their number
        // and order as well.
        bool operator==(const Call&) const = default;
    };

    RefPtr<Node> area;
    RefPtr<SwipeGestureRecognizer> swipe;
    std::vector<Call> calls;
};

// One finger: wait `delay` seconds, then move by (dx, dy) from the last position; repeated.
struct Step {
    float delay;
    float dx;
    float dy;
};
// The status and direction are those expected after the last step, while the finger is still down.
struct SwipeCase {
    std::string name;
    std::vector<Step> steps;
    int status;
    int direction;
};

TEST_F(SwipeTest, OneFingerCases) {
    // The finger goes from x 100 to 400 and so ends beyond the 300 px wide area. Distance is
    // judged for each step and not in total, so no swipe comes of it.
    std::vector<Step> slowDrag(20, Step{0, 15, 0}); // 300 px in all, never 24 in one step
    const std::vector<SwipeCase> cases = {
        {"right", {{0.05f, 30, 5}}, GESTURE_RECOGNIZED, SWIPE_RIGHT},
        {"left", {{0.05f, -30, -5}}, GESTURE_RECOGNIZED, SWIPE_LEFT},
        {"up", {{0.05f, 5, 30}}, GESTURE_RECOGNIZED, SWIPE_UP},
        {"down", {{0.05f, -5, -30}}, GESTURE_RECOGNIZED, SWIPE_DOWN},
        {"slow drag", slowDrag, GESTURE_POSSIBLE, SWIPE_NONE},
        {"flick after 0.35 s", {{0.35f, 40, 0}}, GESTURE_FAILED, SWIPE_NONE},
        {"flick after 0.25 s", {{0.25f, 40, 0}}, GESTURE_RECOGNIZED, SWIPE_RIGHT},
        {"diagonal", {{0.05f, 30, 15}}, GESTURE_POSSIBLE, SWIPE_NONE},
        {"steep diagonal", {{0.05f, 15, 30}}, GESTURE_POSSIBLE, SWIPE_NONE},
        // After the first swipe further steps are ignored.
        {"one swipe per touch", {{0.05f, 30, 0}, {0.01f, 0, -30}}, GESTURE_RECOGNIZED, SWIPE_RIGHT},
    };
    int id = 1;
    for (const SwipeCase& c : cases) {
        calls.clear();
        Vec2 at(100, 500);
        // Each case is a new touch with its own id on the same recognizer, so the result of the
        // case before has to be cleared here.
        TouchDispatcher::instance().touchBegan(id, at);
        for (const Step& s : c.steps) {
            advance(s.delay);
            at = at + Vec2(s.dx, s.dy);
            TouchDispatcher::instance().touchMoved(id, at);
        }
        EXPECT_EQ(swipe->gestureStatus, c.status) << c.name;
        EXPECT_EQ(swipe->swipeDirection, c.direction) << c.name;
        // Only a recognized swipe is reported in these cases. The late flick ends as failed
        // without any call, unlike the failure caused by a second finger.
        const std::vector<Call> expected = c.status == GESTURE_RECOGNIZED
                                               ? std::vector<Call>{{GESTURE_RECOGNIZED, c.direction}}
                                               : std::vector<Call>{};
        EXPECT_EQ(calls, expected) << c.name;
        TouchDispatcher::instance().touchEnded(id, at);
        // A lifted finger must leave the tracked set, or the next case would look like a second
        // finger.
        EXPECT_TRUE(swipe->getTrackedTouches().empty()) << c.name;
        ++id;
    }
}

TEST_F(SwipeTest, SecondFingerFailsTheGesture) {
    TouchDispatcher::instance().touchBegan(1, {100, 500});
    TouchDispatcher::instance().touchBegan(2, {150, 500});
    // The failure is reported as soon as the second finger lands, before anything has moved.
    EXPECT_EQ(calls, (std::vector<Call>{{GESTURE_FAILED, SWIPE_NONE}}));
    // A step of 40 px would be a swipe to the right for one finger, but the failed state holds and
    // nothing more is reported.
    TouchDispatcher::instance().touchMoved(1, {140, 500});
    EXPECT_EQ(swipe->gestureStatus, GESTURE_FAILED);
    EXPECT_EQ(calls.size(), 1u);
    TouchDispatcher::instance().touchEnded(2, {150, 500});
    TouchDispatcher::instance().touchEnded(1, {140, 500});

    // All fingers lifted: the next touch starts over.
    TouchDispatcher::instance().touchBegan(3, {100, 500});
    TouchDispatcher::instance().touchMoved(3, {70, 500});
    EXPECT_EQ(swipe->gestureStatus, GESTURE_RECOGNIZED);
    EXPECT_EQ(swipe->swipeDirection, SWIPE_LEFT);
    TouchDispatcher::instance().touchEnded(3, {70, 500});
}

TEST_F(SwipeTest, TouchThatStartsOutsideIsIgnored) {
    ASSERT_EQ(swipe->getContentSize(), area->getContentSize()); // it fills its parent
    // The touch starts at x 450, right of the area's edge at 300. The later moves run inside it in
    // steps of 50 px, long enough for a swipe, yet they are ignored because the start decides.
    TouchDispatcher::instance().touchBegan(1, {450, 500});
    TouchDispatcher::instance().touchMoved(1, {250, 500});
    TouchDispatcher::instance().touchMoved(1, {200, 500});
    TouchDispatcher::instance().touchMoved(1, {150, 500});
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(swipe->getTrackedTouches().empty());
    EXPECT_EQ(swipe->swipeDirection, SWIPE_NONE);
    TouchDispatcher::instance().touchEnded(1, {150, 500});
}

} // namespace
