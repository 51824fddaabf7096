#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

struct OperationRequest;

// Paying tables: the whole table (kind 17), listed lines such as one guest position or a
// partial bill (kind 18), the reprint of a paid receipt (kind 19) and the split of open lines
// into the part that stays and the part that is paid now (kind 20). A payment pays the lines
// as they are while the table's row is locked, and only when they add up to the amount the
// tablet charged; a table or a line is paid once, also when a tablet repeats its request.
OperationOutcome payTable(const OperationRequest& request, const std::vector<std::string>& params);
OperationOutcome payLines(const OperationRequest& request, const std::vector<std::string>& params);
OperationOutcome reprintReceipt(const OperationRequest& request, const std::vector<std::string>& params);
OperationOutcome splitLines(const OperationRequest& request, const std::vector<std::string>& params);

} // namespace executor
