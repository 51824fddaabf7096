#pragma once

#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListViewCell.h"
#include "engine/Scene.h"

#include <string>

class IPRowViewCell;

// Told which row's buttons were tapped; the click has played already.
class IPRowViewCellDelegate {
public:
    virtual ~IPRowViewCellDelegate() = default;
    virtual void tapCheckIPRowViewCellCallback(IPRowViewCell* cell) = 0;
    virtual void tapRemoveIPRowViewCellCallback(IPRowViewCell* cell) = 0;
};

// One server address of the connection screen: the address on the left, the check mark that shows
// whether it is the selected server (and whether the last connection test to it succeeded) and the
// remove button on the right, on a white row.
class IPRowViewCell : public engine::ListViewCell {
public:
    static constexpr const char* kIconUnchecked = "images/icos/ico_ip_unchecked.png";
    static constexpr const char* kIconChecked = "images/icos/ico_ip_checked.png";
    static constexpr const char* kIconConnected = "images/icos/ico_ip_checked_connected.png";
    static constexpr const char* kIconRemove = "images/icos/ico_ip_remove.png";

    // `scaleX` and `scaleY` are the screen's design factors.
    static engine::RefPtr<IPRowViewCell> create(engine::Size rowSize, float scaleX, float scaleY);

    void setDelegate(IPRowViewCellDelegate* value) { delegate = value; }
    IPRowViewCellDelegate* getDelegate() const { return delegate; }

    void setIndex(int value) { index = value; }
    int getIndex() const { return index; }

    // The address, at font size 50 (design), made smaller when it is wider than 460.
    void setIPName(const std::string& address);
    // Selected, not (yet) connected.
    void setOn();
    // Selected, and the last connection test succeeded.
    void setOn2();
    void setOff();
    bool isOn() const { return on; }
    bool isConnected = false;

    // The two buttons: click, then the delegate.
    void tapCheck();
    void tapRemove();
    // True when `pointInCell` lies on the remove button (the list hands the screen the touches of
    // its rows).
    bool isOnRemoveButton(engine::Vec2 pointInCell) const;

    engine::Label* getAddressLabel() const { return lblAddress.get(); }
    engine::ImageButton* getCheckButton() const { return btnCheck.get(); }
    engine::ImageButton* getRemoveButton() const { return btnRemove.get(); }
    const std::string& getCheckIcon() const { return checkIcon; }

protected:
    IPRowViewCell() = default;
    friend class engine::Node;
    bool init(engine::Size rowSize, float scaleX, float scaleY);

private:
    void showCheckIcon(const char* path);

    IPRowViewCellDelegate* delegate = nullptr;
    int index = -1;
    bool on = false;
    float xf = 1;
    float yf = 1;
    std::string checkIcon;
    engine::RefPtr<engine::Label> lblAddress;
    engine::RefPtr<engine::ImageButton> btnCheck;
    engine::RefPtr<engine::ImageButton> btnRemove;
};
