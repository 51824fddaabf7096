/*
 * Draws one tappable tile and passes its taps on. The coloured background and the label are
 * children of a rounded mask, while a transparent button of the same size lies over it and leads
 * to tapButtonMain(), which tells the delegate. Colour and the on flag are set from outside and
 * don't follow from the position shown.
 */
#include "ui/CustomerItemView.h"

#include "ui/OAButton.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

namespace {
constexpr engine::Color3B kOffColor{128, 128, 128};
// Tiles are drawn for a tile 74 high.
constexpr float kDesignTileHeight = 74;
} // namespace

engine::RefPtr<CustomerItemView> CustomerItemView::create(engine::Size size, CustomerTileShape shape) {
    return createWith<CustomerItemView>(size, shape);
}

bool CustomerItemView::init(engine::Size size, CustomerTileShape shape) {
    if (size.width <= 0 || size.height <= 0) {
        return false;
    }
    // Radius, font and margins all grow with the height: a seat 37 high gets factor 0.5, so a
    // radius of 7.5 and a font size of 30.
    const float f = size.height / kDesignTileHeight;
    setContentSize(size);
    const float radius = (shape == CustomerTileShape::Seat ? 15 : 5) * f;
    mask = NativeUtils::createRoundedRectMaskNode(size, radius, 0, engine::Color4B(0, 0, 0, 0), 30);
    addChild(mask.get(), 0);
    background = engine::LayerColor::create(engine::Color4B(kOffColor, 255), size.width, size.height);
    mask->addChild(background.get(), 0);

    // A table name wider than the tile gets smaller instead of running over the seats.
    label = engine::Label::createWithTTF("", theme::FontBoldCond, 60 * f, {size.width - 6 * f, 0},
                                         engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setOverflow(engine::LabelOverflow::Shrink);
    label->setWrap(engine::LabelWrap::Off);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setPosition(size.width / 2, size.height / 2 - 6 * f);
    mask->addChild(label.get(), 1);

    button = OAButton::createTransparentButton(size);
    button->setPosition(size.width / 2, size.height / 2);
    button->addTouchEventListener([this](engine::Ref*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::Ended) {
            tapButtonMain();
        }
    });
    addChild(button.get(), 1);
    return true;
}

void CustomerItemView::setCustomerObject(CustomerObject* position) {
    customer = position;
    // A null position empties the label, so no old name stays behind on a reused tile.
    label->setString(position ? position->positionLabel : std::string());
}

void CustomerItemView::setOn() {
    on = true;
    background->setColor(theme::AccentGreen);
}

void CustomerItemView::setOn2() {
    // Counts as on just like green, so isOn() can't tell the two colours apart.
    on = true;
    background->setColor(theme::AlertOrange);
}

void CustomerItemView::setOff() {
    on = false;
    background->setColor(kOffColor);
}

void CustomerItemView::setColor(engine::Color3B color) {
    // Changes the background only; the on flag keeps its value.
    background->setColor(color);
}

engine::Color3B CustomerItemView::getBackgroundColor() const {
    return background->getColor();
}

void CustomerItemView::tapButtonMain() {
    if (delegate) {
        // The callback may lead to this tile being removed, as CustomerPopup does with its table
        // tile on a reload; this reference keeps it alive until the call returns.
        engine::RefPtr<CustomerItemView> keep(this);
        delegate->onTapCustomerItemViewCallback(this);
    }
}
