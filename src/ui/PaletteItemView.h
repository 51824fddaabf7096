#pragma once

#include "core/Geometry.h"
#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

// One round colour swatch of the palette picker: the colour inside a circle with a soft shadow
// over it, and a small light dot in the middle while it is the chosen colour. It is `s` wide and
// high and anchored at its centre.
class PaletteItemView : public engine::Sprite {
public:
    static constexpr engine::Color3B kMarkerColor{238, 238, 238};
    static constexpr float kMarkerDiameter = 0.3888889f; // of the swatch's size

    static engine::RefPtr<PaletteItemView> create(float size);

    void setColor(engine::Color4B color);
    engine::Color4B getColor() const { return color; }
    void setMarked(bool marked);
    bool isMarked() const;

    // The swatch's position in its palette (its tag in the row).
    int colorIndex = 0;
    // False while the row's palette has no colour for this swatch (it is hidden then).
    bool isValid = false;

    engine::LayerColor* getFillLayer() const { return fill.get(); }
    engine::Node* getMarker() const { return marker.get(); }

protected:
    PaletteItemView() = default;
    friend class engine::Node;
    bool init(float size);

private:
    engine::Color4B color{0, 0, 0, 255};
    engine::RefPtr<engine::ClippingNode> mask;
    engine::RefPtr<engine::LayerColor> fill;
    engine::RefPtr<engine::Sprite> shadow;
    engine::RefPtr<engine::DrawNode> marker;
};
