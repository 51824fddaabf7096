/*
 * Slides a sheet in from an edge over a dim that fades with it. The shown flag changes at once in
 * show and hide, while the node stays visible until a closing slide ends. Both first stop the
 * running actions, so the latest call wins.
 */
#include "ui/ModalSheet.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "ui/OAButton.h"
#include "ui/Tap.h"

using namespace engine;

RefPtr<ModalSheet> ModalSheet::create(Size sheetSize, Edge edge, std::uint8_t dimOpacity) {
    return createWith<ModalSheet>(sheetSize, edge, dimOpacity);
}

bool ModalSheet::init(Size size, Edge from, std::uint8_t opacity) {
    edge = from;
    dimOpacity = opacity;
    sheetSize = size;
    const Size visible = Director::getInstance().getVisibleSize();
    setContentSize(visible);
    setVisible(false);

    dim = LayerColor::create(Color4B(0, 0, 0, 0), visible.width, visible.height);
    addChild(dim, 0);

    catcher = OAButton::createTransparentButton(visible);
    if (!catcher) {
        return false;
    }
    catcher->setPosition(visible.width / 2, visible.height / 2);
    tap::onTap(catcher.get(), [this] {
        // During a closing slide the catcher is still there; the flag keeps a second tap from
        // dismissing again.
        if (shown && dismissCallback) {
            dismissCallback();
        }
    });
    // Above the dim but below the sheet, so it gets the taps beside the sheet.
    addChild(catcher, 1);

    sheet = Node::create();
    sheet->setAnchorPoint({0, 0});
    sheet->setContentSize(size);
    sheet->setPosition(hiddenPosition());
    addChild(sheet, 2);
    // The sheet's own area keeps its touches: a tap between its buttons closes nothing.
    auto blocker = OAButton::createTransparentButton(size);
    if (!blocker) {
        return false;
    }
    blocker->setPosition(size.width / 2, size.height / 2);
    sheet->addChild(blocker, -1);
    return true;
}

// The sheet waits just outside its edge: one 684 high at the bottom rests at y = -684.
Vec2 ModalSheet::hiddenPosition() const {
    switch (edge) {
    case Edge::Bottom:
        return Vec2(0, -sheetSize.height);
    case Edge::Left:
        return Vec2(-sheetSize.width, 0);
    case Edge::None:
        break;
    }
    return Vec2(0, 0);
}

void ModalSheet::show() {
    shown = true;
    stopAllActions();
    dim->stopAllActions();
    sheet->stopAllActions();
    setVisible(true);
    if (edge == Edge::None) {
        dim->setOpacity(dimOpacity);
        sheet->setPosition(0, 0);
        return;
    }
    dim->setOpacity(0);
    dim->runAction(FadeTo::create(theme::SlideSeconds, dimOpacity));
    // Each animated show starts from the hidden position, even when it interrupts a closing slide.
    sheet->setPosition(hiddenPosition());
    sheet->runAction(MoveTo::create(theme::SlideSeconds, Vec2(0, 0)));
}

void ModalSheet::hide(Animated animated) {
    shown = false;
    dim->stopAllActions();
    sheet->stopAllActions();
    // With no slide wanted, no edge to slide to or nothing visible, the end state is set directly.
    if (animated == Animated::No || edge == Edge::None || !isVisible()) {
        dim->setOpacity(0);
        sheet->setPosition(hiddenPosition());
        setVisible(false);
        return;
    }
    sheet->runAction(MoveTo::create(theme::SlideSeconds, hiddenPosition()));
    dim->runAction(Sequence::create({FadeTo::create(theme::SlideSeconds, 0), CallFunc::create([this] {
                                         // Hides the node only if the sheet has not been shown
                                         // again meanwhile.
                                         if (!shown) {
                                             setVisible(false);
                                         }
                                     })}));
}
