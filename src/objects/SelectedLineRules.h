#pragma once

#include "core/Ref.h"
#include "objects/DishObject.h"

#include <string>

// What the waiter's selected order lines allow when one of the dish actions is tapped: lines
// already in the kitchen keep their portions, prices and notes, some actions take one line only,
// a deleted line gets no spices. The rules decide only from the lines; whether the waiter may
// order on the table at all is the screen's check.
class SelectedLineRules {
public:
    struct Step {
        enum Kind {
            Nothing,       // nothing happens and nothing is said
            Refused,       // `noticeKey` says why not
            Allowed,       // the action goes ahead on the selected lines
            SetQuantity,   // the one selected line gets `quantity` portions
            DeleteUnsent,  // lines not yet in the kitchen: deleted after the waiter confirms
            DeletePrinted, // lines the kitchen has: cancelled with a reason
        };
        Kind kind = Nothing;
        std::string noticeKey;
        int quantity = 0;

        bool operator==(const Step&) const = default;
    };

    explicit SelectedLineRules(const engine::RefVector<DishObject>& selected) : lines(selected) {}

    bool isEmpty() const { return lines.empty(); }

    Step deleting() const;
    Step decreasing() const;
    Step increasing() const;
    Step printing() const;
    Step settingPrice() const;
    Step settingDiscount() const;
    Step writingNote() const;
    Step addingSpice() const;
    // Where the lines are eaten after the switch: take-away ("MangVe") as soon as one of them is
    // eaten here, otherwise all back to eating here ("TaiCho").
    std::string switchedPlace() const;

private:
    bool anyInKitchen() const;
    // One portion more (`by` 1) or fewer (-1) of the one selected line.
    Step changingQuantity(int by) const;
    // Lines none of which is in the kitchen yet.
    Step unsentOnly() const;
    const engine::RefVector<DishObject>& lines;
};
