#pragma once

#include "core/Rows.h"
#include "executor/OperationOutcome.h"
#include "executor/PreparedStatement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace executor {

class MariaDbConnection;

// What every named operation shares: readers of the plain values the tablet sends, one bound
// statement at a time, and the lock on a restaurant table's row. Money is handled in whole
// cents from the "%.2f" texts the tablet sends, never as floating point.

// The most pieces of one denomination a count may hold.
constexpr std::int64_t MaxPieces = 1000000;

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

// Locks the row of the restaurant table `tableName` (`table`.`name`) for the rest of the
// transaction, so two tablets working on one table are served one after the other. The row
// (id, name, trangthai, username, thoigian, giam, dotdat, tablet, from_tablet,
// is_selling_on_tablet) lands in `tableRow`; an unknown table leaves it empty.
// On a node of a cluster it also changes the table's row of `table_guards`, so that two
// operations on one table from two nodes cannot both commit.
bool lockTable(MariaDbConnection& connection, const std::string& tableName, OperationOutcome& failure,
               engine::Rows& tableRow);
// What lockTable() does on a cluster after locking a table row another way: changes the row of
// `tableName` in `table_guards`. Nothing on a single server.
bool guardTable(MariaDbConnection& connection, const std::string& tableName, OperationOutcome& failure);
// On a node of a cluster, makes sure `table_guards` exists (once per session, before the
// operation's transaction: creating a table ends an open one). Nothing on a single server.
bool prepareTableGuards(MariaDbConnection& connection, OperationOutcome& failure);

} // namespace executor
