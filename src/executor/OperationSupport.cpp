/*
 * Holds the steps that operations share: strict parsing of texts into numbers, running bound
 * statements, and wrapping a body in a transaction with its table locked. onLockedTable() works
 * inside inTransaction(), locks the table's row through readTable() and hands its state to the
 * body, which can then lock lines with lockLines(). Parsers answer an empty optional for a bad
 * text; database steps answer false and fill the caller's OperationOutcome, to be returned as it
 * is. On a cluster node prepareTableGuards() has to succeed before a table is locked, since
 * locking also writes to `table_guards`.
 */
#include "executor/OperationSupport.h"

#include "core/Rounding.h"

#include "executor/MariaDbConnection.h"
#include "executor/Transaction.h"

#include <algorithm>

namespace executor {

// A count of pieces: decimal digits only.
std::optional<std::int64_t> parseCount(const std::string& text) {
    // Nine digits at most keep the sum far inside 64 bits before the comparison with MaxPieces.
    // Signs, spaces and an empty text are refused, while leading zeros pass.
    if (text.empty() || text.size() > 9) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value <= MaxPieces ? std::optional(value) : std::nullopt;
}

// A non-negative amount of euros with at most two decimals ("%.2f"), in cents.
std::optional<std::int64_t> parseCents(const std::string& text) {
    std::size_t dot = text.find('.');
    std::string whole = text.substr(0, dot);
    // Without a dot find() gives npos, so `whole` is the entire text and the fraction stays empty:
    // "12" and "12." both come to 1200 cents, while ".5" is refused for its empty whole part.
    std::string fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
    if (whole.empty() || whole.size() > 10 || fraction.size() > 2) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : whole + fraction) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    // Fills up the missing decimals: "12.5" has been read as 125 and becomes 1250, "12" becomes
    // 1200, and "12.34" stays 1234.
    for (std::size_t i = fraction.size(); i < 2; ++i) {
        value *= 10;
    }
    return value;
}

std::optional<std::int64_t> parseSignedCents(const std::string& text) {
    if (!text.empty() && text[0] == '-') {
        // Only one leading minus is taken off; parseCents() refuses a second one as it is no
        // digit.
        auto value = parseCents(text.substr(1));
        return value ? std::optional(-*value) : std::nullopt;
    }
    return parseCents(text);
}

// Works on the magnitude because / and % of a negative number would put the sign into both parts.
// -5 gives "-", 0, "." and "05", so "-0.05"; without the padding it would read as fifty cents.
std::string centsText(std::int64_t cents) {
    std::int64_t magnitude = cents < 0 ? -cents : cents;
    std::string fraction = std::to_string(magnitude % 100);
    return std::string(cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." +
           (fraction.size() < 2 ? "0" : "") + fraction;
}

// Accepts 1 to 2147483647, the range of a signed 32-bit integer. parseCount() also fails for
// digits above MaxPieces, so its refusal is not final; ten digits are enough for the largest id.
std::optional<std::int64_t> parseId(const std::string& text) {
    auto value = parseCount(text);
    if (!value && text.size() <= 10 && !text.empty()) {
        // Ids may exceed the largest piece count; read them on their own.
        std::int64_t id = 0;
        for (char c : text) {
            if (c < '0' || c > '9') {
                return std::nullopt;
            }
            id = id * 10 + (c - '0');
        }
        value = id;
    }
    if (!value || *value < 1 || *value > 2147483647) {
        return std::nullopt;
    }
    return value;
}

// One bad id refuses the whole list, and so does a list without ids. Repeated ids are kept once,
// in the order they first came: "7", "9", "7" gives 7 and 9, so callers can compare the number of
// ids with the rows they find.
std::optional<std::vector<std::int64_t>> readIds(const std::vector<std::string>& params, std::size_t first) {
    if (first >= params.size()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> ids;
    for (std::size_t i = first; i < params.size(); ++i) {
        auto id = parseId(params[i]);
        if (!id) {
            return std::nullopt;
        }
        if (std::find(ids.begin(), ids.end(), *id) == ids.end()) {
            ids.push_back(*id);
        }
    }
    return ids;
}

// Hundredths of a percent, read with the rules for cents: "12.5" gives 1250, and 10000 is the full
// 100 percent.
std::optional<std::int64_t> parsePercentHundredths(const std::string& text) {
    auto value = parseCents(text);
    if (!value || *value > 10000) {
        return std::nullopt;
    }
    return value;
}

// Runs one bound statement; on failure fills `failure` with code 1104.
bool run(MariaDbConnection& connection, const std::string& sql,
         const std::vector<PreparedStatement::Value>& values, OperationOutcome& failure, engine::Rows* rows,
         std::uint64_t* affected) {
    PreparedStatement::PrepareError prepareError;
    auto statement = PreparedStatement::create(connection.handle(), sql, &prepareError);
    if (!statement) {
        failure = connection.failureFor("preparing a statement", prepareError.number, prepareError.text);
        return false;
    }
    // Rows are fetched only when the caller asks for them, and a fetch that breaks off counts as a
    // failure of the statement.
    if (!statement->execute(values) || (rows && !statement->fetchAll(*rows))) {
        failure = connection.failureFor("a statement", statement->errorNumber(), statement->errorText());
        return false;
    }
    if (affected) {
        *affected = statement->affectedRows();
    }
    // A statement that worked is still reported as failed when its transaction is no longer open,
    // so an operation does not carry on with changes that would no longer belong together.
    return stillInTransaction(connection, failure);
}

bool stillInTransaction(MariaDbConnection& connection, OperationOutcome& failure) {
    if (Transaction::stillOpen(connection.handle())) {
        return true;
    }
    failure = connection.statementFailure("a statement");
    return false;
}

OperationOutcome invalid(int kind, const std::string& why) {
    return OperationOutcome::failure(ExecutorCode::InvalidRequest,
                                     "operation " + std::to_string(kind) + ": " + why);
}

// For 3 this gives "?, ?, ?". For 0 it gives nothing, and `IN ()` is not valid SQL, so callers
// leave the condition out.
std::string placeholders(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "?" : ", ?";
    }
    return text;
}

// A column the row does not have gives an empty Value instead of an error, so a misspelt name or
// one left out of the SELECT goes unnoticed.
PreparedStatement::Value column(const engine::Row& row, std::string_view name) {
    auto found = row.find(name);
    return found == row.end() ? PreparedStatement::Value() : PreparedStatement::Value(found->second);
}

std::string text(const engine::Row& row, std::string_view name) {
    return column(row, name).value_or("");
}

namespace {

// Has to name every column tableState() reads: one left out here would silently come out as empty
// or as its default.
const char* const TableColumns = "`id`, `name`, `trangthai`, `username`, `thoigian`, `giam`, `sokhachhang`, "
                                 "`nguoigiaohang`, `tablet`, `dotdat`, `from_tablet`, `is_selling_on_tablet`";

TableState tableState(const engine::Row& row) {
    TableState table;
    table.id = text(row, "id");
    table.name = text(row, "name");
    table.state = column(row, "trangthai");
    table.owner = text(row, "username");
    table.openedAt = column(row, "thoigian");
    table.discount = column(row, "giam");
    table.guests = column(row, "sokhachhang");
    table.deliveryPerson = column(row, "nguoigiaohang");
    table.tablet = column(row, "tablet");
    // These last three get a default, so operations need not tell NULL from a table with no round
    // or no tablet. The optional fields above keep that difference.
    table.batch = column(row, "dotdat").value_or("0");
    table.fromTablet = column(row, "from_tablet").value_or("N");
    table.sellingOnTablet = column(row, "is_selling_on_tablet").value_or("N");
    return table;
}

} // namespace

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
    // False means a failure; a name that does not exist answers true with `table` empty. The guard
    // row is written only for a table that was found and locked.
    return !locking || !table || guardTable(connection, name, failure);
}

// `columns` becomes part of the statement text, since column names cannot be bound. Without ids
// and without a guest position every line of the table is locked. Ids that match no line of this
// table are simply absent from `lines`, so the caller has to notice missing ones.
bool lockLines(MariaDbConnection& connection, const std::string& tableName, const LineSelection& selection,
               const std::string& columns, OperationOutcome& failure, engine::Rows& lines) {
    std::vector<PreparedStatement::Value> values{tableName};
    std::string sql = "SELECT " + columns + " FROM `orders_temp` WHERE `banso` = ?";
    if (!selection.ids.empty()) {
        sql += " AND `id` IN (" + placeholders(selection.ids.size()) + ")";
        // Values are added in the order of their question marks: table name, ids, then the
        // position. Ids 7 and 9 at position 2 give the table name, "7", "9" and "2".
        for (std::int64_t id : selection.ids) {
            values.emplace_back(std::to_string(id));
        }
    }
    if (selection.guestPosition) {
        sql += " AND `thutukhachtrenban` = ?";
        values.emplace_back(std::to_string(*selection.guestPosition));
    }
    lines.clear();
    // Asking for the rows in id order makes operations that lock the same lines tend to take them
    // in the same order, which lowers the chance of a deadlock.
    return run(connection, sql + " ORDER BY `id` FOR UPDATE", values, failure, &lines);
}

OperationOutcome inTransaction(const OperationRequest& request, const std::string& what,
                               const std::function<OperationOutcome()>& body) {
    Transaction transaction(request.connection.handle());
    if (!transaction.started()) {
        return request.connection.statementFailure("starting the transaction");
    }
    OperationOutcome outcome = body();
    // An answer without rows leaves before the commit, just like a failure. A body that changed
    // something therefore has to return at least one row, or its changes are not committed.
    if (outcome.failed || outcome.rows.empty()) {
        return outcome;
    }
    if (!transaction.commit()) {
        return request.connection.statementFailure("committing " + what);
    }
    return outcome;
}

OperationOutcome onLockedTable(const OperationRequest& request, const std::string& tableName,
                               const std::string& what,
                               const std::function<OperationOutcome(const TableState& table)>& body) {
    return inTransaction(request, what, [&] {
        OperationOutcome failure;
        std::optional<TableState> table;
        if (!readTable(request.connection, tableName, true, failure, table)) {
            return failure;
        }
        // A table that does not exist is no failure: the body is not run and the answer has no
        // rows.
        if (!table) {
            return OperationOutcome::nothingChanged();
        }
        return body(*table);
    });
}

bool guardTable(MariaDbConnection& connection, const std::string& tableName, OperationOutcome& failure) {
    // On a cluster a row lock holds on its node only, and the cluster compares only the rows
    // transactions wrote: an operation that read the table's lines and then wrote some other
    // row (or an UPDATE that left a row as it was, which writes nothing) would not collide with
    // one on another node. Each one therefore really changes the table's guard row, so two
    // operations on the same table on two nodes conflict at commit and the later one runs again.
    if (!connection.clusterNode()) {
        return true;
    }
    // The first operation on a table inserts version 1, the next makes it 2. The update part
    // depends on `name` being the primary key; the rising number is what makes each write a real
    // change.
    return run(connection,
               "INSERT INTO `table_guards` (`name`, `version`) VALUES (?, 1) "
               "ON DUPLICATE KEY UPDATE `version` = `version` + 1",
               {tableName}, failure);
}

bool prepareTableGuards(MariaDbConnection& connection, OperationOutcome& failure) {
    if (!connection.clusterNode() || connection.tableGuardsReady()) {
        return true;
    }
    // Looked up first: creating a table, even one that exists, holds up every node for a moment.
    engine::Rows found;
    // The table is created only when the lookup worked and found nothing; IF NOT EXISTS covers
    // another connection creating it in between. The ready mark is set after success only, so a
    // failed attempt is made again next time.
    if (!run(connection,
             "SELECT 1 AS `found` FROM information_schema.`TABLES` WHERE `TABLE_SCHEMA` = DATABASE() AND "
             "`TABLE_NAME` = 'table_guards'",
             {}, failure, &found) ||
        (found.empty() && !run(connection,
                               "CREATE TABLE IF NOT EXISTS `table_guards` (`name` VARCHAR(50) NOT NULL, "
                               "`version` BIGINT NOT NULL DEFAULT 0, PRIMARY KEY (`name`)) ENGINE=InnoDB "
                               "DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci",
                               {}, failure))) {
        return false;
    }
    connection.setTableGuardsReady();
    return true;
}

std::int64_t lineTotalCents(std::int64_t quantity, std::int64_t unitCents, std::int64_t discountHundredths) {
    // Quantity 3 at 250 cents with 10 percent off is 3 * 250 * 9000 = 6750000, divided by 10000 is
    // 675. Dividing once at the end means rounding once, not per piece. The wide type is needed
    // for the product: 1000 pieces at 999999999999 cents would already pass 64 bits before the
    // division.
    __int128 exact = static_cast<__int128>(quantity) * unitCents * (10000 - discountHundredths);
    return static_cast<std::int64_t>(engine::roundedDivision(exact, 10000));
}

// Puts the table's row back to its unused state, with the same 0 and 'N' that tableState() uses as
// defaults. It leaves the lines in `orders_temp` alone and takes no guard itself, so it belongs
// inside an operation that has locked the table.
bool freeTableRow(MariaDbConnection& connection, const std::string& tableId, OperationOutcome& failure) {
    return run(
        connection,
        "UPDATE `table` SET `trangthai` = 'empty', `username` = '', `thoigian` = NULL, `giam` = 0, "
        "`sokhachhang` = '', `nguoigiaohang` = '', `tablet` = NULL, `dotdat` = 0, `from_tablet` = 'N', "
        "`is_selling_on_tablet` = 'N' WHERE `id` = ?",
        {tableId}, failure);
}

} // namespace executor
