/*
 * Carries out database requests on one worker thread, or answers a read on the calling thread
 * while the worker is idle, and sends the results to the listener through the main thread's queue.
 * A request enters through execute(), which either starts a read in place or queues a task; the
 * worker takes tasks in order, and each outcome leaves through report(). Both paths use the same
 * connection, and two flags under m_mutex, m_workerBusy and m_readingHere, decide which thread may
 * start using it. A connect task has to run before requests can succeed.
 */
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

// Whole milliseconds, cut off rather than rounded: 1.9 ms gives 1. The steady clock keeps the
// result from jumping when the system time is changed.
long long millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
}

// From this many rows, letting an answer go costs the main thread more than handing it over.
constexpr std::size_t kRowsLetGoOnWorker = 500;

// `result` brings its own leading comma, so 12 ms and ", 3 rows" end up as "12 ms, 3 rows" after
// the kind's name.
void logReadHere(long long milliseconds, const std::string& result) {
    engine::Log::request(requestKindName(static_cast<int>(RequestKind::ReadRows)) + " " +
                         std::to_string(milliseconds) + " ms" + result);
}

} // namespace

std::unique_ptr<MariaDbExecutor> MariaDbExecutor::create() {
    return std::unique_ptr<MariaDbExecutor>(new MariaDbExecutor());
}

MariaDbExecutor::MariaDbExecutor() {
    // The client library must be initialised before threads use it.
    static std::once_flag once;
    // The flag is shared by all executors: one built at the same moment waits here until the
    // initialisation is done, so its worker cannot start too early.
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
    // Started last, when every member the worker reads has been constructed.
    m_worker = std::thread([this] { runWorker(); });
}

MariaDbExecutor::~MariaDbExecutor() {
    // Posted reports share the slot and look at it when they run, so clearing it first turns them
    // into no-ops, including the one that captures `this`.
    m_slot->listener = nullptr;
    // Has to come before the join: the worker destroys the connection as it ends, and a socket
    // watch still set would call back into it.
    abandonReadHere();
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
    // Although params is passed as an rvalue, startReadHere() moves from it only after its last
    // check. When it returns false the strings are still whole for the queued task below.
    if (kind == static_cast<int>(RequestKind::ReadRows) && m_readHereAllowed &&
        std::this_thread::get_id() == m_callingThread && startReadHere(requestId, std::move(params))) {
        return;
    }
    enqueue([this, requestId, kind, params = std::move(params), queued = std::chrono::steady_clock::now()] {
        executeOnWorker(requestId, kind, params, queued);
    });
}

MariaDbExecutor::RequestTimes MariaDbExecutor::lastRequestTimes() const {
    std::lock_guard lock(m_mutex);
    return m_lastTimes;
}

void MariaDbExecutor::readOnCallingThread(bool on) {
    m_readHereAllowed = on;
    m_callingThread = std::this_thread::get_id();
}

// Returns true once the request is taken over, even if the read then fails at once, since the
// failure is reported from here. False means nothing was changed and the worker must take it.
bool MariaDbExecutor::startReadHere(RequestId requestId, std::vector<std::string>&& params) {
    if (params.empty() || params.front().empty()) {
        return false; // the worker explains what is wrong with the request
    }
    if (engine::MainThreadQueue::instance().watchingSocket()) {
        return false; // the thread already waits on another read (of another executor)
    }
    {
        std::lock_guard lock(m_mutex);
        // A waiting or running task rules this out, as the read would overtake it: a change
        // followed by a read must show the change. Setting m_readingHere under the same lock
        // leaves no gap in which the worker could take a task.
        if (m_workerBusy || !m_tasks.empty() || m_readingHere || !m_connection || !m_connection->usable()) {
            return false;
        }
        m_readingHere = true;
    }
    m_readHere = ReadHere{requestId, std::chrono::steady_clock::now(), std::move(params)};
    OperationOutcome outcome;
    int waitMs = -1;
    // Refers to the stored copy, which stays in place until the answer is complete. The first
    // string is the statement, the rest are column names; with one string that range is empty.
    const std::vector<std::string>& request = m_readHere.params;
    int events = m_connection->startRead(request.front(), request.data() + 1, request.data() + request.size(),
                                         waitMs, outcome);
    goOnReadingHere(events, waitMs, outcome);
    return true;
}

// One step of the read. Zero events means it has ended, with rows or a failure in `outcome`;
// otherwise the socket is watched for those events. A negative waitMs sets no deadline, while 0
// sets one that is already due.
void MariaDbExecutor::goOnReadingHere(int events, int waitMs, OperationOutcome& outcome) {
    if (events == 0) {
        endReadHere(outcome);
        return;
    }
    engine::MainThreadQueue::SocketWatch watch;
    watch.fd = m_connection->socket();
    watch.events = static_cast<short>(events);
    if (waitMs >= 0) {
        watch.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    }
    // Each wake-up resumes the read with a fresh outcome and comes back to goOnReadingHere(),
    // which sets the next watch or finishes. The thread is free between these steps.
    watch.ready = [this](short occurred) {
        OperationOutcome next;
        int nextWaitMs = -1;
        int nextEvents = m_connection->resumeRead(occurred, nextWaitMs, next);
        goOnReadingHere(nextEvents, nextWaitMs, next);
    };
    engine::MainThreadQueue::instance().watchSocket(std::move(watch));
}

void MariaDbExecutor::endReadHere(OperationOutcome& outcome) {
    const auto answered = std::chrono::steady_clock::now();
    bool tasksWaiting = false;
    {
        std::lock_guard lock(m_mutex);
        // Nothing was handed between threads, so queued equals started and posted equals answered.
        m_lastTimes = RequestTimes{m_readHere.started, m_readHere.started, answered, answered};
        m_readingHere = false;
        // A task queued during the read did notify the worker, but m_readingHere kept its wait
        // condition false. Without a second notification it would sleep on with work in the queue.
        tasksWaiting = !m_tasks.empty();
    }
    if (tasksWaiting) {
        // Tasks queued while the answer was on its way may run now.
        m_wake.notify_one();
    }
    if (m_connection) {
        reportNodeState(m_connection->nodeState());
    }
    const RequestId requestId = m_readHere.requestId;
    const long long milliseconds = millisecondsSince(m_readHere.started);
    // The log line is written once the screen has its answer.
    if (outcome.failed) {
        report([requestId, milliseconds, code = outcome.code,
                message = std::move(outcome.message)](SqlExecutorListener& listener) {
            listener.onExecuteFailed(requestId, code, message);
            logReadHere(milliseconds, ", failed (" + std::to_string(code) + ")");
        });
    } else {
        // Runs only while this executor has its listener, so while it exists.
        report([this, requestId, milliseconds,
                rows = std::move(outcome.rows)](SqlExecutorListener& listener) mutable {
            listener.onExecuted(requestId, rows);
            logReadHere(milliseconds, ", " + std::to_string(rows.size()) + " rows");
            // Has to stay last, because the move empties `rows` after the listener and the log
            // line have used it. 499 rows are freed here, 500 go to the worker.
            if (rows.size() >= kRowsLetGoOnWorker) {
                // A long answer is let go on the worker while this thread draws what it showed.
                enqueue([gone = std::move(rows)] {});
            }
        });
    }
}

// Ends an unfinished read without a report. The watch goes before the read is abandoned because
// its callback uses the connection, and it is cleared only if this executor is reading, since the
// queue may be watching for another one.
void MariaDbExecutor::abandonReadHere() {
    bool reading = false;
    {
        std::lock_guard lock(m_mutex);
        reading = m_readingHere;
    }
    if (!reading) {
        return;
    }
    engine::MainThreadQueue::instance().clearSocketWatch();
    m_connection->abandonRead();
    std::lock_guard lock(m_mutex);
    m_readingHere = false;
}

// Queued like a request, so whatever was asked for earlier is carried out first.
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
            // Stopping wins over waiting tasks and over a read in progress, so the destructor's
            // join is not held up by either.
            m_wake.wait(lock, [this] { return m_stopping || (!m_tasks.empty() && !m_readingHere); });
            if (m_stopping) {
                break;
            }
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
            // Set under the lock that removed the task; otherwise startReadHere() could see an
            // empty queue and an idle worker while the task is about to use the connection.
            m_workerBusy = true;
        }
        // Runs without the mutex, so other threads can queue requests during a network wait.
        // Afterwards the lock, declared later than `task`, is released before the task's captured
        // data is freed.
        task();
        std::lock_guard lock(m_mutex);
        m_workerBusy = false;
    }
    // Closed on this thread while its client library state still exists, hence before
    // mysql_thread_end().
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
    NodeState nodeState;
    m_connection = MariaDbConnection::create(parameters, failure, &nodeState);
    const std::string where = parameters.host + ":" + parameters.port;
    // Known once the server answered: connected, or a node that said it is not ready.
    if (m_connection || failure.code == toInt(ExecutorCode::ServerNotReady)) {
        // Forgetting what was told makes the new server's state go out even if it equals the old
        // one's. It is posted ahead of the connect result.
        m_nodeStateTold = false;
        reportNodeState(nodeState);
    }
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
        // Named operations alone get a key. A successful change is committed together with its
        // answer under that key, so a repeat with the same key receives the recorded answer
        // instead of being applied twice.
        std::string key = m_requestKeys.keyFor(kind, params);
        outcome = NamedOperations::perform(*m_connection, kind, params, key);
        m_requestKeys.settle(kind, params, key, !outcome.failed);
    }
    const auto answered = std::chrono::steady_clock::now();
    if (m_connection) {
        // Read before an unusable connection is dropped below, so a state learned from the failing
        // request still reaches the listener.
        reportNodeState(m_connection->nodeState());
    }
    if (m_connection && !m_connection->usable()) {
        m_connection.reset();
    }
    {
        // Stored before the answer is posted, so a listener asking for the times on receiving it
        // does not find those of an earlier request.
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

void MariaDbExecutor::reportNodeState(const NodeState& state) {
    if (m_nodeStateTold && state == m_toldNodeState) {
        return;
    }
    m_nodeStateTold = true;
    m_toldNodeState = state;
    report([state](SqlExecutorListener& listener) { listener.onNodeState(state); });
}

// Later requests fail with "no open connection" until another connect succeeds.
void MariaDbExecutor::closeOnWorker() {
    m_connection.reset();
    report([](SqlExecutorListener& listener) { listener.onClosed(); });
}

} // namespace executor
