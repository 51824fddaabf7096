/*
 * Lays out a row of menu tiles and finds the one under a point. init adds each tile as a child
 * tagged with its index, and the lookups go by that tag, so no other child may use a tag from 0 to
 * count - 1.
 */
#include "ui/MenuDishRowViewCell.h"

engine::RefPtr<MenuDishRowViewCell>
MenuDishRowViewCell::create(int count, engine::Size tileSize, float spacing, ENUM_MENU_DISH_ITEM_TYPE type) {
    return createWith<MenuDishRowViewCell>(count, tileSize, spacing, type);
}

bool MenuDishRowViewCell::init(int tileCount, engine::Size tileSize, float spacing,
                               ENUM_MENU_DISH_ITEM_TYPE type) {
    if (tileCount < 0) {
        return false;
    }
    count = tileCount;
    for (int i = 0; i < count; ++i) {
        engine::RefPtr<MenuDishItemView> tile = MenuDishItemView::create(tileSize, type);
        if (!tile) {
            return false;
        }
        // Tiles 161 wide with a spacing of 2 are centred at 80.5, 243.5 and so on.
        tile->setPosition((tileSize.width + spacing) * static_cast<float>(i) + tileSize.width / 2,
                          tileSize.height / 2);
        addChild(tile.get(), 0, i);
    }
    return true;
}

MenuDishItemView* MenuDishRowViewCell::getMenuDishItemView(int i) const {
    if (i < 0 || i >= count) {
        return nullptr;
    }
    // The cast is unchecked and relies on init having given these tags to tiles only.
    return static_cast<MenuDishItemView*>(getChildByTag(i));
}

MenuDishItemView* MenuDishRowViewCell::tileAtPoint(engine::Vec2 pointInCell) const {
    for (int i = 0; i < count; ++i) {
        MenuDishItemView* tile = getMenuDishItemView(i);
        // A point in the spacing or on an invalid tile finds nothing.
        if (tile && tile->isValid() && tile->getBoundingBox().containsPoint(pointInCell)) {
            return tile;
        }
    }
    return nullptr;
}
