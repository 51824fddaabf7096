/*
 * Lets the user pick tables on a tile grid and turns the pick into a database request that
 * changes, merges or moves. Data enters through loadData, whose rows pass through applyTableRows
 * into the sources, the candidates and the grid. Taps then change selectedTables, which decides
 * whether accept is offered, and tapAccept opens a second chooser, sends the request or first asks
 * for guest positions in a popup. The parameter builders read this same state, so the sources and
 * lines must be set before a request is made.
 */
#include "screens/SelectTableViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "data/TablesManager.h"
#include "database/SeatStatements.h"
#include "database/TableStatements.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

constexpr float kButtonX = 80;
constexpr int kZContent = 0;

// The captions and the title are keys that init passes through localized; the icons are image
// paths used as they are.
struct Look {
    const char* leftIcon;
    const char* leftCaption;
    const char* acceptIcon;
    const char* acceptCaption;
    const char* title;
};

// Both FROM types are a first step, so their left button is an exit and their accept button names
// the action to come. The remaining types fall to the default and share its back and OK buttons
// and its title.
Look lookOf(ENUM_SELECT_TABLE_TYPE type) {
    switch (type) {
    case ENUM_SELECT_TABLE_TYPE_CHANGE_FROM:
        return {"images/icos/ico_exit.png", "btn_exit", "images/icos/ico_change_table.png",
                "btn_change_table", "header_change_table"};
    case ENUM_SELECT_TABLE_TYPE_MERGE_FROM:
        return {"images/icos/ico_exit.png", "btn_exit", "images/icos/ico_merge_table.png", "btn_merge_table",
                "header_merge_table"};
    default:
        return {"images/icos/ico_back.png", "btn_back", "images/icos/ico_check_finish.png", "btn_ok",
                "header_table_change_to"};
    }
}

} // namespace

RefPtr<Scene> SelectTableViewController::createScene(ENUM_SELECT_TABLE_TYPE type) {
    return wrapInScene(createWith<SelectTableViewController>(type));
}

// Fails for a type outside CHANGE_FROM to MERGE_TO before the base class has set anything up. The
// type has to be stored before the widgets are built, because lookOf, the popups and
// updateBottomBar depend on it.
bool SelectTableViewController::init(ENUM_SELECT_TABLE_TYPE chosenType) {
    if (chosenType < ENUM_SELECT_TABLE_TYPE_CHANGE_FROM || chosenType > ENUM_SELECT_TABLE_TYPE_MERGE_TO ||
        !BaseViewController::init()) {
        return false;
    }
    type = chosenType;
    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;
    const Look look = lookOf(type);

    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), kZContent);

    lblTitle =
        addBarTitle(addTopBar(theme::BarGrey), localized(look.title), theme::FontBoldCond, 46, theme::White);
    LayerColor* bottomBar = addBottomBar(theme::BarGrey);
    BarButton exit =
        addBarButton(bottomBar, look.leftIcon, localized(look.leftCaption), kButtonX, [this] { tapExit(); });
    btnExit = exit.button;
    setBackButton(btnExit.get(), [this] { tapExit(); });
    // The position works out to 560, as far from 640 as the left button is from 0. The whole
    // BarButton is kept because updateBottomBar switches it through setOffered.
    accept = addBarButton(bottomBar, look.acceptIcon, localized(look.acceptCaption), 640 - kButtonX,
                          [this] { tapAccept(); });
    btnAccept = accept.button;

    // The grid fills the space between the bars. If the height is 960 and the scaled bars take 100
    // at the top and 110 at the bottom, the grid is 750 high and starts at 110.
    const float gridHeight = height - dy(theme::TopBarHeight) - dy(theme::BottomBarHeight);
    grid = TableTileGrid::create(Size(width, gridHeight), designScale.y);
    if (!grid) {
        return false;
    }
    grid->setPosition(0, dy(theme::BottomBarHeight));
    grid->setTapCallback([this](TableItemView* tile) { tapTableItemView(tile); });
    addChild(grid, kZContent);

    // The guest positions to move from and to, for moving lines and guests.
    auto makePopup = [this](const char* titleKey) {
        RefPtr<CustomerPopup> popup = CustomerPopup::create();
        popup->setDelegate(this);
        popup->setHeaderString(localized(titleKey) + ":");
        addChild(popup, ModalSheet::kZOrder);
        return popup;
    };
    // In the other types both popups stay null, and tapAccept takes branches that do not touch
    // them.
    if (type == ENUM_SELECT_TABLE_TYPE_MOVE_DISHES || type == ENUM_SELECT_TABLE_TYPE_MOVE_GUEST) {
        sourcePopup = makePopup("lbl_customer_position_change_from");
        targetPopup = makePopup("lbl_customer_position_change_to");
    }
    // Nothing is selected yet, so the accept button starts out as not offered, without an
    // animation.
    updateBottomBar(false);
    return true;
}

// Ties each query type to a builder for its parameters and a handler for its rows. The builders
// capture the screen, so they see the selection as it is when they are called, not as it was when
// declared here. The two position queries carry one more callback, which applies an empty row set:
// the marks are cleared and the popup still gets its plan.
void SelectTableViewController::initInterface() {
    declareRequests({
        {QueryType::TableList,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return TableStatements::tableListRequest(); },
          [this](const Rows& rows) { applyTableRows(rows); }}},
        {QueryType::ChangeTable,
         {DatabaseUtils::QUERY_TYPE_MOVE_TABLE, [this] { return changeTableParams(); },
          [this](const Rows&) { handleMoveDone(QueryType::ChangeTable); }}},
        {QueryType::MergeTables,
         {DatabaseUtils::QUERY_TYPE_MERGE_TABLES, [this] { return mergeTablesParams(); },
          [this](const Rows&) { handleMoveDone(QueryType::MergeTables); }}},
        {QueryType::MoveDishes,
         {DatabaseUtils::QUERY_TYPE_MOVE_LINES, [this] { return moveDishesParams(); },
          [this](const Rows&) { handleMoveDone(QueryType::MoveDishes); }}},
        {QueryType::MoveGuest,
         {DatabaseUtils::QUERY_TYPE_MOVE_GUEST, [this] { return moveGuestParams(); },
          [this](const Rows&) { handleMoveDone(QueryType::MoveGuest); }}},
        {QueryType::SourcePositions,
         {DatabaseUtils::QUERY_TYPE_SELECT, [this] { return usedPositionsParams(sourceTable()); },
          [this](const Rows& rows) { applyUsedPositions(rows, sourceTable(), sourcePositions, sourcePopup); },
          [this] { applyUsedPositions({}, sourceTable(), sourcePositions, sourcePopup); }}},
        {QueryType::TargetPositions,
         {DatabaseUtils::QUERY_TYPE_SELECT, [this] { return usedPositionsParams(targetTable()); },
          [this](const Rows& rows) { applyUsedPositions(rows, targetTable(), targetPositions, targetPopup); },
          [this] { applyUsedPositions({}, targetTable(), targetPositions, targetPopup); }}},
    });
}

void SelectTableViewController::loadData() {
    // The candidates come from the tables as they are now, not as the overview last saw them:
    // another tablet may have taken or freed a table since.
    executeQueryType(QueryType::TableList);
}

// These objects serve only until the table list arrives; applyTableRows then looks each one up by
// name and swaps in the fresh object.
void SelectTableViewController::setFromTableObjects(const RefVector<TableObject>& tables) {
    sourceTables = tables;
}

void SelectTableViewController::setFromDishObjects(const RefVector<DishObject>& lines) {
    dishes = lines;
}

// Rebuilds the table state from the rows. The order matters: the catalogue takes the rows first,
// the sources are then looked up in it, and the candidates come after that because several of the
// lists are computed from the sources.
void SelectTableViewController::applyTableRows(const Rows& rows) {
    TablesManager* catalogue = TablesManager::getInstance();
    catalogue->applyTableRows(rows);
    // The sources are the same tables in the fresh lists; a source that is gone is dropped.
    RefVector<TableObject> fresh;
    for (TableObject* source : sourceTables) {
        if (TableObject* now = catalogue->tableNamed(source->tableName)) {
            fresh.pushBack(now);
        }
    }
    sourceTables = fresh;

    const std::string& user = DataManager::getInstance()->userName;
    switch (type) {
    case ENUM_SELECT_TABLE_TYPE_CHANGE_FROM:
        candidates = catalogue->getChangeTableObjects_From(user);
        break;
    case ENUM_SELECT_TABLE_TYPE_CHANGE_TO:
        candidates = catalogue->getChangeTableObjects_To(user, sourceTables);
        break;
    case ENUM_SELECT_TABLE_TYPE_MOVE_DISHES:
    case ENUM_SELECT_TABLE_TYPE_MOVE_GUEST:
        candidates = catalogue->getChangeTableObjects_ToForDish(user, sourceTables);
        // The source's guest plan must exist before its popup is filled, because
        // applyUsedPositions marks existing positions and creates none.
        if (type == ENUM_SELECT_TABLE_TYPE_MOVE_GUEST) {
            sourcePositions = DishesManager::getCustomerObjects(sourceTable());
        }
        break;
    case ENUM_SELECT_TABLE_TYPE_MERGE_FROM:
        candidates = catalogue->getMergeTableObjects_From(user);
        break;
    case ENUM_SELECT_TABLE_TYPE_MERGE_TO:
        candidates = catalogue->getMergeTableObjects_To(user, sourceTables);
        break;
    }
    // A selection survives the refresh only for tables that are still offered.
    RefVector<TableObject> kept;
    for (TableObject* chosen : selectedTables) {
        for (TableObject* candidate : candidates) {
            if (candidate->tableName == chosen->tableName) {
                // The fresh candidate is kept rather than the old object, so the selection and the
                // grid refer to the same tables. If A1 and A2 were chosen and only A2 is still
                // offered, A2 alone stays selected.
                kept.pushBack(candidate);
            }
        }
    }
    selectedTables = kept;
    grid->clearSelection();
    grid->setTables(candidates, ListView::ReloadOffset::Reset);
    // The grid's marks were cleared before the new tables went in, so the surviving selection has
    // to be marked again.
    for (TableObject* chosen : selectedTables) {
        grid->setSelected(chosen, true);
    }
    updateBottomBar(false);
}

// Toggles the tapped table. In the first step of a merge the picks add up; in the other types a
// tap on B while A is selected drops A first, so at most one table is held. The grid's marks and
// selectedTables must change together, since the grid decides which branch runs while the requests
// read the list.
void SelectTableViewController::tapTableItemView(TableItemView* tile) {
    TableObject* table = tile ? tile->getTableObject() : nullptr;
    if (!table) {
        return;
    }
    if (grid->isSelected(table)) {
        grid->setSelected(table, false);
        selectedTables.eraseObject(table);
    } else {
        if (!choosesSeveral()) {
            grid->clearSelection();
            selectedTables.clear();
        }
        grid->setSelected(table, true);
        selectedTables.pushBack(table);
    }
    // The target's guest plan follows the selection, so it is rebuilt after a tap has changed it.
    // The query sent on accept then only has to mark the used positions.
    if (type == ENUM_SELECT_TABLE_TYPE_MOVE_DISHES || type == ENUM_SELECT_TABLE_TYPE_MOVE_GUEST) {
        targetPositions = DishesManager::getCustomerObjects(targetTable());
    }
    updateBottomBar(true);
}

// Offers accept from two tables in the first step of a merge and from one otherwise. With
// animation on, the button is touched only when the offer changes, so going from two picks to
// three does not animate it again. With animation off, the state is applied in any case.
void SelectTableViewController::updateBottomBar(bool animated) {
    const std::size_t needed = choosesSeveral() ? 2 : 1;
    const bool offer = selectedTables.size() >= needed;
    const bool changed = offer != acceptOffered || !animated;
    acceptOffered = offer;
    if (!changed) {
        return;
    }
    accept.setOffered(offer, animated);
}

// Checks the offer itself, so a call with too few tables selected does nothing. The FROM types
// send no request; their selection becomes the source tables of the next chooser.
void SelectTableViewController::tapAccept() {
    if (!acceptOffered) {
        return;
    }
    switch (type) {
    case ENUM_SELECT_TABLE_TYPE_CHANGE_FROM:
        Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_CHANGE_TO, selectedTables);
        break;
    case ENUM_SELECT_TABLE_TYPE_MERGE_FROM:
        Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_MERGE_TO, selectedTables);
        break;
    case ENUM_SELECT_TABLE_TYPE_CHANGE_TO:
        executeQueryType(QueryType::ChangeTable);
        break;
    case ENUM_SELECT_TABLE_TYPE_MERGE_TO:
        executeQueryType(QueryType::MergeTables);
        break;
    case ENUM_SELECT_TABLE_TYPE_MOVE_DISHES:
        // The popup opens before the query is sent, and applyUsedPositions fills it when the rows
        // arrive.
        targetPopup->show();
        executeQueryType(QueryType::TargetPositions);
        break;
    case ENUM_SELECT_TABLE_TYPE_MOVE_GUEST:
        // Moving a guest takes two picks. This starts the first, and
        // onTapCellCustomerPopupCallback opens the target popup after it.
        sourcePopup->show();
        executeQueryType(QueryType::SourcePositions);
        break;
    }
}

void SelectTableViewController::tapExit() {
    Navigator::get().back();
}

// Gives an empty list unless there is exactly one source and one selected table.
std::vector<std::string> SelectTableViewController::changeTableParams() const {
    if (sourceTables.size() != 1 || selectedTables.size() != 1) {
        return {};
    }
    return executor::MoveTableParameters{DataManager::getInstance()->userName,
                                         sourceTables.front()->tableName, selectedTables.front()->tableName}
        .values();
}

// The sources are counted as they stand after the refresh. If two were chosen and one has gone
// since, only one is left and the result is an empty list.
std::vector<std::string> SelectTableViewController::mergeTablesParams() const {
    if (sourceTables.size() < 2 || selectedTables.size() != 1) {
        return {};
    }
    executor::MergeTablesParameters merge{
        DataManager::getInstance()->userName, selectedTables.front()->tableName, {}};
    for (TableObject* source : sourceTables) {
        merge.sources.push_back(source->tableName);
    }
    return merge.values();
}

std::vector<std::string> SelectTableViewController::usedPositionsParams(const TableObject* table) {
    if (!table) {
        return {};
    }
    return SeatStatements::usedPositions(table->tableName);
}

// Turns rows into marks on a guest plan, where the index in positions is the guest number and
// index 0 stands for the whole table. Old marks are cleared first because the same objects can
// serve several queries. A row with 3 and a row without a guest value mark positions 3 and 1, and
// then 0 because something was marked.
void SelectTableViewController::applyUsedPositions(const Rows& rows, TableObject* table,
                                                   RefVector<CustomerObject>& positions,
                                                   CustomerPopup* popup) {
    for (CustomerObject* position : positions) {
        position->isSelected = false;
    }
    bool any = false;
    for (const Row& row : rows) {
        auto found = row.find("thutukhachtrenban");
        // A line without a guest position belongs to guest 1.
        const long n = found == row.end() ? 1 : std::strtol(found->second.c_str(), nullptr, 10);
        // Numbers outside the plan are skipped. With 9 entries, 8 is the last number that can be
        // marked and 9 is ignored.
        if (n >= 0 && static_cast<std::size_t>(n) < positions.size()) {
            positions[static_cast<std::size_t>(n)]->isSelected = true;
            any = true;
        }
    }
    if (any && !positions.empty()) {
        positions.front()->isSelected = true;
    }
    if (popup && table) {
        popup->reloadData(table, positions);
    }
}

void SelectTableViewController::onTapDismissCustomerPopupCallback(CustomerPopup* popup) {
    popup->hide();
}

// Both popups report here, and the popup pointer tells which of the two picks was made. A source
// pick leads on to the target popup; a target pick sends the request.
void SelectTableViewController::onTapCellCustomerPopupCallback(CustomerPopup* popup, CustomerItemView* item) {
    CustomerObject* position = item ? item->getCustomerObject() : nullptr;
    if (!position) {
        return;
    }
    if (popup == sourcePopup.get()) {
        // Only a marked position, one that has lines, can be moved from. The refusal leaves the
        // popup open for another pick.
        if (!position->isSelected) {
            OAPopup::showNotice("notification_split_table_for_customer_invalid_params");
            return;
        }
        sourcePosition = position;
        sourcePopup->hide();
        targetPopup->show();
        executeQueryType(QueryType::TargetPositions);
        return;
    }
    targetPosition = position;
    targetPopup->hide();
    if (type == ENUM_SELECT_TABLE_TYPE_MOVE_DISHES) {
        executeQueryType(QueryType::MoveDishes);
    } else if (sourcePosition && sourcePosition->isWholeTable) {
        // The whole table goes: its order moves as it is.
        executeQueryType(QueryType::ChangeTable);
    } else {
        executeQueryType(QueryType::MoveGuest);
    }
}

// Gives an empty list if the source or target is not a single table, no lines were handed over or
// no position was picked. The ids keep the order of the lines given to setFromDishObjects.
std::vector<std::string> SelectTableViewController::moveDishesParams() const {
    if (!sourceTable() || dishes.empty() || !targetTable() || !targetPosition) {
        return {};
    }
    executor::MoveLinesParameters move{DataManager::getInstance()->userName,
                                       sourceTable()->tableName,
                                       targetTable()->tableName,
                                       targetPosition->positionCode,
                                       {}};
    for (DishObject* dish : dishes) {
        move.lineIds.push_back(dish->id);
    }
    return move.values();
}

// Names the guest by position on both tables and sends no line ids, unlike a move of single lines.
std::vector<std::string> SelectTableViewController::moveGuestParams() const {
    if (!sourceTable() || !targetTable() || !sourcePosition || !targetPosition) {
        return {};
    }
    return executor::MoveGuestParameters{DataManager::getInstance()->userName, sourceTable()->tableName,
                                         targetTable()->tableName, sourcePosition->positionCode,
                                         targetPosition->positionCode}
        .values();
}

// The request alone does not settle where to go, because ChangeTable has two origins. Sent from
// the CHANGE_TO screen it ends at the tables; sent for a whole-table guest move it goes back one
// step, as MoveDishes and MoveGuest do.
void SelectTableViewController::handleMoveDone(SelectTableQueryType done) {
    if (done == QueryType::MergeTables ||
        (done == QueryType::ChangeTable && type == ENUM_SELECT_TABLE_TYPE_CHANGE_TO)) {
        Navigator::get().backToTables();
    } else {
        Navigator::get().back();
    }
}
