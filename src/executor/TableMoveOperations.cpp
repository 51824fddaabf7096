#include "executor/TableMoveOperations.h"

#include "executor/MariaDbConnection.h"
#include "executor/OperationSupport.h"
#include "executor/PreparedStatement.h"
#include "executor/RequestKind.h"
#include "executor/Transaction.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>

namespace executor {

namespace {

using Value = PreparedStatement::Value;

// What a table that gets its first lines is marked with; a free table holds "empty".
constexpr const char* BusyState = "occupied";
// Guest positions run from 0 (the whole table) through the seats to the spare chairs.
constexpr std::int64_t MaxGuestPosition = 999;

// A restaurant table as a move reads it. Nullable columns stay nullopt when NULL.
struct TableState {
    std::string id;
    std::string name;
    Value state;
    std::string owner;
    Value openedAt;
    std::string discount;
    Value guests;
    Value deliveryPerson;
    Value tablet;
    std::string batch;
    std::string fromTablet;
    std::string sellingOnTablet;

    // Only the exact text "empty" marks a free table; anything else, NULL included, is busy.
    bool busy() const { return !state || *state != "empty"; }
    // A waiter may move onto or away from a table nobody holds or one they hold themselves.
    bool openTo(const std::string& user) const { return owner.empty() || owner == user; }
};

const char* const TableColumns = "`id`, `name`, `trangthai`, `username`, `thoigian`, `giam`, `sokhachhang`, "
                                 "`nguoigiaohang`, `tablet`, `dotdat`, `from_tablet`, `is_selling_on_tablet`";

Value column(const engine::Row& row, const char* name) {
    auto found = row.find(name);
    return found == row.end() ? Value() : Value(found->second);
}

TableState tableState(const engine::Row& row) {
    TableState table;
    table.id = column(row, "id").value_or("");
    table.name = column(row, "name").value_or("");
    table.state = column(row, "trangthai");
    table.owner = column(row, "username").value_or("");
    table.openedAt = column(row, "thoigian");
    table.discount = column(row, "giam").value_or("0.00");
    table.guests = column(row, "sokhachhang");
    table.deliveryPerson = column(row, "nguoigiaohang");
    table.tablet = column(row, "tablet");
    table.batch = column(row, "dotdat").value_or("0");
    table.fromTablet = column(row, "from_tablet").value_or("N");
    table.sellingOnTablet = column(row, "is_selling_on_tablet").value_or("N");
    return table;
}

// The table named `name` (matched as the server compares names), locked for the rest of the
// transaction when `locking`; nullopt in `table` when there is none.
bool readTable(MariaDbConnection& connection, const std::string& name, bool locking,
               OperationOutcome& failure, std::optional<TableState>& table) {
    engine::Rows rows;
    if (!run(connection,
             std::string("SELECT ") + TableColumns + " FROM `table` WHERE `name` = ?" +
                 (locking ? " FOR UPDATE" : ""),
             {name}, failure, &rows)) {
        return false;
    }
    table = rows.empty() ? std::nullopt : std::optional(tableState(rows.front()));
    return !locking || !table || guardTable(connection, name, failure);
}

// The tables of one move: first seen as the request arrives, then locked inside the
// transaction. Rows are locked in the order of their stored names, whatever order the tablet
// named them in, so two tablets moving between the same tables in opposite directions queue
// up behind each other instead of each holding one table and waiting for the other.
class MoveTables {
public:
    // Reads the named tables without locking (before the transaction): what the waiter saw
    // when asking. False on a server failure; `known()` tells whether every name exists.
    bool look(MariaDbConnection& connection, const std::vector<std::string>& names,
              OperationOutcome& failure) {
        m_before.clear();
        for (const std::string& name : names) {
            std::optional<TableState> table;
            if (!readTable(connection, name, false, failure, table)) {
                return false;
            }
            m_before.push_back(table);
        }
        return true;
    }
    bool known() const {
        return std::all_of(m_before.begin(), m_before.end(), [](const auto& t) { return t.has_value(); });
    }

    // Locks every table row in the order of the stored names and reads them again.
    bool lock(MariaDbConnection& connection, OperationOutcome& failure) {
        std::set<std::string> names;
        for (const auto& table : m_before) {
            names.insert(table->name);
        }
        m_locked.clear();
        for (const std::string& name : names) {
            std::optional<TableState> table;
            if (!readTable(connection, name, true, failure, table)) {
                return false;
            }
            if (table) {
                m_locked.push_back(*table);
            }
        }
        return true;
    }

    // The locked state of the i-th named table; nullopt when it was renamed or removed while
    // the request waited.
    std::optional<TableState> now(std::size_t i) const {
        for (const TableState& table : m_locked) {
            if (table.id == m_before[i]->id) {
                return table;
            }
        }
        return std::nullopt;
    }
    // True when the i-th table was busy as the request arrived and is free once locked: it was
    // paid or cleared while the request waited for it, so the waiter's choice no longer holds.
    bool closedMeanwhile(std::size_t i) const {
        auto locked = now(i);
        return !locked || (m_before[i]->busy() && !locked->busy());
    }

private:
    std::vector<std::optional<TableState>> m_before;
    std::vector<TableState> m_locked;
};

// The ids of the open lines of `tableName`, locked; with `position`, only that guest's.
bool lockLines(MariaDbConnection& connection, const std::string& tableName,
               std::optional<std::int64_t> position, OperationOutcome& failure,
               std::vector<std::string>& ids) {
    engine::Rows rows;
    std::vector<Value> values{tableName};
    std::string sql = "SELECT `id` FROM `orders_temp` WHERE `banso` = ?";
    if (position) {
        sql += " AND `thutukhachtrenban` = ?";
        values.emplace_back(std::to_string(*position));
    }
    if (!run(connection, sql + " ORDER BY `id` FOR UPDATE", values, failure, &rows)) {
        return false;
    }
    ids.clear();
    for (const engine::Row& row : rows) {
        ids.push_back(row.at("id"));
    }
    return true;
}

bool countLines(MariaDbConnection& connection, const std::string& tableName, OperationOutcome& failure,
                std::size_t& count) {
    std::vector<std::string> ids;
    if (!lockLines(connection, tableName, std::nullopt, failure, ids)) {
        return false;
    }
    count = ids.size();
    return true;
}

// A table without lines is free again: nobody holds it, no time, discount, guests or batch.
bool freeTable(MariaDbConnection& connection, const TableState& table, OperationOutcome& failure) {
    return freeTableRow(connection, table.id, failure);
}

// Gives `target` the order state of `order` (busy marker, time, discount, guests, delivery,
// tablet, batch and the tablet flags), held by `user`.
bool takeOverState(MariaDbConnection& connection, const TableState& target, const TableState& order,
                   const std::string& user, OperationOutcome& failure) {
    return run(
        connection,
        "UPDATE `table` SET `trangthai` = ?, `username` = ?, `thoigian` = ?, `giam` = ?, `sokhachhang` = ?, "
        "`nguoigiaohang` = ?, `tablet` = ?, `dotdat` = ?, `from_tablet` = ?, `is_selling_on_tablet` = ? "
        "WHERE `id` = ?",
        {order.busy() ? order.state : Value(BusyState), user, order.openedAt, order.discount, order.guests,
         order.deliveryPerson, order.tablet, order.batch, order.fromTablet, order.sellingOnTablet, target.id},
        failure);
}

// Lines arriving on `target` from `source`: a free target opens now for `user` with the
// source's discount, tablet and batch; a busy one keeps its state and gets `user` as its
// holder when nobody held it.
bool receiveLines(MariaDbConnection& connection, const TableState& target, const TableState& source,
                  const std::string& user, OperationOutcome& failure) {
    if (target.busy()) {
        return !target.owner.empty() || run(connection, "UPDATE `table` SET `username` = ? WHERE `id` = ?",
                                            {user, target.id}, failure);
    }
    return run(connection,
               "UPDATE `table` SET `trangthai` = ?, `username` = ?, `thoigian` = NOW(), `giam` = ?, "
               "`tablet` = ?, `dotdat` = ?, `from_tablet` = ?, `is_selling_on_tablet` = ? WHERE `id` = ?",
               {std::string(BusyState), user, source.discount, source.tablet, source.batch, source.fromTablet,
                source.sellingOnTablet, target.id},
               failure);
}

// Moves the lines `ids` to `target` at guest position `position`, leaving everything else of
// them (quantities, prices, kitchen state, notes) as it is.
bool moveLineRows(MariaDbConnection& connection, const std::vector<std::string>& ids,
                  const TableState& target, std::int64_t position, OperationOutcome& failure) {
    std::vector<Value> values{target.name, std::to_string(position)};
    values.insert(values.end(), ids.begin(), ids.end());
    return run(connection,
               "UPDATE `orders_temp` SET `banso` = ?, `thutukhachtrenban` = ? WHERE `id` IN (" +
                   placeholders(ids.size()) + ")",
               values, failure);
}

OperationOutcome moved(const TableState& target, std::size_t lines) {
    return OperationOutcome::answer({{{"banso", target.name}, {"lines", std::to_string(lines)}}});
}

std::optional<std::int64_t> parsePosition(const std::string& text) {
    auto position = parseCount(text);
    return position && *position <= MaxGuestPosition ? position : std::nullopt;
}

// Whole numbers of guests add up; anything else keeps the first table's text.
Value mergedGuests(const std::vector<TableState>& tables) {
    std::int64_t total = 0;
    for (const TableState& table : tables) {
        if (!table.guests || table.guests->empty()) {
            continue;
        }
        auto guests = parseCount(*table.guests);
        if (!guests) {
            return tables.front().guests;
        }
        total += *guests;
    }
    return total > 0 ? Value(std::to_string(total)) : tables.front().guests;
}

// Kind 8 under the locks: the whole order of `source` moves to the free `target`.
OperationOutcome moveTableOnce(MariaDbConnection& connection, const std::string& user,
                               const std::string& sourceName, const std::string& targetName) {
    OperationOutcome failure;
    MoveTables tables;
    if (!tables.look(connection, {sourceName, targetName}, failure)) {
        return failure;
    }
    if (!tables.known()) {
        return OperationOutcome::nothingChanged();
    }
    Transaction transaction(connection.handle());
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    if (!tables.lock(connection, failure)) {
        return failure;
    }
    auto source = tables.now(0);
    auto target = tables.now(1);
    // The source must still be an open order the waiter may give up, the target still free
    // and not held by another waiter: the screen's lists may be older than the tables.
    if (!source || !target || source->id == target->id || !source->busy() || !source->openTo(user) ||
        target->busy() || !target->openTo(user)) {
        return OperationOutcome::nothingChanged();
    }
    std::vector<std::string> lines;
    if (!lockLines(connection, source->name, std::nullopt, failure, lines)) {
        return failure;
    }
    if (lines.empty()) {
        return OperationOutcome::nothingChanged();
    }
    if (!run(connection, "UPDATE `orders_temp` SET `banso` = ? WHERE `banso` = ?",
             {target->name, source->name}, failure) ||
        !takeOverState(connection, *target, *source, user, failure) ||
        !freeTable(connection, *source, failure)) {
        return failure;
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the table move");
    }
    return moved(*target, lines.size());
}

// Kind 9 under the locks: every source's lines move to `target`, each keeping its seat.
OperationOutcome mergeTablesOnce(MariaDbConnection& connection, const std::string& user,
                                 const std::vector<std::string>& names) {
    OperationOutcome failure;
    MoveTables tables;
    if (!tables.look(connection, names, failure)) {
        return failure;
    }
    if (!tables.known()) {
        return OperationOutcome::nothingChanged();
    }
    Transaction transaction(connection.handle());
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    if (!tables.lock(connection, failure)) {
        return failure;
    }
    auto target = tables.now(0);
    if (!target || !target->openTo(user) || tables.closedMeanwhile(0)) {
        return OperationOutcome::nothingChanged();
    }
    // The target may be named among the sources (the merge screen offers it there too); it
    // then simply stays where it is.
    std::vector<TableState> sources;
    for (std::size_t i = 1; i < names.size(); ++i) {
        auto source = tables.now(i);
        if (!source) {
            return OperationOutcome::nothingChanged();
        }
        bool repeated = std::any_of(sources.begin(), sources.end(),
                                    [&](const TableState& seen) { return seen.id == source->id; });
        if (source->id == target->id || repeated) {
            continue;
        }
        if (!source->busy() || !source->openTo(user)) {
            return OperationOutcome::nothingChanged();
        }
        sources.push_back(*source);
    }
    if (sources.empty()) {
        return OperationOutcome::nothingChanged();
    }
    std::size_t movedLines = 0;
    for (const TableState& source : sources) {
        std::vector<std::string> lines;
        if (!lockLines(connection, source.name, std::nullopt, failure, lines)) {
            return failure;
        }
        if (lines.empty()) {
            return OperationOutcome::nothingChanged();
        }
        movedLines += lines.size();
    }

    // A busy target keeps its own state and discount (the lines keep their own sale-offs); a
    // free one takes the state of the first source, as if that table had moved there.
    std::vector<TableState> all;
    if (target->busy()) {
        all.push_back(*target);
    }
    all.insert(all.end(), sources.begin(), sources.end());
    TableState merged = all.front();
    merged.guests = mergedGuests(all);
    for (const TableState& table : all) {
        if (table.openedAt && (!merged.openedAt || *table.openedAt < *merged.openedAt)) {
            merged.openedAt = table.openedAt;
        }
        auto batch = parseCount(table.batch);
        auto mergedBatch = parseCount(merged.batch);
        if (batch && (!mergedBatch || *batch > *mergedBatch)) {
            merged.batch = table.batch;
        }
    }
    for (const TableState& source : sources) {
        if (!run(connection, "UPDATE `orders_temp` SET `banso` = ? WHERE `banso` = ?",
                 {target->name, source.name}, failure) ||
            !freeTable(connection, source, failure)) {
            return failure;
        }
    }
    if (!takeOverState(connection, *target, merged, user, failure)) {
        return failure;
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the merge");
    }
    return moved(*target, movedLines);
}

// Kinds 10 and 11 under the locks: `chosen` picks the source's lines to move (nullopt from
// it means the lines are not all there any more).
using LineChoice = std::function<bool(MariaDbConnection&, const TableState& source, OperationOutcome& failure,
                                      std::optional<std::vector<std::string>>& lines)>;

OperationOutcome moveSomeLines(MariaDbConnection& connection, const std::string& user,
                               const std::string& sourceName, const std::string& targetName,
                               std::int64_t position, const LineChoice& chosen) {
    OperationOutcome failure;
    MoveTables tables;
    if (!tables.look(connection, {sourceName, targetName}, failure)) {
        return failure;
    }
    if (!tables.known()) {
        return OperationOutcome::nothingChanged();
    }
    Transaction transaction(connection.handle());
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    if (!tables.lock(connection, failure)) {
        return failure;
    }
    auto source = tables.now(0);
    auto target = tables.now(1);
    if (!source || !target || !target->openTo(user) || tables.closedMeanwhile(1)) {
        return OperationOutcome::nothingChanged();
    }
    std::optional<std::vector<std::string>> lines;
    if (!chosen(connection, *source, failure, lines)) {
        return failure;
    }
    if (!lines || lines->empty()) {
        return OperationOutcome::nothingChanged();
    }
    if (!moveLineRows(connection, *lines, *target, position, failure)) {
        return failure;
    }
    if (source->id != target->id) {
        std::size_t left = 0;
        if (!receiveLines(connection, *target, *source, user, failure) ||
            !countLines(connection, source->name, failure, left) ||
            (left == 0 && !freeTable(connection, *source, failure))) {
            return failure;
        }
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the moved lines");
    }
    return moved(*target, lines->size());
}

bool usableNames(const std::vector<std::string>& params, std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count && i < params.size(); ++i) {
        if (params[i].empty()) {
            return false;
        }
    }
    return true;
}

} // namespace

// Kind 8: user name, source table, target table.
OperationOutcome moveTable(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = static_cast<int>(RequestKind::MoveTable);
    if (params.size() != 3) {
        return invalid(kind, "expected the user name, the source and the target table, got " +
                                 std::to_string(params.size()) + " values");
    }
    if (!usableNames(params, 0, 3)) {
        return invalid(kind, "the user name and both table names must not be empty");
    }
    if (params[1] == params[2]) {
        return invalid(kind, "a table cannot move onto itself");
    }
    return moveTableOnce(connection, params[0], params[1], params[2]);
}

// Kind 9: user name, target table, the tables to merge into it.
OperationOutcome mergeTables(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = static_cast<int>(RequestKind::MergeTables);
    if (params.size() < 3) {
        return invalid(kind, "expected the user name, the target and at least one table to merge, got " +
                                 std::to_string(params.size()) + " values");
    }
    if (!usableNames(params, 0, params.size())) {
        return invalid(kind, "the user name and the table names must not be empty");
    }
    std::vector<std::string> names(params.begin() + 1, params.end());
    return mergeTablesOnce(connection, params[0], names);
}

// Kind 10: user name, source table, target table, target guest position, line ids.
OperationOutcome moveLines(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = static_cast<int>(RequestKind::MoveLines);
    if (params.size() < 5) {
        return invalid(kind, "expected the user name, two tables, the target position and line ids, got " +
                                 std::to_string(params.size()) + " values");
    }
    if (!usableNames(params, 0, 3)) {
        return invalid(kind, "the user name and both table names must not be empty");
    }
    auto position = parsePosition(params[3]);
    if (!position) {
        return invalid(kind, "the guest position must be a whole number 0 to " +
                                 std::to_string(MaxGuestPosition) + ", not '" + params[3] + "'");
    }
    auto ids = readIds(params, 4);
    if (!ids) {
        return invalid(kind, "every line id must be a whole positive number");
    }
    std::vector<std::string> wanted;
    for (std::int64_t id : *ids) {
        wanted.push_back(std::to_string(id));
    }
    std::sort(wanted.begin(), wanted.end());
    // Every named line must still be on the source table; one that moved away (a second
    // tablet, or this request repeated) makes the whole request change nothing.
    LineChoice chosen = [&](MariaDbConnection& c, const TableState& source, OperationOutcome& failure,
                            std::optional<std::vector<std::string>>& lines) {
        std::vector<Value> values{source.name};
        values.insert(values.end(), wanted.begin(), wanted.end());
        engine::Rows rows;
        if (!run(c,
                 "SELECT `id` FROM `orders_temp` WHERE `banso` = ? AND `id` IN (" +
                     placeholders(wanted.size()) + ") FOR UPDATE",
                 values, failure, &rows)) {
            return false;
        }
        lines = rows.size() == wanted.size() ? std::optional(wanted) : std::nullopt;
        return true;
    };
    return moveSomeLines(connection, params[0], params[1], params[2], *position, chosen);
}

// Kind 11: user name, source table, target table, source guest position, target position.
OperationOutcome moveGuest(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = static_cast<int>(RequestKind::MoveGuest);
    if (params.size() != 5) {
        return invalid(kind, "expected the user name, two tables and two guest positions, got " +
                                 std::to_string(params.size()) + " values");
    }
    if (!usableNames(params, 0, 3)) {
        return invalid(kind, "the user name and both table names must not be empty");
    }
    auto from = parsePosition(params[3]);
    auto to = parsePosition(params[4]);
    if (!from || !to) {
        return invalid(kind,
                       "guest positions must be whole numbers 0 to " + std::to_string(MaxGuestPosition));
    }
    LineChoice chosen = [&](MariaDbConnection& c, const TableState& source, OperationOutcome& failure,
                            std::optional<std::vector<std::string>>& lines) {
        std::vector<std::string> ids;
        if (!lockLines(c, source.name, *from, failure, ids)) {
            return false;
        }
        lines = std::move(ids);
        return true;
    };
    if (params[1] == params[2] && *from == *to) {
        return OperationOutcome::nothingChanged();
    }
    return moveSomeLines(connection, params[0], params[1], params[2], *to, chosen);
}

} // namespace executor
