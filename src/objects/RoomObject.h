#pragma once

#include "core/Ref.h"
#include "objects/TableObject.h"

#include <string>

// A room (area) of the restaurant with its tables, in the order of the table rows.
class RoomObject : public engine::Ref {
public:
    static engine::RefPtr<RoomObject> create() { return {new RoomObject, engine::adopt}; }

    std::string roomName;  // the `vitri` value
    std::string roomTitle; // shown on the room tile; tables are matched to rooms by it
    engine::RefVector<TableObject> busyTables;
    engine::RefVector<TableObject> allTables;

private:
    RoomObject() = default;
};
