#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

struct OperationRequest;

// Moving orders between restaurant tables: a whole table to another (kind 8), several tables
// into one (kind 9), chosen lines to another table and guest position (kind 10) and one guest
// position to another table (kind 11). Each locks every table it touches in one order, moves
// the lines with their quantities, prices and kitchen state unchanged, opens a free target for
// the waiter and frees a source that keeps no open line.
OperationOutcome moveTable(const OperationRequest& request, const std::vector<std::string>& params);
OperationOutcome mergeTables(const OperationRequest& request, const std::vector<std::string>& params);
OperationOutcome moveLines(const OperationRequest& request, const std::vector<std::string>& params);
OperationOutcome moveGuest(const OperationRequest& request, const std::vector<std::string>& params);

} // namespace executor
