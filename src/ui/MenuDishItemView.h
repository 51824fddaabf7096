#pragma once

#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "objects/DishGroupObject.h"
#include "objects/DishObject.h"
#include "ui/LifecycleNode.h"

#include <string>

enum ENUM_MENU_DISH_ITEM_TYPE : int {
    MENU_DISH_ITEM_GROUP = 0, // a menu group
    MENU_DISH_ITEM_DISH = 1,  // a menu item, or the back tile of a group's items
};

class MenuDishItemView;

// The owner of menu tiles; tiles never call it (the screen hit-tests the tiles of a row).
class MenuDishItemViewDelegate {
public:
    virtual ~MenuDishItemViewDelegate() = default;
};

// One tile of the menu: a coloured rectangle with a group's name, or a dish's name and its item
// number, or an icon. Anchored at its centre. Only valid tiles show something and take taps.
class MenuDishItemView : public LifecycleNode {
public:
    static engine::RefPtr<MenuDishItemView> create(engine::Size size, ENUM_MENU_DISH_ITEM_TYPE type);

    bool isValid() const { return valid; }
    // Shows or hides the icon and both labels with the tile.
    void setValid(bool value);
    // Shows the image instead of the texts; a missing image leaves the texts as they are.
    void setIcon(const std::string& imagePath);
    void setColor(engine::Color3B color) override;
    engine::Color3B getBackgroundColor() const;
    // Shows the name (and hides the icon).
    void setString(const std::string& text);
    // Shows the item number (item tiles only).
    void setItemIndex(const std::string& text);

    ENUM_MENU_DISH_ITEM_TYPE getType() const { return type; }
    engine::Label* getNameLabel() const { return nameLabel.get(); }
    engine::Label* getNumberLabel() const { return numberLabel.get(); }
    engine::Sprite* getIcon() const { return icon.get(); }

    // Position in the screen's list; -1 for the back tile.
    int index = 0;
    // What the tile shows (retained while shown).
    engine::RefPtr<DishObject> dish;
    engine::RefPtr<DishGroupObject> group;

    void setDelegate(MenuDishItemViewDelegate* value) { delegate = value; }
    MenuDishItemViewDelegate* getDelegate() const { return delegate; }
    void releaseAll() override { delegate = nullptr; }

protected:
    MenuDishItemView() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size, ENUM_MENU_DISH_ITEM_TYPE type);

private:
    engine::Size tileSize;
    engine::Size tileScale;
    ENUM_MENU_DISH_ITEM_TYPE type = MENU_DISH_ITEM_GROUP;
    float baseFontSize = 0;
    bool valid = false;
    MenuDishItemViewDelegate* delegate = nullptr;
    engine::RefPtr<engine::LayerColor> background;
    engine::RefPtr<engine::Sprite> icon;
    engine::RefPtr<engine::Label> nameLabel;
    engine::RefPtr<engine::Label> numberLabel;
};
