/*
 * Builds a keypad from a layout and brings its inputs together into presses for the owner.
 * Buttons, Backspace and Enter come through press, which clicks first; touched keys and typed
 * digits click themselves and then call keyPressed; text from the system keyboard goes to report
 * without a click. By default they all end in report, which hands the press to deliver only while
 * there is a delegate. initKeypad must have succeeded before the grid is loaded on entry, and
 * physical keys are heard only between onEnter and onExit.
 */
#include "ui/KeypadView.h"
#include "engine/Sprite.h"
#include "ui/Theme.h"
#include "utils/SoundUtils.h"

#include <cmath>

namespace {
constexpr const char* kClearIcon = "images/icos/ico_order_clear.png";
// Entry keypads are drawn for a keypad 640 x 572 with a bar 114 high.
constexpr float kDesignWidth = 640;
constexpr float kDesignHeight = 572;
constexpr float kDesignBarHeight = 114;
constexpr float kDesignClearX = 578;
constexpr float kDesignDisplayMargin = 41;
constexpr float kDesignDisplayFontSize = 74;
constexpr engine::Color4B kDisplayTextColor{230, 230, 230, 255};

engine::Color4B opaque(engine::Color3B c) {
    return engine::Color4B(c.r, c.g, c.b, 255);
}

// One scale serves both axes, so the icon keeps its proportions even where the keypad is
// stretched.
void addIcon(OAButton* button, const std::string& path, float scale) {
    engine::RefPtr<engine::Sprite> icon = engine::Sprite::create(path);
    engine::Size s = button->getContentSize();
    icon->setScale(scale);
    icon->setPosition(s.width / 2, s.height / 2);
    button->addChild(icon.get(), 2);
}
} // namespace

KeypadView::~KeypadView() {
    // onExit normally gives the handler back; this covers a keypad destroyed while still
    // registered, whose handler would call into a dead object.
    if (keyHandler != 0) {
        engine::KeyboardDispatcher::instance().remove(keyHandler);
    }
    if (listView) {
        listView->setDataSource(nullptr);
        listView->setDelegate(nullptr);
    }
    if (textField) {
        // The field may outlive the keypad if someone else holds it; its hooks point here.
        textField->insertTextCallback = nullptr;
        textField->deleteBackwardCallback = nullptr;
    }
}

// For a 640 x 572 keypad with 3 columns and 4 rows: gap 2, bar 114, grid 640 x 458, keys (640 - 2
// x 2) / 3 = 212 wide and (458 - 5 x 2) / 4 = 112 high.
KeypadLayout KeypadView::entryLayout(engine::Size size, int columns, int rows) {
    KeypadLayout l;
    l.columns = columns;
    l.rows = rows;
    l.gap = 2 * size.height / kDesignHeight;
    l.topBarHeight = kDesignBarHeight * size.height / kDesignHeight;
    // The grid is cut to whole units before the keys are derived from it, so keys and gaps still
    // add up to the grid's size.
    l.gridSize = engine::Size(std::trunc(size.width), std::trunc(size.height - l.topBarHeight));
    // Columns have gaps only between them, rows also above the first and below the last.
    // sizeForRow has to hand out the same rows + 1 gaps.
    l.keySize = engine::Size((l.gridSize.width - (columns - 1) * l.gap) / columns,
                             (l.gridSize.height - (rows + 1) * l.gap) / rows);
    return l;
}

// False means a part could not be made and the keypad is only partly built, so it must not be
// used.
bool KeypadView::initKeypad(engine::Size size, const KeypadLayout& keypadLayout,
                            const std::string& placeholder) {
    // Stored before the list view exists, because the data source methods read the row count and
    // key sizes from it.
    layout = keypadLayout;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    const float W = size.width;
    const float H = size.height;
    const float T = layout.topBarHeight;

    if (T > 0) {
        // Touches on the keypad never reach what lies beneath it.
        blockingButton = OAButton::createTransparentButton(size);
        if (!blockingButton) {
            return false;
        }
        blockingButton->setPosition(W / 2, H / 2);
        addChild(blockingButton.get(), -1);
    }

    background = engine::LayerColor::create(opaque(theme::White), W, H);
    addChild(background.get(), 0);

    if (T > 0) {
        const float xs = W / kDesignWidth;
        const float ys = H / kDesignHeight;
        topBar = engine::LayerColor::create(opaque(theme::BarGrey), W, T);
        topBar->setPosition(0, H - T);
        addChild(topBar.get(), 1);
        topBarLine = engine::LayerColor::create(opaque(theme::White), W, layout.gap);
        topBarLine->setPosition(0, H - T);
        addChild(topBarLine.get(), 2);

        // The field leaves a square as wide as the bar is high for the Clear button: 640 - 114 =
        // 526 in the design.
        textField = OATextField::create(engine::Size(W - T, T), placeholder, theme::FontRegular,
                                        kDesignDisplayFontSize * ys);
        if (!textField) {
            return false;
        }
        textField->setTextColor(kDisplayTextColor);
        textField->setHorizontalAlignment(engine::TextHAlignment::Left);
        textField->setVerticalAlignment(engine::TextVAlignment::Center);
        textField->enableWrap(false);
        textField->setAnchorPoint({0, 0.5f});
        textField->setMarginLeft(kDesignDisplayMargin * xs);
        textField->setPosition(0, H - T);
        // The hooks hold a plain pointer to the keypad, which is why the destructor clears them.
        textField->insertTextCallback = [this](const std::string& text, int) {
            return insertFromSystemKeyboard(text);
        };
        textField->deleteBackwardCallback = [this](const std::string&, int) {
            return deleteFromSystemKeyboard();
        };
        addChild(textField.get(), 3);

        clearButton = OAButton::create(engine::Size(T, T));
        if (!clearButton) {
            return false;
        }
        // The design gives the button's centre, while its position is its left edge: 578 - 57 =
        // 521 at design size.
        clearButton->setPosition(kDesignClearX * xs - T / 2, H - T);
        addIcon(clearButton.get(), kClearIcon, ys);
        clearButton->tapCallback = [this] { tapClear(); };
        addChild(clearButton.get(), 3);
    }

    // The list view gets a plain pointer to the keypad as data source and as delegate; the
    // destructor takes both back.
    listView = engine::ListView::create(this, layout.gridSize);
    if (!listView) {
        return false;
    }
    listView->setDelegate(this);
    listView->setFillOrder(engine::ListView::FillOrder::TopDown);
    listView->setPosition(0, 0);
    addChild(listView.get(), 1);
    return true;
}

// Returns null when the button cannot be made, with nothing added. On success the keypad's tree
// holds the button too, so the caller may drop the result.
engine::RefPtr<OAButton> KeypadView::addButton(engine::Vec2 origin, engine::Size size, engine::Color3B color,
                                               const std::string& icon, float iconScale, KeypadPress what) {
    engine::RefPtr<OAButton> button = OAButton::create(size);
    if (!button) {
        return nullptr;
    }
    button->setColor(color);
    button->setPosition(origin.x, origin.y);
    if (!icon.empty()) {
        addIcon(button.get(), icon, iconScale);
    }
    // The press is captured by copy, since the argument is gone by the time the button is tapped.
    button->tapCallback = [this, what] { press(what); };
    addChild(button.get(), 3);
    return button;
}

void KeypadView::loadInterface() {
    reloadKeys();
}

void KeypadView::reloadKeys() {
    listView->reloadData(engine::ListView::ReloadOffset::Reset);
}

void KeypadView::setInputText(const std::string& text) {
    if (textField) {
        textField->setString(text);
    }
}

const std::string& KeypadView::getInputText() const {
    // Gives a keypad without a display something to return a reference to.
    static const std::string none;
    return textField ? textField->getString() : none;
}

void KeypadView::setPlaceHolder(const std::string& placeholder) {
    if (textField) {
        textField->setPlaceHolder(placeholder);
    }
}

// The click plays even when there is no delegate to tell.
void KeypadView::press(const KeypadPress& what) {
    SoundUtils::playClick();
    report(what);
}

// The keypad is kept alive only until deliver returns, so callers must not touch its members after
// this call; the ones here return at once.
void KeypadView::report(const KeypadPress& what) {
    if (!hasDelegate()) {
        return;
    }
    // The owner may drop the keypad from its screen while it is told.
    engine::RefPtr<KeypadView> keep(this);
    deliver(what);
}

std::size_t KeypadView::numberOfRows(engine::ListView*) {
    return static_cast<std::size_t>(layout.rows);
}

engine::Size KeypadView::sizeForRow(engine::ListView* list, std::size_t row) {
    // The top row carries the gap above the keys as well.
    float height = layout.keySize.height + (row == 0 ? 2 * layout.gap : layout.gap);
    return engine::Size(list->getViewSize().width, height);
}

engine::RefPtr<engine::ListViewCell> KeypadView::cellForRow(engine::ListView* list, std::size_t row) {
    // The cast gives null both when there is no cell to reuse and when it is of another type;
    // either way a new row is made.
    engine::RefPtr<KeyRowViewCell> cell(dynamic_cast<KeyRowViewCell*>(list->dequeueCell()));
    if (!cell) {
        cell = KeyRowViewCell::create(layout.columns, layout.keySize, layout.gap);
    }
    for (int column = 0; column < layout.columns; ++column) {
        setKeyAtRowAndColumn(cell->getKeyItemView(column), static_cast<int>(row), column);
    }
    return cell;
}

// The first valid key holding the point wins, so one touch presses at most one key.
void KeypadView::onCellTouched(engine::ListView*, engine::ListViewCell* cell, engine::Vec2 pointInCell) {
    auto* row = dynamic_cast<KeyRowViewCell*>(cell);
    if (!row) {
        return;
    }
    for (int i = 0; i < row->getCount(); ++i) {
        KeyItemView* key = row->getKeyItemView(i);
        if (key && key->isValid() && key->getBoundingBox().containsPoint(pointInCell)) {
            // The press may make the owner reload the grid or drop the keypad; this keeps the key
            // alive until keyPressed is done with it.
            engine::RefPtr<KeyItemView> keepKey(key);
            SoundUtils::playClick();
            keyPressed(key);
            return;
        }
    }
    // The gap between keys: nothing, not even a click.
}

void KeypadView::keyPressed(KeyItemView* key) {
    // Uses report, not press: the callers have already played the click, and press would play a
    // second one.
    report({KeypadPress::Kind::Key, key->getString()});
}

bool KeypadView::insertFromSystemKeyboard(const std::string& text) {
    if (text == "\n") {
        return false; // the field closes the keyboard
    }
    // Text of several characters goes to the owner as one Key press, not one for each character.
    report({KeypadPress::Kind::Key, text});
    return true;
}

bool KeypadView::deleteFromSystemKeyboard() {
    report({KeypadPress::Kind::Delete, {}});
    return true;
}

void KeypadView::onEnter() {
    // The base class loads the key grid first, so the keys are there before a physical key can
    // look for them.
    LifecycleNode::onEnter();
    // The check keeps one handler per keypad, as a second id would overwrite the first and leave
    // it registered.
    if (keyHandler == 0) {
        keyHandler = engine::KeyboardDispatcher::instance().add(
            this, [this](const engine::KeyPress& key) { return handlePhysicalKey(key); });
    }
}

void KeypadView::onExit() {
    if (keyHandler != 0) {
        engine::KeyboardDispatcher::instance().remove(keyHandler);
        // Back to 0, so that the next onEnter registers again and the destructor does not remove
        // the same id twice.
        keyHandler = 0;
    }
    LifecycleNode::onExit();
}

// Backspace and Enter are reported whether or not the keypad shows such a button; a digit counts
// only if a key shows it.
bool KeypadView::handlePhysicalKey(const engine::KeyPress& key) {
    switch (key.kind) {
    case engine::KeyPress::Kind::Escape:
        return false;
    case engine::KeyPress::Kind::Backspace:
        press({KeypadPress::Kind::Delete, {}});
        return true;
    case engine::KeyPress::Kind::Enter:
        press({KeypadPress::Kind::Enter, {}});
        return true;
    case engine::KeyPress::Kind::Digit:
        break;
    }
    const std::string digit(1, key.digit);
    // Keys are matched by their whole text, not by position, so the search follows the page now
    // shown: 0 presses a key showing "0" but not one showing "00".
    for (std::size_t row = 0; row < numberOfRows(listView.get()); ++row) {
        auto* cell = dynamic_cast<KeyRowViewCell*>(listView->cellAtRow(row));
        // A row without a cell at the moment is skipped.
        if (!cell) {
            continue;
        }
        for (int i = 0; i < cell->getCount(); ++i) {
            KeyItemView* item = cell->getKeyItemView(i);
            if (item && item->isValid() && item->getString() == digit) {
                engine::RefPtr<KeyItemView> keepKey(item);
                SoundUtils::playClick();
                keyPressed(item);
                return true;
            }
        }
    }
    return false;
}
