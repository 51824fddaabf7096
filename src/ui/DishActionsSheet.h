#pragma once

#include "objects/DishObject.h"
#include "objects/OptionObject.h"
#include "ui/ListSheet.h"

#include <functional>

// The actions for the lines selected on the order screen, on a sheet from the bottom edge that
// covers the menu: a bar of delete, fewer and more above four rows of two actions. Which
// actions are offered follows the lines: printing, a price and a discount only while none is
// in the kitchen, a free price and spices only for one line. The sheet has no dim, so the
// lines stay readable above it; a tap beside it calls dismissCallback.
class DishActionsSheet : public ListSheet {
public:
    // The actions, by the ids their options carry.
    enum Action {
        Delete = 1,
        Decrease = 2,
        Increase = 3,
        Print = 6,
        FreePrice = 7,
        SaleOff = 8,
        ChangeTable = 9,
        ForHereOrToGo = 10,
        Note = 11,
        Spice = 12,
    };

    // `height` is the sheet's height above the screen's bottom edge.
    static engine::RefPtr<DishActionsSheet> create(engine::Size visible, float height, engine::Vec2 scale);

    // Offers the actions for `selectedLines` of a table inside (`outside` tables have no
    // for-here or to-go) and shows them, sliding the sheet in unless it is shown.
    void showFor(const engine::RefVector<DishObject>& selectedLines, bool outside);
    const engine::RefVector<OptionObject>& getOptions() const { return options; }

    std::function<void(Action action)> actionCallback;

protected:
    DishActionsSheet() = default;
    friend class engine::Node;
    bool init(engine::Size visible, float height, engine::Vec2 scale);

private:
    float dx(float designX) const { return designX * scale.x; }
    float dy(float designY) const { return designY * scale.y; }
    void buildBar();
    engine::RefPtr<engine::ListViewCell> makeOptionRow(std::size_t row);
    void report(Action action);

    engine::Vec2 scale;
    float width = 0;
    float rowGap = 0;
    float actionRowHeight = 0;
    engine::RefVector<OptionObject> options;
};
