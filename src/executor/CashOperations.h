#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

struct OperationRequest;

// The cash drawer: the waiter's opening cash (kind 21) and the restaurant's cash templates
// (kind 22).
OperationOutcome recordOpeningCash(const OperationRequest& request, const std::vector<std::string>& params);
OperationOutcome saveCashTemplate(const OperationRequest& request, const std::vector<std::string>& params);

} // namespace executor
