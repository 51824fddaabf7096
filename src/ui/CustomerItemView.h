#pragma once

#include "engine/ClippingNode.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/CustomerObject.h"
#include "ui/LifecycleNode.h"

class CustomerItemView;

// Told when a seat or table tile is tapped.
class CustomerItemViewDelegate {
public:
    virtual ~CustomerItemViewDelegate() = default;
    virtual void onTapCustomerItemViewCallback(CustomerItemView* item) = 0;
};

// Which corners a tile of the seat plan has: round seats or the squarer table in the middle.
enum class CustomerTileShape { Seat, Table };

// One tile of a table's seat plan: a rounded grey square with the guest position's label, green
// when the position already has order lines. The tile is anchored at its bottom-left corner.
class CustomerItemView : public LifecycleNode {
public:
    static engine::RefPtr<CustomerItemView> create(engine::Size size, CustomerTileShape shape);

    // Shows `position` (not retained: the owner keeps the list it comes from).
    void setCustomerObject(CustomerObject* position);
    CustomerObject* getCustomerObject() const { return customer; }

    void setOn();  // green: the position has lines
    void setOn2(); // orange
    void setOff(); // grey
    void setColor(engine::Color3B color) override;
    bool isOn() const { return on; }
    engine::Color3B getBackgroundColor() const;

    void tapButtonMain();

    void setDelegate(CustomerItemViewDelegate* value) { delegate = value; }
    CustomerItemViewDelegate* getDelegate() const { return delegate; }
    void releaseAll() override { delegate = nullptr; }

    engine::Label* getLabel() const { return label.get(); }

protected:
    CustomerItemView() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size, CustomerTileShape shape);

private:
    CustomerObject* customer = nullptr;
    bool on = false;
    CustomerItemViewDelegate* delegate = nullptr;
    engine::RefPtr<engine::ClippingNode> mask;
    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::Label> label;
    engine::RefPtr<engine::ImageButton> button;
};
