/*
 * Lays out a fixed number of tiles side by side and finds them again by tag, either by position or
 * from a touch point. The tiles start out invalid, so no touch hits one until it has been marked
 * valid.
 */
#include "ui/RoomRowViewCell.h"

engine::RefPtr<RoomRowViewCell> RoomRowViewCell::create(int count, engine::Size tileSize, float spacing) {
    return createWith<RoomRowViewCell>(count, tileSize, spacing);
}

bool RoomRowViewCell::init(int tileCount, engine::Size tileSize, float spacing) {
    if (tileCount < 0) {
        return false;
    }
    count = tileCount;
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<RoomItemView> tile = RoomItemView::create(tileSize);
        // One failed tile fails the row, so a finished row has a tile for every tag.
        if (!tile) {
            return false;
        }
        // With tiles 100 wide and spacing 10, tile 2 is centred at 110 * 2 + 50 = 270.
        tile->setPosition((tileSize.width + spacing) * static_cast<float>(i) + tileSize.width / 2,
                          tileSize.height / 2);
        addChild(tile.get(), 0, i);
    }
    return true;
}

RoomItemView* RoomRowViewCell::getRoomItemView(int i) const {
    if (i < 0 || i >= count) {
        return nullptr;
    }
    return static_cast<RoomItemView*>(getChildByTag(i));
}

RoomItemView* RoomRowViewCell::tileAtPoint(engine::Vec2 pointInCell) const {
    for (int i = 0; i < count; ++i) {
        RoomItemView* tile = getRoomItemView(i);
        // Touches in the gaps or on invalid tiles find nothing.
        if (tile && tile->isValid() && tile->getBoundingBox().containsPoint(pointInCell)) {
            return tile;
        }
    }
    return nullptr;
}
