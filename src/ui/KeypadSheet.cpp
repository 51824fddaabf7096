/*
 * Puts a title bar and a keypad supplied by the caller on a sheet at the bottom edge. init builds
 * everything once, scaled from a 640 by 1136 design; show then only replaces the texts before the
 * sheet appears, so one instance serves many entries.
 */
#include "ui/KeypadSheet.h"

#include "engine/Director.h"
#include "engine/Scene.h"
#include "ui/Theme.h"

using namespace engine;

namespace {

constexpr float kTitleFontSize = 52;
// A title wider than the screen is made smaller to this width.
constexpr float kTitleMaxWidth = 640;
constexpr float kTitleFitWidth = 460;
constexpr float kGap = 2;

} // namespace

RefPtr<KeypadSheet> KeypadSheet::create(Size visible,
                                        const std::function<RefPtr<KeypadView>(Size)>& makeKeypad) {
    return createWith<KeypadSheet>(visible, makeKeypad);
}

bool KeypadSheet::init(Size visible, const std::function<RefPtr<KeypadView>(Size)>& makeKeypad) {
    // Calling an empty std::function would throw, so it is refused here along with an empty
    // screen.
    if (visible.width <= 0 || visible.height <= 0 || !makeKeypad) {
        return false;
    }
    xFactor = visible.width / 640.f;
    yFactor = visible.height / 1136.f;
    // Five rows of the same height share the sheet: the title bar and the keypad's four.
    const float rowHeight = (kDesignHeight - 5 * kGap) / 5;
    // rowHeight is still in design units, while this is scaled. If kDesignHeight were 510 and
    // yFactor 1, a row would be 100, the keypad 410 and the title bar 410 to 510.
    const float keypadHeight = (4 * (rowHeight + kGap) + kGap) * yFactor;
    const float sheetHeight = (kDesignHeight + kGap) * yFactor;

    sheet = ModalSheet::create(Size(visible.width, sheetHeight), ModalSheet::Edge::Bottom);
    if (!sheet) {
        return false;
    }
    sheet->dismissCallback = [this] {
        // An owner that sets dismissCallback takes over the closing: the sheet hides by itself
        // only without one.
        if (dismissCallback) {
            dismissCallback();
        } else {
            hide(ModalSheet::Animated::Yes);
        }
    };
    addChild(sheet);
    Node* panel = sheet->getSheet();
    panel->addChild(LayerColor::create(Color4B(theme::White, 255), visible.width, sheetHeight), 0);

    auto titleBar = LayerColor::create(Color4B(theme::AccentGreen, 255), visible.width, rowHeight * yFactor);
    titleBar->setPosition(0, keypadHeight);
    panel->addChild(titleBar, 1);
    title = Label::createWithTTF("", theme::FontBold, kTitleFontSize * yFactor);
    title->setColor(theme::White);
    title->setPosition(visible.width / 2, rowHeight * yFactor / 2);
    titleBar->addChild(title);

    keypad = makeKeypad(Size(visible.width, keypadHeight));
    if (!keypad) {
        return false;
    }
    keypad->setPosition(visible.width / 2, keypadHeight / 2);
    panel->addChild(keypad, 1);
    return true;
}

Size KeypadSheet::visibleSize() {
    return Director::getInstance().getVisibleSize();
}

void KeypadSheet::show(const std::string& text, const std::string& entry, const std::string& placeholder) {
    // Back to full size before measuring, or a title shrunk by an earlier call would distort the
    // width.
    title->setFontSize(kTitleFontSize * yFactor);
    title->setString(text);
    const float width = title->getTextSize().width;
    if (width > kTitleMaxWidth * xFactor) {
        // With xFactor 1, a title 800 wide gets 52 * 460 / 800, about 30, and so ends up near 460
        // wide; one of 600 keeps 52.
        title->setFontSize(kTitleFontSize * yFactor * kTitleFitWidth * xFactor / width);
    }
    keypad->setInputText(entry);
    keypad->setPlaceHolder(placeholder);
    sheet->show();
}

void KeypadSheet::hide(ModalSheet::Animated animated) {
    sheet->hide(animated);
}
