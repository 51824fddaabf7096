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
// does not grow with the number of tables.
//
// The restaurant's schema keeps `table_changes`: the last 1,024 writes to a table's row or to
// one of its open lines, each in the slot of its own change number, stamped by triggers on
// `table` and `orders_temp` whoever writes (a tablet, the restaurant's own system, a hand-made
// statement). Every write puts a number never used before into its slot, so the slots' count,
// sum and exclusive or of the numbers change with every write. The watch reads those three
// figures (one row over at most 1,024) and compares them with what it read the time before: any
// difference means the table list must be read again. It does not depend on the order in which
// numbers are drawn and committed: a write that commits long after later ones, or one numbered
// by another server of a cluster from its own block of numbers, changes the figures when it
// commits. Reading before the table list keeps it safe: a change that lands between the two is
// read by both and counted again next time. Statements that bypass triggers (TRUNCATE, loading
// a dump) are seen at the next full read (entering the screen).
class TableChangeWatch {
public:
    // The read telling whether the database keeps change numbers (a count of 1 or 0, column
    // `watched`); an installation without them refreshes with the full table list every time.
    static std::vector<std::string> supportRequest();
    static bool supportFromRows(const engine::Rows& rows);

    // The read of the change numbers' figures (`slots`, `total`, `mixed`), one row.
    std::vector<std::string> changesRequest() const;
    // Takes that read's rows: true when something changed since the previous read, and always
    // for the first read after forget().
    bool applyChanges(const engine::Rows& rows);
    // Starts again from nothing (another database, a new visit of the screen).
    void forget();

private:
    bool m_known = false;
    std::string m_last; // the figures of the previous read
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
