/*
 * Keeps the rooms and tables in memory, and works out from the change log which tables have to be
 * read again. A refresh passes the log's figures to figuresMoved(), then if needed the slots to
 * takeSlots(), whose answer leads to applyTableRows() or applyChangedTableRows(); commit() comes
 * last, once the tables are in place. Rooms have to be applied before tables, since a table that
 * finds no room is dropped. Both ways of applying tables end in distributeTables(), which derives
 * the room lists and the busy list from allTables. The candidate lists for changing and merging
 * are filtered from those lists on request.
 */
#include "data/TablesManager.h"

#include "objects/RowConversions.h"

#include <algorithm>
#include <unordered_map>

namespace {

bool mayUse(const TableObject& table, const std::string& userName) {
    return table.ownerName.empty() || table.ownerName == userName;
}

engine::RefVector<TableObject> usableTables(const engine::RefVector<TableObject>& tables,
                                            const std::string& userName) {
    engine::RefVector<TableObject> answer;
    for (TableObject* table : tables) {
        if (mayUse(*table, userName)) {
            answer.pushBack(table);
        }
    }
    return answer;
}

// Drops the first occurrence of each table (by identity); tables not in the answer are ignored.
void removeTables(engine::RefVector<TableObject>& answer, const engine::RefVector<TableObject>& tables) {
    for (TableObject* table : tables) {
        answer.eraseObject(table);
    }
}

} // namespace

namespace {

// A whole number in decimal text, modulo 2^64 (a sum of change numbers may pass 64 bits in
// theory; the figures are compared, never used as numbers). False for anything else.
bool parseWrapped(const std::string& text, unsigned long long& value) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    // Empty text and a lone sign are refused here, as no digit follows.
    if (i == text.size()) {
        return false;
    }
    unsigned long long result = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        result = result * 10 + static_cast<unsigned long long>(text[i] - '0');
    }
    // Negative numbers become their 64-bit two's complement, so "-1" gives 2^64 - 1. That matches
    // the cast in figuresOf(), and a sum such as -1 + 3 comes to 2 on both sides.
    value = negative ? 0 - result : result;
    return true;
}

// Reads a signed number from a column; `value` stays untouched when the column is missing or is
// not a whole number.
bool parseNumber(const engine::Row& row, const char* column, long long& value) {
    auto it = row.find(column);
    unsigned long long wrapped = 0;
    if (it == row.end() || !parseWrapped(it->second, wrapped)) {
        return false;
    }
    value = static_cast<long long>(wrapped);
    return true;
}

} // namespace

bool TableChangeWatch::supportFromRows(const engine::Rows& rows) {
    return !rows.empty() && RowConversions::text(rows.front(), "watched") == "1";
}

// Computes from the held slots the same three figures the database reports. Numbers 5 and 6 give
// count 2, total 11 and mixed 3; once 5 is overwritten by 9, total and mixed both become 15.
// Unsigned arithmetic makes the sum wrap instead of overflowing.
TableChangeWatch::Figures TableChangeWatch::figuresOf(const std::vector<Slot>& slots) {
    Figures figures;
    for (const Slot& slot : slots) {
        ++figures.slots;
        figures.total += static_cast<unsigned long long>(slot.number);
        figures.mixed ^= static_cast<unsigned long long>(slot.number);
    }
    return figures;
}

// Any doubt counts as moved, which costs one extra read of the slots but never hides a change.
bool TableChangeWatch::figuresMoved(const engine::Rows& rows) const {
    if (!m_synced || rows.size() != 1) {
        return true;
    }
    const engine::Row& row = rows.front();
    Figures read;
    auto text = [&row](const char* column) {
        auto it = row.find(column);
        return it == row.end() ? std::string() : it->second;
    };
    if (!parseWrapped(text("slots"), read.slots) || !parseWrapped(text("total"), read.total) ||
        !parseWrapped(text("mixed"), read.mixed)) {
        return true;
    }
    return !(read == m_heldFigures);
}

// Checks the rows first, then compares them with the held slots. `reading` starts as a full read
// and is narrowed to names only at the very end, so every early return asks for the whole list.
// The held slots are not modified here; only commit() replaces them.
TableChangeWatch::Reading TableChangeWatch::takeSlots(const engine::Rows& rows) {
    Reading reading;
    m_pending.clear();
    m_hasPending = false;
    std::vector<std::pair<long long, bool>> previous; // per pending slot: its prev_no, if any
    m_pending.reserve(rows.size());
    previous.reserve(rows.size());
    for (const engine::Row& row : rows) {
        Slot slot;
        // On this return m_hasPending is still false, so a later commit() does nothing and the
        // watch keeps its earlier state.
        if (!parseNumber(row, "slot", slot.slot) || !parseNumber(row, "change_no", slot.number)) {
            m_pending.clear();
            return reading; // not the log's rows: nothing can be concluded, read everything
        }
        // Slots must rise strictly, without duplicates, because the comparison below walks both
        // lists once in step.
        if (!m_pending.empty() && m_pending.back().slot >= slot.slot) {
            m_pending.clear();
            return reading;
        }
        long long prev = 0;
        // An absent prev_no column means the slot held no number before, which is different from a
        // previous number of 0.
        const bool hasPrev = row.contains("prev_no");
        if (hasPrev && !parseNumber(row, "prev_no", prev)) {
            m_pending.clear();
            return reading;
        }
        m_pending.push_back(slot);
        previous.emplace_back(prev, hasPrev);
    }
    // Set before the first-look return, so that commit() after the full table read can make these
    // slots the held ones.
    m_hasPending = true;
    if (!m_synced) {
        return reading; // the first look reads the whole list
    }

    // Both lists are in slot order: walk them side by side.
    bool gap = false;
    std::vector<std::string> names;
    auto held = m_held.begin();
    for (std::size_t i = 0; i < m_pending.size() && !gap; ++i) {
        const Slot& now = m_pending[i];
        while (held != m_held.end() && held->slot < now.slot) {
            gap = true; // a slot held before is gone: the log was emptied by hand
            ++held;
        }
        const bool known = held != m_held.end() && held->slot == now.slot;
        if (known && held->number == now.number) {
            ++held;
            continue;
        }
        // Written since: the write before it must be the one held (or none for a new slot).
        const auto& [prev, hasPrev] = previous[i];
        // If slot 7 is held with number 40, a row with number 90 and prev_no 40 is a single write,
        // and its name tells all. With prev_no 60 another write came between, and the table it
        // named is unknown. A slot not held before must have no previous number, or a write was
        // missed there too.
        if (known ? (!hasPrev || prev != held->number) : hasPrev) {
            gap = true;
        }
        if (known) {
            ++held;
        }
        // Each accepted row added exactly one pending slot, so index i means the same slot in
        // `rows`, `m_pending` and `previous`.
        auto nameColumn = rows[i].find("name");
        if (nameColumn == rows[i].end()) {
            gap = true;
            break;
        }
        const std::string& name = nameColumn->second;
        if (std::find(names.begin(), names.end(), name) == names.end()) {
            names.push_back(name);
        }
    }
    // Held slots beyond the last row read have vanished as well, which the loop above cannot
    // notice.
    if (held != m_held.end()) {
        gap = true;
    }
    // When no slot differs, the answer is no full read and an empty list of names.
    if (!gap) {
        reading.fullRead = false;
        reading.names = std::move(names);
    }
    return reading;
}

// Does nothing unless takeSlots() accepted its rows and forget() was not called since. The figures
// are recomputed from the slots themselves rather than taken from the figures' row, so they always
// describe what is held.
void TableChangeWatch::commit() {
    if (!m_hasPending) {
        return;
    }
    m_held = std::move(m_pending);
    // A moved-from vector has unspecified contents, so it is emptied explicitly.
    m_pending.clear();
    m_hasPending = false;
    m_heldFigures = figuresOf(m_held);
    m_synced = true;
}

void TableChangeWatch::forget() {
    m_synced = false;
    m_held.clear();
    m_heldFigures = Figures{};
    m_pending.clear();
    m_hasPending = false;
}

TablesManager* TablesManager::getInstance() {
    static TablesManager* instance = new TablesManager();
    return instance;
}

// The new rooms start without the tables of the old ones; these come back when table rows are
// applied next. roomTitle is the text that roomFor() compares with a table's room name.
void TablesManager::applyRoomRows(const engine::Rows& rows) {
    rooms.clear();
    for (const engine::Row& row : rows) {
        if (!RowConversions::has(row, "vitri")) {
            continue; // tables without a room are never shown
        }
        auto room = RoomObject::create();
        room->roomName = RowConversions::text(row, "vitri");
        room->roomTitle = room->roomName;
        rooms.pushBack(room);
    }
}

namespace {

// The room a table goes to: the only room when there is one, otherwise the room of its title.
RoomObject* roomFor(const engine::RefVector<RoomObject>& rooms, const TableObject& table) {
    if (rooms.size() == 1) {
        return rooms.front();
    }
    for (RoomObject* candidate : rooms) {
        if (candidate->roomTitle == table.roomName) {
            return candidate;
        }
    }
    return nullptr;
}

// A table read again keeps the order lines already loaded for it.
void keepLoadedOrder(TableObject& table, const TableObject& old) {
    if (old.currentReceipt != table.currentReceipt) {
        ReceiptObject* from = old.currentReceipt;
        // Only the lines and the amount are carried over; the rest of the new receipt stays as
        // tableFromRow() made it.
        table.currentReceipt->lines = from->lines;
        table.currentReceipt->amount = from->amount;
    }
}

} // namespace

void TablesManager::applyTableRows(const engine::Rows& rows) {
    std::unordered_map<std::string, TableObject*> previousById;
    // The map holds bare pointers, so this copy keeps the old tables alive after allTables is
    // cleared, until their orders are carried over.
    const engine::RefVector<TableObject> previous = allTables;
    for (TableObject* table : previous) {
        previousById.emplace(table->tableId, table);
    }
    allTables.clear();
    for (const engine::Row& row : rows) {
        engine::RefPtr<TableObject> table = RowConversions::tableFromRow(row);
        if (!roomFor(rooms, *table)) {
            continue;
        }
        auto old = previousById.find(table->tableId);
        if (old != previousById.end()) {
            keepLoadedOrder(*table, *old->second);
        }
        allTables.pushBack(table);
    }
    distributeTables();
}

// Works in two passes: the first builds and checks the replacements, the second writes them, so a
// false answer leaves the lists untouched. `names` must hold each name once, as takeSlots()
// delivers them: only the first match is marked as answered, and a repeated name would look like a
// table without a row and be erased.
bool TablesManager::applyChangedTableRows(const std::vector<std::string>& names, const engine::Rows& rows) {
    std::unordered_map<std::string, std::size_t> held;
    held.reserve(allTables.size());
    for (std::size_t i = 0; i < allTables.size(); ++i) {
        held.emplace(allTables[i]->tableName, i);
    }
    // Everything is checked before anything changes.
    std::vector<std::pair<std::size_t, engine::RefPtr<TableObject>>> replaced;
    std::vector<bool> answered(names.size(), false);
    for (const engine::Row& row : rows) {
        engine::RefPtr<TableObject> table = RowConversions::tableFromRow(row);
        auto asked = std::find(names.begin(), names.end(), table->tableName);
        auto place = held.find(table->tableName);
        if (asked == names.end() || answered[std::size_t(asked - names.begin())] || place == held.end()) {
            return false; // a row not asked for, twice, or a table not held: a new table or a rename
        }
        const TableObject& old = *allTables[place->second];
        // Another id means a different table under the same name, and another room could change
        // its place in the full list.
        if (old.tableId != table->tableId || old.roomName != table->roomName) {
            return false;
        }
        answered[std::size_t(asked - names.begin())] = true;
        keepLoadedOrder(*table, old);
        replaced.emplace_back(place->second, table);
    }
    for (auto& [index, table] : replaced) {
        // Replacing comes before erasing because the stored indices are positions in allTables,
        // which an erase would shift.
        allTables.storage()[index] = table;
    }
    // Named tables without a row have left (deleted, or without a room now).
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!answered[i]) {
            // A name that is not held and got no row needs no action, for instance a table created
            // and deleted between two refreshes.
            if (TableObject* gone = tableNamed(names[i])) {
                allTables.eraseObject(gone);
            }
        }
    }
    distributeTables();
    return true;
}

// Clears the lists before filling them, so it can be repeated without duplicates. A table without
// a room is left out of the busy list too, though it stays in allTables.
void TablesManager::distributeTables() {
    for (RoomObject* room : rooms) {
        room->busyTables.clear();
        room->allTables.clear();
    }
    busyTables.clear();
    for (TableObject* table : allTables) {
        RoomObject* room = roomFor(rooms, *table);
        if (!room) {
            continue;
        }
        if (!table->isEmpty) {
            room->busyTables.pushBack(table);
            busyTables.pushBack(table);
        }
        room->allTables.pushBack(table);
    }
}

TableObject* TablesManager::tableNamed(const std::string& name) const {
    for (TableObject* table : allTables) {
        if (table->tableName == name) {
            return table;
        }
    }
    return nullptr;
}

// Searches only the busy list, so a free table is not offered even when the waiter owns it.
engine::RefVector<TableObject> TablesManager::getChangeTableObjects_From(const std::string& userName) const {
    engine::RefVector<TableObject> answer;
    for (TableObject* table : busyTables) {
        if (table->ownerName == userName) {
            answer.pushBack(table);
        }
    }
    return answer;
}

engine::RefVector<TableObject> TablesManager::getMergeTableObjects_From(const std::string& userName) const {
    return getChangeTableObjects_From(userName);
}

engine::RefVector<TableObject>
TablesManager::getMergeTableObjects_To(const std::string& userName,
                                       const engine::RefVector<TableObject>&) const {
    return usableTables(allTables, userName);
}

engine::RefVector<TableObject>
TablesManager::getChangeTableObjects_To(const std::string& userName,
                                        const engine::RefVector<TableObject>& sources) const {
    engine::RefVector<TableObject> answer = usableTables(allTables, userName);
    // usableTables() lets the waiter's own busy tables through, so they are taken out here. If the
    // waiter owns busy table 4 and table 5 is free without an owner, only 5 remains.
    removeTables(answer, busyTables);
    removeTables(answer, sources);
    return answer;
}

engine::RefVector<TableObject>
TablesManager::getChangeTableObjects_ToForDish(const std::string& userName,
                                               const engine::RefVector<TableObject>& leaveOut) const {
    engine::RefVector<TableObject> answer = usableTables(allTables, userName);
    // Busy tables stay in this list, unlike in getChangeTableObjects_To(), so lines can be moved
    // to a table that already has an order.
    removeTables(answer, leaveOut);
    return answer;
}
