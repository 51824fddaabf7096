#include "HeadlessFixture.h"

#include "engine/Application.h"
#include "engine/ListView.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

using namespace engine;

namespace {

constexpr Rect kView{50, 50, 100, 100}; // where the list sits in the world
constexpr Color4B kBackground{0, 0, 0, 255};

// Rows of given heights; each cell is a coloured block the size of its row, tagged with
// the row it was last filled for.
class Rows : public ListViewDataSource, public ListViewDelegate {
public:
    std::vector<float> heights;
    int cellsCreated = 0;
    struct TapRecord {
        std::size_t row;
        Vec2 point;
    };
    std::vector<TapRecord> taps;
    int scrolled = 0;

    std::size_t numberOfRows(ListView*) override { return heights.size(); }
    Size sizeForRow(ListView*, std::size_t row) override { return {kView.size.width, heights[row]}; }
    RefPtr<ListViewCell> cellForRow(ListView* list, std::size_t row) override {
        RefPtr<ListViewCell> cell = list->dequeueCell();
        if (!cell) {
            cell = ListViewCell::create();
            cell->addChild(LayerColor::create(Color4B(255, 255, 255, 255)), 0, 1);
            ++cellsCreated;
        }
        cell->setTag(int(row));
        cell->getChildByTag(1)->setContentSize({kView.size.width, heights[row]});
        return cell;
    }
    void onCellTouched(ListView*, ListViewCell* cell, Vec2 point) override {
        taps.push_back({cell->getRow(), point});
    }
    void onScrolled(ListView*) override { ++scrolled; }
};

class ListViewTest : public enginetest::HeadlessFixture {
protected:
    void SetUp() override {
        HeadlessFixture::SetUp();
        list = ListView::create(&rows, kView.size);
        list->setDelegate(&rows);
        list->setPosition(kView.origin);
    }
    void TearDown() override {
        list = nullptr;
        HeadlessFixture::TearDown();
    }

    // Adds the list to the running scene; entry loads it with the top of the content shown.
    void show(std::vector<float> heights, ListView::FillOrder order = ListView::FillOrder::BottomUp) {
        rows.heights = std::move(heights);
        list->setFillOrder(order);
        scene->addChild(list);
    }
    static void frames(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            Director::getInstance().frame(1 / 60.f);
        }
    }
    // A finger pressed at `from`, moved by `dy` in steps of `step` pixels one frame apart.
    static void drag(Vec2 from, float dy, float step) {
        TouchDispatcher& touches = TouchDispatcher::instance();
        touches.touchBegan(7, from);
        Vec2 at = from;
        for (float moved = 0; std::fabs(moved) < std::fabs(dy);) {
            moved += dy > 0 ? step : -step;
            at = from + Vec2(0, moved);
            Director::getInstance().frame(1 / 60.f);
            touches.touchMoved(7, at);
        }
        touches.touchEnded(7, at);
    }
    // The row drawn at world height y, read from the list.
    std::optional<std::size_t> rowAt(float worldY) const { return list->rowAtPoint({kView.midX(), worldY}); }

    Rows rows;
    RefPtr<ListView> list;
};

TEST_F(ListViewTest, TenThousandRowsBuildOnlyTheVisibleCellsAndScrollingReusesThem) {
    show(std::vector<float>(10000, 20));
    EXPECT_EQ(list->visibleCellCount(), 5u);
    EXPECT_EQ(rows.cellsCreated, 5);

    float top = list->minContainerOffset().y;
    for (float y = top; y < top + 3000; y += 7) {
        list->setContentOffset({0, y}, ListView::Animated::No);
        std::size_t low = *rowAt(kView.minY() + 0.5f);
        std::size_t high = *rowAt(kView.maxY() - 0.5f);
        ASSERT_EQ(list->visibleCellCount(), high - low + 1);
        for (std::size_t row = low; row <= high; ++row) {
            ListViewCell* cell = list->cellAtRow(row);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getTag(), int(row)) << "a reused cell is filled for its new row";
            EXPECT_NEAR(cell->getWorldBoundingBox().minY(), list->rectForRow(row).minY() + kView.minY(),
                        0.01);
        }
    }
    EXPECT_EQ(list->cellAtRow(0), nullptr);
    EXPECT_LE(rows.cellsCreated, 6) << "scrolling reuses cells instead of creating new ones";
    EXPECT_LE(list->visibleCellCount() + list->freeCellCount(), 6u);
}

struct MappingCase {
    ListView::FillOrder order;
    std::size_t rowCount;
    std::optional<std::size_t> topAfterReset;    // row just below the view's top edge
    std::optional<std::size_t> bottomAfterReset; // row just above the view's bottom edge
    std::optional<std::size_t> bottomAtMaxOffset;
};

class ListViewMappingTest : public ListViewTest, public ::testing::WithParamInterface<MappingCase> {};

TEST_P(ListViewMappingTest, FillOrderDecidesWhereRowZeroSits) {
    const MappingCase& c = GetParam();
    show(std::vector<float>(c.rowCount, 30), c.order);
    EXPECT_EQ(rowAt(kView.maxY() - 1), c.topAfterReset);
    EXPECT_EQ(rowAt(kView.minY() + 1), c.bottomAfterReset);
    list->setContentOffset(list->maxContainerOffset(), ListView::Animated::No);
    EXPECT_EQ(rowAt(kView.minY() + 1), c.bottomAtMaxOffset);
    // Whatever shows is a real cell placed where the list says the row is.
    if (c.topAfterReset) {
        list->reloadData(ListView::ReloadOffset::Reset);
        ListViewCell* cell = list->cellAtRow(*c.topAfterReset);
        ASSERT_NE(cell, nullptr);
        EXPECT_GT(cell->getWorldBoundingBox().maxY(), kView.maxY() - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ListViewMappingTest,
    ::testing::Values(
        // Ten rows of 30 in a view of 100: the top of the content shows first.
        MappingCase{ListView::FillOrder::BottomUp, 10, 9, 6, 0},
        MappingCase{ListView::FillOrder::TopDown, 10, 0, 3, 9},
        // Three rows fit: they sit at the top, the bottom of the view stays empty, nothing scrolls.
        MappingCase{ListView::FillOrder::BottomUp, 3, 2, std::nullopt, std::nullopt},
        MappingCase{ListView::FillOrder::TopDown, 3, 0, std::nullopt, std::nullopt}));

TEST_F(ListViewTest, ContentShorterThanTheViewSitsAtTheTopAndDoesNotScroll) {
    show({30, 30, 30});
    EXPECT_EQ(list->minContainerOffset(), list->maxContainerOffset());
    EXPECT_FLOAT_EQ(list->rectForRow(2).maxY(), kView.size.height);
    drag({kView.midX(), kView.midY()}, 40, 5);
    frames(1);
    EXPECT_EQ(list->getContentOffset(), list->minContainerOffset());
    EXPECT_TRUE(rows.taps.empty());
}

TEST_F(ListViewTest, ATapReportsTheCellUnderTheFingerAndThePointInItsCoordinates) {
    // Rows of different heights, bottom-up: row 0 [0, 20), row 1 [20, 60), row 2 [60, 85), ...
    show({20, 40, 25, 50, 10, 35});
    list->setContentOffset(list->maxContainerOffset(), ListView::Animated::No);
    frames(0.1f);
    struct Case {
        Vec2 world;
        std::size_t row;
        Vec2 inCell;
    };
    for (const Case& c : {Case{{60, 55}, 0, {10, 5}}, Case{{130, 95}, 1, {80, 25}},
                          Case{{51, 130}, 2, {1, 20}}, Case{{149, 144}, 3, {99, 9}}}) {
        rows.taps.clear();
        // A finger that wobbles less than the drag threshold still taps.
        TouchDispatcher::instance().touchBegan(3, c.world);
        TouchDispatcher::instance().touchMoved(3, c.world + Vec2(3, 0));
        TouchDispatcher::instance().touchEnded(3, c.world);
        ASSERT_EQ(rows.taps.size(), 1u);
        EXPECT_EQ(rows.taps[0].row, c.row);
        EXPECT_FLOAT_EQ(rows.taps[0].point.x, c.inCell.x);
        EXPECT_FLOAT_EQ(rows.taps[0].point.y, c.inCell.y);
    }
    rows.taps.clear();
    tap(4, {kView.midX(), kView.minY() - 5}, {kView.midX(), kView.minY() - 5});
    EXPECT_TRUE(rows.taps.empty()) << "a touch outside the view is not the list's";
}

TEST_F(ListViewTest, ADragScrollsWithTheFingerAndIsNeverATap) {
    show(std::vector<float>(50, 20));
    float start = list->getContentOffset().y;
    TouchDispatcher& touches = TouchDispatcher::instance();
    touches.touchBegan(1, {100, 100});
    for (int i = 1; i <= 12; ++i) {
        frames(1 / 60.f);
        touches.touchMoved(1, {100, 100.f - 5 * i});
    }
    // The content follows the finger: it was at the top, so pulling down goes past the end
    // with resistance.
    EXPECT_LT(list->getContentOffset().y, start);
    EXPECT_GT(list->getContentOffset().y, start - 60);
    touches.touchEnded(1, {100, 40});
    frames(2);
    EXPECT_TRUE(rows.taps.empty());
    EXPECT_FALSE(list->isMoving());
    EXPECT_FLOAT_EQ(list->getContentOffset().y, start) << "pulled past the top, the content springs back";

    // A drag up by 60 inside the range moves the content by exactly 60 while the finger is down.
    list->setContentOffset({0, start + 200}, ListView::Animated::No);
    touches.touchBegan(2, {100, 80});
    for (int i = 1; i <= 12; ++i) {
        frames(1 / 60.f);
        touches.touchMoved(2, {100, 80.f + 5 * i});
    }
    EXPECT_FLOAT_EQ(list->getContentOffset().y, start + 260);
    touches.touchEnded(2, {100, 140});
    EXPECT_TRUE(list->isMoving()) << "a released fling glides on";
    EXPECT_TRUE(ListView::anyListMoving());
    frames(0.5f);
    float gliding = list->getContentOffset().y;
    EXPECT_GT(gliding, start + 260);
    frames(5);
    EXPECT_FALSE(list->isMoving());
    EXPECT_FALSE(ListView::anyListMoving());
    EXPECT_GE(list->getContentOffset().y, gliding);
    EXPECT_LE(list->getContentOffset().y, list->maxContainerOffset().y);
    EXPECT_TRUE(rows.taps.empty());
    EXPECT_GT(rows.scrolled, 0);
}

TEST_F(ListViewTest, ATouchThatCatchesAGlidingListStopsItWithoutTapping) {
    show(std::vector<float>(200, 20));
    list->setContentOffset({0, list->minContainerOffset().y + 500}, ListView::Animated::No);
    drag({100, 60}, 80, 20);
    frames(0.05f);
    ASSERT_TRUE(list->isMoving());
    tap(5, {100, 100}, {100, 100});
    EXPECT_FALSE(list->isMoving());
    EXPECT_TRUE(rows.taps.empty());
    tap(6, {100, 100}, {100, 100});
    EXPECT_EQ(rows.taps.size(), 1u) << "once at rest the list taps again";

    // Nor does a touch on an animated move (a list brought to its end) choose a row.
    rows.taps.clear();
    list->setContentOffset({0, list->minContainerOffset().y + 300}, ListView::Animated::Yes);
    frames(ListView::animationDuration() / 4);
    ASSERT_TRUE(list->isMoving());
    tap(7, {100, 100}, {100, 100});
    EXPECT_FALSE(list->isMoving());
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->minContainerOffset().y + 300);
    EXPECT_TRUE(rows.taps.empty());
    tap(8, {100, 100}, {100, 100});
    EXPECT_EQ(rows.taps.size(), 1u);
}

TEST_F(ListViewTest, ReloadKeepsTheOffsetClampedOrResetsToTheTop) {
    show(std::vector<float>(100, 20));
    float top = list->minContainerOffset().y;
    list->setContentOffset({0, top + 300}, ListView::Animated::No);

    rows.heights.assign(120, 20);
    list->reloadData(ListView::ReloadOffset::Keep);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, top + 300);
    EXPECT_EQ(list->cellAtRow(*rowAt(kView.midY()))->getTag(), int(*rowAt(kView.midY())));

    rows.heights.assign(10, 20); // fewer rows: the kept offset is clamped to the new range
    list->reloadData(ListView::ReloadOffset::Keep);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->minContainerOffset().y);

    list->setContentOffset(list->maxContainerOffset(), ListView::Animated::No);
    list->reloadData(ListView::ReloadOffset::Keep);
    EXPECT_EQ(rowAt(kView.minY() + 1), std::optional<std::size_t>(0));

    list->reloadData(ListView::ReloadOffset::Reset);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, list->minContainerOffset().y);
    EXPECT_EQ(rowAt(kView.maxY() - 1), std::optional<std::size_t>(9));
    EXPECT_LE(rows.cellsCreated, 6) << "reloads refill the cells they had";
}

TEST_F(ListViewTest, AnAnimatedOffsetArrivesOnTheFrameClock) {
    show(std::vector<float>(100, 20));
    float top = list->minContainerOffset().y;
    list->setContentOffset({0, top + 400}, ListView::Animated::Yes);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, top);
    frames(ListView::animationDuration() / 2);
    EXPECT_GT(list->getContentOffset().y, top);
    EXPECT_LT(list->getContentOffset().y, top + 400);
    frames(ListView::animationDuration());
    EXPECT_FLOAT_EQ(list->getContentOffset().y, top + 400);
    EXPECT_FALSE(list->isMoving());
}

TEST_F(ListViewTest, RowsCutByTheEdgesDrawOnlyInsideTheView) {
    // Rows of 30 in a view of 100: the lowest row in sight hangs 20 below the view.
    show(std::vector<float>(10, 30));
    ASSERT_EQ(list->visibleCellCount(), 4u);
    drawFrame();
    EXPECT_EQ(pixelsDifferentFrom(kBackground, Rect(kView.minX(), kView.minY() - 25, kView.size.width, 25)),
              0);
    EXPECT_EQ(pixelsDifferentFrom(kBackground, Rect(0, 0, kView.minX(), float(kHeight))), 0);
    EXPECT_EQ(pixelsDifferentFrom(kBackground, kView), int(kView.size.width * kView.size.height));
}

} // namespace

// --- Grid ---

namespace {

// `count` grid cells, each tagged with the index it was last filled for.
class Cells : public ListViewDataSource, public ListViewDelegate {
public:
    std::size_t count = 0;
    int cellsCreated = 0;
    int sizesAsked = 0;
    std::vector<std::pair<std::size_t, Vec2>> taps;

    std::size_t numberOfRows(ListView*) override { return count; }
    Size sizeForRow(ListView*, std::size_t) override {
        ++sizesAsked;
        return {kView.size.width, 10};
    }
    RefPtr<ListViewCell> cellForRow(ListView* list, std::size_t index) override {
        RefPtr<ListViewCell> cell = list->dequeueCell();
        if (!cell) {
            cell = ListViewCell::create();
            ++cellsCreated;
        }
        cell->setTag(int(index));
        return cell;
    }
    void onCellTouched(ListView*, ListViewCell* cell, Vec2 point) override {
        taps.emplace_back(cell->getRow(), point);
    }
};

// Three columns of 28 x 20 cells, 4 apart sideways and 6 between rows, inside margins of
// 2 left and right, 5 above and 3 below: 96 wide, and rows 26 apart.
ListView::Grid smallGrid() {
    return {3, {28, 20}, {4, 6}, {2, 5, 2, 3}};
}

class ListViewGridTest : public ListViewTest {
protected:
    void show(std::size_t count, ListView::FillOrder order) {
        cells.count = count;
        list->setDataSource(&cells);
        list->setDelegate(&cells);
        list->setFillOrder(order);
        ASSERT_TRUE(list->setGrid(smallGrid()));
        scene->addChild(list);
    }
    // Indices of the cells the list holds, in order.
    std::vector<std::size_t> built() const {
        std::vector<std::size_t> out;
        for (std::size_t i = 0; i < cells.count; ++i) {
            if (ListViewCell* cell = list->cellAtRow(i)) {
                EXPECT_EQ(cell->getTag(), int(i)) << "a reused cell is filled for its new index";
                out.push_back(i);
            }
        }
        return out;
    }
    Cells cells;
};

} // namespace

TEST_F(ListViewGridTest, CellsSitByIndexInRowsOfColumnsInTheFillOrder) {
    struct Case {
        ListView::FillOrder order;
        std::size_t index;
        Rect inList; // at the top of the content, in the list's own coordinates
    };
    // Twenty cells make seven rows, 184 high; the view shows the top 100.
    const Case cases[] = {
        {ListView::FillOrder::TopDown, 0, {2, 75, 28, 20}},
        {ListView::FillOrder::TopDown, 2, {66, 75, 28, 20}},
        {ListView::FillOrder::TopDown, 4, {34, 49, 28, 20}},
        {ListView::FillOrder::TopDown, 9, {2, -3, 28, 20}},
        {ListView::FillOrder::TopDown, 19, {34, -81, 28, 20}},
        {ListView::FillOrder::BottomUp, 0, {2, -81, 28, 20}},
        {ListView::FillOrder::BottomUp, 10, {34, -3, 28, 20}},
        {ListView::FillOrder::BottomUp, 18, {2, 75, 28, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "cell " << c.index
                     << (c.order == ListView::FillOrder::TopDown ? " top-down" : " bottom-up"));
        list->removeFromParent();
        show(20, c.order);
        EXPECT_FLOAT_EQ(list->contentHeight(), 184);
        EXPECT_EQ(list->gridRowCount(), 7u);
        EXPECT_EQ(list->rectForRow(c.index), c.inList);
        ListViewCell* cell = list->cellAtRow(c.index);
        bool inSight = c.inList.maxY() > 0 && c.inList.minY() < kView.size.height;
        ASSERT_EQ(cell != nullptr, inSight);
        if (cell) {
            EXPECT_EQ(cell->getContentSize(), c.inList.size);
            EXPECT_EQ(cell->getWorldBoundingBox().origin, c.inList.origin + kView.origin);
        }
    }
    EXPECT_EQ(cells.sizesAsked, 0) << "a grid's cells all have the grid's size";
    EXPECT_EQ(list->gridPositionOf(19), (ListView::GridPosition{6, 1}));
    // Rows 0 to 3 are in sight top-down (row 3 in part), 1 to 6 would not fit.
    list->removeFromParent();
    show(20, ListView::FillOrder::TopDown);
    EXPECT_EQ(built(), (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST_F(ListViewGridTest, ScrollingBuildsOnlyTheRowsInSightAndReusesTheirCells) {
    show(3000, ListView::FillOrder::TopDown);
    float top = list->minContainerOffset().y;
    for (float y = top; y < top + 2000; y += 7) {
        list->setContentOffset({0, y}, ListView::Animated::No);
        std::vector<std::size_t> expected;
        for (std::size_t i = 0; i < cells.count; ++i) {
            Rect r = list->rectForRow(i);
            if (r.maxY() > 0 && r.minY() < kView.size.height) {
                expected.push_back(i);
            }
        }
        ASSERT_EQ(built(), expected) << "at offset " << y;
    }
    // At most five rows of three are ever in sight together.
    EXPECT_LE(cells.cellsCreated, 18) << "scrolling reuses cells instead of creating new ones";
}

TEST_F(ListViewGridTest, ATapReportsTheCellUnderTheFingerButNotTheGapsOrAnEmptyPlace) {
    show(20, ListView::FillOrder::TopDown);
    struct Case {
        Vec2 inList;
        std::optional<std::size_t> index;
        Vec2 inCell;
    };
    const Case cases[] = {
        {{3, 94}, 0, {1, 19}},        {{93, 76}, 2, {27, 1}},       {{40, 50}, 4, {6, 1}},
        {{1, 80}, std::nullopt, {}},  {{31, 80}, std::nullopt, {}}, {{96, 80}, std::nullopt, {}},
        {{40, 72}, std::nullopt, {}}, {{40, 97}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c.inList.x << ", " << c.inList.y);
        cells.taps.clear();
        Vec2 world = c.inList + kView.origin;
        tap(3, world, world);
        EXPECT_EQ(list->rowAtPoint(world), c.index);
        if (!c.index) {
            EXPECT_TRUE(cells.taps.empty());
            continue;
        }
        ASSERT_EQ(cells.taps.size(), 1u);
        EXPECT_EQ(cells.taps[0].first, *c.index);
        EXPECT_FLOAT_EQ(cells.taps[0].second.x, c.inCell.x);
        EXPECT_FLOAT_EQ(cells.taps[0].second.y, c.inCell.y);
    }
    // The last row holds cells 18 and 19; its third place is empty.
    list->setContentOffset(list->maxContainerOffset(), ListView::Animated::No);
    Vec2 last = list->rectForRow(19).origin + kView.origin + Vec2(32 + 5, 5);
    cells.taps.clear();
    tap(3, last, last);
    EXPECT_EQ(list->rowAtPoint(last), std::nullopt);
    EXPECT_TRUE(cells.taps.empty());
}

TEST_F(ListViewGridTest, ABadGridIsRefusedAndALayoutChangeTakesEffectAtOnce) {
    show(20, ListView::FillOrder::TopDown);
    ListView::Grid noColumns = smallGrid();
    noColumns.columns = 0;
    ListView::Grid flat = smallGrid();
    flat.cellSize.height = 0;
    for (const ListView::Grid& bad : {noColumns, flat}) {
        EXPECT_FALSE(list->setGrid(bad));
    }
    EXPECT_EQ(list->getGrid()->columns, 3) << "a refused grid leaves the one in use";
    ListView::Grid wide = smallGrid();
    wide.columns = 2;
    ASSERT_TRUE(list->setGrid(wide));
    EXPECT_EQ(list->gridRowCount(), 10u);
    EXPECT_FLOAT_EQ(list->contentHeight(), 262);
    std::vector<std::size_t> shown = built();
    ASSERT_FALSE(shown.empty());
    for (std::size_t i : shown) {
        Rect r = list->rectForRow(i);
        EXPECT_FLOAT_EQ(r.minX(), i % 2 == 0 ? 2 : 34);
        EXPECT_EQ(list->cellAtRow(i)->getWorldBoundingBox().origin, r.origin + kView.origin);
    }
    list->reloadData(ListView::ReloadOffset::Reset);
    EXPECT_EQ(list->rectForRow(3), Rect(34, 49, 28, 20));
    // Back to one row per cell, each as the data source sizes it.
    ASSERT_TRUE(list->setGrid(std::nullopt));
    EXPECT_FLOAT_EQ(list->contentHeight(), 200);
    EXPECT_EQ(list->rectForRow(0), Rect(0, 90, kView.size.width, 10));
}

// The mouse wheel (and a touchpad's two-finger scroll) scrolls the list under the pointer by a
// twentieth of the design height a notch, within the list's limits; elsewhere it does nothing.
TEST_F(ListViewTest, TheWheelScrollsTheListUnderThePointer) {
    show(std::vector<float>(20, 30));
    Director::getInstance().frame(1 / 60.f);
    auto wheelAt = [](Vec2 world, float notches) {
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        motion.motion.x = int(world.x);
        motion.motion.y = int(kHeight - world.y);
        Application::instance().handleEvent(motion);
        SDL_Event wheel{};
        wheel.type = SDL_MOUSEWHEEL;
        wheel.wheel.preciseY = notches;
        wheel.wheel.y = int(notches);
        Application::instance().handleEvent(wheel);
    };
    const float top = list->minContainerOffset().y;
    const float notch = 57.f * kHeight / 1136;
    const Vec2 inside{kView.midX(), kView.midY()};
    struct Case {
        Vec2 at;
        float notches;
        float expected;
    };
    for (const Case& c : std::vector<Case>{
             {inside, 1, top},                             // the top already shows: nothing above
             {inside, -2, top + 2 * notch},                // down two notches
             {inside, 0.5f, top + 1.5f * notch},           // a touchpad's half notch
             {{10, 10}, -3, top + 1.5f * notch},           // beside the list
             {inside, -100, list->maxContainerOffset().y}, // no further than the last row
         }) {
        wheelAt(c.at, c.notches);
        EXPECT_NEAR(list->getContentOffset().y, c.expected, 0.01f) << c.notches;
    }
}
