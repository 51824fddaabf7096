/*
 * Draws a tile as a coloured rectangle with a centred label and repaints it whenever its content
 * or state changes. Both looks share the same valid and on flags, and each state setter paints at
 * once, so the look of the last setter called is the one seen. Within one look, validity and on
 * can be set in either order with the same result.
 */
#include "ui/RoomItemView.h"

namespace {
constexpr const char* kFont = "fonts/MyriadPro-Cond.ttf";
// Room tiles are drawn for a tile 102 high.
constexpr float kDesignTileHeight = 102;
} // namespace

engine::RefPtr<RoomItemView> RoomItemView::create(engine::Size size) {
    return createWith<RoomItemView>(size);
}

bool RoomItemView::init(engine::Size size) {
    if (size.width <= 0 || size.height <= 0) {
        return false;
    }
    // A tile 204 high gives g = 2: font size 66, and a label box 30 smaller than the tile in both
    // directions.
    const float g = size.height / kDesignTileHeight;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);

    background = engine::LayerColor::create(engine::Color4B(kColorOff, 255), size.width, size.height);
    addChild(background.get(), 0);

    fontSize = 33 * g;
    label = engine::Label::createWithTTF("", kFont, fontSize, {size.width - 15 * g, size.height - 15 * g},
                                         engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    // A long room name gets smaller on one line rather than breaking inside a word or
    // spilling over the neighbours.
    label->setOverflow(engine::LabelOverflow::Shrink);
    label->setWrap(engine::LabelWrap::Off);
    label->setPosition(size.width / 2, size.height / 2);
    addChild(label.get(), 1);
    return true;
}

void RoomItemView::showText(const std::string& text) {
    // Undoes any shrinking done for an earlier, longer name.
    label->setFontSize(fontSize);
    label->setString(text);
}

void RoomItemView::setRoomObject(RoomObject* value) {
    if (!value) {
        return;
    }
    // The department, if one was set, is kept as well; the label shows whichever was set last.
    room = value;
    showText(room->roomTitle.empty() ? kNoName : room->roomTitle);
}

void RoomItemView::setServiceDeptObject(ServiceDeptObject* value) {
    if (!value) {
        return;
    }
    department = value;
    showText(department->name);
}

void RoomItemView::setValid(bool value) {
    valid = value;
    label->setVisible(valid);
    // The on flag survives an invalid spell, so a tile made valid again gets its highlight back.
    background->setColor(valid && on ? kColorOn : kColorOff);
}

void RoomItemView::setOn() {
    on = true;
    background->setColor(valid ? kColorOn : kColorOff);
}

void RoomItemView::setOff() {
    on = false;
    background->setColor(kColorOff);
}

void RoomItemView::setValid2(bool value) {
    valid = value;
    label->setVisible(valid);
    // In this look an invalid tile has the same green as one that is off; only the hidden text
    // tells them apart.
    background->setColor(valid && on ? kColorOn2 : kColorOn);
}

void RoomItemView::setOn2() {
    on = true;
    background->setColor(valid ? kColorOn2 : kColorOn);
}

void RoomItemView::setOff2() {
    on = false;
    background->setColor(kColorOn);
}
