/*
 * Puts an OAButton or an OATextField into a scene, sends it touches and typed text as a user
 * would, and compares callback counts, text and keyboard state with what each case expects.
 * Touches go in through TouchDispatcher and text through TextInput, which are shared instances and
 * not part of the widget. A field therefore has to be tapped, and so attached to TextInput, before
 * any typing can reach it.
 */
#include "ui/OAButton.h"
#include "UiTestFixture.h"
#include "ui/OATextField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

class OAWidgetTest : public uitest::UiTestFixture {
protected:
    // Adds `node` with its bottom-left corner at the design point (x, y) (top-left origin).
    void placeAt(Node* node, float x, float y) {
        // World y grows upwards and design y downwards, so taking off the height hangs the node
        // below the given point. A field 80 high placed at design y 200 thus takes in y 240, where
        // the tests tap it.
        node->setPosition(AutomationDriver::designToWorld(x, y) - Vec2(0, node->getContentSize().height));
        scene->addChild(node);
        frame();
    }
};

TEST_F(OAWidgetTest, InvisibleButtonTakesTapsOverItsWholeAreaOnReleaseOnly) {
    RefPtr<OAButton> button = OAButton::create(Size(200, 100));
    int taps = 0;
    button->tapCallback = [&] { ++taps; };
    button->setPosition(100, 900); // world (100, 900)..(300, 1000)
    scene->addChild(button.get());
    frame();
    EXPECT_EQ(button->getColor().a, 0);

    struct Case {
        Vec2 down;
        Vec2 up;
        int taps;
    };
    // These are world points, like the button's rectangle. The third case starts inside but is
    // released at x 400, beyond the right edge at 300, so the press alone must not count.
    const std::vector<Case> cases = {
        {{102, 902}, {102, 902}, 1}, // a corner
        {{298, 998}, {298, 998}, 1}, // the opposite corner
        {{200, 950}, {400, 700}, 0}, // slid off before release: cancelled
        {{310, 950}, {310, 950}, 0}, // beside the button
    };
    for (const Case& c : cases) {
        taps = 0;
        TouchDispatcher::instance().touchBegan(1, c.down);
        TouchDispatcher::instance().touchMoved(1, c.up);
        frame();
        TouchDispatcher::instance().touchEnded(1, c.up);
        EXPECT_EQ(taps, c.taps) << c.down.x << ", " << c.down.y;
    }

    button->setColor(Color4B(138, 197, 86, 200));
    EXPECT_EQ(button->getColor(), Color4B(138, 197, 86, 200));
    // Covered by another screen and back: the callback still works.
    button->removeFromParent();
    // The RefPtr kept the button alive while it had no parent, so this is the same object with the
    // same callback.
    scene->addChild(button.get());
    taps = 0;
    tapWorld({200, 950});
    EXPECT_EQ(taps, 1);
}

TEST_F(OAWidgetTest, TextFieldTapOpensTheKeyboardUnlessSwitchedOff) {
    struct Case {
        bool tapEnabled;
        bool keyboardEnabled;
        int taps;
        bool attached;
    };
    // A field with taps switched off must not open the keyboard either, even though
    // keyboardEnabled is true.
    for (const Case& c :
         std::vector<Case>{{true, true, 1, true}, {true, false, 1, false}, {false, true, 0, false}}) {
        RefPtr<OATextField> field =
            OATextField::create(Size(400, 80), "Value", "fonts/MyriadPro-Regular.ttf", 40);
        field->tapEnabled = c.tapEnabled;
        field->keyboardEnabled = c.keyboardEnabled;
        int taps = 0;
        field->tapCallback = [&] { ++taps; };
        placeAt(field.get(), 50, 200);
        tapDesign(200, 240);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(TextInput::instance().attachedField() == field->getTextField(), c.attached);
        if (c.attached) {
            // A tap elsewhere closes the keyboard.
            tapDesign(300, 900);
            EXPECT_EQ(TextInput::instance().attachedField(), nullptr);
        }
        field->removeFromParent();
        // The attached field is shared state, so a failed case must not leave its field attached
        // for the next one.
        TextInput::instance().detach();
    }
}

TEST_F(OAWidgetTest, TextFieldCallbacksVetoTheKeyboard) {
    RefPtr<OATextField> field = OATextField::create(Size(400, 80), "", "fonts/MyriadPro-Regular.ttf", 40);
    std::vector<std::string> seen;
    bool veto = true;
    // Returning true refuses the text. The callback runs for refused text too, which is why "ab/2"
    // is in the list although the field stayed empty.
    field->insertTextCallback = [&](const std::string& text, int length) {
        seen.push_back(text + "/" + std::to_string(length));
        return veto;
    };
    field->deleteBackwardCallback = [&](const std::string&, int) { return veto; };
    int attaches = 0;
    int detaches = 0;
    // False lets the field attach; true would be the veto, as with the text callbacks.
    field->attachCallback = [&] {
        ++attaches;
        return false;
    };
    field->detachCallback = [&] {
        ++detaches;
        return false;
    };
    placeAt(field.get(), 50, 200);
    tapDesign(200, 240);
    ASSERT_EQ(attaches, 1);

    TextInput::instance().insertText("ab");
    EXPECT_EQ(field->getString(), "");
    veto = false;
    TextInput::instance().insertText("cd");
    EXPECT_EQ(field->getString(), "cd");
    veto = true;
    TextInput::instance().deleteBackward();
    EXPECT_EQ(field->getString(), "cd");
    EXPECT_EQ(seen, (std::vector<std::string>{"ab/2", "cd/2"}));
    // Done while the counters are still in scope, because the callbacks hold them by reference and
    // the scene still holds the field.
    field->getTextField()->detachWithIME();
    EXPECT_EQ(detaches, 1);
}

TEST_F(OAWidgetTest, LongTextShrinksAndGrowsBackAfterDeletion) {
    RefPtr<OATextField> field = OATextField::create(Size(200, 60), "", "fonts/MyriadPro-Regular.ttf", 40);
    field->setAnchorPoint({0, 0.5f});
    field->setMarginLeft(20);
    placeAt(field.get(), 50, 200);
    Label* label = field->getTextField()->getLabel();

    field->setString("Schweinebraten mit Knoedel");
    EXPECT_LT(label->getRenderedFontSize(), 40);
    // The width of 200 less the left margin of 20 leaves 180 for the text.
    EXPECT_LE(label->getTextSize().width, 180);

    tapDesign(100, 230);
    ASSERT_TRUE(field->getTextField()->isAttachedWithIME());
    // The text has 26 characters, so 22 deletions leave the 4 of "Schw", short enough for the full
    // size again.
    for (int i = 0; i < 22; ++i) {
        TextInput::instance().deleteBackward();
    }
    EXPECT_EQ(field->getString(), "Schw");
    EXPECT_FLOAT_EQ(label->getRenderedFontSize(), field->getConfiguredFontSize());
}

} // namespace
