// Round trips to the restaurant database: the table overview's table list and one table's open
// order, each once through the bridge (executeQueryType to the delegate's callback, across the
// worker thread and the main-thread queue) and once the way a plain program on the C client
// would do it (its own connection, mysql_real_query, mysql_store_result, every value touched).
// Requests are spaced as the application spaces them (--spacing-ms=N, 200 unless given; the
// overview asks every 5 s), so neither side runs on a warm thread. The bridge's own cost is
// measured apart: the hand-over of a ready answer, and the building of the answer's rows.
//
// The 5-second refresh's cost on the server is measured in the server's own CPU time (all its
// threads, from /proc) when DUNMO_TEST_DB_DATADIR names the data folder of a server on this
// machine: the full table list against the read of the recent change numbers.
//
// --tables=N sizes the restaurant (200 unless given; ten open lines a table). Reads
// DUNMO_TEST_DB_HOST, DUNMO_TEST_DB_PORT, DUNMO_TEST_DB_USER, DUNMO_TEST_DB_PASSWORD and
// optionally DUNMO_SOURCE_DIR (where db/schema.sql is; the source tree by default); without a
// server every benchmark is skipped. The benchmark's database is dropped at the end.

#include "BenchDatabase.h"
#include "core/MainThreadQueue.h"
#include "data/TablesManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "database/TableStatements.h"
#include "executor/MariaDbConnection.h"
#include "executor/MariaDbExecutor.h"
#include "executor/SqlExecutor.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <time.h>

namespace {

int g_tables = 200;
int g_spacingMs = 200;
// The bridge's executor while the benchmarks use the real one (it tells where a request's time
// went); owned by the bridge.
executor::MariaDbExecutor* g_bridgeExecutor = nullptr;

void useRealExecutor() {
    if (!g_bridgeExecutor) {
        auto owned = executor::MariaDbExecutor::create();
        owned->readOnCallingThread(true); // as the bridge's own executor
        g_bridgeExecutor = owned.get();
        DatabaseUtils::setExecutor(std::move(owned));
    }
}

struct BenchServer {
    std::unique_ptr<testsupport::TestDatabase> database;
    MYSQL* raw = nullptr; // the plain program's own connection
    std::string problem;
    std::string orderStatement;
    std::string bigOrderStatement;
    std::vector<std::string> orderColumns;
};

BenchServer& server() {
    static BenchServer s;
    return s;
}

std::string tableListStatement() {
    return TableStatements::kTableList;
}

// Creates and fills the benchmark's own database; leaves `problem` set when it cannot.
void setUp() {
    BenchServer& s = server();
    std::optional<testsupport::TestServer> found;
    if (!benchsupport::createDatabase("bench", testsupport::TestDatabase::Content::Schema, found, s.database,
                                      s.problem)) {
        return;
    }
    std::string error;
    const std::string n = std::to_string(g_tables);
    const std::string lines = std::to_string(g_tables * 10);
    const std::string fill =
        "INSERT INTO `table` (name, vitri, vitritronghayngoainha, trangthai, soghengoi, username) "
        "SELECT seq, CONCAT('Raum ', seq % 5), IF(seq % 5 = 4, 'NgoaiNha', 'TrongNha'), "
        "IF(seq % 3 = 0, 'empty', 'occupied'), 2 + seq % 7, '' FROM seq_1_to_" +
        n +
        "; INSERT INTO orders_temp (items_id, tenhang, banso, soluong, giatien, thanhtien, daprintchua, "
        "thoigian) SELECT 1 + seq % 40, CONCAT('Gericht ', seq), 1 + seq % " +
        n + ", 1, 9.90, 9.90, IF(seq % 37 = 0, 'N', 'Y'), NOW() - INTERVAL seq MINUTE FROM seq_1_to_" +
        lines +
        // A long evening's order of 500 lines on a table of its own (not in the table list).
        "; INSERT INTO orders_temp (items_id, tenhang, banso, soluong, giatien, thanhtien, daprintchua, "
        "thoigian) SELECT 1 + seq % 40, CONCAT('Gericht ', seq), 'G500', 1, 9.90, 9.90, 'Y', "
        "NOW() - INTERVAL seq MINUTE FROM seq_1_to_500; ANALYZE TABLE `table`, orders_temp;";
    if (!s.database->exec(fill, &error)) {
        s.problem = "filling the benchmark database failed: " + error;
        return;
    }
    for (const engine::Row& row : s.database->query(
             "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
             "AND TABLE_NAME = 'orders_temp' ORDER BY ORDINAL_POSITION")) {
        s.orderColumns.push_back(row.at("COLUMN_NAME"));
    }
    // One table's open order: its ten lines in the order they were taken.
    s.orderStatement = "SELECT * FROM orders_temp WHERE banso = '2' ORDER BY thoigian, id";
    s.bigOrderStatement = "SELECT * FROM orders_temp WHERE banso = 'G500' ORDER BY thoigian, id";

    s.raw = mysql_init(nullptr);
    unsigned timeout = 5;
    mysql_options(s.raw, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(s.raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(s.raw, found->host.c_str(), found->user.c_str(), found->password.c_str(),
                            s.database->name().c_str(), unsigned(std::atoi(found->port.c_str())), nullptr,
                            0)) {
        s.problem = std::string("the raw client could not connect: ") + mysql_error(s.raw);
        return;
    }

    benchsupport::pointSettingsAt(*found, *s.database);
}

void tearDown() {
    DatabaseUtils::reset();
    BenchServer& s = server();
    if (s.raw) {
        mysql_close(s.raw);
        s.raw = nullptr;
    }
    s.database.reset(); // drops the benchmark's database
}

class AnswerDelegate final : public DatabaseUtilsDelegate {
public:
    void onFinishConnectingDatabaseCallback() override {}
    void onFailConnectingDatabaseCallback(int, const std::string& message) override { failure = message; }
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int, const std::string& message) override { failure = message; }
    void onFinishExecutingQueryCallback(const engine::Rows& rows) override {
        lastRows = rows.size();
        answered = true;
    }
    void onFailExecutingQueryCallback(int, const std::string& message) override { failure = message; }

    std::size_t lastRows = 0;
    bool answered = false;
    std::string failure;
};

// One request from the bridge to the delegate; the main thread sleeps until the worker posts
// the answer, as the frame loop sleeps until it is woken.
bool requestThroughBridge(AnswerDelegate& screen, const std::vector<std::string>& request) {
    screen.answered = false;
    DatabaseUtils::delegate = &screen;
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, request);
    engine::MainThreadQueue& queue = engine::MainThreadQueue::instance();
    while (!screen.answered && screen.failure.empty()) {
        queue.waitForWork(std::chrono::seconds(1));
        queue.drain();
    }
    return screen.failure.empty();
}

std::size_t requestThroughRawClient(const std::string& statement, std::string& failure) {
    MYSQL* raw = server().raw;
    if (mysql_real_query(raw, statement.data(), statement.size()) != 0) {
        failure = mysql_error(raw);
        return 0;
    }
    MYSQL_RES* result = mysql_store_result(raw);
    if (!result) {
        failure = mysql_error(raw);
        return 0;
    }
    std::size_t rows = 0;
    unsigned count = mysql_num_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        unsigned long* lengths = mysql_fetch_lengths(result);
        for (unsigned i = 0; i < count; ++i) {
            benchmark::DoNotOptimize(row[i]);
            benchmark::DoNotOptimize(lengths[i]);
        }
        ++rows;
    }
    mysql_free_result(result);
    return rows;
}

void pause(benchmark::State& state) {
    state.PauseTiming();
    std::this_thread::sleep_for(std::chrono::milliseconds(g_spacingMs));
    state.ResumeTiming();
}

std::vector<std::string> tableListRequest() {
    return TableStatements::tableListRequest();
}

std::vector<std::string> orderRequest(const std::string& statement) {
    std::vector<std::string> request{statement};
    request.insert(request.end(), server().orderColumns.begin(), server().orderColumns.end());
    return request;
}

void bridgeRoundTrip(benchmark::State& state, const std::vector<std::string>& request) {
    if (!server().problem.empty()) {
        state.SkipWithError(server().problem.c_str());
        return;
    }
    useRealExecutor();
    AnswerDelegate screen;
    if (!requestThroughBridge(screen, request)) { // connects
        state.SkipWithError(("the bridge failed: " + screen.failure).c_str());
        return;
    }
    for (auto _ : state) {
        pause(state);
        if (!requestThroughBridge(screen, request)) {
            state.SkipWithError(("the bridge failed: " + screen.failure).c_str());
            return;
        }
    }
    state.counters["rows"] = double(screen.lastRows);
    DatabaseUtils::delegate = nullptr;
}

void rawRoundTrip(benchmark::State& state, const std::string& statement) {
    if (!server().problem.empty()) {
        state.SkipWithError(server().problem.c_str());
        return;
    }
    std::string failure;
    std::size_t rows = 0;
    for (auto _ : state) {
        pause(state);
        rows = requestThroughRawClient(statement, failure);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
    }
    state.counters["rows"] = double(rows);
}

double processCpuMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// CPU time of every thread of the server process, in seconds; negative when unknown.
double serverCpuSeconds() {
    static const long pid = [] {
        const char* datadir = std::getenv("DUNMO_TEST_DB_DATADIR");
        long value = -1;
        if (datadir) {
            std::ifstream in(std::string(datadir) + "/run/mariadbd.pid");
            in >> value;
        }
        return value > 0 ? value : -1L;
    }();
    if (pid <= 0) {
        return -1;
    }
    std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) {
        return -1;
    }
    double total = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') {
            continue;
        }
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        unsigned long long runNs = 0;
        if (in >> runNs) {
            total += double(runNs) / 1e9;
        }
    }
    closedir(dir);
    return total;
}

// The server's CPU time for one refresh of one tablet: the full table list (0) or the read of
// the recent change numbers when nothing changed (1). Reported as the iteration time.
void BM_RefreshServerCpu(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    if (serverCpuSeconds() < 0) {
        state.SkipWithError("the server's CPU time is not readable (set DUNMO_TEST_DB_DATADIR)");
        return;
    }
    const bool changesOnly = state.range(0) == 1;
    std::string failure;
    const std::string statement =
        changesOnly ? TableStatements::changeFiguresRequest().front() : tableListStatement();
    for (auto _ : state) {
        std::this_thread::sleep_for(std::chrono::milliseconds(g_spacingMs));
        double before = serverCpuSeconds();
        requestThroughRawClient(statement, failure);
        if (!failure.empty()) {
            state.SkipWithError(failure.c_str());
            return;
        }
        state.SetIterationTime(serverCpuSeconds() - before);
    }
}
BENCHMARK(BM_RefreshServerCpu)
    ->ArgName("changes_only")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// A busy evening: 30 tablets on the overview, one table changing between two of their 5-second
// refreshes. Each iteration is one such interval: a write to one table (not counted), then every
// tablet's refresh, and the iteration time is the server's CPU time for those refreshes. With
// follow_changes:0 a tablet reads the whole table list whenever the log's figures moved (the
// refresh before it followed the log), with 1 it reads the log's slots and the changed table's
// row (TableChangeWatch, TableStatements), as the overview does now.
void BM_BusyEveningServerCpu(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    if (serverCpuSeconds() < 0) {
        state.SkipWithError("the server's CPU time is not readable (set DUNMO_TEST_DB_DATADIR)");
        return;
    }
    constexpr int kTablets = 30;
    const bool follow = state.range(0) == 1;
    const std::string figures = TableStatements::changeFiguresRequest().front();
    const std::string log = TableStatements::changeLogRequest().front();
    std::vector<TableChangeWatch> tablets(kTablets);
    std::vector<std::string> lastFigures(kTablets);
    long fullReads = 0;
    long changedReads = 0;
    // One tablet's refresh; `first` is its entry (the log, then the whole list).
    auto refresh = [&](int tablet, bool first) {
        engine::Rows look = s.database->query(figures);
        if (!follow) {
            std::string text = look.empty() ? ""
                                            : look.front().at("slots") + " " + look.front().at("total") +
                                                  " " + look.front().at("mixed");
            if (first || text != lastFigures[tablet]) {
                lastFigures[tablet] = text;
                s.database->query(tableListStatement());
                ++fullReads;
            }
            return;
        }
        TableChangeWatch& watch = tablets[tablet];
        if (!first && !watch.figuresMoved(look)) {
            return;
        }
        TableChangeWatch::Reading reading = watch.takeSlots(s.database->query(log));
        if (reading.fullRead) {
            s.database->query(tableListStatement());
            ++fullReads;
        } else if (!reading.names.empty()) {
            s.database->query(TableStatements::changedTables(reading.names));
            ++changedReads;
        }
        watch.commit();
    };
    for (int tablet = 0; tablet < kTablets; ++tablet) {
        refresh(tablet, true);
    }
    fullReads = 0;
    std::string error;
    int turn = 0;
    for (auto _ : state) {
        const std::string table = std::to_string(1 + (turn * 37) % g_tables);
        if (!s.database->exec("UPDATE `table` SET sokhachhang = '" + std::to_string(2 + turn % 5) +
                                  "' WHERE name = '" + table + "'",
                              &error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        ++turn;
        std::this_thread::sleep_for(std::chrono::milliseconds(g_spacingMs));
        const double before = serverCpuSeconds();
        for (int tablet = 0; tablet < kTablets; ++tablet) {
            refresh(tablet, false);
        }
        state.SetIterationTime(serverCpuSeconds() - before);
    }
    // The share of one server core at one interval of 5 s, in per cent.
    state.counters["full_reads"] = benchmark::Counter(double(fullReads), benchmark::Counter::kAvgIterations);
    state.counters["changed_reads"] =
        benchmark::Counter(double(changedReads), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BusyEveningServerCpu)
    ->ArgName("follow_changes")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Raw client and bridge in pairs, in alternating order, each request spaced as above: the
// ratio of the two medians is then taken over the same moments of a busy machine. The
// iteration time is the pair's; the counters give each side's median and the ratio.
void pairedRoundTrips(benchmark::State& state, const std::string& statement,
                      const std::vector<std::string>& request) {
    if (!server().problem.empty()) {
        state.SkipWithError(server().problem.c_str());
        return;
    }
    useRealExecutor();
    AnswerDelegate screen;
    if (!requestThroughBridge(screen, request)) { // connects
        state.SkipWithError(("the bridge failed: " + screen.failure).c_str());
        return;
    }
    std::vector<double> raw;
    std::vector<double> bridge;
    // The process's CPU time for each side's request (the bridge reads on the calling thread,
    // the worker's and the main loop's share included).
    std::vector<double> rawCpu;
    std::vector<double> bridgeCpu;
    // The bridge's requests apart: from the call until the statement goes out (on the main
    // thread, or the worker taking it up), the time with the server (the rows built included),
    // and from the answer to the delegate.
    std::vector<double> toStart;
    std::vector<double> reading;
    std::vector<double> toScreen;
    std::string failure;
    bool rawFirst = true;
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        for (int side = 0; side < 2; ++side) {
            pause(state);
            bool rawNow = (side == 0) == rawFirst;
            const double cpuStart = processCpuMicroseconds();
            auto start = Clock::now();
            bool ok = true;
            if (rawNow) {
                requestThroughRawClient(statement, failure);
                ok = failure.empty();
            } else {
                ok = requestThroughBridge(screen, request);
            }
            const auto end = Clock::now();
            const double cpuUs = processCpuMicroseconds() - cpuStart;
            double us = std::chrono::duration<double, std::micro>(end - start).count();
            if (!ok) {
                state.SkipWithError(rawNow ? failure.c_str() : screen.failure.c_str());
                return;
            }
            (rawNow ? raw : bridge).push_back(us);
            (rawNow ? rawCpu : bridgeCpu).push_back(cpuUs);
            if (!rawNow) {
                const auto times = g_bridgeExecutor->lastRequestTimes();
                auto between = [](Clock::time_point a, Clock::time_point b) {
                    return std::chrono::duration<double, std::micro>(b - a).count();
                };
                toStart.push_back(between(start, times.started));
                reading.push_back(between(times.started, times.answered));
                toScreen.push_back(between(times.answered, end));
            }
        }
        rawFirst = !rawFirst;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["raw_us"] = median(raw);
    state.counters["bridge_us"] = median(bridge);
    state.counters["ratio"] = median(raw) > 0 ? median(bridge) / median(raw) : 0;
    state.counters["raw_cpu_us"] = median(rawCpu);
    state.counters["bridge_cpu_us"] = median(bridgeCpu);
    state.counters["cpu_ratio"] = median(rawCpu) > 0 ? median(bridgeCpu) / median(rawCpu) : 0;
    state.counters["to_start_us"] = median(toStart);
    state.counters["reading_us"] = median(reading);
    state.counters["to_screen_us"] = median(toScreen);
    DatabaseUtils::delegate = nullptr;
}

void BM_TableListPaired(benchmark::State& state) {
    pairedRoundTrips(state, tableListStatement(), tableListRequest());
}
void BM_OneOrderPaired(benchmark::State& state) {
    pairedRoundTrips(state, server().orderStatement, orderRequest(server().orderStatement));
}
void BM_BigOrderPaired(benchmark::State& state) {
    pairedRoundTrips(state, server().bigOrderStatement, orderRequest(server().bigOrderStatement));
}

void BM_TableListRawClient(benchmark::State& state) {
    rawRoundTrip(state, tableListStatement());
}
void BM_TableListThroughBridge(benchmark::State& state) {
    bridgeRoundTrip(state, tableListRequest());
}
void BM_OneOrderRawClient(benchmark::State& state) {
    rawRoundTrip(state, server().orderStatement);
}
void BM_OneOrderThroughBridge(benchmark::State& state) {
    bridgeRoundTrip(state, orderRequest(server().orderStatement));
}

// Building the rows the screens receive from a stored result with the executor's own row builder
// (the asked columns in name order, NULL left out) and letting them go again: what the answer's
// rows cost apart from the server.
void buildingRows(benchmark::State& state, const std::string& statement,
                  const std::vector<std::string>& columns) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    if (mysql_real_query(s.raw, statement.data(), statement.size()) != 0) {
        state.SkipWithError(mysql_error(s.raw));
        return;
    }
    MYSQL_RES* result = mysql_store_result(s.raw);
    for (auto _ : state) {
        mysql_data_seek(result, 0);
        const executor::RowBuilder builder(mysql_fetch_fields(result), mysql_num_fields(result),
                                           columns.data(), columns.data() + columns.size());
        engine::Rows rows;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            rows.push_back(builder.build(row, mysql_fetch_lengths(result)));
        }
        benchmark::DoNotOptimize(rows);
    }
    mysql_free_result(result);
}

void BM_TableListBuildingRows(benchmark::State& state) {
    buildingRows(state, tableListStatement(), TableStatements::tableColumns());
}
void BM_OneOrderBuildingRows(benchmark::State& state) {
    buildingRows(state, server().orderStatement, server().orderColumns);
}
void BM_BigOrderBuildingRows(benchmark::State& state) {
    buildingRows(state, server().bigOrderStatement, server().orderColumns);
}

// An executor whose worker thread answers at once with rows made beforehand (outside the
// timing), through the main-thread queue as the real one does: the bridge's hand-over alone.
class ReadyAnswerExecutor final : public executor::SqlExecutor {
public:
    explicit ReadyAnswerExecutor(engine::Rows rows) : m_rows(std::move(rows)), m_worker([this] { run(); }) {}
    // Makes the next answer's rows (a copy of the table list).
    void prepareAnswer() {
        std::lock_guard lock(m_mutex);
        m_ready.push_back(m_rows);
    }
    ~ReadyAnswerExecutor() override {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        m_worker.join();
    }
    void setListener(executor::SqlExecutorListener* listener) override { m_listener = listener; }
    void connect(executor::RequestId id, const executor::ConnectParameters&) override {
        push([this, id] { post([id](executor::SqlExecutorListener& l) { l.onConnected(id); }); });
    }
    void execute(executor::RequestId id, int, std::vector<std::string>) override {
        push([this, id] {
            engine::Rows answer;
            {
                std::lock_guard lock(m_mutex);
                if (!m_ready.empty()) {
                    answer = std::move(m_ready.front());
                    m_ready.pop_front();
                }
            }
            post(
                [id, rows = std::move(answer)](executor::SqlExecutorListener& l) { l.onExecuted(id, rows); });
        });
    }
    void close() override {}

private:
    void push(std::function<void()> task) {
        {
            std::lock_guard lock(m_mutex);
            m_tasks.push_back(std::move(task));
        }
        m_wake.notify_one();
    }
    void post(std::function<void(executor::SqlExecutorListener&)> call) {
        engine::MainThreadQueue::instance().post([this, call = std::move(call)] {
            if (m_listener) {
                call(*m_listener);
            }
        });
    }
    void run() {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || !m_tasks.empty(); });
                if (m_stopping) {
                    return;
                }
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            task();
        }
    }

    engine::Rows m_rows;
    std::deque<engine::Rows> m_ready;
    executor::SqlExecutorListener* m_listener = nullptr;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::function<void()>> m_tasks;
    bool m_stopping = false;
    std::thread m_worker;
};

void BM_TableListHandOver(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    auto owned = std::make_unique<ReadyAnswerExecutor>(s.database->query(tableListStatement()));
    ReadyAnswerExecutor* executor = owned.get();
    DatabaseUtils::setExecutor(std::move(owned));
    AnswerDelegate screen;
    std::vector<std::string> request = tableListRequest();
    executor->prepareAnswer();
    requestThroughBridge(screen, request);
    for (auto _ : state) {
        state.PauseTiming();
        executor->prepareAnswer();
        state.ResumeTiming();
        if (!requestThroughBridge(screen, request)) {
            state.SkipWithError(screen.failure.c_str());
            break;
        }
    }
    DatabaseUtils::delegate = nullptr;
    DatabaseUtils::setExecutor(nullptr);
    g_bridgeExecutor = nullptr;
}

BENCHMARK(BM_TableListRawClient)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableListThroughBridge)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneOrderRawClient)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneOrderThroughBridge)->Iterations(10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableListPaired)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneOrderPaired)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BigOrderPaired)->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableListBuildingRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneOrderBuildingRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BigOrderBuildingRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableListHandOver)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    // --tables=N and --spacing-ms=N are this program's; the rest goes to the benchmark library.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tables=", 9) == 0) {
            g_tables = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--spacing-ms=", 13) == 0) {
            g_spacingMs = std::max(0, std::atoi(argv[i] + 13));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("tables", std::to_string(g_tables));
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    tearDown();
    benchmark::Shutdown();
    return 0;
}
