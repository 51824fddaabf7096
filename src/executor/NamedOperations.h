#pragma once

#include "executor/OperationOutcome.h"

#include <string>
#include <vector>

namespace executor {

class MariaDbConnection;
struct OperationRequest;

// The named operations 4 to 24: each takes plain values (never statement text), runs in one
// transaction with bound parameters, locks the rows it changes and answers no rows when it
// changed nothing. A kind that is not available fails with code 1101, so nothing reports a
// success that did not happen. docs/operations.md describes every kind.
//
// A deadlock (which is also how a cluster reports two nodes changing the same rows at once)
// rolls the operation back; it then runs again, a few times at most, so the waiter sees a
// failure only when every attempt failed. With a request key, the key and the answer are written
// in the operation's own transaction (table `request_keys`), and a request whose key is there
// already answers the recorded rows without running again.
class NamedOperations {
public:
    static OperationOutcome perform(MariaDbConnection& connection, int kind,
                                    const std::vector<std::string>& params,
                                    const std::string& requestKey = {});
    // How often an operation runs at most when the server keeps reporting conflicts: on a single
    // server, and on a node of a cluster, where tablets on other nodes are not held up by this
    // one's row locks and an operation on a busy table may lose several times in a row.
    static constexpr int MaxAttempts = 10;
    static constexpr int MaxClusterAttempts = 32;
    static bool isAvailable(int kind);

    // Every operation reads its values through its type in executor/OperationParameters.h and
    // runs through inTransaction() or onLockedTable() (executor/OperationSupport.h).
    using Operation = OperationOutcome (*)(const OperationRequest&, const std::vector<std::string>&);

private:
    static Operation operationFor(int kind);
    static OperationOutcome attempt(MariaDbConnection& connection, Operation operation,
                                    const std::vector<std::string>& params, int kind,
                                    const std::string& requestKey);
};

} // namespace executor
