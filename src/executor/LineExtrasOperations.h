#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

struct OperationRequest;

// Kind 16: table name, the line's new unit price, line id, then the line's whole list of
// extra and spice entries as text and price pairs. The entries replace the line's old ones;
// its unit price and total follow from them to the cent.
OperationOutcome setSpices(const OperationRequest& request, const std::vector<std::string>& params);

// Kind 23: "1", the configuration key of a voucher or restaurant-check face value, the amount.
OperationOutcome saveVoucherValue(const OperationRequest& request, const std::vector<std::string>& params);

} // namespace executor
