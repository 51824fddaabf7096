/*
 * Turns the entry keypad into one for typing addresses: the bottom middle key is given a dot, and
 * each press is routed by its kind to one of four callbacks on this keypad's own delegate.
 */
#include "ui/ConnectKeyboardView.h"

engine::RefPtr<ConnectKeyboardView> ConnectKeyboardView::create(engine::Size size,
                                                                const std::string& placeholder) {
    return createWith<ConnectKeyboardView>(size, placeholder);
}

void ConnectKeyboardView::releaseAll() {
    // Both delegates are dropped: this one here, the inherited one by the base call.
    connectDelegate = nullptr;
    InputKeyboardView::releaseAll();
}

void ConnectKeyboardView::setBottomMiddleKey(KeyItemView* key) {
    key->keyCode = KEY_CODE_DOT;
    key->setString(".");
}

void ConnectKeyboardView::deliver(const KeypadPress& what) {
    // connectDelegate is used without a test, so it must be set whenever this runs; hasDelegate()
    // reports whether it is.
    switch (what.kind) {
    case KeypadPress::Kind::Key:
        connectDelegate->onTapKeyConnectKeyboardViewCallback(this, what.text);
        break;
    case KeypadPress::Kind::Delete:
        connectDelegate->onTapDeleteConnectKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Clear:
        connectDelegate->onTapClearConnectKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Enter:
        connectDelegate->onTapEnterConnectKeyboardViewCallback(this);
        break;
    default:
        break; // the address keypad has no quantity keys
    }
}
