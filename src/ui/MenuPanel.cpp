/*
 * Shows the menu as two grids in the same place, the dish groups and the dishes of the open group,
 * and switches which one is visible. New data lands in the group objects first; the dish grid
 * draws from groupItems, which must be taken from the group again after its items change. A tapped
 * tile goes to tileCallback, and the owner decides what follows. The size chooser is a sheet on
 * the host node that writes the choice into the dish before reporting it. A timed flag tells
 * whether the last order line may still be raised.
 */
#include "ui/MenuPanel.h"

#include "data/LanguageManager.h"
#include "objects/Money.h"
#include "ui/MenuDishRowViewCell.h"
#include "ui/Theme.h"
#include "utils/SoundUtils.h"

#include <algorithm>
#include <array>
#include <cstdio>

using namespace engine;

namespace {

constexpr int kGroupColumns = 3;
constexpr int kItemColumns = 4;
// A short menu is padded with blank tiles to five full rows: 15 tiles for groups, 20 for dishes.
constexpr std::size_t kMinGridRows = 5;
constexpr Color3B kInvalidTile{128, 128, 128};
// The size chooser's rows share the height of the order screen above the bottom bar.
constexpr float kSheetDesignHeight = 684;
// Must equal the block width that ListSheet::makeIconRow draws, because makeSizeRow works out the
// room for the title from it.
constexpr float kIconBlock = 164;

// The three tables, sizePrices and sizeTextOf share one index: 0 large, 1 medium, 2 small.
// Reordering one means reordering all of them.
constexpr const char* kSizeCodes[3] = {"Lon", "Trung", "Nho"};
constexpr const char* kSizeIcons[3] = {"images/icos/ico_order_size_big.png",
                                       "images/icos/ico_order_size_medium.png",
                                       "images/icos/ico_order_size_small.png"};
constexpr const char* kSizeKeys[3] = {"lbl_large_dish", "lbl_medium_dish", "lbl_small_dish"};

std::array<double, 3> sizePrices(const DishObject* item, bool toGo) {
    return {toGo ? item->toGoPrice : item->price, toGo ? item->toGoPrice2 : item->price2,
            toGo ? item->toGoPrice3 : item->price3};
}

const std::string& sizeTextOf(const DishObject* item, int size) {
    return size == 0 ? item->sizeText : size == 1 ? item->sizeText2 : item->sizeText3;
}

} // namespace

RefPtr<MenuPanel> MenuPanel::create(Size size, Vec2 scale, Node* sheetHost) {
    return createWith<MenuPanel>(size, scale, sheetHost);
}

bool MenuPanel::init(Size size, Vec2 designScale, Node* host) {
    if (!host) {
        // buildSizeSheet later adds the sheet to the host without checking it, so a null host is
        // refused here.
        return false;
    }
    scale = designScale;
    menuSize = size;
    sheetHost = host;
    gridSpacing = 2 * scale.y;
    // Five rows and their four gaps fill the height exactly. With a spacing of 2, a panel of 606
    // by 508 gives dish tiles (606 - 6) / 4 = 150 wide and (508 - 8) / 5 = 100 high.
    groupTileSize = Size((size.width - 2 * gridSpacing) / kGroupColumns, (size.height - 4 * gridSpacing) / 5);
    itemTileSize = Size((size.width - 3 * gridSpacing) / kItemColumns, (size.height - 4 * gridSpacing) / 5);
    groupsList = makeGrid(kGroupColumns, groupTileSize);
    itemsList = makeGrid(kItemColumns, itemTileSize);
    itemsList->setVisible(false);
    return true;
}

// Both grids read from the top; the list places the tiles, one tile a cell.
RefPtr<ListView> MenuPanel::makeGrid(int columns, Size tile) {
    RefPtr<ListView> list = ListView::create(this, menuSize);
    list->setDelegate(this);
    list->setFillOrder(ListView::FillOrder::TopDown);
    ListView::Grid grid;
    grid.columns = columns;
    grid.cellSize = tile;
    grid.spacing = Vec2(gridSpacing, gridSpacing);
    list->setGrid(grid);
    addChild(list, 0);
    return list;
}

void MenuPanel::reload() {
    groupsList->reloadData(ListView::ReloadOffset::Keep);
    itemsList->reloadData(ListView::ReloadOffset::Keep);
}

void MenuPanel::reloadGroups() {
    groupsList->reloadData(ListView::ReloadOffset::Keep);
}

void MenuPanel::openGroup(DishGroupObject* group) {
    selectedGroup = group;
    // A null group opens an empty grid that holds only the back tile and blanks.
    groupItems = group ? group->items : RefVector<DishObject>();
    groupsList->setVisible(false);
    itemsList->setVisible(true);
    itemsList->reloadData(ListView::ReloadOffset::Reset);
}

void MenuPanel::showGroupItems() {
    if (!selectedGroup) {
        return;
    }
    // groupItems does not follow changes to the group's own list, so it is taken again before the
    // reload; the scroll offset stays because the same group is shown.
    groupItems = selectedGroup->items;
    itemsList->reloadData(ListView::ReloadOffset::Keep);
}

void MenuPanel::showGroups() {
    // selectedGroup stays set, so takeOpenGroupItems can still fill that group while the groups
    // are showing.
    groupsList->setVisible(true);
    itemsList->setVisible(false);
    groupsList->reloadData(ListView::ReloadOffset::Keep);
}

// Returns true only when an empty catalogue has just received its first groups; an unchanged or
// merely updated one gives false.
bool MenuPanel::takeGroups(const RefVector<DishGroupObject>& fresh, RefVector<DishGroupObject>& catalogue) {
    // A copy, because the catalogue is cleared below while the old groups are still needed for
    // their dishes.
    const RefVector<DishGroupObject> old = catalogue;
    if (!old.empty() && old.size() == fresh.size()) {
        bool same = true;
        for (std::size_t i = 0; i < fresh.size() && same; ++i) {
            // Groups are compared by position, so the same groups in another order count as a
            // change.
            same = fresh[i]->id == old[i]->id && fresh[i]->name == old[i]->name &&
                   fresh[i]->color == old[i]->color && fresh[i]->courseType == old[i]->courseType;
        }
        if (same) {
            // The old objects stay in use, which keeps the dishes already loaded into them; the
            // fresh ones are dropped.
            setGroups(old);
            return false;
        }
    }
    // Comes before the group objects are replaced, since the open group may be one of the old
    // ones.
    forgetOpenGroup();
    catalogue.clear();
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        DishGroupObject* group = fresh[i];
        // Dishes carry over only where the id is unchanged at the same position. If ids 1, 2, 3
        // become 1, 3, 2, group 1 keeps its dishes and the other two hold what the fresh objects
        // brought.
        if (i < old.size() && old[i]->id == group->id) {
            group->items = old[i]->items;
        }
        catalogue.pushBack(group);
    }
    setGroups(catalogue);
    reloadGroups();
    return old.empty() && !catalogue.empty();
}

void MenuPanel::takeAllItems(const RefVector<DishObject>& items) {
    // Emptied first so that a repeated call does not add the dishes twice. Neither groupItems nor
    // the grids are touched, so an open group needs showGroupItems afterwards.
    for (DishGroupObject* group : menuGroups) {
        group->items.clear();
    }
    for (DishObject* item : items) {
        for (DishGroupObject* group : menuGroups) {
            // The first group with the matching key takes the dish; a dish that matches no group
            // is left out.
            if (group->groupKey == item->groupId) {
                group->items.pushBack(item);
                break;
            }
        }
    }
}

void MenuPanel::takeOpenGroupItems(const RefVector<DishObject>& items) {
    if (!selectedGroup) {
        return;
    }
    selectedGroup->items = items;
    showGroupItems();
}

std::size_t MenuPanel::numberOfRows(ListView* list) {
    if (list == groupsList.get()) {
        // A row of the list is one tile here, not a line of tiles.
        return std::max(menuGroups.size(), kMinGridRows * kGroupColumns);
    }
    // One more than the dishes, for the back tile: 7 dishes give max(8, 20) = 20 tiles, 25 dishes
    // give 26.
    return std::max(groupItems.size() + 1, kMinGridRows * kItemColumns);
}

Size MenuPanel::sizeForRow(ListView* list, std::size_t) {
    return list == groupsList.get() ? groupTileSize : itemTileSize;
}

RefPtr<ListViewCell> MenuPanel::cellForRow(ListView* list, std::size_t row) {
    const bool groups = list == groupsList.get();
    // A reused cell still carries its former content, so the fill methods set dish, group, index,
    // text and colour on every path, blank tiles included.
    RefPtr<MenuDishRowViewCell> cell(dynamic_cast<MenuDishRowViewCell*>(list->dequeueCell()));
    if (!cell) {
        cell = groups ? MenuDishRowViewCell::create(1, groupTileSize, 0, MENU_DISH_ITEM_GROUP)
                      : MenuDishRowViewCell::create(1, itemTileSize, 0, MENU_DISH_ITEM_DISH);
    }
    if (groups) {
        fillGroupTile(cell->getMenuDishItemView(0), row);
    } else {
        fillItemTile(cell->getMenuDishItemView(0), row);
    }
    return cell;
}

void MenuPanel::onCellTouched(ListView*, ListViewCell* cell, Vec2 pointInCell) {
    auto* row = dynamic_cast<MenuDishRowViewCell*>(cell);
    if (!tilesTakeTaps || !row) {
        return;
    }
    if (MenuDishItemView* tile = row->tileAtPoint(pointInCell)) {
        // The callback may reload the grid or switch to the other one; this reference keeps the
        // tile alive until the callback returns.
        RefPtr<MenuDishItemView> keepTile(tile);
        SoundUtils::playClick();
        if (tileCallback) {
            tileCallback(tile);
        }
    }
}

void MenuPanel::fillGroupTile(MenuDishItemView* tile, std::size_t index) {
    tile->dish = nullptr;
    tile->index = static_cast<int>(index);
    if (index >= menuGroups.size()) {
        tile->group = nullptr;
        tile->setString("");
        tile->setValid(false);
        tile->setColor(kInvalidTile);
        return;
    }
    DishGroupObject* group = menuGroups[index];
    tile->group = group;
    tile->setValid(true);
    tile->setString(group->name);
    tile->setColor(group->color);
}

// Tile 0 leads back to the groups; tile k + 1 shows dish k of the open group.
void MenuPanel::fillItemTile(MenuDishItemView* tile, std::size_t index) {
    tile->group = nullptr;
    if (index == 0) {
        tile->dish = nullptr;
        tile->index = -1;
        tile->setValid(true);
        tile->setString("");
        tile->setItemIndex("");
        // Set after setString, which hides the icon.
        tile->setIcon("images/icos/ico_order_back.png");
        tile->setColor(theme::AccentGreen);
        return;
    }
    const std::size_t k = index - 1;
    tile->index = static_cast<int>(k);
    // With 7 dishes, tiles 1 to 7 show dishes 0 to 6 and tiles 8 to 19 are blank.
    if (k >= groupItems.size()) {
        tile->dish = nullptr;
        tile->setString("");
        tile->setItemIndex("");
        tile->setValid(false);
        tile->setColor(kInvalidTile);
        return;
    }
    DishObject* item = groupItems[k];
    tile->dish = item;
    tile->setValid(true);
    tile->setString(item->name);
    tile->setItemIndex(item->itemNumber);
    tile->setColor(item->color);
}

// --- Size chooser ---

std::vector<int> MenuPanel::offeredSizesOf(const DishObject* item, bool toGo) {
    std::vector<int> sizes;
    const auto prices = sizePrices(item, toGo);
    for (int size = 0; size < 3; ++size) {
        // A size without a price is not offered: prices of 12.5, 0 and 8 give the sizes 0 and 2.
        if (Money::toCents(prices[static_cast<std::size_t>(size)]) > 0) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

void MenuPanel::buildSizeSheet() {
    // The sheet is as high as the sizes it offers.
    if (sizeSheet && sizeSheetRows == offeredSizes.size()) {
        // The sheet can serve another dish with as many sizes, because its callbacks read
        // offeredSizes and dishToSize when they run.
        return;
    }
    if (sizeSheet) {
        sizeSheet->removeFromParent();
    }
    sizeSheetRows = offeredSizes.size();
    const float gap = 2 * scale.y;
    // makeSizeRow repeats this formula, and the two must agree. At scale 1 a row is (684 - 10) / 5
    // = 134.8 high, 136.8 with its gap, so two sizes make a list of 273.6 on a sheet of 275.6.
    const float rowHeight = (kSheetDesignHeight * scale.y - 10 * scale.y) / 5;
    ListSheet::Layout layout;
    layout.listBottom = gap;
    layout.listHeight = (rowHeight + gap) * static_cast<float>(sizeSheetRows);
    layout.rowHeight = rowHeight + gap;
    layout.sheetSize = Size(menuSize.width, layout.listHeight + gap);
    sizeSheet = ListSheet::create(layout);
    // Only passes the dismissal on; hiding the sheet is left to the owner, through hideSizes.
    sizeSheet->dismissCallback = [this] {
        if (sizeDismissCallback) {
            sizeDismissCallback();
        }
    };
    sizeSheet->rowCount = [this] { return offeredSizes.size(); };
    sizeSheet->makeRow = [this](std::size_t row) { return makeSizeRow(row); };
    sizeSheet->rowCallback = [this](std::size_t row, Vec2) {
        SoundUtils::playClick();
        // Rows are not sizes: when sizes 0 and 2 are offered, row 1 takes size 2. ListSheet has
        // already checked the row against rowCount.
        takeSize(offeredSizes[row]);
    };
    sheetHost->addChild(sizeSheet, ModalSheet::kZOrder);
}

// A size's row: its icon on grey, its name (with the menu's text for the size) on green.
RefPtr<ListViewCell> MenuPanel::makeSizeRow(std::size_t row) {
    // Null makes ListSheet put in a blank cell, for instance on a reload after takeSize has
    // cleared the dish.
    if (row >= offeredSizes.size() || !dishToSize) {
        return nullptr;
    }
    const int size = offeredSizes[row];
    ListSheet::IconRow content;
    content.icon = kSizeIcons[size];
    content.title = localized(kSizeKeys[size]);
    const std::string& label = sizeTextOf(dishToSize.get(), size);
    if (!label.empty()) {
        char text[512];
        std::snprintf(text, sizeof text, "%s (%s)", content.title.c_str(), label.c_str());
        content.title = text;
    }
    content.iconBlock = kInvalidTile;
    content.designFontSize = 52;
    // The title starts 10 design units after the block and ends 10 before the right edge: at scale
    // 1 and a width of 640 it is 456 wide, from 174 to 630.
    content.titleWidth = menuSize.width - (kIconBlock + 20) * scale.x;
    const float gap = 2 * scale.y;
    const float rowHeight = (kSheetDesignHeight * scale.y - 10 * scale.y) / 5;
    return ListSheet::makeIconRow(content, Size(menuSize.width, rowHeight + gap), gap, scale);
}

void MenuPanel::chooseSize(DishObject* item, bool toGo) {
    if (!item) {
        return;
    }
    // All three fields are set before the sheet is built and shown, as its height and rows come
    // from them.
    dishToSize = item;
    toGoPrices = toGo;
    offeredSizes = offeredSizesOf(item, toGo);
    buildSizeSheet();
    sizeSheet->showRows();
}

void MenuPanel::takeSize(int size) {
    if (!dishToSize || size < 0 || size > 2) {
        return;
    }
    const auto prices = sizePrices(dishToSize.get(), toGoPrices);
    // The choice is stored in the dish object itself, so choosing again for the same dish
    // overwrites it.
    dishToSize->chosenPrice = prices[static_cast<std::size_t>(size)];
    dishToSize->chosenSizeText = sizeTextOf(dishToSize.get(), size);
    dishToSize->sizeCode = kSizeCodes[size];
    hideSizes(ModalSheet::Animated::Yes);
    RefPtr<DishObject> item = dishToSize;
    // Cleared before the callback, so a second tap while the sheet slides out does nothing, and a
    // chooseSize call made by the callback keeps its new dish. The local reference holds the dish
    // until the callback is done.
    dishToSize = nullptr;
    if (sizeCallback) {
        sizeCallback(item.get());
    }
}

void MenuPanel::hideSizes(ModalSheet::Animated animated) {
    if (sizeSheet) {
        sizeSheet->hide(animated);
    }
}

// --- Quick raise ---

void MenuPanel::restartRecentAdd() {
    recentlyAdded = true;
    if (recentAddTimer) {
        // The earlier timer would otherwise clear the flag too soon; each add starts the full
        // kRecentAddSeconds again.
        stopAction(recentAddTimer.get());
    }
    recentAddTimer = Sequence::create(
        {DelayTime::create(kRecentAddSeconds), CallFunc::create([this] { recentlyAdded = false; })});
    runAction(recentAddTimer.get());
}

void MenuPanel::forgetRecentAdd() {
    if (recentAddTimer) {
        stopAction(recentAddTimer.get());
        recentAddTimer = nullptr;
    }
    // A stopped sequence no longer reaches its CallFunc, so the flag is cleared by hand.
    recentlyAdded = false;
}

bool MenuPanel::raises(const DishObject* lastLine, const std::string& addedLineId,
                       const DishObject* item) const {
    // The last line must be the very one just added, still unprinted and not deleted, and show the
    // same item number. An empty id is refused, since it would match a line that has no id yet.
    return recentlyAdded && lastLine && item && !addedLineId.empty() && lastLine->id == addedLineId &&
           lastLine->lineKind == LINE_KIND_DISH && lastLine->itemNumber == item->itemNumber &&
           lastLine->isUnprinted && !lastLine->isDeleted;
}
