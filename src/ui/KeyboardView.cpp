/*
 * Sets up a keypad of three columns and four rows in which Delete and Enter are ordinary grid keys
 * with icons. The key code set in setKeyAtRowAndColumn decides in keyPressed whether a press is
 * reported as Delete or Enter or left to the base class. deliver turns the reported press into a
 * delegate call and needs a delegate to be set.
 */
#include "ui/KeyboardView.h"

namespace {
constexpr const char* kDeleteIcon = "images/icos/ico_key_delete.png";
constexpr const char* kEnterIcon = "images/icos/ico_key_enter.png";
} // namespace

engine::RefPtr<KeyboardView> KeyboardView::create(engine::Size size) {
    return createWith<KeyboardView>(size);
}

bool KeyboardView::init(engine::Size size) {
    // Drawn for a keypad 776 high: gaps of 3, the keys sharing the whole keypad.
    KeypadLayout layout;
    layout.columns = kColumns;
    layout.rows = kRows;
    layout.gap = 3 * size.height / 776;
    // Three columns have two gaps between them; the four rows take five gaps, one more than there
    // are rows. At a height of 776 a key is (776 - 15) / 4 = 190.25 high.
    layout.keySize =
        engine::Size((size.width - 2 * layout.gap) / kColumns, (size.height - 5 * layout.gap) / kRows);
    layout.gridSize = size;
    return initKeypad(size, layout, "");
}

void KeyboardView::releaseAll() {
    delegate = nullptr;
}

void KeyboardView::setKeyAtRowAndColumn(KeyItemView* key, int row, int column) {
    if (row < 3) {
        // Row 1, column 0 gives 1 * 3 + 0 + 1 = 4.
        key->keyCode = row * kColumns + column + 1;
        key->setString(std::to_string(key->keyCode));
    } else if (column == 0) {
        key->keyCode = KEY_CODE_DELETE;
        key->setIcon(kDeleteIcon);
    } else if (column == 1) {
        key->keyCode = 0;
        key->setString("0");
    } else {
        key->keyCode = KEY_CODE_ENTER;
        key->setIcon(kEnterIcon);
    }
}

void KeyboardView::keyPressed(KeyItemView* key) {
    switch (key->keyCode) {
    // These two keys show an icon and have no text to report, so they are caught by code before
    // the base class handles the press.
    case KEY_CODE_DELETE:
        report({KeypadPress::Kind::Delete, {}});
        break;
    case KEY_CODE_ENTER:
        report({KeypadPress::Kind::Enter, {}});
        break;
    default:
        KeypadView::keyPressed(key);
        break;
    }
}

void KeyboardView::deliver(const KeypadPress& what) {
    switch (what.kind) {
    case KeypadPress::Kind::Key:
        delegate->onTapKeyKeyboardViewCallback(this, what.text);
        break;
    case KeypadPress::Kind::Delete:
        delegate->onTapDeleteKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Enter:
        delegate->onTapEnterKeyboardViewCallback(this);
        break;
    default:
        break; // the sign-in keypad has no other keys
    }
}
