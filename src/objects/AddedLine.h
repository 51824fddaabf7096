#pragma once

#include "core/Ref.h"
#include "objects/DishObject.h"

#include <set>
#include <string>

// The order line this tablet added last, which the same dish tapped again soon after raises
// instead of adding a second line. The executor's answer to the add names the new line when it
// can; otherwise the order read again shows it as the one line of the added dish that was not
// there before the add.
class AddedLine {
public:
    // Before the add is sent: the lines the order holds already.
    void expect(const engine::RefVector<DishObject>& linesBefore);
    // The add's answer: the line sent (null when no longer known) and the new line's id, empty
    // when the answer does not name it.
    void added(const DishObject* sent, const std::string& answeredId);
    // The order as read after the add. Should another tablet have added the same dish at the same
    // moment, neither new line is taken.
    void find(const engine::RefVector<DishObject>& lines);
    void forget() { lineId.clear(); }

    bool isLooking() const { return looking; }
    const std::string& getLineId() const { return lineId; }

private:
    std::string lineId;
    std::string itemNumber;
    bool looking = false;
    std::set<std::string> idsBefore;
};
