#include "UiTestFixture.h"
#include "engine/Application.h"
#include "engine/TextField.h"
#include "ui/OAPopup.h"
#include "ui/ConnectKeyboardView.h"
#include "ui/InputKeyboardView.h"
#include "ui/KeyItemView.h"
#include "ui/KeyboardView.h"
#include "ui/OrderKeyboardView.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Writes down every key and button a keypad reports, in order.
struct Recorder : KeyboardViewDelegate,
                  InputKeyboardViewDelegate,
                  ConnectKeyboardViewDelegate,
                  OrderKeyboardViewDelegate {
    std::vector<std::string> events;

    void onTapKeyKeyboardViewCallback(KeyboardView*, const std::string& key) override {
        events.push_back(key);
    }
    void onTapDeleteKeyboardViewCallback(KeyboardView*) override { events.push_back("delete"); }
    void onTapEnterKeyboardViewCallback(KeyboardView*) override { events.push_back("enter"); }

    void onTapKeyInputKeyboardViewCallback(InputKeyboardView*, const std::string& key) override {
        events.push_back(key);
    }
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView*) override { events.push_back("delete"); }
    void onTapClearInputKeyboardViewCallback(InputKeyboardView*) override { events.push_back("clear"); }
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView*) override { events.push_back("enter"); }

    void onTapKeyConnectKeyboardViewCallback(ConnectKeyboardView*, const std::string& key) override {
        events.push_back(key);
    }
    void onTapDeleteConnectKeyboardViewCallback(ConnectKeyboardView*) override { events.push_back("delete"); }
    void onTapClearConnectKeyboardViewCallback(ConnectKeyboardView*) override { events.push_back("clear"); }
    void onTapEnterConnectKeyboardViewCallback(ConnectKeyboardView*) override { events.push_back("enter"); }

    void onTapKeyOrderKeyboardViewCallback(OrderKeyboardView*, const std::string& key) override {
        events.push_back(key);
    }
    void onTapDeleteOrderKeyboardViewCallback(OrderKeyboardView*) override { events.push_back("delete"); }
    void onTapClearOrderKeyboardViewCallback(OrderKeyboardView*) override { events.push_back("clear"); }
    void onTapMultiplyOrderKeyboardViewCallback(OrderKeyboardView*) override { events.push_back("multiply"); }
    void onTapMinusOrderKeyboardViewCallback(OrderKeyboardView*) override { events.push_back("minus"); }
    void onTapPlusOrderKeyboardViewCallback(OrderKeyboardView*) override { events.push_back("plus"); }
    void onTapEnterOrderKeyboardViewCallback(OrderKeyboardView*) override { events.push_back("enter"); }
};

using Events = std::vector<std::string>;

// A tap in the design frame and what the keypad reports for it.
struct KeyCase {
    float x;
    float y;
    Events expected;
};

class KeypadTest : public uitest::UiTestFixture {
protected:
    // Keypads fill the screen's width and sit on its bottom edge, so their design frame is the
    // screen's: the entry keypads are 572 high (top 564), the sign-in keypad 776 (top 360).
    template <typename T> T* placeAtBottom(RefPtr<T> keypad) {
        Size s = keypad->getContentSize();
        keypad->setPosition(s.width / 2, s.height / 2);
        scene->addChild(keypad.get());
        frame();
        return keypad.get();
    }
    static Size entrySize() { return Size(kWidth, 572.f * kHeight / 1136); }

    void expectTaps(const std::vector<KeyCase>& cases) {
        for (const KeyCase& c : cases) {
            recorder.events.clear();
            tapDesign(c.x, c.y);
            EXPECT_EQ(recorder.events, c.expected) << "tap at design (" << c.x << ", " << c.y << ")";
        }
    }

    Recorder recorder;
};

// Key centres in the design frame: columns at x 106, 320 and 534; entry keypad rows at y 725 + 91.2 r
// (a 114 high bar, a 2 high gap, keys 89.2 high), sign-in keypad rows at y 458 + 193.25 r.
TEST_F(KeypadTest, EntryKeypadReportsEveryPosition) {
    InputKeyboardView* keypad = placeAtBottom(InputKeyboardView::create(entrySize(), "0.00"));
    keypad->setDelegate(&recorder);
    expectTaps({
        {106, 725, {"1"}},
        {320, 725, {"2"}},
        {534, 725, {"3"}},
        {106, 816, {"4"}},
        {320, 816, {"5"}},
        {534, 816, {"6"}},
        {106, 907, {"7"}},
        {320, 907, {"8"}},
        {534, 907, {"9"}},
        {106, 998, {"delete"}},
        {320, 998, {"0"}},
        {534, 998, {"enter"}},
        // "00" is two zeros; the empty positions under Delete and Enter reach only those buttons.
        {106, 1089, {"delete"}},
        {320, 1089, {"0", "0"}},
        {534, 1089, {"enter"}},
        {578, 621, {"clear"}},
    });
}

TEST_F(KeypadTest, AddressKeypadHasADotInPlaceOfDoubleZero) {
    ConnectKeyboardView* keypad = placeAtBottom(ConnectKeyboardView::create(entrySize(), "192.168.1.10"));
    keypad->setDelegate(&recorder);
    expectTaps({
        {106, 725, {"1"}},
        {534, 907, {"9"}},
        {320, 998, {"0"}},
        {320, 1089, {"."}},
        {106, 1089, {"delete"}},
        {534, 998, {"enter"}},
        {578, 621, {"clear"}},
    });
}

// The order keypad's five columns are centred at x 63, 192, 320, 449 and 577; its rows are the entry
// keypad's. The restaurant has set five captions: four on the digit page, one on the text page.
TEST_F(KeypadTest, OrderKeypadReportsBothPages) {
    OrderKeyboardView* keypad = placeAtBottom(OrderKeyboardView::create(entrySize(), "200x2"));
    keypad->setDelegate(&recorder);
    keypad->setCaptions({"A", "B", "C", "", "Menü"});
    frame();
    expectTaps({
        {63, 725, {"A"}},
        {192, 725, {"1"}},
        {449, 907, {"9"}},
        {577, 725, {"multiply"}},
        {577, 816, {"minus"}},
        {577, 907, {"plus"}},
        {63, 907, {"C"}},
        {63, 998, {}}, // a caption the restaurant left empty
        {192, 998, {"0"}},
        {380, 998, {"00"}},
        {100, 1089, {"delete"}},
        {450, 1089, {"enter"}},
        {578, 621, {"clear"}},
    });
    tapDesign(577, 998);
    frame();
    EXPECT_EQ(keypad->getPage(), OrderKeyboardView::kTextPage);
    expectTaps({
        {63, 725, {"Menü"}},
        {192, 725, {}}, // no sixth caption
        {380, 998, {}}, // "00" is on the digit page only
        {577, 725, {}}, // caption 19 is not set either
        {450, 1089, {"enter"}},
    });
    tapDesign(577, 998);
    frame();
    EXPECT_EQ(keypad->getPage(), OrderKeyboardView::kDigitPage);
    expectTaps({{192, 725, {"1"}}});
}

TEST_F(KeypadTest, SignInKeypadReportsDigitsDeleteAndEnter) {
    KeyboardView* keypad = placeAtBottom(KeyboardView::create(Size(kWidth, 776.f * kHeight / 1136)));
    keypad->setDelegate(&recorder);
    expectTaps({
        {106, 458, {"1"}},
        {320, 458, {"2"}},
        {534, 458, {"3"}},
        {106, 651, {"4"}},
        {320, 651, {"5"}},
        {534, 651, {"6"}},
        {106, 845, {"7"}},
        {320, 845, {"8"}},
        {534, 845, {"9"}},
        {106, 1038, {"delete"}},
        {320, 1038, {"0"}},
        {534, 1038, {"enter"}},
    });
}

// A screen's keypad keeps its delegate while another screen covers it: keys, buttons and the
// system keyboard all still report after the cover is closed.
TEST_F(KeypadTest, KeypadStillReportsAfterACoveringScreenCloses) {
    ConnectKeyboardView* keypad = placeAtBottom(ConnectKeyboardView::create(entrySize(), ""));
    keypad->setDelegate(&recorder);
    RefPtr<Scene> cover = Scene::create();
    Director::getInstance().pushScene(cover.get());
    advance(0.1f);
    Director::getInstance().popScene();
    advance(0.1f);

    tapDesign(106, 725);
    tapDesign(320, 1089);
    tapDesign(534, 998);
    tapDesign(280, 621); // the display field opens the system keyboard
    TextInput::instance().insertText("7");
    EXPECT_EQ(recorder.events, (Events{"1", ".", "enter", "7"}));
}

// The gaps are a few pixels wide, so their points come from the keypad's own geometry.
TEST_F(KeypadTest, TouchInTheGapBetweenKeysDoesNothing) {
    InputKeyboardView* keypad = placeAtBottom(InputKeyboardView::create(entrySize(), ""));
    keypad->setDelegate(&recorder);
    const float g = keypad->getGap();
    const Size key = keypad->getKeySize();
    const float gridTop = keypad->getListView()->getViewSize().height;
    const float firstRowMiddle = gridTop - g - key.height / 2;
    const std::vector<Vec2> gaps = {
        {key.width + g / 2, firstRowMiddle},                     // between "1" and "2"
        {2 * key.width + 1.5f * g, firstRowMiddle},              // between "2" and "3"
        {key.width * 1.5f + g, gridTop - 1.5f * g - key.height}, // between "2" and "5"
    };
    for (Vec2 local : gaps) {
        const int clickBefore = lastClickId();
        tapWorld(keypad->convertToWorldSpace(local));
        EXPECT_TRUE(recorder.events.empty()) << "gap at " << local.x << ", " << local.y;
        EXPECT_EQ(lastClickId(), clickBefore) << "a gap plays no click";
    }
    // The same keypad does answer a key, with a click where there is sound.
    const int clickBefore = lastClickId();
    tapWorld(keypad->convertToWorldSpace({key.width / 2, firstRowMiddle}));
    EXPECT_EQ(recorder.events, Events{"1"});
    if (soundWorks()) {
        EXPECT_NE(lastClickId(), clickBefore);
    }
}

TEST_F(KeypadTest, LineBreakOnTheSystemKeyboardClosesItWithoutAKey) {
    InputKeyboardView* keypad = placeAtBottom(InputKeyboardView::create(entrySize(), "0.00"));
    keypad->setDelegate(&recorder);
    tapDesign(280, 621); // the display field
    TextField* text = keypad->getTextField()->getTextField();
    ASSERT_EQ(TextInput::instance().attachedField(), text);

    TextInput::instance().insertText("1");
    TextInput::instance().insertText("2");
    TextInput::instance().insertText("\n");
    EXPECT_EQ(recorder.events, (Events{"1", "2"}));
    EXPECT_EQ(TextInput::instance().attachedField(), nullptr);
    // The keypad's owner writes the value; the field typed nothing by itself.
    EXPECT_EQ(keypad->getInputText(), "");

    keypad->setInputText("12");
    tapDesign(280, 621);
    TextInput::instance().deleteBackward();
    EXPECT_EQ(recorder.events, (Events{"1", "2", "delete"}));
    EXPECT_EQ(keypad->getInputText(), "12");
}

TEST_F(KeypadTest, LongKeyTextShrinksToTheKeyWidth) {
    RefPtr<KeyItemView> key = KeyItemView::create(Size(120, 96));
    const float base = key->getBaseFontSize();
    struct Case {
        std::string text;
        bool shrinks;
    };
    // A reused key starts from its own size again after a long text.
    for (const Case& c : std::vector<Case>{{"7", false}, {"Stornieren", true}, {"00", false}}) {
        key->setString(c.text);
        Label* label = key->getLabel();
        label->updateContent();
        EXPECT_TRUE(key->isValid());
        EXPECT_TRUE(label->isVisible()) << c.text;
        EXPECT_LE(label->getTextSize().width, 120) << c.text;
        if (c.shrinks) {
            EXPECT_LT(label->getFontSize(), base) << c.text;
        } else {
            EXPECT_FLOAT_EQ(label->getFontSize(), base) << c.text;
        }
    }
    key->setInvalid();
    EXPECT_FALSE(key->isValid());
    EXPECT_FALSE(key->getLabel()->isVisible());
}

} // namespace

// A physical keyboard reaches every keypad as a finger would: a digit (number row or number
// block) presses the key showing it, Backspace presses Delete, Enter presses Enter; a digit the
// keypad's current page does not show, and Escape, do nothing on it.
TEST_F(KeypadTest, PhysicalKeysPressTheKeysOfEveryKeypad) {
    auto press = [](SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        Application::instance().handleEvent(event);
    };
    const std::vector<SDL_Keycode> keys{SDLK_1, SDLK_KP_7, SDLK_0, SDLK_BACKSPACE, SDLK_RETURN, SDLK_ESCAPE};

    KeyboardView* signIn = placeAtBottom(KeyboardView::create(Size(kWidth, 776.f * kHeight / 1136)));
    signIn->setDelegate(&recorder);
    for (SDL_Keycode key : keys) {
        press(key);
    }
    EXPECT_EQ(recorder.events, (Events{"1", "7", "0", "delete", "enter"}));
    signIn->removeFromParent();
    frame();

    recorder.events.clear();
    InputKeyboardView* entry = placeAtBottom(InputKeyboardView::create(entrySize(), "0.00"));
    entry->setDelegate(&recorder);
    for (SDL_Keycode key : keys) {
        press(key);
    }
    EXPECT_EQ(recorder.events, (Events{"1", "7", "0", "delete", "enter"}));
    entry->removeFromParent();
    frame();

    recorder.events.clear();
    OrderKeyboardView* order = placeAtBottom(OrderKeyboardView::create(entrySize(), ""));
    order->setDelegate(&recorder);
    press(SDLK_9);
    EXPECT_EQ(recorder.events, (Events{"9"}));
    tapDesign(577, 998); // the text page shows no digits
    frame();
    recorder.events.clear();
    press(SDLK_9);
    press(SDLK_RETURN);
    EXPECT_EQ(recorder.events, (Events{"enter"}));
}

// Keys typed while a message box is open are its own: Enter or Escape closes a notice, a
// confirmation takes Enter as OK and Escape as Cancel, and nothing reaches the keypad or the
// text field behind it.
TEST_F(KeypadTest, KeysWhileANoticeIsOpenGoToTheNotice) {
    auto press = [](SDL_Keycode key) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = key;
        Application::instance().handleEvent(event);
    };
    auto typeText = [](const char* text) {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        SDL_strlcpy(event.text.text, text, sizeof(event.text.text));
        Application::instance().handleEvent(event);
    };
    KeyboardView* signIn = placeAtBottom(KeyboardView::create(Size(kWidth, 776.f * kHeight / 1136)));
    signIn->setDelegate(&recorder);
    for (SDL_Keycode closing : {SDLK_RETURN, SDLK_ESCAPE, SDLK_KP_ENTER}) {
        OAPopup::showNotice("notification_title");
        frame();
        for (SDL_Keycode key : {SDLK_5, SDLK_KP_1, SDLK_BACKSPACE}) {
            press(key);
        }
        EXPECT_TRUE(OAPopup::getInstance()->isShowing());
        press(closing);
        EXPECT_FALSE(OAPopup::getInstance()->isShowing()) << closing;
        frame();
        EXPECT_TRUE(recorder.events.empty()) << closing;
    }
    press(SDLK_5);
    EXPECT_EQ(recorder.events, (Events{"5"})) << "with the notice closed the keypad has its keys again";

    int ok = 0;
    int cancelled = 0;
    for (SDL_Keycode key : {SDLK_RETURN, SDLK_ESCAPE}) {
        OAPopup::showWithOptions("Delete", "Delete the line?");
        OAPopup::getInstance()->okCallback = [&] { ++ok; };
        OAPopup::getInstance()->dismissCallback = [&] { ++cancelled; };
        frame();
        press(key);
        EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    }
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancelled, 1);
    signIn->removeFromParent();

    auto field = TextField::create("", "fonts/MyriadPro-Cond.ttf", 30, Size(300, 40));
    scene->addChild(field);
    frame();
    ASSERT_TRUE(field->attachWithIME());
    typeText("Pho");
    OAPopup::showNotice("notification_title");
    frame();
    typeText("xx");
    press(SDLK_BACKSPACE);
    press(SDLK_RETURN);
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(field->getString(), "Pho");
}
