#include "screens/OrderViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "objects/Money.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"
#include "utils/SoundUtils.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

using namespace engine;

namespace {

// Design-frame layout (640 x 1136).
constexpr float kMenuHeight = 572;
constexpr float kMenuTop = theme::BottomBarHeight + kMenuHeight; // 684
constexpr float kHeaderHeight = 79;
constexpr float kHeaderStrip = 3;
constexpr float kRowHeight = 65;
constexpr float kOrderMargin = 13;
constexpr int kGroupColumns = 3;
constexpr int kItemColumns = 4;
constexpr std::size_t kMinGridRows = 5;
constexpr float kSizeIconBlock = 164;

constexpr Color3B kHeaderGrey{132, 142, 155};
constexpr Color3B kDarkBlock{51, 51, 51};
constexpr Color3B kInvalidTile{128, 128, 128};
constexpr Color3B kGuestGrey{128, 128, 128};

constexpr int kZContent = 0;
constexpr int kZMenu = 1;
constexpr int kZKeypad = 2;
constexpr int kZSwipe = 3;
constexpr int kZBars = 4;

constexpr const char* kSizeCodes[3] = {"Lon", "Trung", "Nho"};
constexpr const char* kSizeIcons[3] = {"images/icos/ico_order_size_big.png",
                                       "images/icos/ico_order_size_medium.png",
                                       "images/icos/ico_order_size_small.png"};
constexpr const char* kSizeKeys[3] = {"lbl_large_dish", "lbl_medium_dish", "lbl_small_dish"};

std::string quoted(const std::string& text) {
    return "'" + DatabaseUtils::escapeString(text) + "'";
}

std::string intText(long value) {
    return std::to_string(value);
}

Color4B opaque(Color3B c) {
    return Color4B(c.r, c.g, c.b, 255);
}

// The three prices of an item for this table: take-away prices on a to-go table.
std::array<double, 3> sizePrices(const DishObject* item, const TableObject* table) {
    const bool toGo = table && table->isToGo;
    return {toGo ? item->toGoPrice : item->price, toGo ? item->toGoPrice2 : item->price2,
            toGo ? item->toGoPrice3 : item->price3};
}

std::vector<int> offeredSizesOf(const DishObject* item, const TableObject* table) {
    std::vector<int> sizes;
    const auto prices = sizePrices(item, table);
    for (int size = 0; size < 3; ++size) {
        if (Money::toCents(prices[static_cast<std::size_t>(size)]) > 0) {
            sizes.push_back(size);
        }
    }
    return sizes;
}

const std::string& sizeTextOf(const DishObject* item, int size) {
    return size == 0 ? item->sizeText : size == 1 ? item->sizeText2 : item->sizeText3;
}

// A line for the add request: the item's number, chosen size and the quantity, apart from the
// menu's own record so that the catalogue never carries a line's values.
RefPtr<DishObject> lineFor(const DishObject* item, int quantity) {
    auto line = DishObject::create();
    line->id = item->itemNumber;
    line->itemNumber = item->itemNumber;
    line->name = item->name;
    line->sizeCode = item->sizeCode;
    line->chosenSizeText = item->chosenSizeText;
    line->chosenPrice = item->chosenPrice;
    line->quantity = quantity;
    return line;
}

bool isDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The leading whole number of a text, 0 when there is none (as the quantity part is read).
int leadingInt(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

// --- Creation and layout ---

RefPtr<Scene> OrderViewController::createScene(TableObject* table) {
    return wrapInScene(createWith<OrderViewController>(table));
}

const std::vector<std::string>& OrderViewController::orderColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names = {"id",
                                          "items_id",
                                          "tenhang",
                                          "soluong",
                                          "orig_price_from_item",
                                          "orig_price_no_extra",
                                          "giatien",
                                          "phantramgiam",
                                          "daprintchua",
                                          "danhdaubixoa",
                                          "banso",
                                          "kichcomonanngonngu",
                                          "thue",
                                          "taichohaymangve",
                                          "thanhtien",
                                          "thutukhachtrenban",
                                          "ghichu",
                                          "ghichu2",
                                          "giavi_text",
                                          "giavi_price"};
        for (int n = 2; n <= 10; ++n) {
            names.push_back("giavi_text_" + std::to_string(n));
            names.push_back("giavi_price_" + std::to_string(n));
        }
        names.push_back("phanangomco");
        names.push_back("phanangomco_value");
        for (int n = 2; n <= 9; ++n) {
            names.push_back("phanangomco" + std::to_string(n));
            names.push_back("phanangomco" + std::to_string(n) + "_value");
        }
        return names;
    }();
    return columns;
}

const std::vector<std::string>& OrderViewController::itemColumns() {
    static const std::vector<std::string> columns = {
        "items_id",     "tenhang",      "nhomhang",   "giale1",     "giale2",     "giale3", "gialemangve1",
        "gialemangve2", "gialemangve3", "ghichugia1", "ghichugia2", "ghichugia3", "color"};
    return columns;
}

bool OrderViewController::init(TableObject* shownTable) {
    if (!shownTable || !BaseViewController::init()) {
        return false;
    }
    table = shownTable;
    const Size visible = Director::getInstance().getVisibleSize();

    container = Node::create();
    container->setContentSize(visible);
    addChild(container, 0);
    container->addChild(LayerColor::create(opaque(theme::White), visible.width, visible.height), kZContent);

    buildBottomBar(visible);
    buildMenu(visible);
    buildTopBar(visible);

    // The order list, below the header: one row per line and sub-line, the first line at the top
    // and an empty row after the last one.
    orderMargin = dy(kOrderMargin);
    const float unit = (std::trunc(visible.width) - 5 * orderMargin) / 7;
    const float rowHeight = dy(kRowHeight);
    orderColumnSizes = {Size(1.5f * unit, rowHeight), Size(3.5f * unit, rowHeight), Size(unit, rowHeight),
                        Size(unit, rowHeight)};
    orderCellSize = Size(std::trunc(visible.width), rowHeight);
    const float listHeight = std::trunc(visible.height - dy(kMenuTop) - dy(kHeaderHeight + kHeaderStrip));
    orderList = ListView::create(this, Size(std::trunc(visible.width), listHeight));
    orderList->setDelegate(this);
    orderList->setFillOrder(ListView::FillOrder::TopDown);
    orderList->setPosition(0, dy(kMenuTop));
    container->addChild(orderList, kZContent);
    return true;
}

void OrderViewController::buildBottomBar(Size visible) {
    const float barHeight = dy(theme::BottomBarHeight);
    auto bar = LayerColor::create(opaque(theme::BarGrey), visible.width, barHeight);
    container->addChild(bar, kZBars);
    auto block = LayerColor::create(opaque(kDarkBlock), dx(212), barHeight);
    bar->addChild(block, 0);
    auto separator = LayerColor::create(opaque(theme::White), dx(2), barHeight);
    separator->setPosition(dx(212), 0);
    bar->addChild(separator, 0);

    btnExit = makeBackButton("images/icos/ico_exit.png", [this] { tapExit(); });
    if (btnExit) {
        btnExit->setScale(designScale.y);
        btnExit->setPosition(dx(106), dy(64));
        block->addChild(btnExit, 1);
    }
    lblExit = Label::createWithTTF(localized("btn_exit"), theme::FontCond, dy(21), Size(dx(200), dy(26)),
                                   TextHAlignment::Center, TextVAlignment::Center);
    lblExit->setOverflow(LabelOverflow::Shrink);
    lblExit->setTextColor(Color4B(255, 255, 255, 255));
    lblExit->setPosition(dx(106), dy(20));
    block->addChild(lblExit, 1);
}

void OrderViewController::buildTopBar(Size visible) {
    const float h = dy(kHeaderHeight);
    auto bar = LayerColor::create(opaque(theme::White), visible.width, h + dy(kHeaderStrip));
    bar->setPosition(0, visible.height - h - dy(kHeaderStrip));
    container->addChild(bar, kZBars);
    auto strip = LayerColor::create(opaque(kHeaderGrey), visible.width, dy(kHeaderStrip));
    bar->addChild(strip, 0);
    const float top = dy(kHeaderStrip);

    // The options button (x 0 to 74) comes with the options sheet.
    auto tableBlock = LayerColor::create(opaque(kHeaderGrey), dx(69), h);
    tableBlock->setPosition(dx(74), top);
    bar->addChild(tableBlock, 1);
    auto caption = Label::createWithTTF(localized("lbl_table_number"), theme::FontRegular, dy(19),
                                        Size(dx(65), dy(22)), TextHAlignment::Center, TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setTextColor(Color4B(255, 255, 255, 255));
    caption->setPosition(dx(34.5f), h - dy(14));
    tableBlock->addChild(caption, 1);
    lblTableName = Label::createWithTTF("", theme::FontRegular, dy(44), Size(dx(65), dy(52)),
                                        TextHAlignment::Center, TextVAlignment::Center);
    lblTableName->setOverflow(LabelOverflow::Shrink);
    lblTableName->setWrap(LabelWrap::Off);
    lblTableName->setTextColor(Color4B(255, 255, 255, 255));
    lblTableName->setPosition(dx(34.5f), dy(28));
    tableBlock->addChild(lblTableName, 1);

    auto amountBlock = LayerColor::create(opaque(theme::AccentGreen), dx(182), h);
    amountBlock->setPosition(dx(143), top);
    bar->addChild(amountBlock, 1);
    lblAmount = Label::createWithTTF("", theme::FontRegular, dy(56), Size(dx(162), h), TextHAlignment::Center,
                                     TextVAlignment::Center);
    lblAmount->setOverflow(LabelOverflow::Shrink);
    lblAmount->setWrap(LabelWrap::Off);
    lblAmount->setTextColor(Color4B(255, 255, 255, 255));
    lblAmount->setPosition(dx(91), h / 2);
    amountBlock->addChild(lblAmount, 1);

    guestBlock = LayerColor::create(opaque(kGuestGrey), dx(146), h);
    guestBlock->setPosition(dx(325), top);
    bar->addChild(guestBlock, 1);
    lblGuest = Label::createWithTTF("", theme::FontRegular, dy(56), Size(dx(136), h), TextHAlignment::Center,
                                    TextVAlignment::Center);
    lblGuest->setOverflow(LabelOverflow::Shrink);
    lblGuest->setWrap(LabelWrap::Off);
    lblGuest->setTextColor(Color4B(255, 255, 255, 255));
    lblGuest->setPosition(dx(73), h / 2);
    guestBlock->addChild(lblGuest, 1);
    auto guestButton = OAButton::createTransparentButton(Size(dx(146), h));
    guestButton->setPosition(dx(73), h / 2);
    tap::onTap(guestButton.get(), [this] { tapCustomers(); });
    guestBlock->addChild(guestButton, 2);

    uncheckBlock = LayerColor::create(opaque(theme::AlertOrange), h, h);
    uncheckBlock->setPosition(visible.width - h, top);
    uncheckBlock->setVisible(false);
    bar->addChild(uncheckBlock, 1);
    auto uncheck = makeButton("images/icos/ico_order_uncheck.png", [this] { tapUncheck(); });
    if (uncheck) {
        uncheck->setScale(designScale.y);
        uncheck->setPosition(h / 2, h / 2);
        uncheckBlock->addChild(uncheck, 1);
    }
}

void OrderViewController::buildMenu(Size visible) {
    const float t = designScale.y;
    gridSpacing = 2 * t;
    const float menuHeight = dy(kMenuHeight);
    groupTileSize =
        Size((visible.width - 2 * gridSpacing) / kGroupColumns, (menuHeight - 4 * gridSpacing) / 5);
    itemTileSize = Size((visible.width - 3 * gridSpacing) / kItemColumns, (menuHeight - 4 * gridSpacing) / 5);

    groupsList = ListView::create(this, Size(visible.width, menuHeight));
    groupsList->setDelegate(this);
    groupsList->setFillOrder(ListView::FillOrder::TopDown);
    groupsList->setPosition(0, dy(theme::BottomBarHeight));
    container->addChild(groupsList, kZMenu);

    itemsList = ListView::create(this, Size(visible.width, menuHeight));
    itemsList->setDelegate(this);
    itemsList->setFillOrder(ListView::FillOrder::TopDown);
    itemsList->setPosition(0, dy(theme::BottomBarHeight));
    itemsList->setVisible(false);
    container->addChild(itemsList, kZMenu);

    // A swipe over the menu brings the order keypad in (left) or out (right). The recogniser lies
    // over the menu and passes every touch on to the tiles.
    swipe = SwipeGestureRecognizer::create();
    swipe->setContentSize(Size(visible.width, menuHeight));
    swipe->setPosition(0, dy(theme::BottomBarHeight));
    swipe->swipeCallback = [this](SwipeGestureRecognizer* recognizer) { onSwipe(recognizer); };
    container->addChild(swipe, kZSwipe);
}

void OrderViewController::initData() {
    guestPositions = DishesManager::getCustomerObjects(table.get());
    if (!guestPositions.empty()) {
        selectedGuest = guestPositions.front();
    }
}

void OrderViewController::initInterface() {
    declareOrderRequests();
    customerPopup = CustomerPopup::create();
    customerPopup->setDelegate(this);
    char header[256];
    std::snprintf(header, sizeof header, "%s:", localized("lbl_customer_position").c_str());
    customerPopup->setHeaderString(header);
    addChild(customerPopup, ModalSheet::kZOrder);
}

void OrderViewController::declareOrderRequests() {
    const auto changeFailedHandler = [this] { changeFailed(); };
    const auto reloadAfterChange = [this](const Rows&) {
        scrollToBottom = false;
        executeQueryType(QueryType::LoadOrder);
    };
    declareRequests({
        {QueryType::LoadOrder,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              if (!selectedGuest) {
                  return std::vector<std::string>{};
              }
              // Lines of one second keep the order they were added in.
              std::string statement = "SELECT * FROM orders_temp WHERE banso = " + quoted(table->tableName);
              if (!selectedGuest->isWholeTable) {
                  statement += " AND thutukhachtrenban = " + quoted(selectedGuest->positionCode);
              }
              statement += " ORDER BY thoigian asc, id asc";
              std::vector<std::string> params{statement};
              const auto& columns = orderColumns();
              params.insert(params.end(), columns.begin(), columns.end());
              return params;
          },
          [this](const Rows& rows) { applyOrderRows(rows); }, [this] { applyOrderRows({}); }}},
        {QueryType::LoadGuestPositions,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              return std::vector<std::string>{
                  "SELECT DISTINCT thutukhachtrenban FROM orders_temp WHERE banso = " +
                      quoted(table->tableName),
                  "thutukhachtrenban"};
          },
          [this](const Rows& rows) { applyGuestPositionRows(rows); },
          [this] { applyGuestPositionRows({}); }}},
        {QueryType::LoadMenuGroups,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              return std::vector<std::string>{"SELECT * FROM menu ORDER BY LENGTH(thutusapxepkhihienthi), "
                                              "thutusapxepkhihienthi asc",
                                              "id", "name", "loai_mon_an", "color"};
          },
          [this](const Rows& rows) { applyMenuGroupRows(rows); }, [this] { applyMenuGroupRows({}); }}},
        {QueryType::LoadAllItems,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              std::vector<std::string> params{"SELECT * FROM items ORDER BY LENGTH(items_id), items_id asc"};
              params.insert(params.end(), itemColumns().begin(), itemColumns().end());
              return params;
          },
          [this](const Rows& rows) { applyAllItemRows(rows); }, [this] { applyAllItemRows({}); }}},
        {QueryType::LoadGroupItems,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              if (!selectedGroup) {
                  return std::vector<std::string>{};
              }
              std::vector<std::string> params{
                  "SELECT * FROM items WHERE nhomhang = " + quoted(selectedGroup->id) +
                  " ORDER BY LENGTH(items_id), items_id asc"};
              params.insert(params.end(), itemColumns().begin(), itemColumns().end());
              return params;
          },
          [this](const Rows& rows) { applyGroupItemRows(rows); }, [this] { applyGroupItemRows({}); }}},
        {QueryType::FindItem,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              if (!keypadEntry) {
                  return std::vector<std::string>{};
              }
              std::vector<std::string> params{"SELECT * FROM items WHERE items_id = " +
                                              quoted(keypadEntry->id)};
              params.insert(params.end(), itemColumns().begin(), itemColumns().end());
              return params;
          },
          [this](const Rows& rows) {
              RefPtr<DishObject> item = RowConversions::menuItemFromRow(rows.front(), table.get());
              recentlyAdded = false;
              checkToAddOrUpdateQuantity(item);
          },
          [this] {
              // The keypad keeps its text, so the waiter can correct the number.
              keypadEntry = nullptr;
              OAPopup::showNotice("notification_order_dish_not_exists");
          }}},
        {QueryType::AddLine,
         {DatabaseUtils::QUERY_TYPE_ADD_ORDER_LINE,
          [this] {
              if (!pendingDish || !selectedGuest) {
                  return std::vector<std::string>{};
              }
              DataManager* data = DataManager::getInstance();
              const ReceiptObject* bill = table->currentReceipt.get();
              return std::vector<std::string>{
                  pendingDish->itemNumber,
                  table->placeCode,
                  pendingDish->sizeCode,
                  table->tableName,
                  data->tabletId,
                  bill ? bill->orderBatch : std::string("0"),
                  table->guestCountText,
                  table->ownerName.empty() ? data->userName : table->ownerName,
                  pendingDish->chosenSizeText,
                  table->deliveryPerson,
                  intText(static_cast<long>(displayedLines.size())),
                  intText(pendingDish->quantity),
                  selectedGuest->positionCode,
              };
          },
          [this](const Rows& rows) { applyAddedLine(rows); }, changeFailedHandler}},
        {QueryType::SetAddedQuantity,
         {DatabaseUtils::QUERY_TYPE_SET_LINE_QUANTITY,
          [this] {
              if (!pendingDish) {
                  return std::vector<std::string>{};
              }
              return std::vector<std::string>{table->tableName, intText(pendingDish->quantity),
                                              pendingDish->id};
          },
          reloadAfterChange, changeFailedHandler}},
    });
}

void OrderViewController::loadData() {
    scrollToBottom = true;
    executeQueryType(QueryType::LoadOrder);
}

void OrderViewController::loadInterface() {
    displayedLines.clear();
    if (table->currentReceipt) {
        const bool wholeTable = !selectedGuest || selectedGuest == guestPositions.front();
        for (DishObject* line : table->currentReceipt->lines) {
            if (!wholeTable && line->guestPosition != selectedGuest->positionCode) {
                continue;
            }
            displayedLines.pushBack(line);
            for (const auto* subLines : {&line->optionLines, &line->extraLines, &line->noteLines}) {
                for (DishObject* sub : *subLines) {
                    displayedLines.pushBack(sub);
                }
            }
        }
    }
    menuGroups = DishesManager::getInstance()->menuGroups;

    reloadOrderList(scrollToBottom ? ListView::ReloadOffset::Reset : ListView::ReloadOffset::Keep);
    if (scrollToBottom) {
        orderList->setContentOffset(orderList->maxContainerOffset(), ListView::Animated::No);
    }
    groupsList->reloadData(ListView::ReloadOffset::Keep);
    itemsList->reloadData(ListView::ReloadOffset::Keep);
    if (customerPopup) {
        customerPopup->reloadData(table.get(), guestPositions);
    }
    if (orderKeyboard && DatabaseUtils::configuration) {
        orderKeyboard->setCaptions(DatabaseUtils::configuration->captions);
    }
    updateTopLayers();
    updateBottomLayers();
}

void OrderViewController::reloadOrderList(ListView::ReloadOffset offset) {
    orderList->reloadData(offset);
}

void OrderViewController::releaseAll() {
    if (recentAddTimer) {
        stopAction(recentAddTimer.get());
        recentAddTimer = nullptr;
    }
    recentlyAdded = false;
    waitingTaps.clear();
    BaseViewController::releaseAll();
}

// --- Answers ---

void OrderViewController::onFinishExecutingQueryCallback(const Rows& rows) {
    RefPtr<OrderViewController> keep(this);
    BaseViewController::onFinishExecutingQueryCallback(rows);
    runWaitingTaps();
}

void OrderViewController::onQueryFailed(QueryType) {
    // The bridge has shown why. Taps kept for later would act on an order that is not known.
    waitingTaps.clear();
}

void OrderViewController::applyOrderRows(const Rows& rows) {
    RowConversions::loadOpenOrder(rows, table.get());
    if (lookingForAddedLine) {
        findAddedLine();
    }
    loadInterface();
    executeQueryType(QueryType::LoadMenuGroups);
}

void OrderViewController::findAddedLine() {
    lookingForAddedLine = false;
    // The new line is the one line of the added dish that was not there before the add. Should
    // another tablet have added the same dish at the same moment, neither line is taken.
    std::string found;
    for (DishObject* line : table->currentReceipt->lines) {
        if (line->lineKind != LINE_KIND_DISH || line->itemNumber != addedItemNumber ||
            lineIdsBeforeAdd.count(line->id) != 0) {
            continue;
        }
        if (!found.empty()) {
            return;
        }
        found = line->id;
    }
    lastAddedLineId = found;
}

void OrderViewController::applyMenuGroupRows(const Rows& rows) {
    DishesManager* catalogue = DishesManager::getInstance();
    const RefVector<DishGroupObject> old = catalogue->menuGroups;
    // The menu rarely changes between two order loads: the same groups keep their records (and
    // the waiter's open group), and the grid is not drawn again for nothing.
    if (!old.empty() && old.size() == rows.size()) {
        bool same = true;
        for (std::size_t i = 0; i < rows.size() && same; ++i) {
            RefPtr<DishGroupObject> group = RowConversions::menuGroupFromRow(rows[i]);
            same = group->id == old[i]->id && group->name == old[i]->name && group->color == old[i]->color &&
                   group->courseType == old[i]->courseType;
        }
        if (same) {
            menuGroups = old;
            return;
        }
    }
    selectedGroup = nullptr;
    catalogue->menuGroups.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RefPtr<DishGroupObject> group = RowConversions::menuGroupFromRow(rows[i]);
        // A group in the same place with the same id keeps the items already loaded for it.
        if (i < old.size() && old[i]->id == group->id) {
            group->items = old[i]->items;
        }
        catalogue->menuGroups.pushBack(group);
    }
    menuGroups = catalogue->menuGroups;
    groupsList->reloadData(ListView::ReloadOffset::Keep);
    if (old.empty() && !menuGroups.empty()) {
        executeQueryType(QueryType::LoadAllItems);
    }
}

void OrderViewController::applyAllItemRows(const Rows& rows) {
    for (DishGroupObject* group : menuGroups) {
        group->items.clear();
    }
    for (const Row& row : rows) {
        RefPtr<DishObject> item = RowConversions::menuItemFromRow(row, table.get());
        for (DishGroupObject* group : menuGroups) {
            if (group->groupKey == item->groupId) {
                group->items.pushBack(item);
                break;
            }
        }
    }
}

void OrderViewController::applyGroupItemRows(const Rows& rows) {
    if (!selectedGroup) {
        return;
    }
    selectedGroup->items.clear();
    for (const Row& row : rows) {
        selectedGroup->items.pushBack(RowConversions::menuItemFromRow(row, table.get()));
    }
    groupItems = selectedGroup->items;
    itemsList->reloadData(ListView::ReloadOffset::Keep);
}

void OrderViewController::applyGuestPositionRows(const Rows& rows) {
    for (CustomerObject* position : guestPositions) {
        position->isSelected = false;
    }
    bool any = false;
    for (const Row& row : rows) {
        const std::string code = RowConversions::has(row, "thutukhachtrenban")
                                     ? RowConversions::text(row, "thutukhachtrenban")
                                     : std::string("1");
        int index = -1;
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), index);
        if (error != std::errc() || end != code.data() + code.size() || index < 0 ||
            static_cast<std::size_t>(index) >= guestPositions.size()) {
            continue;
        }
        guestPositions[static_cast<std::size_t>(index)]->isSelected = true;
        any = true;
    }
    if (any && !guestPositions.empty()) {
        guestPositions.front()->isSelected = true;
    }
    customerPopup->reloadData(table.get(), guestPositions);
}

void OrderViewController::applyAddedLine(const Rows& rows) {
    const Row& answer = rows.front();
    if (RowConversions::has(answer, "dotdat") && table->currentReceipt) {
        table->currentReceipt->orderBatch = RowConversions::text(answer, "dotdat");
    }
    if (pendingDish) {
        addedItemNumber = pendingDish->itemNumber;
    }
    // The answer names the new line when the executor tells it; otherwise the next order load
    // finds it among the lines that were not there before.
    lastAddedLineId = RowConversions::text(answer, "id");
    lookingForAddedLine = lastAddedLineId.empty();
    pendingDish = nullptr;
    if (orderKeyboard) {
        setKeypadText("");
    }
    loadData();
}

void OrderViewController::changeFailed() {
    pendingDish = nullptr;
    waitingTaps.clear();
    OAPopup::showNotice("notification_update_database_failed");
    loadData();
}

void OrderViewController::runWaitingTaps() {
    while (!waitingTaps.empty() && !isRequestInFlight()) {
        RefPtr<DishObject> item = waitingTaps.front();
        waitingTaps.pop_front();
        checkToAddOrUpdateQuantity(item);
    }
}

// --- Header and bottom bar ---

void OrderViewController::updateTopLayers() {
    lblTableName->setString(table->tableName);
    lblAmount->setString(
        NativeUtils::currencyWithFullFormat(table->currentReceipt ? table->currentReceipt->amount : 0));
    if (selectedGuest) {
        lblGuest->setString(selectedGuest->isWholeTable ? kWholeTableLabel : selectedGuest->positionLabel);
    }
    uncheckBlock->setVisible(!selectedLines.empty() && !firstEntry);
}

void OrderViewController::updateBottomLayers() {
    guestBlock->setColor(displayedLines.empty() ? kGuestGrey : theme::SelectionBlue);
    // The exit stays in the bar's left block: the payment and kitchen hand-over buttons that take
    // its place on a table with lines come with their screens.
    if (btnExit) {
        btnExit->setVisible(true);
    }
    lblExit->setVisible(true);
}

// --- Permission ---

bool OrderViewController::checkPermission(const std::string& key, const std::string&) {
    const int mode = table->accessMode;
    if (key == DataManager::kOptionPaymentForPrivateTable && mode == TABLE_ACCESS_ORDER_FOR_OTHER) {
        OAPopup::showNotice("notification_make_a_payment_for_private_table_failed");
        return false;
    }
    if (key == "lbl_allow_to_change_table_for_dish_for_private_table" && mode != TABLE_ACCESS_NORMAL) {
        OAPopup::showNotice("notification_change_table_for_dish_for_private_table_failed");
        return false;
    }
    // A table opened only to take payment is ordered on only by a waiter who may also order on
    // other waiters' tables.
    if (key == DataManager::kOptionOrderForPrivateTable && mode == TABLE_ACCESS_PAYMENT_FOR_OTHER &&
        !DataManager::getInstance()->checkPermission(DataManager::kOptionOrderForPrivateTable,
                                                     table->ownerName)) {
        OAPopup::showNotice("notification_not_allowed_to_do_something_for_this_function");
        return false;
    }
    return true;
}

bool OrderViewController::mayOrder() {
    return checkPermission(DataManager::kOptionOrderForPrivateTable, DataManager::getInstance()->userName);
}

// --- Leaving and guest positions ---

void OrderViewController::tapExit() {
    Navigator::get().back();
}

void OrderViewController::tapCustomers() {
    customerPopup->reloadData(table.get(), guestPositions);
    customerPopup->show();
    executeQueryType(QueryType::LoadGuestPositions);
}

void OrderViewController::onTapDismissCustomerPopupCallback(CustomerPopup* popup) {
    popup->hide(ModalSheet::Animated::Yes);
}

void OrderViewController::onTapCellCustomerPopupCallback(CustomerPopup* popup, CustomerItemView* item) {
    if (popup != customerPopup.get() || !item || !item->getCustomerObject()) {
        return;
    }
    CustomerObject* chosen = item->getCustomerObject();
    if (guestPositions.indexOf(chosen) < 0) {
        return;
    }
    selectedGuest = chosen;
    // Another position's lines: the quick raise starts afresh.
    recentlyAdded = false;
    loadData();
    popup->hide(ModalSheet::Animated::Yes);
}

// --- Menu ---

void OrderViewController::showGroupsPanel() {
    groupsList->setVisible(true);
    itemsList->setVisible(false);
    groupsList->reloadData(ListView::ReloadOffset::Keep);
}

void OrderViewController::showItemsPanel() {
    groupsList->setVisible(false);
    itemsList->setVisible(true);
    itemsList->reloadData(ListView::ReloadOffset::Reset);
}

void OrderViewController::tapMenuDishItemView(MenuDishItemView* tile) {
    if (!tile || keypadShown) {
        return;
    }
    if (!mayOrder()) {
        return;
    }
    if (tile->getType() == MENU_DISH_ITEM_GROUP) {
        if (!tile->group) {
            return;
        }
        selectedGroup = tile->group;
        groupItems = selectedGroup->items;
        showItemsPanel();
        executeQueryType(QueryType::LoadGroupItems);
    } else if (tile->index < 0) {
        showGroupsPanel();
    } else if (tile->dish) {
        if (isRequestInFlight()) {
            // Carried out as soon as the answer on its way is in.
            waitingTaps.push_back(tile->dish);
        } else {
            checkToAddOrUpdateQuantity(tile->dish);
        }
    }
    updateTopLayers();
    updateBottomLayers();
}

void OrderViewController::checkToAddOrUpdateQuantity(DishObject* item) {
    if (!item) {
        return;
    }
    RefPtr<DishObject> keepItem(item);
    DishObject* last = displayedLines.empty() ? nullptr : displayedLines.back();
    // Only the line this screen added last, still shown last and not yet in the kitchen, is raised.
    const bool raise = recentlyAdded && last && !lastAddedLineId.empty() && last->id == lastAddedLineId &&
                       last->lineKind == LINE_KIND_DISH && last->itemNumber == item->itemNumber &&
                       last->isUnprinted && !last->isDeleted;
    if (raise) {
        pendingDish = lineFor(item, last->quantity + 1);
        pendingDish->id = last->id;
        executeQueryType(QueryType::SetAddedQuantity);
    } else if (offeredSizesOf(item, table.get()).size() < 2) {
        addDishToTable(item);
    } else {
        dishToSize = item;
        showMenuDishPopupInterface();
    }
    restartRecentAddTimer();
}

void OrderViewController::restartRecentAddTimer() {
    recentlyAdded = true;
    if (recentAddTimer) {
        stopAction(recentAddTimer.get());
    }
    recentAddTimer = Sequence::create(
        {DelayTime::create(kRecentAddSeconds), CallFunc::create([this] { recentlyAdded = false; })});
    runAction(recentAddTimer.get());
}

void OrderViewController::addDishToTable(DishObject* item) {
    if (!item) {
        return;
    }
    int quantity = 1;
    if (keypadEntry) {
        quantity = keypadEntry->quantity;
        keypadEntry = nullptr;
    }
    pendingDish = lineFor(item, quantity);
    lineIdsBeforeAdd.clear();
    for (DishObject* line : table->currentReceipt->lines) {
        lineIdsBeforeAdd.insert(line->id);
    }
    if (!executeQueryType(QueryType::AddLine)) {
        pendingDish = nullptr;
    }
}

// --- Size chooser ---

void OrderViewController::checkToInitMenuDishPopupInterface() {
    const int rows = static_cast<int>(offeredSizes.size());
    if (sizeSheet && sizeSheetRows == rows) {
        return;
    }
    if (sizeSheet) {
        sizeSheet->removeFromParent();
        sizeList = nullptr;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float t = designScale.y;
    sizeRowGap = 2 * t;
    sizeRowHeight = (dy(kMenuTop) - 10 * t) / 5;
    sizeSheetRows = rows;
    const float listHeight = (sizeRowHeight + sizeRowGap) * static_cast<float>(rows);
    sizeSheet = ModalSheet::create(Size(visible.width, listHeight + sizeRowGap), ModalSheet::Edge::Bottom);
    sizeSheet->dismissCallback = [this] { tapDismissMenuDishPopup(); };
    addChild(sizeSheet, ModalSheet::kZOrder);
    Node* panel = sizeSheet->getSheet();
    panel->addChild(LayerColor::create(opaque(theme::White), visible.width, listHeight + sizeRowGap), 0);
    sizeList = ListView::create(this, Size(visible.width, listHeight));
    sizeList->setDelegate(this);
    sizeList->setFillOrder(ListView::FillOrder::TopDown);
    sizeList->setPosition(0, sizeRowGap);
    panel->addChild(sizeList, 1);
}

void OrderViewController::showMenuDishPopupInterface() {
    if (!dishToSize) {
        return;
    }
    offeredSizes = offeredSizesOf(dishToSize.get(), table.get());
    checkToInitMenuDishPopupInterface();
    sizeList->reloadData(ListView::ReloadOffset::Reset);
    sizeSheet->show();
}

void OrderViewController::hideMenuDishPopupInterface(ModalSheet::Animated animated) {
    if (sizeSheet) {
        sizeSheet->hide(animated);
    }
}

void OrderViewController::tapDismissMenuDishPopup() {
    // The dish waits for a size; nothing is added.
    hideMenuDishPopupInterface(ModalSheet::Animated::Yes);
}

void OrderViewController::tapSizeRow(int sizeIndex) {
    if (!dishToSize || sizeIndex < 0 || sizeIndex > 2) {
        return;
    }
    const auto prices = sizePrices(dishToSize.get(), table.get());
    dishToSize->chosenPrice = prices[static_cast<std::size_t>(sizeIndex)];
    dishToSize->chosenSizeText = sizeTextOf(dishToSize.get(), sizeIndex);
    dishToSize->sizeCode = kSizeCodes[sizeIndex];
    hideMenuDishPopupInterface(ModalSheet::Animated::Yes);
    RefPtr<DishObject> item = dishToSize;
    dishToSize = nullptr;
    addDishToTable(item.get());
    updateTopLayers();
    updateBottomLayers();
}

// --- Order keypad ---

void OrderViewController::checkToInitOrderKeyboardInterface() {
    if (!keypadPanel) {
        const Size visible = Director::getInstance().getVisibleSize();
        const Size size(visible.width, dy(kMenuHeight));
        keypadPanel = LayerColor::create(opaque(theme::White), size.width, size.height);
        keypadPanel->setPosition(visible.width, dy(theme::BottomBarHeight));
        container->addChild(keypadPanel, kZKeypad);
        orderKeyboard = OrderKeyboardView::create(size, "200x2");
        if (orderKeyboard) {
            orderKeyboard->setDelegate(this);
            orderKeyboard->setPosition(size.width / 2, size.height / 2);
            if (DatabaseUtils::configuration) {
                orderKeyboard->setCaptions(DatabaseUtils::configuration->captions);
            }
            keypadPanel->addChild(orderKeyboard, 1);
        }
    }
    setKeypadText("");
}

std::string OrderViewController::keypadText() const {
    return orderKeyboard ? orderKeyboard->getInputText() : std::string();
}

void OrderViewController::setKeypadText(const std::string& text) {
    if (orderKeyboard) {
        orderKeyboard->setInputText(text);
    }
}

void OrderViewController::showOrderKeyboardInterface() {
    if (keypadShown) {
        return;
    }
    checkToInitOrderKeyboardInterface();
    keypadPanel->stopAllActions();
    keypadPanel->runAction(MoveTo::create(theme::SlideSeconds, Vec2(0, dy(theme::BottomBarHeight))));
    keypadShown = true;
}

void OrderViewController::hideOrderKeyboardInterface(ModalSheet::Animated animated) {
    if (!keypadShown) {
        return;
    }
    checkToInitOrderKeyboardInterface();
    const Vec2 away(keypadPanel->getContentSize().width, dy(theme::BottomBarHeight));
    keypadPanel->stopAllActions();
    if (animated == ModalSheet::Animated::Yes) {
        keypadPanel->runAction(MoveTo::create(2 * theme::SlideSeconds, away));
    } else {
        keypadPanel->setPosition(away.x, away.y);
    }
    keypadShown = false;
}

void OrderViewController::onSwipe(SwipeGestureRecognizer* recognizer) {
    if (recognizer != swipe.get() || recognizer->getGestureStatus() != GESTURE_RECOGNIZED) {
        return;
    }
    if (recognizer->getSwipeDirection() == SWIPE_LEFT) {
        showOrderKeyboardInterface();
    } else if (recognizer->getSwipeDirection() == SWIPE_RIGHT) {
        hideOrderKeyboardInterface(ModalSheet::Animated::Yes);
    }
}

std::string OrderViewController::entryAfterKey(const std::string& text, const std::string& key) {
    if (key.empty()) {
        return text;
    }
    // After the "x" only digits may follow; captions go into the item number.
    const bool hasX = text.find('x') != std::string::npos;
    if (!hasX || isDigits(key)) {
        return text + key;
    }
    return text;
}

std::string OrderViewController::entryAfterDelete(const std::string& text) {
    if (text.empty()) {
        return text;
    }
    // A letter outside ASCII goes with all its bytes.
    std::size_t end = text.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    return text.substr(0, end);
}

std::string OrderViewController::entryAfterMultiply(const std::string& text) {
    if (text.empty() || text.find('x') != std::string::npos) {
        return text;
    }
    return text + "x";
}

std::string OrderViewController::entryAfterPlus(const std::string& text) {
    if (text.empty()) {
        return text;
    }
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        return text + "x2";
    }
    const int next = leadingInt(text.substr(x + 1)) + 1;
    return text.substr(0, x) + "x" + std::to_string(next);
}

std::string OrderViewController::entryAfterMinus(const std::string& text) {
    const std::size_t x = text.find('x');
    if (text.empty() || x == std::string::npos) {
        return text;
    }
    const int next = leadingInt(text.substr(x + 1)) - 1;
    if (next > 1) {
        return text.substr(0, x) + "x" + std::to_string(next);
    }
    // A quantity of 1 is written without the x.
    return text.substr(0, x);
}

namespace {
// More of one dish than a line holds is a typing slip.
constexpr int kMaxQuantity = 9999;
} // namespace

OrderViewController::ParsedEntry OrderViewController::parseEntry(const std::string& text) {
    ParsedEntry entry;
    const std::size_t x = text.find('x');
    entry.itemNumber = text.substr(0, x);
    const std::string quantity = x == std::string::npos ? std::string("1") : text.substr(x + 1);
    if (entry.itemNumber.empty()) {
        entry.problemKey = "notification_order_enter_item_number";
        return entry;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(quantity.data(), quantity.data() + quantity.size(), value);
    if (!isDigits(quantity) || error != std::errc() || end != quantity.data() + quantity.size() ||
        value < 1 || value > kMaxQuantity) {
        entry.problemKey = "notification_order_enter_quantity";
        return entry;
    }
    entry.quantity = value;
    return entry;
}

void OrderViewController::onTapKeyOrderKeyboardViewCallback(OrderKeyboardView* view, const std::string& key) {
    if (view != orderKeyboard.get() || !keypadShown) {
        return;
    }
    setKeypadText(entryAfterKey(keypadText(), key));
}

void OrderViewController::onTapDeleteOrderKeyboardViewCallback(OrderKeyboardView* view) {
    if (view != orderKeyboard.get() || !keypadShown) {
        return;
    }
    setKeypadText(entryAfterDelete(keypadText()));
}

void OrderViewController::onTapClearOrderKeyboardViewCallback(OrderKeyboardView* view) {
    if (view != orderKeyboard.get()) {
        return;
    }
    setKeypadText("");
}

void OrderViewController::onTapMultiplyOrderKeyboardViewCallback(OrderKeyboardView* view) {
    if (view != orderKeyboard.get() || !keypadShown) {
        return;
    }
    setKeypadText(entryAfterMultiply(keypadText()));
}

void OrderViewController::onTapMinusOrderKeyboardViewCallback(OrderKeyboardView* view) {
    if (view != orderKeyboard.get() || !keypadShown) {
        return;
    }
    setKeypadText(entryAfterMinus(keypadText()));
}

void OrderViewController::onTapPlusOrderKeyboardViewCallback(OrderKeyboardView* view) {
    if (view != orderKeyboard.get() || !keypadShown) {
        return;
    }
    setKeypadText(entryAfterPlus(keypadText()));
}

void OrderViewController::onTapEnterOrderKeyboardViewCallback(OrderKeyboardView* view) {
    if (view != orderKeyboard.get() || !keypadShown || keypadText().empty()) {
        return;
    }
    const ParsedEntry entry = parseEntry(keypadText());
    if (!entry.problemKey.empty()) {
        OAPopup::showNotice(entry.problemKey);
        return;
    }
    if (!mayOrder()) {
        return;
    }
    if (!keypadEntry) {
        keypadEntry = DishObject::create();
    }
    keypadEntry->id = entry.itemNumber;
    keypadEntry->name = entry.itemNumber;
    keypadEntry->quantity = entry.quantity;
    if (!executeQueryType(QueryType::FindItem)) {
        keypadEntry = nullptr;
    }
}

// --- Order list selection ---

void OrderViewController::tapRowViewCell(ReceiptRowViewCell* cell) {
    DishObject* line = cell ? cell->getDishObject() : nullptr;
    if (!line || line->lineKind != LINE_KIND_DISH) {
        // Sub-lines do nothing; course titles are edited in their own popup.
        return;
    }
    SoundUtils::playClick();
    const long at = selectedLines.indexOf(line);
    if (at < 0) {
        cell->setOn2();
        selectedLines.pushBack(line);
        selectedCells.pushBack(cell);
    } else {
        cell->setOff();
        selectedLines.erase(static_cast<std::size_t>(at));
        const long cellAt = selectedCells.indexOf(cell);
        if (cellAt >= 0) {
            selectedCells.erase(static_cast<std::size_t>(cellAt));
        }
    }
    updateTopLayers();
    updateBottomLayers();
}

void OrderViewController::clearAndUnselectDishes(ModalSheet::Animated) {
    for (ReceiptRowViewCell* cell : selectedCells) {
        cell->setOff();
    }
    selectedLines.clear();
    selectedCells.clear();
}

void OrderViewController::tapUncheck() {
    clearAndUnselectDishes(ModalSheet::Animated::Yes);
    updateTopLayers();
}

// --- Lists ---

std::size_t OrderViewController::numberOfRows(ListView* list) {
    if (list == orderList.get()) {
        return displayedLines.size() + 1;
    }
    if (list == groupsList.get()) {
        return std::max((menuGroups.size() + kGroupColumns - 1) / kGroupColumns, kMinGridRows);
    }
    if (list == itemsList.get()) {
        return std::max((groupItems.size() + 1 + kItemColumns - 1) / kItemColumns, kMinGridRows);
    }
    if (list == sizeList.get()) {
        return offeredSizes.size();
    }
    return 0;
}

Size OrderViewController::sizeForRow(ListView* list, std::size_t row) {
    const float width = list->getViewSize().width;
    if (list == orderList.get()) {
        return orderCellSize;
    }
    if (list == groupsList.get()) {
        return Size(width, groupTileSize.height + (row == 0 ? 0 : gridSpacing));
    }
    if (list == itemsList.get()) {
        return Size(width, itemTileSize.height + (row == 0 ? 0 : gridSpacing));
    }
    return Size(width, sizeRowHeight + sizeRowGap);
}

RefPtr<ListViewCell> OrderViewController::cellForRow(ListView* list, std::size_t row) {
    if (list == orderList.get()) {
        RefPtr<ReceiptRowViewCell> cell(dynamic_cast<ReceiptRowViewCell*>(list->dequeueCell()));
        if (!cell) {
            cell = ReceiptRowViewCell::create(orderCellSize, orderColumnSizes, orderMargin,
                                              Size(designScale.x, designScale.y));
        }
        fillOrderRow(cell.get(), row);
        return cell;
    }
    if (list == groupsList.get() || list == itemsList.get()) {
        const bool groups = list == groupsList.get();
        RefPtr<MenuDishRowViewCell> cell(dynamic_cast<MenuDishRowViewCell*>(list->dequeueCell()));
        if (!cell) {
            cell = groups ? MenuDishRowViewCell::create(kGroupColumns, groupTileSize, gridSpacing,
                                                        MENU_DISH_ITEM_GROUP)
                          : MenuDishRowViewCell::create(kItemColumns, itemTileSize, gridSpacing,
                                                        MENU_DISH_ITEM_DISH);
        }
        if (groups) {
            fillGroupRow(cell.get(), row);
        } else {
            fillItemRow(cell.get(), row);
        }
        return cell;
    }

    // A size chooser row: the size's icon on grey, its name on green.
    auto cell = ListViewCell::create();
    const Size visible = Director::getInstance().getVisibleSize();
    cell->setContentSize(Size(visible.width, sizeRowHeight + sizeRowGap));
    if (row >= offeredSizes.size() || !dishToSize) {
        return cell;
    }
    const int size = offeredSizes[row];
    auto background = LayerColor::create(opaque(theme::AccentGreen), visible.width, sizeRowHeight);
    cell->addChild(background, 0);
    auto iconBlock = LayerColor::create(opaque(kInvalidTile), dx(kSizeIconBlock), sizeRowHeight);
    background->addChild(iconBlock, 0);
    auto icon = Sprite::create(kSizeIcons[size]);
    if (icon) {
        icon->setScale(designScale.y);
        icon->setPosition(dx(kSizeIconBlock / 2), sizeRowHeight / 2);
        iconBlock->addChild(icon, 1);
    }
    std::string caption = localized(kSizeKeys[size]);
    const std::string& label = sizeTextOf(dishToSize.get(), size);
    if (!label.empty()) {
        char text[512];
        std::snprintf(text, sizeof text, "%s (%s)", caption.c_str(), label.c_str());
        caption = text;
    }
    auto name = Label::createWithTTF(caption, theme::FontBold, dy(52),
                                     Size(visible.width - dx(kSizeIconBlock + 20), sizeRowHeight),
                                     TextHAlignment::Left, TextVAlignment::Center);
    name->setOverflow(LabelOverflow::Shrink);
    name->setWrap(LabelWrap::Off);
    name->setTextColor(Color4B(255, 255, 255, 255));
    name->setAnchorPoint({0, 0.5f});
    name->setPosition(dx(kSizeIconBlock + 10), sizeRowHeight / 2);
    background->addChild(name, 1);
    return cell;
}

void OrderViewController::fillGroupRow(MenuDishRowViewCell* cell, std::size_t row) {
    for (int i = 0; i < kGroupColumns; ++i) {
        MenuDishItemView* tile = cell->getMenuDishItemView(i);
        const std::size_t g = row * kGroupColumns + static_cast<std::size_t>(i);
        tile->dish = nullptr;
        if (g >= menuGroups.size()) {
            tile->group = nullptr;
            tile->index = static_cast<int>(g);
            tile->setString("");
            tile->setValid(false);
            tile->setColor(kInvalidTile);
            continue;
        }
        DishGroupObject* group = menuGroups[g];
        tile->group = group;
        tile->index = static_cast<int>(g);
        tile->setValid(true);
        tile->setString(group->name);
        tile->setColor(group->color);
    }
}

void OrderViewController::fillItemRow(MenuDishRowViewCell* cell, std::size_t row) {
    for (int i = 0; i < kItemColumns; ++i) {
        MenuDishItemView* tile = cell->getMenuDishItemView(i);
        tile->group = nullptr;
        if (row == 0 && i == 0) {
            tile->dish = nullptr;
            tile->index = -1;
            tile->setValid(true);
            tile->setString("");
            tile->setItemIndex("");
            tile->setIcon("images/icos/ico_order_back.png");
            tile->setColor(theme::AccentGreen);
            continue;
        }
        const long k = static_cast<long>(row) * kItemColumns + i - 1;
        if (k < 0 || static_cast<std::size_t>(k) >= groupItems.size()) {
            tile->dish = nullptr;
            tile->index = static_cast<int>(k);
            tile->setString("");
            tile->setItemIndex("");
            tile->setValid(false);
            tile->setColor(kInvalidTile);
            continue;
        }
        DishObject* item = groupItems[static_cast<std::size_t>(k)];
        tile->dish = item;
        tile->index = static_cast<int>(k);
        tile->setValid(true);
        tile->setString(item->name);
        tile->setItemIndex(item->itemNumber);
        tile->setColor(item->color);
    }
}

void OrderViewController::fillOrderRow(ReceiptRowViewCell* cell, std::size_t row) {
    if (row >= displayedLines.size()) {
        // The empty row after the last line.
        cell->record = nullptr;
        cell->setVisible(false);
        return;
    }
    DishObject* d = displayedLines[row];
    cell->setVisible(true);
    cell->setIndex(static_cast<int>(row));
    cell->record = d;
    for (int column = 0; column < 4; ++column) {
        cell->setTitle("", column);
    }
    switch (d->lineKind) {
    case LINE_KIND_DISH: {
        char quantity[128];
        std::snprintf(quantity, sizeof quantity, "%i x %s", d->quantity, d->itemNumber.c_str());
        cell->setTitle(quantity, 0);
        cell->setTitle(d->sizeText.empty() ? d->name : d->sizeText + " " + d->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(d->price), 2);
        cell->setTitle(NativeUtils::currencyWithFullFormat(d->lineTotal), 3);
        break;
    }
    case LINE_KIND_FREE_PRICE:
    case LINE_KIND_SALE_OFF:
    case LINE_KIND_EXTRA:
    case LINE_KIND_SPICE:
        cell->setTitle("+ " + d->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(d->price), 2);
        break;
    case LINE_KIND_COURSE_TITLE:
        cell->setHeaderTitle(d->name, theme::White, theme::BarGrey);
        break;
    default: // take-away mark, note
        cell->setTitle("+ " + d->name, 1);
        break;
    }
    cell->checkToShowHLine(d->lineKind == LINE_KIND_COURSE_TITLE ? true : d->quantity != 0);

    // The selection follows the line across reloads by its id.
    const bool courseTitle = d->lineKind == LINE_KIND_COURSE_TITLE;
    auto switchOff = [&] {
        if (courseTitle) {
            cell->setBgColor(theme::BarGrey);
        } else {
            cell->setOff();
        }
    };
    if (selectedLines.empty()) {
        switchOff();
        return;
    }
    const long same = selectedLines.indexOf(d);
    if (same >= 0) {
        cell->setOn2();
        if (static_cast<std::size_t>(same) < selectedCells.size()) {
            selectedCells.storage()[static_cast<std::size_t>(same)] = RefPtr<ReceiptRowViewCell>(cell);
        }
        return;
    }
    switchOff();
    if (d->lineKind != LINE_KIND_DISH && !courseTitle) {
        return;
    }
    for (std::size_t i = 0; i < selectedLines.size(); ++i) {
        if (selectedLines[i]->id == d->id) {
            selectedLines.storage()[i] = RefPtr<DishObject>(d);
            if (i < selectedCells.size()) {
                selectedCells.storage()[i] = RefPtr<ReceiptRowViewCell>(cell);
            }
            cell->setOn2();
            return;
        }
    }
}

ReceiptRowViewCell* OrderViewController::cellForLine(std::size_t index) const {
    return dynamic_cast<ReceiptRowViewCell*>(orderList->cellAtRow(index));
}

void OrderViewController::onCellTouched(ListView* list, ListViewCell* cell, Vec2 pointInCell) {
    if (list == orderList.get()) {
        if (cell && cell->isVisible()) {
            tapRowViewCell(dynamic_cast<ReceiptRowViewCell*>(cell));
        }
        return;
    }
    if (list == groupsList.get() || list == itemsList.get()) {
        auto* row = dynamic_cast<MenuDishRowViewCell*>(cell);
        if (keypadShown || !row) {
            return;
        }
        if (MenuDishItemView* tile = row->tileAtPoint(pointInCell)) {
            RefPtr<MenuDishItemView> keepTile(tile);
            SoundUtils::playClick();
            tapMenuDishItemView(tile);
        }
        return;
    }
    if (list == sizeList.get() && cell && cell->hasRow() && cell->getRow() < offeredSizes.size()) {
        SoundUtils::playClick();
        tapSizeRow(offeredSizes[cell->getRow()]);
    }
}
