/*
 * Lays tables out as a scrolling grid on top of a ListView, with this node as the list's data
 * source and delegate. init fixes tile size, column count and gaps; setTables stores the tables
 * and reloads the list, which asks cellForRow for each cell it needs. The index of a cell is the
 * index of its table, and tileForTable uses this to get from a table to its tile. Selection lives
 * in a set beside the tables, and cellForRow applies it to recycled tiles.
 */
#include "ui/TableTileGrid.h"

#include "ui/TableRowViewCell.h"
#include "ui/Tap.h"

#include <algorithm>
#include <cmath>

using namespace engine;

RefPtr<TableTileGrid> TableTileGrid::create(Size viewSize, float yFactor) {
    return createWith<TableTileGrid>(viewSize, yFactor);
}

// The list may be held elsewhere and outlive the grid, so its pointers back to the grid are
// cleared. It is null when init stopped before creating it.
TableTileGrid::~TableTileGrid() {
    if (list) {
        list->setDataSource(nullptr);
        list->setDelegate(nullptr);
    }
}

int TableTileGrid::columnCount(float visibleWidth, float tileSide, float minGap) {
    if (tileSide <= 0) {
        return 1;
    }
    int count = static_cast<int>(std::floor(visibleWidth / tileSide));
    // Width 640, side 122 and gap 27: five tiles fit but leave 30 where six gaps need 162, so the
    // result is 4.
    if (visibleWidth - static_cast<float>(count) * tileSide < minGap * static_cast<float>(count + 1)) {
        --count;
    }
    return std::max(count, 1);
}

bool TableTileGrid::init(Size viewSize, float factor) {
    if (viewSize.width <= 0 || factor <= 0) {
        return false;
    }
    yFactor = factor;
    setContentSize(viewSize);
    tileSize = Size(kTileSide * yFactor, kTileSide * yFactor);
    columns = columnCount(viewSize.width, tileSize.width, kMinGap * yFactor);
    // The width left over is shared equally: 640 with four tiles of 122 leaves 152, which makes
    // five gaps of 30.4.
    tileGap =
        (viewSize.width - static_cast<float>(columns) * tileSize.width) / static_cast<float>(columns + 1);
    list = ListView::create(this, viewSize);
    list->setDelegate(this);
    list->setFillOrder(ListView::FillOrder::TopDown);
    // Rows 136 high and the top row 150: the 14 between two rows of tiles, and 14 above the
    // first and below the last.
    const float rowGap = (kRowHeight - kTileSide) * yFactor;
    ListView::Grid grid;
    grid.columns = columns;
    grid.cellSize = tileSize;
    grid.spacing = Vec2(tileGap, rowGap);
    grid.margins = {tileGap, rowGap, tileGap, rowGap};
    if (!list->setGrid(grid)) {
        return false;
    }
    addChild(list);
    return true;
}

void TableTileGrid::setTables(const RefVector<TableObject>& shown, ListView::ReloadOffset offset) {
    // A grid whose rows all fitted (the empty grid of a first showing among them) cannot have
    // been scrolled: it stays at its top. Keeping its offset would put the bottom of a longer
    // list in view, since the list's offset counts from the content's bottom.
    const bool fitted = list->contentHeight() <= list->getViewSize().height;
    tables = shown;
    list->reloadData(fitted ? ListView::ReloadOffset::Reset : offset);
}

// The set is changed first, then the tile if there is one. A table out of sight gets its border
// from cellForRow once its row is shown.
void TableTileGrid::setSelected(const TableObject* table, bool on) {
    if (!table) {
        return;
    }
    if (on) {
        selected.insert(table);
    } else {
        selected.erase(table);
    }
    if (TableItemView* tile = tileForTable(table)) {
        if (on) {
            tile->setOn();
        } else {
            tile->setOff();
        }
    }
}

void TableTileGrid::clearSelection() {
    // setSelected erases from `selected`, which would invalidate the loop's iterator, so the loop
    // walks a copy.
    auto was = selected;
    for (const TableObject* table : was) {
        setSelected(table, false);
    }
}

// A difference of up to 0.01 in both directions counts as no change and leaves the list alone.
void TableTileGrid::setViewSize(Size size) {
    if (std::fabs(list->getViewSize().height - size.height) > 0.01f ||
        std::fabs(list->getViewSize().width - size.width) > 0.01f) {
        setContentSize(size);
        list->setViewSize(size);
    }
}

std::size_t TableTileGrid::numberOfRows(ListView*) {
    // The list counts cells, one for each table; arranging them in columns is left to the grid set
    // in init.
    return tables.size();
}

Size TableTileGrid::sizeForRow(ListView*, std::size_t) {
    return tileSize;
}

RefPtr<ListViewCell> TableTileGrid::cellForRow(ListView* listView, std::size_t index) {
    RefPtr<TableRowViewCell> cell = static_cast<TableRowViewCell*>(listView->dequeueCell());
    if (!cell) {
        // One tile without spacing, because the list's grid already puts the gaps between cells.
        cell = TableRowViewCell::create(1, tileSize, Vec2(0, 0));
    }
    TableItemView* tile = cell->getTableItemView(0);
    TableObject* table = index < tables.size() ? tables[index] : nullptr;
    if (!table) {
        // A recycled tile may still show another table, so its blinking, border and visibility are
        // all reset here.
        tile->clearTableObject();
        tile->setOff();
        tile->setVisible(false);
        return cell;
    }
    tile->setVisible(true);
    tile->setTableObject(table);
    tile->reloadData();
    // reloadData leaves the border alone, so it is set or cleared explicitly for the table now
    // shown.
    if (isSelected(table)) {
        tile->setOn();
    } else {
        tile->setOff();
    }
    return cell;
}

void TableTileGrid::onCellTouched(ListView*, ListViewCell* cell, Vec2 pointInCell) {
    if (TableItemView* tile = static_cast<TableRowViewCell*>(cell)->tileAtPoint(pointInCell)) {
        // The callback may reload the list or change its cells; this reference keeps the tile
        // alive until the callback returns.
        RefPtr<TableItemView> keep(tile);
        tap::run([this, keep] {
            if (onTap) {
                onTap(keep.get());
            }
        });
    }
}

TableItemView* TableTileGrid::tileForTable(const TableObject* table) const {
    const long index = tables.indexOf(table);
    if (index < 0) {
        return nullptr;
    }
    auto* cell = static_cast<TableRowViewCell*>(list->cellAtRow(static_cast<std::size_t>(index)));
    return cell ? cell->getTableItemView(0) : nullptr;
}
