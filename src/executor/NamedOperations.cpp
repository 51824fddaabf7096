#include "executor/NamedOperations.h"

#include "executor/CashOperations.h"
#include "executor/LineExtrasOperations.h"
#include "executor/OperationSupport.h"
#include "executor/OrderLineOperations.h"
#include "executor/PaymentOperations.h"
#include "executor/RequestKind.h"
#include "executor/TableMoveOperations.h"

#include <array>
#include <string>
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

// How often an operation runs at most when the server ends it for a deadlock.
constexpr int DeadlockAttempts = 4;

bool endedByDeadlock(const OperationOutcome& outcome) {
    return outcome.failed && outcome.code == toInt(ExecutorCode::StatementFailed) &&
           outcome.message.find("failed (1213)") != std::string::npos;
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
                                          const std::vector<std::string>& params) {
    if (kind < FirstNamedOperation || kind > LastNamedOperation) {
        return invalid(kind, "there is no such operation");
    }
    Operation operation = operationFor(kind);
    if (!operation) {
        return invalid(kind, "this operation is not available in this version");
    }
    // Every operation is one transaction, and a deadlock the server reports has rolled all of it
    // back (tablets working on neighbouring tables at the same moment can lock each other's
    // rows). So the operation runs again from the start and finds the restaurant as the other
    // tablet left it, instead of the waiter seeing an error.
    OperationOutcome outcome = operation(connection, params);
    for (int attempt = 1; attempt < DeadlockAttempts && endedByDeadlock(outcome); ++attempt) {
        outcome = operation(connection, params);
    }
    return outcome;
}

} // namespace executor
