/*
 * Picks out a newly added order line by comparing line ids from before and after the add, so
 * expect(), added() and find() must run in that order.
 */
#include "objects/AddedLine.h"

void AddedLine::expect(const engine::RefVector<DishObject>& linesBefore) {
    idsBefore.clear();
    for (const DishObject* line : linesBefore) {
        idsBefore.insert(line->id);
    }
}

void AddedLine::added(const DishObject* sent, const std::string& answeredId) {
    if (sent) {
        itemNumber = sent->itemNumber;
    }
    lineId = answeredId;
    looking = lineId.empty();
}

void AddedLine::find(const engine::RefVector<DishObject>& lines) {
    if (!looking) {
        return;
    }
    // Cleared before the search, so an add gets one attempt even when nothing matches.
    looking = false;
    std::string found;
    for (const DishObject* line : lines) {
        if (line->lineKind != LINE_KIND_DISH || line->itemNumber != itemNumber || idsBefore.count(line->id) != 0) {
            continue;
        }
        // With id 4 before and 4, 7, 8 now, both 7 and 8 match and lineId stays empty.
        if (!found.empty()) {
            return;
        }
        found = line->id;
    }
    lineId = found;
}
