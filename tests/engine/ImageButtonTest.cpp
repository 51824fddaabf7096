/*
 * Sends touches to image buttons through the touch dispatcher and compares the sequence of events
 * each listener received with the expected one. The fixture's helper builds a button, hooks its
 * listener to a vector owned by the test and adds the button to the scene. Touches go out step by
 * step where a move or a held state matters, and through the inherited tap elsewhere. Since
 * listeners write into the vectors by reference, a vector has to outlive any touch its button can
 * still receive. The last test looks at drawn pixels instead of events.
 */
#include "HeadlessFixture.h"

#include "engine/ClippingNode.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"

using namespace engine;

namespace {

using Events = std::vector<TouchEventType>;
constexpr auto Began = TouchEventType::Began;
constexpr auto Moved = TouchEventType::Moved;
constexpr auto Ended = TouchEventType::Ended;
constexpr auto Canceled = TouchEventType::Canceled;

} // namespace

class ImageButtonTest : public enginetest::HeadlessFixture {
protected:
    // A 40 x 40 button centred at `centre`, recording what it is told in `events`.
    RefPtr<ImageButton> button(Vec2 centre, Events& events, Node* parent = nullptr, int z = 0) {
        // The image is written on first use and shared by further buttons of the same test; gtest
        // builds a new fixture object per test, so the path starts empty each time.
        if (m_image.empty()) {
            m_image = writeImage("button.png", 40, 40, [](int, int) { return Color4B(0, 128, 0, 255); });
        }
        auto b = ImageButton::create(m_image);
        b->setPosition(centre);
        // The listener captures a raw pointer, because a RefPtr to the button stored inside its
        // own listener would keep the button alive for good.
        b->addTouchEventListener([&events, raw = b.get()](Ref* sender, TouchEventType type) {
            EXPECT_EQ(sender, raw);
            events.push_back(type);
        });
        (parent ? parent : scene.get())->addChild(b, z);
        return b;
    }

private:
    std::string m_image;
};

TEST_F(ImageButtonTest, EndedOnlyWhenReleasedInside) {
    struct Case {
        const char* what;
        Vec2 began;
        Vec2 moved;
        Vec2 ended;
        Events expected;
    };
    // The button spans 80..120 on both axes, so {150, 100} is outside and {110, 110} inside. Moved
    // is expected even after the finger has left; the place of release alone picks Ended or
    // Canceled. A touch that began outside stays ignored although it moves in.
    const std::vector<Case> cases = {
        {"tap inside", {100, 100}, {105, 95}, {105, 95}, {Began, Moved, Ended}},
        {"released outside", {100, 100}, {150, 100}, {150, 100}, {Began, Moved, Canceled}},
        {"moved out and back in", {100, 100}, {150, 100}, {110, 110}, {Began, Moved, Ended}},
        {"began outside", {150, 150}, {100, 100}, {100, 100}, {}},
    };
    for (const Case& c : cases) {
        Events events;
        auto b = button({100, 100}, events);
        drawFrame();
        TouchDispatcher::instance().touchBegan(1, c.began);
        TouchDispatcher::instance().touchMoved(1, c.moved);
        TouchDispatcher::instance().touchEnded(1, c.ended);
        EXPECT_EQ(events, c.expected) << c.what;
        EXPECT_FALSE(b->isHighlighted()) << c.what;
        // The button must leave the scene before `events` dies with this iteration; otherwise the
        // next case would have two buttons on one spot, one of them writing to a dead vector.
        b->removeFromParent();
    }
}

TEST_F(ImageButtonTest, CancelledTouchIsCanceled) {
    Events events;
    auto b = button({100, 100}, events);
    TouchDispatcher::instance().touchBegan(1, {100, 100});
    EXPECT_TRUE(b->isHighlighted());
    // The finger is still inside the button here, so Canceled must come from the cancellation
    // itself and not from a position.
    TouchDispatcher::instance().touchCancelled(1);
    EXPECT_EQ(events, (Events{Began, Canceled}));
}

TEST_F(ImageButtonTest, HiddenDisabledOrRemovedButtonsGetNothing) {
    Events hidden;
    button({100, 100}, hidden)->setVisible(false);
    auto parent = Node::create();
    scene->addChild(parent);
    Events hiddenParent;
    button({100, 100}, hiddenParent, parent);
    parent->setVisible(false);
    Events disabled;
    button({100, 100}, disabled)->setEnabled(false);
    Events removed;
    // The helper's result is a temporary, so once the scene lets go nothing in this test holds the
    // button. The others in the stack live on through their parents.
    button({100, 100}, removed)->removeFromParent();
    Events transparent;
    // Covers 20..60, clear of the stack at 80..120, so the second tap can only reach this button.
    auto seeThrough = button({40, 40}, transparent);
    seeThrough->setOpacity(0);

    tap(1, {100, 100}, {100, 100});
    tap(2, {40, 40}, {40, 40});
    EXPECT_TRUE(hidden.empty());
    EXPECT_TRUE(hiddenParent.empty());
    EXPECT_TRUE(disabled.empty());
    EXPECT_TRUE(removed.empty());
    EXPECT_EQ(transparent, (Events{Began, Ended})) << "a transparent button still catches taps";
}

TEST_F(ImageButtonTest, FrontMostButtonWinsAndSwallows) {
    Events back;
    Events front;
    Events beside;
    // Spans across are 80..120 for `front`, 90..130 for `back` and 130..170 for `beside`. `front`
    // is added first but has the highest z, so z and not the order of adding must decide.
    button({100, 100}, front, nullptr, 5);
    button({110, 100}, back, nullptr, 1);
    button({150, 100}, beside, nullptr, 1);
    tap(1, {105, 100}, {105, 100});
    EXPECT_EQ(front, (Events{Began, Ended}));
    EXPECT_TRUE(back.empty());
    // 125 is past the front button's edge at 120 and short of `beside`, which starts at 130.
    tap(2, {125, 100}, {125, 100});
    EXPECT_EQ(back, (Events{Began, Ended})) << "where the front button is not, the one behind gets it";
    EXPECT_TRUE(beside.empty());
}

TEST_F(ImageButtonTest, ScaleAndClippingAncestorsShapeTheTouchArea) {
    Events scaled;
    button({100, 100}, scaled)->setScale(2);
    // Scaled by 2 the button reaches from 60 to 140; unscaled it would end at 120 and miss this
    // tap.
    tap(1, {135, 100}, {135, 100});
    EXPECT_EQ(scaled, (Events{Began, Ended}));

    Events clipped;
    auto clip = ClippingNode::create();
    // The polygon is in the clip's own coordinates; moved by 10 it lets through 10..40 of the
    // world.
    clip->setStencilPolygon({{0, 0}, {30, 0}, {30, 30}, {0, 30}});
    clip->setPosition(10, 10);
    scene->addChild(clip, 10);
    button({30, 30}, clipped, clip); // covers 10..50 inside the clip, 20..60 in the world
    // 55 is inside the button's 20..60 but beyond the clip's edge at 40. It also misses the scaled
    // button, still in the scene from 60 on.
    tap(2, {55, 55}, {55, 55});
    EXPECT_TRUE(clipped.empty()) << "outside the clipping node the button is not there";
    tap(3, {30, 30}, {30, 30});
    EXPECT_EQ(clipped, (Events{Began, Ended}));
}

TEST_F(ImageButtonTest, CaptionUnderTheIconIsPartOfTheButton) {
    Events events;
    auto b = button({100, 100}, events);
    auto caption = Label::createWithTTF("All receipts", "fonts/MyriadPro-Cond.ttf", 14, Size(80, 20));
    caption->setAnchorPoint({0.5f, 1});
    caption->setPosition(100, 80); // 60..140 across, 60..80 up: under the 80..120 icon
    scene->addChild(caption);
    // The caption is a child of the scene and not of the button, so this call is what ties its
    // area to the button.
    b->addTouchArea(caption.get());
    struct Case {
        const char* what;
        Vec2 began;
        Vec2 ended;
        Events expected;
    };
    // Icon and caption act as one area: {70, 65} is left of the icon but on the caption, so the
    // release there still gives Ended, while {100, 40} is below both.
    const std::vector<Case> cases = {
        {"tap on the caption", {130, 70}, {130, 70}, {Began, Ended}},
        {"from the icon onto the caption", {100, 100}, {70, 65}, {Began, Ended}},
        {"from the caption off both", {100, 70}, {100, 40}, {Began, Canceled}},
        {"below the caption", {100, 50}, {100, 50}, {}},
    };
    for (const Case& c : cases) {
        events.clear();
        tap(1, c.began, c.ended);
        EXPECT_EQ(events, c.expected) << c.what;
    }
    caption->setVisible(false);
    events.clear();
    // The same point gave a tap above and lies outside the icon, so only the caption could have
    // caught it.
    tap(2, {130, 70}, {130, 70});
    EXPECT_TRUE(events.empty()) << "a hidden caption takes no taps";
}

TEST_F(ImageButtonTest, ButtonDestroyedWhileHeldIsNeverCalledAgain) {
    Events events;
    {
        // Leaving the block drops the test's reference after removeFromParent dropped the scene's,
        // all while touch 1 is down. `events` lives outside the block so that a late call would
        // show up in it; not even Canceled is expected.
        auto b = button({100, 100}, events);
        TouchDispatcher::instance().touchBegan(1, {100, 100});
        b->removeFromParent();
    }
    TouchDispatcher::instance().touchMoved(1, {101, 101});
    TouchDispatcher::instance().touchEnded(1, {101, 101});
    EXPECT_EQ(events, (Events{Began}));
}

TEST_F(ImageButtonTest, PressedImageShowsWhileHeld) {
    std::string normal = writeImage("normal.png", 20, 20, [](int, int) { return Color4B(0, 128, 0, 255); });
    std::string pressed = writeImage("pressed.png", 20, 20, [](int, int) { return Color4B(200, 0, 0, 255); });
    auto b = ImageButton::create(normal, pressed);
    b->setPosition(100, 100);
    scene->addChild(b);
    drawFrame();
    EXPECT_EQ(pixel(100, 100), Color4B(0, 128, 0, 255));
    TouchDispatcher::instance().touchBegan(1, {100, 100});
    // A change of state is visible in the pixels only after another frame, hence a drawFrame
    // before each reading.
    drawFrame();
    EXPECT_EQ(pixel(100, 100), Color4B(200, 0, 0, 255));
    TouchDispatcher::instance().touchEnded(1, {100, 100});
    drawFrame();
    EXPECT_EQ(pixel(100, 100), Color4B(0, 128, 0, 255));
}
