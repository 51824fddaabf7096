#pragma once

#include "core/Ref.h"
#include "objects/RoomObject.h"
#include "objects/TableObject.h"

#include <string>

// The rooms and tables last loaded by the table overview, and the tables a waiter may pick from
// when changing or merging tables or moving lines. Only the table overview refills the lists.
//
// The candidate lists are new lists in the catalogue's order; they never change the catalogue.
// Waiter names are compared exactly (case-sensitive).
class TablesManager {
public:
    static TablesManager* getInstance();

    // Busy tables the waiter holds.
    engine::RefVector<TableObject> getChangeTableObjects_From(const std::string& userName) const;
    // Same as getChangeTableObjects_From.
    engine::RefVector<TableObject> getMergeTableObjects_From(const std::string& userName) const;
    // Tables nobody holds or the waiter holds; the chosen sources do not matter here.
    engine::RefVector<TableObject>
    getMergeTableObjects_To(const std::string& userName, const engine::RefVector<TableObject>& sources) const;
    // Free tables nobody else holds: no busy table (not even the waiter's own) and none of the sources.
    engine::RefVector<TableObject>
    getChangeTableObjects_To(const std::string& userName,
                             const engine::RefVector<TableObject>& sources) const;
    // Tables nobody else holds, busy ones included, without the tables to leave out.
    engine::RefVector<TableObject>
    getChangeTableObjects_ToForDish(const std::string& userName,
                                    const engine::RefVector<TableObject>& leaveOut) const;

    engine::RefVector<RoomObject> rooms;       // in the order of the room query
    engine::RefVector<TableObject> busyTables; // tables that are not empty, in row order
    engine::RefVector<TableObject> allTables;  // every table, in row order

private:
    TablesManager() = default;
};
