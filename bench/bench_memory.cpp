// Resident memory of the application at tablet size (1200 x 1920, software renderer) against the
// test server's copy of the demo restaurant, started as the application starts (sign-in screen
// first) with the real screens behind the navigator:
//   - after visiting every screen once, each reached the way a waiter or a manager reaches it
//     (pushed over the table overview and left again), its requests answered and its frames drawn;
//   - over 1,000 visits of one table's order screen from the overview: resident memory after 0,
//     100, ..., 1,000 visits and the growth from the first reading to the last.
// Resident memory is the process's VmRSS (/proc/self/status), libraries and the frame buffer
// included. Each benchmark runs once: the figures are readings, not times.
//
// Reads DUNMO_TEST_DB_HOST, DUNMO_TEST_DB_PORT, DUNMO_TEST_DB_USER, DUNMO_TEST_DB_PASSWORD;
// without a server every benchmark is skipped. --visits=N changes the 1,000.
#include "BenchDatabase.h"
#include "app/AppDelegate.h"
#include "app/Navigator.h"
#include "core/Rows.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "data/ReceiptsManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FontCache.h"
#include "objects/RowConversions.h"
#include "screens/HomeViewController.h"
#include "screens/ScreenNavigator.h"
#include "storage/KeyValueStore.h"
#include "support/TestDatabase.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <malloc.h>
#include <unistd.h>

using namespace engine;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1920;
int g_visits = 1000;

struct BenchServer {
    std::unique_ptr<testsupport::TestDatabase> database;
    std::string problem;
    std::filesystem::path profile;
};

BenchServer& server() {
    static BenchServer s;
    return s;
}

// The process's resident memory in MB.
double residentMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::atof(line.c_str() + 6) / 1024.0;
        }
    }
    return 0;
}

void setUp() {
    BenchServer& s = server();
    std::optional<testsupport::TestServer> found;
    if (!benchsupport::createDatabase("bench_memory", testsupport::TestDatabase::Content::SchemaAndDemo,
                                      found, s.database, s.problem)) {
        return;
    }
    benchsupport::pointSettingsAt(*found, *s.database);

    if (!Application::instance().openHeadless(kWidth, kHeight)) {
        s.problem = "no offscreen display";
        return;
    }
    s.profile = std::filesystem::temp_directory_path() /
                ("dunmo-bench-memory-" + std::to_string(static_cast<long>(getpid())));
    std::filesystem::create_directories(s.profile);
    KeyValueStore::instance().setProfileDirectory(s.profile.string());
    AppDelegate::installDatabaseHooks();
    Navigator::install(std::make_unique<ScreenNavigator>());
    if (!AppDelegate::applicationDidFinishLaunching([] { return HomeViewController::createScene(); })) {
        s.problem = "the sign-in screen could not be built";
    }
}

void tearDown() {
    Director::getInstance().resetForTests();
    Navigator::install(nullptr);
    DatabaseUtils::reset();
    server().database.reset();
    std::error_code ignored;
    if (!server().profile.empty()) {
        std::filesystem::remove_all(server().profile, ignored);
    }
}

// Runs frames of 1/60 s until no answer is on its way, no scene change is waiting and a few
// frames have passed (at most 10 s); false when the screen never settled.
bool settle() {
    Director& director = Director::getInstance();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int quietFrames = 0;
    while (quietFrames < 3) {
        director.frame(1.f / 60);
        if (director.isBusy() || director.hasPendingSceneChange()) {
            quietFrames = 0;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        } else {
            ++quietFrames;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
    }
    return true;
}

// A waiter who has signed in and counted the opening cash.
void signIn() {
    DataManager* data = DataManager::getInstance();
    data->userName = "Minh Nguyễn";
    data->userDisplayName = "Minh Nguyễn";
    data->userPasswordHash = DatabaseUtils::md5Hex("2222");
}

RefPtr<TableObject> tableNamed(const std::string& name) {
    Rows rows = server().database->query("select t.*, NULL as daprintchua from `table` t where t.name = '" +
                                         DatabaseUtils::escapeString(name) + "'");
    return rows.empty() ? nullptr : RowConversions::tableFromRow(rows.front());
}

struct Visit {
    std::string name;
    std::function<bool()> open;
    bool pushed = true; // left again with back(); otherwise it replaced the running screen
};

void BM_ResidentAfterEveryScreen(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    Navigator& go = Navigator::get();
    // A table with open lines: table 2 of the demo gets three.
    s.database->exec("INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, orig_price_from_item, "
                     "orig_price_no_extra, thanhtien, banso, daprintchua, thoigian, thutukhachtrenban) "
                     "SELECT 1 + seq, CONCAT('Gericht ', seq), 1, 9.90, 9.90, 9.90, 9.90, '2', 'Y', "
                     "NOW() - INTERVAL seq MINUTE, 1 FROM seq_1_to_3");
    RefPtr<TableObject> table = tableNamed("2");
    RefVector<DishObject> lines;
    for (const Row& row : s.database->query("SELECT * FROM orders_temp WHERE banso = '2'")) {
        lines.pushBack(RowConversions::orderLineFromRow(row, table.get()));
    }
    RefPtr<ReceiptObject> receipt = ReceiptObject::create();
    receipt->tableName = "2";
    RefPtr<DishGroupObject> group;
    for (const Row& row : s.database->query("SELECT * FROM menu ORDER BY id LIMIT 1")) {
        group = RowConversions::menuGroupFromRow(row);
    }
    RefPtr<OrderSequenceObject> title;
    for (const Row& row : s.database->query("SELECT * FROM tieudedotdat ORDER BY id LIMIT 1")) {
        title = RowConversions::courseTitleFromRow(row);
    }
    if (!table || lines.empty() || !group || !title) {
        state.SkipWithError("the demo restaurant lacks a table, a line, a menu group or a course title");
        return;
    }
    RefVector<DishObject> oneLine;
    oneLine.pushBack(lines.at(0));
    RefVector<TableObject> sources;
    sources.pushBack(table);

    const std::vector<Visit> visits{
        {"sign-in", [&] { return go.showSignIn(); }, false},
        {"cash count", [&] { return go.showCashCount(ENUM_GET_BACK_MONEY_TYPE_INIT); }, false},
        {"table overview", [&] { return go.showTableOverview(); }, false},
        {"order", [&] { return go.openOrder(table.get()); }},
        {"table chooser", [&] { return go.openTableChooser(ENUM_SELECT_TABLE_TYPE_CHANGE_TO, sources, {}); }},
        {"payment", [&] { return go.openPayment(table.get(), MAKE_A_PAYMENT_WHOLE_TABLE); }},
        {"free dish", [&] { return go.openFreeDish(table.get(), int(lines.size()), nullptr); }},
        {"spices", [&] { return go.openNotesAndSpices(oneLine, DISPLAY_TYPE_SPICE); }},
        {"notes", [&] { return go.openNotesAndSpices(lines, DISPLAY_TYPE_NOTE); }},
        {"split bill", [&] { return go.openSplitReceipt(table.get()); }},
        {"receipts", [&] { return go.openReceipts(); }},
        {"receipt detail", [&] { return go.openReceiptDetail(receipt.get()); }},
        {"settings", [&] { return go.openSettings(""); }},
        {"server connection", [&] { return go.openServerConnection(); }},
        {"menu groups", [&] { return go.openMenuManager(); }},
        {"menu group form",
         [&] { return go.openMenuManagerPage(MENU_MANAGER_EDIT_GROUP, group.get(), nullptr); }},
        {"menu items", [&] { return go.openMenuManagerPage(MENU_MANAGER_ITEMS, group.get(), nullptr); }},
        {"menu item form",
         [&] { return go.openMenuManagerPage(MENU_MANAGER_NEW_ITEM, group.get(), nullptr); }},
        {"course titles", [&] { return go.openCourseTitlesManager(); }},
        {"course title form", [&] { return go.openCourseTitleForm(ORDER_SEQUENCE_EDIT, title.get()); }},
        {"permissions", [&] { return go.openPermissions(ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE); }},
        {"voucher values", [&] { return go.openVoucherValues(GUTSCHEIN_VOUCHER); }},
        {"restaurant check values", [&] { return go.openVoucherValues(GUTSCHEIN_RESTAURANT_CHECK); }},
    };
    int visited = 0;
    for (auto _ : state) {
        settle();
        signIn();
        const double atStart = residentMb();
        for (const Visit& visit : visits) {
            if (!visit.open() || !settle()) {
                state.SkipWithError(("the " + visit.name + " screen did not open and settle").c_str());
                return;
            }
            ++visited;
            // Which screen took what goes to the log, for finding the one that grows.
            {
                struct mallinfo2 mi = mallinfo2();
                std::fprintf(stderr,
                             "bench_memory: %.1f MB resident on the %s screen; heap in use %.1f MB (%.1f MB "
                             "in large blocks), %.1f MB held, %zu fonts\n",
                             residentMb(), visit.name.c_str(), (mi.uordblks + mi.hblkhd) / 1048576.0,
                             mi.hblkhd / 1048576.0, (mi.arena + mi.hblkhd) / 1048576.0,
                             FontCache::instance().size());
            }
            if (visit.pushed && (!go.back() || !settle())) {
                state.SkipWithError(("leaving the " + visit.name + " screen did not settle").c_str());
                return;
            }
            // A screen may sign the waiter out (the sign-in and cash count screens start a shift).
            signIn();
        }
        state.counters["rss_start_mb"] = atStart;
    }
    state.counters["screens"] = visited;
    state.counters["rss_mb"] = residentMb();
}
BENCHMARK(BM_ResidentAfterEveryScreen)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

// Visits of one table's order screen from the overview, the way a waiter goes back and forth.
void BM_ResidentOverOrderVisits(benchmark::State& state) {
    BenchServer& s = server();
    if (!s.problem.empty()) {
        state.SkipWithError(s.problem.c_str());
        return;
    }
    Navigator& go = Navigator::get();
    signIn();
    if (!go.showTableOverview() || !settle()) {
        state.SkipWithError("the table overview did not open");
        return;
    }
    for (auto _ : state) {
        double first = 0;
        for (int visit = 0; visit <= g_visits; ++visit) {
            if (visit % 100 == 0 || visit == g_visits) {
                const double rss = residentMb();
                if (visit == 0) {
                    first = rss;
                }
                state.counters["rss_mb_at_" + std::to_string(visit)] = rss;
            }
            if (visit == g_visits) {
                break;
            }
            RefPtr<TableObject> table = tableNamed(visit % 2 == 0 ? "2" : "3");
            if (!table || !go.openOrder(table.get()) || !settle() || !go.back() || !settle()) {
                state.SkipWithError(
                    ("visit " + std::to_string(visit + 1) + " of the order screen did not settle").c_str());
                return;
            }
        }
        state.counters["growth_mb"] = residentMb() - first;
    }
    state.counters["visits"] = g_visits;
}
BENCHMARK(BM_ResidentOverOrderVisits)->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // --visits=N and --tables=N (the size scripts/bench gives every benchmark; the demo restaurant
    // is used as it is) are this program's; the rest goes to the benchmark library, except the
    // random interleaving: the walk over every screen comes first, the order visits after it.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--visits=", 9) == 0) {
            g_visits = std::max(1, std::atoi(argv[i] + 9));
        } else if (std::strncmp(argv[i], "--tables=", 9) != 0 &&
                   std::strncmp(argv[i], "--benchmark_enable_random_interleaving", 38) != 0) {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    setUp();
    benchmark::RunSpecifiedBenchmarks();
    tearDown();
    benchmark::Shutdown();
    return 0;
}
