#include "HeadlessFixture.h"

#include "engine/Application.h"
#include "engine/AutomationDriver.h"
#include "engine/Label.h"
#include "engine/TextField.h"
#include "engine/TextInput.h"

#include <SDL.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Drawing, touch ranking, hit testing and the automation driver must agree on what is in
// front: a tree with negative and positive z-orders, equal z-orders, a z-order changed after
// the children were added, and a hidden subtree.
class DrawOrderTest : public enginetest::HeadlessFixture {
protected:
    // A 100 x 100 node at the world origin that claims every touch on it for `log`.
    RefPtr<Node> box(const std::string& name, std::vector<std::string>& log) {
        RefPtr<Node> node = LayerColor::create(Color4B(10, 20, 30, 255), 100, 100);
        node->setName(name);
        auto listener = TouchListener::create(node);
        listener->onBegan = [name, &log](const Touch&) {
            log.push_back(name);
            return true;
        };
        listeners.push_back(listener);
        TouchDispatcher::instance().addListener(listener);
        return node;
    }
    void TearDown() override {
        for (auto& l : listeners) {
            TouchDispatcher::instance().removeListener(l);
        }
        listeners.clear();
        HeadlessFixture::TearDown();
    }
    std::vector<RefPtr<TouchListener>> listeners;
};

std::vector<std::string> names(Node* root) {
    std::vector<std::string> out;
    root->walkDrawOrder([&](Node* n) { out.push_back(n->getName()); });
    return out;
}

} // namespace

TEST_F(DrawOrderTest, OneOrderForTheWalkHitTestingAndTouchRanking) {
    std::vector<std::string> touched;
    auto parent = box("parent", touched);
    scene->setName("scene");
    scene->addChild(parent);
    parent->addChild(box("behind", touched), -1);
    parent->addChild(box("first", touched), 0);
    parent->addChild(box("second", touched), 0);
    auto raised = box("raised", touched);
    parent->addChild(raised, 0);
    auto hidden = box("hidden", touched);
    hidden->addChild(box("inside hidden", touched), 5);
    parent->addChild(hidden, 9);
    hidden->setVisible(false);
    // Raised after the others were added: it moves in front of them without a frame between.
    raised->setLocalZOrder(3);
    parent->addChild(box("front", touched), 4);

    EXPECT_EQ(names(scene),
              (std::vector<std::string>{"scene", "behind", "parent", "first", "second", "raised", "front"}));

    // The front-most shown node takes the touch and the hit test, and each one behind it
    // once those in front are gone.
    std::vector<std::string> expectedFrontToBack{"front", "raised", "second", "first", "parent", "behind"};
    for (const std::string& expected : expectedFrontToBack) {
        touched.clear();
        tap(1, {50, 50}, {50, 50});
        ASSERT_EQ(touched, std::vector<std::string>{expected});
        Node* hit = scene->hitTest({50, 50});
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->getName(), expected);
        parent->walkDrawOrder([&](Node* n) {
            if (n->getName() == expected) {
                n == parent.get() ? n->setContentSize({0, 0}) : n->removeFromParent();
            }
        });
        // The parent stays (it holds the rest) but no longer claims touches.
        if (expected == "parent") {
            for (auto& l : listeners) {
                if (l->owner() == parent.get()) {
                    l->setEnabled(false);
                }
            }
        }
    }
}

TEST_F(DrawOrderTest, TheDriverSeesTheLabelDrawnInFront) {
    auto back = Label::createWithTTF("Tisch 5", "fonts/MyriadPro-Cond.ttf", 20);
    auto front = Label::createWithTTF("Tisch 5", "fonts/MyriadPro-Cond.ttf", 20);
    back->setPosition(100, 100);
    front->setPosition(100, 60);
    // Added first but drawn last.
    scene->addChild(front, 2);
    scene->addChild(back, 1);
    EXPECT_EQ(AutomationDriver::findVisibleLabel("Tisch 5"), front.get());
    front->setLocalZOrder(0);
    EXPECT_EQ(AutomationDriver::findVisibleLabel("Tisch 5"), back.get());
    EXPECT_EQ(AutomationDriver::visibleTexts(), (std::vector<std::string>{"Tisch 5", "Tisch 5"}));
}

TEST_F(DrawOrderTest, ANegativeZChildIsDrawnBehindItsParent) {
    auto parent = LayerColor::create(Color4B(0, 0, 255, 255), 100, 100);
    parent->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 150, 150), -1);
    parent->addChild(LayerColor::create(Color4B(0, 255, 0, 255), 50, 50), 1);
    scene->addChild(parent);
    drawFrame();
    EXPECT_EQ(pixel(25, 25), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(75, 75), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(125, 125), Color4B(255, 0, 0, 255));
}

// The driver's input takes the application's own event path: a scripted finger arrives
// with the touch id Application gives SDL fingers, at the point it was aimed at, and typed
// text and keys reach the text input the same way.
TEST_F(DrawOrderTest, ScriptedInputGoesThroughTheApplicationsEventTranslation) {
    std::vector<Touch> began;
    std::vector<Touch> ended;
    RefPtr<Node> target = LayerColor::create(Color4B(1, 2, 3, 255), 200, 200);
    scene->addChild(target);
    auto listener = TouchListener::create(target);
    listener->onBegan = [&](const Touch& t) {
        began.push_back(t);
        return true;
    };
    listener->onEnded = [&](const Touch& t) { ended.push_back(t); };
    listeners.push_back(listener);
    TouchDispatcher::instance().addListener(listener);

    SDL_Event down{};
    down.type = SDL_FINGERDOWN;
    down.tfinger.fingerId = 41;
    down.tfinger.x = 0.25f;
    down.tfinger.y = 0.75f;
    Application::instance().handleEvent(down);
    ASSERT_EQ(began.size(), 1u);
    EXPECT_EQ(began[0].id, 42);
    EXPECT_EQ(began[0].location, Vec2(50, 50));
    SDL_Event up = down;
    up.type = SDL_FINGERUP;
    Application::instance().handleEvent(up);
    ASSERT_EQ(ended.size(), 1u);

    // It takes no shot; its folder is one of this test's all the same.
    testsupport::ScratchFolder shots("dunmo-draw-order-shots");
    AutomationDriver driver(shots.path(), AutomationDriver::Clock::Simulated);
    std::string error;
    // Design (160, 852) is world (50, 50) on the 200 x 200 screen.
    ASSERT_TRUE(driver.runLines({"tap 160 852"}, error)) << error;
    ASSERT_EQ(began.size(), 2u);
    EXPECT_GT(began[1].id, 1000) << "a scripted finger is numbered as SDL fingers are";
    EXPECT_NEAR(began[1].location.x, 50, 1e-3);
    EXPECT_NEAR(began[1].location.y, 50, 1e-3);
    ASSERT_EQ(ended.size(), 2u);
    EXPECT_EQ(ended[1].id, began[1].id);

    auto field = TextField::create("Name", "fonts/MyriadPro-Cond.ttf", 20, {150, 30});
    scene->addChild(field);
    TextInput::instance().attach(field);
    ASSERT_TRUE(driver.runLines({"type Käse", "key backspace", "type n"}, error)) << error;
    EXPECT_EQ(field->getString(), "Käsn");
    TextInput::instance().detach();
}
