/*
 * Fills a grid of three columns and five rows with the entry keys, lays two tall buttons over its
 * lower corners and turns presses into delegate calls. Keys arrive in keyPressed and are passed on
 * as KeypadPress values, while the buttons carry theirs from creation. deliver then picks the
 * delegate method by the kind of press. It uses the delegate without a null test, so it may run
 * only while hasDelegate is true.
 */
#include "ui/InputKeyboardView.h"
#include "ui/Theme.h"

namespace {
constexpr const char* kDeleteIcon = "images/icos/ico_key_delete2.png";
constexpr const char* kEnterIcon = "images/icos/ico_key_enter2.png";
} // namespace

engine::RefPtr<InputKeyboardView> InputKeyboardView::create(engine::Size size,
                                                            const std::string& placeholder) {
    return createWith<InputKeyboardView>(size, placeholder);
}

bool InputKeyboardView::init(engine::Size size, const std::string& placeholder) {
    // The same layout places the keys and the two buttons, which keeps them aligned.
    const KeypadLayout layout = entryLayout(size, kColumns, kRows);
    if (!initKeypad(size, layout, placeholder)) {
        return false;
    }
    const float ys = size.height / 572;
    const engine::Size key = layout.keySize;
    // Two keys and the gap between them: with keys 100 high and a gap of 4, the button is 204
    // high.
    const engine::Size tall(key.width, 2 * key.height + layout.gap);
    deleteButton = addButton({0, layout.gap}, tall, theme::AccentGreen, kDeleteIcon, ys,
                             {KeypadPress::Kind::Delete, {}});
    // Two key widths and two gaps from the left is where the third column starts.
    enterButton = addButton({2 * key.width + 2 * layout.gap, layout.gap}, tall, theme::AccentGreen,
                            kEnterIcon, ys, {KeypadPress::Kind::Enter, {}});
    return deleteButton && enterButton;
}

void InputKeyboardView::releaseAll() {
    delegate = nullptr;
}

void InputKeyboardView::setKeyAtRowAndColumn(KeyItemView* key, int row, int column) {
    if (row < 3) {
        // Counts from 1 along the rows: row 0, column 0 gives 1, and row 2, column 2 gives 2 * 3 +
        // 2 + 1 = 9.
        key->keyCode = row * kColumns + column + 1;
        key->setString(std::to_string(key->keyCode));
        return;
    }
    if (column != 1) {
        // Under the Delete and Enter buttons: those buttons take the touches.
        key->keyCode = KEY_CODE_EMPTY;
        // A key object may have served another row before, so its old face and its valid flag have
        // to be cleared too.
        key->setInvalid();
        return;
    }
    if (row == 3) {
        key->keyCode = 0;
        key->setString("0");
    } else {
        // Goes through a virtual method, so a subclass can put another key here without repeating
        // the rest of the grid.
        setBottomMiddleKey(key);
    }
}

void InputKeyboardView::setBottomMiddleKey(KeyItemView* key) {
    key->keyCode = KEY_CODE_DOUBLE_ZERO;
    key->setString("00");
}

void InputKeyboardView::keyPressed(KeyItemView* key) {
    if (key->keyCode == KEY_CODE_DOUBLE_ZERO) {
        // Two zeros, one at a time, so that the owner's cash-register entry shifts twice.
        report({KeypadPress::Kind::Key, "0"});
        report({KeypadPress::Kind::Key, "0"});
        return;
    }
    KeypadView::keyPressed(key);
}

void InputKeyboardView::deliver(const KeypadPress& what) {
    switch (what.kind) {
    case KeypadPress::Kind::Key:
        delegate->onTapKeyInputKeyboardViewCallback(this, what.text);
        break;
    case KeypadPress::Kind::Delete:
        delegate->onTapDeleteInputKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Clear:
        delegate->onTapClearInputKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Enter:
        delegate->onTapEnterInputKeyboardViewCallback(this);
        break;
    default:
        break; // the entry keypad has no quantity keys
    }
}
