#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "objects/RoomObject.h"
#include "objects/TableObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Tells the 5-second refresh whether any table changed since its last look, at a cost that
// follows the number of recent changes, not the number of tables.
//
// The restaurant's schema keeps `table_changes`: one row per table name with the change number
// of the last write to that table's row or to one of its open lines, stamped by triggers on
// `table` and `orders_temp` whoever writes (a tablet, the restaurant's own system, a hand-made
// statement). The watch reads the rows above a floor (the recent changes only) and compares
// them with what it read the time before: any difference, a new name or a name gone, means the
// table list must be read again. Reading before the table list keeps it safe: a change that
// lands between the two is read by both and counted again next time.
//
// The floor moves up as changes pile up, over change numbers already read. A write that stays
// uncommitted while more than kRecentChanges later writes commit can fall below it and is then
// seen at the next full read (entering the screen); statements that bypass triggers (TRUNCATE,
// loading a dump) are also seen only then.
class TableChangeWatch {
public:
    static constexpr std::size_t kRecentChanges = 32;

    // The read telling whether the database keeps change numbers (a count of 1 or 0, column
    // `watched`); an installation without them refreshes with the full table list every time.
    static std::vector<std::string> supportRequest();
    static bool supportFromRows(const engine::Rows& rows);

    // The read of the change numbers above the floor, oldest first (`name`, `change_no`).
    std::vector<std::string> changesRequest() const;
    // Takes that read's rows: true when something changed since the previous read, and always
    // for the first read after forget().
    bool applyChanges(const engine::Rows& rows);
    // Starts again from nothing (another database, a new visit of the screen).
    void forget();

    int64_t floor() const { return m_floor; }

private:
    using Change = std::pair<int64_t, std::string>;
    int64_t m_floor = 0;
    bool m_known = false;
    std::vector<Change> m_seen; // above the floor, ordered by change number, then name
};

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
