// The table overview's table list over 200 tables and 2,000 open lines: once through the
// bridge (executeQueryType to the delegate's callback, across the worker thread and the
// main-thread queue) and once through the raw C client on the same server, plus the plan the
// server chooses for it.
//
// Reads DUNMO_TEST_DB_HOST, DUNMO_TEST_DB_PORT, DUNMO_TEST_DB_USER, DUNMO_TEST_DB_PASSWORD
// and optionally DUNMO_SOURCE_DIR (where db/schema.sql is; the source tree by default);
// without a server every benchmark is skipped.

#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "engine/MainThreadQueue.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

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
    std::string host, port, user, password, sourceDir, database;
    std::string problem;
    MYSQL* raw = nullptr;
};

BenchServer& server() {
    static BenchServer s;
    return s;
}

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool runScript(MYSQL* mysql, const std::string& sql) {
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0) {
        return false;
    }
    for (;;) {
        if (MYSQL_RES* result = mysql_store_result(mysql)) {
            mysql_free_result(result);
        }
        int next = mysql_next_result(mysql);
        if (next == -1) {
            return true;
        }
        if (next > 0) {
            return false;
        }
    }
}

// Creates and fills the benchmark's own database; leaves `problem` set when it cannot.
void setUp() {
    BenchServer& s = server();
    s.host = env("DUNMO_TEST_DB_HOST");
    s.port = env("DUNMO_TEST_DB_PORT");
    s.user = env("DUNMO_TEST_DB_USER");
    s.password = env("DUNMO_TEST_DB_PASSWORD");
    s.sourceDir = env("DUNMO_SOURCE_DIR");
#ifdef DUNMO_SOURCE_DIR
    if (s.sourceDir.empty()) {
        s.sourceDir = DUNMO_SOURCE_DIR; // the tree this benchmark was built from
    }
#endif
    if (s.host.empty() || s.port.empty() || s.user.empty() || s.password.empty() || s.sourceDir.empty()) {
        s.problem = "set DUNMO_TEST_DB_HOST, _PORT, _USER and _PASSWORD to run against a server";
        return;
    }
    std::ifstream in(s.sourceDir + "/db/schema.sql");
    std::stringstream schema;
    schema << in.rdbuf();
    if (!in) {
        s.problem = "cannot read db/schema.sql under DUNMO_SOURCE_DIR";
        return;
    }
    s.database = "dunmo_bench_" + std::to_string(getpid());
    s.raw = mysql_init(nullptr);
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(s.raw, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(s.raw, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    if (!mysql_real_connect(s.raw, s.host.c_str(), s.user.c_str(), s.password.c_str(), nullptr,
                            std::atoi(s.port.c_str()), nullptr,
                            CLIENT_MULTI_STATEMENTS | CLIENT_FOUND_ROWS)) {
        s.problem = std::string("cannot connect: ") + mysql_error(s.raw);
        return;
    }
    std::string fill =
        "CREATE DATABASE `" + s.database + "` CHARACTER SET utf8mb4; USE `" + s.database + "`; " +
        schema.str() +
        "INSERT INTO `table` (name, vitri, vitritronghayngoainha, trangthai, soghengoi, username) "
        "SELECT seq, CONCAT('Raum ', seq % 5), IF(seq % 5 = 4, 'NgoaiNha', 'TrongNha'), "
        "IF(seq % 3 = 0, 'empty', 'occupied'), 2 + seq % 7, '' FROM seq_1_to_200; "
        "INSERT INTO orders_temp (items_id, tenhang, banso, soluong, giatien, thanhtien, daprintchua, "
        "thoigian) "
        "SELECT 1 + seq % 40, CONCAT('Gericht ', seq), 1 + seq % 200, 1, 9.90, 9.90, IF(seq % 37 = 0, 'N', "
        "'Y'), "
        "NOW() - INTERVAL seq MINUTE FROM seq_1_to_2000; ANALYZE TABLE `table`, orders_temp;";
    if (!runScript(s.raw, fill)) {
        s.problem = std::string("filling the benchmark database failed: ") + mysql_error(s.raw);
        return;
    }

    std::printf("EXPLAIN of the table list over 200 tables and 2,000 open lines:\n");
    std::string explain = std::string("EXPLAIN ") + TableListStatement;
    if (mysql_real_query(s.raw, explain.data(), explain.size()) == 0) {
        if (MYSQL_RES* result = mysql_store_result(s.raw)) {
            unsigned count = mysql_num_fields(result);
            MYSQL_FIELD* fields = mysql_fetch_fields(result);
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                std::printf(" ");
                for (unsigned i = 0; i < count; ++i) {
                    std::printf(" %s=%s", fields[i].name, row[i] ? row[i] : "NULL");
                }
                std::printf("\n");
            }
            mysql_free_result(result);
        }
    }
    std::fflush(stdout);

    InstallationSettings& settings = InstallationSettings::instance();
    settings.set("server", s.host);
    settings.set("port", s.port);
    settings.set("database", s.database);
    settings.set("username", s.user);
    settings.set("password", s.password);
}

void tearDown() {
    BenchServer& s = server();
    DatabaseUtils::reset();
    if (s.raw) {
        if (!s.database.empty()) {
            std::string drop = "DROP DATABASE IF EXISTS `" + s.database + "`";
            mysql_real_query(s.raw, drop.data(), drop.size());
        }
        mysql_close(s.raw);
    }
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
        if (mysql_real_query(s.raw, TableListStatement, std::strlen(TableListStatement)) != 0) {
            state.SkipWithError(mysql_error(s.raw));
            return;
        }
        MYSQL_RES* result = mysql_store_result(s.raw);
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
        if (mysql_real_query(s.raw, TableListStatement, std::strlen(TableListStatement)) != 0) {
            state.SkipWithError(mysql_error(s.raw));
            return;
        }
        MYSQL_RES* result = mysql_store_result(s.raw);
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
