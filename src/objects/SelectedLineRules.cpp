/*
 * Decides what an action on the selected order lines may do, without carrying it out. The answer
 * is mostly a `Step`: a kind, a notice key when refused, and a quantity where one is to be set.
 * The decisions rest on how many lines are selected and on their sent, deleted and to-go marks, so
 * the caller has to act on the answer itself.
 */
#include "objects/SelectedLineRules.h"

#include <algorithm>

namespace {

using Step = SelectedLineRules::Step;

Step refused(const char* key) {
    return {Step::Refused, key, 0};
}

Step step(Step::Kind kind, int quantity = 0) {
    return {kind, "", quantity};
}

constexpr const char* kInKitchen = "notification_options_on_printed_dish";
constexpr const char* kManyForQuantity = "notification_inc_or_dec_many_dishes";
constexpr const char* kManyForOption = "notification_options_on_many_dishes";

} // namespace

// False for an empty selection, so callers that treat "nothing selected" differently must test for
// it first.
bool SelectedLineRules::anyInKitchen() const {
    return std::any_of(lines.begin(), lines.end(), [](const engine::RefPtr<DishObject>& line) {
        return !line->isUnprinted;
    });
}

Step SelectedLineRules::deleting() const {
    if (lines.empty()) {
        return step(Step::Nothing);
    }
    const auto inKitchen = std::count_if(lines.begin(), lines.end(), [](const engine::RefPtr<DishObject>& line) {
        return !line->isUnprinted;
    });
    if (inKitchen == 0) {
        return step(Step::DeleteUnsent);
    }
    if (static_cast<std::size_t>(inKitchen) == lines.size()) {
        return step(Step::DeletePrinted);
    }
    // Deleting unsent lines asks for a confirmation, cancelling sent ones for a reason: one
    // kind at a time.
    return refused("notification_delete_different_dishes");
}

// The returned quantity is the new total, not the change: an unsent line of 3 with `by` -1 gives
// `SetQuantity` 2. With a quantity of 1 the result would be 0, so a delete step comes back
// instead, its kind depending on whether the line was sent.
Step SelectedLineRules::changingQuantity(int by) const {
    if (lines.empty()) {
        return step(Step::Nothing);
    }
    if (lines.size() > 1) {
        return refused(kManyForQuantity);
    }
    const DishObject* line = lines.front();
    if (by < 0 && line->quantity + by < 1) {
        // The last portion goes only by deleting the line.
        return step(line->isUnprinted ? Step::DeleteUnsent : Step::DeletePrinted);
    }
    // A line the kitchen has keeps its portions.
    return line->isUnprinted ? step(Step::SetQuantity, line->quantity + by) : step(Step::Nothing);
}

Step SelectedLineRules::decreasing() const {
    return changingQuantity(-1);
}

Step SelectedLineRules::increasing() const {
    return changingQuantity(1);
}

// An empty selection is allowed here, unlike in `unsentOnly`.
Step SelectedLineRules::printing() const {
    return anyInKitchen() ? refused(kInKitchen) : step(Step::Allowed);
}

Step SelectedLineRules::settingPrice() const {
    if (lines.size() > 1) {
        return refused(kManyForOption);
    }
    // The emptiness test must stay first, as `front` needs a line; an empty selection gets the
    // same notice as a sent line.
    if (lines.empty() || !lines.front()->isUnprinted) {
        return refused(kInKitchen);
    }
    return step(Step::Allowed);
}

// Takes several lines at once, but a single sent one refuses the whole selection.
Step SelectedLineRules::unsentOnly() const {
    if (lines.empty()) {
        return step(Step::Nothing);
    }
    return anyInKitchen() ? refused(kInKitchen) : step(Step::Allowed);
}

Step SelectedLineRules::settingDiscount() const {
    return unsentOnly();
}

Step SelectedLineRules::writingNote() const {
    return unsentOnly();
}

Step SelectedLineRules::addingSpice() const {
    if (lines.empty()) {
        return step(Step::Nothing);
    }
    if (lines.size() > 1) {
        return refused(kManyForOption);
    }
    // A line the kitchen already has may still get its spices, a deleted one not.
    if (lines.front()->isDeleted) {
        return refused("notification_add_spice_to_deleted_dish");
    }
    return step(Step::Allowed);
}

// One place is returned for the whole selection: a mix of eat-in and to-go lines gives "MangVe",
// and only when no line is eaten here does it turn back to "TaiCho".
std::string SelectedLineRules::switchedPlace() const {
    const bool anyEatenHere = std::any_of(lines.begin(), lines.end(), [](const engine::RefPtr<DishObject>& line) {
        return !line->isToGo;
    });
    return anyEatenHere ? "MangVe" : "TaiCho";
}
