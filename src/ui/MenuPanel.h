#pragma once

#include "engine/Action.h"
#include "engine/ListView.h"
#include "objects/DishGroupObject.h"
#include "objects/DishObject.h"
#include "ui/ListSheet.h"
#include "ui/MenuDishItemView.h"

#include <functional>
#include <string>
#include <vector>

// The menu of the order screen: the grid of menu groups (three a row) and, once a group is
// opened, the grid of its dishes (four a row, the first tile leading back), both at least five
// rows of tiles with grey places where there is nothing. A dish offered in several sizes is
// sized on the size chooser, a sheet that lists its sizes. The panel also keeps the quick raise:
// for a few seconds after a dish was added, tapping it again raises the line instead.
class MenuPanel : public engine::Node, public engine::ListViewDataSource, public engine::ListViewDelegate {
public:
    static constexpr float kRecentAddSeconds = 3.0f;

    // `size` is the menu's size; the size chooser goes onto `sheetHost`, over everything on it.
    static engine::RefPtr<MenuPanel> create(engine::Size size, engine::Vec2 scale, engine::Node* sheetHost);

    // --- Groups and dishes ---
    void setGroups(const engine::RefVector<DishGroupObject>& groups) { menuGroups = groups; }
    const engine::RefVector<DishGroupObject>& getGroups() const { return menuGroups; }
    void reload();
    void reloadGroups();
    // Shows the dishes of `group` as far as they are loaded.
    void openGroup(DishGroupObject* group);
    // Shows the open group's dishes again after they were loaded.
    void showGroupItems();
    void showGroups();
    void forgetOpenGroup() { selectedGroup = nullptr; }
    DishGroupObject* getSelectedGroup() const { return selectedGroup.get(); }
    const engine::RefVector<DishObject>& getGroupItems() const { return groupItems; }
    bool isItemsShown() const { return itemsList->isVisible(); }
    engine::ListView* getGroupsList() const { return groupsList.get(); }
    engine::ListView* getItemsList() const { return itemsList.get(); }
    // The menu's groups as read into `catalogue`, the records the screens share. The same groups
    // as before keep their records (and the waiter's open group), and the grid is not drawn again
    // for nothing; a group in the same place with the same id keeps the dishes already loaded for
    // it. True when the menu had no groups before, so that every group's dishes are to be read.
    bool takeGroups(const engine::RefVector<DishGroupObject>& fresh, engine::RefVector<DishGroupObject>& catalogue);
    // Every dish of the menu, each into its group.
    void takeAllItems(const engine::RefVector<DishObject>& items);
    // The open group's dishes, shown again.
    void takeOpenGroupItems(const engine::RefVector<DishObject>& items);
    // While the order keypad lies over the menu, its tiles take no taps.
    void setTilesTakeTaps(bool take) { tilesTakeTaps = take; }
    // A tile was tapped: a group, the way back (index -1), a dish or an empty place.
    std::function<void(MenuDishItemView* tile)> tileCallback;

    // --- Size chooser ---
    // The sizes offered from the top row down (0 large, 1 medium, 2 small): those with a price,
    // the take-away prices on a to-go table.
    static std::vector<int> offeredSizesOf(const DishObject* item, bool toGo);
    void chooseSize(DishObject* item, bool toGo);
    // Gives the dish being sized size `size`; the size callback then has it.
    void takeSize(int size);
    void hideSizes(ModalSheet::Animated animated);
    DishObject* getDishToSize() const { return dishToSize.get(); }
    const std::vector<int>& getOfferedSizes() const { return offeredSizes; }
    bool isSizeChooserShown() const { return sizeSheet && sizeSheet->isShown(); }
    engine::ListView* getSizeList() const { return sizeSheet ? sizeSheet->getList() : nullptr; }
    std::function<void(DishObject* sized)> sizeCallback;
    // A tap beside the size chooser.
    std::function<void()> sizeDismissCallback;

    // --- Quick raise ---
    void restartRecentAdd();
    void forgetRecentAdd();
    bool isRecentlyAdded() const { return recentlyAdded; }
    // Whether tapping `item` raises `lastLine` instead of adding a line: only the line this
    // screen added last (`addedLineId`), still shown last and not yet in the kitchen.
    bool raises(const DishObject* lastLine, const std::string& addedLineId, const DishObject* item) const;

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

protected:
    MenuPanel() = default;
    friend class engine::Node;
    bool init(engine::Size size, engine::Vec2 scale, engine::Node* sheetHost);

private:
    engine::RefPtr<engine::ListView> makeGrid(int columns, engine::Size tile);
    void fillGroupTile(MenuDishItemView* tile, std::size_t index);
    void fillItemTile(MenuDishItemView* tile, std::size_t index);
    void buildSizeSheet();
    engine::RefPtr<engine::ListViewCell> makeSizeRow(std::size_t row);

    engine::Vec2 scale;
    engine::Size menuSize;
    engine::Size groupTileSize;
    engine::Size itemTileSize;
    float gridSpacing = 0;
    bool tilesTakeTaps = true;
    engine::RefVector<DishGroupObject> menuGroups;
    engine::RefVector<DishObject> groupItems;
    engine::RefPtr<DishGroupObject> selectedGroup;
    engine::RefPtr<engine::ListView> groupsList;
    engine::RefPtr<engine::ListView> itemsList;

    engine::Node* sheetHost = nullptr; // the screen, which owns this panel
    engine::RefPtr<ListSheet> sizeSheet;
    std::size_t sizeSheetRows = 0;
    engine::RefPtr<DishObject> dishToSize;
    bool toGoPrices = false;
    std::vector<int> offeredSizes;

    bool recentlyAdded = false;
    engine::RefPtr<engine::Action> recentAddTimer;
};
