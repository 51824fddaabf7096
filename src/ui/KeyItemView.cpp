/*
 * Builds a key's background, label and icon once, then switches between the two faces as the key
 * is given new content. setString, setIcon and setInvalid each hide both faces first, so text and
 * icon never show together. The valid flag is separate from what is visible: a blank key can still
 * be valid.
 */
#include "ui/KeyItemView.h"

namespace {
constexpr const char* kKeyFont = "fonts/MyriadPro-BoldCond.ttf";
constexpr const char* kDefaultIcon = "images/icos/ico_key_delete.png";
// Key faces are drawn for a key 192 high.
constexpr float kDesignKeyHeight = 192;
} // namespace

engine::RefPtr<KeyItemView> KeyItemView::create(engine::Size size) {
    return createWith<KeyItemView>(size);
}

bool KeyItemView::init(engine::Size size) {
    keySize = size;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);

    background = engine::LayerColor::create(engine::Color4B(51, 51, 51, 255), size.width, size.height);
    addChild(background.get(), 0);

    // Proportional to the key's height: a key 96 high gets font size 75 and an icon scale of 0.5.
    baseFontSize = 150 * size.height / kDesignKeyHeight;
    label = engine::Label::createWithTTF("", kKeyFont, baseFontSize, {}, engine::TextHAlignment::Center,
                                         engine::TextVAlignment::Center);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setPosition(size.width / 2, size.height / 2);
    label->setVisible(false);
    addChild(label.get(), 1);

    icon = engine::Sprite::create(kDefaultIcon);
    icon->setScale(size.height / kDesignKeyHeight);
    icon->setPosition(size.width / 2, size.height / 2);
    // Both faces start hidden and the key starts invalid, until setString or setIcon is called.
    icon->setVisible(false);
    addChild(icon.get(), 1);
    return true;
}

void KeyItemView::setString(const std::string& text) {
    valid = true;
    label->setVisible(false);
    icon->setVisible(false);
    label->setFontSize(baseFontSize);
    label->setString(text);
    if (text.empty()) {
        return;
    }
    // Glyphs do not scale exactly with the size, so a second pass may be needed.
    for (int pass = 0; pass < 4; ++pass) {
        // Brings the text up to date with the font size set last, so that the width measured next
        // belongs to it.
        label->updateContent();
        float width = label->getTextSize().width;
        if (width <= keySize.width || width <= 0) {
            break;
        }
        // Text 200 wide at size 150 on a key 100 wide goes to size 75. After four passes the label
        // is shown at whatever size was reached.
        label->setFontSize(label->getFontSize() * keySize.width / width);
    }
    label->setVisible(true);
}

void KeyItemView::setIcon(const std::string& imagePath) {
    valid = true;
    label->setVisible(false);
    icon->setVisible(false);
    if (icon->setTexture(imagePath)) {
        icon->setVisible(true);
    }
}

void KeyItemView::setInvalid() {
    valid = false;
    label->setVisible(false);
    icon->setVisible(false);
}

void KeyItemView::setColor(engine::Color3B color) {
    background->setColor(color);
}
