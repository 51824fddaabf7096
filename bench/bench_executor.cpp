// The table overview's table list over 200 tables and 2,000 open lines: once through the
// bridge (executeQueryType to the delegate's callback, across the worker thread and the
// main-thread queue) and once through the raw C client on the same server, plus the plan the
// server chooses for it.
//
// Reads DUNMO_TEST_DB_HOST, DUNMO_TEST_DB_PORT, DUNMO_TEST_DB_USER, DUNMO_TEST_DB_PASSWORD
// and optionally DUNMO_SOURCE_DIR (where db/schema.sql is; the source tree by default);
// without a server every benchmark is skipped.

#include "core/MainThreadQueue.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

namespace {

const char* const TableListStatement =
    "select t.*, t3.daprintchua from `table` t left join (select distinct t2.name, d.daprintchua from "
    "`table` t2 "
    "left join orders_temp d on t2.name = d.banso where d.daprintchua = 'N') t3 on t.name = t3.name WHERE "
    "t.vitri is not null order by length(t.name), t.name asc";
const std::vector<std::string> TableListColumns{
    "id",        "name",        "taichohaymangve", "vitritronghayngoainha", "trangthai",
    "thoigian",  "giam",        "sokhachhang",     "nguoigiaohang",         "vitri",
    "soghengoi", "daprintchua", "username"};

struct BenchServer {
    std::unique_ptr<testsupport::TestDatabase> database;
    std::string problem;
    MYSQL* raw() const { return database->connection(); }
};

BenchServer& server() {
    static BenchServer s;
    return s;
}

// Creates and fills the benchmark's own database; leaves `problem` set when it cannot.
void setUp() {
    BenchServer& s = server();
    std::string missing;
    auto found = testsupport::TestServer::fromEnvironment(&missing);
    if (!found) {
        s.problem = "set " + missing + " (and the other DUNMO_TEST_DB_* variables) to run against a server";
        return;
    }
    std::string error;
    s.database = testsupport::TestDatabase::create(*found, "bench",
                                                   testsupport::TestDatabase::Content::Schema, &error);
    if (!s.database) {
        s.problem = "cannot create the benchmark database: " + error;
        return;
    }
    const std::string fill =
        "INSERT INTO `table` (name, vitri, vitritronghayngoainha, trangthai, soghengoi, username) "
        "SELECT seq, CONCAT('Raum ', seq % 5), IF(seq % 5 = 4, 'NgoaiNha', 'TrongNha'), "
        "IF(seq % 3 = 0, 'empty', 'occupied'), 2 + seq % 7, '' FROM seq_1_to_200; "
        "INSERT INTO orders_temp (items_id, tenhang, banso, soluong, giatien, thanhtien, daprintchua, "
        "thoigian) "
        "SELECT 1 + seq % 40, CONCAT('Gericht ', seq), 1 + seq % 200, 1, 9.90, 9.90, IF(seq % 37 = 0, 'N', "
        "'Y'), "
        "NOW() - INTERVAL seq MINUTE FROM seq_1_to_2000; ANALYZE TABLE `table`, orders_temp;";
    if (!s.database->exec(fill, &error)) {
        s.problem = "filling the benchmark database failed: " + error;
        return;
    }

    std::printf("EXPLAIN of the table list over 200 tables and 2,000 open lines:\n");
    for (const engine::Row& row : s.database->query(std::string("EXPLAIN ") + TableListStatement)) {
        std::printf(" ");
        for (const auto& [name, value] : row) {
            std::printf(" %s=%s", name.c_str(), value.c_str());
        }
        std::printf("\n");
    }
    std::fflush(stdout);

    InstallationSettings& settings = InstallationSettings::instance();
    settings.set("server", found->host);
    settings.set("port", found->port);
    settings.set("database", s.database->name());
    settings.set("username", found->user);
    settings.set("password", found->password);
}

void tearDown() {
    DatabaseUtils::reset();
    server().database.reset(); // drops the benchmark's database
}

class CountingDelegate final : public DatabaseUtilsDelegate {
public:
    void onFinishConnectingDatabaseCallback() override {}
    void onFailConnectingDatabaseCallback(int, const std::string& message) override { failure = message; }
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int, const std::string& message) override { failure = message; }
    void onFinishExecutingQueryCallback(const engine::Rows& rows) override {
        lastRows = rows.size();
        ++answers;
    }
    void onFailExecutingQueryCallback(int, const std::string& message) override { failure = message; }

    std::size_t lastRows = 0;
    long answers = 0;
    std::string failure;
};

// One request from the bridge to the delegate, the main thread polling its queue as the frame
// loop does (without the frame wait).
bool requestTableList(CountingDelegate& screen) {
    long before = screen.answers;
    DatabaseUtils::delegate = &screen;
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, [] {
        std::vector<std::string> params{TableListStatement};
        params.insert(params.end(), TableListColumns.begin(), TableListColumns.end());
        return params;
    }());
    while (screen.answers == before && screen.failure.empty()) {
        if (engine::MainThreadQueue::instance().drain() == 0) {
            std::this_thread::yield();
        }
    }
    return screen.failure.empty();
}

void BM_TableListThroughBridge(benchmark::State& state) {
    if (!server().problem.empty()) {
        state.SkipWithError(server().problem.c_str());
        return;
    }
    CountingDelegate screen;
    if (!requestTableList(screen)) {
        state.SkipWithError(("the bridge failed: " + screen.failure).c_str());
        return;
    }
    for (auto _ : state) {
        if (!requestTableList(screen)) {
            state.SkipWithError(("the bridge failed: " + screen.failure).c_str());
            return;
        }
    }
    state.counters["rows"] = static_cast<double>(screen.lastRows);
    DatabaseUtils::delegate = nullptr;
}

void BM_TableListRawClient(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        if (mysql_real_query(s.raw(), TableListStatement, std::strlen(TableListStatement)) != 0) {
            state.SkipWithError(mysql_error(s.raw()));
            return;
        }
        MYSQL_RES* result = mysql_store_result(s.raw());
        rows = 0;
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
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The raw client again, also building the rows the screens receive (name to text, NULL left
// out): separates the cost of the rows from the cost of the thread hand-over.
void BM_TableListRawClientBuildingRows(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    for (auto _ : state) {
        if (mysql_real_query(s.raw(), TableListStatement, std::strlen(TableListStatement)) != 0) {
            state.SkipWithError(mysql_error(s.raw()));
            return;
        }
        MYSQL_RES* result = mysql_store_result(s.raw());
        unsigned count = mysql_num_fields(result);
        MYSQL_FIELD* fields = mysql_fetch_fields(result);
        engine::Rows rows;
        while (MYSQL_ROW row = mysql_fetch_row(result)) {
            unsigned long* lengths = mysql_fetch_lengths(result);
            engine::Row record;
            for (unsigned i = 0; i < count; ++i) {
                if (row[i]) {
                    record[fields[i].name] = std::string(row[i], lengths[i]);
                }
            }
            rows.push_back(std::move(record));
        }
        mysql_free_result(result);
        benchmark::DoNotOptimize(rows);
    }
}

BENCHMARK(BM_TableListRawClient)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableListRawClientBuildingRows)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TableListThroughBridge)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    tearDown();
    benchmark::Shutdown();
    return 0;
}
