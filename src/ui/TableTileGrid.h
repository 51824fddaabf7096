#pragma once

#include "engine/ListView.h"
#include "engine/Node.h"
#include "objects/TableObject.h"
#include "ui/TableItemView.h"

#include <functional>
#include <set>

// The grid of square table tiles that the table overview and the table chooser show: tiles of
// side 122 (design units, scaled by the screen's y factor), as many to a row as fit with at
// least 27 between them and at the edges, rows 136 high and the top row 150. It scrolls
// vertically, keeps tiles only for the rows in sight, reads its tables from the top and tells
// its owner which tile was tapped.
//
// Selected tables (the chooser's) show the selection border; the selection belongs to the
// tables, not to the tiles, so it survives scrolling and refreshes.
class TableTileGrid : public engine::Node,
                      public engine::ListViewDataSource,
                      public engine::ListViewDelegate {
public:
    static constexpr float kTileSide = 122;
    static constexpr float kMinGap = 27;
    static constexpr float kRowHeight = 136;
    static constexpr float kTopRowHeight = 150;

    static engine::RefPtr<TableTileGrid> create(engine::Size viewSize, float yFactor);
    ~TableTileGrid() override;

    // How many square tiles of side `tileSide` a row of `visibleWidth` holds: as many as fit, less
    // one when the rest would leave less than `minGap` for each of the count + 1 gaps. At least 1.
    static int columnCount(float visibleWidth, float tileSide, float minGap);

    // Shows `tables` in this order. Reset scrolls to the top; Keep keeps the place (a grid whose
    // rows all fitted always starts at its top).
    void setTables(const engine::RefVector<TableObject>& tables, engine::ListView::ReloadOffset offset);
    const engine::RefVector<TableObject>& getTables() const { return tables; }

    // Called with the tapped tile (which shows a table) after the click.
    void setTapCallback(std::function<void(TableItemView*)> callback) { onTap = std::move(callback); }

    void setSelected(const TableObject* table, bool selected);
    bool isSelected(const TableObject* table) const { return selected.count(table) > 0; }
    void clearSelection();

    void setViewSize(engine::Size size);
    engine::Size getViewSize() const { return list->getViewSize(); }

    // The tile showing `table`, or null when its row is out of sight.
    TableItemView* tileForTable(const TableObject* table) const;

    int getColumnCount() const { return columns; }
    engine::Size getTileSize() const { return tileSize; }
    float getTileGap() const { return tileGap; }
    engine::ListView* getListView() const { return list.get(); }

    // ListViewDataSource and ListViewDelegate of the inner list, one cell a table.
    std::size_t numberOfRows(engine::ListView* listView) override;
    engine::Size sizeForRow(engine::ListView* listView, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* listView,
                                                    std::size_t position) override;
    void onCellTouched(engine::ListView* listView, engine::ListViewCell* cell,
                       engine::Vec2 pointInCell) override;

protected:
    TableTileGrid() = default;
    friend class engine::Node;
    bool init(engine::Size viewSize, float yFactor);

private:
    float yFactor = 1;
    int columns = 1;
    engine::Size tileSize;
    float tileGap = 0;
    engine::RefVector<TableObject> tables;
    std::set<const TableObject*> selected;
    std::function<void(TableItemView*)> onTap;
    engine::RefPtr<engine::ListView> list;
};
