#pragma once

#include "core/Rows.h"
#include "executor/NodeState.h"

#include <cstdint>
#include <string>

namespace executor {

using RequestId = std::uint64_t;

// Receives the executor's reports. Every call arrives on the main thread (through
// engine::MainThreadQueue), in the order the executor produced them.
class SqlExecutorListener {
public:
    virtual ~SqlExecutorListener() = default;

    virtual void onConnected(RequestId connectId) = 0;
    virtual void onConnectFailed(RequestId connectId, int code, const std::string& message) = 0;
    virtual void onClosed() = 0;
    virtual void onCloseFailed(int code, const std::string& message) = 0;
    virtual void onExecuted(RequestId requestId, const engine::Rows& rows) = 0;
    virtual void onExecuteFailed(RequestId requestId, int code, const std::string& message) = 0;
    // The state of the server in use, when it is first known after a connect and whenever it
    // changes (a node of a cluster that is no longer ready). Executors that cannot tell say
    // nothing.
    virtual void onNodeState(const NodeState&) {}
};

} // namespace executor
