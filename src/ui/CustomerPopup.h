#pragma once

#include "engine/ClippingNode.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/CustomerObject.h"
#include "objects/TableObject.h"
#include "ui/CustomerItemView.h"
#include "ui/LifecycleNode.h"
#include "ui/ModalSheet.h"

#include <string>
#include <vector>

class CustomerPopup;

// Told what the waiter did with the seat plan. The popup never closes itself.
class CustomerPopupDelegate {
public:
    virtual ~CustomerPopupDelegate() = default;
    // The close button, or a tap beside the panel.
    virtual void onTapDismissCustomerPopupCallback(CustomerPopup* popup) = 0;
    // A seat or the table itself; the tile carries its guest position.
    virtual void onTapCellCustomerPopupCallback(CustomerPopup* popup, CustomerItemView* item) = 0;
};

// A table as a small floor plan, for choosing a guest position: the table in the middle (the
// whole table), up to twelve seats in a row above and a row below it, and a box of up to six spare
// chairs. Positions that already have order lines are green. The panel slides up from the bottom
// edge over a dim; the owner adds the popup at ModalSheet::kZOrder.
class CustomerPopup : public LifecycleNode, public CustomerItemViewDelegate {
public:
    static constexpr int kSeatTileCount = 19;
    static constexpr int kMaxSeats = 12;
    static constexpr int kMaxSpareChairs = 6;

    static engine::RefPtr<CustomerPopup> create();

    void setHeaderString(const std::string& text);
    // Lays the plan out for `table` with `positions` (entry 0 the whole table, then the seats,
    // then the spare chairs; isSelected marks those with lines). Nothing happens without a table.
    void reloadData(TableObject* table, const engine::RefVector<CustomerObject>& positions);

    void show();
    void hide(ModalSheet::Animated animated = ModalSheet::Animated::Yes);
    bool isShown() const { return sheet && sheet->isShown(); }

    void tapClose();
    void onTapCustomerItemViewCallback(CustomerItemView* item) override;

    void setDelegate(CustomerPopupDelegate* value) { delegate = value; }
    CustomerPopupDelegate* getDelegate() const { return delegate; }
    void releaseAll() override { delegate = nullptr; }

    // For layout and tests.
    CustomerItemView* getTableTile() const { return tableTile.get(); }
    CustomerItemView* getSeatTile(int i) const;
    // The tiles that show a position now: the table first, then seats and spare chairs.
    std::vector<CustomerItemView*> getVisibleTiles() const;
    engine::Label* getHeaderLabel() const { return headerLabel.get(); }
    engine::Node* getPanel() const { return sheet ? sheet->getSheet() : nullptr; }
    ModalSheet* getSheet() const { return sheet.get(); }

protected:
    CustomerPopup() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init() override;

private:
    void showPosition(CustomerItemView* tile, CustomerObject* position);

    float scale = 1;
    engine::Size panelSize;
    CustomerPopupDelegate* delegate = nullptr;
    engine::RefPtr<ModalSheet> sheet;
    engine::RefPtr<engine::Label> headerLabel;
    engine::RefPtr<engine::ImageButton> closeButton;
    std::vector<engine::RefPtr<CustomerItemView>> seatTiles;
    engine::RefPtr<CustomerItemView> tableTile;
    engine::RefPtr<engine::ClippingNode> spareBox;
    engine::RefVector<CustomerObject> shownPositions;
};
