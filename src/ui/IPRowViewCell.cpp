/*
 * Builds one row from a background, an address label and two image buttons, and reports taps to
 * the delegate. Positions are design units multiplied by xf across, while font and icon sizes use
 * yf. A tap reaches the delegate either through the buttons themselves or through tapCheck and
 * tapRemove, for a caller that has done its own hit test with isOnRemoveButton. A tap changes
 * nothing in the row: the mark changes when setOn, setOn2 or setOff is called.
 */
#include "ui/IPRowViewCell.h"

#include "ui/Tap.h"
#include "ui/Theme.h"

using namespace engine;

namespace {

constexpr float kFontSize = 50;
constexpr float kMaxTextWidth = 460;
constexpr float kTextX = 26;
constexpr float kCheckX = 523;
constexpr float kRemoveX = 585;

} // namespace

RefPtr<IPRowViewCell> IPRowViewCell::create(Size rowSize, float scaleX, float scaleY) {
    return createWith<IPRowViewCell>(rowSize, scaleX, scaleY);
}

bool IPRowViewCell::init(Size rowSize, float scaleX, float scaleY) {
    xf = scaleX;
    yf = scaleY;
    setContentSize(rowSize);
    addChild(LayerColor::create(Color4B(theme::White, 255), rowSize.width, rowSize.height), 0);
    // A thin line under each address keeps the rows apart.
    auto separator = LayerColor::create(Color4B(theme::LightGrey, 255), rowSize.width, 2 * yf);
    addChild(separator, 0);

    lblAddress = Label::createWithTTF("", theme::FontCond, kFontSize * yf);
    lblAddress->setAnchorPoint({0, 0.5f});
    lblAddress->setColor(theme::Black);
    lblAddress->setPosition(kTextX * xf, rowSize.height / 2);
    addChild(lblAddress, 1);

    btnCheck = ImageButton::create(kIconUnchecked);
    btnRemove = ImageButton::create(kIconRemove);
    // Both buttons are checked before either is used, so a missing one makes init fail.
    if (!btnCheck || !btnRemove) {
        return false;
    }
    checkIcon = kIconUnchecked;
    btnCheck->setScale(yf);
    btnCheck->setPosition(kCheckX * xf, rowSize.height / 2);
    tap::onTap(btnCheck.get(), [this] {
        // Looked up at the time of the tap, so the delegate may be set, changed or cleared after
        // the row is built.
        if (delegate) {
            delegate->tapCheckIPRowViewCellCallback(this);
        }
    });
    addChild(btnCheck, 1);
    btnRemove->setScale(yf);
    btnRemove->setPosition(kRemoveX * xf, rowSize.height / 2);
    tap::onTap(btnRemove.get(), [this] {
        if (delegate) {
            delegate->tapRemoveIPRowViewCellCallback(this);
        }
    });
    addChild(btnRemove, 1);
    return true;
}

void IPRowViewCell::setIPName(const std::string& address) {
    // Back to the full size before measuring; otherwise a short address would keep the small font
    // of a long one shown earlier.
    lblAddress->setFontSize(kFontSize * yf);
    lblAddress->setString(address);
    float width = lblAddress->getTextSize().width;
    if (width > kMaxTextWidth * xf) {
        // With both factors 1, an address 920 wide at size 50 gets 50 * 460 / 920 = 25.
        lblAddress->setFontSize(kFontSize * yf * kMaxTextWidth * xf / width);
    }
}

void IPRowViewCell::showCheckIcon(const char* path) {
    checkIcon = path;
    btnCheck->loadTextures(path);
}

void IPRowViewCell::setOn() {
    on = true;
    showCheckIcon(kIconChecked);
}

void IPRowViewCell::setOn2() {
    // isOn answers true here just as after setOn; the icon is what tells the two apart.
    on = true;
    showCheckIcon(kIconConnected);
}

void IPRowViewCell::setOff() {
    on = false;
    showCheckIcon(kIconUnchecked);
}

void IPRowViewCell::tapCheck() {
    tap::run([this] {
        if (delegate) {
            delegate->tapCheckIPRowViewCellCallback(this);
        }
    });
}

void IPRowViewCell::tapRemove() {
    tap::run([this] {
        if (delegate) {
            delegate->tapRemoveIPRowViewCellCallback(this);
        }
    });
}

bool IPRowViewCell::isOnRemoveButton(Vec2 pointInCell) const {
    // Everything right of the half-way line between the two buttons belongs to the remove button,
    // so a finger beside the small icon still hits it, and the check mark never removes.
    return pointInCell.x >= (kCheckX + kRemoveX) / 2 * xf;
}
