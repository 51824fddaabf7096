/*
 * Runs the order screen of one table: it lists the lines of the open order, adds dishes by menu
 * tile or typed number, and changes, prints, discounts or deletes selected lines. Taps first pass
 * a permission check where one applies, then leave their input in members such as pendingDish,
 * keypadEntry or enteredValue and call executeQueryType. The table built in declareOrderRequests
 * reads those members to form the request and handles the answer, so members must be set before
 * the call. A successful change to a line loads the order again; that answer refills the receipt,
 * redraws the panels and goes on to check the menu.
 */
#include "screens/OrderViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/MenuKeeper.h"
#include "database/MenuStatements.h"
#include "database/OrderStatements.h"
#include "database/StatementText.h"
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
#include <charconv>
#include <cmath>
#include <cstdio>
#include <utility>

using namespace engine;
using statement_text::withColumns;

namespace {

// Design-frame layout (640 x 1136).
constexpr float kMenuHeight = 572;
// Measured from the bottom edge, like the positions set in init: the bottom bar takes 112 units
// and the menu 572, so the order list starts at 684. The sheets are created with the same height.
constexpr float kMenuTop = theme::BottomBarHeight + kMenuHeight; // 684
constexpr float kRowHeight = 65;
constexpr float kOrderMargin = 13;

// Stacking inside the container, higher over lower. The keypad slides over the menu, and the swipe
// recogniser lies over both, so a swipe to the right is still noticed while the keypad hides the
// tiles.
constexpr int kZContent = 0;
constexpr int kZMenu = 1;
constexpr int kZKeypad = 2;
constexpr int kZSwipe = 3;
constexpr int kZBars = 4;

// Amounts are added up as whole cents and become text only here, at the point of sending, so a sum
// of several prices picks up no rounding from fractions on the way.
std::string priceText(long long cents) {
    return Money::format2(Money::fromCents(cents));
}

std::string intText(long value) {
    return std::to_string(value);
}

// Where a new line of `table` goes and who orders it, as a dish and a course title send it:
// `rowCount` rows shown, for the guest at `guestPosition`.
executor::NewLineValues newLineValues(const TableObject& table, std::size_t rowCount,
                                      const std::string& guestPosition) {
    // The waiter is the table's owner when it has one, so a dish entered by a colleague is still
    // sent under the owner's name; the user's own name serves for a table without an owner.
    // Without a receipt the batch goes as "0". The batch is read from the receipt at each call,
    // which is why the answers to added lines write it back there.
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

// A line for the add request: the item's number, chosen size and the quantity, apart from the
// menu's own record so that the catalogue never carries a line's values.
RefPtr<DishObject> lineFor(const DishObject* item, int quantity) {
    // The id starts out as the item's number, which suits a line that does not exist yet. A caller
    // that changes an existing line must put that line's id in its place afterwards. Other values
    // of the item, such as its extras, are not carried over.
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

} // namespace

// --- Creation and layout ---

RefPtr<Scene> OrderViewController::createScene(TableObject* table) {
    return wrapInScene(createWith<OrderViewController>(table));
}

// A null table stops the test before the base class is initialised. What is built here is the
// fixed layout; guest positions, popups and the request table follow in initData and
// initInterface, so no request may be sent from here.
bool OrderViewController::init(TableObject* shownTable) {
    if (!shownTable || !BaseViewController::init()) {
        return false;
    }
    table = shownTable;
    const Size visible = Director::getInstance().getVisibleSize();

    // The kZ values order the children of this container and nothing else. Popups and sheets are
    // added to the screen itself at ModalSheet::kZOrder, beside the container, and so do not
    // compete with the bars for a place.
    container = Node::create();
    container->setContentSize(visible);
    addChild(container, 0);
    container->addChild(LayerColor::create(opaque(theme::White), visible.width, visible.height), kZContent);

    buildMenu(visible);
    bars = OrderBarsPanel::create(visible, Vec2(designScale.x, designScale.y));
    bars->exitCallback = [this] { tapExit(); };
    bars->optionsCallback = [this] { tapOptions(); };
    bars->paymentCallback = [this] { tapMakeAPayment(); };
    bars->orderCallback = [this] { tapMakeAnOrder(); };
    bars->guestCallback = [this] { tapCustomers(); };
    bars->uncheckCallback = [this] { tapUncheck(); };
    container->addChild(bars, kZBars);
    // A first binding for the time before an order is known; updateBottomLayers binds the key
    // again whenever the order gains or loses its lines.
    setBackButton(bars->getExitButton(), [this] { tapExit(); });

    // The order lines, between the header and the menu.
    const float listHeight = std::trunc(visible.height - dy(kMenuTop) - dy(OrderBarsPanel::kHeaderHeight + OrderBarsPanel::kHeaderStrip));
    // The list gets the height the other parts leave over. At a scale of 1 and a height of 1136
    // that is 1136 - 684 = 452, less the header and its strip. Truncating drops a fraction, so the
    // list ends at or just under the header instead of reaching into it.
    linesPanel = OrderLinesPanel::create(Size(std::trunc(visible.width), listHeight), dy(kRowHeight),
                                         dy(kOrderMargin), Vec2(designScale.x, designScale.y));
    linesPanel->setPosition(0, dy(kMenuTop));
    linesPanel->selectionCallback = [this] { onLinesSelected(); };
    linesPanel->courseTitleCallback = [this](DishObject* title) { onCourseTitleTapped(title); };
    container->addChild(linesPanel, kZContent);
    return true;
}

void OrderViewController::buildMenu(Size visible) {
    const float menuHeight = dy(kMenuHeight);
    menuPanel = MenuPanel::create(Size(visible.width, menuHeight), Vec2(designScale.x, designScale.y), this);
    menuPanel->setPosition(0, dy(theme::BottomBarHeight));
    menuPanel->tileCallback = [this](MenuDishItemView* tile) { tapMenuDishItemView(tile); };
    // A size comes back from the chooser that checkToAddOrUpdateQuantity opened, so the choice
    // between raising a line and adding one is already made and the dish goes straight to
    // addDishToTable. The bars are refreshed as after a tapped tile.
    menuPanel->sizeCallback = [this](DishObject* sized) {
        addDishToTable(sized);
        updateTopLayers();
        updateBottomLayers();
    };
    menuPanel->sizeDismissCallback = [this] { tapDismissMenuDishPopup(); };
    container->addChild(menuPanel, kZMenu);

    // A swipe over the menu brings the order keypad in (left) or out (right). The recogniser lies
    // over the menu and passes every touch on to the tiles.
    swipe = SwipeGestureRecognizer::create();
    // The same rectangle as the menu panel, so the gesture area covers the menu and leaves the
    // order list above it alone.
    swipe->setContentSize(Size(visible.width, menuHeight));
    swipe->setPosition(0, dy(theme::BottomBarHeight));
    swipe->swipeCallback = [this](SwipeGestureRecognizer* recognizer) { onSwipe(recognizer); };
    container->addChild(swipe, kZSwipe);
}

// The first position stands for the whole table: shownPosition and tapMakeAPayment compare the
// chosen guest with front(). Starting on it shows the complete order. With an empty list no guest
// is set here, and the builders of LoadOrder, AddLine and AddCourseTitle return nothing as long as
// there is none.
void OrderViewController::initData() {
    guestPositions = DishesManager::getCustomerObjects(table.get());
    if (!guestPositions.empty()) {
        selectedGuest = guestPositions.front();
    }
}

// The requests are declared before anything else, since executeQueryType can serve a type only
// once its entry is there.
void OrderViewController::initInterface() {
    declareOrderRequests();
    customerPopup = CustomerPopup::create();
    customerPopup->setDelegate(this);
    // snprintf cuts a translation that does not fit into the 256 bytes, closing zero included, so
    // a very long caption loses its end and its colon.
    char header[256];
    std::snprintf(header, sizeof header, "%s:", localized("lbl_customer_position").c_str());
    customerPopup->setHeaderString(header);
    addChild(customerPopup, ModalSheet::kZOrder);
    orderSequencePopup =
        OrderSequencePopup::create(Size(Director::getInstance().getVisibleSize().width, dy(kMenuTop)));
    orderSequencePopup->setDelegate(this);
    addChild(orderSequencePopup, ModalSheet::kZOrder);
    // One entry panel serves three purposes. The mode given to open() comes back with the value,
    // and takeEnteredValue picks the request by it.
    priceEntry.enteredCallback = [this](PriceEntry::Mode mode, long long cents, int percent) {
        takeEnteredValue(mode, cents, percent);
    };
    reasonPopup = OATablePopup::create();
    reasonPopup->setDelegate(this);
    // One step above the other sheets, because the list of reasons opens from the dish actions
    // sheet, which may still be showing underneath.
    addChild(reasonPopup, ModalSheet::kZOrder + 1);
}

// Each entry holds the kind of request, a builder for its statement or parameters, a handler for
// the rows and a handler for the case without a usable answer. Builders take no arguments and read
// the screen's members when they are called, not when they are declared. Where a member they need
// is missing, they return an empty vector in place of a request. A new query type needs its entry
// here.
void OrderViewController::declareOrderRequests() {
    const auto changeFailedHandler = [this] { changeFailed(); };
    // For a raised quantity: the list does not grow, so it is loaded again at the scroll offset
    // the waiter has. Unlike reloadAfterLineChange this leaves the selection and pendingDish as
    // they are.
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
              // The entry for the whole table has no single position to ask for and goes as
              // nullopt; a guest goes by position code.
              const std::optional<std::string> position =
                  selectedGuest->isWholeTable ? std::nullopt
                                              : std::optional<std::string>(selectedGuest->positionCode);
              return withColumns(OrderStatements::openOrder(table->tableName, position),
                                 OrderStatements::orderColumns());
          },
          [this](const Rows& rows) { applyOrderRows(rows); }, [this] { applyOrderRows({}); }}},
        {QueryType::LoadGuestPositions,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              return std::vector<std::string>{OrderStatements::guestPositions(table->tableName),
                                              OrderStatements::kGuestPositionColumn};
          },
          [this](const Rows& rows) { applyGuestPositionRows(rows); },
          [this] { applyGuestPositionRows({}); }}},
        {QueryType::LoadMenuGroups,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              // The keeper decides what is asked, knowing from the argument whether groups are
              // already held. Its answer must therefore go back through the keeper's take(), as
              // applyMenuGroupRows does.
              return MenuKeeper::instance().nextRequest(!DishesManager::getInstance()->menuGroups.empty());
          },
          [this](const Rows& rows) { applyMenuGroupRows(rows); }, [this] { applyMenuGroupRows({}); }}},
        {QueryType::LoadAllItems,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] { return withColumns(MenuStatements::kAllItemsStatement, MenuStatements::itemColumns()); },
          [this](const Rows& rows) { applyAllItemRows(rows); }, [this] { applyAllItemRows({}); }}},
        {QueryType::LoadGroupItems,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              // The group is read from the panel, so openGroup has to come before this request, as
              // in tapMenuDishItemView.
              DishGroupObject* group = menuPanel->getSelectedGroup();
              if (!group) {
                  return std::vector<std::string>{};
              }
              return withColumns(MenuStatements::groupItems(group->id), MenuStatements::itemColumns());
          },
          [this](const Rows& rows) { applyGroupItemRows(rows); }, [this] { applyGroupItemRows({}); }}},
        {QueryType::FindItem,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              if (!keypadEntry) {
                  return std::vector<std::string>{};
              }
              return withColumns(MenuStatements::itemByNumber(keypadEntry->id),
                                 MenuStatements::itemColumns());
          },
          [this](const Rows& rows) {
              // The first row decides, even if more should match the number.
              RefPtr<DishObject> item = RowConversions::menuItemFromRow(rows.front(), table.get());
              // A typed number is to become a line of its own. Were the recent add still known,
              // the dish could raise the last line instead, and that path adds one portion: with 5
              // typed and 2 on the line, the result would be 3 and the typed 5 would be lost.
              menuPanel->forgetRecentAdd();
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
              // The dish part comes from pendingDish, the rest from newLineValues, shared with
              // course titles. The row count is that of the lines shown for the chosen guest. The
              // position code is sent as it stands for the whole-table entry too, unlike in
              // LoadOrder.
              return executor::AddOrderLineParameters{
                  .itemNumber = pendingDish->itemNumber,
                  .place = table->placeCode,
                  .sizeCode = pendingDish->sizeCode,
                  .sizeText = pendingDish->chosenSizeText,
                  .quantity = intText(pendingDish->quantity),
                  .line = newLineValues(*table, getDisplayedLines().size(), selectedGuest->positionCode),
              }
                  .values();
          },
          [this](const Rows& rows) { applyAddedLine(rows); }, changeFailedHandler}},
        {QueryType::SetSelectedQuantity,
         {DatabaseUtils::QUERY_TYPE_SET_LINE_QUANTITY,
          [this] {
              // pendingDish->quantity is the new total, not a difference: plus on a line of 2
              // portions sends 3. pendingDish->id must be the line's id here, not the item's
              // number.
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
              return withColumns(OrderStatements::kDeleteReasonsStatement,
                                 OrderStatements::namedListColumns());
          },
          [this](const Rows& rows) {
              // Names and reasons are filled in the same order, because
              // onTapCellOATablePopupCallback uses the tapped row's index to find the reason in
              // deleteReasons. Leaving a row out of one list would attach the wrong reason.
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
              // Both the selection and the reason have to be there; onTapCellOATablePopupCallback
              // stores the reason just before it sends this request.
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
              const RefVector<DishObject>& selectedLines = getSelectedLines();
              // One value goes to the whole selection. A single line still marked for here turns
              // all of them to "MangVe"; when every line is already to go, they turn back to
              // "TaiCho". So a mixed pair becomes to go with the first tap and for here with the
              // second, if selected again.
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
              // An empty statement is turned into an empty vector, the form the other builders use
              // for "nothing to send", not into a vector that holds an empty string.
              const std::string statement = OrderStatements::printLines(selectedIds());
              return statement.empty() ? std::vector<std::string>{} : std::vector<std::string>{statement};
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::SetFreePrice,
         {DatabaseUtils::QUERY_TYPE_SET_MANUAL_PRICE,
          [this] {
              // tapFreePrice made this check before the entry opened, but the selection is read
              // anew here, once the price has been entered. A price for none or for several lines
              // is not sent.
              if (getSelectedLines().size() != 1) {
                  return std::vector<std::string>{};
              }
              const DishObject* line = getSelectedLines().front();
              const long long price = enteredCents;
              // The request carries the price alone and the price with the line's extras. An
              // entered 1000 cents and two extras of 50 cents give 1000 and 1100. Each extra is
              // turned into cents before it is added.
              long long withExtras = price;
              for (const DishObject* extra : line->extraLines) {
                  withExtras += Money::toCents(extra->price);
              }
              return executor::SetManualPriceParameters{table->tableName, priceText(price),
                                                        priceText(withExtras), line->id}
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
              // The entered percentage is held as a float; lround brings it back to a whole
              // number, so 15.0 goes out as 15. The same rate is sent for all selected ids.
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
              // The rate is kept as a fraction: 15 percent becomes 0.15. The divisor must be
              // 100.0, since lround gives a whole number and 15 / 100 would be 0. The table and
              // its receipt are both updated so that they agree.
              table->discountRate = std::lround(enteredValue) / 100.0;
              if (table->currentReceipt) {
                  table->currentReceipt->discountRate = table->discountRate;
              }
              // The discount concerns the receipt and not single lines, so the selection may stay.
              reloadAfterLineChange(true);
          },
          changeFailedHandler}},
        {QueryType::LoadCourseTitles,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              return withColumns(OrderStatements::kCourseTitlesStatement,
                                 OrderStatements::namedListColumns());
          },
          [this](const Rows& rows) {
              // The titles are kept in the shared DishesManager, not in the screen, and are
              // replaced as a whole. The popup receives the names in the same order.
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
                  newLineValues(*table, getDisplayedLines().size(), selectedGuest->positionCode)}
                  .values();
          },
          [this](const Rows& rows) {
              // An answer may bring a batch number. It is stored in the receipt because
              // newLineValues sends it along with the next dish or title; without this step the
              // next line would still go out with the old one.
              if (RowConversions::has(rows.front(), "dotdat") && table->currentReceipt) {
                  table->currentReceipt->orderBatch = RowConversions::text(rows.front(), "dotdat");
              }
              orderSequencePopup->hide(ModalSheet::Animated::Yes);
              selectedCourseTitle = nullptr;
              // A title is added as a line, so the list is scrolled to its end. Renaming and
              // deleting a title keep the offset instead.
              loadData();
          },
          changeFailedHandler}},
        {QueryType::RenameCourseTitle,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              if (!selectedCourseTitle) {
                  return std::vector<std::string>{};
              }
              return std::vector<std::string>{OrderStatements::renameCourseTitle(
                  selectedCourseTitle->id, selectedCourseTitle->name, table->tableName)};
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
                  OrderStatements::deleteCourseTitle(selectedCourseTitle->id, table->tableName)};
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
          [this] { return std::vector<std::string>{OrderStatements::releaseTable(table->tableName)}; },
          [](const Rows&) { Navigator::get().back(); }, changeFailedHandler}},
        {QueryType::SetAddedQuantity,
         {DatabaseUtils::QUERY_TYPE_SET_LINE_QUANTITY,
          [this] {
              // Sends the same values as SetSelectedQuantity; the two types differ in what
              // follows. A refusal here leads to a new line, while a refusal there ends in
              // changeFailed.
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
              // Both are cleared before the second attempt: addDishToTable fills pendingDish anew,
              // and the line that refused the raise must not be taken for the last added one
              // again. The local reference keeps the dish alive meanwhile.
              pendingDish = nullptr;
              lastAddedLineId.clear();
              if (dish) {
                  // With no typed quantity left, addDishToTable starts at one portion. That is
                  // what the tap asked for: pendingDish held the total, say 3 for a line of 2, and
                  // reusing that would order 3 more.
                  keypadEntry = nullptr;
                  addDishToTable(dish.get());
              } else {
                  changeFailed();
              }
          }}},
    });
}

// loadInterface reads the flag when the answer arrives, so it has to be set before the request
// goes out. Callers that want to keep the scroll position clear it and execute LoadOrder
// themselves.
void OrderViewController::loadData() {
    scrollToBottom = true;
    executeQueryType(QueryType::LoadOrder);
}

// Redraws from what is held already and sends no request. Lines and groups are handed to the
// panels first, because the reloads further down draw from them.
void OrderViewController::loadInterface() {
    linesPanel->setLines(table->currentReceipt.get(), shownPosition());
    menuPanel->setGroups(DishesManager::getInstance()->menuGroups);

    linesPanel->reload(scrollToBottom ? ListView::ReloadOffset::Reset : ListView::ReloadOffset::Keep);
    if (scrollToBottom) {
        linesPanel->scrollToEnd();
    }
    menuPanel->reload();
    // The popup is created in initInterface and the keypad at the first swipe to the left, so this
    // can run before either exists.
    if (customerPopup) {
        customerPopup->reloadData(table.get(), guestPositions);
    }
    if (keypad && DatabaseUtils::configuration) {
        keypad->setCaptions(DatabaseUtils::configuration->captions);
    }
    updateTopLayers();
    updateBottomLayers();
}

// Null stands for the whole table. front() is reached only with a guest chosen, and guests are
// taken from guestPositions, so the list has an entry by then.
std::optional<std::string> OrderViewController::shownPosition() const {
    const bool wholeTable = !selectedGuest || selectedGuest == guestPositions.front();
    return wholeTable ? std::nullopt : std::optional<std::string>(selectedGuest->positionCode);
}

// The recent add and the kept taps belong to this visit and are dropped before the base class
// releases the rest, so no tap is left to be carried out afterwards.
void OrderViewController::releaseAll() {
    menuPanel->forgetRecentAdd();
    waitingTaps.clear();
    BaseViewController::releaseAll();
}

// --- Answers ---

void OrderViewController::onFinishExecutingQueryCallback(const Rows& rows) {
    // An answer can lead away from this screen, as ReleaseTable does through Navigator::back. The
    // local reference keeps the object alive until the last step here is done.
    RefPtr<OrderViewController> keep(this);
    BaseViewController::onFinishExecutingQueryCallback(rows);
    // Runs after the base class has passed the rows on. If the handler sent a further request,
    // that one is in flight now and the taps go on waiting.
    runWaitingTaps();
}

void OrderViewController::onQueryFailed(QueryType) {
    // The bridge has shown why. Taps kept for later would act on an order that is not known.
    waitingTaps.clear();
}

void OrderViewController::applyOrderRows(const Rows& rows) {
    RowConversions::loadOpenOrder(rows, table.get());
    // The search compares the fresh lines with the ids noted before the add, so it has to follow
    // loadOpenOrder.
    if (lookingForAddedLine) {
        findAddedLine();
    }
    loadInterface();
    // Follows each order answer, an empty one too, so the check for a changed menu is made with
    // every reload of the order. The order is on the screen before the menu is asked for.
    executeQueryType(QueryType::LoadMenuGroups);
}

void OrderViewController::findAddedLine() {
    // Cleared first, so the search is made for one load even when it ends early. A later load
    // would compare with ids that are out of date.
    lookingForAddedLine = false;
    // The new line is the one line of the added dish that was not there before the add. Should
    // another tablet have added the same dish at the same moment, neither line is taken.
    std::string found;
    for (DishObject* line : table->currentReceipt->lines) {
        // Course titles are lines as well; the kind keeps them out. The item number and the ids
        // from before the add leave just the lines of that dish that are new.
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
    // The menu is kept across visits until it changed (MenuKeeper).
    Rows groups;
    // take() fills groups for the last case alone. AskAgain sends the next request the keeper
    // wants, Unchanged leaves the menu on display as it is, and Groups goes on to the code below
    // the switch.
    switch (MenuKeeper::instance().take(rows, groups)) {
    case MenuKeeper::Answer::AskAgain:
        executeQueryType(QueryType::LoadMenuGroups);
        return;
    case MenuKeeper::Answer::Unchanged:
        return;
    case MenuKeeper::Answer::Groups:
        break;
    }
    RefVector<DishGroupObject> fresh;
    for (const Row& row : groups) {
        fresh.pushBack(RowConversions::menuGroupFromRow(row));
    }
    const bool firstMenu = menuPanel->takeGroups(fresh, DishesManager::getInstance()->menuGroups);
    // Items are loaded along with a first menu or when the keeper calls them stale. Otherwise a
    // new set of groups goes with the items already held.
    if (firstMenu || MenuKeeper::instance().itemsStale()) {
        executeQueryType(QueryType::LoadAllItems);
    }
}

void OrderViewController::applyAllItemRows(const Rows& rows) {
    menuPanel->takeAllItems(menuItemsOf(rows));
}

void OrderViewController::applyGroupItemRows(const Rows& rows) {
    menuPanel->takeOpenGroupItems(menuItemsOf(rows));
}

RefVector<DishObject> OrderViewController::menuItemsOf(const Rows& rows) const {
    RefVector<DishObject> items;
    for (const Row& row : rows) {
        items.pushBack(RowConversions::menuItemFromRow(row, table.get()));
    }
    return items;
}

// isSelected marks the positions named in the rows; it does not say which guest is chosen, which
// is selectedGuest. Old marks are taken off first, so a position no longer named loses its mark.
void OrderViewController::applyGuestPositionRows(const Rows& rows) {
    for (CustomerObject* position : guestPositions) {
        position->isSelected = false;
    }
    bool any = false;
    for (const Row& row : rows) {
        // A row without the column counts as position 1.
        const std::string code = RowConversions::has(row, "thutukhachtrenban")
                                     ? RowConversions::text(row, "thutukhachtrenban")
                                     : std::string("1");
        int index = -1;
        // The text must be a number from start to end and lie within the list. With four positions
        // "2" marks the third entry, while "2a", "-1" and "4" are skipped. from_chars reports an
        // error through its result and does not throw, so a bad row cannot stop the others.
        const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), index);
        if (error != std::errc() || end != code.data() + code.size() || index < 0 ||
            static_cast<std::size_t>(index) >= guestPositions.size()) {
            continue;
        }
        guestPositions[static_cast<std::size_t>(index)]->isSelected = true;
        any = true;
    }
    // As soon as one guest is marked, the whole-table entry in front is marked too.
    if (any && !guestPositions.empty()) {
        guestPositions.front()->isSelected = true;
    }
    customerPopup->reloadData(table.get(), guestPositions);
}

// Takes over what the answer tells about the new line, then loads the order. The item number must
// be saved before pendingDish is dropped, since findAddedLine needs it when that load arrives.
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
    // The typed number is cleared only now that the line is stored. After a failed add it is still
    // there to be sent again.
    if (keypad) {
        keypad->setText("");
    }
    loadData();
}

// Common end for refused changes: the pending dish and kept taps are dropped, the waiter is told,
// and the order is loaded so that the list shows what is stored and not what was attempted.
void OrderViewController::changeFailed() {
    pendingDish = nullptr;
    waitingTaps.clear();
    OAPopup::showNotice("notification_update_database_failed");
    loadData();
}

void OrderViewController::runWaitingTaps() {
    // Goes on until a tap sends a request; the others wait for its answer, which leads back here.
    // Of three quick taps on one dish the first adds a line. The second runs when the order and
    // menu answers are in, and the third after the second's own round.
    while (!waitingTaps.empty() && !isRequestInFlight()) {
        RefPtr<DishObject> item = waitingTaps.front();
        // Taken off the queue before it is carried out, so the same tap cannot run twice; the
        // local reference keeps the dish.
        waitingTaps.pop_front();
        checkToAddOrUpdateQuantity(item);
    }
}

// --- Header and bottom bar ---

void OrderViewController::updateTopLayers() {
    bars->setTableName(table->tableName);
    bars->setAmount(table->currentReceipt ? table->currentReceipt->amount : 0);
    if (selectedGuest) {
        bars->setGuestLabel(selectedGuest->isWholeTable ? kWholeTableLabel : selectedGuest->positionLabel);
    }
    bars->setUncheckShown(!getSelectedLines().empty() && !firstEntry);
}

void OrderViewController::updateBottomLayers() {
    // The open order decides, not the lines of the guest shown. Opened to order for another
    // waiter, the payment shows dimmed (its check says why it refuses).
    const bool hasLines = table->currentReceipt && !table->currentReceipt->lines.empty();
    // The first two arguments can differ: a guest without lines at a table that has an order gives
    // false and true.
    bars->showLines(!getDisplayedLines().empty(), hasLines, table->accessMode == TABLE_ACCESS_ORDER_FOR_OTHER);
    // Escape on a keyboard leaves the screen as the exit does; while make-a-payment has the
    // exit's place, the options button (whose sheet offers the exit) stands for it.
    if (hasLines && bars->getOptionsButton()) {
        setBackButton(bars->getOptionsButton(), [this] { tapExit(); });
    } else if (bars->getExitButton()) {
        setBackButton(bars->getExitButton(), [this] { tapExit(); });
    }
}

void OrderViewController::tapMakeAPayment() {
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        return;
    }
    // The same rule as in shownPosition. The mode is settled before the guest is set back to the
    // whole table below.
    const bool wholeTable =
        !selectedGuest || guestPositions.empty() || selectedGuest == guestPositions.front();
    Navigator::get().openPayment(table.get(), wholeTable ? MAKE_A_PAYMENT_WHOLE_TABLE : MAKE_A_PAYMENT_GUEST);
    // Back from the payment, the order shows the whole table again.
    if (!guestPositions.empty()) {
        selectedGuest = guestPositions.front();
    }
}

// --- Dish actions sheet ---

void OrderViewController::showDishPopupInterface() {
    // Created at the first selection and used again afterwards. showFor runs at every call, so the
    // sheet is set up for the lines selected now and not for those of its first use.
    if (!dishSheet) {
        dishSheet = DishActionsSheet::create(Director::getInstance().getVisibleSize(), dy(kMenuTop),
                                             Vec2(designScale.x, designScale.y));
        dishSheet->dismissCallback = [this] { tapDismissDishPopup(); };
        dishSheet->actionCallback = [this](DishActionsSheet::Action action) { runDishAction(action); };
        addChild(dishSheet, ModalSheet::kZOrder);
    }
    dishSheet->showFor(getSelectedLines(), table->isOutside);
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

void OrderViewController::runDishAction(DishActionsSheet::Action action) {
    using Handler = void (OrderViewController::*)();
    // Maps each action of the sheet to its handler. An action without a row here does nothing, so
    // a new button needs one.
    static constexpr std::pair<DishActionsSheet::Action, Handler> kHandlers[] = {
        {DishActionsSheet::Delete, &OrderViewController::tapDelete},
        {DishActionsSheet::Decrease, &OrderViewController::tapDecrease},
        {DishActionsSheet::Increase, &OrderViewController::tapIncrease},
        {DishActionsSheet::Print, &OrderViewController::tapPrint},
        {DishActionsSheet::FreePrice, &OrderViewController::tapFreePrice},
        {DishActionsSheet::SaleOff, &OrderViewController::tapSaleOffDish},
        {DishActionsSheet::ChangeTable, &OrderViewController::tapChangeTable},
        {DishActionsSheet::ForHereOrToGo, &OrderViewController::tapMarkAsForHereOrToGo},
        {DishActionsSheet::Note, &OrderViewController::tapNote},
        {DishActionsSheet::Spice, &OrderViewController::tapSpice},
    };
    for (const auto& [each, handler] : kHandlers) {
        if (each == action) {
            (this->*handler)();
            return;
        }
    }
}

// Quantities and the receipt discount keep the selection, so plus or minus can be tapped again on
// the same line. The other line changes clear it and close the sheet. The list is not scrolled in
// either case.
void OrderViewController::reloadAfterLineChange(bool keepSelection) {
    if (!keepSelection) {
        clearAndUnselectDishes(ModalSheet::Animated::Yes);
    }
    pendingDish = nullptr;
    scrollToBottom = false;
    executeQueryType(QueryType::LoadOrder);
}

// Nothing is deleted before OK is tapped, and the DeleteLines builder reads the selection then,
// not now.
void OrderViewController::confirmDeleteUnsent() {
    OAPopup::showWithOptions(localized("notification_title"), localized("notification_delete_confirmation"));
    OAPopup::getInstance()->okCallback = [this] { executeQueryType(QueryType::DeleteLines); };
}

// One of the three rights is enough. This only loads the reasons; the deletion is sent when a
// reason is tapped in the popup.
void OrderViewController::deletePrinted() {
    const DataManager* data = DataManager::getInstance();
    if (data->canDeleteOrderLines || data->canDeletePrintedLines || data->canManageSystem) {
        executeQueryType(QueryType::LoadDeleteReasons);
    } else {
        OAPopup::showNotice("notification_not_allowed_to_delete_dish");
    }
}

void OrderViewController::tapDelete() {
    const RefVector<DishObject>& selectedLines = getSelectedLines();
    if (selectedLines.empty() || !mayOrder()) {
        return;
    }
    // Unprinted and printed lines are deleted by different requests, the latter with a reason, so
    // a mixed selection is turned down. Of 3 lines with 1 printed the count is neither 0 nor 3,
    // and just the notice appears.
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
    const RefVector<DishObject>& selectedLines = getSelectedLines();
    if (selectedLines.empty() || !mayOrder()) {
        return;
    }
    if (selectedLines.size() > 1) {
        OAPopup::showNotice("notification_inc_or_dec_many_dishes");
        return;
    }
    DishObject* line = selectedLines.front();
    // With 3 portions on an unprinted line, 2 is sent as the new total. A line with one portion
    // falls through to the deletion below.
    if (line->quantity > 1) {
        if (line->isUnprinted) {
            pendingDish = lineFor(line, line->quantity - 1);
            // lineFor has put the item's number here, but the request finds the line by its own
            // id. Without this step it would name no line, or a wrong one.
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
    const RefVector<DishObject>& selectedLines = getSelectedLines();
    if (selectedLines.empty() || !mayOrder()) {
        return;
    }
    if (selectedLines.size() > 1) {
        OAPopup::showNotice("notification_inc_or_dec_many_dishes");
        return;
    }
    DishObject* line = selectedLines.front();
    // A printed line keeps its quantity; further portions have to be ordered from the menu.
    if (line->isUnprinted) {
        pendingDish = lineFor(line, line->quantity + 1);
        pendingDish->id = line->id;
        executeQueryType(QueryType::SetSelectedQuantity);
    }
}

void OrderViewController::tapPrint() {
    const RefVector<DishObject>& selectedLines = getSelectedLines();
    SoundUtils::playClick();
    if (!mayOrder()) {
        return;
    }
    // All or nothing: one line that is already printed stops the request for the whole selection.
    if (std::any_of(selectedLines.begin(), selectedLines.end(),
                    [](const RefPtr<DishObject>& line) { return !line->isUnprinted; })) {
        OAPopup::showNotice("notification_options_on_printed_dish");
        return;
    }
    executeQueryType(QueryType::PrintLines);
}

void OrderViewController::tapChangeTable() {
    const RefVector<DishObject>& selectedLines = getSelectedLines();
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
    // A list of its own for the chooser. selectedLines is a reference and may follow the panel's
    // selection, which is cleared right after the call.
    const RefVector<DishObject> lines = selectedLines;
    Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_MOVE_DISHES, sources, lines);
    // Hidden without animation, since another screen is being opened.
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
    const RefVector<DishObject>& selectedLines = getSelectedLines();
    SoundUtils::playClick();
    if (!mayOrder() || selectedLines.empty()) {
        return;
    }
    // One printed line refuses the note for the whole selection. tapSpice differs: it takes a
    // printed line, but just one line at a time and no deleted one.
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
    const RefVector<DishObject>& selectedLines = getSelectedLines();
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
    // The reason is stored first because the builder returns nothing without it. An index outside
    // the loaded reasons merely closes the popup.
    if (index >= 0 && static_cast<std::size_t>(index) < deleteReasons.size()) {
        chosenDeleteReason = deleteReasons[static_cast<std::size_t>(index)];
        executeQueryType(QueryType::DeleteLinesWithReason);
    }
    popup->hide(OATablePopup::Animated::Yes);
}

// --- Entry keypad panel: prices and discounts ---

void OrderViewController::tapFreePrice() {
    const RefVector<DishObject>& selectedLines = getSelectedLines();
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
    // Opens with the line's present price. The new one comes back through takeEnteredValue and is
    // sent by SetFreePrice for the line selected then.
    priceEntry.open(PriceEntry::Price, localized("lbl_manual_price") + ":",
                    NativeUtils::currencyWithFullFormat(selectedLines.front()->price));
}

void OrderViewController::tapSaleOffDish() {
    const RefVector<DishObject>& selectedLines = getSelectedLines();
    SoundUtils::playClick();
    if (!mayOrder() || selectedLines.empty()) {
        return;
    }
    if (std::any_of(selectedLines.begin(), selectedLines.end(),
                    [](const RefPtr<DishObject>& line) { return !line->isUnprinted; })) {
        OAPopup::showNotice("notification_options_on_printed_dish");
        return;
    }
    // Several lines may be selected. The first line's rate is shown to start with, and the entered
    // percentage then goes to all of them.
    priceEntry.open(PriceEntry::SaleOff, localized("lbl_discount_percent") + ":",
                    intText(Money::wholePercent(selectedLines.front()->discountRate)));
}

void OrderViewController::tapDiscountReceipt() {
    // An order without lines has nothing to discount, so the options sheet just closes. A refused
    // permission returns before the sheet is hidden and leaves it open.
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        hideReceiptPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
    priceEntry.open(PriceEntry::ReceiptDiscount, localized("lbl_discount_percent") + ":",
                    intText(Money::wholePercent(table->currentReceipt->discountRate)));
}

// A price arrives in cents and is kept that way for the request; a discount arrives as whole
// percent. 1250 cents in price mode lead to SetFreePrice, 10 percent in sale-off mode to
// SetSaleOff. The members are written first because the builders read them.
void OrderViewController::takeEnteredValue(PriceEntry::Mode mode, long long cents, int percent) {
    if (mode == PriceEntry::Price) {
        enteredCents = cents;
        enteredValue = static_cast<float>(Money::fromCents(cents));
    } else {
        enteredValue = static_cast<float>(percent);
    }
    executeQueryType(mode == PriceEntry::Price     ? QueryType::SetFreePrice
                     : mode == PriceEntry::SaleOff ? QueryType::SetSaleOff
                                                   : QueryType::SetReceiptDiscount);
}

// --- Course titles ---

void OrderViewController::tapOrderSequence() {
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
    // Mode 0 means a new title is being entered, mode 1 that an existing one was tapped.
    // Forgetting the earlier title keeps its id out of this entry.
    courseTitleMode = 0;
    selectedCourseTitle = nullptr;
    orderSequencePopup->show("");
    // The popup is already open at this point; its suggestions appear when the titles arrive.
    executeQueryType(QueryType::LoadCourseTitles);
}

void OrderViewController::onTapEnterOrderSequencePopupCallback(OrderSequencePopup* popup) {
    if (popup != orderSequencePopup.get() || !mayOrder()) {
        return;
    }
    const std::string text = popup->getInputText();
    // What an empty text means depends on the mode: for a new title it just closes the popup, for
    // an existing one it deletes the title. With text, the first adds and the second renames.
    if (courseTitleMode == 0) {
        if (text.empty()) {
            popup->hide(ModalSheet::Animated::Yes);
            return;
        }
        // A bare DishObject that carries the typed name to the AddCourseTitle builder; it has no
        // id of a stored line.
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

void OrderViewController::hideReceiptPopupInterface(ModalSheet::Animated animated) {
    if (optionsSheet) {
        optionsSheet->hide(animated);
    }
}

void OrderViewController::tapOptions() {
    if (!optionsSheet) {
        // Created at the first use; until then hideReceiptPopupInterface finds a null pointer and
        // does nothing.
        optionsSheet = OrderOptionsSheet::create(Director::getInstance().getVisibleSize(), dy(kMenuTop),
                                                 Vec2(designScale.x, designScale.y));
        optionsSheet->dismissCallback = [this] { tapDismissReceiptPopup(); };
        optionsSheet->optionCallback = [this](OrderOptionsSheet::Option option) { runReceiptOption(option); };
        addChild(optionsSheet, ModalSheet::kZOrder);
    }
    optionsSheet->showRows();
}

void OrderViewController::tapDismissReceiptPopup() {
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
}

// The other options close the sheet in their own handlers; Exit does it here, without animation,
// because the screen is left straight away.
void OrderViewController::runReceiptOption(OrderOptionsSheet::Option option) {
    SoundUtils::playClick();
    switch (option) {
    case OrderOptionsSheet::FreeDish:
        tapFreeDish();
        break;
    case OrderOptionsSheet::DiscountReceipt:
        tapDiscountReceipt();
        break;
    case OrderOptionsSheet::SplitReceipt:
        tapSplitReceipt();
        break;
    case OrderOptionsSheet::SplitTable:
        tapSplitTable();
        break;
    case OrderOptionsSheet::CourseTitle:
        tapOrderSequence();
        break;
    case OrderOptionsSheet::Exit:
        hideReceiptPopupInterface(ModalSheet::Animated::No);
        tapExit();
        break;
    }
}

void OrderViewController::tapFreeDish() {
    if (!mayOrder()) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::No);
    // The free-dish screen receives the number of lines shown and the chosen guest, the same two
    // facts that newLineValues needs for a dish added here.
    Navigator::get().openFreeDish(table.get(), static_cast<int>(getDisplayedLines().size()),
                                  selectedGuest.get());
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
    // Only the source table is passed: the chooser moves a guest. tapChangeTable uses the other
    // type and passes the selected lines as well.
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
    // With print automation on, the table is released first and the screen is left when that
    // answer arrives; if the release fails, the waiter stays here. Without the option, or with it
    // off, the screen is left at once.
    if (automation && automation->isOn) {
        executeQueryType(QueryType::ReleaseTable);
    } else {
        Navigator::get().back();
    }
}

// --- Permission ---

bool OrderViewController::checkPermission(const std::string& key, const std::string&) {
    // The answer rests on how the table was opened, and for ordering also on its owner, so the
    // name passed as second argument is not used. A key that meets none of the rules below is
    // allowed. A refusal shows its own notice, so callers simply return.
    const int mode = table->accessMode;
    if (key == DataManager::kOptionPaymentForPrivateTable && mode == TABLE_ACCESS_ORDER_FOR_OTHER) {
        OAPopup::showNotice("notification_make_a_payment_for_private_table_failed");
        return false;
    }
    // Stricter than the payment rule above: moving dishes needs a normally opened table, while
    // payment is refused just for a table opened to order for another waiter.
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
    // The popup opens at once with the marks already known; LoadGuestPositions then brings them up
    // to date.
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
    // A guest is accepted only out of the present list, because shownPosition and tapMakeAPayment
    // compare selectedGuest with the entries of that list.
    if (guestPositions.indexOf(chosen) < 0) {
        return;
    }
    selectedGuest = chosen;
    // Another position's lines: the quick raise starts afresh.
    menuPanel->forgetRecentAdd();
    // selectedGuest must be set by now, since the LoadOrder builder takes the position from it.
    loadData();
    popup->hide(ModalSheet::Animated::Yes);
}

// --- Menu ---

void OrderViewController::tapMenuDishItemView(MenuDishItemView* tile) {
    if (!tile || isKeypadShown()) {
        return;
    }
    if (!mayOrder()) {
        return;
    }
    // Three kinds of tile arrive here: a group opens and loads its items, a tile with a negative
    // index leads back to the groups, and a tile with a dish orders it.
    if (tile->getType() == MENU_DISH_ITEM_GROUP) {
        if (!tile->group) {
            return;
        }
        menuPanel->openGroup(tile->group);
        executeQueryType(QueryType::LoadGroupItems);
    } else if (tile->index < 0) {
        menuPanel->showGroups();
    } else if (tile->dish) {
        // A tapped dish is one portion, whatever was typed on the keypad before.
        keypadEntry = nullptr;
        // pendingDish holds one dish at a time. Acting while a request is under way would
        // overwrite the dish its answer still needs.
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
    // Holds the dish for the whole call, whatever the steps below let go of.
    RefPtr<DishObject> keepItem(item);
    const RefVector<DishObject>& lines = getDisplayedLines();
    DishObject* last = lines.empty() ? nullptr : lines.back();
    // The last line shown, the id of the line added last and the tapped dish decide whether this
    // tap raises that line. With 2 portions on it, a total of 3 is sent for the line's own id.
    if (menuPanel->raises(last, lastAddedLineId, item)) {
        pendingDish = lineFor(item, last->quantity + 1);
        pendingDish->id = last->id;
        executeQueryType(QueryType::SetAddedQuantity);
    } else if (MenuPanel::offeredSizesOf(item, table->isToGo).size() < 2) {
        addDishToTable(item);
    } else {
        menuPanel->chooseSize(item, table->isToGo);
    }
    menuPanel->restartRecentAdd();
}

void OrderViewController::addDishToTable(DishObject* item) {
    if (!item) {
        return;
    }
    int quantity = 1;
    // A typed quantity counts once: 4 typed on the keypad give a line of 4, and as the entry is
    // dropped here, the next dish starts at 1 again.
    if (keypadEntry) {
        quantity = keypadEntry->quantity;
        keypadEntry = nullptr;
    }
    pendingDish = lineFor(item, quantity);
    // A record of the lines before the add. findAddedLine uses it to tell the new line from an
    // older one of the same dish, so it has to be taken before the request is sent.
    lineIdsBeforeAdd.clear();
    for (DishObject* line : table->currentReceipt->lines) {
        lineIdsBeforeAdd.insert(line->id);
    }
    // When nothing was sent, no answer will come to clear pendingDish, so it is cleared here.
    if (!executeQueryType(QueryType::AddLine)) {
        pendingDish = nullptr;
    }
}

// --- Size chooser ---

void OrderViewController::tapDismissMenuDishPopup() {
    // The dish waits for a size; nothing is added, and a quantity typed for it is forgotten so
    // that it never lands on the next dish tapped.
    keypadEntry = nullptr;
    menuPanel->hideSizes(ModalSheet::Animated::Yes);
}

void OrderViewController::tapSizeRow(int sizeIndex) {
    menuPanel->takeSize(sizeIndex);
}

// --- Order keypad ---

void OrderViewController::showOrderKeyboardInterface() {
    if (isKeypadShown()) {
        return;
    }
    if (!keypad) {
        const Size visible = Director::getInstance().getVisibleSize();
        keypad = OrderKeypadPanel::create(Size(visible.width, dy(kMenuHeight)));
        // Starts just beyond the right edge, at the height of the menu, from where slideIn brings
        // it over the tiles.
        keypad->setPosition(visible.width, dy(theme::BottomBarHeight));
        // If the configuration is not there yet, loadInterface sets the captions at a later
        // redraw.
        if (DatabaseUtils::configuration) {
            keypad->setCaptions(DatabaseUtils::configuration->captions);
        }
        keypad->orderCallback = [this](const ItemNumberEntry::Order& entry) { orderByNumber(entry); };
        container->addChild(keypad, kZKeypad);
    }
    keypad->slideIn();
    // The tiles stay in place under the keypad, so they are told to stop taking taps until it
    // slides out again.
    menuPanel->setTilesTakeTaps(false);
}

void OrderViewController::hideOrderKeyboardInterface(ModalSheet::Animated animated) {
    // Also covers a swipe to the right before the keypad was ever created.
    if (!isKeypadShown()) {
        return;
    }
    keypad->slideOut(animated);
    menuPanel->setTilesTakeTaps(true);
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

void OrderViewController::orderByNumber(const ItemNumberEntry::Order& entry) {
    if (!mayOrder()) {
        return;
    }
    // The entry carries the typed number to the FindItem builder, which searches by its id, and
    // the quantity on to addDishToTable. For number 12 and quantity 3, item 12 is looked up and
    // then added with 3 portions. If the item comes in several sizes, the entry waits until a size
    // is picked or the chooser is dismissed.
    if (!keypadEntry) {
        keypadEntry = DishObject::create();
    }
    keypadEntry->id = entry.itemNumber;
    keypadEntry->name = entry.itemNumber;
    keypadEntry->quantity = entry.quantity;
    // If the search was not sent, the entry is dropped so that its quantity does not wait for some
    // later dish.
    if (!executeQueryType(QueryType::FindItem)) {
        keypadEntry = nullptr;
    }
}

// --- Order list selection ---

void OrderViewController::onCourseTitleTapped(DishObject* title) {
    // A course title is renamed or removed in its popup.
    selectedCourseTitle = title;
    // Marks the title as an existing one, so the popup's Enter renames it, or deletes it when the
    // text is empty.
    courseTitleMode = 1;
    orderSequencePopup->show(title->name);
    executeQueryType(QueryType::LoadCourseTitles);
}

void OrderViewController::onLinesSelected() {
    // The actions sheet follows the selection: taking the last line out closes it, and any other
    // change sets it up anew for the lines now selected.
    if (getSelectedLines().empty()) {
        hideDishPopupInterface(ModalSheet::Animated::Yes);
    } else {
        showDishPopupInterface();
    }
    updateTopLayers();
    updateBottomLayers();
}

// Selection and sheet go together, since the sheet's actions work on the selected lines. Callers
// that open another screen pass No for the animation.
void OrderViewController::clearAndUnselectDishes(ModalSheet::Animated animated) {
    linesPanel->clearSelection();
    hideDishPopupInterface(animated);
}

void OrderViewController::tapUncheck() {
    clearAndUnselectDishes(ModalSheet::Animated::Yes);
    updateTopLayers();
}
