// The table overview of a large restaurant at tablet size (1200 x 1920, software renderer):
// --tables=N tables (200 unless given) in 6 rooms. Measured: one refresh, from the answer's
// rows to the redrawn grid (row conversion, room and catalogue lists, grid reload, the frame
// that draws it), the frames while tiles with unsent lines blink, and one simulated minute of
// the overview left alone with its tiles blinking, in CPU time. No server is needed: the rows
// are made here and the database bridge gets an executor that never answers, so nothing else
// runs. The profile folder it makes is removed at the end.
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "executor/SqlExecutor.h"
#include "screens/TablesViewController.h"
#include "storage/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

using namespace engine;

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 1920;
constexpr int kRooms = 6;
int kTables = 200; // --tables=N

// Takes every request and never answers: the screen's requests stay "on their way", so its
// refresh timer never fires a request during a measurement.
class SilentExecutor final : public executor::SqlExecutor {
public:
    void setListener(executor::SqlExecutorListener*) override {}
    void connect(executor::RequestId, const executor::ConnectParameters&) override {}
    void execute(executor::RequestId, int, std::vector<std::string>) override {}
    void close() override {}
};

std::string roomName(int room) {
    return "Raum " + std::to_string(room + 1);
}

Rows roomRows() {
    Rows rows;
    for (int room = 0; room < kRooms; ++room) {
        rows.push_back({{"vitri", roomName(room)}});
    }
    return rows;
}

// A busy evening: every third table taken, every seventh with lines not yet sent, the last
// room outside.
Rows tableRows() {
    Rows rows;
    for (int i = 0; i < kTables; ++i) {
        const int room = i * kRooms / kTables;
        const bool busy = i % 3 == 0;
        Row row{{"id", std::to_string(i + 1)},
                {"name", std::to_string(i + 1)},
                {"vitri", roomName(room)},
                {"vitritronghayngoainha", room == kRooms - 1 ? "NgoaiNha" : "TrongNha"},
                {"taichohaymangve", room == kRooms - 1 ? "MangVe" : "TaiCho"},
                {"trangthai", busy ? "occupied" : "empty"},
                {"giam", "0.00"},
                {"sokhachhang", busy ? "4" : ""},
                {"nguoigiaohang", ""},
                {"soghengoi", "4"},
                {"username", busy ? "Minh Nguyễn" : ""}};
        if (busy) {
            row["thoigian"] = "2024-05-17 18:07:41";
        }
        if (i % 7 == 0) {
            row["daprintchua"] = "N";
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

struct Overview {
    TablesViewController* screen = nullptr;
    RefPtr<Scene> scene;
};

std::filesystem::path profileFolder() {
    return std::filesystem::temp_directory_path() /
           ("dunmo-bench-tables-" + std::to_string(static_cast<long>(getpid())));
}

bool prepare() {
    static bool ready = [] {
        if (!Application::instance().openHeadless(kWidth, kHeight)) {
            return false;
        }
        const auto profile = profileFolder();
        std::filesystem::create_directories(profile);
        KeyValueStore::instance().setProfileDirectory(profile.string());
        LanguageManager::preload();
        return true;
    }();
    if (!ready) {
        return false;
    }
    DatabaseUtils::reset();
    DatabaseUtils::setExecutor(std::make_unique<SilentExecutor>());
    DataManager* data = DataManager::getInstance();
    data->userName = "Minh Nguyễn";
    data->userDisplayName = "Minh Nguyễn";
    data->userPasswordHash = "ad2a5d9e0a4bbae9d8e5e1de66cfb2e5"; // any digest: someone is signed in
    return true;
}

// The overview running with its rooms and tables loaded, showing every table of every room
// (`allRooms`) or the first room's.
Overview openOverview(bool allRooms) {
    Overview overview;
    Director& director = Director::getInstance();
    director.resetForTests();
    overview.scene = TablesViewController::createScene();
    overview.screen = static_cast<TablesViewController*>(overview.scene->getChildByTag(1));
    director.runWithScene(overview.scene);
    director.frame(0);
    overview.screen->applyRoomRows(roomRows());
    overview.screen->applyTableRows(tableRows());
    if (allRooms) {
        overview.screen->tapAllTables();
    }
    director.frame(0);
    return overview;
}

void finish() {
    Director::getInstance().resetForTests();
    DatabaseUtils::reset();
}

// One refresh: the table rows become records, the lists are rebuilt and the grid is redrawn.
void BM_TablesRefresh(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    const bool allRooms = state.range(0) == 1;
    Overview overview = openOverview(allRooms);
    const Rows rows = tableRows();
    Director& director = Director::getInstance();
    for (auto _ : state) {
        overview.screen->applyTableRows(rows);
        director.frame(0);
    }
    state.counters["shown"] = double(overview.screen->getShownTables().size());
    state.counters["tiles_in_sight"] = double(overview.screen->getTableList()->visibleCellCount());
    finish();
}
BENCHMARK(BM_TablesRefresh)->ArgName("all_rooms")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Only the conversion and list rebuild, without drawing: what the refresh costs before the frame.
void BM_TablesRefreshWithoutDrawing(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    Overview overview = openOverview(true);
    const Rows rows = tableRows();
    for (auto _ : state) {
        overview.screen->applyTableRows(rows);
    }
    finish();
}
BENCHMARK(BM_TablesRefreshWithoutDrawing)->Unit(benchmark::kMillisecond);

// A blink step: every blinking tile in sight flips and the picture is drawn again.
void BM_TablesBlinkFrame(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    Overview overview = openOverview(true);
    Director& director = Director::getInstance();
    for (auto _ : state) {
        director.frame(TableItemView::kBlinkInterval);
    }
    state.counters["redrawn_pixels"] = double(director.lastDrawnPixels());
    finish();
}
BENCHMARK(BM_TablesBlinkFrame)->Unit(benchmark::kMillisecond);

// Frames at 60 per second while tiles blink: most draw nothing; one in thirty redraws.
void BM_TablesFrameWhileBlinking(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    Overview overview = openOverview(true);
    Director& director = Director::getInstance();
    for (auto _ : state) {
        director.frame(1.f / 60);
    }
    finish();
}
BENCHMARK(BM_TablesFrameWhileBlinking)->Unit(benchmark::kMicrosecond);

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The overview left alone for one simulated minute with its tiles blinking, run as the frame
// loop runs it: a frame, then a sleep for as long as the director says nothing is due (one
// frame at 60 per second while something moves). The time reported is the CPU time of that
// minute; the goal is under 2 % of one core, 1.2 s per minute.
void BM_OverviewIdleMinute(benchmark::State& state) {
    if (!prepare()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    Overview overview = openOverview(true);
    Director& director = Director::getInstance();
    long frames = 0;
    long drawn = 0;
    for (auto _ : state) {
        double cpu = processCpuSeconds();
        float dt = 0;
        for (double t = 0; t < 60;) {
            drawn += director.frame(dt) ? 1 : 0;
            ++frames;
            float idle = director.secondsUntilWork();
            dt = idle > 1.f / 60 ? std::min(idle, 1.f) : 1.f / 60;
            t += dt;
        }
        state.SetIterationTime(processCpuSeconds() - cpu);
    }
    state.counters["frames_per_minute"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["drawn_per_minute"] =
        benchmark::Counter(double(drawn), benchmark::Counter::kAvgIterations);
    finish();
}
BENCHMARK(BM_OverviewIdleMinute)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // --tables=N sizes the restaurant; the rest goes to the benchmark library.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--tables=", 9) == 0) {
            kTables = std::max(1, std::atoi(argv[i] + 9));
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    benchmark::Initialize(&argc, argv);
    benchmark::AddCustomContext("tables", std::to_string(kTables));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Director::getInstance().resetForTests();
    DatabaseUtils::reset();
    Application::instance().close();
    std::error_code ignored;
    std::filesystem::remove_all(profileFolder(), ignored);
    return 0;
}
