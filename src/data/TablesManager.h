#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "objects/RoomObject.h"
#include "objects/TableObject.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Tells the 5-second refresh whether any table changed since the picture it shows, and which.
//
// The restaurant's schema keeps `table_changes`: the last 1,024 writes to a table's row or to
// one of its open lines, each in the slot of its own change number with the table's name and
// the number the slot held before (`prev_no`), stamped by triggers on `table` and `orders_temp`
// whoever writes (a tablet, the restaurant's own system, a hand-made statement). Every write
// puts a number never used before into its slot, so the slots' count, sum and exclusive or of
// the numbers change with every write.
//
// A refresh reads those three figures (one row) and compares them with the slots it holds. When
// they moved it reads the slots: a slot whose number is not the one held names a changed table.
// A slot whose previous number is not the one held was written more than once meanwhile, and
// what the overwritten write named is lost: then, as on the first look, the whole table list
// is read. Nothing depends on the order in which numbers are drawn and committed (a write that
// commits long after later ones, one numbered by another server of a cluster). The slots are
// read before the tables, and what was read becomes the watch's own only once the tables read
// after it have been applied (commit()): a refresh that fails at any step leaves the watch as
// it was, so the next one sees everything that changed since the picture on screen.
// Statements that bypass triggers (TRUNCATE, loading a dump) are seen at the next full read
// (entering the screen).
class TableChangeWatch {
public:
    // The read telling whether the database keeps the change log (database/TableStatements).
    static bool supportFromRows(const engine::Rows& rows);

    // True once a read of the slots and the tables after it have been committed.
    bool synced() const { return m_synced; }
    // Takes the figures' row: true when the slots must be read (they differ from those held,
    // the answer is not one row of numbers, or nothing is held yet).
    bool figuresMoved(const engine::Rows& rows) const;

    // What a read of the slots asks for next.
    struct Reading {
        bool fullRead = true;           // the whole table list (first look, a gap, a bad answer)
        std::vector<std::string> names; // otherwise the changed tables, each once, in slot order
    };
    // Takes the slots' rows and keeps them as pending until commit().
    Reading takeSlots(const engine::Rows& rows);
    // The tables read after the pending slots have been applied: those slots are now held.
    void commit();
    // Starts again from nothing (another database, a new visit of the screen, a failed read).
    void forget();

private:
    struct Slot {
        long long slot = 0;
        long long number = 0;
    };
    struct Figures {
        unsigned long long slots = 0;
        unsigned long long total = 0; // the sum modulo 2^64
        unsigned long long mixed = 0;
        bool operator==(const Figures&) const = default;
    };
    static Figures figuresOf(const std::vector<Slot>& slots);

    bool m_synced = false;
    std::vector<Slot> m_held; // by slot
    Figures m_heldFigures;
    bool m_hasPending = false;
    std::vector<Slot> m_pending;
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

    // Room rows (`vitri`) replace the rooms; rows without a room are skipped.
    void applyRoomRows(const engine::Rows& rows);
    // Table rows rebuild every room's and the catalogue's table lists. A table goes to the only
    // room when there is one, otherwise to the room of its title; a table without its room is
    // dropped. Orders already loaded for a table stay with it as long as it keeps its id.
    void applyTableRows(const engine::Rows& rows);
    // The rows of the tables named in `names` (TableStatements::changedTables) applied to the
    // lists: each changed table is replaced in its place, a named table without a row leaves
    // them. The same lists as applyTableRows with the full list, as long as no table is added,
    // renamed or moves to another room; for those (a table not yet held, another id, another
    // room) nothing is changed and the answer is false: the full list must be read.
    bool applyChangedTableRows(const std::vector<std::string>& names, const engine::Rows& rows);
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
    // Fills every room's and the busy list from allTables, in its order.
    void distributeTables();
};
