#include "executor/TableMoveOperations.h"

#include "executor/MariaDbConnection.h"
#include "executor/OperationParameters.h"
#include "executor/OperationSupport.h"
#include "executor/PreparedStatement.h"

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

// The ids of the lines of `tableName`, locked; with `position`, only that guest's.
bool lockLineIds(MariaDbConnection& connection, const std::string& tableName,
                 std::optional<std::int64_t> position, OperationOutcome& failure,
                 std::vector<std::string>& ids) {
    engine::Rows rows;
    if (!lockLines(connection, tableName, {{}, position}, "`id`", failure, rows)) {
        return false;
    }
    ids.clear();
    for (const engine::Row& row : rows) {
        ids.push_back(text(row, "id"));
    }
    return true;
}

bool countLines(MariaDbConnection& connection, const std::string& tableName, OperationOutcome& failure,
                std::size_t& count) {
    std::vector<std::string> ids;
    if (!lockLineIds(connection, tableName, std::nullopt, failure, ids)) {
        return false;
    }
    count = ids.size();
    return true;
}

// A table without lines is free again: nobody holds it, no time, discount, guests or batch.
bool freeTable(MariaDbConnection& connection, const TableState& table, OperationOutcome& failure) {
    return freeTableRow(connection, table.id, failure);
}

// The discount a table passes on with its order; none when it has none.
std::string discountOf(const TableState& table) {
    return table.discount.value_or("0.00");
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
        {order.busy() ? order.state : Value(BusyState), user, order.openedAt, discountOf(order), order.guests,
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
               {std::string(BusyState), user, discountOf(source), source.tablet, source.batch,
                source.fromTablet, source.sellingOnTablet, target.id},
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
OperationOutcome moveTableOnce(const OperationRequest& request, const std::string& user,
                               const std::string& sourceName, const std::string& targetName) {
    MariaDbConnection& connection = request.connection;
    OperationOutcome failure;
    MoveTables tables;
    if (!tables.look(connection, {sourceName, targetName}, failure)) {
        return failure;
    }
    if (!tables.known()) {
        return OperationOutcome::nothingChanged();
    }
    return inTransaction(request, "the table move", [&] {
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
        if (!lockLineIds(connection, source->name, std::nullopt, failure, lines)) {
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
        return moved(*target, lines.size());
    });
}

// Kind 9 under the locks: every source's lines move to `target`, each keeping its seat.
OperationOutcome mergeTablesOnce(const OperationRequest& request, const std::string& user,
                                 const std::vector<std::string>& names) {
    MariaDbConnection& connection = request.connection;
    OperationOutcome failure;
    MoveTables tables;
    if (!tables.look(connection, names, failure)) {
        return failure;
    }
    if (!tables.known()) {
        return OperationOutcome::nothingChanged();
    }
    return inTransaction(request, "the merge", [&] {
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
            if (!lockLineIds(connection, source.name, std::nullopt, failure, lines)) {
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
        return moved(*target, movedLines);
    });
}

// Kinds 10 and 11 under the locks: `chosen` picks the source's lines to move (nullopt from
// it means the lines are not all there any more).
using LineChoice = std::function<bool(MariaDbConnection&, const TableState& source, OperationOutcome& failure,
                                      std::optional<std::vector<std::string>>& lines)>;

OperationOutcome moveSomeLines(const OperationRequest& request, const std::string& user,
                               const std::string& sourceName, const std::string& targetName,
                               std::int64_t position, const LineChoice& chosen) {
    MariaDbConnection& connection = request.connection;
    OperationOutcome failure;
    MoveTables tables;
    if (!tables.look(connection, {sourceName, targetName}, failure)) {
        return failure;
    }
    if (!tables.known()) {
        return OperationOutcome::nothingChanged();
    }
    return inTransaction(request, "the moved lines", [&] {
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
        return moved(*target, lines->size());
    });
}

bool usableNames(const std::vector<std::string>& names) {
    return std::none_of(names.begin(), names.end(), [](const std::string& name) { return name.empty(); });
}

} // namespace

// Kind 8: user name, source table, target table.
OperationOutcome moveTable(const OperationRequest& request, const std::vector<std::string>& params) {
    MoveTableParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    if (!usableNames({p.user, p.source, p.target})) {
        return request.invalid("the user name and both table names must not be empty");
    }
    if (p.source == p.target) {
        return request.invalid("a table cannot move onto itself");
    }
    return moveTableOnce(request, p.user, p.source, p.target);
}

// Kind 9: user name, target table, the tables to merge into it.
OperationOutcome mergeTables(const OperationRequest& request, const std::vector<std::string>& params) {
    MergeTablesParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    std::vector<std::string> names{p.target};
    names.insert(names.end(), p.sources.begin(), p.sources.end());
    if (p.user.empty() || !usableNames(names)) {
        return request.invalid("the user name and the table names must not be empty");
    }
    return mergeTablesOnce(request, p.user, names);
}

// Kind 10: user name, source table, target table, target guest position, line ids.
OperationOutcome moveLines(const OperationRequest& request, const std::vector<std::string>& params) {
    MoveLinesParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    if (!usableNames({p.user, p.source, p.target})) {
        return request.invalid("the user name and both table names must not be empty");
    }
    auto position = parsePosition(p.targetPosition);
    if (!position) {
        return request.invalid("the guest position must be a whole number 0 to " +
                               std::to_string(MaxGuestPosition) + ", not '" + p.targetPosition + "'");
    }
    auto ids = readIds(p.lineIds, 0);
    if (!ids) {
        return request.invalid("every line id must be a whole positive number");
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
        engine::Rows rows;
        if (!lockLines(c, source.name, {*ids, std::nullopt}, "`id`", failure, rows)) {
            return false;
        }
        lines = rows.size() == wanted.size() ? std::optional(wanted) : std::nullopt;
        return true;
    };
    return moveSomeLines(request, p.user, p.source, p.target, *position, chosen);
}

// Kind 11: user name, source table, target table, source guest position, target position.
OperationOutcome moveGuest(const OperationRequest& request, const std::vector<std::string>& params) {
    MoveGuestParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    if (!usableNames({p.user, p.source, p.target})) {
        return request.invalid("the user name and both table names must not be empty");
    }
    auto from = parsePosition(p.sourcePosition);
    auto to = parsePosition(p.targetPosition);
    if (!from || !to) {
        return request.invalid("guest positions must be whole numbers 0 to " +
                               std::to_string(MaxGuestPosition));
    }
    LineChoice chosen = [&](MariaDbConnection& c, const TableState& source, OperationOutcome& failure,
                            std::optional<std::vector<std::string>>& lines) {
        std::vector<std::string> ids;
        if (!lockLineIds(c, source.name, *from, failure, ids)) {
            return false;
        }
        lines = std::move(ids);
        return true;
    };
    if (p.source == p.target && *from == *to) {
        return OperationOutcome::nothingChanged();
    }
    return moveSomeLines(request, p.user, p.source, p.target, *to, chosen);
}

} // namespace executor
