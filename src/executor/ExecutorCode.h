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
    InvalidRequest = 1101,
    StatementFailed = 1104,
};

constexpr int toInt(ExecutorCode code) {
    return static_cast<int>(code);
}

} // namespace executor
