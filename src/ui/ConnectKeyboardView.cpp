#include "ui/ConnectKeyboardView.h"

engine::RefPtr<ConnectKeyboardView> ConnectKeyboardView::create(engine::Size size,
                                                                const std::string& placeholder) {
    return createWith<ConnectKeyboardView>(size, placeholder);
}

void ConnectKeyboardView::releaseAll() {
    connectDelegate = nullptr;
    InputKeyboardView::releaseAll();
}

void ConnectKeyboardView::setBottomMiddleKey(KeyItemView* key) {
    key->keyCode = KEY_CODE_DOT;
    key->setString(".");
}

void ConnectKeyboardView::notifyKey(KeyItemView* key) {
    connectDelegate->onTapKeyConnectKeyboardViewCallback(
        this, key->keyCode == KEY_CODE_DOT ? "." : key->getString());
}

void ConnectKeyboardView::notifyText(const std::string& text) {
    connectDelegate->onTapKeyConnectKeyboardViewCallback(this, text);
}

void ConnectKeyboardView::notifyDelete() {
    connectDelegate->onTapDeleteConnectKeyboardViewCallback(this);
}

void ConnectKeyboardView::notifyClear() {
    connectDelegate->onTapClearConnectKeyboardViewCallback(this);
}

void ConnectKeyboardView::notifyEnter() {
    connectDelegate->onTapEnterConnectKeyboardViewCallback(this);
}
