/*
 * Checks a cash count sent by the tablet and stores it, either as a user's opening cash or as the
 * template at one of four positions. Both operations read their parameters and run the count
 * through the same check before they open a transaction, so a malformed request ends without
 * touching the database. Inside the transaction each first selects with FOR UPDATE the row it
 * depends on, then writes. Column names, piece values and placeholders are built from the one
 * denomination table, and their order has to agree because the statements bind by position.
 * Database failures travel back through a shared outcome object, and a write that affects no row
 * is answered as nothing changed.
 */
#include "executor/CashOperations.h"

#include "core/CashDenominations.h"

#include "executor/MariaDbConnection.h"
#include "executor/OperationParameters.h"
#include "executor/OperationSupport.h"
#include "executor/PreparedStatement.h"

#include <array>
#include <cstdint>
#include <optional>

namespace executor {

namespace {

// The denominations of a cash count in the order the tablet sends them (ascending value).
constexpr const auto& Denominations = engine::CashDenominations;

// The pieces of one cash count, checked against the totals the tablet sent with them.
struct CashCount {
    // Slot i belongs to Denominations[i]; pieceColumns and appendPieces both rely on that order.
    std::array<std::int64_t, Denominations.size()> pieces{};
    std::int64_t totalNumbers = 0;
    std::int64_t totalCents = 0;
};

// Reads the fifteen counts, then the number of pieces and the total.
std::optional<std::string> readCashCount(const CashCountValues& sent, CashCount& count) {
    // Sums are kept in whole cents, so the comparison with the sent total is exact. Three 1-cent
    // coins and one 500-euro note give 4 pieces and 3 + 50000 = 50003 cents.
    std::int64_t pieces = 0;
    std::int64_t cents = 0;
    for (std::size_t i = 0; i < Denominations.size(); ++i) {
        auto value = parseCount(sent.pieces[i]);
        if (!value) {
            return std::string("the count of ") + Denominations[i].column + " pieces is not a whole number";
        }
        // Filled while later counts are still unchecked, so after a failure the count may be
        // partly written. Both callers drop it and return the problem.
        count.pieces[i] = *value;
        pieces += *value;
        cents += *value * Denominations[i].cents;
    }
    auto totalNumbers = parseCount(sent.totalPieces);
    auto totalCents = parseCents(sent.total);
    if (!totalNumbers || !totalCents) {
        return std::string("the number of pieces and the total must be plain non-negative numbers");
    }
    // The total is recorded as money; it must be exactly what the pieces add up to.
    if (*totalNumbers != pieces || *totalCents != cents) {
        return "the totals (" + std::to_string(*totalNumbers) + " pieces, " + centsText(*totalCents) +
               ") do not match the counted pieces (" + std::to_string(pieces) + " pieces, " +
               centsText(cents) + ")";
    }
    // Set only once the totals agree; until then they stay 0.
    count.totalNumbers = pieces;
    count.totalCents = cents;
    return std::nullopt;
}

// Joins the quoted column names with commas, without a leading or trailing one, so callers add
// their own separators. The names become part of the SQL text and therefore come from the
// denomination table, never from the request.
std::string pieceColumns() {
    std::string columns;
    for (const auto& denomination : Denominations) {
        columns += std::string(columns.empty() ? "" : ", ") + "`" + denomination.column + "`";
    }
    return columns;
}

// Appends to what is already there: the caller must add values in the order its statement lists
// the placeholders.
void appendPieces(std::vector<PreparedStatement::Value>& values, const CashCount& count) {
    for (std::int64_t pieces : count.pieces) {
        values.emplace_back(std::to_string(pieces));
    }
}

} // namespace

// Kind 21: user name, fifteen piece counts (1 cent up to 500 euros), number of pieces, total.
OperationOutcome recordOpeningCash(const OperationRequest& request, const std::vector<std::string>& params) {
    RecordOpeningCashParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    if (p.user.empty()) {
        return request.invalid("the user name is empty");
    }
    CashCount count;
    if (auto problem = readCashCount(p.count, count)) {
        return request.invalid(*problem);
    }
    // An opening cash of 0 means "not counted yet"; recording it would change nothing.
    if (count.totalCents == 0) {
        return OperationOutcome::nothingChanged();
    }

    MariaDbConnection& connection = request.connection;
    // The lambda holds the parameters and the count by reference, so it has to run before this
    // function returns.
    return inTransaction(request, "the opening cash", [&] {
        OperationOutcome failure;
        engine::Rows users;
        // Only whether a row exists matters here; the id is not used. The lock keeps the user's
        // row from being changed by another session between this check and the update.
        if (!run(connection, "SELECT `id` FROM `users` WHERE `username` = ? FOR UPDATE", {p.user}, failure,
                 &users)) {
            return failure;
        }
        if (users.empty()) {
            return OperationOutcome::nothingChanged();
        }
        std::string total = centsText(count.totalCents);
        std::uint64_t changed = 0;
        if (!run(connection,
                 "UPDATE `users` SET `tienbandau` = ?, `tienbandau_thoigian` = NOW() WHERE `username` = ?",
                 {total, p.user}, failure, nullptr, &changed)) {
            return failure;
        }
        // Order of the INSERT: user name, the pieces, number of pieces, total. With fifteen
        // denominations that is 18 values: one placeholder before NOW() and 15 + 2 after it.
        std::vector<PreparedStatement::Value> values{p.user};
        appendPieces(values, count);
        values.emplace_back(std::to_string(count.totalNumbers));
        values.emplace_back(total);
        if (!run(connection,
                 "INSERT INTO `users_tienbandau` (`username`, `thoigian`, " + pieceColumns() +
                     ", `totalnumbers`, `totalmoney`) VALUES (?, NOW(), " +
                     placeholders(Denominations.size() + 2) + ")",
                 values, failure)) {
            return failure;
        }
        // This is the count from the UPDATE; the INSERT does not report one.
        if (changed == 0) {
            return OperationOutcome::nothingChanged();
        }
        return OperationOutcome::answer({{{"username", p.user}, {"tienbandau", total}}});
    });
}

// Kind 22: user name, template id, position 1 to 4, fifteen piece counts, number of pieces,
// total. The template of that position is overwritten, or created when the position has none.
OperationOutcome saveCashTemplate(const OperationRequest& request, const std::vector<std::string>& params) {
    SaveCashTemplateParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    auto position = parseCount(p.position);
    // The empty result is tested first, since reading the number of a failed parse would be
    // undefined.
    if (!position || *position < 1 || *position > 4) {
        return request.invalid("the template position must be 1 to 4, not '" + p.position + "'");
    }
    CashCount count;
    if (auto problem = readCashCount(p.count, count)) {
        return request.invalid(*problem);
    }

    MariaDbConnection& connection = request.connection;
    return inTransaction(request, "the cash template", [&] {
        OperationOutcome failure;
        std::string positionText = std::to_string(*position);
        engine::Rows existing;
        if (!run(connection, "SELECT `id` FROM `users_tienbandau_template` WHERE `offset` = ? FOR UPDATE",
                 {positionText}, failure, &existing)) {
            return failure;
        }
        // The values both branches share, in the order both statements use. Each branch then
        // appends one last value of its own: the row id for the UPDATE's WHERE, or the position
        // for the INSERT.
        std::vector<PreparedStatement::Value> values;
        appendPieces(values, count);
        values.emplace_back(std::to_string(count.totalNumbers));
        values.emplace_back(centsText(count.totalCents));
        values.emplace_back(p.user);

        std::string templateId;
        std::uint64_t changed = 0;
        // If several rows have this position, only the first one returned is overwritten.
        if (!existing.empty() && existing.front().count("id")) {
            templateId = text(existing.front(), "id");
            std::string assignments;
            // Every assignment ends with a comma because the totals always follow in the
            // statement.
            for (const auto& denomination : Denominations) {
                assignments += std::string("`") + denomination.column + "` = ?, ";
            }
            values.emplace_back(templateId);
            if (!run(connection,
                     "UPDATE `users_tienbandau_template` SET " + assignments +
                         "`totalnumbers` = ?, `totalmoney` = ?, `username` = ?, `thoigian` = NOW() WHERE "
                         "`id` = ?",
                     values, failure, nullptr, &changed)) {
                return failure;
            }
        } else {
            values.emplace_back(positionText);
            // The statement is handled here directly, not through run, because the new row's id
            // has to be read from it afterwards. Preparing and executing therefore each need their
            // own failure path.
            PreparedStatement::PrepareError prepareError;
            auto statement = PreparedStatement::create(
                connection.handle(),
                "INSERT INTO `users_tienbandau_template` (" + pieceColumns() +
                    ", `totalnumbers`, `totalmoney`, `username`, `thoigian`, `offset`) VALUES (" +
                    placeholders(Denominations.size() + 3) + ", NOW(), ?)",
                &prepareError);
            if (!statement) {
                return connection.failureFor("preparing a statement", prepareError.number, prepareError.text);
            }
            if (!statement->execute(values)) {
                return connection.failureFor("a statement", statement->errorNumber(), statement->errorText());
            }
            // The row count and the new id are read only after this check passes; otherwise the
            // failure it filled in is returned.
            if (!stillInTransaction(connection, failure)) {
                return failure;
            }
            changed = statement->affectedRows();
            templateId = std::to_string(statement->insertId());
        }
        if (changed == 0) {
            return OperationOutcome::nothingChanged();
        }
        return OperationOutcome::answer({{{"id", templateId}, {"offset", positionText}}});
    });
}

} // namespace executor
