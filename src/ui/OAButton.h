#pragma once

#include "core/Geometry.h"
#include "engine/ImageButton.h"
#include "engine/Scene.h"
#include "ui/LifecycleNode.h"

#include <functional>

// A rectangular tap area of any size, used for keypad buttons, money tiles and the like. It draws
// nothing but its optional flat colour; owners put icons and labels on it as children. It is anchored
// at its bottom-left corner.
//
// A tap (a touch released on the button) invokes tapCallback. The button plays no sound itself: the
// callback plays the click, so that every tap of a screen goes through one place.
class OAButton : public LifecycleNode {
public:
    static engine::RefPtr<OAButton> create(engine::Size size);

    // The transparent pixel stretched over `size`, anchored at its centre: a hit area that takes the
    // touches it covers. A missing image still gives a button of that size.
    static engine::RefPtr<engine::ImageButton> createTransparentButton(engine::Size size);

    // The colour layer takes red, green and blue, and the alpha as its opacity (0 leaves the button
    // invisible; it still takes taps over its whole area).
    void setColor(engine::Color4B color);
    // Opaque colour.
    void setColor(engine::Color3B color) override;
    engine::Color4B getColor() const;

    // Invokes tapCallback when one is set.
    void tapButtonMain();
    // Acts on Ended only; every other phase is ignored.
    void touchEventButton(engine::Ref* sender, engine::TouchEventType type);

    // Drops tapCallback, for an owner that is done with the button. Leaving the scene keeps it, so
    // the button still works when its screen comes back after a covering screen is closed.
    void releaseAll() override;

    engine::ImageButton* getHitButton() const { return hitButton.get(); }

    std::function<void()> tapCallback;

protected:
    OAButton() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size);

private:
    engine::RefPtr<engine::LayerColor> colorLayer;
    engine::RefPtr<engine::ImageButton> hitButton;
};
