/*
 * Keeps which guest position of a table is on show and which positions hold order lines. `reset`
 * takes over a table's list, `choose` and `showWholeTable` move the selection within it, and
 * `shownCode` reads it back. Entry 0 stands for the whole table.
 */
#include "objects/GuestPositions.h"

#include <charconv>
#include <utility>

void GuestPositions::reset(engine::RefVector<CustomerObject> table) {
    positions = std::move(table);
    // `showWholeTable` leaves the selection alone when the list is empty, so without this line the
    // previous table's position would stay shown.
    selected = nullptr;
    showWholeTable();
}

bool GuestPositions::choose(CustomerObject* position) {
    if (!position || positions.indexOf(position) < 0) {
        return false;
    }
    selected = position;
    return true;
}

void GuestPositions::showWholeTable() {
    if (!positions.empty()) {
        selected = positions.front();
    }
}

bool GuestPositions::isWholeTableShown() const {
    return !selected || positions.empty() || selected == positions.front();
}

std::optional<std::string> GuestPositions::shownCode() const {
    return isWholeTableShown() ? std::nullopt : std::optional<std::string>(selected->positionCode);
}

void GuestPositions::markWithLines(const std::vector<std::string>& codes) {
    for (CustomerObject* position : positions) {
        position->isSelected = false;
    }
    bool any = false;
    for (const std::string& code : codes) {
        int index = -1;
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), index);
        // The number must fill the whole text: "3a", "" and "-1" are skipped, and so is "4" when
        // there are four entries.
        if (error != std::errc() || end != code.data() + code.size() || index < 0 ||
            static_cast<std::size_t>(index) >= positions.size()) {
            continue;
        }
        positions[static_cast<std::size_t>(index)]->isSelected = true;
        any = true;
    }
    if (any && !positions.empty()) {
        positions.front()->isSelected = true;
    }
}
