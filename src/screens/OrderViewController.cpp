#include "screens/OrderViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "executor/OperationParameters.h"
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

// The options sheet's entries.
enum ReceiptOption {
    kOptionFreeDish = 0,
    kOptionDiscountReceipt = 1,
    kOptionSplitReceipt = 2,
    kOptionSplitTable = 3,
    kOptionCourseTitle = 4,
    kOptionExit = 5
};
struct ReceiptOptionEntry {
    ReceiptOption action;
    const char* titleKey;
    const char* icon;
};
constexpr ReceiptOptionEntry kReceiptOptions[] = {
    {kOptionFreeDish, "lbl_individual_meal", "images/icos/ico_order_free_dish.png"},
    {kOptionDiscountReceipt, "lbl_discount_receipt", "images/icos/ico_order_discount_receipt.png"},
    {kOptionSplitReceipt, "lbl_split_receipt", "images/icos/ico_order_split_receipt.png"},
    {kOptionSplitTable, "lbl_split_table", "images/icos/ico_order_split_table.png"},
    {kOptionCourseTitle, "lbl_order_sequence", "images/icos/ico_setting_order_sequence_title.png"},
    {kOptionExit, "lbl_exit", "images/icos/ico_exit.png"},
};

// The dish actions for the selected lines.
enum DishOption {
    kDishPrint = 6,
    kDishFreePrice = 7,
    kDishSaleOff = 8,
    kDishChangeTable = 9,
    kDishForHereOrToGo = 10,
    kDishNote = 11,
    kDishSpice = 12
};

// What the entry keypad panel enters.
constexpr int kInputPrice = 0;
constexpr int kInputSaleOff = 1;
constexpr int kInputReceiptDiscount = 2;
// A price typed on the panel stays below a million.
constexpr long long kMaxPriceCents = 99999999;

std::string centsText(long long cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%lld.%02lld", cents / 100, cents % 100);
    return text;
}

// The cents of a price text as the panel writes it ("5.23"); 0 for an empty text.
long long centsOf(const std::string& text) {
    long long cents = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            cents = cents * 10 + (c - '0');
        }
    }
    return cents;
}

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

// Where a new line of `table` goes and who orders it, as a dish and a course title send it:
// `rowCount` rows shown, for the guest at `guestPosition`.
executor::NewLineValues newLineValues(const TableObject& table, std::size_t rowCount,
                                      const std::string& guestPosition) {
    DataManager* data = DataManager::getInstance();
    return {.table = table.tableName,
            .tablet = data->tabletId,
            .orderBatch = table.currentReceipt ? table.currentReceipt->orderBatch : std::string("0"),
            .guestCount = table.guestCountText,
            .waiter = table.ownerName.empty() ? data->userName : table.ownerName,
            .deliveryPerson = table.deliveryPerson,
            .rowCount = intText(static_cast<long>(rowCount)),
            .guestPosition = guestPosition};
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

    // Make-a-payment takes the exit's place on a table with lines.
    paymentButton = tap::area(Size(dx(212), barHeight), [this] { tapMakeAPayment(); });
    paymentButton->setVisible(false);
    bar->addChild(paymentButton, 2);
    // Icon and caption on one node, so that they can be dimmed together.
    paymentFace = Node::create();
    paymentFace->setCascadeOpacityEnabled(true);
    paymentFace->setContentSize(Size(dx(212), barHeight));
    paymentButton->addChild(paymentFace, 1);
    auto paymentIcon = Sprite::create("images/icos/ico_make_a_payment.png");
    if (paymentIcon) {
        paymentIcon->setScale(designScale.y);
        paymentIcon->setPosition(dx(106), dy(64));
        paymentFace->addChild(paymentIcon, 1);
    }
    auto paymentCaption =
        Label::createWithTTF(localized("btn_make_a_payment"), theme::FontCond, dy(21), Size(dx(200), dy(26)),
                             TextHAlignment::Center, TextVAlignment::Center);
    paymentCaption->setOverflow(LabelOverflow::Shrink);
    paymentCaption->setTextColor(Color4B(255, 255, 255, 255));
    paymentCaption->setPosition(dx(106), dy(20));
    paymentFace->addChild(paymentCaption, 1);

    // Make-an-order: hands the new lines over to the restaurant's system and closes the screen.
    orderButton = tap::area(Size(dx(438), barHeight), [this] { tapMakeAnOrder(); });
    orderButton->setPosition(dx(212), 0);
    orderButton->setVisible(false);
    bar->addChild(orderButton, 1);
    auto orderIcon = Sprite::create("images/icos/ico_make_an_order.png");
    float captionX = dx(131);
    if (orderIcon) {
        orderIcon->setScale(designScale.y);
        orderIcon->setAnchorPoint({0, 0.5f});
        orderIcon->setPosition(dx(131), barHeight / 2);
        orderButton->addChild(orderIcon, 1);
        captionX += orderIcon->getContentSize().width * designScale.y;
    }
    captionX += dx(16);
    auto caption = Label::createWithTTF(localized("btn_make_an_order"), theme::FontCond, dy(42),
                                        Size(dx(438) - captionX - dx(8), barHeight), TextHAlignment::Left,
                                        TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setWrap(LabelWrap::Off);
    caption->setTextColor(Color4B(255, 255, 255, 255));
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(captionX, barHeight / 2);
    orderButton->addChild(caption, 1);
}

void OrderViewController::buildTopBar(Size visible) {
    const float h = dy(kHeaderHeight);
    auto bar = LayerColor::create(opaque(theme::White), visible.width, h + dy(kHeaderStrip));
    bar->setPosition(0, visible.height - h - dy(kHeaderStrip));
    container->addChild(bar, kZBars);
    auto strip = LayerColor::create(opaque(kHeaderGrey), visible.width, dy(kHeaderStrip));
    bar->addChild(strip, 0);
    const float top = dy(kHeaderStrip);

    btnOptions = makeButton("images/icos/ico_order_options.png", [this] { tapOptions(); });
    if (btnOptions) {
        btnOptions->setScale(designScale.y);
        btnOptions->setPosition(dx(37), top + h / 2);
        bar->addChild(btnOptions, 1);
    }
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

    // Both grids read from the top; the list places the tiles, one tile a cell.
    auto makeGrid = [&](int columns, Size tile) {
        RefPtr<ListView> list = ListView::create(this, Size(visible.width, menuHeight));
        list->setDelegate(this);
        list->setFillOrder(ListView::FillOrder::TopDown);
        ListView::Grid grid;
        grid.columns = columns;
        grid.cellSize = tile;
        grid.spacing = Vec2(gridSpacing, gridSpacing);
        list->setGrid(grid);
        list->setPosition(0, dy(theme::BottomBarHeight));
        container->addChild(list, kZMenu);
        return list;
    };
    groupsList = makeGrid(kGroupColumns, groupTileSize);
    itemsList = makeGrid(kItemColumns, itemTileSize);
    itemsList->setVisible(false);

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
    receiptOptions.clear();
    for (const ReceiptOptionEntry& entry : kReceiptOptions) {
        auto option = OptionObject::create();
        option->actionId = entry.action;
        option->title = localized(entry.titleKey);
        option->iconPath = entry.icon;
        option->isEnabled = true;
        receiptOptions.pushBack(option);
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
    orderSequencePopup =
        OrderSequencePopup::create(Size(Director::getInstance().getVisibleSize().width, dy(kMenuTop)));
    orderSequencePopup->setDelegate(this);
    addChild(orderSequencePopup, ModalSheet::kZOrder);
    reasonPopup = OATablePopup::create();
    reasonPopup->setDelegate(this);
    addChild(reasonPopup, ModalSheet::kZOrder + 1);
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
              return executor::AddOrderLineParameters{
                  .itemNumber = pendingDish->itemNumber,
                  .place = table->placeCode,
                  .sizeCode = pendingDish->sizeCode,
                  .sizeText = pendingDish->chosenSizeText,
                  .quantity = intText(pendingDish->quantity),
                  .line = newLineValues(*table, displayedLines.size(), selectedGuest->positionCode),
              }
                  .values();
          },
          [this](const Rows& rows) { applyAddedLine(rows); }, changeFailedHandler}},
        {QueryType::SetSelectedQuantity,
         {DatabaseUtils::QUERY_TYPE_SET_LINE_QUANTITY,
          [this] {
              if (!pendingDish) {
                  return std::vector<std::string>{};
              }
              return executor::SetLineQuantityParameters{table->tableName, intText(pendingDish->quantity),
                                                         pendingDish->id}
                  .values();
          },
          [this](const Rows&) { reloadAfterLineChange(true); }, changeFailedHandler}},
        {QueryType::DeleteLines,
         {DatabaseUtils::QUERY_TYPE_DELETE_UNSENT_LINES,
          [this] {
              std::vector<std::string> ids = selectedIds();
              if (ids.empty()) {
                  return ids;
              }
              return executor::DeleteUnsentLinesParameters{table->tableName, ids}.values();
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::LoadDeleteReasons,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              return std::vector<std::string>{"SELECT * FROM lydohuyxoa", "id", "name"};
          },
          [this](const Rows& rows) {
              deleteReasons.clear();
              std::vector<std::string> names;
              for (const Row& row : rows) {
                  RefPtr<DeleteReasonObject> reason = RowConversions::deleteReasonFromRow(row);
                  names.push_back(reason->name);
                  deleteReasons.pushBack(reason);
              }
              char header[256];
              std::snprintf(header, sizeof header, "%s:", localized("lbl_delete_reasons").c_str());
              reasonPopup->setHeaderString(header);
              reasonPopup->reloadData(TABLE_POPUP_HEADER_LIST, {}, names);
              reasonPopup->show();
          },
          [this] { deleteReasons.clear(); }}},
        {QueryType::DeleteLinesWithReason,
         {DatabaseUtils::QUERY_TYPE_CANCEL_SENT_LINES,
          [this] {
              std::vector<std::string> ids = selectedIds();
              if (ids.empty() || !chosenDeleteReason) {
                  return std::vector<std::string>{};
              }
              return executor::CancelSentLinesParameters{table->tableName, chosenDeleteReason->name, ids}
                  .values();
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::SetForHereOrToGo,
         {DatabaseUtils::QUERY_TYPE_SET_FOR_HERE_OR_TO_GO,
          [this] {
              std::vector<std::string> ids = selectedIds();
              if (ids.empty()) {
                  return ids;
              }
              const bool anyForHere =
                  std::any_of(selectedLines.begin(), selectedLines.end(),
                              [](const RefPtr<DishObject>& line) { return !line->isToGo; });
              return executor::SetEatInOrTakeAwayParameters{table->tableName,
                                                            anyForHere ? "MangVe" : "TaiCho", ids}
                  .values();
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::PrintLines,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              std::string list;
              for (const std::string& id : selectedIds()) {
                  list += (list.empty() ? "" : ", ") + quoted(id);
              }
              if (list.empty()) {
                  return std::vector<std::string>{};
              }
              // A line the kitchen already has is never printed again from here.
              return std::vector<std::string>{
                  "UPDATE orders_temp SET daprintchua = 'Y', inlaimonfromtablet = 'Y' "
                  "WHERE id IN (" +
                  list + ") AND daprintchua = 'N'"};
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::SetFreePrice,
         {DatabaseUtils::QUERY_TYPE_SET_MANUAL_PRICE,
          [this] {
              if (selectedLines.size() != 1) {
                  return std::vector<std::string>{};
              }
              const DishObject* line = selectedLines.front();
              const long long price = enteredCents;
              long long withExtras = price;
              for (const DishObject* extra : line->extraLines) {
                  withExtras += Money::toCents(extra->price);
              }
              return executor::SetManualPriceParameters{table->tableName, centsText(price),
                                                        centsText(withExtras), line->id}
                  .values();
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::SetSaleOff,
         {DatabaseUtils::QUERY_TYPE_SET_SALE_OFF,
          [this] {
              std::vector<std::string> ids = selectedIds();
              if (ids.empty()) {
                  return ids;
              }
              return executor::SetLineDiscountParameters{table->tableName, intText(std::lround(enteredValue)),
                                                         ids}
                  .values();
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::SetReceiptDiscount,
         {DatabaseUtils::QUERY_TYPE_SET_TABLE_DISCOUNT,
          [this] {
              return executor::SetTableDiscountParameters{table->tableName,
                                                          intText(std::lround(enteredValue))}
                  .values();
          },
          [this](const Rows&) {
              table->discountRate = std::lround(enteredValue) / 100.0;
              if (table->currentReceipt) {
                  table->currentReceipt->discountRate = table->discountRate;
              }
              reloadAfterLineChange(true);
          },
          changeFailedHandler}},
        {QueryType::LoadCourseTitles,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              return std::vector<std::string>{"SELECT * from tieudedotdat", "id", "name"};
          },
          [this](const Rows& rows) {
              DishesManager* catalogue = DishesManager::getInstance();
              catalogue->courseTitles.clear();
              std::vector<std::string> names;
              for (const Row& row : rows) {
                  RefPtr<OrderSequenceObject> title = RowConversions::courseTitleFromRow(row);
                  names.push_back(title->name);
                  catalogue->courseTitles.pushBack(title);
              }
              orderSequencePopup->reloadData(names);
          },
          [this] {
              DishesManager::getInstance()->courseTitles.clear();
              orderSequencePopup->reloadData({});
          }}},
        {QueryType::AddCourseTitle,
         {DatabaseUtils::QUERY_TYPE_ADD_COURSE_TITLE,
          [this] {
              if (!selectedCourseTitle || !selectedGuest) {
                  return std::vector<std::string>{};
              }
              return executor::AddCourseTitleParameters{
                  selectedCourseTitle->name,
                  newLineValues(*table, displayedLines.size(), selectedGuest->positionCode)}
                  .values();
          },
          [this](const Rows& rows) {
              if (RowConversions::has(rows.front(), "dotdat") && table->currentReceipt) {
                  table->currentReceipt->orderBatch = RowConversions::text(rows.front(), "dotdat");
              }
              orderSequencePopup->hide(ModalSheet::Animated::Yes);
              selectedCourseTitle = nullptr;
              loadData();
          },
          changeFailedHandler}},
        {QueryType::RenameCourseTitle,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              if (!selectedCourseTitle) {
                  return std::vector<std::string>{};
              }
              // Only this table's course title of that id: a stale id never renames a dish.
              return std::vector<std::string>{
                  "UPDATE orders_temp SET tenhang = " + quoted(selectedCourseTitle->name) + ", bonname = " +
                  quoted(selectedCourseTitle->name) + " WHERE id = " + quoted(selectedCourseTitle->id) +
                  " AND banso = " + quoted(table->tableName) + " AND items_id = '1001'"};
          },
          [this](const Rows&) {
              orderSequencePopup->hide(ModalSheet::Animated::Yes);
              selectedCourseTitle = nullptr;
              scrollToBottom = false;
              executeQueryType(QueryType::LoadOrder);
          },
          changeFailedHandler}},
        {QueryType::DeleteCourseTitle,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              if (!selectedCourseTitle) {
                  return std::vector<std::string>{};
              }
              return std::vector<std::string>{
                  "DELETE FROM orders_temp WHERE id = " + quoted(selectedCourseTitle->id) +
                  " AND banso = " + quoted(table->tableName) + " AND items_id = '1001'"};
          },
          [this](const Rows&) {
              orderSequencePopup->hide(ModalSheet::Animated::Yes);
              selectedCourseTitle = nullptr;
              scrollToBottom = false;
              executeQueryType(QueryType::LoadOrder);
          },
          changeFailedHandler}},
        {QueryType::ReleaseTable,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              // The restaurant's system prints the table's new lines from these marks.
              return std::vector<std::string>{
                  "UPDATE `table` SET from_tablet = 'Y', is_selling_on_tablet = 'N' "
                  "WHERE name = " +
                  quoted(table->tableName)};
          },
          [](const Rows&) { Navigator::get().back(); }, changeFailedHandler}},
        {QueryType::SetAddedQuantity,
         {DatabaseUtils::QUERY_TYPE_SET_LINE_QUANTITY,
          [this] {
              if (!pendingDish) {
                  return std::vector<std::string>{};
              }
              return executor::SetLineQuantityParameters{table->tableName, intText(pendingDish->quantity),
                                                         pendingDish->id}
                  .values();
          },
          reloadAfterChange,
          [this] {
              // The line went to the kitchen, was deleted or moved meanwhile (another tablet):
              // the dish gets a line of its own instead.
              RefPtr<DishObject> dish = pendingDish;
              pendingDish = nullptr;
              lastAddedLineId.clear();
              if (dish) {
                  keypadEntry = nullptr;
                  addDishToTable(dish.get());
              } else {
                  changeFailed();
              }
          }}},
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
    // The open order decides, not the lines of the guest shown.
    const bool hasLines = table->currentReceipt && !table->currentReceipt->lines.empty();
    if (btnExit) {
        btnExit->setVisible(!hasLines);
    }
    lblExit->setVisible(!hasLines);
    orderButton->setVisible(hasLines);
    paymentButton->setVisible(hasLines);
    // Escape on a keyboard leaves the screen as the exit does; while make-a-payment has the
    // exit's place, the options button (whose sheet offers the exit) stands for it.
    if (hasLines && btnOptions) {
        setBackButton(btnOptions.get(), [this] { tapExit(); });
    } else if (btnExit) {
        setBackButton(btnExit.get(), [this] { tapExit(); });
    }
    // Opened to order for another waiter: the payment shows dimmed (its check says why it refuses).
    const std::uint8_t opacity = table->accessMode == TABLE_ACCESS_ORDER_FOR_OTHER ? 127 : 255;
    paymentFace->setOpacity(opacity);
}

void OrderViewController::tapMakeAPayment() {
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        return;
    }
    const bool wholeTable =
        !selectedGuest || guestPositions.empty() || selectedGuest == guestPositions.front();
    Navigator::get().openPayment(table.get(), wholeTable ? MAKE_A_PAYMENT_WHOLE_TABLE : MAKE_A_PAYMENT_GUEST);
    // Back from the payment, the order shows the whole table again.
    if (!guestPositions.empty()) {
        selectedGuest = guestPositions.front();
    }
}

// --- Dish actions sheet ---

void OrderViewController::checkToInitDishPopupInterface() {
    if (dishSheet) {
        return;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float t = designScale.y;
    sizeRowGap = 2 * t;
    dishRowHeight = (dy(kMenuTop) - 5 * sizeRowGap) / 5;
    const float panelHeight = dy(kMenuTop) + sizeRowGap;
    // No dim: the lines stay readable above the sheet; a tap beside it closes it.
    dishSheet = ModalSheet::create(Size(visible.width, panelHeight), ModalSheet::Edge::Bottom, 0);
    dishSheet->dismissCallback = [this] { tapDismissDishPopup(); };
    addChild(dishSheet, ModalSheet::kZOrder);
    Node* panel = dishSheet->getSheet();
    panel->addChild(LayerColor::create(opaque(theme::White), visible.width, panelHeight), 0);

    auto bar = LayerColor::create(opaque(theme::BarGrey), visible.width, dishRowHeight);
    bar->setPosition(0, 4 * (dishRowHeight + sizeRowGap) + sizeRowGap);
    panel->addChild(bar, 1);
    const float third = visible.width / 3;
    const std::pair<const char*, std::function<void()>> buttons[] = {
        {"images/icos/ico_order_delete.png", [this] { tapDelete(); }},
        {"images/icos/ico_order_decrease.png", [this] { tapDecrease(); }},
        {"images/icos/ico_order_increase.png", [this] { tapIncrease(); }},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        RefPtr<OAButton> button = tap::area(Size(third, dishRowHeight), buttons[i].second);
        button->setPosition(third * static_cast<float>(i), 0);
        bar->addChild(button, 1);
        auto icon = Sprite::create(buttons[i].first);
        if (icon) {
            icon->setScale(t);
            icon->setPosition(third / 2, dishRowHeight / 2);
            button->addChild(icon, 1);
        }
        if (i > 0) {
            auto line = Sprite::create("images/imgs/img_semi_v_line_grey.png");
            if (line) {
                line->setScaleY(dishRowHeight / std::max(line->getContentSize().height, 1.f));
                line->setPosition(third * static_cast<float>(i), dishRowHeight / 2);
                bar->addChild(line, 2);
            }
        }
    }
    dishOptionsList = ListView::create(this, Size(visible.width, 4 * (dishRowHeight + sizeRowGap)));
    dishOptionsList->setDelegate(this);
    dishOptionsList->setFillOrder(ListView::FillOrder::TopDown);
    dishOptionsList->setPosition(0, sizeRowGap);
    panel->addChild(dishOptionsList, 1);
}

void OrderViewController::showDishPopupInterface() {
    checkToInitDishPopupInterface();
    dishOptionsList->reloadData(ListView::ReloadOffset::Reset);
    if (!dishSheet->isShown()) {
        dishSheet->show();
    }
}

void OrderViewController::hideDishPopupInterface(ModalSheet::Animated animated) {
    if (dishSheet && dishSheet->isShown()) {
        dishSheet->hide(animated);
    }
}

void OrderViewController::tapDismissDishPopup() {
    // The selection stays; tapping a line again brings the sheet back.
    hideDishPopupInterface(ModalSheet::Animated::Yes);
}

void OrderViewController::rebuildDishOptions() {
    dishOptions.clear();
    const bool anyPrinted = std::any_of(selectedLines.begin(), selectedLines.end(),
                                        [](const RefPtr<DishObject>& line) { return !line->isUnprinted; });
    const bool anyForHere = std::any_of(selectedLines.begin(), selectedLines.end(),
                                        [](const RefPtr<DishObject>& line) { return !line->isToGo; });
    auto add = [this](int action, const std::string& titleKey, const char* icon) {
        auto option = OptionObject::create();
        option->actionId = action;
        option->title = localized(titleKey);
        option->iconPath = icon;
        option->isEnabled = true;
        dishOptions.pushBack(option);
    };
    if (!anyPrinted) {
        add(kDishPrint, "lbl_print_for_dish", "images/icos/ico_reprint_receipt.png");
    }
    if (selectedLines.size() == 1 && !anyPrinted) {
        add(kDishFreePrice, "lbl_free_price_for_dish", "images/icos/ico_order_free_price.png");
    }
    if (!anyPrinted) {
        add(kDishSaleOff, "lbl_sale_off_percent_for_dish", "images/icos/ico_order_sale_percent_off.png");
    }
    add(kDishChangeTable, "lbl_change_table_for_dish", "images/icos/ico_order_change_table.png");
    if (!table->isOutside) {
        add(kDishForHereOrToGo, anyForHere ? "lbl_mark_as_to_go_for_dish" : "lbl_mark_as_for_here_for_dish",
            "images/icos/ico_order_outdoor.png");
    }
    if (!anyPrinted) {
        add(kDishNote, "lbl_note_for_dish", "images/icos/ico_order_note_for_dish.png");
    }
    const bool anyDeleted = std::any_of(selectedLines.begin(), selectedLines.end(),
                                        [](const RefPtr<DishObject>& line) { return line->isDeleted; });
    if (selectedLines.size() == 1 && !anyDeleted) {
        add(kDishSpice, "lbl_spice_for_dish", "images/icos/ico_order_spice.png");
    }
}

void OrderViewController::runDishOption(int actionId) {
    switch (actionId) {
    case kDishPrint:
        tapPrint();
        break;
    case kDishFreePrice:
        tapFreePrice();
        break;
    case kDishSaleOff:
        tapSaleOffDish();
        break;
    case kDishChangeTable:
        tapChangeTable();
        break;
    case kDishForHereOrToGo:
        tapMarkAsForHereOrToGo();
        break;
    case kDishNote:
        tapNote();
        break;
    case kDishSpice:
        tapSpice();
        break;
    default:
        break;
    }
}

std::vector<std::string> OrderViewController::selectedIds() const {
    std::vector<std::string> ids;
    for (DishObject* line : selectedLines) {
        ids.push_back(line->id);
    }
    return ids;
}

void OrderViewController::reloadAfterLineChange(bool keepSelection) {
    if (!keepSelection) {
        clearAndUnselectDishes(ModalSheet::Animated::Yes);
    }
    pendingDish = nullptr;
    scrollToBottom = false;
    executeQueryType(QueryType::LoadOrder);
}

void OrderViewController::confirmDeleteUnsent() {
    OAPopup::showWithOptions(localized("notification_title"), localized("notification_delete_confirmation"));
    OAPopup::getInstance()->okCallback = [this] { executeQueryType(QueryType::DeleteLines); };
}

void OrderViewController::deletePrinted() {
    const DataManager* data = DataManager::getInstance();
    if (data->canDeleteOrderLines || data->canDeletePrintedLines || data->canManageSystem) {
        executeQueryType(QueryType::LoadDeleteReasons);
    } else {
        OAPopup::showNotice("notification_not_allowed_to_delete_dish");
    }
}

void OrderViewController::tapDelete() {
    if (selectedLines.empty() || !mayOrder()) {
        return;
    }
    const auto printed = std::count_if(selectedLines.begin(), selectedLines.end(),
                                       [](const RefPtr<DishObject>& line) { return !line->isUnprinted; });
    if (printed == 0) {
        confirmDeleteUnsent();
    } else if (static_cast<std::size_t>(printed) == selectedLines.size()) {
        deletePrinted();
    } else {
        OAPopup::showNotice("notification_delete_different_dishes");
    }
}

void OrderViewController::tapDecrease() {
    if (selectedLines.empty() || !mayOrder()) {
        return;
    }
    if (selectedLines.size() > 1) {
        OAPopup::showNotice("notification_inc_or_dec_many_dishes");
        return;
    }
    DishObject* line = selectedLines.front();
    if (line->quantity > 1) {
        if (line->isUnprinted) {
            pendingDish = lineFor(line, line->quantity - 1);
            pendingDish->id = line->id;
            executeQueryType(QueryType::SetSelectedQuantity);
        }
        return; // a line the kitchen has keeps its portions
    }
    // The last portion goes only by deleting the line.
    if (line->isUnprinted) {
        confirmDeleteUnsent();
    } else {
        deletePrinted();
    }
}

void OrderViewController::tapIncrease() {
    if (selectedLines.empty() || !mayOrder()) {
        return;
    }
    if (selectedLines.size() > 1) {
        OAPopup::showNotice("notification_inc_or_dec_many_dishes");
        return;
    }
    DishObject* line = selectedLines.front();
    if (line->isUnprinted) {
        pendingDish = lineFor(line, line->quantity + 1);
        pendingDish->id = line->id;
        executeQueryType(QueryType::SetSelectedQuantity);
    }
}

void OrderViewController::tapPrint() {
    SoundUtils::playClick();
    if (!mayOrder()) {
        return;
    }
    if (std::any_of(selectedLines.begin(), selectedLines.end(),
                    [](const RefPtr<DishObject>& line) { return !line->isUnprinted; })) {
        OAPopup::showNotice("notification_options_on_printed_dish");
        return;
    }
    executeQueryType(QueryType::PrintLines);
}

void OrderViewController::tapChangeTable() {
    SoundUtils::playClick();
    if (!checkPermission("lbl_allow_to_change_table_for_dish_for_private_table",
                         DataManager::getInstance()->userName)) {
        return;
    }
    if (!table->currentReceipt || table->currentReceipt->lines.empty() || selectedLines.empty()) {
        hideDishPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    RefVector<TableObject> sources;
    sources.pushBack(table.get());
    const RefVector<DishObject> lines = selectedLines;
    Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_MOVE_DISHES, sources, lines);
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

void OrderViewController::tapMarkAsForHereOrToGo() {
    SoundUtils::playClick();
    if (!mayOrder()) {
        return;
    }
    executeQueryType(QueryType::SetForHereOrToGo);
}

void OrderViewController::tapNote() {
    SoundUtils::playClick();
    if (!mayOrder() || selectedLines.empty()) {
        return;
    }
    if (std::any_of(selectedLines.begin(), selectedLines.end(),
                    [](const RefPtr<DishObject>& line) { return !line->isUnprinted; })) {
        OAPopup::showNotice("notification_options_on_printed_dish");
        return;
    }
    const RefVector<DishObject> lines = selectedLines;
    Navigator::get().openNotesAndSpices(lines, DISPLAY_TYPE_NOTE);
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

void OrderViewController::tapSpice() {
    SoundUtils::playClick();
    if (!mayOrder() || selectedLines.empty()) {
        return;
    }
    if (selectedLines.size() > 1) {
        OAPopup::showNotice("notification_options_on_many_dishes");
        return;
    }
    if (selectedLines.front()->isDeleted) {
        OAPopup::showNotice("notification_add_spice_to_deleted_dish");
        return;
    }
    // A line the kitchen already has may still get its spices.
    const RefVector<DishObject> lines = selectedLines;
    Navigator::get().openNotesAndSpices(lines, DISPLAY_TYPE_SPICE);
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

void OrderViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void OrderViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    if (popup != reasonPopup.get()) {
        return;
    }
    if (index >= 0 && static_cast<std::size_t>(index) < deleteReasons.size()) {
        chosenDeleteReason = deleteReasons[static_cast<std::size_t>(index)];
        executeQueryType(QueryType::DeleteLinesWithReason);
    }
    popup->hide(OATablePopup::Animated::Yes);
}

// --- Entry keypad panel: prices and discounts ---

void OrderViewController::checkToInitInputKeyboardInterface() {
    if (!inputSheet) {
        const Size visible = Director::getInstance().getVisibleSize();
        const float g = 2 * designScale.y;
        const float h = (dy(kMenuTop) - 5 * g) / 5;
        const float panelHeight = dy(kMenuTop) + g;
        inputSheet = ModalSheet::create(Size(visible.width, panelHeight), ModalSheet::Edge::Bottom);
        inputSheet->dismissCallback = [this] { tapDismissInputKeyboard(); };
        addChild(inputSheet, ModalSheet::kZOrder);
        Node* panel = inputSheet->getSheet();
        panel->addChild(LayerColor::create(opaque(theme::White), visible.width, panelHeight), 0);
        auto bar = LayerColor::create(opaque(theme::AccentGreen), visible.width, h);
        bar->setPosition(0, 4 * (h + g) + g);
        panel->addChild(bar, 1);
        inputTitle = Label::createWithTTF("", theme::FontBold, dy(52), {}, TextHAlignment::Center,
                                          TextVAlignment::Center);
        inputTitle->setTextColor(Color4B(255, 255, 255, 255));
        inputTitle->setPosition(visible.width / 2, h / 2);
        bar->addChild(inputTitle, 1);
        const Size keypadSize(visible.width, 4 * (h + g) + g);
        inputKeyboard = InputKeyboardView::create(keypadSize, "");
        if (inputKeyboard) {
            inputKeyboard->setDelegate(this);
            inputKeyboard->setPosition(keypadSize.width / 2, keypadSize.height / 2);
            panel->addChild(inputKeyboard, 1);
        }
    }
    if (inputKeyboard) {
        inputKeyboard->setInputText("");
    }
}

void OrderViewController::showInputKeyboardInterface(const std::string& title, const std::string& text,
                                                     const std::string& placeholder) {
    checkToInitInputKeyboardInterface();
    inputSheet->show();
    inputTitle->setFontSize(dy(52));
    inputTitle->setString(title);
    inputTitle->updateContent();
    const float width = inputTitle->getTextSize().width;
    if (width > dx(640)) {
        inputTitle->setFontSize(dy(52) * dx(460) / width);
    }
    if (inputKeyboard) {
        inputKeyboard->setInputText(text);
        inputKeyboard->setPlaceHolder(placeholder);
    }
}

void OrderViewController::hideInputKeyboardInterface(ModalSheet::Animated animated) {
    checkToInitInputKeyboardInterface();
    inputSheet->hide(animated);
}

void OrderViewController::tapDismissInputKeyboard() {
    hideInputKeyboardInterface(ModalSheet::Animated::Yes);
}

void OrderViewController::tapFreePrice() {
    SoundUtils::playClick();
    if (!mayOrder()) {
        return;
    }
    if (selectedLines.size() > 1) {
        OAPopup::showNotice("notification_options_on_many_dishes");
        return;
    }
    if (selectedLines.empty() || !selectedLines.front()->isUnprinted) {
        OAPopup::showNotice("notification_options_on_printed_dish");
        return;
    }
    inputMode = kInputPrice;
    char title[256];
    std::snprintf(title, sizeof title, "%s:", localized("lbl_manual_price").c_str());
    showInputKeyboardInterface(title, "", NativeUtils::currencyWithFullFormat(selectedLines.front()->price));
}

void OrderViewController::tapSaleOffDish() {
    SoundUtils::playClick();
    if (!mayOrder() || selectedLines.empty()) {
        return;
    }
    if (std::any_of(selectedLines.begin(), selectedLines.end(),
                    [](const RefPtr<DishObject>& line) { return !line->isUnprinted; })) {
        OAPopup::showNotice("notification_options_on_printed_dish");
        return;
    }
    inputMode = kInputSaleOff;
    char title[256];
    std::snprintf(title, sizeof title, "%s:", localized("lbl_discount_percent").c_str());
    showInputKeyboardInterface(title, "", intText(Money::wholePercent(selectedLines.front()->discountRate)));
}

void OrderViewController::tapDiscountReceipt() {
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        hideReceiptPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
    inputMode = kInputReceiptDiscount;
    char title[256];
    std::snprintf(title, sizeof title, "%s:", localized("lbl_discount_percent").c_str());
    showInputKeyboardInterface(title, "", intText(Money::wholePercent(table->currentReceipt->discountRate)));
}

std::string OrderViewController::priceOrPercentAfterKey(int mode, const std::string& text,
                                                        const std::string& key) {
    if (key.size() != 1 || key[0] < '0' || key[0] > '9') {
        return text;
    }
    const int digit = key[0] - '0';
    if (mode == kInputPrice) {
        const long long cents = centsOf(text) * 10 + digit;
        return cents > kMaxPriceCents ? text : centsText(cents);
    }
    const long long value = std::min<long long>(100, static_cast<long long>(leadingInt(text)) * 10 + digit);
    return intText(static_cast<long>(value));
}

std::string OrderViewController::priceOrPercentAfterDelete(int mode, const std::string& text) {
    if (mode == kInputPrice) {
        const long long cents = centsOf(text) / 10;
        return cents >= 1 ? centsText(cents) : std::string();
    }
    const int value = leadingInt(text) / 10;
    return value >= 1 ? intText(value) : std::string();
}

void OrderViewController::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) {
    if (view != inputKeyboard.get()) {
        return;
    }
    view->setInputText(priceOrPercentAfterKey(inputMode, view->getInputText(), key));
}

void OrderViewController::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    if (view != inputKeyboard.get()) {
        return;
    }
    view->setInputText(priceOrPercentAfterDelete(inputMode, view->getInputText()));
}

void OrderViewController::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    if (view == inputKeyboard.get()) {
        view->setInputText("");
    }
}

void OrderViewController::onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) {
    if (view != inputKeyboard.get()) {
        return;
    }
    const std::string text = view->getInputText();
    if (text.empty()) {
        hideInputKeyboardInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (inputMode == kInputPrice) {
        enteredCents = centsOf(text);
        enteredValue = static_cast<float>(Money::fromCents(enteredCents));
    } else {
        enteredValue = static_cast<float>(std::clamp(leadingInt(text), 0, 100));
    }
    hideInputKeyboardInterface(ModalSheet::Animated::Yes);
    executeQueryType(inputMode == kInputPrice     ? QueryType::SetFreePrice
                     : inputMode == kInputSaleOff ? QueryType::SetSaleOff
                                                  : QueryType::SetReceiptDiscount);
}

// --- Course titles ---

void OrderViewController::tapOrderSequence() {
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
    courseTitleMode = 0;
    selectedCourseTitle = nullptr;
    orderSequencePopup->show("");
    executeQueryType(QueryType::LoadCourseTitles);
}

void OrderViewController::onTapEnterOrderSequencePopupCallback(OrderSequencePopup* popup) {
    if (popup != orderSequencePopup.get() || !mayOrder()) {
        return;
    }
    const std::string text = popup->getInputText();
    if (courseTitleMode == 0) {
        if (text.empty()) {
            popup->hide(ModalSheet::Animated::Yes);
            return;
        }
        selectedCourseTitle = DishObject::create();
        selectedCourseTitle->name = text;
        executeQueryType(QueryType::AddCourseTitle);
    } else if (selectedCourseTitle) {
        if (text.empty()) {
            executeQueryType(QueryType::DeleteCourseTitle);
        } else {
            selectedCourseTitle->name = text;
            executeQueryType(QueryType::RenameCourseTitle);
        }
    }
}

// --- Options sheet ---

void OrderViewController::checkToInitReceiptPopupInterface() {
    if (optionsSheet) {
        return;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float t = designScale.y;
    sizeRowGap = 2 * t;
    sizeRowHeight = (dy(kMenuTop) - 10 * t) / 5;
    const float listHeight = (sizeRowHeight + sizeRowGap) * static_cast<float>(receiptOptions.size());
    optionsSheet = ModalSheet::create(Size(visible.width, listHeight + sizeRowGap), ModalSheet::Edge::Bottom);
    optionsSheet->dismissCallback = [this] { tapDismissReceiptPopup(); };
    addChild(optionsSheet, ModalSheet::kZOrder);
    Node* panel = optionsSheet->getSheet();
    panel->addChild(LayerColor::create(opaque(theme::BarGrey), visible.width, listHeight + sizeRowGap), 0);
    optionsList = ListView::create(this, Size(visible.width, listHeight));
    optionsList->setDelegate(this);
    optionsList->setFillOrder(ListView::FillOrder::TopDown);
    optionsList->setPosition(0, sizeRowGap);
    panel->addChild(optionsList, 1);
}

void OrderViewController::showReceiptPopupInterface() {
    checkToInitReceiptPopupInterface();
    optionsList->reloadData(ListView::ReloadOffset::Reset);
    optionsSheet->show();
}

void OrderViewController::hideReceiptPopupInterface(ModalSheet::Animated animated) {
    if (optionsSheet) {
        optionsSheet->hide(animated);
    }
}

void OrderViewController::tapOptions() {
    showReceiptPopupInterface();
}

void OrderViewController::tapDismissReceiptPopup() {
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
}

void OrderViewController::runReceiptOption(int actionId) {
    SoundUtils::playClick();
    switch (actionId) {
    case kOptionFreeDish:
        tapFreeDish();
        break;
    case kOptionDiscountReceipt:
        tapDiscountReceipt();
        break;
    case kOptionSplitReceipt:
        tapSplitReceipt();
        break;
    case kOptionSplitTable:
        tapSplitTable();
        break;
    case kOptionCourseTitle:
        tapOrderSequence();
        break;
    case kOptionExit:
        hideReceiptPopupInterface(ModalSheet::Animated::No);
        tapExit();
        break;
    default:
        break;
    }
}

void OrderViewController::tapFreeDish() {
    if (!mayOrder()) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::No);
    Navigator::get().openFreeDish(table.get(), static_cast<int>(displayedLines.size()), selectedGuest.get());
}

void OrderViewController::tapSplitReceipt() {
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        hideReceiptPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::No);
    Navigator::get().openSplitReceipt(table.get());
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

void OrderViewController::tapSplitTable() {
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        hideReceiptPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (!checkPermission("lbl_allow_to_change_table_for_dish_for_private_table",
                         DataManager::getInstance()->userName)) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::No);
    RefVector<TableObject> sources;
    sources.pushBack(table.get());
    Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_MOVE_GUEST, sources);
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

// --- Handing the table over ---

void OrderViewController::tapMakeAnOrder() {
    if (!mayOrder()) {
        return;
    }
    GeneralManagerObject* automation =
        DataManager::getInstance()->getGeneralManagerObject(DataManager::kOptionPrintAutomation);
    if (automation && automation->isOn) {
        executeQueryType(QueryType::ReleaseTable);
    } else {
        Navigator::get().back();
    }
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
        // A tapped dish is one portion, whatever was typed on the keypad before.
        keypadEntry = nullptr;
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
    // The dish waits for a size; nothing is added, and a quantity typed for it is forgotten so
    // that it never lands on the next dish tapped.
    keypadEntry = nullptr;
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
    if (line && line->lineKind == LINE_KIND_COURSE_TITLE) {
        // A course title is renamed or removed in its popup; the selection stays as it is.
        SoundUtils::playClick();
        selectedCourseTitle = line;
        courseTitleMode = 1;
        orderSequencePopup->show(line->name);
        executeQueryType(QueryType::LoadCourseTitles);
        return;
    }
    if (!line || line->lineKind != LINE_KIND_DISH) {
        return; // sub-lines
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
    if (selectedLines.empty()) {
        hideDishPopupInterface(ModalSheet::Animated::Yes);
    } else {
        rebuildDishOptions();
        showDishPopupInterface();
    }
    updateTopLayers();
    updateBottomLayers();
}

void OrderViewController::clearAndUnselectDishes(ModalSheet::Animated animated) {
    for (ReceiptRowViewCell* cell : selectedCells) {
        cell->setOff();
    }
    selectedLines.clear();
    selectedCells.clear();
    hideDishPopupInterface(animated);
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
    // At least five rows of tiles; the places without a group or a dish are grey.
    if (list == groupsList.get()) {
        return std::max(menuGroups.size(), kMinGridRows * kGroupColumns);
    }
    if (list == itemsList.get()) {
        return std::max(groupItems.size() + 1, kMinGridRows * kItemColumns);
    }
    if (list == optionsList.get()) {
        return receiptOptions.size();
    }
    if (list == dishOptionsList.get()) {
        return 4;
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
    if (list == dishOptionsList.get()) {
        return Size(width, dishRowHeight + sizeRowGap);
    }
    if (list == groupsList.get()) {
        return groupTileSize;
    }
    if (list == itemsList.get()) {
        return itemTileSize;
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

    const Size visible = Director::getInstance().getVisibleSize();
    if (list == dishOptionsList.get()) {
        // Two actions side by side, each an icon above its title on grey.
        auto cell = ListViewCell::create();
        cell->setContentSize(Size(visible.width, dishRowHeight + sizeRowGap));
        const float half = visible.width / 2;
        for (std::size_t side = 0; side < 2; ++side) {
            auto block = LayerColor::create(opaque(theme::BarGrey), half, dishRowHeight);
            block->setPosition(half * static_cast<float>(side), 0);
            cell->addChild(block, 0);
            const std::size_t index = 2 * row + side;
            if (index >= dishOptions.size()) {
                continue;
            }
            const OptionObject* option = dishOptions[index];
            auto icon = Sprite::create(option->iconPath);
            if (icon) {
                icon->setScale(designScale.y);
                icon->setPosition(half / 2, dy(94));
                block->addChild(icon, 1);
            }
            auto title =
                Label::createWithTTF(option->title, theme::FontCond, dy(40), Size(half - dx(20), dy(48)),
                                     TextHAlignment::Center, TextVAlignment::Center);
            title->setOverflow(LabelOverflow::Shrink);
            title->setWrap(LabelWrap::Off);
            title->setTextColor(Color4B(255, 255, 255, 255));
            title->setPosition(half / 2, dy(30));
            block->addChild(title, 1);
        }
        auto separator = LayerColor::create(opaque(theme::White), dx(2), dishRowHeight);
        separator->setPosition(half - dx(1), 0);
        cell->addChild(separator, 1);
        return cell;
    }
    if (list == optionsList.get()) {
        // An option: its icon on black, a grey strip, its title on green.
        auto cell = ListViewCell::create();
        cell->setContentSize(Size(visible.width, sizeRowHeight + sizeRowGap));
        if (row >= receiptOptions.size()) {
            return cell;
        }
        const OptionObject* option = receiptOptions[row];
        auto background = LayerColor::create(opaque(theme::AccentGreen), visible.width, sizeRowHeight);
        cell->addChild(background, 0);
        auto iconBlock = LayerColor::create(opaque(theme::Black), dx(kSizeIconBlock), sizeRowHeight);
        background->addChild(iconBlock, 0);
        auto strip = LayerColor::create(opaque(theme::BarGrey), dy(2), sizeRowHeight);
        strip->setPosition(dx(kSizeIconBlock), 0);
        background->addChild(strip, 1);
        auto icon = Sprite::create(option->iconPath);
        if (icon) {
            icon->setScale(designScale.y);
            icon->setPosition(dx(kSizeIconBlock / 2), sizeRowHeight / 2);
            iconBlock->addChild(icon, 1);
        }
        auto title =
            Label::createWithTTF(option->title, theme::FontBold, dy(45), Size(dx(466) - dy(4), sizeRowHeight),
                                 TextHAlignment::Left, TextVAlignment::Center);
        title->setOverflow(LabelOverflow::Shrink);
        title->setWrap(LabelWrap::Off);
        title->setTextColor(Color4B(255, 255, 255, 255));
        title->setAnchorPoint({0, 0.5f});
        title->setPosition(dx(kSizeIconBlock + 10), sizeRowHeight / 2);
        background->addChild(title, 1);
        return cell;
    }

    // A size chooser row: the size's icon on grey, its name on green.
    auto cell = ListViewCell::create();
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

void OrderViewController::fillGroupTile(MenuDishItemView* tile, std::size_t index) {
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
void OrderViewController::fillItemTile(MenuDishItemView* tile, std::size_t index) {
    tile->group = nullptr;
    if (index == 0) {
        tile->dish = nullptr;
        tile->index = -1;
        tile->setValid(true);
        tile->setString("");
        tile->setItemIndex("");
        tile->setIcon("images/icos/ico_order_back.png");
        tile->setColor(theme::AccentGreen);
        return;
    }
    const std::size_t k = index - 1;
    tile->index = static_cast<int>(k);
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
    if (list == dishOptionsList.get() && cell && cell->hasRow()) {
        const std::size_t index =
            2 * cell->getRow() + (pointInCell.x < cell->getContentSize().width / 2 ? 0 : 1);
        if (index < dishOptions.size()) {
            runDishOption(dishOptions[index]->actionId);
        }
        return;
    }
    if (list == optionsList.get() && cell && cell->hasRow() && cell->getRow() < receiptOptions.size()) {
        runReceiptOption(receiptOptions[cell->getRow()]->actionId);
        return;
    }
    if (list == sizeList.get() && cell && cell->hasRow() && cell->getRow() < offeredSizes.size()) {
        SoundUtils::playClick();
        tapSizeRow(offeredSizes[cell->getRow()]);
    }
}
