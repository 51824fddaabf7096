/*
 * Draws a menu tile as a coloured layer with its texts or an icon above it, all scaled from a
 * design size. init fixes the type: a group tile has only a centred name, the other kind also a
 * number above the name. setIcon and setString each hide what the other shows. Because setValid
 * hides the icon and resets the labels' visibility, it has to come before the calls that fill a
 * reused tile.
 */
#include "ui/MenuDishItemView.h"

#include "ui/Theme.h"

#include <algorithm>

using namespace engine;

namespace {
// Group tiles are drawn for 212 x 114, item tiles for 161 x 109.
constexpr Size kGroupDesign{212, 114};
constexpr Size kDishDesign{161, 109};
} // namespace

RefPtr<MenuDishItemView> MenuDishItemView::create(Size size, ENUM_MENU_DISH_ITEM_TYPE type) {
    return createWith<MenuDishItemView>(size, type);
}

bool MenuDishItemView::init(Size size, ENUM_MENU_DISH_ITEM_TYPE tileType) {
    if (size.width <= 0 || size.height <= 0) {
        return false;
    }
    type = tileType;
    tileSize = size;
    const Size design = type == MENU_DISH_ITEM_GROUP ? kGroupDesign : kDishDesign;
    // An item tile of 322 x 218 gets a scale of 2 both ways, so its name starts at font size 66
    // and its number is set at 46.
    tileScale = Size(size.width / design.width, size.height / design.height);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);

    background = LayerColor::create(Color4B(theme::White, 255), size.width, size.height);
    addChild(background.get(), 0);

    const float fontSize = 33 * tileScale.height;
    // Kept because setString changes the label's font size, and each new name must start again
    // from the full one.
    baseFontSize = fontSize;
    if (type == MENU_DISH_ITEM_GROUP) {
        nameLabel =
            Label::createWithTTF("", theme::FontCond, fontSize,
                                 Size(size.width - 6 * tileScale.width, size.height - 6 * tileScale.height),
                                 TextHAlignment::Center, TextVAlignment::Center);
        nameLabel->setPosition(size.width / 2, size.height / 2);
    } else {
        // At design size the name box hangs from y = 76 and is 109 x 2 / 3 - 6, about 67, high;
        // the number is centred at 91, above it.
        nameLabel = Label::createWithTTF(
            "", theme::FontCond, fontSize,
            Size(size.width - 6 * tileScale.width, size.height * 2 / 3 - 6 * tileScale.height),
            TextHAlignment::Center, TextVAlignment::Top);
        nameLabel->setAnchorPoint({0.5f, 1});
        nameLabel->setPosition(size.width / 2, 76 * tileScale.height);
        numberLabel = Label::createWithTTF("", theme::FontCond, 23 * tileScale.height, {},
                                           TextHAlignment::Left, TextVAlignment::Center);
        numberLabel->setAnchorPoint({0, 0.5f});
        numberLabel->setPosition(5 * tileScale.width, 91 * tileScale.height);
        numberLabel->setTextColor(Color4B(0, 0, 0, 255));
        addChild(numberLabel.get(), 2);
    }
    // Long names wrap and then shrink inside the box rather than spill onto the next tile.
    nameLabel->setOverflow(LabelOverflow::Shrink);
    nameLabel->setTextColor(Color4B(0, 0, 0, 255));
    addChild(nameLabel.get(), 2);
    return true;
}

void MenuDishItemView::setValid(bool value) {
    valid = value;
    nameLabel->setVisible(valid);
    if (numberLabel) {
        numberLabel->setVisible(valid);
    }
    // Hidden for a valid tile too, so the icon of an earlier use does not stay on a reused one.
    if (icon) {
        icon->setVisible(false);
    }
}

void MenuDishItemView::setIcon(const std::string& imagePath) {
    RefPtr<Sprite> image = Sprite::create(imagePath);
    // An image without width counts as missing, and the tile keeps what it shows.
    if (!image || image->getContentSize().width <= 0) {
        return;
    }
    // The old icon is taken out, or repeated calls would pile sprites up.
    if (icon) {
        icon->removeFromParent();
    }
    icon = image;
    icon->setScale(tileScale.height);
    icon->setPosition(tileSize.width / 2, tileSize.height / 2);
    addChild(icon.get(), 1);
    nameLabel->setVisible(false);
    if (numberLabel) {
        numberLabel->setVisible(false);
    }
}

void MenuDishItemView::setColor(Color3B color) {
    background->setColor(color);
}

Color3B MenuDishItemView::getBackgroundColor() const {
    return background->getColor();
}

void MenuDishItemView::setString(const std::string& text) {
    if (icon) {
        icon->setVisible(false);
    }
    nameLabel->setVisible(true);
    // Names wrap between words: the font gets small enough for the longest word to fit on one
    // line, but no smaller than most of the tile's size (a longer word is broken across lines
    // by the label), and the box shrinks what is still too tall.
    std::string longest;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further space, find gives npos, which min turns into the text's end; start
        // then passes the end and the loop stops. Empty text leaves longest empty.
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end - start > longest.size()) {
            longest = text.substr(start, end - start);
        }
        start = end + 1;
    }
    // A little room to spare: the line breaker measures the word with its neighbours' spacing.
    const float boxWidth = nameLabel->getDimensions().width * 0.95f;
    float size = baseFontSize;
    nameLabel->setFontSize(size);
    if (!longest.empty() && boxWidth > 0) {
        // Wrapping and shrinking are off while measuring, so that the width is that of the word on
        // one line; both are restored below.
        nameLabel->setWrap(LabelWrap::Off);
        nameLabel->setOverflow(LabelOverflow::None);
        nameLabel->setString(longest);
        for (int pass = 0; pass < 4; ++pass) {
            nameLabel->updateContent();
            const float width = nameLabel->getTextSize().width;
            if (width <= boxWidth || width <= 0) {
                break;
            }
            // With a base size of 33 and a usable width of 147, a word 180 wide gives about 27.
            // One 250 wide would give 19.4 and is held at the floor of 23.1, which ends the loop.
            // Other sizes are measured again, as width need not follow font size exactly.
            size = std::max(size * boxWidth / width, baseFontSize * 0.7f);
            nameLabel->setFontSize(size);
            if (size <= baseFontSize * 0.7f) {
                break;
            }
        }
        nameLabel->setWrap(LabelWrap::On);
        nameLabel->setOverflow(LabelOverflow::Shrink);
    }
    // Set last, since the label held only the longest word until now.
    nameLabel->setString(text);
}

void MenuDishItemView::setItemIndex(const std::string& text) {
    if (!numberLabel) {
        return;
    }
    // Brings the number back after setIcon hid it; setString shows only the name.
    numberLabel->setVisible(true);
    numberLabel->setString(text);
}
