/*
 * Builds one bar along the bottom of the given area and one along its top, then only changes what
 * they show. init must store the scale before it builds anything, because dx and dy multiply every
 * design coordinate by it. A tap goes from its button through the wrapper that calling returns to
 * the callback member behind it. The setters need no rebuild: they change the text, colour,
 * opacity or visibility of nodes that the two build methods keep as members.
 */
#include "ui/OrderBarsPanel.h"

#include "data/LanguageManager.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

using namespace engine;

namespace {

constexpr Color3B kHeaderGrey{132, 142, 155};
constexpr Color3B kDarkBlock{51, 51, 51};
constexpr Color3B kGuestGrey{128, 128, 128};

Color4B opaque(Color3B c) {
    return Color4B(c.r, c.g, c.b, 255);
}

// Runs the callback the owner has set by the time of the tap.
std::function<void()> calling(const std::function<void()>* callback) {
    // The wrapper holds the address of the callback member, not a copy. The buttons are wired
    // during init, before an owner has the panel and can set a callback, so a copy would stay
    // empty. The address points into the panel, so the wrapper must not run once the panel is
    // gone.
    return [callback] {
        if (*callback) {
            (*callback)();
        }
    };
}

} // namespace

RefPtr<OrderBarsPanel> OrderBarsPanel::create(Size visible, Vec2 scale) {
    return createWith<OrderBarsPanel>(visible, scale);
}

bool OrderBarsPanel::init(Size visible, Vec2 designScale) {
    scale = designScale;
    setContentSize(visible);
    buildBottomBar(visible);
    buildTopBar(visible);
    return true;
}

RefPtr<ImageButton> OrderBarsPanel::makeButton(const std::string& image, std::function<void()>* callback) {
    RefPtr<ImageButton> button = ImageButton::create(image);
    tap::onTap(button.get(), calling(callback));
    return button;
}

void OrderBarsPanel::buildBottomBar(Size visible) {
    // From left to right in design units, the bottom bar has the exit or payment area from 0 to
    // 212 and make-an-order from 212 to 650. The separator is drawn at 212 to 214.
    const float barHeight = dy(theme::BottomBarHeight);
    auto bar = LayerColor::create(opaque(theme::BarGrey), visible.width, barHeight);
    addChild(bar, 0);
    auto block = LayerColor::create(opaque(kDarkBlock), dx(212), barHeight);
    bar->addChild(block, 0);
    auto separator = LayerColor::create(opaque(theme::White), dx(2), barHeight);
    separator->setPosition(dx(212), 0);
    bar->addChild(separator, 0);

    btnExit = makeButton("images/icos/ico_exit.png", &exitCallback);
    // The icon can be missing. The caption below is built either way, so each later use of btnExit
    // needs its own null check.
    if (btnExit) {
        // One factor for both axes keeps the icon's proportions on screens where scale.x and
        // scale.y differ.
        btnExit->setScale(scale.y);
        btnExit->setPosition(dx(106), dy(64));
        block->addChild(btnExit, 1);
    }
    lblExit = Label::createWithTTF(localized("btn_exit"), theme::FontCond, dy(21), Size(dx(200), dy(26)),
                                   TextHAlignment::Center, TextVAlignment::Center);
    // A translated caption may be longer than the box, so it shrinks instead of running into the
    // next block.
    lblExit->setOverflow(LabelOverflow::Shrink);
    lblExit->setTextColor(Color4B(255, 255, 255, 255));
    lblExit->setPosition(dx(106), dy(20));
    block->addChild(lblExit, 1);
    if (btnExit) {
        // The caption counts as part of the exit button, so a tap on the words works like a tap on
        // the icon.
        btnExit->addTouchArea(lblExit.get());
    }

    // Make-a-payment takes the exit's place on a table with lines.
    paymentButton = tap::area(Size(dx(212), barHeight), calling(&paymentCallback));
    // Until the first showLines the bar looks as it does for a table without lines: exit shown,
    // payment and order hidden.
    paymentButton->setVisible(false);
    bar->addChild(paymentButton, 2);
    // Icon and caption on one node, so that they can be dimmed together.
    paymentFace = Node::create();
    // showLines sets the opacity on this node, which draws nothing itself. Without the cascade the
    // icon and caption would stay at full strength.
    paymentFace->setCascadeOpacityEnabled(true);
    paymentFace->setContentSize(Size(dx(212), barHeight));
    paymentButton->addChild(paymentFace, 1);
    auto paymentIcon = Sprite::create("images/icos/ico_make_a_payment.png");
    if (paymentIcon) {
        paymentIcon->setScale(scale.y);
        paymentIcon->setPosition(dx(106), dy(64));
        paymentFace->addChild(paymentIcon, 1);
    }
    auto paymentCaption =
        Label::createWithTTF(localized("btn_make_a_payment"), theme::FontCond, dy(21), Size(dx(200), dy(26)),
                             TextHAlignment::Center, TextVAlignment::Center);
    paymentCaption->setOverflow(LabelOverflow::Shrink);
    paymentCaption->setTextColor(Color4B(255, 255, 255, 255));
    paymentCaption->setPosition(dx(106), dy(20));
    paymentFace->addChild(paymentCaption, 1);

    // Make-an-order: hands the new lines over to the restaurant's system and closes the screen.
    orderButton = tap::area(Size(dx(438), barHeight), calling(&orderCallback));
    orderButton->setPosition(dx(212), 0);
    orderButton->setVisible(false);
    bar->addChild(orderButton, 1);
    auto orderIcon = Sprite::create("images/icos/ico_make_an_order.png");
    // Starts at the icon's left edge. If the icon is missing, the caption moves left into its
    // place.
    float captionX = dx(131);
    if (orderIcon) {
        orderIcon->setScale(scale.y);
        // With the anchor at the left middle, 131 is the icon's left edge, which the sum for
        // captionX relies on.
        orderIcon->setAnchorPoint({0, 0.5f});
        orderIcon->setPosition(dx(131), barHeight / 2);
        orderButton->addChild(orderIcon, 1);
        // The content size does not include the node's scale, so the drawn width has to be worked
        // out here.
        captionX += orderIcon->getContentSize().width * scale.y;
    }
    captionX += dx(16);
    // The caption gets the rest of the button less 8 units on the right. At scale 1 with an icon
    // 60 wide, captionX is 131 + 60 + 16 = 207 and the width is 438 - 207 - 8 = 223.
    auto caption = Label::createWithTTF(localized("btn_make_an_order"), theme::FontCond, dy(42),
                                        Size(dx(438) - captionX - dx(8), barHeight), TextHAlignment::Left,
                                        TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setWrap(LabelWrap::Off);
    caption->setTextColor(Color4B(255, 255, 255, 255));
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(captionX, barHeight / 2);
    orderButton->addChild(caption, 1);
}

void OrderBarsPanel::buildTopBar(Size visible) {
    const float h = dy(kHeaderHeight);
    // The bar is the header plus the strip, 79 + 3 = 82 design units. At scale 1 on a screen 768
    // high its bottom edge lies at 768 - 79 - 3 = 686.
    auto bar = LayerColor::create(opaque(theme::White), visible.width, h + dy(kHeaderStrip));
    bar->setPosition(0, visible.height - h - dy(kHeaderStrip));
    addChild(bar, 0);
    auto strip = LayerColor::create(opaque(kHeaderGrey), visible.width, dy(kHeaderStrip));
    bar->addChild(strip, 0);
    // Children are placed from the bar's bottom edge, so header content starts above the strip.
    const float top = dy(kHeaderStrip);

    btnOptions = makeButton("images/icos/ico_order_options.png", &optionsCallback);
    if (btnOptions) {
        btnOptions->setScale(scale.y);
        btnOptions->setPosition(dx(37), top + h / 2);
        bar->addChild(btnOptions, 1);
    }
    // The blocks touch without gaps: table from 74 to 143, amount from 143 to 325, guest from 325
    // to 471. Changing one width means moving the blocks to its right.
    auto tableBlock = LayerColor::create(opaque(kHeaderGrey), dx(69), h);
    tableBlock->setPosition(dx(74), top);
    bar->addChild(tableBlock, 1);
    auto caption = Label::createWithTTF(localized("lbl_table_number"), theme::FontRegular, dy(19),
                                        Size(dx(65), dy(22)), TextHAlignment::Center, TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setTextColor(Color4B(255, 255, 255, 255));
    // Positions are now relative to tableBlock, so top is not added again; 34.5 is half the
    // block's 69.
    caption->setPosition(dx(34.5f), h - dy(14));
    tableBlock->addChild(caption, 1);
    lblTableName = Label::createWithTTF("", theme::FontRegular, dy(44), Size(dx(65), dy(52)),
                                        TextHAlignment::Center, TextVAlignment::Center);
    lblTableName->setOverflow(LabelOverflow::Shrink);
    // With wrapping off a long name stays on one line and shrinks to the width.
    lblTableName->setWrap(LabelWrap::Off);
    lblTableName->setTextColor(Color4B(255, 255, 255, 255));
    lblTableName->setPosition(dx(34.5f), dy(28));
    tableBlock->addChild(lblTableName, 1);

    auto amountBlock = LayerColor::create(opaque(theme::AccentGreen), dx(182), h);
    amountBlock->setPosition(dx(143), top);
    bar->addChild(amountBlock, 1);
    lblAmount = Label::createWithTTF("", theme::FontRegular, dy(56), Size(dx(162), h), TextHAlignment::Center,
                                     TextVAlignment::Center);
    lblAmount->setOverflow(LabelOverflow::Shrink);
    lblAmount->setWrap(LabelWrap::Off);
    lblAmount->setTextColor(Color4B(255, 255, 255, 255));
    lblAmount->setPosition(dx(91), h / 2);
    amountBlock->addChild(lblAmount, 1);

    guestBlock = LayerColor::create(opaque(kGuestGrey), dx(146), h);
    guestBlock->setPosition(dx(325), top);
    bar->addChild(guestBlock, 1);
    lblGuest = Label::createWithTTF("", theme::FontRegular, dy(56), Size(dx(136), h), TextHAlignment::Center,
                                    TextVAlignment::Center);
    lblGuest->setOverflow(LabelOverflow::Shrink);
    lblGuest->setWrap(LabelWrap::Off);
    lblGuest->setTextColor(Color4B(255, 255, 255, 255));
    lblGuest->setPosition(dx(73), h / 2);
    guestBlock->addChild(lblGuest, 1);
    // Lies over the label and has the size of the whole block, so a tap beside the text also
    // counts.
    auto guestButton = OAButton::createTransparentButton(Size(dx(146), h));
    guestButton->setPosition(dx(73), h / 2);
    tap::onTap(guestButton.get(), calling(&guestCallback));
    guestBlock->addChild(guestButton, 2);

    // A square as wide as the header is high, flush with the right edge. The button inside is a
    // child of the block, so setUncheckShown only needs to switch the block.
    uncheckBlock = LayerColor::create(opaque(theme::AlertOrange), h, h);
    uncheckBlock->setPosition(visible.width - h, top);
    uncheckBlock->setVisible(false);
    bar->addChild(uncheckBlock, 1);
    auto uncheck = makeButton("images/icos/ico_order_uncheck.png", &uncheckCallback);
    if (uncheck) {
        uncheck->setScale(scale.y);
        uncheck->setPosition(h / 2, h / 2);
        uncheckBlock->addChild(uncheck, 1);
    }
}

void OrderBarsPanel::setTableName(const std::string& name) {
    lblTableName->setString(name);
}

void OrderBarsPanel::setAmount(double amount) {
    lblAmount->setString(NativeUtils::currencyWithFullFormat(amount));
}

void OrderBarsPanel::setGuestLabel(const std::string& label) {
    lblGuest->setString(label);
}

void OrderBarsPanel::setUncheckShown(bool shown) {
    uncheckBlock->setVisible(shown);
}

// The two flags work independently: guestHasLines only colours the guest block, tableHasLines
// swaps the buttons. A table with lines whose shown position is empty has a grey guest block, yet
// offers order and payment.
void OrderBarsPanel::showLines(bool guestHasLines, bool tableHasLines, bool paymentDimmed) {
    guestBlock->setColor(guestHasLines ? theme::SelectionBlue : kGuestGrey);
    if (btnExit) {
        btnExit->setVisible(!tableHasLines);
    }
    // The caption is a sibling of btnExit, not its child, so it has to be hidden separately.
    lblExit->setVisible(!tableHasLines);
    orderButton->setVisible(tableHasLines);
    paymentButton->setVisible(tableHasLines);
    // 127 of 255 is about half strength. Only the face fades; the button above it in the tree is
    // not disabled here, so a dimmed payment can still report a tap.
    paymentFace->setOpacity(paymentDimmed ? 127 : 255);
}
