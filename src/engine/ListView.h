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
// reloads, and for a cell only while that row is in sight.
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

    std::size_t numberOfRows() const { return m_rowStart.size() - 1; }
    float contentHeight() const { return m_rowStart.back(); }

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

    // The row whose band contains the world point, if the point is inside the view.
    std::optional<std::size_t> rowAtPoint(Vec2 worldPoint) const;
    // The row's rectangle in the list's own coordinates at the current offset.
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
    void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) override;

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
    // Bottom of `row` inside the content box.
    float rowBottom(std::size_t row) const;
    // Rows in sight, as [first, end).
    std::pair<std::size_t, std::size_t> visibleRange() const;
    // Row index whose band holds content-box height `y`, or none outside the content.
    std::optional<std::size_t> rowAtContentY(float y) const;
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

    RefPtr<Node> m_container;
    // m_rowStart[i] is the distance from the first row's outer edge (the bottom for
    // BottomUp, the top for TopDown) to row i; the last entry is the content height.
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
