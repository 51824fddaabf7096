#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "objects/RoomObject.h"
#include "objects/TableObject.h"

#include <string>
#include <vector>

// The rooms and tables last loaded, and the tables a waiter may pick from when changing or
// merging tables or moving lines. The table overview refills the lists every few seconds; the
// table chooser reads the tables again before it offers any.
//
// The candidate lists are new lists in the catalogue's order; they never change the catalogue.
// Waiter names are compared exactly (case-sensitive).
class TablesManager {
public:
    static TablesManager* getInstance();

    // Rooms ordered by their smallest table name, shorter names first.
    static constexpr const char* kRoomListStatement =
        "select vitri from (SELECT vitri, MIN(name) as name from `table` group by vitri) T order by "
        "length(name), name asc";
    // Every table with a room, with `daprintchua` = "N" exactly for tables with lines not yet sent
    // to the kitchen; ordered by name length, then name.
    static constexpr const char* kTableListStatement =
        "select t.*, t3.daprintchua from `table` t left join (select distinct t2.name, d.daprintchua from "
        "`table` t2 left join orders_temp d on t2.name = d.banso where d.daprintchua = 'N') t3 on t.name = "
        "t3.name WHERE t.vitri is not null order by length(t.name), t.name asc";
    static const std::vector<std::string>& tableListColumns();
    // The reading request of the table list: the statement, then the columns to read.
    static std::vector<std::string> tableListRequest();

    // Room rows (`vitri`) replace the rooms; rows without a room are skipped.
    void applyRoomRows(const engine::Rows& rows);
    // Table rows rebuild every room's and the catalogue's table lists. A table goes to the only
    // room when there is one, otherwise to the room of its title; a table without its room is
    // dropped. Orders already loaded for a table stay with it as long as it keeps its id.
    void applyTableRows(const engine::Rows& rows);
    // The table of this name in the catalogue, or null.
    TableObject* tableNamed(const std::string& name) const;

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
