/*
 * Builds a tile from layered nodes once, in init, then redraws it from a TableObject as often as
 * asked. setTableObject only stores the table; reloadData carries its state into labels, colours
 * and icon, so the table is set first and reloaded after. Blinking runs on its own path:
 * reloadData starts a repeating timer whose steps flip blinkPhaseOn and show or hide the orange
 * layer, and clearTableObject ends it. Two selection looks share the flag `on`: a border (setOn,
 * setOff) and an orange background (setOn2, setOff2).
 */
#include "ui/TableItemView.h"

#include "utils/NativeUtils.h"

#include <cstdio>

namespace {
constexpr const char* kNameFont = "fonts/MyriadPro-BoldCond.ttf";
constexpr const char* kSmallFont = "fonts/MyriadPro-Cond.ttf";
constexpr const char* kOutsideIcon = "images/icos/ico_out_door.png";
constexpr const char* kBorderImage = "images/imgs/img_table_border2.png";
// Tile faces are drawn for a tile 122 high.
constexpr float kDesignTileHeight = 122;
constexpr engine::Color4B kWhite{255, 255, 255, 255};

engine::RefPtr<engine::Label> makeLabel(const char* font, float size, engine::Size box) {
    auto label = engine::Label::createWithTTF("", font, size, box, engine::TextHAlignment::Center,
                                              engine::TextVAlignment::Center);
    label->setTextColor(kWhite);
    label->setOverflow(engine::LabelOverflow::Shrink);
    label->setWrap(engine::LabelWrap::Off);
    return label;
}
} // namespace

engine::RefPtr<TableItemView> TableItemView::create(engine::Size size) {
    return createWith<TableItemView>(size);
}

bool TableItemView::init(engine::Size size) {
    if (size.width <= 0 || size.height <= 0) {
        return false;
    }
    // Positions and font sizes below are design values times this factor: a tile 244 high gets 2,
    // so the name font of 60 becomes 120.
    scale = size.height / kDesignTileHeight;
    const float f = scale;
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(size);

    // The colour layers are plain rectangles and get their rounded corners from this mask, which
    // clips colour, alert, icon, name and centre text. Owner, time and border hang on the tile
    // itself, unclipped and ordered above the mask.
    mask = NativeUtils::createRoundedRectMaskNode(size, 15 * f, 0, engine::Color4B(0, 0, 0, 0), 30);
    addChild(mask.get(), 0);

    background = engine::LayerColor::create(engine::Color4B(kColorEmptyInside, 255), size.width, size.height);
    mask->addChild(background.get(), 0);

    // Order 1 puts the orange over the state colour but under icon and name. Hiding it brings the
    // state colour back without repainting the background.
    alertLayer = engine::LayerColor::create(engine::Color4B(kColorAlert, 255), size.width, size.height);
    alertLayer->setVisible(false);
    mask->addChild(alertLayer.get(), 1);

    outsideIcon = engine::Sprite::create(kOutsideIcon);
    outsideIcon->setOpacity(127);
    placeOutsideIcon(false);
    outsideIcon->setVisible(false);
    mask->addChild(outsideIcon.get(), 2);

    nameFontSize = 60 * f;
    nameLabel = makeLabel(kNameFont, nameFontSize, {size.width - 15 * f, 0});
    nameLabel->setPosition(size.width / 2, 84 * f);
    mask->addChild(nameLabel.get(), 3);

    centerLabel = makeLabel(kNameFont, nameFontSize, {size.width - 15 * f, 0});
    centerLabel->setPosition(size.width / 2, size.height / 2 - 6 * f);
    mask->addChild(centerLabel.get(), 4);

    smallFontSize = 24 * f;
    ownerLabel = makeLabel(kSmallFont, smallFontSize, {size.width - 15 * f, 0});
    ownerLabel->setPosition(size.width / 2, 42.6f * f);
    ownerLabel->setVisible(false);
    addChild(ownerLabel.get(), 1);

    timeLabel = makeLabel(kSmallFont, smallFontSize, {size.width - 15 * f, 24 * f});
    timeLabel->setPosition(size.width / 2, 15.6f * f);
    timeLabel->setVisible(false);
    addChild(timeLabel.get(), 2);

    border = engine::Sprite::create(kBorderImage);
    border->setScale(f);
    border->setPosition(size.width / 2, size.height / 2);
    border->setVisible(false);
    addChild(border.get(), 3);
    return true;
}

void TableItemView::placeOutsideIcon(bool busy) {
    // On a free table the icon sits in the lower right corner. A busy table shows its waiter and
    // the opening time there, so the icon moves, smaller, into the upper right corner where it
    // covers neither of them.
    const float f = scale;
    // On a tile of 122 by 122 the free place is (91, 31) and the busy one (107, 107) at half size.
    // Scale and content size must be set before this runs, as init does.
    const engine::Size size = getContentSize();
    if (busy) {
        outsideIcon->setScale(0.5f * f);
        outsideIcon->setPosition(size.width - 15 * f, size.height - 15 * f);
    } else {
        outsideIcon->setScale(f);
        outsideIcon->setPosition(size.width - 31 * f, 31 * f);
    }
}

void TableItemView::setTableObject(TableObject* value) {
    if (value) {
        table = value;
    }
}

// Labels, background and border keep their last look, so whoever empties a slot also hides the
// tile or resets them.
void TableItemView::clearTableObject() {
    table = nullptr;
    alertLayer->setVisible(false);
    unschedule(kBlinkKey);
}

void TableItemView::reloadData() {
    if (!table) {
        return;
    }
    // Shrinking starts again from the creation size every time, since tiles are reused for
    // other tables.
    nameLabel->setFontSize(nameFontSize);
    nameLabel->setString(table->tableName);
    outsideIcon->setVisible(table->isOutside);

    const bool busy = !table->isEmpty;
    placeOutsideIcon(busy);
    if (table->isOutside) {
        setColor(busy ? kColorBusyOutside : kColorEmptyOutside);
    } else {
        setColor(busy ? kColorBusyInside : kColorEmptyInside);
    }
    ownerLabel->setVisible(busy);
    timeLabel->setVisible(busy);
    if (busy) {
        ownerLabel->setFontSize(smallFontSize);
        ownerLabel->setString(table->ownerName);
        char time[16];
        // Both numbers are padded to two digits: hour 9 and minute 5 give "09:05".
        std::snprintf(time, sizeof time, "%.2i:%.2i", table->openTime.hour, table->openTime.minute);
        timeLabel->setFontSize(smallFontSize);
        timeLabel->setString(time);
    }

    // The layer takes the current phase instead of starting a new one, so a refresh in the middle
    // of a blink does not disturb it.
    if (table->hasUnprintedLines) {
        ensureBlinkTimer();
        alertLayer->setVisible(blinkPhaseOn);
    } else {
        // The timer is left running; its steps then flip the phase without touching the layer.
        alertLayer->setVisible(false);
    }
}

// Called on each reload that finds unsent lines; a timer already running is left alone and keeps
// its rhythm.
void TableItemView::ensureBlinkTimer() {
    if (isScheduled(kBlinkKey)) {
        return;
    }
    schedule([this](float dt) { updateHasDishTempTimer(dt); }, kBlinkKey, kBlinkInterval);
}

void TableItemView::updateHasDishTempTimer(float /*interval*/) {
    blinkPhaseOn = !blinkPhaseOn;
    if (table && table->hasUnprintedLines) {
        alertLayer->setVisible(blinkPhaseOn);
        markChanged();
    }
}

void TableItemView::setOn() {
    on = true;
    border->setVisible(true);
}

void TableItemView::setOff() {
    on = false;
    border->setVisible(false);
}

// reloadData paints the state colour over this orange but leaves `on` as it is, so the look has to
// be set after a reload.
void TableItemView::setOn2() {
    on = true;
    setColor(kColorAlert);
}

void TableItemView::setOff2() {
    on = false;
    setColor(table && table->isEmpty ? kColorEmptyInside : kColorBusyInside);
}

// reloadData does not touch the centre text, so it stays on a reused tile until it is set again.
void TableItemView::setName(const std::string& text) {
    centerLabel->setFontSize(nameFontSize);
    centerLabel->setString(text);
}

// Colours the background layer, which exists only once init has built it.
void TableItemView::setColor(engine::Color3B color) {
    background->setColor(color);
}

engine::Color3B TableItemView::getBackgroundColor() const {
    return background->getColor();
}
