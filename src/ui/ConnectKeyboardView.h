#pragma once

#include "ui/InputKeyboardView.h"

class ConnectKeyboardView;

// Told the keys and buttons of the address keypad; the click has played already.
class ConnectKeyboardViewDelegate {
public:
    virtual ~ConnectKeyboardViewDelegate() = default;
    virtual void onTapKeyConnectKeyboardViewCallback(ConnectKeyboardView* view, const std::string& key) = 0;
    virtual void onTapDeleteConnectKeyboardViewCallback(ConnectKeyboardView* view) = 0;
    virtual void onTapClearConnectKeyboardViewCallback(ConnectKeyboardView* view) = 0;
    virtual void onTapEnterConnectKeyboardViewCallback(ConnectKeyboardView* view) = 0;
};

// The server address keypad: the entry keypad with "." in place of "00", and its own delegate.
class ConnectKeyboardView : public InputKeyboardView {
public:
    static engine::RefPtr<ConnectKeyboardView> create(engine::Size size, const std::string& placeholder);

    // The entry keypad's delegate is never told anything on this keypad.
    void setDelegate(ConnectKeyboardViewDelegate* delegate) { connectDelegate = delegate; }
    ConnectKeyboardViewDelegate* getDelegate() const { return connectDelegate; }

    void releaseAll() override;

protected:
    ConnectKeyboardView() = default;
    friend class engine::Node;

    void setBottomMiddleKey(KeyItemView* key) override;
    bool hasDelegate() const override { return connectDelegate != nullptr; }
    void deliver(const KeypadPress& what) override;

private:
    ConnectKeyboardViewDelegate* connectDelegate = nullptr;
};
