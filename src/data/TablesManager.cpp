/*
 * Keeps the in-memory picture of rooms and tables in step with the database and picks from it the
 * tables a waiter may act on. Requests are built as string lists, the statement first and the
 * column names after it; the rows that come back go to the matching apply or support method. Room
 * rows have to be applied before table rows, because a table is kept only if a room takes it. The
 * candidate lists are then filtered from the shared table lists, and removal from them works by
 * object identity.
 */
#include "data/TablesManager.h"

#include "objects/RowConversions.h"

#include <algorithm>
#include <unordered_map>

namespace {

// An empty owner means that nobody holds the table, so it is open to every waiter.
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

std::vector<std::string> TableChangeWatch::supportRequest() {
    return {"SELECT COUNT(*) AS watched FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
            "TABLE_NAME = 'table_changes'",
            "watched"};
}

bool TableChangeWatch::supportFromRows(const engine::Rows& rows) {
    return !rows.empty() && RowConversions::text(rows.front(), "watched") == "1";
}

std::vector<std::string> TableChangeWatch::changesRequest() const {
    return {"SELECT COUNT(*) AS slots, COALESCE(SUM(change_no), 0) AS total, COALESCE(BIT_XOR(change_no), 0) "
            "AS mixed FROM table_changes",
            "slots", "total", "mixed"};
}

bool TableChangeWatch::applyChanges(const engine::Rows& rows) {
    // Forgetting here makes the next good read report a change as well, since there is nothing
    // left to compare it with.
    if (rows.size() != 1) {
        // Not the one row of figures: nothing can be concluded, so read the tables.
        forget();
        return true;
    }
    const engine::Row& row = rows.front();
    // The spaces keep different figures apart: 1 and 23 would otherwise read the same as 12 and 3.
    std::string figures = RowConversions::text(row, "slots") + " " + RowConversions::text(row, "total") +
                          " " + RowConversions::text(row, "mixed");
    bool changed = !m_known || figures != m_last;
    m_known = true;
    m_last = std::move(figures);
    return changed;
}

void TableChangeWatch::forget() {
    m_known = false;
    m_last.clear();
}

TablesManager* TablesManager::getInstance() {
    static TablesManager* instance = new TablesManager();
    return instance;
}

const std::vector<std::string>& TablesManager::tableListColumns() {
    static const std::vector<std::string> columns = {
        "id",        "name",        "taichohaymangve", "vitritronghayngoainha", "trangthai",
        "thoigian",  "giam",        "sokhachhang",     "nguoigiaohang",         "vitri",
        "soghengoi", "daprintchua", "username"};
    return columns;
}

std::vector<std::string> TablesManager::tableListRequest() {
    std::vector<std::string> params{kTableListStatement};
    const auto& columnNames = tableListColumns();
    params.insert(params.end(), columnNames.begin(), columnNames.end());
    return params;
}

// The new rooms start without tables, so they stay empty until applyTableRows runs, while
// allTables and busyTables still hold the earlier load.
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

void TablesManager::applyTableRows(const engine::Rows& rows) {
    std::unordered_map<std::string, TableObject*> previousById;
    // The map holds plain pointers, so this copy keeps the old tables listed while allTables is
    // cleared and refilled below. If an id occurs twice, emplace keeps the first table.
    const engine::RefVector<TableObject> previous = allTables;
    for (TableObject* table : previous) {
        previousById.emplace(table->tableId, table);
    }
    for (RoomObject* room : rooms) {
        room->busyTables.clear();
        room->allTables.clear();
    }
    busyTables.clear();
    allTables.clear();

    for (const engine::Row& row : rows) {
        engine::RefPtr<TableObject> table = RowConversions::tableFromRow(row);
        RoomObject* room = nullptr;
        // A single room takes every table, even one whose room name differs from its title. With
        // no rooms at all, every row is dropped.
        if (rooms.size() == 1) {
            room = rooms.front();
        } else {
            for (RoomObject* candidate : rooms) {
                if (candidate->roomTitle == table->roomName) {
                    room = candidate;
                    break;
                }
            }
        }
        if (!room) {
            continue;
        }
        // The same object goes into the room's lists and the catalogue's, which lets removeTables
        // find busy tables by identity later.
        if (!table->isEmpty) {
            room->busyTables.pushBack(table);
            busyTables.pushBack(table);
        }
        room->allTables.pushBack(table);
        allTables.pushBack(table);

        auto old = previousById.find(table->tableId);
        // The row yields a new table object, so loaded lines and their amount are carried over by
        // id. Anything else in the receipt stays as tableFromRow built it.
        if (old != previousById.end() && old->second->currentReceipt != table->currentReceipt) {
            ReceiptObject* from = old->second->currentReceipt;
            table->currentReceipt->lines = from->lines;
            table->currentReceipt->amount = from->amount;
        }
    }
}

// The pointer belongs to the current load: the next applyTableRows puts new objects in the
// catalogue, so look the table up again after a refresh.
TableObject* TablesManager::tableNamed(const std::string& name) const {
    for (TableObject* table : allTables) {
        if (table->tableName == name) {
            return table;
        }
    }
    return nullptr;
}

engine::RefVector<TableObject> TablesManager::getChangeTableObjects_From(const std::string& userName) const {
    engine::RefVector<TableObject> answer;
    for (TableObject* table : busyTables) {
        // Stricter than mayUse: a busy table without an owner is left out unless userName is empty
        // too.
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
    // For example, with table 1 free and unowned, table 2 busy and the waiter's own, and table 3
    // held by someone else, usableTables gives 1 and 2, and this step leaves 1.
    removeTables(answer, busyTables);
    // Sources must come from the current load; objects kept from before a refresh match nothing
    // here and would remove nothing.
    removeTables(answer, sources);
    return answer;
}

engine::RefVector<TableObject>
TablesManager::getChangeTableObjects_ToForDish(const std::string& userName,
                                               const engine::RefVector<TableObject>& leaveOut) const {
    engine::RefVector<TableObject> answer = usableTables(allTables, userName);
    // Busy tables stay in because lines can be moved onto a table that already has some. The
    // identity rule for sources applies to leaveOut too.
    removeTables(answer, leaveOut);
    return answer;
}
