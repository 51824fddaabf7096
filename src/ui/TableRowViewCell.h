#pragma once

#include "engine/ListViewCell.h"
#include "ui/TableItemView.h"

// One list row of table tiles: `count` tiles built once and reused for every row the cell
// shows, tagged 0 to count - 1 from the left. Tile i is centred at
// ((tile width + spacing x) * i + tile width / 2 + spacing x, tile height / 2 + spacing y), so the
// horizontal gap comes before every tile and the vertical gap below it.
class TableRowViewCell : public engine::ListViewCell {
public:
    static engine::RefPtr<TableRowViewCell> create(int count, engine::Size tileSize, engine::Vec2 spacing);

    // Tile i, or null outside 0 to count - 1.
    TableItemView* getTableItemView(int i) const;
    int getCount() const { return count; }
    // The visible tile that holds a table and contains `pointInCell`, or null.
    TableItemView* tileAtPoint(engine::Vec2 pointInCell) const;

protected:
    TableRowViewCell() = default;
    friend class engine::Node;
    bool init(int count, engine::Size tileSize, engine::Vec2 spacing);

private:
    int count = 0;
};
