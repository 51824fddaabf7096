#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

struct OperationRequest;

// The waiter's order lines in `orders_temp`: adding dishes and course titles, quantities,
// deleting and cancelling, eat-in or take-away, manual prices and discounts. Each runs in one
// transaction on the locked row of its restaurant table, so two tablets working on one table
// are served one after the other; a line that is not the table's, already deleted, or (where
// the operation needs unsent lines) already sent to the kitchen makes the whole request
// answer no rows and change nothing.

// Each reads its values through its type in executor/OperationParameters.h.
// Kind 4: a dish from the menu (13 values) or a dish that is not on the menu (17 values).
OperationOutcome addOrderLine(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 5: table name, quantity, line id.
OperationOutcome setLineQuantity(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 6: table name, ids of lines not yet sent to the kitchen.
OperationOutcome deleteUnsentLines(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 7: table name, reason, ids of lines already sent to the kitchen.
OperationOutcome cancelSentLines(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 12: table name, "TaiCho" or "MangVe", line ids.
OperationOutcome setEatInOrTakeAway(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 13: table name, unit price of the dish alone, unit price with its extras, line id.
OperationOutcome setManualPrice(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 14: table name, sale-off percentage, line ids.
OperationOutcome setLineDiscount(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 15: table name, whole-bill discount percentage.
OperationOutcome setTableDiscount(const OperationRequest& request, const std::vector<std::string>& params);
// Kind 24: title, table, tablet, order batch, guest count, waiter, delivery person, row count,
// guest position.
OperationOutcome addCourseTitle(const OperationRequest& request, const std::vector<std::string>& params);

} // namespace executor
