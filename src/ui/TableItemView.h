#pragma once

#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "objects/TableObject.h"
#include "ui/LifecycleNode.h"

#include <string>

// One table tile: a rounded square in the table's state colour with the table name, and for a
// busy table the waiter who holds it and the time it was opened. Outside tables carry a door
// icon; a table with lines not yet sent to the kitchen blinks orange every half second for as
// long as the tile is on screen. The tile is anchored at its centre.
//
// The tile keeps its table alive while it shows it, so a blink step after a refresh never
// reads a table the lists have already let go.
class TableItemView : public LifecycleNode {
public:
    static constexpr float kBlinkInterval = 0.5f;
    static constexpr const char* kBlinkKey = "TableItemView.blink";

    static constexpr engine::Color3B kColorEmptyInside{128, 128, 128};
    static constexpr engine::Color3B kColorBusyInside{138, 197, 86};
    static constexpr engine::Color3B kColorEmptyOutside{77, 124, 142};
    static constexpr engine::Color3B kColorBusyOutside{42, 172, 221};
    static constexpr engine::Color3B kColorAlert{242, 94, 13};

    static engine::RefPtr<TableItemView> create(engine::Size size);

    // Remembers the table to draw; null is ignored and the previous table stays.
    void setTableObject(TableObject* table);
    TableObject* getTableObject() const { return table.get(); }
    // Forgets the table (an empty slot of a grid row): no blinking, nothing to tap.
    void clearTableObject();
    // Draws the remembered table: name, door icon, state colour, owner and time, and the
    // blinking of unsent lines. Nothing happens without a table.
    void reloadData();

    // The selection border of the table chooser.
    void setOn();
    void setOff();
    // The orange selection look of the split screen: orange on, state colour off (grey for an
    // empty table, green otherwise, also without a table).
    void setOn2();
    void setOff2();
    bool isOn() const { return on; }

    // The centre text, empty unless a screen sets it.
    void setName(const std::string& text);
    // The background colour.
    void setColor(engine::Color3B color) override;
    engine::Color3B getBackgroundColor() const;

    // One blink step: flips the phase; the orange layer shows exactly in the "on" phase while
    // the table has unsent lines.
    void updateHasDishTempTimer(float interval);

    // Read by tests.
    bool isAlertShown() const { return alertLayer->isVisible(); }
    bool isOutsideIconShown() const { return outsideIcon->isVisible(); }
    bool isBlinkScheduled() const { return isScheduled(kBlinkKey); }
    engine::Label* getNameLabel() const { return nameLabel.get(); }
    engine::Label* getOwnerLabel() const { return ownerLabel.get(); }
    engine::Label* getTimeLabel() const { return timeLabel.get(); }
    engine::Label* getCenterLabel() const { return centerLabel.get(); }
    engine::Sprite* getOutsideIcon() const { return outsideIcon.get(); }
    engine::Sprite* getBorder() const { return border.get(); }

protected:
    TableItemView() = default;
    friend class engine::Node;
    bool init(engine::Size size);

private:
    void ensureBlinkTimer();

    engine::RefPtr<TableObject> table;
    bool on = false;
    bool blinkPhaseOn = false;
    float scale = 1; // tile height / 122
    float nameFontSize = 60;
    float smallFontSize = 24;

    engine::RefPtr<engine::ClippingNode> mask;
    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::LayerColor> alertLayer;
    engine::RefPtr<engine::Sprite> outsideIcon;
    void placeOutsideIcon(bool busy);
    engine::RefPtr<engine::Label> nameLabel;
    engine::RefPtr<engine::Label> centerLabel;
    engine::RefPtr<engine::Label> ownerLabel;
    engine::RefPtr<engine::Label> timeLabel;
    engine::RefPtr<engine::Sprite> border;
};
