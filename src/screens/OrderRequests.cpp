/*
 * Binds each request of the order screen to a database operation, a function that builds its
 * values, and two answer handlers, one given rows and one given none. The builders are lambdas
 * that read the screen's state when they are called, so pendingDish, keypadEntry,
 * selectedCourseTitle and the entered amounts have to be set before a request is started. Answers
 * go into the table, the guests, the shared dish catalogue or a popup, and many of them start the
 * next request: a loaded order asks for the menu groups, which may ask for the items. A successful
 * change ends in a reload of the order or, when the table is released, in leaving the screen. Item
 * taps that had to wait are run after an answer has been handled.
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
#include "executor/OperationParameters.h"
#include "objects/Money.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"

#include <cmath>
#include <cstdio>

// The order screen's request table: what each request sends, built from the table, the shown
// guest position and the selected lines, and what its answer does to the screen.

using namespace engine;
using statement_text::withColumns;

namespace {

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
    DataManager* data = DataManager::getInstance();
    // A table without a current receipt sends batch "0", and a table without an owner is ordered
    // for by the signed-in user. Designated initializers must keep the order in which the struct
    // declares its fields.
    return {.table = table.tableName,
            .tablet = data->tabletId,
            .orderBatch = table.currentReceipt ? table.currentReceipt->orderBatch : std::string("0"),
            .guestCount = table.guestCountText,
            .waiter = table.ownerName.empty() ? data->userName : table.ownerName,
            .deliveryPerson = table.deliveryPerson,
            .rowCount = intText(static_cast<long>(rowCount)),
            .guestPosition = guestPosition};
}

// The values that give the line `pending` names (its id) its new quantity.
std::vector<std::string> quantityValues(const TableObject& table, const DishObject* pending) {
    // With no pending dish there is no line to name, and the empty list is returned before the
    // pointer is read.
    if (!pending) {
        return {};
    }
    return executor::SetLineQuantityParameters{table.tableName, intText(pending->quantity), pending->id}.values();
}

// The price set by hand on the one selected line, shown as `cents` for the dish alone and sent
// with its extras as well.
std::vector<std::string> manualPriceValues(const TableObject& table, const RefVector<DishObject>& selected,
                                           long long cents) {
    // One typed amount fits exactly one line. With none selected, front() below would be
    // undefined; with several, the amount would reach just the first.
    if (selected.size() != 1) {
        return {};
    }
    const DishObject* line = selected.front();
    // Starts from the dish's own price and adds each extra's price once. With 850 cents for the
    // dish and extras of 100 and 50 cents, the request carries 850 as the dish price and 1000 as
    // the price with extras. The sum is made in whole cents, so no floating point rounding builds
    // up.
    long long withExtras = cents;
    for (const DishObject* extra : line->extraLines) {
        withExtras += Money::toCents(extra->price);
    }
    return executor::SetManualPriceParameters{table.tableName, priceText(cents), priceText(withExtras), line->id}
        .values();
}

} // namespace

// Fills the request table. The handlers named first are shared by several entries; they capture
// nothing but `this`, so copies of them stay usable after this method has returned, for as long as
// the screen lives.
void OrderViewController::declareOrderRequests() {
    const auto changeFailedHandler = [this] { changeFailed(); };
    // Used where the order alone has to be read again. The scroll flag is cleared before the load
    // starts, so it is already set when the answer redraws the screen.
    const auto reloadAfterChange = [this](const Rows&) {
        scrollToBottom = false;
        executeQueryType(QueryType::LoadOrder);
    };
    // A course title renamed or taken away: its popup closes and the order shows it as it is now.
    const auto courseTitleChanged = [this](const Rows&) {
        orderSequencePopup->hide(ModalSheet::Animated::Yes);
        // The builders for adding, renaming and deleting a title all test this pointer, so
        // clearing it keeps a later request from acting on the same title again.
        selectedCourseTitle = nullptr;
        scrollToBottom = false;
        executeQueryType(QueryType::LoadOrder);
    };
    // Each entry holds the operation, the value builder, the handler for rows and the handler
    // without rows. For the order, the guest positions and the menu, the last one passes an empty
    // list to the same apply method, so both outcomes take one path.
    declareRequests({
        {QueryType::LoadOrder,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              const CustomerObject* guest = guests.shown();
              if (!guest) {
                  // The type is spelled out because a lambda without a declared return type must
                  // return the same type from each of its return statements.
                  return std::vector<std::string>{};
              }
              // The whole-table entry passes no position, so the statement is not narrowed to one
              // guest. Any other guest passes the position code, and the answer then replaces the
              // order with that guest's lines.
              const std::optional<std::string> position =
                  guest->isWholeTable ? std::nullopt : std::optional<std::string>(guest->positionCode);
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
              // The keeper is told whether the catalogue already holds groups and picks the
              // statement from that and its own state. The same request type can therefore send
              // different statements on successive runs.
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
              // The selection is read when the request is built, so it follows the group chosen at
              // that moment and not the one chosen when the table was declared.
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
              // Needs at least one row. If several items shared the number, the first row would be
              // taken.
              RefPtr<DishObject> item = RowConversions::menuItemFromRow(rows.front(), table.get());
              menuPanel->forgetRecentAdd();
              // From here a typed number takes the same path as a waiting tap on a menu item.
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
              // Both are needed: the dish gives the item, size and quantity, and the guest gives
              // the position code of the new line.
              if (!pendingDish || !guests.shown()) {
                  return std::vector<std::string>{};
              }
              // The row count is taken before the new line exists: with four lines displayed it is
              // sent as "4".
              return executor::AddOrderLineParameters{
                  .itemNumber = pendingDish->itemNumber,
                  .place = table->placeCode,
                  .sizeCode = pendingDish->sizeCode,
                  .sizeText = pendingDish->chosenSizeText,
                  .quantity = intText(pendingDish->quantity),
                  .line = newLineValues(*table, getDisplayedLines().size(), guests.shown()->positionCode),
              }
                  .values();
          },
          [this](const Rows& rows) { applyAddedLine(rows); }, changeFailedHandler}},
        {QueryType::SetSelectedQuantity,
         {DatabaseUtils::QUERY_TYPE_SET_LINE_QUANTITY,
          [this] { return quantityValues(*table, pendingDish.get()); },
          [this](const Rows&) { reloadAfterLineChange(true); }, changeFailedHandler}},
        {QueryType::DeleteLines,
         {DatabaseUtils::QUERY_TYPE_DELETE_UNSENT_LINES,
          [this] {
              std::vector<std::string> ids = selectedIds();
              if (ids.empty()) {
                  return ids;
              }
              // The table name comes first and is followed by as many ids as there are selected
              // lines.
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
              // The list and the names are filled in the same loop, so a row's index in the popup
              // is also the index of its reason in deleteReasons. Skipping a row in just one of
              // them would make a choice pick the wrong reason.
              deleteReasons.clear();
              std::vector<std::string> names;
              for (const Row& row : rows) {
                  RefPtr<DeleteReasonObject> reason = RowConversions::deleteReasonFromRow(row);
                  names.push_back(reason->name);
                  deleteReasons.pushBack(reason);
              }
              char header[256];
              std::snprintf(header, sizeof header, "%s:", localized("lbl_delete_reasons").c_str());
              // The header and rows are set before show(), so the popup never appears with the
              // reasons of an earlier load.
              reasonPopup->setHeaderString(header);
              reasonPopup->reloadData(TABLE_POPUP_HEADER_LIST, {}, names);
              reasonPopup->show();
          },
          [this] { deleteReasons.clear(); }}},
        {QueryType::DeleteLinesWithReason,
         {DatabaseUtils::QUERY_TYPE_CANCEL_SENT_LINES,
          [this] {
              std::vector<std::string> ids = selectedIds();
              // A cancellation needs at least one line and a reason; the reason is sent by its
              // name, not by an id.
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
              // One target place is worked out from the whole selection and applied to all its
              // lines, so a mixed selection ends up in a single place.
              return executor::SetEatInOrTakeAwayParameters{
                  table->tableName, SelectedLineRules(getSelectedLines()).switchedPlace(), ids}
                  .values();
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::PrintLines,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              const std::string statement = OrderStatements::printLines(selectedIds());
              // An empty statement has to become an empty list. Wrapped as it is, it would be a
              // list of one empty string, which no longer counts as empty.
              return statement.empty() ? std::vector<std::string>{} : std::vector<std::string>{statement};
          },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::SetFreePrice,
         {DatabaseUtils::QUERY_TYPE_SET_MANUAL_PRICE,
          [this] { return manualPriceValues(*table, getSelectedLines(), enteredCents); },
          [this](const Rows&) { reloadAfterLineChange(false); }, changeFailedHandler}},
        {QueryType::SetSaleOff,
         {DatabaseUtils::QUERY_TYPE_SET_SALE_OFF,
          [this] {
              std::vector<std::string> ids = selectedIds();
              if (ids.empty()) {
                  return ids;
              }
              // The discount is sent as a whole number, with halves rounded away from zero: 12.4
              // becomes "12" and 12.5 becomes "13".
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
              // Rounds exactly as the builder did, so the screen keeps the rate that was sent:
              // 12.5 typed goes out as "13" and is kept as 0.13. Since enteredValue is read again
              // here, it must not change between the request and its answer.
              table->discountRate = std::lround(enteredValue) / 100.0;
              // The receipt holds its own copy of the rate, which has to follow the table's.
              if (table->currentReceipt) {
                  table->currentReceipt->discountRate = table->discountRate;
              }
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
              DishesManager* catalogue = DishesManager::getInstance();
              // The catalogue is a shared singleton, so the titles are replaced and not appended;
              // without the clear, each load would double them. Names go to the popup in the same
              // order as the titles.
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
              // Catalogue and popup are emptied together, so no popup row is left without a title
              // behind it.
              DishesManager::getInstance()->courseTitles.clear();
              orderSequencePopup->reloadData({});
          }}},
        {QueryType::AddCourseTitle,
         {DatabaseUtils::QUERY_TYPE_ADD_COURSE_TITLE,
          [this] {
              if (!selectedCourseTitle || !guests.shown()) {
                  return std::vector<std::string>{};
              }
              return executor::AddCourseTitleParameters{
                  selectedCourseTitle->name,
                  newLineValues(*table, getDisplayedLines().size(), guests.shown()->positionCode)}
                  .values();
          },
          [this](const Rows& rows) {
              // The batch is taken over when the answer has one and there is a receipt to hold it.
              // newLineValues then sends it with the next dish or title.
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
              // The title object supplies both the id and the new name, so the name must already
              // be changed on it when this request is built.
              return std::vector<std::string>{OrderStatements::renameCourseTitle(
                  selectedCourseTitle->id, selectedCourseTitle->name, table->tableName)};
          },
          courseTitleChanged,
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
          courseTitleChanged,
          changeFailedHandler}},
        {QueryType::ReleaseTable,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] { return std::vector<std::string>{OrderStatements::releaseTable(table->tableName)}; },
          [](const Rows&) { Navigator::get().back(); }, changeFailedHandler}},
        {QueryType::SetAddedQuantity,
         {DatabaseUtils::QUERY_TYPE_SET_LINE_QUANTITY,
          [this] { return quantityValues(*table, pendingDish.get()); },
          reloadAfterChange,
          [this] {
              // The line went to the kitchen, was deleted or moved meanwhile (another tablet):
              // the dish gets a line of its own instead.
              RefPtr<DishObject> dish = pendingDish;
              // The local reference keeps the dish alive while the member is cleared, and
              // addDishToTable starts without a pending dish left from the failed change.
              pendingDish = nullptr;
              // Forgotten before the dish is added again, so the remembered line, which can no
              // longer be changed, is not picked for the new attempt.
              addedLine.forget();
              if (dish) {
                  keypadEntry = nullptr;
                  addDishToTable(dish.get());
              } else {
                  // Without a dish there is nothing to add, so this ends like any other failed
                  // change.
                  changeFailed();
              }
          }}},
    });
}

// --- Answers ---

void OrderViewController::onFinishExecutingQueryCallback(const Rows& rows) {
    // Handling the answer can leave the screen, as releasing the table does, and that may drop the
    // last other reference. This one keeps the object alive until the waiting taps have been
    // looked at.
    RefPtr<OrderViewController> keep(this);
    BaseViewController::onFinishExecutingQueryCallback(rows);
    // Runs after the answer has been handled, so the taps meet the updated state. If the handler
    // has started a follow-up request, they stay queued until a later answer.
    runWaitingTaps();
}

void OrderViewController::onQueryFailed(QueryType) {
    // The bridge has shown why. Taps kept for later would act on an order that is not known.
    waitingTaps.clear();
}

// The steps build on each other: the table takes the rows, a just added line is looked for among
// them, the screen is drawn, and then the menu is asked for. An empty list goes the same way.
void OrderViewController::applyOrderRows(const Rows& rows) {
    RowConversions::loadOpenOrder(rows, table.get());
    if (addedLine.isLooking()) {
        // Reads the receipt's lines, so it has to come after loadOpenOrder has filled the table.
        addedLine.find(table->currentReceipt->lines);
    }
    loadInterface();
    executeQueryType(QueryType::LoadMenuGroups);
}

void OrderViewController::applyMenuGroupRows(const Rows& rows) {
    // The menu is kept across visits until it changed (MenuKeeper).
    Rows groups;
    switch (MenuKeeper::instance().take(rows, groups)) {
    case MenuKeeper::Answer::AskAgain:
        // Starting the same type again calls its builder again, which asks the keeper for its next
        // statement.
        executeQueryType(QueryType::LoadMenuGroups);
        return;
    case MenuKeeper::Answer::Unchanged:
        // The menu already held stays in use, and no items are requested.
        return;
    case MenuKeeper::Answer::Groups:
        break;
    }
    RefVector<DishGroupObject> fresh;
    for (const Row& row : groups) {
        fresh.pushBack(RowConversions::menuGroupFromRow(row));
    }
    const bool firstMenu = menuPanel->takeGroups(fresh, DishesManager::getInstance()->menuGroups);
    // Items are read again for a first menu or when the keeper calls them stale; otherwise the
    // groups are refreshed and the items kept.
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

// Keeps the order of the rows, and no rows give an empty list.
RefVector<DishObject> OrderViewController::menuItemsOf(const Rows& rows) const {
    RefVector<DishObject> items;
    for (const Row& row : rows) {
        items.pushBack(RowConversions::menuItemFromRow(row, table.get()));
    }
    return items;
}

void OrderViewController::applyGuestPositionRows(const Rows& rows) {
    std::vector<std::string> codes;
    for (const Row& row : rows) {
        // A row without the column counts as position "1". Three rows with "2", no value and "2"
        // give the codes "2", "1", "2"; repeats are passed on as they are.
        codes.push_back(RowConversions::has(row, "thutukhachtrenban") ? RowConversions::text(row, "thutukhachtrenban")
                                                                      : std::string("1"));
    }
    // The guests are marked first because the popup is then filled from them.
    guests.markWithLines(codes);
    customerPopup->reloadData(table.get(), guests.all());
}

void OrderViewController::applyAddedLine(const Rows& rows) {
    // Needs at least one row in the answer.
    const Row& answer = rows.front();
    if (RowConversions::has(answer, "dotdat") && table->currentReceipt) {
        table->currentReceipt->orderBatch = RowConversions::text(answer, "dotdat");
    }
    // The answer names the new line when the executor tells it; otherwise the next order load
    // finds it among the lines that were not there before.
    addedLine.added(pendingDish.get(), RowConversions::text(answer, "id"));
    // Cleared after addedLine has been given the dish. Done earlier, it would pass null.
    pendingDish = nullptr;
    // The typed number is removed once its line has been stored. The screen may also have no
    // keypad at all.
    if (keypad) {
        keypad->setText("");
    }
    loadData();
}

// The common end of a refused change. The pending dish and the waiting taps are dropped before the
// reload, so nothing chosen against the old state is sent afterwards, and the reload brings back
// what the database holds.
void OrderViewController::changeFailed() {
    pendingDish = nullptr;
    waitingTaps.clear();
    OAPopup::showNotice("notification_update_database_failed");
    loadData();
}

void OrderViewController::runWaitingTaps() {
    // Stops as soon as a tap has started a request. With three taps waiting, if the first one
    // sends a change, the other two stay queued, and the callback for a later answer calls this
    // method again.
    while (!waitingTaps.empty() && !isRequestInFlight()) {
        RefPtr<DishObject> item = waitingTaps.front();
        // Removed before it is handled, so a nested call cannot run the same tap twice; the local
        // reference keeps the item alive meanwhile.
        waitingTaps.pop_front();
        checkToAddOrUpdateQuantity(item);
    }
}
