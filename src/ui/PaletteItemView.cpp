/*
 * Builds a round swatch from a colour layer clipped by a circular stencil, a shadow image over it
 * and a dot on top, so that changing the colour or the mark only updates these children.
 */
#include "ui/PaletteItemView.h"

using namespace engine;

namespace {

constexpr const char* kShadowImage = "images/PalettesTableView/colorCircleShadow.png";
constexpr unsigned kCircleSegments = 30;

} // namespace

RefPtr<PaletteItemView> PaletteItemView::create(float size) {
    return createWith<PaletteItemView>(size);
}

bool PaletteItemView::init(float size) {
    if (!Sprite::init()) {
        return false;
    }
    setContentSize(Size(size, size));
    const Vec2 centre(size / 2, size / 2);

    auto stencil = DrawNode::create();
    stencil->drawSolidCircle(centre, size / 2, kCircleSegments, Color4B(255, 255, 255, 255));
    mask = ClippingNode::create(stencil);
    addChild(mask, 0);
    fill = LayerColor::create(color, size, size);
    mask->addChild(fill, 0);

    // A missing shadow image leaves the flat colour; the swatch still works.
    shadow = Sprite::create(kShadowImage);
    const Size image = shadow->getContentSize();
    // An image without a size would cause a division by zero, so the scale is then left alone.
    if (image.width > 0 && image.height > 0) {
        shadow->setScale(size / image.width, size / image.height);
    }
    shadow->setPosition(centre);
    addChild(shadow, 1);

    marker = DrawNode::create();
    // The constant is a diameter, hence the half: a swatch of 72 gets a dot of radius 14.
    marker->drawSolidCircle(centre, size * kMarkerDiameter / 2, kCircleSegments, Color4B(kMarkerColor, 255));
    marker->setVisible(false);
    addChild(marker, 2);
    return true;
}

void PaletteItemView::setColor(Color4B value) {
    // Kept here as well as in the layer, because getColor returns this copy, alpha included.
    color = value;
    fill->setColor(Color3B(value.r, value.g, value.b));
    fill->setOpacity(value.a);
}

void PaletteItemView::setMarked(bool marked) {
    marker->setVisible(marked);
}

bool PaletteItemView::isMarked() const {
    return marker->isVisible();
}
