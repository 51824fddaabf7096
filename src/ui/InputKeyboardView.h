#pragma once

#include "ui/KeypadView.h"

#include <string>

class InputKeyboardView;

// Told the keys and buttons of the entry keypad; the click has played already. The delegate keeps
// the value and writes it back with setInputText.
class InputKeyboardViewDelegate {
public:
    virtual ~InputKeyboardViewDelegate() = default;
    virtual void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) = 0;
    virtual void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) = 0;
    virtual void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) = 0;
    virtual void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) = 0;
};

// The entry keypad that screens embed for amounts, counts and short texts: a display field with a
// Clear button on a grey bar, digits 1 to 9, 0 and "00" (which reports two "0" keys), and tall Delete
// and Enter buttons on both sides of the two bottom rows. Tapping the display opens the system
// keyboard (unless the owner switches that off through getTextField()->keyboardEnabled).
class InputKeyboardView : public KeypadView {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 5;

    static engine::RefPtr<InputKeyboardView> create(engine::Size size, const std::string& placeholder);

    void setDelegate(InputKeyboardViewDelegate* delegate) { this->delegate = delegate; }
    InputKeyboardViewDelegate* getDelegate() const { return delegate; }

    // Drops the delegate, for an owner that is done with the keypad; leaving the scene keeps it.
    void releaseAll() override;

    OAButton* getDeleteButton() const { return deleteButton.get(); }
    OAButton* getEnterButton() const { return enterButton.get(); }

protected:
    InputKeyboardView() = default;
    friend class engine::Node;
    bool init(engine::Size size, const std::string& placeholder);

    void setKeyAtRowAndColumn(KeyItemView* key, int row, int column) override;
    void keyPressed(KeyItemView* key) override;
    bool hasDelegate() const override { return delegate != nullptr; }
    void deliver(const KeypadPress& what) override;

    // The key in the middle of the bottom row: "00" here.
    virtual void setBottomMiddleKey(KeyItemView* key);

private:
    InputKeyboardViewDelegate* delegate = nullptr;
    engine::RefPtr<OAButton> deleteButton;
    engine::RefPtr<OAButton> enterButton;
};
