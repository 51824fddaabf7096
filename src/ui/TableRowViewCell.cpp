/*
 * Lays out a fixed number of tiles side by side and finds them again by their tag, the index from
 * the left. The tiles start without a table; the owner fetches one with getTableItemView and fills
 * it.
 */
#include "ui/TableRowViewCell.h"

engine::RefPtr<TableRowViewCell> TableRowViewCell::create(int count, engine::Size tileSize,
                                                          engine::Vec2 spacing) {
    return createWith<TableRowViewCell>(count, tileSize, spacing);
}

bool TableRowViewCell::init(int tileCount, engine::Size tileSize, engine::Vec2 spacing) {
    if (tileCount < 0) {
        return false;
    }
    count = tileCount;
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<TableItemView> tile = TableItemView::create(tileSize);
        if (!tile) {
            return false;
        }
        // Tiles are anchored at their centre: with width 100 and horizontal spacing 10, the
        // centres lie at x = 60, 170 and 280.
        tile->setPosition((tileSize.width + spacing.x) * static_cast<float>(i) + tileSize.width / 2 +
                              spacing.x,
                          tileSize.height / 2 + spacing.y);
        addChild(tile.get(), 0, i);
    }
    return true;
}

TableItemView* TableRowViewCell::getTableItemView(int i) const {
    if (i < 0 || i >= count) {
        return nullptr;
    }
    return static_cast<TableItemView*>(getChildByTag(i));
}

// Tiles are direct children, so their bounding boxes and the point share the cell's coordinates.
TableItemView* TableRowViewCell::tileAtPoint(engine::Vec2 pointInCell) const {
    for (int i = 0; i < count; ++i) {
        TableItemView* tile = getTableItemView(i);
        if (tile && tile->isVisible() && tile->getTableObject() &&
            tile->getBoundingBox().containsPoint(pointInCell)) {
            return tile;
        }
    }
    return nullptr;
}
