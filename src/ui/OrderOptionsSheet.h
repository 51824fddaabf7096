#pragma once

#include "objects/OptionObject.h"
#include "ui/ListSheet.h"

#include <functional>

// The options of a table's bill behind the order screen's options button, one row each (its
// icon on black, a grey strip, its title on green) on a sheet from the bottom edge: a dish
// from outside the menu, a discount on the bill, splitting the bill or the table, a course
// title, and leaving the screen.
class OrderOptionsSheet : public ListSheet {
public:
    enum Option {
        FreeDish = 0,
        DiscountReceipt = 1,
        SplitReceipt = 2,
        SplitTable = 3,
        CourseTitle = 4,
        Exit = 5,
    };

    // `menuTop` is the height of the screen's bottom bar and menu, which five rows share.
    static engine::RefPtr<OrderOptionsSheet> create(engine::Size visible, float menuTop, engine::Vec2 scale);

    const engine::RefVector<OptionObject>& getOptions() const { return options; }
    std::function<void(Option option)> optionCallback;

protected:
    OrderOptionsSheet() = default;
    friend class engine::Node;
    bool init(engine::Size visible, float menuTop, engine::Vec2 scale);

private:
    engine::RefVector<OptionObject> options;
};
