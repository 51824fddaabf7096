#pragma once

#include "core/Rows.h"
#include "executor/OperationOutcome.h"
#include "executor/PreparedStatement.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace executor {

class MariaDbConnection;

// What every named operation shares: readers of the plain values the tablet sends, one bound
// statement at a time, and the lock on a restaurant table's row. Money is handled in whole
// cents from the "%.2f" texts the tablet sends, never as floating point.

// The most pieces of one denomination a count may hold.
constexpr std::int64_t MaxPieces = 1000000;
// Guest positions run from 0 (the whole table) through the seats to the spare chairs.
constexpr std::int64_t MaxGuestPosition = 999;

// A count of pieces: decimal digits only, at most MaxPieces.
std::optional<std::int64_t> parseCount(const std::string& text);
// A non-negative amount of euros with at most two decimals ("%.2f"), in cents.
std::optional<std::int64_t> parseCents(const std::string& text);
// The same with an optional leading "-": a spice or extra may take money off ("-2.00" for a
// child's portion).
std::optional<std::int64_t> parseSignedCents(const std::string& text);
// A row id (`orders_temp`.`id` and the like): decimal digits, 1 or more, fits in 31 bits.
std::optional<std::int64_t> parseId(const std::string& text);
// The ids params[first..]; nullopt when any is not an id or the list is empty. Duplicates are
// dropped, so a line named twice is changed once.
std::optional<std::vector<std::int64_t>> readIds(const std::vector<std::string>& params, std::size_t first);
// A percentage 0 to 100 with at most two decimals, in hundredths of a percent (12.5 -> 1250).
std::optional<std::int64_t> parsePercentHundredths(const std::string& text);

// Frees the table row with this id: nobody holds it, no opening time, discount, guests, batch
// or tablet. Every operation that leaves a table without open lines frees it this way.
bool freeTableRow(MariaDbConnection& connection, const std::string& tableId, OperationOutcome& failure);

// What a line pays, in cents: quantity x unit price (with its extras) less the sale-off in
// hundredths of a percent, rounded half a cent away from zero (18.90 less 15 % is 16.07; 100 %
// off is exactly 0), without overflowing on any stored values.
std::int64_t lineTotalCents(std::int64_t quantity, std::int64_t unitCents, std::int64_t discountHundredths);
// Cents as euros with two decimals ("12.50", "-0.50").
std::string centsText(std::int64_t cents);

// Runs one bound statement; on failure fills `failure` with code 1104. `rows` receives the
// result of a reading statement, `affected` the rows matched or inserted.
bool run(MariaDbConnection& connection, const std::string& sql,
         const std::vector<PreparedStatement::Value>& values, OperationOutcome& failure,
         engine::Rows* rows = nullptr, std::uint64_t* affected = nullptr);

// After a statement that succeeded: false, with a conflict in `failure`, when the operation's
// transaction is gone (the server rolled it back in between, and the statement ran on its own).
// run() checks this itself; a statement executed directly must check it.
bool stillInTransaction(MariaDbConnection& connection, OperationOutcome& failure);

// A malformed request of `kind` (code 1101), with the reason in the message.
OperationOutcome invalid(int kind, const std::string& why);

// "?, ?, ?" for `count` placeholders.
std::string placeholders(std::size_t count);

// The text of column `name` in `row`; nullopt when it is NULL (or not among the columns read).
PreparedStatement::Value column(const engine::Row& row, std::string_view name);
// The same with NULL read as the empty text.
std::string text(const engine::Row& row, std::string_view name);

// A named operation being carried out: the connection it runs on and the kind the dispatcher
// chose it by, which its refusals name.
struct OperationRequest {
    MariaDbConnection& connection;
    int kind;

    // A malformed request of this kind (code 1101), with the reason in the message.
    OperationOutcome invalid(const std::string& why) const { return executor::invalid(kind, why); }
};

// A restaurant table's row (`table`) as an operation reads it. Columns that may be NULL stay
// nullopt when they are, so that a table taking over another's state gets it exactly.
struct TableState {
    std::string id;
    std::string name;
    PreparedStatement::Value state;
    std::string owner;
    PreparedStatement::Value openedAt;
    PreparedStatement::Value discount;
    PreparedStatement::Value guests;
    PreparedStatement::Value deliveryPerson;
    PreparedStatement::Value tablet;
    // The rounds of ordering since the table was opened (`dotdat`); "0" when NULL.
    std::string batch;
    std::string fromTablet;
    std::string sellingOnTablet;

    // Only the exact text "empty" marks a free table; anything else, NULL included, is busy.
    bool busy() const { return !state || *state != "empty"; }
    // A waiter may move onto or away from a table nobody holds or one they hold themselves.
    bool openTo(const std::string& user) const { return owner.empty() || owner == user; }
    // The round the table is at; 0 when it cannot be read.
    std::int64_t round() const { return parseCount(batch).value_or(0); }
};

// Reads the table named `name` (matched as the server compares names) into `table`; nullopt
// there when there is none. With `locking`, the row stays locked for the rest of the
// transaction, so two tablets working on one table are served one after the other, and on a
// node of a cluster the table's row of `table_guards` changes too, so that two operations on
// one table from two nodes cannot both commit.
bool readTable(MariaDbConnection& connection, const std::string& name, bool locking,
               OperationOutcome& failure, std::optional<TableState>& table);
// What readTable() does on a cluster after locking a table row another way: changes the row of
// `tableName` in `table_guards`. Nothing on a single server.
bool guardTable(MariaDbConnection& connection, const std::string& tableName, OperationOutcome& failure);

// Which lines of a table lockLines() takes: the lines `ids` (those of them that are at the
// table), or every line of the table when `ids` is empty, in both cases only those of guest
// position `guestPosition` when one is given.
struct LineSelection {
    std::vector<std::int64_t> ids;
    std::optional<std::int64_t> guestPosition;
};

// Locks the selected lines of `tableName` in `orders_temp` for the rest of the transaction and
// reads `columns` (a column list such as "`id`, `soluong`") of them, in the order of their ids.
bool lockLines(MariaDbConnection& connection, const std::string& tableName, const LineSelection& selection,
               const std::string& columns, OperationOutcome& failure, engine::Rows& lines);

// The one way an operation runs: `body` is its transaction. An answer with rows is committed
// (`what`, such as "the payment", names it when the commit fails); no rows or a failure roll
// everything back, so an operation that stops half-way leaves nothing behind.
OperationOutcome inTransaction(const OperationRequest& request, const std::string& what,
                               const std::function<OperationOutcome()>& body);
// The same on the locked row of the restaurant table `tableName`, which the body gets: every
// operation on a table starts this way, before it reads anything else, so that it sees every
// change another tablet committed first. An unknown table changes nothing.
OperationOutcome onLockedTable(const OperationRequest& request, const std::string& tableName,
                               const std::string& what,
                               const std::function<OperationOutcome(const TableState& table)>& body);

// On a node of a cluster, makes sure `table_guards` exists (once per session, before the
// operation's transaction: creating a table ends an open one). Nothing on a single server.
bool prepareTableGuards(MariaDbConnection& connection, OperationOutcome& failure);

} // namespace executor
