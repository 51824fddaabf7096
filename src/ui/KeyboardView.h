#pragma once

#include "ui/KeypadView.h"

#include <string>

class KeyboardView;

// Told the keys of the sign-in keypad; the click has played already.
class KeyboardViewDelegate {
public:
    virtual ~KeyboardViewDelegate() = default;
    // A digit key: "0" to "9".
    virtual void onTapKeyKeyboardViewCallback(KeyboardView* view, const std::string& key) = 0;
    virtual void onTapDeleteKeyboardViewCallback(KeyboardView* view) = 0;
    virtual void onTapEnterKeyboardViewCallback(KeyboardView* view) = 0;
};

// The sign-in keypad: digits 1 to 9 in three rows, then Delete, 0 and Enter, on a white background
// with no display of its own. Every key goes to the delegate.
class KeyboardView : public KeypadView {
public:
    static constexpr int kColumns = 3;
    static constexpr int kRows = 4;

    static engine::RefPtr<KeyboardView> create(engine::Size size);

    void setDelegate(KeyboardViewDelegate* delegate) { this->delegate = delegate; }
    KeyboardViewDelegate* getDelegate() const { return delegate; }

    // Drops the delegate, for an owner that is done with the keypad; leaving the scene keeps it.
    void releaseAll() override;

protected:
    KeyboardView() = default;
    friend class engine::Node;
    bool init(engine::Size size);

    void setKeyAtRowAndColumn(KeyItemView* key, int row, int column) override;
    void keyPressed(KeyItemView* key) override;
    bool hasDelegate() const override { return delegate != nullptr; }
    void deliver(const KeypadPress& what) override;

private:
    KeyboardViewDelegate* delegate = nullptr;
};
