#pragma once

#include "engine/ListViewCell.h"
#include "ui/RoomItemView.h"

// One list row of room tiles: `count` tiles built once and reused, tagged 0 to count - 1 from
// the left. Tile i is centred at ((tile width + spacing) * i + tile width / 2, tile height / 2).
class RoomRowViewCell : public engine::ListViewCell {
public:
    static engine::RefPtr<RoomRowViewCell> create(int count, engine::Size tileSize, float spacing);

    // Tile i, or null outside 0 to count - 1.
    RoomItemView* getRoomItemView(int i) const;
    int getCount() const { return count; }
    // The valid tile that contains `pointInCell`, or null.
    RoomItemView* tileAtPoint(engine::Vec2 pointInCell) const;

protected:
    RoomRowViewCell() = default;
    friend class engine::Node;
    bool init(int count, engine::Size tileSize, float spacing);

private:
    int count = 0;
};
