/*
 * Shows a data source's rows, in one column or a grid, inside a vertically scrolling view that
 * holds cells for the rows in sight and reuses them for others. The container's y offset drives
 * it: visibleRange turns the offset into a range of rows, and layoutVisibleCells recycles, keeps
 * or asks for cells to match. Touches become a tap, a drag or a fling, and stepMotion carries
 * flings, spring-backs and animated moves on the frame clock. These moves go through applyOffsetY,
 * which tells the delegate. Rows must be measured by reloadData before they can show; onEnter does
 * this when nobody has.
 */
#include "engine/ListView.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

#include "core/Log.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <tuple>
#include <utility>

namespace engine {

namespace {

const char* const MotionKey = "engine.ListView.motion";

// Gliding loses speed exponentially: v(t) = v0 * exp(-Friction * t).
constexpr float Friction = 2.0f;
// Below this speed (pixels per second) a glide ends and a touch on the list may tap again.
constexpr float RestSpeed = 10.0f;
// Fastest fling the list follows, in pixels per second.
constexpr float MaxSpeed = 8000.0f;
// Past an end the content is pulled back by a critically damped spring of this angular
// frequency (per second); about half a second to come to rest.
constexpr float SpringOmega = 12.0f;
// Beyond an end, the content follows the finger by this fraction.
constexpr float Resistance = 0.5f;
// Finger moves within this window before release decide the fling speed.
constexpr double VelocityWindow = 0.1;
// Motion is integrated in steps no longer than this, whatever the frame length.
constexpr float MotionStep = 1.0f / 240.0f;

} // namespace

// Number of lists in motion, over all instances. Only startMotion and stopMotion change it, as a
// list leaves or returns to Motion::None.
int ListView::s_movingLists = 0;

RefPtr<ListView> ListView::create(ListViewDataSource* dataSource, Size viewSize) {
    return createWith<ListView>(dataSource, viewSize);
}

bool ListView::init(ListViewDataSource* dataSource, Size viewSize) {
    m_dataSource = dataSource;
    m_container = Node::create();
    m_container->setAnchorPoint({0, 0});
    addChild(m_container, 0);
    setAnchorPoint({0, 0});
    // The base version, since the override also lays out cells and nothing is loaded yet.
    Node::setContentSize(viewSize);
    m_container->setContentSize({viewSize.width, 0});
    // With no rows the content height is 0, so a view 400 high puts the container at 400, its top
    // edge. contentHeight reads m_rowStart.back(), so m_rowStart must hold an entry even before
    // the first load.
    m_container->setPosition(0, clampOffsetY(0));

    m_listener = TouchListener::create(this);
    m_listener->setSwallowTouches(true);
    m_listener->onBegan = [this](const Touch& touch) { return onTouchBegan(touch); };
    m_listener->onMoved = [this](const Touch& touch) { onTouchMoved(touch); };
    m_listener->onEnded = [this](const Touch& touch) { onTouchEnded(touch); };
    m_listener->onCancelled = [this](const Touch& touch) { onTouchCancelled(touch); };
    return true;
}

ListView::~ListView() {
    // Also takes this list out of s_movingLists if it is destroyed while moving.
    stopMotion();
    if (m_listener) {
        TouchDispatcher::instance().removeListener(m_listener);
        m_listener->detachOwner();
        // The callbacks capture a raw `this`; a listener still held elsewhere must not call into a
        // destroyed list.
        m_listener->onBegan = nullptr;
        m_listener->onMoved = nullptr;
        m_listener->onEnded = nullptr;
        m_listener->onCancelled = nullptr;
    }
}

void ListView::setContentSize(Size size) {
    // Compared before the base class stores the new size; afterwards the two widths would be
    // equal.
    bool widthChanged = size.width != getContentSize().width;
    Node::setContentSize(size);
    if (!m_container) {
        return; // still being built
    }
    if (widthChanged) {
        // Rows without a width of their own take the view's; refill them at the new one.
        for (auto& cell : std::vector<RefPtr<ListViewCell>>(m_visibleCells)) {
            recycle(cell);
        }
        m_visibleCells.clear();
    }
    m_container->setContentSize({size.width, contentHeight()});
    // During a drag the content may rest past an end on purpose, so it is left there; otherwise a
    // new view height can move the limits and the offset is brought back inside them.
    float y = m_dragging ? offsetY() : clampOffsetY(offsetY());
    m_container->setPositionY(y);
    layoutVisibleCells();
}

// The offset can stay as it is: the content height, and with it the scroll limits, does not depend
// on the fill order.
void ListView::setFillOrder(FillOrder order) {
    if (order == m_fillOrder) {
        return;
    }
    m_fillOrder = order;
    // Every row moves inside the content box; place the visible ones again.
    for (auto& cell : std::vector<RefPtr<ListViewCell>>(m_visibleCells)) {
        recycle(cell);
    }
    m_visibleCells.clear();
    layoutVisibleCells();
}

// ---------------------------------------------------------------------------------------
// Rows and offsets

void ListView::loadRowGeometry() {
    std::size_t rows = m_dataSource ? m_dataSource->numberOfRows(this) : 0;
    m_rowCount = rows;
    if (m_grid) {
        // A grid works its geometry out from the cell size, so sizeForRow is not asked; the single
        // 0 keeps m_rowStart from being empty.
        m_rowStart.assign(1, 0);
        m_rowWidth.clear();
        return;
    }
    // One entry more than there are rows: row i spans m_rowStart[i] to m_rowStart[i + 1], measured
    // from the edge where the fill starts. Heights 40, 60 and 50 give 0, 40, 100, 150.
    m_rowStart.assign(rows + 1, 0);
    m_rowWidth.assign(rows, 0);
    double sum = 0; // many rows of fractional heights must not drift
    for (std::size_t i = 0; i < rows; ++i) {
        Size size = m_dataSource->sizeForRow(this, i);
        // A negative height counts as 0, which keeps m_rowStart in ascending order; the binary
        // searches over it depend on that.
        sum += std::max(0.0f, size.height);
        m_rowStart[i + 1] = float(sum);
        m_rowWidth[i] = size.width;
    }
}

bool ListView::setGrid(std::optional<Grid> grid) {
    // Written as !(height > 0) so that a NaN height is refused too. A refused grid leaves the
    // current layout alone, and an empty optional goes back to a single column of rows.
    if (grid && (grid->columns < 1 || !(grid->cellSize.height > 0) || grid->cellSize.width < 0 ||
                 grid->spacing.y < 0)) {
        Log::writef(Log::Level::Warning,
                    "ListView: a grid needs at least one column and cells of a positive height; "
                    "got %d columns of %g x %g",
                    grid->columns, double(grid->cellSize.width), double(grid->cellSize.height));
        return false;
    }
    m_grid = grid;
    // Before the first load there is nothing to redo, as loading reads m_grid anyway. Once loaded,
    // this must not be reached from cellForRow, where reloadData asserts.
    if (m_loaded) {
        reloadData(ReloadOffset::Keep);
    }
    return true;
}

ListView::GridPosition ListView::gridPositionOf(std::size_t index) const {
    std::size_t columns = m_grid ? std::size_t(m_grid->columns) : 1;
    // With 3 columns, index 7 is in grid row 2, column 1.
    return {index / columns, index % columns};
}

std::size_t ListView::gridRowCount() const {
    if (!m_grid) {
        return m_rowCount;
    }
    std::size_t columns = std::size_t(m_grid->columns);
    // Rounds up so a partly filled last row counts: 7 cells in 3 columns give (7 + 2) / 3 = 3
    // rows.
    return (m_rowCount + columns - 1) / columns;
}

// The margin at the edge where the fill starts, from which grid rows are measured. Needs a grid to
// be set.
float ListView::gridLeadingMargin() const {
    return m_fillOrder == FillOrder::TopDown ? m_grid->margins.top : m_grid->margins.bottom;
}

float ListView::contentHeight() const {
    if (!m_grid) {
        return m_rowStart.back();
    }
    std::size_t rows = gridRowCount();
    // Without this, rows - 1 would wrap round to a huge unsigned number.
    if (rows == 0) {
        return 0;
    }
    return m_grid->margins.top + m_grid->margins.bottom + float(rows) * m_grid->cellSize.height +
           float(rows - 1) * m_grid->spacing.y;
}

// The offset that puts the content's top edge at the view's top. A view of 400 over content of
// 1000 gives -600; offset 0 then shows the content's bottom.
float ListView::minOffsetY() const {
    return getContentSize().height - contentHeight();
}

// Content shorter than the view has both limits at the same positive offset, which pins it to the
// top: 300 in a view of 400 gives 100 and 100. Equal limits are how the touch code knows there is
// nothing to scroll.
float ListView::maxOffsetY() const {
    return std::max(0.0f, minOffsetY());
}

float ListView::clampOffsetY(float y) const {
    // std::clamp requires its lower limit not to exceed the upper one; maxOffsetY is at least
    // minOffsetY by the way it is computed.
    return std::clamp(y, minOffsetY(), maxOffsetY());
}

float ListView::offsetY() const {
    return m_container->getPositionY();
}

Vec2 ListView::getContentOffset() const {
    return {0, offsetY()};
}

Vec2 ListView::minContainerOffset() const {
    return {0, minOffsetY()};
}

Vec2 ListView::maxContainerOffset() const {
    return {0, maxOffsetY()};
}

void ListView::applyOffsetY(float y) {
    if (y == offsetY()) {
        return;
    }
    m_container->setPositionY(y);
    // Cells are placed before the delegate hears of the move, so it finds the rows of the new
    // offset in cellAtRow.
    layoutVisibleCells();
    if (m_delegate) {
        m_delegate->onScrolled(this);
    }
}

// Coordinates are the container's, with y growing upwards, so the offset plays no part and a
// placed cell need not move while scrolling. `row` must be below the row count; it is not checked
// here.
Rect ListView::rectInContent(std::size_t row) const {
    if (m_grid) {
        GridPosition at = gridPositionOf(row);
        Size cell = m_grid->cellSize;
        float x = m_grid->margins.left + float(at.column) * (cell.width + m_grid->spacing.x);
        float fromEdge = gridLeadingMargin() + float(at.row) * gridPitch();
        float bottom =
            m_fillOrder == FillOrder::BottomUp ? fromEdge : contentHeight() - fromEdge - cell.height;
        return {x, bottom, cell.width, cell.height};
    }
    float height = m_rowStart[row + 1] - m_rowStart[row];
    // From the top down, the row's far edge is its bottom: with heights 40, 60 and 50, row 1 ends
    // at 100 of 150, so its bottom is at 50.
    float bottom =
        m_fillOrder == FillOrder::BottomUp ? m_rowStart[row] : contentHeight() - m_rowStart[row + 1];
    float width = m_rowWidth[row] > 0 ? m_rowWidth[row] : getContentSize().width;
    return {0, bottom, width, height};
}

Rect ListView::rectForRow(std::size_t row) const {
    if (row >= numberOfRows()) {
        return {};
    }
    Rect rect = rectInContent(row);
    // From the container's coordinates to the view's.
    rect.origin.y += offsetY();
    return rect;
}

// Returns a half-open range {first, end}. Take rows of 40, 60 and 50 filled from the top, in a
// view of 100 at offset -50: the band is 50 to 150 from the bottom, 0 to 100 from the top, and the
// result is {0, 2}.
std::pair<std::size_t, std::size_t> ListView::visibleRange() const {
    std::size_t rows = numberOfRows();
    float height = contentHeight();
    // The view's band in content-box coordinates.
    float lo = std::max(0.0f, -offsetY());
    float hi = std::min(height, getContentSize().height - offsetY());
    if (rows == 0 || hi <= lo) {
        return {0, 0};
    }
    // From here on, distances from the content's edge where the fill starts.
    if (m_fillOrder == FillOrder::TopDown) {
        // Measuring from the other end swaps the two limits. The pair is built from the old values
        // before either is assigned.
        std::tie(lo, hi) = std::pair(height - hi, height - lo);
    }
    if (m_grid) {
        // Grid rows whose cells reach into the band; a band that shows only the gap between
        // two rows shows neither. Whole rows are in sight, since the list does not scroll sideways.
        float lead = gridLeadingMargin();
        float pitch = gridPitch();
        // The first row whose far edge lies beyond lo. With no leading margin, cells of 50 and a
        // pitch of 60, lo = 55 gives floor(5 / 60) + 1 = 1, since row 0 ended at 50.
        float firstRow = std::floor((lo - lead - m_grid->cellSize.height) / pitch) + 1;
        float endRow = std::ceil((hi - lead) / pitch);
        auto gridRows = float(gridRowCount());
        // Clamped while still a float, because converting a negative float to an unsigned type is
        // undefined.
        auto first = std::size_t(std::clamp(firstRow, 0.0f, gridRows));
        auto end = std::size_t(std::clamp(endRow, float(first), gridRows));
        std::size_t columns = std::size_t(m_grid->columns);
        // The last grid row may be only partly filled, so the index range is cut at the row count.
        return {std::min(first * columns, rows), std::min(end * columns, rows)};
    }
    // First row whose band reaches past lo; rows that only touch an edge are not in sight.
    auto first = std::size_t(std::upper_bound(m_rowStart.begin(), m_rowStart.end(), lo) - m_rowStart.begin());
    // upper_bound finds the first start beyond lo; the row before it is the one that contains lo.
    first = first == 0 ? 0 : first - 1;
    // lower_bound leaves out a row that starts exactly at hi.
    auto end = std::size_t(std::lower_bound(m_rowStart.begin(), m_rowStart.end(), hi) - m_rowStart.begin());
    end = std::min(end, rows);
    return {std::min(first, rows), std::max(end, std::min(first, rows))};
}

std::optional<std::size_t> ListView::rowAtContentPoint(Vec2 point) const {
    float height = contentHeight();
    if (numberOfRows() == 0 || point.y < 0 || point.y > height) {
        return std::nullopt;
    }
    float distance = m_fillOrder == FillOrder::BottomUp ? point.y : height - point.y;
    if (m_grid) {
        Size cell = m_grid->cellSize;
        float alongY = distance - gridLeadingMargin();
        float alongX = point.x - m_grid->margins.left;
        float pitchX = cell.width + m_grid->spacing.x;
        // Negative distances must go before the conversions to unsigned below, and a column pitch
        // of 0 before it is divided by.
        if (alongY < 0 || alongX < 0 || pitchX <= 0) {
            return std::nullopt;
        }
        auto row = std::size_t(alongY / gridPitch());
        auto column = std::size_t(alongX / pitchX);
        // Past the cell's own extent is the gap to the next row or column.
        if (alongY - float(row) * gridPitch() > cell.height || alongX - float(column) * pitchX > cell.width ||
            column >= std::size_t(m_grid->columns)) {
            return std::nullopt;
        }
        std::size_t index = row * std::size_t(m_grid->columns) + column;
        // Places after the last cell in a partly filled row belong to no row.
        return index < numberOfRows() ? std::optional(index) : std::nullopt;
    }
    auto index =
        std::size_t(std::upper_bound(m_rowStart.begin(), m_rowStart.end(), distance) - m_rowStart.begin());
    // A point on the border of two rows belongs to the later one: with starts 0, 40, 100, 150,
    // distance 40 gives row 1. Distance 150, the content's far edge, would give 3 and is cut to
    // the last row, 2. The x coordinate does not matter here.
    index = index == 0 ? 0 : index - 1;
    return std::min(index, numberOfRows() - 1);
}

std::optional<std::size_t> ListView::rowAtPoint(Vec2 worldPoint) const {
    Vec2 local = convertToNodeSpace(worldPoint);
    Size view = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > view.width || local.y > view.height) {
        return std::nullopt;
    }
    // Subtracting the offset gives container coordinates: 30 in the view at offset -600 is 630 in
    // the content.
    return rowAtContentPoint({local.x, local.y - offsetY()});
}

// ---------------------------------------------------------------------------------------
// Cells

ListViewCell* ListView::cellAtRow(std::size_t row) const {
    auto it =
        std::lower_bound(m_visibleCells.begin(), m_visibleCells.end(), row,
                         [](const RefPtr<ListViewCell>& cell, std::size_t r) { return cell->m_row < r; });
    return it != m_visibleCells.end() && (*it)->m_row == row ? it->get() : nullptr;
}

// Null means the pool is empty and the data source has to make a cell. A cell handed out stays
// referenced in m_lentCells, so the raw pointer remains valid until a layout pass either places it
// or returns it to the pool.
ListViewCell* ListView::dequeueCell() {
    if (m_freeCells.empty()) {
        return nullptr;
    }
    RefPtr<ListViewCell> cell = std::move(m_freeCells.back());
    m_freeCells.pop_back();
    m_lentCells.push_back(cell);
    return cell.get();
}

// Leaves m_visibleCells alone; callers clear or replace that list themselves.
void ListView::recycle(ListViewCell* cell) {
    RefPtr<ListViewCell> keep(cell);
    m_freeCells.push_back(keep);
    if (cell->getParent()) {
        cell->removeFromParent();
    }
    // Clearing the row lets layoutVisibleCells accept the cell again; one that still has a row is
    // refused there.
    cell->m_row = ListViewCell::NoRow;
    cell->prepareForReuse();
}

void ListView::placeCell(ListViewCell* cell, std::size_t row) {
    cell->m_row = row;
    Rect rect = rectInContent(row);
    cell->setAnchorPoint({0, 0});
    // Size and position are set before the cell joins the container, so it enters the scene with
    // its final geometry.
    cell->setContentSize(rect.size);
    cell->setPosition(rect.origin);
    if (cell->getParent() != m_container.get()) {
        if (cell->getParent()) {
            cell->removeFromParent();
        }
        m_container->addChild(cell);
    }
}

void ListView::layoutVisibleCells() {
    if (m_inLayout) {
        return; // a data source that moves the list while filling a cell waits for the next pass
    }
    m_inLayout = true;
    auto [first, end] = visibleRange();

    std::vector<RefPtr<ListViewCell>> kept;
    // Going from rows 3 to 7 to rows 5 to 9 recycles cells 3 and 4, keeps 5 to 7, and asks the
    // data source for 8 and 9 only.
    for (auto& cell : m_visibleCells) {
        if (cell->m_row >= first && cell->m_row < end) {
            kept.push_back(cell);
        } else {
            recycle(cell);
        }
    }
    // Rows leaving sight give their cells back before new rows ask for one, so scrolling
    // reuses cells instead of growing the pool.
    std::vector<RefPtr<ListViewCell>> visible;
    visible.reserve(end - first);
    std::size_t next = 0;
    for (std::size_t row = first; row < end; ++row) {
        // `kept` and the loop both run in ascending row order, so one cursor is enough to merge
        // them.
        if (next < kept.size() && kept[next]->m_row == row) {
            visible.push_back(kept[next++]);
            continue;
        }
        RefPtr<ListViewCell> cell = m_dataSource ? m_dataSource->cellForRow(this, row) : nullptr;
        // A row without a cell stays blank and is asked for again on the next pass.
        if (!cell) {
            continue;
        }
        // The cell is about to be shown, so it must leave both lists; otherwise it could be lent
        // out for another row while on screen.
        std::erase(m_lentCells, cell);
        std::erase(m_freeCells, cell);
        if (cell->hasRow()) {
            Log::writef(Log::Level::Warning,
                        "ListView: cellForRow(%zu) returned the cell already showing row %zu; "
                        "a data source must return a dequeued or a new cell",
                        row, cell->getRow());
            continue;
        }
        placeCell(cell, row);
        visible.push_back(cell);
    }
    m_visibleCells = std::move(visible);
    // Cells dequeued but not used go back to the pool.
    for (auto& cell : m_lentCells) {
        m_freeCells.push_back(cell);
    }
    m_lentCells.clear();
    m_inLayout = false;
    markChanged();
}

void ListView::reloadData(ReloadOffset offset) {
    assert(!m_inLayout &&
           "reloadData was called from cellForRow; reload after the list has asked for its cells");
    // The assert vanishes in release builds; there the call is ignored.
    if (m_inLayout) {
        return;
    }
    m_loaded = true;
    // An animated move was aimed at a target in the old content. A glide may go on after Keep, as
    // stepMotion reads the limits afresh each frame.
    if (m_motion == Motion::Animating) {
        stopMotion();
    }
    for (auto& cell : std::vector<RefPtr<ListViewCell>>(m_visibleCells)) {
        recycle(cell);
    }
    m_visibleCells.clear();
    loadRowGeometry();
    m_container->setContentSize({getContentSize().width, contentHeight()});

    float before = offsetY();
    // Reset shows the content's top in either fill order. Keep holds the offset as far as the new
    // content allows: in a view of 400, content shrinking from 1000 to 600 moves -600 to -200.
    float y = offset == ReloadOffset::Reset ? minOffsetY() : clampOffsetY(before);
    if (m_motion == Motion::Gliding && offset == ReloadOffset::Reset) {
        stopMotion();
    }
    // Set directly because applyOffsetY does nothing for an unchanged offset, while here the cells
    // must be laid out in any case.
    m_container->setPositionY(y);
    reanchorDrag();
    layoutVisibleCells();
    if (y != before && m_delegate) {
        m_delegate->onScrolled(this);
    }
}

void ListView::setContentOffset(Vec2 offset, Animated animated) {
    float target = clampOffsetY(offset.y);
    // The move is made at once when the list is not running, a finger is dragging it, or it is
    // already there. This also ends any motion under way.
    if (animated == Animated::No || !isRunning() || m_dragging || target == offsetY()) {
        stopMotion();
        applyOffsetY(target);
        // After the jump, so that the drag goes on from the new offset instead of pulling the
        // content back.
        reanchorDrag();
        return;
    }
    stopMotion();
    m_animationFrom = offsetY();
    m_animationTo = target;
    m_animationElapsed = 0;
    startMotion(Motion::Animating);
}

void ListView::stopScrolling() {
    stopMotion();
    // A drag past an end is left to the finger; its release starts the spring.
    if (!m_dragging) {
        applyOffsetY(clampOffsetY(offsetY()));
    }
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void ListView::onEnter() {
    Node::onEnter();
    TouchDispatcher::instance().addListener(m_listener);
    if (!m_loaded) {
        reloadData(ReloadOffset::Reset);
    }
}

void ListView::onExit() {
    TouchDispatcher::instance().removeListener(m_listener);
    // With the listener removed, the end of a current touch will not arrive. An id left behind
    // would make onTouchBegan refuse later touches.
    m_touchId = -1;
    m_dragging = false;
    m_samples.clear();
    // A list that comes back shows itself at rest.
    if (m_motion == Motion::Animating) {
        float target = m_animationTo;
        stopMotion();
        applyOffsetY(target);
    } else if (m_motion == Motion::Gliding) {
        stopMotion();
        applyOffsetY(clampOffsetY(offsetY()));
    }
    Node::onExit();
}

// ---------------------------------------------------------------------------------------
// Touches

float ListView::rubberBand(float rawY) const {
    float lo = minOffsetY();
    float hi = maxOffsetY();
    if (rawY > hi) {
        // With hi = 0, a finger offset of 40 shows the content at 20.
        return hi + (rawY - hi) * Resistance;
    }
    if (rawY < lo) {
        return lo - (lo - rawY) * Resistance;
    }
    return rawY;
}

// The inverse of rubberBand: 20 shown past the end is 40 of finger travel. A drag that starts past
// an end needs this to begin without a jump.
float ListView::unRubberBand(float y) const {
    float lo = minOffsetY();
    float hi = maxOffsetY();
    if (y > hi) {
        return hi + (y - hi) / Resistance;
    }
    if (y < lo) {
        return lo - (lo - y) / Resistance;
    }
    return y;
}

// Makes the finger's latest position and the current offset the new start of the drag. Needed
// whenever something other than the finger has moved the content.
void ListView::reanchorDrag() {
    if (m_dragging) {
        m_touchStartY = m_lastTouchY;
        m_rawOffsetAtTouch = unRubberBand(offsetY());
    }
}

bool ListView::onTouchBegan(const Touch& touch) {
    // One finger at a time: while m_touchId holds an id, further touches are refused.
    if (m_touchId != -1 || !isRunning() || !isVisibleInTree()) {
        return false;
    }
    Vec2 local = convertToNodeSpace(touch.location);
    Size view = getContentSize();
    if (local.x < 0 || local.y < 0 || local.x > view.width || local.y > view.height ||
        !TouchDispatcher::pointReachesNode(this, touch.location)) {
        return false;
    }
    m_touchId = touch.id;
    m_dragging = false;
    // A touch that catches a moving list (gliding, springing back or on an animated move) ends
    // the move and taps nothing: the row under the finger is not the one the waiter aimed at.
    // An animated move finishes at its target.
    m_tapAllowed = true;
    if (m_motion == Motion::Animating) {
        float target = m_animationTo;
        stopMotion();
        applyOffsetY(target);
        m_tapAllowed = false;
    } else if (m_motion == Motion::Gliding) {
        m_tapAllowed = false;
        stopMotion();
    }
    m_touchStart = touch.location;
    m_touchStartY = touch.location.y;
    m_lastTouchY = touch.location.y;
    // Read after any motion has been ended above, since finishing an animated move changes the
    // offset.
    m_rawOffsetAtTouch = unRubberBand(offsetY());
    m_samples.clear();
    m_samples.push_back({Director::getInstance().getTotalTime(), touch.location.y});
    return true;
}

void ListView::onTouchMoved(const Touch& touch) {
    if (touch.id != m_touchId) {
        return;
    }
    m_lastTouchY = touch.location.y;
    double now = Director::getInstance().getTotalTime();
    m_samples.push_back({now, touch.location.y});
    // Drops moves older than twice the window (0.2 s), so a long drag does not grow the list
    // without limit.
    std::erase_if(m_samples, [now](const Sample& s) { return s.time < now - 2 * VelocityWindow; });
    // Distance in both directions counts, so a sideways move also ends the chance of a tap. Once
    // begun, the drag lasts until the touch ends, even if the finger comes back.
    if (!m_dragging && touch.location.distance(m_touchStart) > dragThreshold()) {
        m_dragging = true;
        m_tapAllowed = false;
    }
    if (m_dragging && minOffsetY() < maxOffsetY()) {
        // The content follows the finger from where it was touched, with resistance past an end.
        applyOffsetY(rubberBand(m_rawOffsetAtTouch + (touch.location.y - m_touchStartY)));
    }
}

// m_samples must not be empty; onTouchEnded adds the release itself first. A move at 0.95 s and y
// = 100, released at 1.00 s and y = 150, gives 50 / 0.05 = 1000 pixels per second.
float ListView::releaseVelocity(double now) const {
    // The oldest move inside the window against the release; a finger that rested before
    // lifting leaves no move in the window and throws nothing.
    const Sample* oldest = nullptr;
    for (const Sample& s : m_samples) {
        if (s.time >= now - VelocityWindow) {
            oldest = &s;
            break;
        }
    }
    const Sample& last = m_samples.back();
    // When the release is the only sample in the window, the time difference is 0 and must not be
    // divided by.
    if (!oldest || last.time - oldest->time <= 1e-6) {
        return 0;
    }
    float v = float((last.y - oldest->y) / (last.time - oldest->time));
    return std::clamp(v, -MaxSpeed, MaxSpeed);
}

void ListView::onTouchEnded(const Touch& touch) {
    if (touch.id != m_touchId) {
        return;
    }
    RefPtr<ListView> keep(this); // the delegate may take the list out of the scene
    m_touchId = -1;
    double now = Director::getInstance().getTotalTime();
    m_samples.push_back({now, touch.location.y});
    bool wasDragging = m_dragging;
    m_dragging = false;
    bool scrollable = minOffsetY() < maxOffsetY();
    float y = offsetY();
    bool outside = y < minOffsetY() || y > maxOffsetY();

    m_velocity = wasDragging && scrollable ? releaseVelocity(now) : 0;
    m_samples.clear();
    // Content past an end needs the spring even when it was let go without speed. m_velocity is
    // set first because startMotion leaves it as it is.
    if (outside || std::fabs(m_velocity) >= RestSpeed) {
        startMotion(Motion::Gliding);
    }
    if (wasDragging || !m_tapAllowed || !m_delegate) {
        return;
    }
    if (auto row = rowAtPoint(touch.location)) {
        if (ListViewCell* cell = cellAtRow(*row)) {
            m_delegate->onCellTouched(this, cell, cell->convertToNodeSpace(touch.location));
        }
    }
}

// No tap and no fling follow a cancelled touch; only content past an end is sent back.
void ListView::onTouchCancelled(const Touch& touch) {
    if (touch.id != m_touchId) {
        return;
    }
    m_touchId = -1;
    m_dragging = false;
    m_samples.clear();
    m_velocity = 0;
    float y = offsetY();
    if (y < minOffsetY() || y > maxOffsetY()) {
        startMotion(Motion::Gliding);
    }
}

// ---------------------------------------------------------------------------------------
// Motion on the frame clock

void ListView::startMotion(Motion motion) {
    // Switching from one kind of motion to another must not count the list twice.
    if (m_motion == Motion::None) {
        ++s_movingLists;
    }
    m_motion = motion;
    schedule([this](float dt) { stepMotion(dt); }, MotionKey);
}

void ListView::stopMotion() {
    if (m_motion == Motion::None) {
        return;
    }
    --s_movingLists;
    m_motion = Motion::None;
    // The speed is lost here, so a caller that needs it has to read it first.
    m_velocity = 0;
    unschedule(MotionKey);
}

void ListView::stepMotion(float dt) {
    if (m_motion == Motion::Animating) {
        m_animationElapsed += dt;
        float t = std::min(1.0f, m_animationElapsed / animationDuration());
        // Fast at first, slowing towards the end: at t = 0.5 it is 1 - 0.125 = 0.875, so a move
        // from -600 to 0 is already at -75.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        bool done = t >= 1;
        float target = m_animationTo;
        float y = done ? target : m_animationFrom + (target - m_animationFrom) * eased;
        // Stopped before the offset is applied, so a new move the delegate starts from onScrolled
        // is not cancelled here. The glide below keeps the same order.
        if (done) {
            stopMotion();
        }
        applyOffsetY(y);
        return;
    }
    if (m_motion != Motion::Gliding) {
        return;
    }
    float lo = minOffsetY();
    float hi = maxOffsetY();
    float y = offsetY();
    float v = m_velocity;
    bool rest = false;
    // A frame of 1/60 s is cut into about four steps; the last step takes whatever is left.
    for (float left = dt; left > 0 && !rest; left -= MotionStep) {
        float h = std::min(left, MotionStep);
        if (y > hi || y < lo) {
            float edge = y > hi ? hi : lo;
            float x = y - edge;
            // Speed is updated before position. At rest 20 past an end, the pull is -144 * 20 =
            // -2880, so one step of 1/240 s gives a speed of -12 and a move of -0.05.
            v += (-SpringOmega * SpringOmega * x - 2 * SpringOmega * v) * h;
            y += v * h;
            // Reaching the edge ends the motion there, whatever speed is left, so the spring does
            // not throw the content on past the edge.
            bool crossed = (x > 0 && y <= edge) || (x < 0 && y >= edge);
            if (crossed || (std::fabs(y - edge) < 0.5f && std::fabs(v) < RestSpeed)) {
                y = edge;
                rest = true;
            }
        } else {
            v *= std::exp(-Friction * h);
            y += v * h;
            // A slow glide rests only inside the limits; if this step carried it past an end, the
            // spring takes over in the next one.
            if (std::fabs(v) < RestSpeed && y >= lo && y <= hi) {
                rest = true;
            }
        }
    }
    m_velocity = v;
    if (rest) {
        stopMotion();
    }
    applyOffsetY(y);
}

// ---------------------------------------------------------------------------------------
// Drawing

void ListView::visitContent(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    // Returning before the clip is pushed keeps pushes and pops in pairs.
    if (!isVisible()) {
        return;
    }
    // Rows cut by the view's edges must not draw outside it.
    Transform world = parentToWorld.then(nodeToParentTransform());
    Size view = getContentSize();
    renderer.pushClipRect(world.applyRect(Rect(0, 0, view.width, view.height)));
    Node::visitContent(renderer, parentToWorld, parentOpacity);
    renderer.popClipRect();
}

} // namespace engine
