// "My shift" for a waiter with 2,000 receipts on the day and a few open tables, at tablet size
// (1200 x 1920, software renderer), against the test server:
//   - opening the screen, from its first request to the frame that shows the figures (four
//     reads one after the other: the server's date, the opening cash, the receipt figures, the
//     open tables);
//   - the same four statements and their rows on the plain C client, in the same run;
//   - one drawn frame of the screen (the whole picture).
// The goal: the figures are on the screen within one frame of 60 Hz (16.7 ms) of what the
// statements themselves take; the opening includes the entry frame, drawn while the first read
// is on its way, and the frame that shows the figures.
//
// Reads DUNMO_TEST_DB_HOST, DUNMO_TEST_DB_PORT, DUNMO_TEST_DB_USER, DUNMO_TEST_DB_PASSWORD;
// without a server every benchmark is skipped.
#include "BenchDatabase.h"
#include "core/Rows.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/ReceiptStatements.h"
#include "database/ShiftStatements.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "storage/KeyValueStore.h"
#include "engine/Scene.h"
#include "screens/ShiftViewController.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using namespace engine;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1920;
constexpr int kReceipts = 2000;
constexpr const char* kWaiter = "Minh Nguyễn";

struct BenchServer {
    std::unique_ptr<testsupport::TestDatabase> database;
    std::string problem;
    CalendarTime today;
};

BenchServer& server() {
    static BenchServer s;
    return s;
}

void setUp() {
    BenchServer& s = server();
    std::optional<testsupport::TestServer> found;
    if (!benchsupport::createDatabase("bench_shift", testsupport::TestDatabase::Content::SchemaAndDemo, found,
                                      s.database, s.problem)) {
        return;
    }
    const std::string year = s.database->scalar("SELECT YEAR(CURDATE())");
    auto date = ReceiptStatements::parseDate(s.database->scalar("SELECT CURDATE()"));
    if (!date) {
        s.problem = "the server did not tell its date";
        return;
    }
    s.today = *date;
    // The waiter's day: cash with and without a receipt, cards with tips, vouchers, checks,
    // hospitality receipts, some settled; other waiters' receipts beside them.
    const std::string fill =
        "INSERT INTO orders_" + year +
        " (id, ngaymua, nhanvien, banso, thoigian, cachtra, giatien, tienkhachdua, tientip, tienthoilai, "
        "tiengutschein, tiencheck, linktodetails, loaiin, bewirtung, dathanhtoantienvoinhanvienchua) SELECT "
        "CONCAT('1-', DATE_FORMAT(CURDATE(), '%d%m%Y'), '-', LPAD(seq + 100, 5, '0')), CURDATE(), IF(seq % 10 = "
        "0, 'Seán O''Brien', 'Minh Nguyễn'), 1 + seq % 40, NOW() - INTERVAL seq SECOND, IF(seq % 3 = 0, "
        "'CreditCard', 'TienMat'), 10 + seq % 50, 20 + seq % 50, IF(seq % 3 = 0, 1.50, 0), IF(seq % 3 = 0, 0, "
        "10), IF(seq % 11 = 0, 5, 0), IF(seq % 13 = 0, 5, 0), CONCAT('bench-', seq), IF(seq % 7 = 0, 'None', "
        "IF(seq % 17 = 0, 'BON_BS', 'BON')), IF(seq % 17 = 0, 'Y', 'N'), IF(seq % 4 = 0, 'Y', 'N') FROM seq_1_to_" +
        std::to_string(kReceipts + kReceipts / 9) + "; ANALYZE TABLE orders_" + year + ";";
    std::string error;
    if (!s.database->exec(fill, &error)) {
        s.problem = "filling the benchmark database failed: " + error;
        return;
    }
    benchsupport::pointSettingsAt(*found, *s.database);
    if (!Application::instance().openHeadless(kWidth, kHeight)) {
        s.problem = "no offscreen display";
        return;
    }
    const auto profile = std::filesystem::temp_directory_path() /
                         ("dunmo-bench-shift-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(profile);
    KeyValueStore::instance().setProfileDirectory(profile.string());
    LanguageManager::preload();
    DataManager* data = DataManager::getInstance();
    data->userName = kWaiter;
    data->userDisplayName = kWaiter;
    data->userPasswordHash = "ad2a5d9e0a4bbae9d8e5e1de66cfb2e5"; // any digest: someone is signed in
}

void tearDown() {
    Director::getInstance().resetForTests();
    DatabaseUtils::reset();
    server().database.reset();
}

// Opens the screen and runs frames (without waiting for the display) until the frame that shows
// the figures.
ShiftViewController* openShift() {
    Director& director = Director::getInstance();
    RefPtr<Scene> scene = ShiftViewController::createScene();
    auto* screen = static_cast<ShiftViewController*>(scene->getChildByTag(1));
    director.runWithScene(scene);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (screen->getLines().empty()) {
        director.frame(0);
        if (std::chrono::steady_clock::now() > deadline) {
            return nullptr;
        }
    }
    return screen;
}

// The four statements of an opening on the plain C client, every value of every row touched.
void BM_ShiftStatementsRawClient(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    MYSQL* raw = s.database->connection();
    const std::vector<std::string> statements = {
        ReceiptStatements::kServerDateStatement, ShiftStatements::openingCash(kWaiter),
        ShiftStatements::receiptFigures(kWaiter, s.today, ReceiptStatements::tabletYear()),
        ShiftStatements::openTables(kWaiter)};
    for (auto _ : state) {
        for (const std::string& statement : statements) {
            if (mysql_real_query(raw, statement.data(), statement.size()) != 0) {
                state.SkipWithError(mysql_error(raw));
                return;
            }
            MYSQL_RES* result = mysql_store_result(raw);
            const unsigned count = mysql_num_fields(result);
            while (MYSQL_ROW row = mysql_fetch_row(result)) {
                unsigned long* lengths = mysql_fetch_lengths(result);
                for (unsigned i = 0; i < count; ++i) {
                    benchmark::DoNotOptimize(row[i]);
                    benchmark::DoNotOptimize(lengths[i]);
                }
            }
            mysql_free_result(result);
        }
    }
}
BENCHMARK(BM_ShiftStatementsRawClient)->Unit(benchmark::kMillisecond);

void BM_ShiftOpen(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    Director& director = Director::getInstance();
    director.resetForTests();
    if (!openShift()) { // connects first, as the first request of a shift does
        state.SkipWithError("the shift did not load");
        return;
    }
    std::int64_t receipts = 0;
    for (auto _ : state) {
        state.PauseTiming();
        director.resetForTests();
        state.ResumeTiming();
        ShiftViewController* screen = openShift();
        state.PauseTiming();
        if (!screen) {
            state.SkipWithError("the shift did not load");
            return;
        }
        receipts = screen->getFigures().all.count;
        state.ResumeTiming();
    }
    state.counters["receipts"] = static_cast<double>(receipts);
    director.resetForTests();
}
BENCHMARK(BM_ShiftOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// One whole frame of the screen with its figures, drawn.
void BM_ShiftFrame(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    Director& director = Director::getInstance();
    director.resetForTests();
    if (!openShift()) {
        state.SkipWithError("the shift did not load");
        return;
    }
    for (auto _ : state) {
        director.markDirty();
        director.frame(1.f / 60);
    }
    director.resetForTests();
}
BENCHMARK(BM_ShiftFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    tearDown();
    benchmark::Shutdown();
    // The profile folder made for the screen goes too.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("dunmo-bench-shift-" + std::to_string(static_cast<long>(getpid()))),
                                ignored);
    return 0;
}
