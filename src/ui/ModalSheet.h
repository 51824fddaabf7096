#pragma once

#include "core/Geometry.h"
#include "engine/ImageButton.h"
#include "engine/Scene.h"
#include "ui/LifecycleNode.h"
#include "ui/Theme.h"

#include <cstdint>
#include <functional>

// A sheet over the screen that owns it: a black dim over the whole screen, a transparent
// full-screen catcher under the sheet that takes every touch (so nothing reaches the screen
// beneath; a tap on the dim area calls dismissCallback), and the sheet itself, which slides in
// from its edge and out again in 0.15 s while the dim fades. Touches on the sheet's own area
// that none of its buttons take are swallowed by the sheet.
//
// The owner adds the sheet node to its screen at kZOrder (or above what it must cover), fills
// getSheet() with its content in the sheet's own coordinates (origin at its bottom left) and
// calls show and hide. Leaving the screen keeps the callback, so the sheet works again when
// the screen comes back.
class ModalSheet : public LifecycleNode {
public:
    // Where the sheet comes from: the bottom edge, the left edge, or nowhere (it appears at once,
    // at the bottom left, for full-screen choosers).
    enum class Edge { Bottom, Left, None };
    enum class Animated { No, Yes };

    static constexpr int kZOrder = 10;

    static engine::RefPtr<ModalSheet> create(engine::Size sheetSize, Edge edge,
                                             std::uint8_t dimOpacity = theme::SheetDimOpacity);

    void show();
    void hide(Animated animated);
    // True from show until hide starts (a sheet sliding out is no longer shown).
    bool isShown() const { return shown; }

    engine::Node* getSheet() const { return sheet.get(); }
    engine::LayerColor* getDimLayer() const { return dim.get(); }
    engine::ImageButton* getDismissButton() const { return catcher.get(); }
    engine::Size getSheetSize() const { return sheetSize; }

    // A tap on the dim area, outside the sheet.
    std::function<void()> dismissCallback;

protected:
    ModalSheet() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size, Edge from, std::uint8_t opacity);

private:
    engine::Vec2 hiddenPosition() const;

    Edge edge = Edge::Bottom;
    std::uint8_t dimOpacity = theme::SheetDimOpacity;
    engine::Size sheetSize;
    bool shown = false;
    engine::RefPtr<engine::LayerColor> dim;
    engine::RefPtr<engine::ImageButton> catcher;
    engine::RefPtr<engine::Node> sheet;
};
