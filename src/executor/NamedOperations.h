#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

class MariaDbConnection;

// The named operations 4 to 24: each takes plain values (never statement text), runs in one
// transaction with bound parameters, locks the rows it changes and answers no rows when it
// changed nothing. A kind that is not available fails with code 1101, so nothing reports a
// success that did not happen. docs/operations.md describes every kind.
class NamedOperations {
public:
    static OperationOutcome perform(MariaDbConnection& connection, int kind,
                                    const std::vector<std::string>& params);
    static bool isAvailable(int kind);

    using Operation = OperationOutcome (*)(MariaDbConnection&, const std::vector<std::string>&);

private:
    static Operation operationFor(int kind);
};

} // namespace executor
