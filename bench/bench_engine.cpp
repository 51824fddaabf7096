// Frame costs of the engine at tablet size with the software renderer: a picture of 120
// table tiles with a label each drawn through the scene graph against the same picture
// drawn the way a plain SDL program would (its own software renderer on its own surface with
// SDL's default blend modes, its own font), a frame in which one tile changed, a frame in
// which nothing changed, and a long list scrolling.
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "storage/FileUtils.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// The engine's headless display and the plain program's surface both take this size, so their
// pictures can be compared pixel by pixel.
constexpr int kWidth = 1200;
constexpr int kHeight = 1920;
constexpr int kColumns = 8;
constexpr int kTiles = 120;
const char* kFont = "fonts/MyriadPro-BoldCond.ttf";

struct TileGeometry {
    Rect box;
    Color4B color;
    std::string text;
};

// Both sides draw from this one list. Heights count upwards from the bottom edge, so row 0 sits at
// the top: tile 17 is column 1, row 2, and its box starts at x 154, y 1564 and measures 142 by
// 112. The 15 rows fill 1800 of the 1920 pixels.
std::vector<TileGeometry> tileLayout() {
    std::vector<TileGeometry> tiles;
    float w = float(kWidth) / kColumns;
    float h = 120;
    for (int i = 0; i < kTiles; ++i) {
        int col = i % kColumns;
        int row = i / kColumns;
        Color4B c = (i % 3 == 0) ? Color4B(242, 94, 13, 255) : Color4B(138, 197, 86, 255);
        tiles.push_back(
            {Rect(col * w + 4, kHeight - (row + 1) * h + 4, w - 8, h - 8), c, std::to_string(i + 1)});
    }
    return tiles;
}

// The static runs the opening once per process and keeps its result, so after a failure every
// later benchmark is skipped too.
bool ensureDisplay() {
    static bool open = Application::instance().openHeadless(kWidth, kHeight);
    return open;
}

// Tiles join the scene in layout order, because the one-tile benchmark picks its tile by index. A
// label's position is relative to its tile, and its box has the tile's size.
RefPtr<Scene> buildTileScene() {
    auto scene = Scene::create();
    for (const TileGeometry& t : tileLayout()) {
        auto tile = LayerColor::create(t.color, t.box.size.width, t.box.size.height);
        tile->setPosition(t.box.origin);
        auto label = Label::createWithTTF(t.text, kFont, 48, t.box.size, TextHAlignment::Center,
                                          TextVAlignment::Center);
        label->setPosition(t.box.size.width / 2, t.box.size.height / 2);
        tile->addChild(label);
        scene->addChild(tile);
    }
    return scene;
}

// The Director is shared by all engine benchmarks, so what an earlier one left is cleared first.
// The frame drawn here keeps first-time work out of the timed loops.
void startScene(RefPtr<Scene> scene) {
    Director& d = Director::getInstance();
    d.resetForTests();
    d.runWithScene(scene);
    d.frame(0);
}

void BM_EngineTilesFrame(benchmark::State& state) {
    if (!ensureDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    startScene(buildTileScene());
    Director& d = Director::getInstance();
    for (auto _ : state) {
        // Without this mark the frame would find nothing changed and the loop would measure the
        // idle case.
        d.markDirty();
        d.frame(0);
    }
    d.resetForTests();
}
BENCHMARK(BM_EngineTilesFrame)->Unit(benchmark::kMillisecond);

// One tile changes colour: the engine draws again only the box around it.
void BM_EngineOneTileChangedFrame(benchmark::State& state) {
    if (!ensureDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    RefPtr<Scene> scene = buildTileScene();
    startScene(scene);
    Director& d = Director::getInstance();
    // Index 17 is not divisible by 3, so the tile starts green. The first flip turns it orange,
    // which makes every iteration, the first included, a real change of colour.
    Node* tile = scene->getChildren()[17];
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        tile->setColor(flip ? Color3B(242, 94, 13) : Color3B(138, 197, 86));
        d.frame(0);
    }
    // Taken from the last frame alone. For scale, the tile covers 142 * 112 = 15904 pixels and the
    // whole display 2304000.
    state.counters["redrawn_pixels"] = double(d.lastDrawnPixels());
    d.resetForTests();
}
BENCHMARK(BM_EngineOneTileChangedFrame)->Unit(benchmark::kMillisecond);

// A plain SDL program drawing the same picture: its own surface and software renderer with
// SDL's defaults (no blend mode set on the renderer; textures made from text surfaces blend,
// as SDL makes them), its own font, the text textures rendered once up front as the engine's
// labels keep theirs.
struct RawSdl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    TTF_Font* font = nullptr;
    std::vector<SDL_Texture*> texts;

    // On failure the members that were created stay set, and the destructor releases just those.
    bool open() {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        font = TTF_OpenFont(FileUtils::instance().fullPath(kFont).c_str(), 48);
        return renderer && font;
    }
    // The order matters: textures belong to the renderer and must go before it, and the renderer
    // draws into the surface, which therefore goes last.
    ~RawSdl() {
        for (SDL_Texture* t : texts) {
            SDL_DestroyTexture(t);
        }
        if (font) {
            TTF_CloseFont(font);
        }
        if (renderer) {
            SDL_DestroyRenderer(renderer);
        }
        if (surface) {
            SDL_FreeSurface(surface);
        }
    }
    // Needs one texture in texts for each tile, in the same order, before the first call.
    void draw(const std::vector<TileGeometry>& tiles) {
        SDL_Renderer* r = renderer;
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (std::size_t i = 0; i < tiles.size(); ++i) {
            const auto& t = tiles[i];
            // SDL counts y downwards from the top, so the box's upper edge is turned round: tile 0
            // reaches up to 1916 and lands at 1920 - 1916 = 4.
            SDL_FRect box{t.box.minX(), kHeight - t.box.maxY(), t.box.size.width, t.box.size.height};
            SDL_SetRenderDrawColor(r, t.color.r, t.color.g, t.color.b, t.color.a);
            SDL_RenderFillRectF(r, &box);
            int tw = 0;
            int th = 0;
            SDL_QueryTexture(texts[i], nullptr, nullptr, &tw, &th);
            // The division is in floats, so a text 41 wide in a box 142 wide starts 50.5 from its
            // left edge.
            SDL_FRect dst{box.x + (box.w - tw) / 2, box.y + (box.h - th) / 2, float(tw), float(th)};
            SDL_RenderCopyF(r, texts[i], nullptr, &dst);
        }
        SDL_RenderPresent(r);
    }
};

void BM_RawSdlTilesFrame(benchmark::State& state) {
    // The plain side draws into its own surface; the display is needed for the engine's picture it
    // is compared with after the loop.
    if (!ensureDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    RawSdl raw;
    if (!raw.open()) {
        state.SkipWithError("no software renderer or font");
        return;
    }
    std::vector<TileGeometry> tiles = tileLayout();
    for (const auto& t : tiles) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(raw.font, t.text.c_str(), SDL_Color{255, 255, 255, 255});
        // The texture holds its own copy of the pixels, so the surface can be freed at once.
        raw.texts.push_back(SDL_CreateTextureFromSurface(raw.renderer, s));
        SDL_FreeSurface(s);
    }
    for (auto _ : state) {
        raw.draw(tiles);
    }
    // Both sides must draw the same picture for the comparison to mean anything.
    startScene(buildTileScene());
    std::vector<uint32_t> engine;
    int w = 0;
    int h = 0;
    Director::getInstance().getRenderer()->readPixels(engine, w, h);
    std::vector<uint32_t> plain(engine.size());
    // The pitch is four bytes for each pixel of a row. The call writes the full surface into
    // plain, which was sized from the engine's picture, so both must have the same dimensions.
    SDL_RenderReadPixels(raw.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, plain.data(), kWidth * 4);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < engine.size(); ++i) {
        // A pixel counts once however many of its channels differ. The total is only reported; it
        // does not fail the benchmark.
        differing += engine[i] != plain[i];
    }
    state.counters["pixels_differing"] = double(differing);
    Director::getInstance().resetForTests();
}
BENCHMARK(BM_RawSdlTilesFrame)->Unit(benchmark::kMillisecond);

void BM_EngineUnchangedFrame(benchmark::State& state) {
    if (!ensureDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    startScene(buildTileScene());
    Director& d = Director::getInstance();
    // One more frame before timing, so that the loop starts from a picture already drawn.
    d.frame(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(d.frame(1.f / 60));
    }
    d.resetForTests();
}
BENCHMARK(BM_EngineUnchangedFrame)->Unit(benchmark::kMicrosecond);

class RowsSource : public ListViewDataSource {
public:
    explicit RowsSource(std::size_t rows) : m_rows(rows) {}
    std::size_t numberOfRows(ListView*) override { return m_rows; }
    Size sizeForRow(ListView*, std::size_t) override { return {float(kWidth), 96}; }
    // A recycled cell keeps its background and label and only gets a new text; children are built
    // just when the list has no free cell.
    RefPtr<ListViewCell> cellForRow(ListView* list, std::size_t row) override {
        RefPtr<ListViewCell> cell = list->dequeueCell();
        Label* label = nullptr;
        if (!cell) {
            cell = ListViewCell::create();
            cell->setContentSize({float(kWidth), 96});
            // The background is 92 high in a row of 96, which leaves a gap of 4 between lines.
            auto background = LayerColor::create(Color4B(229, 229, 229, 255), float(kWidth), 92);
            cell->addChild(background);
            auto text = Label::createWithTTF("", kFont, 40, {float(kWidth) - 40, 92}, TextHAlignment::Left,
                                             TextVAlignment::Center);
            text->setAnchorPoint({0, 0});
            text->setPosition(20, 0);
            text->setTextColor(Color4B(77, 77, 77, 255));
            // Tag 7 is how the label is found again in new and recycled cells alike; the cast
            // below relies on no other child carrying it.
            cell->addChild(text, 1, 7);
        }
        label = static_cast<Label*>(cell->getChildByTag(7));
        label->setString("Line " + std::to_string(row + 1));
        return cell;
    }

private:
    std::size_t m_rows;
};

// Scrolling a list: the frame cost must follow the visible rows, not the row count.
void BM_ListScrollFrame(benchmark::State& state) {
    if (!ensureDisplay()) {
        state.SkipWithError("no offscreen display");
        return;
    }
    // The list gets a pointer to this source, so it is declared first and outlives the list.
    RowsSource source(std::size_t(state.range(0)));
    auto scene = Scene::create();
    auto list = ListView::create(&source, {float(kWidth), float(kHeight)});
    scene->addChild(list);
    startScene(scene);
    list->reloadData(ListView::ReloadOffset::Reset);
    Director& d = Director::getInstance();
    float minY = list->minContainerOffset().y;
    float maxY = list->maxContainerOffset().y;
    float y = minY;
    for (auto _ : state) {
        // A step of 37 against rows of 96 brings in a new row every second or third frame, so the
        // timing mixes frames with and without a cell to fill.
        y += 37;
        if (y > maxY) {
            y = minY;
        }
        list->setContentOffset({0, y}, ListView::Animated::No);
        d.frame(1.f / 60);
    }
    // About 20 rows fit the height, so with recycling this figure should be alike for 100 and
    // 10000 rows.
    state.counters["cells"] = double(list->visibleCellCount() + list->freeCellCount());
    d.resetForTests();
}
BENCHMARK(BM_ListScrollFrame)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
