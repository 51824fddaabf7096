#include "executor/NamedOperations.h"

#include "executor/CashOperations.h"
#include "executor/LineExtrasOperations.h"
#include "executor/MariaDbConnection.h"
#include "executor/OperationSupport.h"
#include "executor/OrderLineOperations.h"
#include "executor/PaymentOperations.h"
#include "executor/RecordedAnswer.h"
#include "executor/RequestKind.h"
#include "executor/TableMoveOperations.h"
#include "executor/Transaction.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <random>
#include <thread>
#include <utility>

namespace executor {

namespace {

// Every named operation that this executor carries out, by kind. The functions live in one
// file per subject (order lines, moving tables, payments, cash).
constexpr std::pair<RequestKind, NamedOperations::Operation> Operations[] = {
    {RequestKind::AddOrderLine, &addOrderLine},
    {RequestKind::SetLineQuantity, &setLineQuantity},
    {RequestKind::DeleteUnsentLines, &deleteUnsentLines},
    {RequestKind::CancelSentLines, &cancelSentLines},
    {RequestKind::SetEatInOrTakeAway, &setEatInOrTakeAway},
    {RequestKind::SetManualPrice, &setManualPrice},
    {RequestKind::SetLineDiscount, &setLineDiscount},
    {RequestKind::SetTableDiscount, &setTableDiscount},
    {RequestKind::AddCourseTitle, &addCourseTitle},
    {RequestKind::MoveTable, &moveTable},
    {RequestKind::MergeTables, &mergeTables},
    {RequestKind::MoveLines, &moveLines},
    {RequestKind::MoveGuest, &moveGuest},
    {RequestKind::SetSpices, &setSpices},
    {RequestKind::PayTable, &payTable},
    {RequestKind::PayPart, &payLines},
    {RequestKind::ReprintReceipt, &reprintReceipt},
    {RequestKind::SplitLines, &splitLines},
    {RequestKind::RecordOpeningCash, &recordOpeningCash},
    {RequestKind::SaveCashTemplate, &saveCashTemplate},
    {RequestKind::SaveVoucherValue, &saveVoucherValue},
};

constexpr unsigned DuplicateKeyError = 1062;

// Whether a failure is a conflict with another session that running the operation again can
// get past; its transaction has been rolled back. Two tablets on one server meet in a
// deadlock (1213) or, inserting new lines at once, on a table's next automatic key (1467). On a
// node of a cluster the same conflict with a tablet on another node shows as a deadlock too
// (the node rolled back the transaction for the other node's commit, or the commit failed the
// cluster's check), or as an error during commit (1180). A lock another tablet held for the
// whole lock wait (1205) is not run again: the wait took most of the read timeout already, and
// the waiter is told the table is busy. A node that is not ready ends the connection, and the
// tablet goes on to its next node.
bool isConflict(const OperationOutcome& outcome) {
    if (outcome.code != toInt(ExecutorCode::StatementFailed)) {
        return false;
    }
    switch (outcome.serverError) {
    case 1213:
    case 1467:
    case 1180:
        return true;
    default:
        return outcome.serverError != 0 && outcome.message.find("WSREP") != std::string::npos;
    }
}

// Makes sure the table of request keys exists and drops keys older than two days: a tablet
// repeats a request within minutes, never days later.
bool prepareRequestKeys(MariaDbConnection& connection, OperationOutcome& failure) {
    if (connection.requestKeysReady()) {
        return true;
    }
    // On a cluster every creation, even of a table that exists, holds up all nodes until each
    // has it; the session looks first there.
    engine::Rows found;
    if (connection.clusterNode() &&
        !run(connection,
             "SELECT 1 AS `found` FROM information_schema.`TABLES` WHERE `TABLE_SCHEMA` = DATABASE() AND "
             "`TABLE_NAME` = 'request_keys'",
             {}, failure, &found)) {
        return false;
    }
    if (found.empty() &&
        !run(connection,
             "CREATE TABLE IF NOT EXISTS `request_keys` (`request_key` CHAR(32) NOT NULL, `kind` INT NOT "
             "NULL, `answer` MEDIUMBLOB NOT NULL, `thoigian` DATETIME NOT NULL, PRIMARY KEY (`request_key`), "
             "KEY `request_keys_time` (`thoigian`)) ENGINE=InnoDB",
             {}, failure)) {
        return false;
    }
    if (!run(connection, "DELETE FROM `request_keys` WHERE `thoigian` < NOW() - INTERVAL 2 DAY", {},
             failure)) {
        return false;
    }
    connection.setRequestKeysReady();
    return true;
}

// The answer recorded with `requestKey`, when there is one.
bool recordedAnswer(MariaDbConnection& connection, const std::string& requestKey, OperationOutcome& failure,
                    std::optional<OperationOutcome>& answer) {
    engine::Rows rows;
    if (!run(connection, "SELECT `answer` FROM `request_keys` WHERE `request_key` = ?", {requestKey}, failure,
             &rows)) {
        return false;
    }
    if (rows.empty()) {
        return true;
    }
    auto it = rows.front().find("answer");
    auto decoded = it == rows.front().end() ? std::nullopt : decodeAnswer(it->second);
    if (!decoded) {
        failure = OperationOutcome::failure(ExecutorCode::StatementFailed,
                                            "the recorded answer of a repeated request cannot be read");
        return false;
    }
    answer = OperationOutcome::answer(std::move(*decoded));
    return true;
}

// A pause before the next attempt that grows with each one, with some chance in it so that two
// tablets that collided do not collide again in step. It stops growing at 160 to 320 ms on a
// single server (all ten runs then take two seconds at most) and, on a cluster, where an
// operation may run many more times, at 80 to 160 ms.
void pauseBeforeAttempt(int attempt, bool cluster) {
    thread_local std::minstd_rand random(std::random_device{}());
    int base = 5 << std::min(attempt, cluster ? 4 : 5);
    std::this_thread::sleep_for(std::chrono::milliseconds(base + static_cast<int>(random() % (base + 1))));
}

} // namespace

NamedOperations::Operation NamedOperations::operationFor(int kind) {
    for (const auto& [operationKind, operation] : Operations) {
        if (static_cast<int>(operationKind) == kind) {
            return operation;
        }
    }
    return nullptr;
}

bool NamedOperations::isAvailable(int kind) {
    return operationFor(kind) != nullptr;
}

OperationOutcome NamedOperations::perform(MariaDbConnection& connection, int kind,
                                          const std::vector<std::string>& params,
                                          const std::string& requestKey) {
    if (kind < FirstNamedOperation || kind > LastNamedOperation) {
        return invalid(kind, "there is no such operation");
    }
    Operation operation = operationFor(kind);
    if (!operation) {
        return invalid(kind, "this operation is not available in this version");
    }
    const int attempts = connection.clusterNode() ? MaxClusterAttempts : MaxAttempts;
    // This is the one place where a conflict runs again: the preparation and the lookups of a
    // repeated request's answer meet other tablets (other nodes) as the operation does.
    auto once = [&]() -> OperationOutcome {
        OperationOutcome failure;
        if (!prepareTableGuards(connection, failure)) {
            return failure;
        }
        if (!requestKey.empty() && !prepareRequestKeys(connection, failure)) {
            return failure;
        }
        // Before each run, and once more when a run found nothing to do: the first try of this
        // request may have committed meanwhile (its answer was lost and it was still on its way,
        // on this server or on another node). Its change is then what this run found done, and
        // its answer is the one to give.
        std::optional<OperationOutcome> recorded;
        if (!requestKey.empty() && !recordedAnswer(connection, requestKey, failure, recorded)) {
            return failure;
        }
        if (recorded) {
            return *recorded;
        }
        OperationOutcome outcome = NamedOperations::attempt(connection, operation, params, kind, requestKey);
        if (!outcome.failed && outcome.rows.empty() && !requestKey.empty()) {
            if (!recordedAnswer(connection, requestKey, failure, recorded)) {
                return failure;
            }
            return recorded ? *recorded : outcome;
        }
        return outcome;
    };
    for (int attempt = 1;; ++attempt) {
        OperationOutcome outcome = once();
        // Each attempt's transaction is rolled back before the next one starts.
        if (!outcome.failed || !isConflict(outcome) || attempt == attempts || !connection.usable()) {
            return outcome;
        }
        pauseBeforeAttempt(attempt, connection.clusterNode());
    }
}

// One run of the operation in its transaction, committed here with the request's key.
OperationOutcome NamedOperations::attempt(MariaDbConnection& connection, Operation operation,
                                          const std::vector<std::string>& params, int kind,
                                          const std::string& requestKey) {
    CommitScope scope(connection.handle());
    OperationOutcome outcome = operation(OperationRequest{connection, kind}, params);
    if (outcome.failed || !scope.pending()) {
        return outcome;
    }
    if (!requestKey.empty()) {
        OperationOutcome failure;
        if (!run(connection,
                 "INSERT INTO `request_keys` (`request_key`, `kind`, `answer`, `thoigian`) VALUES (?, ?, ?, "
                 "NOW())",
                 {requestKey, std::to_string(kind), encodeAnswer(outcome.rows)}, failure)) {
            if (failure.serverError != DuplicateKeyError) {
                return failure;
            }
            // The first try of this request was carried out after all (its commit was still on
            // the way when the repeat came): undo this one and answer what that one did.
            scope.rollback();
            std::optional<OperationOutcome> recorded;
            if (!recordedAnswer(connection, requestKey, failure, recorded)) {
                return failure;
            }
            return recorded ? *recorded : failure;
        }
    }
    if (!scope.commit()) {
        return connection.statementFailure("committing the operation");
    }
    return outcome;
}

} // namespace executor
