/*
 * Sends SDL key-down events through Application::handleEvent() and checks which keyboard handlers
 * are offered a key, in what order, and which keys an attached text field keeps for itself.
 * listen() registers a handler on a new node and logs in `offered` what it is asked, before it
 * decides whether to take the key. press() supplies the events.
 */
#include "HeadlessFixture.h"

#include "engine/Application.h"
#include "engine/Keyboard.h"
#include "engine/TextField.h"
#include "engine/TextInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class KeyboardTest : public enginetest::HeadlessFixture {
protected:
    void TearDown() override {
        // The handlers capture this fixture and the dispatcher is a shared instance, so they must
        // be removed before the fixture is destroyed.
        for (int id : handlers) {
            KeyboardDispatcher::instance().remove(id);
        }
        TextInput::instance().detach();
        HeadlessFixture::TearDown();
    }
    // A node in the running scene whose handler writes down the keys it is offered as NAME:KEY
    // and takes those `takes` accepts.
    RefPtr<Node> listen(const std::string& name, std::function<bool(const KeyPress&)> takes) {
        RefPtr<Node> node = Node::create();
        scene->addChild(node);
        handlers.push_back(
            KeyboardDispatcher::instance().add(node.get(), [this, name, takes](const KeyPress& k) {
                // A kind other than the three named here is logged by its digit.
                std::string key = k.kind == KeyPress::Kind::Escape      ? "escape"
                                  : k.kind == KeyPress::Kind::Backspace ? "backspace"
                                  : k.kind == KeyPress::Kind::Enter     ? "enter"
                                                                        : std::string(1, k.digit);
                offered.push_back(name + ":" + key);
                return takes(k);
            }));
        return node;
    }
    // Sends the key-down alone, without the text event that SDL delivers separately for typed
    // characters.
    static void press(SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        Application::instance().handleEvent(event);
    }
    std::vector<int> handlers;
    std::vector<std::string> offered;
};

bool digitsOnly(const KeyPress& k) {
    return k.kind == KeyPress::Kind::Digit;
}
bool everything(const KeyPress&) {
    return true;
}

} // namespace

TEST_F(KeyboardTest, TheLastHandlerShownIsAskedFirstAndTheFirstTakerEndsIt) {
    RefPtr<Node> screen = listen("screen", everything);
    RefPtr<Node> keypad = listen("keypad", digitsOnly);
    press(SDLK_5);
    press(SDLK_KP_0);
    press(SDLK_ESCAPE);
    // The keypad takes both digits, so the screen never hears of them. It refuses Escape, which
    // therefore goes on to the screen.
    EXPECT_EQ(offered, (std::vector<std::string>{"keypad:5", "keypad:0", "keypad:escape", "screen:escape"}));

    // A hidden keypad is not asked; keys without a meaning here (letters) reach nobody.
    offered.clear();
    keypad->setVisible(false);
    press(SDLK_KP_9);
    press(SDLK_a);
    press(SDLK_DELETE);
    // Delete is offered as a backspace, the same kind as the Backspace key.
    EXPECT_EQ(offered, (std::vector<std::string>{"screen:9", "screen:backspace"}));
}

TEST_F(KeyboardTest, AnAttachedTextFieldKeepsItsDigitsAndEditsButEscapeStillGoesBack) {
    RefPtr<Node> screen = listen("screen", everything);
    RefPtr<TextField> field = TextField::create("Code", "fonts/MyriadPro-Regular.ttf", 30, {300, 60});
    scene->addChild(field);
    field->setString("12");
    ASSERT_TRUE(field->attachWithIME());
    press(SDLK_3);         // arrives as typed text instead, not as a key
    press(SDLK_BACKSPACE); // edits the field
    press(SDLK_ESCAPE);
    EXPECT_EQ(offered, (std::vector<std::string>{"screen:escape"}));
    // Backspace turns "12" into "1". The 3 adds nothing, as press() sends no text event for it.
    EXPECT_EQ(field->getString(), "1");
}
