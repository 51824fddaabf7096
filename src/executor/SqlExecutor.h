#pragma once

#include "executor/ConnectParameters.h"
#include "executor/SqlExecutorListener.h"

#include <string>
#include <vector>

namespace executor {

// The platform side of the database bridge: opens the connection to the restaurant's
// server, runs requests and reports back through a SqlExecutorListener on the main thread.
// All calls are made on the main thread and return at once; work happens elsewhere.
// The desktop build uses MariaDbExecutor; another platform can put its own class here
// without touching the bridge.
class SqlExecutor {
public:
    virtual ~SqlExecutor() = default;

    // The listener must outlive the executor or be replaced (nullptr stops all reports).
    virtual void setListener(SqlExecutorListener* listener) = 0;
    // Closes any open connection and opens a new one; reports onConnected or
    // onConnectFailed with the same connectId.
    virtual void connect(RequestId connectId, const ConnectParameters& parameters) = 0;
    // Runs one request of `kind` (see RequestKind) on the open connection; reports
    // onExecuted or onExecuteFailed with the same requestId.
    virtual void execute(RequestId requestId, int kind, std::vector<std::string> params) = 0;
    // Closes the connection; reports onClosed or onCloseFailed.
    virtual void close() = 0;
};

} // namespace executor
