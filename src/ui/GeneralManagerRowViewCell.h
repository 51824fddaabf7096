#pragma once

#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListViewCell.h"
#include "engine/Scene.h"

#include <string>

class GeneralManagerRowViewCell;

// Told that a row's switch was tapped; the click has played already.
class GeneralManagerRowViewCellDelegate {
public:
    virtual ~GeneralManagerRowViewCellDelegate() = default;
    virtual void tapCheckGeneralManagerRowViewCellCallback(GeneralManagerRowViewCell* cell) = 0;
};

// One tablet option or permission of the options screen: its name on the left of a white row and,
// on the right, a switch (on or off), the edit mark of an option that opens its own screen, or a
// note in place of the switch (a permission that cannot be changed from here, and why).
class GeneralManagerRowViewCell : public engine::ListViewCell {
public:
    static constexpr const char* kIconOn = "images/icos/ico_switcher_on.png";
    static constexpr const char* kIconOff = "images/icos/ico_switcher_off.png";
    static constexpr const char* kIconEdit = "images/icos/ico_right_edit.png";
    static constexpr float kSwitchX = 565;

    // `scaleX` and `scaleY` are the screen's design factors.
    static engine::RefPtr<GeneralManagerRowViewCell> create(engine::Size rowSize, float scaleX, float scaleY);

    void setDelegate(GeneralManagerRowViewCellDelegate* value) { delegate = value; }
    GeneralManagerRowViewCellDelegate* getDelegate() const { return delegate; }
    void releaseAll() { delegate = nullptr; }

    void setIndex(int value) { index = value; }
    int getIndex() const { return index; }

    void setName(const std::string& name);
    void setOn();
    void setOff();
    void setEditable();
    // Hides the switch and shows `note` under the name instead; an empty note shows the switch again.
    void setNote(const std::string& note);
    bool isOn() const { return on; }
    bool isEditable() const { return editable; }

    // The switch: click, then the delegate.
    void tapCheck();
    // True when `pointInCell` lies on the switch's side of the row (the list hands the screen the
    // touches of its rows); a finger beside the small switch still hits it.
    bool isOnSwitch(engine::Vec2 pointInCell) const;

    engine::Label* getNameLabel() const { return lblName.get(); }
    engine::Label* getNoteLabel() const { return lblNote.get(); }
    engine::ImageButton* getSwitchButton() const { return btnSwitch.get(); }
    const std::string& getSwitchIcon() const { return switchIcon; }

protected:
    GeneralManagerRowViewCell() = default;
    friend class engine::Node;
    bool init(engine::Size rowSize, float scaleX, float scaleY);

private:
    void showSwitchIcon(const char* path);

    GeneralManagerRowViewCellDelegate* delegate = nullptr;
    int index = -1;
    bool on = false;
    bool editable = false;
    float xf = 1;
    float yf = 1;
    engine::Size size;
    std::string switchIcon;
    engine::RefPtr<engine::Label> lblName;
    engine::RefPtr<engine::Label> lblNote;
    engine::RefPtr<engine::ImageButton> btnSwitch;
};
