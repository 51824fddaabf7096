/*
 * The tests type into a TextField through the shared TextInput keyboard and compare three things:
 * the stored text, what the field's label shows, and the events a recording delegate received. The
 * delegate is asked before an attach, insert or delete takes effect and can refuse it. Keyboard
 * and Director are shared by all tests, so the fixture resets the Director before each one and
 * releases both afterwards. The last test also runs the field in a scene, where touches attach it
 * and frame time drives the cursor.
 */
#include "engine/TextField.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TextInput.h"
#include "engine/Touch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr const char* kFont = "fonts/MyriadPro-Regular.ttf";

// Records every keyboard event and refuses the ones it is told to.
struct RecordingDelegate : TextFieldDelegate {
    std::vector<std::string> events;
    // Returning true from a callback refuses the action, so with these flags at false everything
    // is allowed.
    bool refuseAttach = false;
    bool refuseInsert = false;
    bool refuseDelete = false;

    bool onTextFieldAttachWithIME(TextField*) override {
        // Recorded before the answer is given, so refused requests show up in the list as well.
        events.push_back("attach");
        return refuseAttach;
    }
    bool onTextFieldDetachWithIME(TextField*) override {
        events.push_back("detach");
        // Losing the keyboard is never refused here.
        return false;
    }
    bool onTextFieldInsertText(TextField*, const std::string& text) override {
        events.push_back("insert:" + text);
        return refuseInsert;
    }
    bool onTextFieldDeleteBackward(TextField*, const std::string& deleted) override {
        events.push_back("delete:" + deleted);
        return refuseDelete;
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::getInstance().resetForTests();
        m_field = TextField::create("Password", kFont, 30, {300, 60});
        ASSERT_TRUE(m_field);
        m_field->setDelegate(&m_delegate);
    }
    void TearDown() override {
        // The keyboard outlives the test, so it has to let go while the field and its delegate
        // still exist.
        TextInput::instance().detach();
        Director::getInstance().resetForTests();
    }
    static TextInput& keyboard() { return TextInput::instance(); }

    // Declared before the field so that it is destroyed after it: the field has been given a
    // pointer to this object.
    RecordingDelegate m_delegate;
    RefPtr<TextField> m_field;
};

TEST_F(TextFieldTest, KeyboardEditsTheTextUnlessTheDelegateRefuses) {
    ASSERT_TRUE(m_field->attachWithIME());
    EXPECT_EQ(keyboard().attachedField(), m_field.get());

    keyboard().insertText("Ph");
    keyboard().insertText("ở");
    EXPECT_EQ(m_field->getString(), "Phở");

    m_delegate.refuseInsert = true;
    keyboard().insertText("x");
    EXPECT_EQ(m_field->getString(), "Phở");
    m_delegate.refuseInsert = false;

    m_delegate.refuseDelete = true;
    keyboard().deleteBackward();
    EXPECT_EQ(m_field->getString(), "Phở");
    m_delegate.refuseDelete = false;
    keyboard().deleteBackward();
    EXPECT_EQ(m_field->getString(), "Ph");

    // The refused insert and the refused delete are listed too, which is why the same letter is
    // deleted twice here but left the text only once.
    EXPECT_EQ(m_delegate.events, (std::vector<std::string>{"attach", "insert:Ph", "insert:ở", "insert:x",
                                                           "delete:ở", "delete:ở"}));

    // Enter closes the keyboard; nothing is typed into a detached field.
    keyboard().insertText("\n");
    EXPECT_FALSE(m_field->isAttachedWithIME());
    EXPECT_EQ(keyboard().attachedField(), nullptr);
    keyboard().insertText("y");
    EXPECT_EQ(m_field->getString(), "Ph");
    // The last event is still the detach, so the delegate was not even asked about the "y".
    EXPECT_EQ(m_delegate.events.back(), "detach");
}

TEST_F(TextFieldTest, DeleteBackwardRemovesOneWholeCharacter) {
    struct Case {
        std::string text;
        std::string deleted;
        std::string left;
    };
    // The cases differ in the byte length of the last character. Cutting a single byte off a
    // multi-byte letter would leave broken UTF-8 in both the text and the event.
    const Case cases[] = {
        {"Việ", "ệ", "Vi"}, // three-byte Vietnamese letter
        {"Муж", "ж", "Му"}, // two-byte Cyrillic letter
        {"ab", "b", "a"},   // one byte
        {"5 €", "€", "5 "}, // three-byte sign
        {"ж", "ж", ""},     // down to empty
    };
    m_field->attachWithIME();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m_field->setString(c.text);
        // Cleared after setString, so the list compared below holds only what the delete caused.
        m_delegate.events.clear();
        keyboard().deleteBackward();
        EXPECT_EQ(m_field->getString(), c.left);
        EXPECT_EQ(m_delegate.events, (std::vector<std::string>{"delete:" + c.deleted}));
    }
    // Nothing left to delete: the delegate is not asked.
    m_delegate.events.clear();
    // The last case deleted the only letter, so the field is empty at this point.
    keyboard().deleteBackward();
    EXPECT_TRUE(m_delegate.events.empty());
}

TEST_F(TextFieldTest, PlaceholderShowsWhileEmptyAndSecureEntryShowsBullets) {
    m_field->setPlaceholderColor({120, 120, 120, 255});
    m_field->setTextColor({0, 0, 0, 255});
    // The label holds what is shown and getString what was typed. The two differ for the
    // placeholder and for secure entry.
    EXPECT_TRUE(m_field->isShowingPlaceholder());
    EXPECT_EQ(m_field->getLabel()->getString(), "Password");
    EXPECT_EQ(m_field->getLabel()->getTextColor(), (Color4B{120, 120, 120, 255}));

    m_field->setString("1234");
    EXPECT_EQ(m_field->getLabel()->getString(), "1234");
    EXPECT_EQ(m_field->getLabel()->getTextColor(), (Color4B{0, 0, 0, 255}));
    m_field->setSecureTextEntry(true);
    // One bullet per character; the stored text stays readable to the program.
    EXPECT_EQ(m_field->getLabel()->getString(), "••••");
    EXPECT_EQ(m_field->getString(), "1234");

    m_field->setString("");
    // Secure entry is still on, yet the placeholder is shown in plain letters because it is not
    // typed text.
    EXPECT_EQ(m_field->getLabel()->getString(), "Password");
}

TEST_F(TextFieldTest, MaxLengthCutsTypingAtWholeCharacters) {
    m_field->setMaxLength(3);
    m_field->attachWithIME();
    // The limit counts characters, not bytes: these two letters already take four bytes and still
    // fit into a length of 3.
    keyboard().insertText("жж");
    keyboard().insertText("жжж");
    EXPECT_EQ(m_field->getString(), "жжж");
    // Only one place was left, so the three letters were cut to one before the delegate was asked.
    // It sees what will really be inserted.
    EXPECT_EQ(m_delegate.events.back(), "insert:ж");
}

TEST_F(TextFieldTest, OneFieldHoldsTheKeyboardAtATime) {
    // Declared before the field that points to it, so it is still there when that field goes away
    // and gives up the keyboard.
    RecordingDelegate otherDelegate;
    RefPtr<TextField> other = TextField::create("Name", kFont, 30, {300, 60});
    other->setDelegate(&otherDelegate);

    m_delegate.refuseAttach = true;
    EXPECT_FALSE(m_field->attachWithIME());
    // A refused attach must not leave the keyboard half open.
    EXPECT_FALSE(keyboard().isActive());
    m_delegate.refuseAttach = false;

    ASSERT_TRUE(m_field->attachWithIME());
    ASSERT_TRUE(other->attachWithIME());
    // The second attach takes the keyboard from the first field, whose delegate hears of it as an
    // ordinary detach.
    EXPECT_FALSE(m_field->isAttachedWithIME());
    EXPECT_EQ(m_delegate.events.back(), "detach");
    keyboard().insertText("a");
    EXPECT_EQ(other->getString(), "a");
    EXPECT_EQ(m_field->getString(), "");

    // A field going away gives the keyboard back.
    other = nullptr;
    // No scene holds this field, so clearing the one reference destroyed it. Without the release
    // the keyboard would keep pointing at a dead field.
    EXPECT_FALSE(keyboard().isActive());
}

TEST_F(TextFieldTest, TapAttachesAndCursorBlinksOnTheClock) {
    Director& director = Director::getInstance();
    RefPtr<Scene> scene = Scene::create();
    m_field->setPosition(100, 500);
    scene->addChild(m_field.get());
    director.runWithScene(scene.get());
    director.frame(0);
    // The taps and the blinking below depend on the field being part of the running scene.
    ASSERT_TRUE(m_field->isRunning());

    // A tap outside does nothing, a tap inside attaches.
    TouchDispatcher& touches = TouchDispatcher::instance();
    touches.touchBegan(1, {50, 50});
    touches.touchEnded(1, {50, 50});
    EXPECT_FALSE(m_field->isAttachedWithIME());
    // 50 to the right of and 30 above the field's position, within its 300 x 60 size; the first
    // tap was far below it.
    touches.touchBegan(2, {150, 530});
    touches.touchEnded(2, {150, 530});
    ASSERT_TRUE(m_field->isAttachedWithIME());

    // The cursor starts out visible on attaching, so one full interval hides it and the next shows
    // it again.
    EXPECT_TRUE(m_field->isCursorVisible());
    director.frame(TextField::kCursorBlinkInterval);
    EXPECT_FALSE(m_field->isCursorVisible());
    director.frame(TextField::kCursorBlinkInterval);
    EXPECT_TRUE(m_field->isCursorVisible());

    // The cursor moves right as text arrives.
    float emptyX = m_field->getCursor()->getPositionX();
    keyboard().insertText("Table 12");
    // Just after the text, not at the end of the 300-wide box.
    EXPECT_GT(m_field->getCursor()->getPositionX(), emptyX + 20);
    EXPECT_LT(m_field->getCursor()->getPositionX(), 200);
    EXPECT_TRUE(m_field->isCursorVisible());

    ASSERT_TRUE(m_field->detachWithIME());
    EXPECT_FALSE(m_field->isCursorVisible());
    // A cursor still blinking would turn visible again after one interval.
    director.frame(TextField::kCursorBlinkInterval);
    EXPECT_FALSE(m_field->isCursorVisible());
}

} // namespace
