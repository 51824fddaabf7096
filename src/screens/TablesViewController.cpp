/*
 * Fills the tables catalogue from the database and draws the room strip, the table grid and the
 * side panel from it. A visit runs as a chain in which each answer starts the next request: rooms,
 * whether a change log is kept, the log's slots, then the whole table list. After that a timer
 * looks for changes, and a reading of the log counts as shown only once the tables it speaks of
 * are in the catalogue. Every redraw goes through loadInterface, which takes rooms and tables from
 * the catalogue anew, so taps that change the room or the filter need no request.
 */
#include "screens/TablesViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/TablesManager.h"
#include "database/DatabaseUtils.h"
#include "database/TableStatements.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace engine;

namespace {

// Design-frame layout.
constexpr float kRoomStripHeight = 206;
// Two rows of tiles and the gap between them make up the strip's height in design units: 2 * 102 +
// 2 = 206. A change to one of these figures needs the others changed with it.
constexpr float kRoomTileHeight = 102;
constexpr float kRoomTileGap = 2;
constexpr int kRoomsPerRow = 4;
// Gives 2 * 4 = 8 slots at the least: 3 rooms leave 5 empty tiles, while 9 rooms make 9 slots and
// a third row to scroll to.
constexpr std::size_t kMinRoomRows = 2;
constexpr float kPanelWidth = 158;
constexpr float kPanelStripeWidth = 3;
constexpr uint8_t kPanelOpacity = 242;

// The top bar is added before the lists, so only its higher order keeps it in front of rows that
// scroll up to its edge.
constexpr int kZContent = 0;
constexpr int kZTopBar = 1;

// The centre is measured downwards from the top of the screen in design units;
// checkToInitPanelInterface turns it into the upward y of the scene.
struct PanelEntry {
    const char* icon;
    float centreFromTop;
    const char* captionKey;
};
// The position in this array ties an entry to its action and its button member in
// checkToInitPanelInterface, so a new or moved entry needs the same change in both arrays there.
constexpr PanelEntry kPanelEntries[] = {
    {"images/icos/ico_panel_change_table.png", 47, "btn_change_table"},
    {"images/icos/ico_panel_merge_table.png", 171, "btn_merge_table"},
    {"images/icos/ico_panel_busy_tables.png", 311, "btn_busy_tables"},
    {"images/icos/ico_panel_all_tables.png", 456, "btn_all_tables"},
    {"images/icos/ico_panel_my_shift.png", 597, "shift_panel_button"},
    {"images/icos/ico_panel_all_receipts.png", 739, "btn_all_receipts"},
    {"images/icos/ico_panel_exit.png", 1004, "btn_exit"},
};

} // namespace

RefPtr<Scene> TablesViewController::createScene() {
    return wrapInScene(createWith<TablesViewController>());
}

// Builds what needs no data. The strip starts hidden and the grid takes the full height under the
// bar, until updateRoomStripLayers knows how many rooms there are.
bool TablesViewController::init() {
    if (!BaseViewController::init()) {
        return false;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;

    roomTileGap = dx(kRoomTileGap);
    // Four tiles have three gaps between them: a width of 1080 with gaps of 2 gives (1080 - 6) / 4
    // = 268.5 for each tile. The 3 is one less than kRoomsPerRow and has to follow it.
    roomTileSize = Size((width - 3 * roomTileGap) / kRoomsPerRow, dy(kRoomTileHeight));

    addChild(LayerColor::create(Color4B(255, 255, 255, 255), width, height), kZContent);

    auto topBar = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(theme::TopBarHeight));
    topBar->setPosition(0, height - dy(theme::TopBarHeight));
    addChild(topBar, kZTopBar);

    btnMenu = makeButton("images/icos/ico_tables_menu.png", [this] { tapMenu(); });
    btnMenu->setScale(designScale.y);
    btnMenu->setPosition(dx(49), dy(theme::TopBarHeight) - dy(49));
    topBar->addChild(btnMenu);

    lblUserName = Label::createWithTTF("", theme::FontRegular, dy(46), {}, TextHAlignment::Right,
                                       TextVAlignment::Center);
    lblUserName->setTextColor(Color4B(255, 255, 255, 255));
    // Anchored at its right edge, so a longer name grows to the left and keeps its distance from
    // the screen's side.
    lblUserName->setAnchorPoint({1, 0.5f});
    lblUserName->setPosition(width - dx(71), dy(theme::TopBarHeight) / 2);
    topBar->addChild(lblUserName);

    roomList = ListView::create(this, Size(width, dy(kRoomStripHeight)));
    roomList->setDelegate(this);
    roomList->setFillOrder(ListView::FillOrder::TopDown);
    ListView::Grid roomGrid;
    roomGrid.columns = kRoomsPerRow;
    roomGrid.cellSize = roomTileSize;
    roomGrid.spacing = Vec2(roomTileGap, roomTileGap);
    roomList->setGrid(roomGrid);
    roomList->setPosition(0, height - dy(theme::TopBarHeight) - dy(kRoomStripHeight));
    roomList->setVisible(false);
    addChild(roomList, kZContent);

    tableGrid = TableTileGrid::create(Size(width, height - dy(theme::TopBarHeight)), designScale.y);
    tableGrid->setTapCallback([this](TableItemView* tile) { tapTableItemView(tile); });
    tableGrid->setPosition(0, 0);
    addChild(tableGrid, kZContent);
    return true;
}

void TablesViewController::initInterface() {
    // Each entry joins a query type to the builder of its request and the handler of its rows. The
    // builder for ChangedTables reads changedNames when it runs, so the names have to be stored
    // before that query is executed.
    declareRequests({
        {QueryType::RoomList,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return TableStatements::roomListRequest(); },
          [this](const Rows& rows) {
              // The rooms go into the catalogue before the tables are asked for, because the table
              // rows are then sorted into the lists of those rooms.
              applyRoomRows(rows);
              startFullRead();
          }}},
        {QueryType::TableList,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return TableStatements::tableListRequest(); },
          [this](const Rows& rows) { applyTableRows(rows); }}},
        {QueryType::ChangeSupport,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return TableStatements::changeLogSupportRequest(); },
          [this](const Rows& rows) {
              changeNumbers =
                  TableChangeWatch::supportFromRows(rows) ? ChangeNumbers::Kept : ChangeNumbers::NotKept;
              // The state is Kept or NotKept by now, so this second call goes on to the log or to
              // the table list and cannot ask about support again.
              startFullRead();
          }}},
        {QueryType::ChangeFigures,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return TableStatements::changeFiguresRequest(); },
          [this](const Rows& rows) {
              // Nothing changed: the screen stays as it is and the timer asks again.
              if (changeWatch.figuresMoved(rows)) {
                  executeQueryType(QueryType::ChangeLog);
              }
          }}},
        {QueryType::ChangeLog,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return TableStatements::changeLogRequest(); },
          [this](const Rows& rows) { applyChangeLogRows(rows); }}},
        {QueryType::ChangedTables,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] { return TableStatements::changedTablesRequest(changedNames); },
          [this](const Rows& rows) { applyChangedTableRows(rows); }}},
    });
    tablePopup = OATablePopup::create();
    tablePopup->setDelegate(this);
    addChild(tablePopup, OATablePopup::kZOrder);
}

void TablesViewController::loadData() {
    // Every visit reads everything once; the refresh's change log starts again from there (the
    // database may be another one by now).
    changeNumbers = ChangeNumbers::Unknown;
    changeWatch.forget();
    // The rooms come first (their answer asks for the tables); a screen still without rooms,
    // for example after a first connect that failed, asks for them again.
    if (firstEntry || rooms.empty()) {
        // Stays set until the next loadInterface, which passes one Reset to the grid and clears
        // it; the refreshes that follow keep the scroll position.
        scrollToTop = true;
        executeQueryType(QueryType::RoomList);
    } else {
        startFullRead();
    }
}

// Drawing first shows the catalogue as it stands while the request is on its way, and also starts
// the refresh timer again, so a request that fails is followed by another try.
void TablesViewController::runReentrySteps() {
    loadInterface();
    loadData();
}

// Takes the next step towards the whole list rather than asking for it directly. From Unknown it
// takes three requests: ChangeSupport, whose handler calls this again, then ChangeLog, then
// TableList from applyChangeLogRows. With NotKept it is the one request for the list.
void TablesViewController::startFullRead() {
    switch (changeNumbers) {
    case ChangeNumbers::Unknown:
        executeQueryType(QueryType::ChangeSupport);
        break;
    case ChangeNumbers::Kept:
        // The slots first: a change landing before the tables are read is read with them and
        // seen again at the next look, never missed.
        changeWatch.forget();
        executeQueryType(QueryType::ChangeLog);
        break;
    case ChangeNumbers::NotKept:
        executeQueryType(QueryType::TableList);
        break;
    }
}

void TablesViewController::updateTablesTimer(float /*interval*/) {
    if (DatabaseUtils::isQuerying) {
        return; // the answer on its way redraws the screen; the next tick asks again
    }
    if (rooms.empty()) {
        executeQueryType(QueryType::RoomList);
    } else if (changeNumbers == ChangeNumbers::Kept && changeWatch.synced()) {
        // The small, frequent request: when the figures have not moved, the tick ends here. It
        // needs a committed reading to compare with, which is why a watch that is not synced takes
        // the full read instead.
        executeQueryType(QueryType::ChangeFigures);
    } else {
        startFullRead();
    }
}

void TablesViewController::applyChangeLogRows(const Rows& rows) {
    TableChangeWatch::Reading reading = changeWatch.takeSlots(rows);
    // Up to 64 names are read on their own; with 65 the whole list is asked for. Nothing is
    // committed on this path yet, since applyTableRows does that once the list has arrived.
    if (reading.fullRead || reading.names.size() > kMostChangedTables) {
        executeQueryType(QueryType::TableList);
        return;
    }
    if (reading.names.empty()) {
        changeWatch.commit(); // the figures moved back (a write undone by another): nothing to show
        return;
    }
    // Kept in a member because two later steps need the names after this reading is gone: the
    // builder of the request and applyChangedTableRows, which matches the rows against them.
    changedNames = std::move(reading.names);
    executeQueryType(QueryType::ChangedTables);
}

void TablesViewController::applyChangedTableRows(const Rows& rows) {
    // The catalogue needs the names as well as the rows, and answers false when it cannot update
    // the tables in place. The watch then stays uncommitted until the whole list has been applied.
    if (!TablesManager::getInstance()->applyChangedTableRows(changedNames, rows)) {
        // A table was added, renamed or moved to another room: only the whole list places it.
        executeQueryType(QueryType::TableList);
        return;
    }
    // Committed only now that the rows are in the catalogue. Doing it when the slots were read
    // would lose these changes if the request for the rows failed, as the figures would then look
    // unmoved.
    changeWatch.commit();
    loadInterface();
}

void TablesViewController::onQueryFailed(TablesQueryType type) {
    // Whatever step failed, what the log said is not taken as shown: the next refresh reads the
    // log and the whole list again, so it shows every change made meanwhile. A failed read of
    // the log itself (the table gone, the connection lost) also asks again whether it is kept.
    changeWatch.forget();
    // After a failed TableList or ChangedTables the answer about the log still holds, so the next
    // tick starts at ChangeLog. A failed RoomList needs nothing here: while there are no rooms,
    // the timer asks for them again.
    if (type == QueryType::ChangeSupport || type == QueryType::ChangeFigures ||
        type == QueryType::ChangeLog) {
        changeNumbers = ChangeNumbers::Unknown;
    }
}

void TablesViewController::applyRoomRows(const Rows& rows) {
    TablesManager* catalogue = TablesManager::getInstance();
    catalogue->applyRoomRows(rows);
    // Only the strip is redrawn here. The selected room and the grid stay as they were until the
    // tables arrive and loadInterface looks the room up in the new list.
    rooms = catalogue->rooms;
    updateRoomStripLayers();
    roomList->reloadData(ListView::ReloadOffset::Reset);
}

void TablesViewController::applyTableRows(const Rows& rows) {
    TablesManager::getInstance()->applyTableRows(rows);
    // The slots read before this list (if any) are now what the screen shows.
    changeWatch.commit();
    loadInterface();
}

void TablesViewController::loadInterface() {
    // Starting the timer afresh puts the next refresh a full 5 seconds after this redraw, whether
    // an answer or a tap caused it. Removing the old one first leaves a single timer under the
    // key.
    unschedule(kRefreshKey);
    schedule([this](float dt) { updateTablesTimer(dt); }, kRefreshKey, kRefreshInterval);

    lblUserName->setString(DataManager::getInstance()->userDisplayName);

    TablesManager* catalogue = TablesManager::getInstance();
    rooms = catalogue->rooms;
    if (!rooms.empty()) {
        // The same room in the new list; a room that is gone gives way to the first one, so the
        // grid never shows tables of a room the restaurant no longer has.
        RoomObject* match = rooms.front();
        if (selectedRoom) {
            for (RoomObject* room : rooms) {
                // Compared by title and not by pointer, so the choice survives a room list that
                // was rebuilt with new objects.
                if (room->roomTitle == selectedRoom->roomTitle) {
                    match = room;
                    break;
                }
            }
        }
        selectedRoom = match;
    }

    switch (filter) {
    case TablesFilter::BusyTablesOfAllRooms:
        shownTables = catalogue->busyTables;
        break;
    case TablesFilter::AllTablesOfAllRooms:
        shownTables = catalogue->allTables;
        break;
    case TablesFilter::SelectedRoom:
        // Until the first rooms arrive no room is selected, and the grid is given an empty list.
        shownTables = selectedRoom ? selectedRoom->allTables : RefVector<TableObject>();
        break;
    }

    // Comes before both reloads, so the strip is shown or hidden and the grid has its final height
    // when the tiles are laid out.
    updateRoomStripLayers();
    roomList->reloadData(ListView::ReloadOffset::Keep);
    tableGrid->setTables(shownTables,
                         scrollToTop ? ListView::ReloadOffset::Reset : ListView::ReloadOffset::Keep);
    scrollToTop = false;
}

void TablesViewController::updateRoomStripLayers() {
    const Size visible = Director::getInstance().getVisibleSize();
    const bool strip = hasRoomStrip();
    roomList->setVisible(strip);
    // The grid stands on the bottom of the screen, so only its height changes: with two rooms or
    // more it gives up 206 design units to the strip, and gets them back when a single room is
    // left.
    const float below = visible.height - dy(theme::TopBarHeight) - (strip ? dy(kRoomStripHeight) : 0);
    tableGrid->setViewSize(Size(visible.width, below));
}

// --- Lists ---

std::size_t TablesViewController::numberOfRows(ListView*) {
    // At least two rows of the strip are always there; slots past the rooms are empty tiles.
    return std::max(rooms.size(), kMinRoomRows * kRoomsPerRow);
}

Size TablesViewController::sizeForRow(ListView*, std::size_t) {
    return roomTileSize;
}

// A cell taken from the queue still carries the look of its last row, so each path sets both the
// on or off state and the valid flag.
RefPtr<ListViewCell> TablesViewController::cellForRow(ListView* list, std::size_t index) {
    RefPtr<RoomRowViewCell> cell = static_cast<RoomRowViewCell*>(list->dequeueCell());
    if (!cell) {
        // One tile to a cell: the list's grid places four cells in a row, so a row index is also
        // the index of a room.
        cell = RoomRowViewCell::create(1, roomTileSize, 0);
    }
    RoomItemView* tile = cell->getRoomItemView(0);
    if (index >= rooms.size()) {
        tile->setOff();
        tile->setValid(false);
        return cell;
    }
    RoomObject* room = rooms[index];
    tile->setRoomObject(room);
    tile->setValid(true);
    // With a filter that spans all rooms every room's tile is lit; otherwise only the selected one
    // is.
    const bool on = filter != TablesFilter::SelectedRoom || room == selectedRoom.get();
    if (on) {
        tile->setOn();
    } else {
        tile->setOff();
    }
    // Remembered so that a tap on another room can turn this tile off without searching the strip
    // for it.
    if (filter == TablesFilter::SelectedRoom && room == selectedRoom.get()) {
        selectedRoomTile = tile;
    }
    return cell;
}

void TablesViewController::onCellTouched(ListView*, ListViewCell* cell, Vec2 pointInCell) {
    if (rooms.empty()) {
        executeQueryType(QueryType::RoomList);
        return;
    }
    if (RoomItemView* tile = static_cast<RoomRowViewCell*>(cell)->tileAtPoint(pointInCell)) {
        tap::run([this, tile] { tapRoomItemView(tile); });
    }
}

TableItemView* TablesViewController::tileForTable(const TableObject* table) const {
    return tableGrid->tileForTable(table);
}

// --- Taps ---

void TablesViewController::tapRoomItemView(RoomItemView* tile) {
    if (!tile || !tile->getRoomObject()) {
        return;
    }
    // Off comes before on because both may be the same tile: tapping the room already shown would
    // otherwise leave its tile dark until the strip is reloaded.
    if (selectedRoomTile) {
        selectedRoomTile->setOff();
    }
    tile->setOn();
    selectedRoomTile = tile;
    // Another room's tables are read from the top; tapping the room already shown keeps the place.
    if (tile->getRoomObject() != selectedRoom.get() || filter != TablesFilter::SelectedRoom) {
        scrollToTop = true;
    }
    selectedRoom = tile->getRoomObject();
    filter = TablesFilter::SelectedRoom;
    // The room's tables are in the catalogue already, so the redraw is immediate. It also turns
    // off the other tiles when the tap leaves a filter that lit them all.
    loadInterface();
}

void TablesViewController::tapTableItemView(TableItemView* tile) {
    TableObject* table = tile ? tile->getTableObject() : nullptr;
    if (!table) {
        return;
    }
    // Held by reference count, because the popup answers later and a refresh may have replaced the
    // lists in the meantime.
    selectedTable = table;
    DataManager* data = DataManager::getInstance();
    // A table without an owner, or one held by the signed-in waiter, opens straight away with no
    // permission check.
    if (table->ownerName.empty() || table->ownerName == data->userName) {
        openOrder(table);
        return;
    }
    // Another waiter's table: only what the signed-in waiter's permissions allow is offered.
    tableOptions.clear();
    for (const char* key :
         {DataManager::kOptionOrderForPrivateTable, DataManager::kOptionPaymentForPrivateTable}) {
        GeneralManagerObject* option = data->getGeneralManagerObject(key);
        // An option the data manager does not have is left out just like one the waiter has no
        // permission for.
        if (option && data->checkPermission(key, table->ownerName)) {
            tableOptions.pushBack(option);
        }
    }
    if (tableOptions.empty()) {
        OAPopup::showNotice("notification_not_allowed_to_do_something_for_this_function");
        return;
    }
    std::vector<std::string> titles;
    // Titles are taken from tableOptions in its own order, since the popup reports a choice only
    // by its index, which is looked up in that same list.
    for (GeneralManagerObject* option : tableOptions) {
        titles.push_back(option->title);
    }
    tablePopup->reloadData(TABLE_POPUP_TEXT_LIST, {}, titles);
    tablePopup->show();
}

void TablesViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void TablesViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tableOptions.size() || !selectedTable) {
        return;
    }
    // The key decides, not the index: when only payment is permitted it is the sole entry, so
    // index 0 means payment and not ordering.
    const std::string& key = tableOptions[static_cast<std::size_t>(index)]->key;
    // Set on the table before openOrder hands it over, so the mode is in place when the order
    // opens.
    selectedTable->accessMode = key == DataManager::kOptionOrderForPrivateTable
                                    ? TABLE_ACCESS_ORDER_FOR_OTHER
                                    : TABLE_ACCESS_PAYMENT_FOR_OTHER;
    popup->hide(OATablePopup::Animated::Yes);
    openOrder(selectedTable);
}

void TablesViewController::openOrder(TableObject* table) {
    Navigator::get().openOrder(table);
}

// --- Side panel ---

void TablesViewController::checkToInitPanelInterface() {
    // Built on the first opening and reused afterwards; closing the panel only hides it.
    if (panelSheet) {
        return;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float panelWidth = dx(kPanelWidth);

    // The panel slides in from the left over a dim; a tap beside it closes it.
    panelSheet = ModalSheet::create(Size(panelWidth, visible.height), ModalSheet::Edge::Left);
    panelSheet->dismissCallback = [this] { tapDismissPanel(); };
    addChild(panelSheet, ModalSheet::kZOrder);
    Node* panel = panelSheet->getSheet();
    panel->addChild(LayerColor::create(Color4B(theme::BarGrey, kPanelOpacity), panelWidth, visible.height),
                    0);

    auto stripe = LayerColor::create(Color4B(theme::AccentGreen, 255), dx(kPanelStripeWidth), visible.height);
    stripe->setPosition(panelWidth - dx(kPanelStripeWidth), 0);
    panel->addChild(stripe);

    const std::function<void()> actions[] = {[this] { tapChangeTable(); }, [this] { tapMergeTable(); },
                                             [this] { tapBusyTables(); },  [this] { tapAllTables(); },
                                             [this] { tapMyShift(); },     [this] { tapAllReceipts(); },
                                             [this] { tapExit(); }};
    // Addresses of the members, so the loop can store each button where it belongs. The loop runs
    // over kPanelEntries, and this array and the actions must have as many elements in the same
    // order.
    RefPtr<ImageButton>* buttons[] = {&btnChangeTable, &btnMergeTable, &btnBusyTables,  &btnAllTables,
                                      &btnMyShift,     &btnAllReceipts, &btnExit};
    for (std::size_t i = 0; i < std::size(kPanelEntries); ++i) {
        const PanelEntry& entry = kPanelEntries[i];
        RefPtr<ImageButton> button = makeButton(entry.icon, actions[i]);
        // Exit also serves as the screen's back button. Comparing the member's address keeps this
        // right when the entries change places.
        if (buttons[i] == &btnExit) {
            setBackButton(button.get(), actions[i]);
        }
        button->setScale(designScale.y);
        const float centreY = visible.height - dy(entry.centreFromTop);
        button->setPosition(panelWidth / 2, centreY);
        panel->addChild(button, 1);
        *buttons[i] = button;

        // A caption wider than the panel gets smaller instead of running off its edge.
        auto caption = Label::createWithTTF(localized(entry.captionKey), theme::FontCond, dy(24),
                                            Size(panelWidth - dx(2 * kPanelStripeWidth), 0),
                                            TextHAlignment::Center, TextVAlignment::Top);
        caption->setOverflow(LabelOverflow::Shrink);
        caption->setWrap(LabelWrap::Off);
        caption->setTextColor(Color4B(255, 255, 255, 255));
        caption->setAnchorPoint({0.5f, 1});
        // The caption hangs from the button's lower edge. The content size does not include the
        // scale, so it is multiplied in: an icon 80 high at scale 1.5 puts the caption 60 below
        // the centre.
        caption->setPosition(panelWidth / 2, centreY - button->getContentSize().height * designScale.y / 2);
        panel->addChild(caption, 1);
        // Makes a tap on the caption count as a tap on its button.
        button->addTouchArea(caption.get());
    }
}

void TablesViewController::tapMenu() {
    checkToInitPanelInterface();
    panelSheet->show();
}

void TablesViewController::hidePanelInterface(ModalSheet::Animated how) {
    // The panel does not exist before its first opening, and the tap methods that call this are
    // public, so they may run without it.
    if (panelSheet) {
        panelSheet->hide(how);
    }
}

void TablesViewController::tapDismissPanel() {
    hidePanelInterface(ModalSheet::Animated::Yes);
}

void TablesViewController::tapChangeTable() {
    // Closed without animation because another screen opens at once; the panel is then already
    // away when the waiter comes back.
    hidePanelInterface(ModalSheet::Animated::No);
    Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_CHANGE_FROM);
}

void TablesViewController::tapMergeTable() {
    hidePanelInterface(ModalSheet::Animated::No);
    Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_MERGE_FROM);
}

void TablesViewController::showAllRooms(TablesFilter which) {
    // Without a selected room nothing has been loaded yet, so the tap does nothing and leaves the
    // panel open. The selected room itself is kept, and a later tap on a room tile returns to the
    // view of one room.
    if (!selectedRoom) {
        return;
    }
    hidePanelInterface(ModalSheet::Animated::Yes);
    filter = which;
    scrollToTop = true;
    loadInterface();
}

void TablesViewController::tapBusyTables() {
    showAllRooms(TablesFilter::BusyTablesOfAllRooms);
}

void TablesViewController::tapAllTables() {
    showAllRooms(TablesFilter::AllTablesOfAllRooms);
}

void TablesViewController::tapAllReceipts() {
    hidePanelInterface(ModalSheet::Animated::No);
    Navigator::get().openReceipts();
}

void TablesViewController::tapMyShift() {
    hidePanelInterface(ModalSheet::Animated::No);
    Navigator::get().openShift();
}

void TablesViewController::tapExit() {
    // Signing out: nobody is signed in until the next sign-in succeeds, so neither the sign-in
    // guard nor any permission check sees the previous waiter.
    DataManager::getInstance()->clearSignedInUser();
    // Stops the refresh, so that no tick asks for tables after the waiter is gone; the next
    // loadInterface schedules it again.
    unschedule(kRefreshKey);
    Navigator::get().showSignIn();
}
