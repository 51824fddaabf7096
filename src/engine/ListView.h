#pragma once

#include "engine/ListViewCell.h"
#include "engine/Node.h"
#include "engine/Touch.h"

#include <cstddef>
#include <optional>
#include <vector>

namespace engine {

class ListView;

// Supplies a list's rows. The list asks for the row count and every row's size when it
// reloads, and for a cell only while that row is in sight. In a grid (ListView::setGrid) each
// of these rows is one cell of the grid: numberOfRows() is the number of cells, cellForRow()
// fills cell `index`, and sizeForRow() is not asked, since every cell has the grid's size.
class ListViewDataSource {
public:
    virtual ~ListViewDataSource() = default;

    virtual std::size_t numberOfRows(ListView* list) = 0;
    // Rows may differ in height; a row's width is normally the list's width.
    virtual Size sizeForRow(ListView* list, std::size_t row) = 0;
    // Returns the cell that shows `row`: one taken from list->dequeueCell() when there is a
    // free one, otherwise a new cell. The cell must be filled completely for this row,
    // since a reused cell still shows whatever row it showed before.
    virtual RefPtr<ListViewCell> cellForRow(ListView* list, std::size_t row) = 0;
};

// Told what the user does with a list.
class ListViewDelegate {
public:
    virtual ~ListViewDelegate() = default;

    // A tap (a touch released without dragging) on a row: the row's cell and the point of
    // release in the cell's own coordinates, so a cell holding several tiles can tell
    // which one was tapped.
    virtual void onCellTouched(ListView* list, ListViewCell* cell, Vec2 pointInCell) = 0;
    // The content offset changed (dragging, deceleration, bounce, animation or a set).
    virtual void onScrolled(ListView* /*list*/) {}
};

// A vertically scrolling list of rows that keeps cells only for the rows in sight and
// reuses them as rows scroll in and out. The list's content size is its view size; rows
// outside it are neither built nor drawn, and rows cut by the edges are clipped.
//
// Coordinates. Rows are stacked in a content box as tall as all rows together. The
// content offset is where that box's bottom-left corner sits in the list's own
// coordinates (so it is (0, 0) or below). Its y runs from minContainerOffset(), which
// puts the top of the content at the top of the view, to maxContainerOffset(), which puts
// the bottom of the content at the bottom of the view. Content shorter than the view sits
// at the top of the view and does not scroll (both limits are equal).
//
// Fill order. BottomUp (the default) puts row 0 at the bottom of the content and the last
// row at the top; TopDown puts row 0 at the top. Lists that show their first record at the
// top in BottomUp order map row p to record (rows - 1 - p).
//
// Reloading with ReloadOffset::Reset moves to minContainerOffset(), the top of the
// content, whichever the fill order: the first records of a list read from the top. With
// ReloadOffset::Keep the offset stays where it was, clamped to the new limits, so a list
// refreshed while the waiter works on it does not jump.
//
// Grid. With setGrid() the list lays its cells out in rows of a fixed number of columns,
// left to right, and the rows are stacked in the fill order: TopDown puts cells 0 to
// columns - 1 in the top row, BottomUp in the bottom row. The list does the arithmetic from a
// cell's index to its place; data sources and delegates only ever see indices. Gaps between
// cells and the margins around them belong to no cell: a tap there taps nothing.
//
// Touches. A touch that starts inside the view (and inside every clipping ancestor) is
// the list's. Once it moves more than dragThreshold() pixels it drags the content and is
// never a tap; released, the content glides on and slows down, and springs back when it
// was pulled past an end. A touch released without dragging taps the row under it. A
// touch on a moving list only stops it.
class ListView : public Node {
public:
    enum class FillOrder { BottomUp, TopDown };
    enum class ReloadOffset { Keep, Reset };
    enum class Animated { No, Yes };

    // Space around the grid's cells, inside the content.
    struct Margins {
        float left = 0;
        float top = 0;
        float right = 0;
        float bottom = 0;
    };
    struct Grid {
        int columns = 1;
        Size cellSize;
        // Between neighbouring columns (x) and neighbouring rows (y); none before the first
        // or after the last.
        Vec2 spacing;
        Margins margins;
    };
    // Where a grid cell sits: its row counted in the fill order, its column from the left.
    struct GridPosition {
        std::size_t row = 0;
        std::size_t column = 0;
        constexpr bool operator==(const GridPosition&) const = default;
    };

    static RefPtr<ListView> create(ListViewDataSource* dataSource, Size viewSize);
    ~ListView() override;

    // Back links: the owner clears them before it goes away.
    void setDataSource(ListViewDataSource* dataSource) { m_dataSource = dataSource; }
    ListViewDataSource* getDataSource() const { return m_dataSource; }
    void setDelegate(ListViewDelegate* delegate) { m_delegate = delegate; }
    ListViewDelegate* getDelegate() const { return m_delegate; }

    // The visible size; the same as the content size. Keeps the offset, clamped.
    void setViewSize(Size size) { setContentSize(size); }
    Size getViewSize() const { return getContentSize(); }
    void setContentSize(Size size) override;

    // Takes effect at once with the rows as last loaded; the offset is kept, clamped.
    void setFillOrder(FillOrder order);
    FillOrder getFillOrder() const { return m_fillOrder; }

    // Asks the data source for the rows again and refills every visible cell. A list that
    // enters the scene without ever having been loaded loads itself with Reset.
    void reloadData(ReloadOffset offset);

    // Lays the cells out as a grid, or as one row each again with nullopt. Takes effect at
    // once: a loaded list asks its data source again, keeping the offset (clamped). A grid
    // needs at least one column and cells taller than nothing; others are refused with false.
    bool setGrid(std::optional<Grid> grid);
    const std::optional<Grid>& getGrid() const { return m_grid; }
    // The grid place of cell `index` (also for indices beyond the loaded ones).
    GridPosition gridPositionOf(std::size_t index) const;
    // Rows of the grid as last loaded; the row count in list layout.
    std::size_t gridRowCount() const;

    // Rows as last loaded (cells, in a grid).
    std::size_t numberOfRows() const { return m_rowCount; }
    float contentHeight() const;

    Vec2 getContentOffset() const;
    // Clamped to the limits. Animated moves take animationDuration() on the frame clock.
    void setContentOffset(Vec2 offset, Animated animated);
    Vec2 minContainerOffset() const;
    Vec2 maxContainerOffset() const;
    // Stops gliding, springing back or an animated move where the content is now (clamped).
    void stopScrolling();

    // The cell showing `row`, or null when the row is not in sight.
    ListViewCell* cellAtRow(std::size_t row) const;
    std::size_t visibleCellCount() const { return m_visibleCells.size(); }
    // Cells waiting for reuse; tests and benchmarks read it.
    std::size_t freeCellCount() const { return m_freeCells.size(); }
    // For data sources: a cell no row uses any more, or null when there is none. The list
    // keeps it alive until the cell is returned from cellForRow (or the reload ends).
    ListViewCell* dequeueCell();

    // The row whose band contains the world point, if the point is inside the view; in a
    // grid, the cell whose rectangle contains it.
    std::optional<std::size_t> rowAtPoint(Vec2 worldPoint) const;
    // The row's (a grid cell's) rectangle in the list's own coordinates at the current offset.
    Rect rectForRow(std::size_t row) const;

    bool isDragging() const { return m_dragging; }
    // Gliding, springing back or running an animated move.
    bool isMoving() const { return m_motion != Motion::None; }
    // True while any list is moving; the automation driver waits for lists to come to rest.
    static bool anyListMoving() { return s_movingLists > 0; }

    static constexpr float dragThreshold() { return 10; }
    static constexpr float animationDuration() { return 0.2f; }

    bool clipsTouches() const override { return true; }
    void onEnter() override;
    void onExit() override;
    void visitContent(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) override;

protected:
    ListView() = default;
    bool init(ListViewDataSource* dataSource, Size viewSize);
    friend class Node;

private:
    enum class Motion { None, Animating, Gliding };
    struct Sample {
        double time = 0;
        float y = 0;
    };
    // Offsets are the content's y; x is always 0 (vertical lists only).
    float minOffsetY() const;
    float maxOffsetY() const;
    float clampOffsetY(float y) const;
    float offsetY() const;
    // Moves the content without clamping (dragging and bouncing go past the ends).
    void applyOffsetY(float y);
    // The row's (a grid cell's) rectangle inside the content box.
    Rect rectInContent(std::size_t row) const;
    // Rows (grid cells) in sight, as [first, end).
    std::pair<std::size_t, std::size_t> visibleRange() const;
    // The row (grid cell) at a point of the content box, or none outside every one.
    std::optional<std::size_t> rowAtContentPoint(Vec2 point) const;
    // Distance between the tops of neighbouring grid rows.
    float gridPitch() const { return m_grid->cellSize.height + m_grid->spacing.y; }
    // Distance from the content's edge where the fill starts to grid row 0.
    float gridLeadingMargin() const;
    void layoutVisibleCells();
    void recycle(ListViewCell* cell);
    void placeCell(ListViewCell* cell, std::size_t row);
    void loadRowGeometry();

    bool onTouchBegan(const Touch& touch);
    void onTouchMoved(const Touch& touch);
    void onTouchEnded(const Touch& touch);
    void onTouchCancelled(const Touch& touch);
    float releaseVelocity(double now) const;
    float rubberBand(float rawY) const;
    float unRubberBand(float y) const;
    // After the offset changed under a finger, the drag goes on from the new offset.
    void reanchorDrag();

    void startMotion(Motion motion);
    void stopMotion();
    void stepMotion(float dt);

    ListViewDataSource* m_dataSource = nullptr;
    ListViewDelegate* m_delegate = nullptr;
    FillOrder m_fillOrder = FillOrder::BottomUp;
    std::optional<Grid> m_grid;

    RefPtr<Node> m_container;
    std::size_t m_rowCount = 0;
    // List layout: m_rowStart[i] is the distance from the first row's outer edge (the bottom
    // for BottomUp, the top for TopDown) to row i; the last entry is the content height.
    // Empty in a grid, whose geometry follows from the grid and the cell count.
    std::vector<float> m_rowStart{0};
    std::vector<float> m_rowWidth;
    // Cells in sight, ordered by row.
    std::vector<RefPtr<ListViewCell>> m_visibleCells;
    std::vector<RefPtr<ListViewCell>> m_freeCells;
    std::vector<RefPtr<ListViewCell>> m_lentCells;
    bool m_inLayout = false;
    bool m_loaded = false;

    RefPtr<TouchListener> m_listener;
    int m_touchId = -1;
    bool m_dragging = false;
    bool m_tapAllowed = false;
    Vec2 m_touchStart;
    float m_touchStartY = 0;
    float m_lastTouchY = 0;
    float m_rawOffsetAtTouch = 0;
    std::vector<Sample> m_samples;

    Motion m_motion = Motion::None;
    float m_velocity = 0;
    float m_animationFrom = 0;
    float m_animationTo = 0;
    float m_animationElapsed = 0;

    static int s_movingLists;
};

} // namespace engine
