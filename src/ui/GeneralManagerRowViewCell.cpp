/*
 * Builds a settings row whose right side holds either a switch image or nothing, the latter while
 * a note is shown under the name. init creates the name, the note and the button once; the setters
 * then only change their text, image, place or visibility. Taps reach the delegate in two ways,
 * through the button itself or through tapCheck, and both do nothing further when no delegate is
 * set.
 */
#include "ui/GeneralManagerRowViewCell.h"

#include "ui/ReadableText.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

using namespace engine;

namespace {

constexpr float kNameFontSize = 43;
constexpr float kNameX = 20;
// Starting at kNameX, the name ends at 20 + 480 = 500, where the switch's side begins.
constexpr float kNameWidth = 480;
constexpr float kNoteFontSize = 27;
// With a note, the name moves up and the note sits under it, both inside the row.
constexpr float kNameRaise = 14;
constexpr float kNoteDrop = 24;
// Where the switch's side of the row begins.
constexpr float kSwitchSideX = 500;

} // namespace

RefPtr<GeneralManagerRowViewCell> GeneralManagerRowViewCell::create(Size rowSize, float scaleX,
                                                                    float scaleY) {
    return createWith<GeneralManagerRowViewCell>(rowSize, scaleX, scaleY);
}

bool GeneralManagerRowViewCell::init(Size rowSize, float scaleX, float scaleY) {
    xf = scaleX;
    yf = scaleY;
    // Kept because setNote lays out the name again later.
    size = rowSize;
    setContentSize(rowSize);
    addChild(LayerColor::create(Color4B(theme::White, 255), rowSize.width, rowSize.height), 0);
    // A thin line under each option keeps the rows apart.
    addChild(LayerColor::create(Color4B(theme::LightGrey, 255), rowSize.width, 2 * yf), 0);

    lblName =
        Label::createWithTTF("", theme::FontCond, kNameFontSize * yf, Size(kNameWidth * xf, rowSize.height),
                             TextHAlignment::Left, TextVAlignment::Center);
    lblName->setOverflow(LabelOverflow::Shrink);
    lblName->setWrap(LabelWrap::Off);
    lblName->setColor(theme::Black);
    lblName->setAnchorPoint({0, 0.5f});
    lblName->setPosition(kNameX * xf, rowSize.height / 2);
    addChild(lblName, 1);

    lblNote = Label::createWithTTF("", theme::FontCond, kNoteFontSize * yf,
                                   Size(rowSize.width - 2 * kNameX * xf, kNoteFontSize * 1.4f * yf),
                                   TextHAlignment::Left, TextVAlignment::Center);
    lblNote->setOverflow(LabelOverflow::Shrink);
    lblNote->setWrap(LabelWrap::Off);
    lblNote->setColor(theme::AlertOrange);
    lblNote->setAnchorPoint({0, 0.5f});
    lblNote->setPosition(kNameX * xf, rowSize.height / 2 - kNoteDrop * yf);
    lblNote->setVisible(false);
    addChild(lblNote, 1);

    btnSwitch = ImageButton::create(kIconOff);
    if (!btnSwitch) {
        return false;
    }
    // The button was created with this image directly, not through showSwitchIcon, so the path is
    // recorded here to keep getSwitchIcon right.
    switchIcon = kIconOff;
    btnSwitch->setScale(yf);
    btnSwitch->setPosition(kSwitchX * xf, rowSize.height / 2);
    tap::onTap(btnSwitch.get(), [this] {
        if (delegate) {
            delegate->tapCheckGeneralManagerRowViewCellCallback(this);
        }
    });
    addChild(btnSwitch, 1);
    return true;
}

void GeneralManagerRowViewCell::setName(const std::string& name) {
    ui::setReadableText(lblName.get(), name, kNameFontSize * yf);
}

void GeneralManagerRowViewCell::showSwitchIcon(const char* path) {
    // Changes the image only: a switch hidden by a note stays hidden until setNote gets an empty
    // text.
    switchIcon = path;
    btnSwitch->loadTextures(path);
}

void GeneralManagerRowViewCell::setOn() {
    on = true;
    editable = false;
    showSwitchIcon(kIconOn);
}

void GeneralManagerRowViewCell::setOff() {
    on = false;
    editable = false;
    showSwitchIcon(kIconOff);
}

void GeneralManagerRowViewCell::setEditable() {
    // The value of on stays as it was; setOn and setOff are what end the editable state.
    editable = true;
    showSwitchIcon(kIconEdit);
}

void GeneralManagerRowViewCell::setNote(const std::string& note) {
    const bool shown = !note.empty();
    ui::setReadableText(lblNote.get(), note, kNoteFontSize * yf);
    lblNote->setVisible(shown);
    btnSwitch->setVisible(!shown);
    // The name has the whole width while no switch is shown.
    lblName->setDimensions((shown ? size.width - 2 * kNameX * xf : kNameWidth * xf), size.height);
    lblName->setPosition(kNameX * xf, size.height / 2 + (shown ? kNameRaise * yf : 0));
}

void GeneralManagerRowViewCell::tapCheck() {
    // Does by hand what the button's own tap does, for a caller that found the touch with
    // isOnSwitch.
    tap::run([this] {
        if (delegate) {
            delegate->tapCheckGeneralManagerRowViewCellCallback(this);
        }
    });
}

bool GeneralManagerRowViewCell::isOnSwitch(Vec2 pointInCell) const {
    // Depends on x alone: with xf 1, a touch at 520 counts and one at 499 does not, at any height
    // and even while a note hides the switch.
    return pointInCell.x >= kSwitchSideX * xf;
}
