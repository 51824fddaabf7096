#pragma once

#include "executor/OperationOutcome.h"
#include "executor/RequestKeys.h"
#include "executor/SqlExecutor.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace executor {

class MariaDbConnection;

// The desktop executor on MariaDB Connector/C. One worker thread owns the connection and
// carries out the queued requests one after another (reads may instead be answered on the
// calling thread, see readOnCallingThread); every report travels back through
// engine::MainThreadQueue, so the main thread never waits on the network.
class MariaDbExecutor final : public SqlExecutor {
public:
    static std::unique_ptr<MariaDbExecutor> create();
    // Waits for the request being carried out (bounded by the network timeouts), drops the
    // rest and closes the connection. Reports still queued for the main thread are dropped.
    ~MariaDbExecutor() override;

    void setListener(SqlExecutorListener* listener) override;
    void connect(RequestId connectId, const ConnectParameters& parameters) override;
    void execute(RequestId requestId, int kind, std::vector<std::string> params) override;
    void close() override;

    // Reading requests made on the calling thread (the thread calling this, which must run
    // engine::MainThreadQueue's waits and frames) are then carried out on that thread itself
    // without blocking it: the statement is sent at once and the answer read when the queue's
    // wait finds the socket ready, so an answer costs no hand-over between threads. Only while
    // the worker has nothing to do; everything else still goes through the worker.
    void readOnCallingThread(bool on);

    // Where the time of the last answered request went (for the benchmarks): queued by
    // execute(), taken up by the worker, answered by the server (rows built), and posted to the
    // main thread.
    struct RequestTimes {
        std::chrono::steady_clock::time_point queued, started, answered, posted;
    };
    RequestTimes lastRequestTimes() const;

private:
    // The listener as the main thread sees it; reports already posted check it when they run.
    struct ListenerSlot {
        SqlExecutorListener* listener = nullptr;
    };

    MariaDbExecutor();
    void enqueue(std::function<void()> task);
    void runWorker();
    void report(std::function<void(SqlExecutorListener&)> call);

    void connectOnWorker(RequestId connectId, const ConnectParameters& parameters);
    void executeOnWorker(RequestId requestId, int kind, const std::vector<std::string>& params,
                         std::chrono::steady_clock::time_point queued);
    void closeOnWorker();
    // Tells the listener the state of the server in use when it differs from the one told last.
    void reportNodeState(const NodeState& state);

    // The reads on the calling thread.
    bool startReadHere(RequestId requestId, std::vector<std::string>&& params);
    void goOnReadingHere(int events, int waitMs, OperationOutcome& outcome);
    void endReadHere(OperationOutcome& outcome);
    void abandonReadHere();

    std::shared_ptr<ListenerSlot> m_slot = std::make_shared<ListenerSlot>();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    RequestTimes m_lastTimes;
    // The worker is carrying out a task (and may replace the connection).
    bool m_workerBusy = false;
    // The calling thread is reading on the connection; the worker takes no task meanwhile.
    bool m_readingHere = false;

    // The calling thread's reads: set and used on that thread only.
    bool m_readHereAllowed = false;
    std::thread::id m_callingThread;
    struct ReadHere {
        RequestId requestId = 0;
        std::chrono::steady_clock::time_point started;
        // The statement and the asked column names, kept while the answer is read.
        std::vector<std::string> params;
    } m_readHere;

    // Touched by the worker thread, or by the calling thread while m_readingHere is set (the
    // worker then takes no task, so never both at once).
    std::unique_ptr<MariaDbConnection> m_connection;
    // Outlives connections: a request repeated on a new connection keeps its key.
    RequestKeys m_requestKeys;
    // The state told last (worker, or calling thread while m_readingHere is set); none yet.
    NodeState m_toldNodeState;
    bool m_nodeStateTold = false;

    std::thread m_worker;
};

} // namespace executor
