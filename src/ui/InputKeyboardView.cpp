#include "ui/InputKeyboardView.h"
#include "engine/Sprite.h"
#include "utils/SoundUtils.h"

#include <cmath>

namespace {
constexpr const char* kDisplayFont = "fonts/MyriadPro-Regular.ttf";
constexpr const char* kClearIcon = "images/icos/ico_order_clear.png";
constexpr const char* kDeleteIcon = "images/icos/ico_key_delete2.png";
constexpr const char* kEnterIcon = "images/icos/ico_key_enter2.png";
constexpr engine::Color4B kBarColor{77, 77, 77, 255};
constexpr engine::Color4B kGreen{138, 197, 86, 255};

// An icon centred on a button, scaled like every icon by the vertical factor.
void addIcon(OAButton* button, const char* path, float scale) {
    engine::RefPtr<engine::Sprite> icon = engine::Sprite::create(path);
    engine::Size s = button->getContentSize();
    icon->setScale(scale);
    icon->setPosition(s.width / 2, s.height / 2);
    button->addChild(icon.get(), 2);
}
} // namespace

engine::RefPtr<InputKeyboardView> InputKeyboardView::create(engine::Size size,
                                                            const std::string& placeholder) {
    return createWith<InputKeyboardView>(size, placeholder);
}

InputKeyboardView::~InputKeyboardView() {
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

bool InputKeyboardView::init(engine::Size size, const std::string& placeholder) {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);
    const float W = size.width;
    const float H = size.height;
    const float xs = W / 640;
    const float ys = H / 572;
    gap = 2 * H / 572;
    topBarHeight = 114 * ys;
    const float T = topBarHeight;
    const float gridHeight = std::trunc(H - T);
    keySize = engine::Size((std::trunc(W) - 2 * gap) / kColumns, (gridHeight - 6 * gap) / kRows);

    // Touches on the keypad never reach what lies beneath it.
    blockingButton = OAButton::createTransparentButton(size);
    if (!blockingButton) {
        return false;
    }
    blockingButton->setPosition(W / 2, H / 2);
    addChild(blockingButton.get(), -1);

    background = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), W, H);
    addChild(background.get(), 0);

    topBar = engine::LayerColor::create(kBarColor, W, T);
    topBar->setPosition(0, H - T);
    addChild(topBar.get(), 1);
    topBarLine = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), W, gap);
    topBarLine->setPosition(0, H - T);
    addChild(topBarLine.get(), 2);

    textField = OATextField::create(engine::Size(W - T, T), placeholder, kDisplayFont, 74 * ys);
    if (!textField) {
        return false;
    }
    textField->setTextColor(engine::Color4B(230, 230, 230, 255));
    textField->setHorizontalAlignment(engine::TextHAlignment::Left);
    textField->setVerticalAlignment(engine::TextVAlignment::Center);
    textField->enableWrap(false);
    textField->setAnchorPoint({0, 0.5f});
    textField->setMarginLeft(41 * xs);
    textField->setPosition(0, H - T);
    textField->insertTextCallback = [this](const std::string& text, int) {
        return insertFromSystemKeyboard(text);
    };
    textField->deleteBackwardCallback = [this](const std::string&, int) {
        return deleteFromSystemKeyboard();
    };
    addChild(textField.get(), 3);

    clearButton = OAButton::create(engine::Size(T, T));
    deleteButton = OAButton::create(engine::Size(keySize.width, 2 * keySize.height + gap));
    enterButton = OAButton::create(engine::Size(keySize.width, 2 * keySize.height + gap));
    if (!clearButton || !deleteButton || !enterButton) {
        return false;
    }
    clearButton->setPosition(578 * xs - T / 2, H - T);
    addIcon(clearButton.get(), kClearIcon, ys);
    clearButton->tapCallback = [this] { tapClear(); };
    addChild(clearButton.get(), 3);

    deleteButton->setColor(kGreen);
    deleteButton->setPosition(0, gap);
    addIcon(deleteButton.get(), kDeleteIcon, ys);
    deleteButton->tapCallback = [this] { tapDelete(); };
    addChild(deleteButton.get(), 3);

    enterButton->setColor(kGreen);
    enterButton->setPosition(2 * keySize.width + 2 * gap, gap);
    addIcon(enterButton.get(), kEnterIcon, ys);
    enterButton->tapCallback = [this] { tapEnter(); };
    addChild(enterButton.get(), 3);

    listView = engine::ListView::create(this, engine::Size(std::trunc(W), gridHeight));
    if (!listView) {
        return false;
    }
    listView->setDelegate(this);
    listView->setFillOrder(engine::ListView::FillOrder::TopDown);
    listView->setPosition(0, 0);
    addChild(listView.get(), 1);
    return true;
}

void InputKeyboardView::loadInterface() {
    listView->reloadData(engine::ListView::ReloadOffset::Reset);
}

void InputKeyboardView::releaseAll() {
    delegate = nullptr;
}

void InputKeyboardView::setInputText(const std::string& text) {
    textField->setString(text);
}

const std::string& InputKeyboardView::getInputText() const {
    return textField->getString();
}

void InputKeyboardView::setPlaceHolder(const std::string& placeholder) {
    textField->setPlaceHolder(placeholder);
}

void InputKeyboardView::tapClear() {
    SoundUtils::playClick();
    if (hasDelegate()) {
        engine::RefPtr<InputKeyboardView> keep(this);
        notifyClear();
    }
}

void InputKeyboardView::tapDelete() {
    SoundUtils::playClick();
    if (hasDelegate()) {
        engine::RefPtr<InputKeyboardView> keep(this);
        notifyDelete();
    }
}

void InputKeyboardView::tapEnter() {
    SoundUtils::playClick();
    if (hasDelegate()) {
        engine::RefPtr<InputKeyboardView> keep(this);
        notifyEnter();
    }
}

std::size_t InputKeyboardView::numberOfRows(engine::ListView*) {
    return kRows;
}

engine::Size InputKeyboardView::sizeForRow(engine::ListView* list, std::size_t row) {
    // The top row carries the gap above the keys as well.
    float height = keySize.height + (row == 0 ? 2 * gap : gap);
    return engine::Size(list->getViewSize().width, height);
}

engine::RefPtr<engine::ListViewCell> InputKeyboardView::cellForRow(engine::ListView* list, std::size_t row) {
    engine::RefPtr<KeyRowViewCell> cell(dynamic_cast<KeyRowViewCell*>(list->dequeueCell()));
    if (!cell) {
        cell = KeyRowViewCell::create(kColumns, keySize, gap);
    }
    for (int column = 0; column < kColumns; ++column) {
        setKey(cell->getKeyItemView(column), static_cast<int>(row), column);
    }
    return cell;
}

void InputKeyboardView::setKey(KeyItemView* key, int row, int column) {
    if (row < 3) {
        key->keyCode = row * kColumns + column + 1;
        key->setString(std::to_string(key->keyCode));
        return;
    }
    if (column != 1) {
        // Under the Delete and Enter buttons: those buttons take the touches.
        key->keyCode = KEY_CODE_EMPTY;
        key->setInvalid();
        return;
    }
    if (row == 3) {
        key->keyCode = 0;
        key->setString("0");
    } else {
        setBottomMiddleKey(key);
    }
}

void InputKeyboardView::setBottomMiddleKey(KeyItemView* key) {
    key->keyCode = KEY_CODE_DOUBLE_ZERO;
    key->setString("00");
}

void InputKeyboardView::onCellTouched(engine::ListView*, engine::ListViewCell* cell,
                                      engine::Vec2 pointInCell) {
    auto* row = dynamic_cast<KeyRowViewCell*>(cell);
    if (!row) {
        return;
    }
    KeyItemView* pressed = nullptr;
    for (int i = 0; i < row->getCount(); ++i) {
        KeyItemView* key = row->getKeyItemView(i);
        if (key && key->isValid() && key->getBoundingBox().containsPoint(pointInCell)) {
            pressed = key;
            break;
        }
    }
    if (!pressed) {
        return; // the gap between keys
    }
    SoundUtils::playClick();
    if (!hasDelegate()) {
        return;
    }
    engine::RefPtr<InputKeyboardView> keep(this);
    notifyKey(pressed);
}

void InputKeyboardView::notifyKey(KeyItemView* key) {
    if (key->keyCode == KEY_CODE_DOUBLE_ZERO) {
        // Two zeros, one at a time, so that the owner's cash-register entry shifts twice.
        delegate->onTapKeyInputKeyboardViewCallback(this, "0");
        if (delegate) {
            delegate->onTapKeyInputKeyboardViewCallback(this, "0");
        }
        return;
    }
    delegate->onTapKeyInputKeyboardViewCallback(this, key->getString());
}

void InputKeyboardView::notifyText(const std::string& text) {
    delegate->onTapKeyInputKeyboardViewCallback(this, text);
}

void InputKeyboardView::notifyDelete() {
    delegate->onTapDeleteInputKeyboardViewCallback(this);
}

void InputKeyboardView::notifyClear() {
    delegate->onTapClearInputKeyboardViewCallback(this);
}

void InputKeyboardView::notifyEnter() {
    delegate->onTapEnterInputKeyboardViewCallback(this);
}

bool InputKeyboardView::insertFromSystemKeyboard(const std::string& text) {
    if (text == "\n") {
        return false; // the field closes the keyboard
    }
    if (hasDelegate()) {
        engine::RefPtr<InputKeyboardView> keep(this);
        notifyText(text);
    }
    return true;
}

bool InputKeyboardView::deleteFromSystemKeyboard() {
    if (hasDelegate()) {
        engine::RefPtr<InputKeyboardView> keep(this);
        notifyDelete();
    }
    return true;
}
