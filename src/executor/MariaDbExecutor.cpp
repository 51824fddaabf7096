#include "executor/MariaDbExecutor.h"

#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "executor/MariaDbConnection.h"
#include "executor/NamedOperations.h"
#include "executor/RequestKind.h"

#include <mysql.h>

#include <chrono>

namespace executor {
namespace {

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

std::unique_ptr<MariaDbExecutor> MariaDbExecutor::create() {
    return std::unique_ptr<MariaDbExecutor>(new MariaDbExecutor());
}

MariaDbExecutor::MariaDbExecutor() {
    // The client library must be initialised before threads use it.
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
    m_worker = std::thread([this] { runWorker(); });
}

MariaDbExecutor::~MariaDbExecutor() {
    m_slot->listener = nullptr;
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_tasks.clear();
    }
    m_wake.notify_all();
    if (m_worker.joinable()) {
        m_worker.join();
    }
}

void MariaDbExecutor::setListener(SqlExecutorListener* listener) {
    m_slot->listener = listener;
}

void MariaDbExecutor::connect(RequestId connectId, const ConnectParameters& parameters) {
    enqueue([this, connectId, parameters] { connectOnWorker(connectId, parameters); });
}

void MariaDbExecutor::execute(RequestId requestId, int kind, std::vector<std::string> params) {
    enqueue([this, requestId, kind, params = std::move(params), queued = std::chrono::steady_clock::now()] {
        executeOnWorker(requestId, kind, params, queued);
    });
}

MariaDbExecutor::RequestTimes MariaDbExecutor::lastRequestTimes() const {
    std::lock_guard lock(m_mutex);
    return m_lastTimes;
}

void MariaDbExecutor::close() {
    enqueue([this] { closeOnWorker(); });
}

void MariaDbExecutor::enqueue(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void MariaDbExecutor::runWorker() {
    mysql_thread_init();
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
            if (m_stopping) {
                break;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        task();
    }
    m_connection.reset();
    mysql_thread_end();
}

void MariaDbExecutor::report(std::function<void(SqlExecutorListener&)> call) {
    engine::MainThreadQueue::instance().post([slot = m_slot, call = std::move(call)] {
        if (slot->listener) {
            call(*slot->listener);
        }
    });
}

void MariaDbExecutor::connectOnWorker(RequestId connectId, const ConnectParameters& parameters) {
    // Closing a client connection cannot fail on this library; the old one simply ends.
    m_connection.reset();
    OperationOutcome failure;
    const auto start = std::chrono::steady_clock::now();
    m_connection = MariaDbConnection::create(parameters, failure);
    const std::string where = parameters.host + ":" + parameters.port;
    if (!m_connection) {
        engine::Log::warning("connecting to " + where + " failed after " +
                             std::to_string(millisecondsSince(start)) + " ms (" +
                             std::to_string(failure.code) + ")");
        report([connectId, failure](SqlExecutorListener& listener) {
            listener.onConnectFailed(connectId, failure.code, failure.message);
        });
        return;
    }
    engine::Log::request("connected to " + where + " in " + std::to_string(millisecondsSince(start)) + " ms");
    report([connectId](SqlExecutorListener& listener) { listener.onConnected(connectId); });
}

void MariaDbExecutor::executeOnWorker(RequestId requestId, int kind, const std::vector<std::string>& params,
                                      std::chrono::steady_clock::time_point queued) {
    OperationOutcome outcome;
    const auto start = std::chrono::steady_clock::now();
    if (!m_connection || !m_connection->usable()) {
        m_connection.reset();
        outcome = OperationOutcome::failure(ExecutorCode::StatementFailed,
                                            "there is no open connection to the database server");
    } else if (kind == static_cast<int>(RequestKind::ReadRows)) {
        if (params.empty() || params.front().empty()) {
            outcome = OperationOutcome::failure(ExecutorCode::InvalidRequest,
                                                "a reading request needs a statement");
        } else {
            outcome =
                m_connection->readRows(params.front(), params.data() + 1, params.data() + params.size());
        }
    } else if (kind == static_cast<int>(RequestKind::ChangeRows)) {
        if (params.size() != 1 || params.front().empty()) {
            outcome = OperationOutcome::failure(ExecutorCode::InvalidRequest,
                                                "a changing request takes exactly one statement");
        } else {
            outcome = m_connection->changeRows(params.front());
        }
    } else {
        std::string key = m_requestKeys.keyFor(kind, params);
        outcome = NamedOperations::perform(*m_connection, kind, params, key);
        m_requestKeys.settle(kind, params, key, !outcome.failed);
    }
    const auto answered = std::chrono::steady_clock::now();
    if (m_connection && !m_connection->usable()) {
        m_connection.reset();
    }
    {
        std::lock_guard lock(m_mutex);
        m_lastTimes = RequestTimes{queued, start, answered, std::chrono::steady_clock::now()};
    }
    // The answer goes first; the log line is written while the main thread takes it.
    const bool failed = outcome.failed;
    const int code = outcome.code;
    const std::size_t rowCount = outcome.rows.size();
    if (failed) {
        report([requestId, code, message = std::move(outcome.message)](SqlExecutorListener& listener) {
            listener.onExecuteFailed(requestId, code, message);
        });
    } else {
        report([requestId, rows = std::move(outcome.rows)](SqlExecutorListener& listener) {
            listener.onExecuted(requestId, rows);
        });
    }
    // Only the kind and the time: statements and values may carry codes typed by a waiter.
    std::string line = requestKindName(kind) + " " + std::to_string(millisecondsSince(start)) + " ms";
    line += failed ? ", failed (" + std::to_string(code) + ")" : ", " + std::to_string(rowCount) + " rows";
    engine::Log::request(line);
}

void MariaDbExecutor::closeOnWorker() {
    m_connection.reset();
    report([](SqlExecutorListener& listener) { listener.onClosed(); });
}

} // namespace executor
