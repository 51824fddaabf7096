#pragma once

namespace executor {

// Failure codes reported by the executor. The bridge maps the known ones to localized
// texts; any other code is shown with its number and the executor's message.
enum class ExecutorCode : int {
    InvalidConnectParameters = 1001,
    CloseOldConnectionFailed = 1002,
    CloseCurrentConnectionFailed = 1003,
    ClientUnavailable = 1004,
    ServerUnreachable = 1005,
    DatabaseRefused = 1006,
    // The server answers but does not serve: a node of a cluster that lost the others (it
    // waits for them, error 1047 and kin), or a server shutting down. Like an unreachable
    // server, the tablet goes on to its next stored address.
    ServerNotReady = 1007,
    InvalidRequest = 1101,
    StatementFailed = 1104,
    // A statement waited for a lock another session holds (another tablet changing the same
    // table) until the session's lock wait ended, well before the read timeout. The server is
    // up; the waiter tries again in a moment.
    ServerBusy = 1105,
};

constexpr int toInt(ExecutorCode code) {
    return static_cast<int>(code);
}

} // namespace executor
