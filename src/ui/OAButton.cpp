/*
 * Builds a tap area from two stacked children: a flat colour layer and, above it, an invisible
 * image button that takes the touches. A touch released on that button goes through
 * touchEventButton to tapButtonMain, which runs the owner's callback. The colour is stored in the
 * colour layer alone, so the colour methods need init to have run.
 */
#include "ui/OAButton.h"

namespace {
constexpr const char* kTransparentPixel = "images/imgs/img_pixel_transparent.png";
}

engine::RefPtr<OAButton> OAButton::create(engine::Size size) {
    return createWith<OAButton>(size);
}

engine::RefPtr<engine::ImageButton> OAButton::createTransparentButton(engine::Size size) {
    engine::RefPtr<engine::ImageButton> button = engine::ImageButton::create(kTransparentPixel);
    if (!button) {
        return nullptr;
    }
    engine::Size image = button->getContentSize();
    // The scale is relative to the image: a 200 by 80 button over a 2 by 2 image gets the scales
    // 100 and 40. An image without a size would divide by zero, so the size is set directly.
    if (image.width > 0 && image.height > 0) {
        button->setScale(size.width / image.width, size.height / image.height);
    } else {
        button->setContentSize(size);
    }
    // Nothing to show while held: the area is invisible.
    button->setZoomScale(0);
    button->setAnchorPoint({0.5f, 0.5f});
    return button;
}

bool OAButton::init(engine::Size size) {
    setAnchorPoint({0, 0});
    setContentSize(size);

    colorLayer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0), size.width, size.height);
    addChild(colorLayer.get(), 0);

    hitButton = createTransparentButton(size);
    if (!hitButton) {
        return false;
    }
    hitButton->setPosition(size.width / 2, size.height / 2);
    hitButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { touchEventButton(sender, type); });
    addChild(hitButton.get(), 1);
    return true;
}

void OAButton::setColor(engine::Color4B color) {
    colorLayer->setColor(engine::Color3B(color.r, color.g, color.b));
    colorLayer->setOpacity(color.a);
}

void OAButton::setColor(engine::Color3B color) {
    setColor(engine::Color4B(color, 255));
}

engine::Color4B OAButton::getColor() const {
    return engine::Color4B(colorLayer->getColor(), colorLayer->getOpacity());
}

void OAButton::tapButtonMain() {
    if (tapCallback) {
        // A copy: the callback may replace itself or drop the button.
        std::function<void()> callback = tapCallback;
        callback();
    }
}

void OAButton::touchEventButton(engine::Ref* sender, engine::TouchEventType type) {
    if (sender == hitButton.get() && type == engine::TouchEventType::Ended) {
        // The callback may drop the last outside reference to this button; this one keeps the
        // object alive until the tap has been handled.
        engine::RefPtr<OAButton> keep(this);
        tapButtonMain();
    }
}

void OAButton::releaseAll() {
    tapCallback = nullptr;
}
