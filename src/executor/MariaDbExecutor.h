#pragma once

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
// carries out the queued requests one after another; every report travels back through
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

    std::shared_ptr<ListenerSlot> m_slot = std::make_shared<ListenerSlot>();

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    RequestTimes m_lastTimes;

    // Touched by the worker thread only.
    std::unique_ptr<MariaDbConnection> m_connection;
    // Outlives connections: a request repeated on a new connection keeps its key.
    RequestKeys m_requestKeys;

    std::thread m_worker;
};

} // namespace executor
