#pragma once

#include "engine/ListViewCell.h"
#include "ui/MenuDishItemView.h"

// A cell of a menu grid: `count` tiles side by side, `spacing` apart, tagged 0 to count - 1 from
// the left; tile i is centred at ((width + spacing) x i + width / 2, height / 2). In a list view
// grid, which places the tiles itself, a cell holds one tile.
class MenuDishRowViewCell : public engine::ListViewCell {
public:
    static engine::RefPtr<MenuDishRowViewCell> create(int count, engine::Size tileSize, float spacing,
                                                      ENUM_MENU_DISH_ITEM_TYPE type);

    // Tile i, or null outside 0 to count - 1.
    MenuDishItemView* getMenuDishItemView(int i) const;
    int getCount() const { return count; }
    // The first valid tile whose box holds `pointInCell`, or null.
    MenuDishItemView* tileAtPoint(engine::Vec2 pointInCell) const;

protected:
    MenuDishRowViewCell() = default;
    friend class engine::Node;
    bool init(int count, engine::Size tileSize, float spacing, ENUM_MENU_DISH_ITEM_TYPE type);

private:
    int count = 0;
};
