// The order screen of a table with 500 open lines at tablet size (1200 x 1920, software
// renderer), against the test server:
//   - opening the table, from the screen's request to the first frame that shows the lines,
//     beside the time a plain program on the C client takes for the same statement and its
//     rows (every value touched) in the same run;
//   - one frame of scrolling the order list, for 500 lines and for 20, which is also what one
//     drawn frame of this screen costs.
// The opening takes the entry frame (drawn while the answer is on its way) and the frame that
// takes the answer in and draws it; with the software renderer at this size each of them costs
// about what a scrolling frame costs.
//
// Reads DUNMO_TEST_DB_HOST, DUNMO_TEST_DB_PORT, DUNMO_TEST_DB_USER, DUNMO_TEST_DB_PASSWORD;
// without a server every benchmark is skipped.
#include "BenchDatabase.h"
#include "core/Rows.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "objects/RowConversions.h"
#include "screens/OrderViewController.h"
#include "storage/KeyValueStore.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>
#include <mysql.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

using namespace engine;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1920;
// Table 4 gets the long order, table 6 a short one; both are free in the demo restaurant.
constexpr const char* kLongTable = "4";
constexpr const char* kShortTable = "6";
constexpr int kLongLines = 500;
constexpr int kShortLines = 20;

struct BenchServer {
    std::unique_ptr<testsupport::TestDatabase> database;
    std::string problem;
};

BenchServer& server() {
    static BenchServer s;
    return s;
}

std::string orderStatement(const std::string& table) {
    return "SELECT * FROM orders_temp WHERE banso = '" + DatabaseUtils::escapeString(table) +
           "' ORDER BY thoigian asc, id asc";
}

void setUp() {
    BenchServer& s = server();
    std::optional<testsupport::TestServer> found;
    if (!benchsupport::createDatabase("bench_order", testsupport::TestDatabase::Content::SchemaAndDemo, found,
                                      s.database, s.problem)) {
        return;
    }
    std::string error;
    // Dishes of the menu, some with notes and extras, a few not yet sent.
    auto fill = [](const char* table, int lines) {
        return std::string(
                   "INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, orig_price_from_item, "
                   "orig_price_no_extra, thanhtien, banso, daprintchua, thoigian, thutukhachtrenban, "
                   "ghichu, phanangomco, phanangomco_value) SELECT 1 + seq % 30, CONCAT('Gericht ', seq), "
                   "1 + seq % 3, 9.90, 9.90, 9.90, 9.90 * (1 + seq % 3), '") +
               table + "', IF(seq % 9 = 0, 'N', 'Y'), NOW() - INTERVAL seq SECOND, 1 + seq % 4, " +
               "IF(seq % 5 = 0, 'ohne Zwiebeln', NULL), IF(seq % 7 = 0, 'Extra Tofu', NULL), " +
               "IF(seq % 7 = 0, 1.50, NULL) FROM seq_1_to_" + std::to_string(lines) + ";";
    };
    if (!s.database->exec(fill(kLongTable, kLongLines) + fill(kShortTable, kShortLines) +
                              " ANALYZE TABLE orders_temp;",
                          &error)) {
        s.problem = "filling the benchmark database failed: " + error;
        return;
    }
    benchsupport::pointSettingsAt(*found, *s.database);

    if (!Application::instance().openHeadless(kWidth, kHeight)) {
        s.problem = "no offscreen display";
        return;
    }
    const auto profile = std::filesystem::temp_directory_path() /
                         ("dunmo-bench-order-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(profile);
    KeyValueStore::instance().setProfileDirectory(profile.string());
    LanguageManager::preload();
    DataManager* data = DataManager::getInstance();
    data->userName = "Minh Nguyễn";
    data->userDisplayName = "Minh Nguyễn";
    data->userPasswordHash = "ad2a5d9e0a4bbae9d8e5e1de66cfb2e5"; // any digest: someone is signed in
}

void tearDown() {
    Director::getInstance().resetForTests();
    DatabaseUtils::reset();
    server().database.reset();
}

RefPtr<TableObject> tableNamed(const std::string& name) {
    Rows rows = server().database->query("select t.*, NULL as daprintchua from `table` t where t.name = '" +
                                         DatabaseUtils::escapeString(name) + "'");
    return rows.empty() ? nullptr : RowConversions::tableFromRow(rows.front());
}

// Runs frames until the bridge is idle (at most 10 s).
bool waitIdle() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
        Director::getInstance().frame(0);
        if (!DatabaseUtils::isQuerying && !Director::getInstance().hasPendingSceneChange()) {
            return true;
        }
        std::this_thread::yield();
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

// Opens the order of `table` and returns the screen once its lines are drawn: the frame loop
// runs (without waiting for the display) until the frame in which the order's answer arrived,
// which also draws it. The entry frame draws the screen before the answer is in.
OrderViewController* openOrder(TableObject* table, std::size_t expectedLines) {
    Director& director = Director::getInstance();
    RefPtr<Scene> scene = OrderViewController::createScene(table);
    auto* screen = static_cast<OrderViewController*>(scene->getChildByTag(1));
    director.runWithScene(scene);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (table->currentReceipt->lines.size() < expectedLines) {
        director.frame(0);
        if (std::chrono::steady_clock::now() > deadline) {
            return nullptr;
        }
    }
    return screen;
}

// What a plain program on the C client does for the same order: the statement, the stored
// result, every value and length of every row touched.
void BM_OrderOpenRawClient(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    MYSQL* raw = s.database->connection();
    const std::string statement = orderStatement(kLongTable);
    std::size_t rows = 0;
    for (auto _ : state) {
        if (mysql_real_query(raw, statement.data(), statement.size()) != 0) {
            state.SkipWithError(mysql_error(raw));
            return;
        }
        MYSQL_RES* result = mysql_store_result(raw);
        const unsigned count = mysql_num_fields(result);
        rows = 0;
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
BENCHMARK(BM_OrderOpenRawClient)->Unit(benchmark::kMillisecond);

void BM_OrderOpen(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    Director& director = Director::getInstance();
    // A first opening connects and loads the menu, as the first table of a shift does.
    director.resetForTests();
    RefPtr<TableObject> warm = tableNamed(kLongTable);
    if (!openOrder(warm.get(), kLongLines) || !waitIdle()) {
        state.SkipWithError("the order did not load");
        return;
    }
    std::size_t shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        director.resetForTests();
        RefPtr<TableObject> table = tableNamed(kLongTable);
        state.ResumeTiming();
        OrderViewController* screen = openOrder(table.get(), kLongLines);
        state.PauseTiming();
        if (!screen) {
            state.SkipWithError("the order did not load");
            return;
        }
        shown = screen->getDisplayedLines().size();
        waitIdle(); // the menu groups that follow the order
        state.ResumeTiming();
    }
    state.counters["rows_shown"] = static_cast<double>(shown);
    director.resetForTests();
}
BENCHMARK(BM_OrderOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame in which the order list moves by a few pixels (alternately down and up), drawn.
void BM_OrderScrollFrame(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    const bool longOrder = state.range(0) == kLongLines;
    Director& director = Director::getInstance();
    director.resetForTests();
    RefPtr<TableObject> table = tableNamed(longOrder ? kLongTable : kShortTable);
    OrderViewController* screen = openOrder(table.get(), longOrder ? kLongLines : kShortLines);
    if (!screen || !waitIdle()) {
        state.SkipWithError("the order did not load");
        return;
    }
    ListView* list = screen->getOrderList();
    const Vec2 middle = (list->minContainerOffset() + list->maxContainerOffset()) * 0.5f;
    float step = 7;
    for (auto _ : state) {
        step = -step;
        list->setContentOffset(middle + Vec2(0, step), ListView::Animated::No);
        director.frame(1.f / 60);
    }
    state.counters["lines"] = static_cast<double>(screen->getDisplayedLines().size());
    state.counters["cells_in_sight"] = static_cast<double>(list->visibleCellCount());
    director.resetForTests();
}
BENCHMARK(BM_OrderScrollFrame)
    ->ArgName("lines")
    ->Arg(kShortLines)
    ->Arg(kLongLines)
    ->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    tearDown();
    benchmark::Shutdown();
    // The profile folder made for the screens goes too.
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::temp_directory_path() /
                                    ("dunmo-bench-order-" + std::to_string(static_cast<long>(getpid()))),
                                ignored);
    return 0;
}
