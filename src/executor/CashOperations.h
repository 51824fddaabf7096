#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

class MariaDbConnection;

// The cash drawer: the waiter's opening cash (kind 21) and the restaurant's cash templates
// (kind 22).
OperationOutcome recordOpeningCash(MariaDbConnection& connection, const std::vector<std::string>& params);
OperationOutcome saveCashTemplate(MariaDbConnection& connection, const std::vector<std::string>& params);

} // namespace executor
