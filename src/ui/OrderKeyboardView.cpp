/*
 * Lays out the order keypad and turns key codes into presses. A fixed table gives the code for
 * each page, row and column; setKeyAtRowAndColumn dresses a key from it, and keyPressed later
 * reads the code stored in the key. Presses for the owner end in deliver, which maps each kind to
 * one delegate method. What the keys show depends on the page and the captions, so a change to
 * either must be followed by reloadKeys.
 */
#include "ui/OrderKeyboardView.h"
#include "ui/Theme.h"

#include <utility>

namespace {
constexpr const char* kDeleteIcon = "images/icos/ico_key_delete2.png";
constexpr const char* kEnterIcon = "images/icos/ico_key_enter2.png";
constexpr const char* kChangePageIcon = "images/icos/ico_key_change_keyboard.png";
constexpr const char* kPlusIcon = "images/icos/ico_key_plus.png";
constexpr const char* kMinusIcon = "images/icos/ico_key_minus.png";
constexpr const char* kMultiplyIcon = "images/icos/ico_key_multiply.png";
constexpr float kDesignHeight = 572;

// Key codes by page, row (0 at the top) and column. The bottom row lies under the Delete and Enter
// buttons, the two empty keys of the digit page's fourth row under the "00" button.
constexpr int E = KEY_CODE_EMPTY;
// The first index is the page, so the blocks must stay in the order of kDigitPage and kTextPage.
// Codes 11 to 14 show captions 0 to 3, and codes 15 to 33 show captions 4 to 22.
constexpr int kCodes[2][OrderKeyboardView::kRows][OrderKeyboardView::kColumns] = {
    {{11, 1, 2, 3, KEY_CODE_MULTIPLY},
     {12, 4, 5, 6, KEY_CODE_MINUS},
     {13, 7, 8, 9, KEY_CODE_PLUS},
     {14, 0, E, E, KEY_CODE_CHANGE_PAGE},
     {E, E, E, E, E}},
    {{15, 16, 17, 18, 19},
     {20, 21, 22, 23, 24},
     {25, 26, 27, 28, 29},
     {30, 31, 32, 33, KEY_CODE_CHANGE_PAGE},
     {E, E, E, E, E}},
};
} // namespace

engine::RefPtr<OrderKeyboardView> OrderKeyboardView::create(engine::Size size,
                                                            const std::string& placeholder) {
    return createWith<OrderKeyboardView>(size, placeholder);
}

bool OrderKeyboardView::init(engine::Size size, const std::string& placeholder) {
    const KeypadLayout layout = entryLayout(size, kColumns, kRows);
    if (!initKeypad(size, layout, placeholder)) {
        return false;
    }
    // Icons are scaled by 0.6 at the design height and follow the keypad's height: at 286, half of
    // it, the scale is 0.3.
    const float iconScale = 0.6f * size.height / kDesignHeight;
    const float g = layout.gap;
    const float k = layout.keySize.width;
    const float h = layout.keySize.height;
    // Delete spans two keys and the gap between them, Enter three keys and two gaps. With k = 100
    // and g = 10, Delete is 210 wide, and Enter starts at 220 and ends at 540, the full width of
    // five keys and four gaps.
    deleteButton = addButton({0, g}, {2 * k + g, h}, theme::AccentGreen, kDeleteIcon, iconScale,
                             {KeypadPress::Kind::Delete, {}});
    enterButton = addButton({2 * k + 2 * g, g}, {3 * k + 2 * g, h}, theme::AccentGreen, kEnterIcon, iconScale,
                            {KeypadPress::Kind::Enter, {}});
    // Covers columns 2 and 3 of the row above Delete and Enter, where the digit page has its two
    // empty keys.
    doubleZeroButton = addButton({2 * k + 2 * g, h + 2 * g}, {2 * k + g, h}, theme::CoinGrey, "", 1,
                                 {KeypadPress::Kind::Key, "00"});
    if (!deleteButton || !enterButton || !doubleZeroButton) {
        return false;
    }
    // The "00" button carries a key face, so it looks like the keys around it.
    engine::RefPtr<KeyItemView> face = KeyItemView::create(doubleZeroButton->getContentSize());
    if (!face) {
        return false;
    }
    // The middle of the button: it is 2k + g wide, so half of that is k + g / 2.
    face->setPosition(k + g / 2, h / 2);
    face->setString("00");
    doubleZeroButton->addChild(face.get(), 1);
    return true;
}

void OrderKeyboardView::releaseAll() {
    // The delegate is a plain pointer that this view does not own; once it is null, hasDelegate
    // answers false.
    delegate = nullptr;
}

void OrderKeyboardView::setCaptions(std::vector<std::string> newCaptions) {
    captions = std::move(newCaptions);
    reloadKeys();
}

void OrderKeyboardView::changeKeyboard() {
    page = 1 - page;
    // On the text page the keys under this button carry codes 32 and 33, so it must be hidden
    // there. The page has to change before reloadKeys, because keyCodeAt reads it.
    doubleZeroButton->setVisible(page == kDigitPage);
    reloadKeys();
}

int OrderKeyboardView::keyCodeAt(int row, int column) const {
    // Positions outside the table count as empty keys instead of reading past the array.
    if (row < 0 || row >= kRows || column < 0 || column >= kColumns) {
        return KEY_CODE_EMPTY;
    }
    return kCodes[page][row][column];
}

void OrderKeyboardView::setKeyAtRowAndColumn(KeyItemView* key, int row, int column) {
    const int code = keyCodeAt(row, column);
    key->keyCode = code;
    if (code >= 0 && code <= 9) {
        key->setString(std::to_string(code));
    } else if (code >= KEY_CODE_FIRST_CAPTION && code <= KEY_CODE_LAST_CAPTION) {
        // Code 11 gives entry 0 and code 33 gives entry 22; a shorter caption list is caught by
        // the size test below.
        const std::size_t entry = static_cast<std::size_t>(code - KEY_CODE_FIRST_CAPTION);
        if (entry < captions.size() && !captions[entry].empty()) {
            key->setString(captions[entry]);
        } else {
            // The stored code is cleared too, so a key without a caption no longer carries a
            // caption code when keyPressed reads it.
            key->keyCode = KEY_CODE_EMPTY;
            key->setInvalid();
        }
    } else if (code == KEY_CODE_CHANGE_PAGE) {
        key->setIcon(kChangePageIcon);
    } else if (code == KEY_CODE_PLUS) {
        key->setIcon(kPlusIcon);
    } else if (code == KEY_CODE_MINUS) {
        key->setIcon(kMinusIcon);
    } else if (code == KEY_CODE_MULTIPLY) {
        key->setIcon(kMultiplyIcon);
    } else {
        key->setInvalid();
    }
}

void OrderKeyboardView::keyPressed(KeyItemView* key) {
    switch (key->keyCode) {
    // Switching pages is handled here and not reported to the owner.
    case KEY_CODE_CHANGE_PAGE:
        changeKeyboard();
        break;
    case KEY_CODE_PLUS:
        report({KeypadPress::Kind::Plus, {}});
        break;
    case KEY_CODE_MINUS:
        report({KeypadPress::Kind::Minus, {}});
        break;
    case KEY_CODE_MULTIPLY:
        report({KeypadPress::Kind::Multiply, {}});
        break;
    default:
        // Digits, captions and empty keys are left to the base class.
        KeypadView::keyPressed(key);
        break;
    }
}

// Uses the delegate without a null check, so hasDelegate must be true before this is called. Only
// the Key kind passes its text on.
void OrderKeyboardView::deliver(const KeypadPress& what) {
    switch (what.kind) {
    case KeypadPress::Kind::Key:
        delegate->onTapKeyOrderKeyboardViewCallback(this, what.text);
        break;
    case KeypadPress::Kind::Delete:
        delegate->onTapDeleteOrderKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Clear:
        delegate->onTapClearOrderKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Multiply:
        delegate->onTapMultiplyOrderKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Minus:
        delegate->onTapMinusOrderKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Plus:
        delegate->onTapPlusOrderKeyboardViewCallback(this);
        break;
    case KeypadPress::Kind::Enter:
        delegate->onTapEnterOrderKeyboardViewCallback(this);
        break;
    }
}
