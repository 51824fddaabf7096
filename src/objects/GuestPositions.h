#pragma once

#include "core/Ref.h"
#include "objects/CustomerObject.h"

#include <optional>
#include <string>
#include <vector>

// A table's guest positions as the order screen offers them: entry 0 the whole table, then the
// seats and spare chairs, whose index is their position code. One of them is shown at a time.
class GuestPositions {
public:
    // The positions of a table; the whole table is shown first.
    void reset(engine::RefVector<CustomerObject> positions);

    const engine::RefVector<CustomerObject>& all() const { return positions; }
    CustomerObject* shown() const { return selected.get(); }
    // Shows `position` when it is one of the table's; says whether it is.
    bool choose(CustomerObject* position);
    void showWholeTable();
    bool isWholeTableShown() const;
    // The position code whose lines are shown, none for the whole table.
    std::optional<std::string> shownCode() const;
    // Marks the positions that hold lines, from the position codes the order's lines carry (a
    // code that names no position is passed over); the whole table is marked with any of them.
    void markWithLines(const std::vector<std::string>& codes);

private:
    engine::RefVector<CustomerObject> positions;
    engine::RefPtr<CustomerObject> selected;
};
