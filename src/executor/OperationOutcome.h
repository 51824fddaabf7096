#pragma once

#include "core/Rows.h"
#include "executor/ExecutorCode.h"

#include <string>
#include <utility>

namespace executor {

// What one request produced: rows (possibly none) or a failure with its code and message.
struct OperationOutcome {
    bool failed = false;
    int code = 0;
    std::string message;
    // The server's error number behind a failure of code 1104 (1213 for a deadlock), 0 otherwise.
    unsigned serverError = 0;
    engine::Rows rows;

    static OperationOutcome answer(engine::Rows rows) {
        OperationOutcome outcome;
        outcome.rows = std::move(rows);
        return outcome;
    }
    static OperationOutcome nothingChanged() { return OperationOutcome{}; }
    static OperationOutcome failure(ExecutorCode code, std::string message) {
        OperationOutcome outcome;
        outcome.failed = true;
        outcome.code = toInt(code);
        outcome.message = std::move(message);
        return outcome;
    }
};

} // namespace executor
