#pragma once

#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Node.h"
#include "ui/OAButton.h"

#include <functional>
#include <string>

// The order screen's two bars. The top bar holds the options button, the table's name, the
// order's amount, the guest position shown (a tap chooses another) and, while lines are
// selected, the button that lets them go. The bottom bar holds the exit, which make-a-payment
// replaces on a table with lines, and make-an-order. The panel lies over the whole screen and
// takes no touches itself; its buttons report through the callbacks.
class OrderBarsPanel : public engine::Node {
public:
    // The top bar's height and the grey strip under it, in the design frame.
    static constexpr float kHeaderHeight = 79;
    static constexpr float kHeaderStrip = 3;

    static engine::RefPtr<OrderBarsPanel> create(engine::Size visible, engine::Vec2 scale);

    void setTableName(const std::string& name);
    void setAmount(double amount);
    void setGuestLabel(const std::string& label);
    void setUncheckShown(bool shown);
    // The guest block is blue while the position shown has lines. A table with lines offers
    // make-an-order and make-a-payment instead of the exit; `paymentDimmed` shows the payment
    // faded (the table was opened only to order for another waiter).
    void showLines(bool guestHasLines, bool tableHasLines, bool paymentDimmed);

    std::function<void()> exitCallback;
    std::function<void()> optionsCallback;
    std::function<void()> paymentCallback;
    std::function<void()> orderCallback;
    std::function<void()> guestCallback;
    std::function<void()> uncheckCallback;

    engine::ImageButton* getExitButton() const { return btnExit.get(); }
    engine::ImageButton* getOptionsButton() const { return btnOptions.get(); }
    OAButton* getMakeAnOrderButton() const { return orderButton.get(); }
    OAButton* getMakeAPaymentButton() const { return paymentButton.get(); }
    engine::Label* getTableNameLabel() const { return lblTableName.get(); }
    engine::Label* getAmountLabel() const { return lblAmount.get(); }
    engine::Label* getGuestLabel() const { return lblGuest.get(); }
    engine::LayerColor* getGuestBlock() const { return guestBlock.get(); }
    engine::LayerColor* getUncheckButton() const { return uncheckBlock.get(); }

protected:
    OrderBarsPanel() = default;
    friend class engine::Node;
    bool init(engine::Size visible, engine::Vec2 scale);

private:
    float dx(float designX) const { return designX * scale.x; }
    float dy(float designY) const { return designY * scale.y; }
    // An image button that runs `callback` (read when tapped) after the click.
    engine::RefPtr<engine::ImageButton> makeButton(const std::string& image, std::function<void()>* callback);
    void buildBottomBar(engine::Size visible);
    void buildTopBar(engine::Size visible);

    engine::Vec2 scale;
    engine::RefPtr<engine::ImageButton> btnExit;
    engine::RefPtr<engine::ImageButton> btnOptions;
    engine::RefPtr<engine::Label> lblExit;
    engine::RefPtr<OAButton> orderButton;
    engine::RefPtr<OAButton> paymentButton;
    engine::RefPtr<engine::Node> paymentFace;
    engine::RefPtr<engine::Label> lblTableName;
    engine::RefPtr<engine::Label> lblAmount;
    engine::RefPtr<engine::LayerColor> guestBlock;
    engine::RefPtr<engine::Label> lblGuest;
    engine::RefPtr<engine::LayerColor> uncheckBlock;
};
