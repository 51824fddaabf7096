#include "screens/TablesViewController.h"

#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/TablesManager.h"
#include "database/DatabaseUtils.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "utils/SoundUtils.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

using namespace engine;

namespace {

constexpr Color3B kBarGrey{77, 77, 77};
constexpr Color3B kAccentGreen{138, 197, 86};
constexpr const char* kFontCond = "fonts/MyriadPro-Cond.ttf";
constexpr const char* kFontRegular = "fonts/MyriadPro-Regular.ttf";
constexpr const char* kTransparentPixel = "images/imgs/img_pixel_transparent.png";

// Design-frame layout.
constexpr float kTopBarHeight = 98;
constexpr float kRoomStripHeight = 206;
constexpr float kRoomTileHeight = 102;
constexpr float kRoomTileGap = 2;
constexpr int kRoomsPerRow = 4;
constexpr std::size_t kMinRoomRows = 2;
constexpr float kTableTileSide = 122;
constexpr float kTableMinGap = 27;
constexpr float kTableRowHeight = 136;
constexpr float kTableTopRowHeight = 150;
constexpr float kPanelWidth = 158;
constexpr float kPanelStripeWidth = 3;
constexpr uint8_t kPanelOpacity = 242;
constexpr uint8_t kPanelDimOpacity = 127;

constexpr int kZContent = 0;
constexpr int kZTopBar = 1;
constexpr int kZPanel = 2;

struct PanelEntry {
    const char* icon;
    float centreFromTop;
    const char* captionKey;
};
constexpr PanelEntry kPanelEntries[] = {
    {"images/icos/ico_panel_change_table.png", 47, "btn_change_table"},
    {"images/icos/ico_panel_merge_table.png", 171, "btn_merge_table"},
    {"images/icos/ico_panel_busy_tables.png", 311, "btn_busy_tables"},
    {"images/icos/ico_panel_all_tables.png", 456, "btn_all_tables"},
    {"images/icos/ico_panel_all_receipts.png", 739, "btn_all_receipts"},
    {"images/icos/ico_panel_exit.png", 1004, "btn_exit"},
};

TablesViewController::TableSceneFactory& orderFactory() {
    static TablesViewController::TableSceneFactory factory;
    return factory;
}

TablesViewController::SelectTableSceneFactory& selectTableFactory() {
    static TablesViewController::SelectTableSceneFactory factory;
    return factory;
}

TablesViewController::SceneFactory& receiptsFactory() {
    static TablesViewController::SceneFactory factory;
    return factory;
}

std::string localized(const std::string& key) {
    return LanguageManager::getInstance()->getStringForKey(key);
}

// Row p of a bottom-up list shows data row (rows - 1 - p), so data row 0 is at the top.
std::size_t dataRowOf(std::size_t position, std::size_t rows) {
    return rows - 1 - position;
}

} // namespace

const std::vector<std::string>& TablesViewController::tableListColumns() {
    static const std::vector<std::string> columns = {
        "id",        "name",        "taichohaymangve", "vitritronghayngoainha", "trangthai",
        "thoigian",  "giam",        "sokhachhang",     "nguoigiaohang",         "vitri",
        "soghengoi", "daprintchua", "username"};
    return columns;
}

RefPtr<Scene> TablesViewController::createScene() {
    return wrapInScene(createWith<TablesViewController>());
}

void TablesViewController::setOrderSceneFactory(TableSceneFactory factory) {
    orderFactory() = std::move(factory);
}

void TablesViewController::setSelectTableSceneFactory(SelectTableSceneFactory factory) {
    selectTableFactory() = std::move(factory);
}

void TablesViewController::setReceiptsSceneFactory(SceneFactory factory) {
    receiptsFactory() = std::move(factory);
}

int TablesViewController::columnCount(float visibleWidth, float tileSide, float minGap) {
    if (tileSide <= 0) {
        return 1;
    }
    int count = static_cast<int>(std::floor(visibleWidth / tileSide));
    if (visibleWidth - static_cast<float>(count) * tileSide < minGap * static_cast<float>(count + 1)) {
        --count;
    }
    return std::max(count, 1);
}

bool TablesViewController::init() {
    if (!BaseViewController::init()) {
        return false;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;

    tileSize = Size(dy(kTableTileSide), dy(kTableTileSide));
    columns = columnCount(width, tileSize.width, dy(kTableMinGap));
    tileGap = (width - static_cast<float>(columns) * tileSize.width) / static_cast<float>(columns + 1);
    roomTileGap = dx(kRoomTileGap);
    roomTileSize = Size((width - 3 * roomTileGap) / kRoomsPerRow, dy(kRoomTileHeight));

    addChild(LayerColor::create(Color4B(255, 255, 255, 255), width, height), kZContent);

    auto topBar = LayerColor::create(Color4B(kBarGrey, 255), width, dy(kTopBarHeight));
    topBar->setPosition(0, height - dy(kTopBarHeight));
    addChild(topBar, kZTopBar);

    btnMenu = makeButton("images/icos/ico_tables_menu.png");
    btnMenu->setScale(designScale.y);
    btnMenu->setPosition(dx(49), dy(kTopBarHeight) - dy(49));
    topBar->addChild(btnMenu);

    lblUserName =
        Label::createWithTTF("", kFontRegular, dy(46), {}, TextHAlignment::Right, TextVAlignment::Center);
    lblUserName->setTextColor(Color4B(255, 255, 255, 255));
    lblUserName->setAnchorPoint({1, 0.5f});
    lblUserName->setPosition(width - dx(71), dy(kTopBarHeight) / 2);
    topBar->addChild(lblUserName);

    roomList = ListView::create(this, Size(width, dy(kRoomStripHeight)));
    roomList->setDelegate(this);
    roomList->setPosition(0, height - dy(kTopBarHeight) - dy(kRoomStripHeight));
    roomList->setVisible(false);
    addChild(roomList, kZContent);

    tableList = ListView::create(this, Size(width, height - dy(kTopBarHeight)));
    tableList->setDelegate(this);
    tableList->setPosition(0, 0);
    addChild(tableList, kZContent);
    return true;
}

void TablesViewController::initInterface() {
    tablePopup = OATablePopup::create();
    tablePopup->setDelegate(this);
    addChild(tablePopup, OATablePopup::kZOrder);
}

void TablesViewController::loadData() {
    // The rooms come first (their answer asks for the tables); a screen still without rooms,
    // for example after a first connect that failed, asks for them again.
    if (firstEntry || rooms.empty()) {
        scrollToTop = true;
        executeQueryType(QueryType::RoomList);
    } else {
        executeQueryType(QueryType::TableList);
    }
}

void TablesViewController::runReentrySteps() {
    loadInterface();
    loadData();
}

void TablesViewController::executeQueryType(QueryType type) {
    std::vector<std::string> params;
    if (type == QueryType::RoomList) {
        params = {kRoomListStatement, "vitri"};
    } else if (type == QueryType::TableList) {
        params.push_back(kTableListStatement);
        const auto& columnNames = tableListColumns();
        params.insert(params.end(), columnNames.begin(), columnNames.end());
    } else {
        return;
    }
    if (sendRequest(DatabaseUtils::QUERY_TYPE_SELECT, std::move(params))) {
        pendingQueryType = type;
    }
}

void TablesViewController::updateTablesTimer(float /*interval*/) {
    if (DatabaseUtils::isQuerying) {
        return; // the answer on its way redraws the screen; the next tick asks again
    }
    executeQueryType(rooms.empty() ? QueryType::RoomList : QueryType::TableList);
}

void TablesViewController::onFinishExecutingQueryCallback(const Rows& rows) {
    const QueryType answered = pendingQueryType;
    pendingQueryType = QueryType::None;
    switch (answered) {
    case QueryType::RoomList:
        applyRoomRows(rows);
        executeQueryType(QueryType::TableList);
        break;
    case QueryType::TableList:
        applyTableRows(rows);
        break;
    case QueryType::None:
        break;
    }
}

void TablesViewController::onFailConnectingDatabaseCallback(int /*code*/, const std::string& /*message*/) {
    pendingQueryType = QueryType::None;
}

void TablesViewController::onFailExecutingQueryCallback(int /*code*/, const std::string& /*message*/) {
    pendingQueryType = QueryType::None;
}

void TablesViewController::applyRoomRows(const Rows& rows) {
    TablesManager* catalogue = TablesManager::getInstance();
    catalogue->rooms.clear();
    for (const Row& row : rows) {
        if (!RowConversions::has(row, "vitri")) {
            continue; // tables without a room are never shown
        }
        auto room = RoomObject::create();
        room->roomName = RowConversions::text(row, "vitri");
        room->roomTitle = room->roomName;
        catalogue->rooms.pushBack(room);
    }
    rooms = catalogue->rooms;
    updateRoomStripLayers();
    roomList->reloadData(ListView::ReloadOffset::Reset);
}

void TablesViewController::applyTableRows(const Rows& rows) {
    TablesManager* catalogue = TablesManager::getInstance();
    // Orders already loaded for a table stay with it as long as the table keeps its id.
    std::unordered_map<std::string, TableObject*> previousById;
    const RefVector<TableObject> previous = catalogue->allTables;
    for (TableObject* table : previous) {
        previousById.emplace(table->tableId, table);
    }
    for (RoomObject* room : rooms) {
        room->busyTables.clear();
        room->allTables.clear();
    }
    catalogue->busyTables.clear();
    catalogue->allTables.clear();

    for (const Row& row : rows) {
        RefPtr<TableObject> table = RowConversions::tableFromRow(row);
        RoomObject* room = nullptr;
        if (rooms.size() == 1) {
            room = rooms.front();
        } else {
            for (RoomObject* candidate : rooms) {
                if (candidate->roomTitle == table->roomName) {
                    room = candidate;
                    break;
                }
            }
        }
        if (!room) {
            continue;
        }
        if (!table->isEmpty) {
            room->busyTables.pushBack(table);
            catalogue->busyTables.pushBack(table);
        }
        room->allTables.pushBack(table);
        catalogue->allTables.pushBack(table);

        auto old = previousById.find(table->tableId);
        if (old != previousById.end() && old->second->currentReceipt != table->currentReceipt) {
            ReceiptObject* from = old->second->currentReceipt;
            table->currentReceipt->lines = from->lines;
            table->currentReceipt->amount = from->amount;
        }
    }
    loadInterface();
}

void TablesViewController::loadInterface() {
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
        shownTables = selectedRoom ? selectedRoom->allTables : RefVector<TableObject>();
        break;
    }

    // A grid whose rows all fitted (the empty grid of the first entry among them) cannot have
    // been scrolled: it stays at its top. Keeping its offset would put the bottom of a longer
    // list in view, since the list's offset counts from the content's bottom.
    const bool gridFitted = tableList->contentHeight() <= tableList->getViewSize().height;
    updateRoomStripLayers();
    roomList->reloadData(ListView::ReloadOffset::Keep);
    tableList->reloadData(scrollToTop || gridFitted ? ListView::ReloadOffset::Reset
                                                    : ListView::ReloadOffset::Keep);
    scrollToTop = false;
}

void TablesViewController::updateRoomStripLayers() {
    const Size visible = Director::getInstance().getVisibleSize();
    const bool strip = hasRoomStrip();
    roomList->setVisible(strip);
    const float below = visible.height - dy(kTopBarHeight) - (strip ? dy(kRoomStripHeight) : 0);
    if (std::fabs(tableList->getViewSize().height - below) > 0.01f) {
        tableList->setViewSize(Size(visible.width, below));
    }
}

// --- Lists ---

std::size_t TablesViewController::numberOfRows(ListView* list) {
    if (list == roomList.get()) {
        const std::size_t filled = (rooms.size() + kRoomsPerRow - 1) / kRoomsPerRow;
        return std::max(filled, kMinRoomRows);
    }
    const std::size_t perRow = static_cast<std::size_t>(columns);
    return (shownTables.size() + perRow - 1) / perRow;
}

Size TablesViewController::sizeForRow(ListView* list, std::size_t position) {
    const std::size_t rows = numberOfRows(list);
    const bool topRow = position + 1 == rows;
    const float width = list->getViewSize().width;
    if (list == roomList.get()) {
        // Each row but the top one leaves the gap above its tiles.
        return Size(width, dy(kRoomTileHeight) + (topRow ? 0 : roomTileGap));
    }
    return Size(width, dy(topRow ? kTableTopRowHeight : kTableRowHeight));
}

RefPtr<ListViewCell> TablesViewController::cellForRow(ListView* list, std::size_t position) {
    const std::size_t row = dataRowOf(position, numberOfRows(list));
    if (list == roomList.get()) {
        RefPtr<RoomRowViewCell> cell = static_cast<RoomRowViewCell*>(list->dequeueCell());
        if (!cell) {
            cell = RoomRowViewCell::create(kRoomsPerRow, roomTileSize, roomTileGap);
        }
        for (int i = 0; i < kRoomsPerRow; ++i) {
            RoomItemView* tile = cell->getRoomItemView(i);
            const std::size_t index = row * kRoomsPerRow + static_cast<std::size_t>(i);
            if (index >= rooms.size()) {
                tile->setOff();
                tile->setValid(false);
                continue;
            }
            RoomObject* room = rooms[index];
            tile->setRoomObject(room);
            tile->setValid(true);
            const bool on = filter != TablesFilter::SelectedRoom || room == selectedRoom.get();
            if (on) {
                tile->setOn();
            } else {
                tile->setOff();
            }
            if (filter == TablesFilter::SelectedRoom && room == selectedRoom.get()) {
                selectedRoomTile = tile;
            }
        }
        return cell;
    }

    RefPtr<TableRowViewCell> cell = static_cast<TableRowViewCell*>(list->dequeueCell());
    if (!cell) {
        cell =
            TableRowViewCell::create(columns, tileSize, Vec2(tileGap, dy(kTableRowHeight - kTableTileSide)));
    }
    for (int i = 0; i < columns; ++i) {
        TableItemView* tile = cell->getTableItemView(i);
        const std::size_t index = row * static_cast<std::size_t>(columns) + static_cast<std::size_t>(i);
        if (index >= shownTables.size()) {
            tile->clearTableObject();
            tile->setVisible(false);
            continue;
        }
        tile->setVisible(true);
        tile->setTableObject(shownTables[index]);
        tile->reloadData();
    }
    return cell;
}

void TablesViewController::onCellTouched(ListView* list, ListViewCell* cell, Vec2 pointInCell) {
    if (list == roomList.get()) {
        if (rooms.empty()) {
            executeQueryType(QueryType::RoomList);
            return;
        }
        if (RoomItemView* tile = static_cast<RoomRowViewCell*>(cell)->tileAtPoint(pointInCell)) {
            SoundUtils::playClick();
            tapRoomItemView(tile);
        }
        return;
    }
    if (TableItemView* tile = static_cast<TableRowViewCell*>(cell)->tileAtPoint(pointInCell)) {
        SoundUtils::playClick();
        tapTableItemView(tile);
    }
}

TableItemView* TablesViewController::tileForTable(const TableObject* table) const {
    const long index = shownTables.indexOf(table);
    if (index < 0) {
        return nullptr;
    }
    const std::size_t rows = tableList->numberOfRows();
    const std::size_t row = static_cast<std::size_t>(index) / static_cast<std::size_t>(columns);
    auto* cell = static_cast<TableRowViewCell*>(tableList->cellAtRow(rows - 1 - row));
    if (!cell) {
        return nullptr;
    }
    return cell->getTableItemView(
        static_cast<int>(static_cast<std::size_t>(index) % static_cast<std::size_t>(columns)));
}

// --- Taps ---

void TablesViewController::tapButton(Ref* sender) {
    if (sender == btnMenu.get()) {
        tapMenu();
    } else if (sender == btnDismissPanel.get()) {
        tapDismissPanel();
    } else if (sender == btnChangeTable.get()) {
        tapChangeTable();
    } else if (sender == btnMergeTable.get()) {
        tapMergeTable();
    } else if (sender == btnBusyTables.get()) {
        tapBusyTables();
    } else if (sender == btnAllTables.get()) {
        tapAllTables();
    } else if (sender == btnAllReceipts.get()) {
        tapAllReceipts();
    } else if (sender == btnExit.get()) {
        tapExit();
    }
}

void TablesViewController::tapRoomItemView(RoomItemView* tile) {
    if (!tile || !tile->getRoomObject()) {
        return;
    }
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
    loadInterface();
}

void TablesViewController::tapTableItemView(TableItemView* tile) {
    TableObject* table = tile ? tile->getTableObject() : nullptr;
    if (!table) {
        return;
    }
    selectedTable = table;
    DataManager* data = DataManager::getInstance();
    if (table->ownerName.empty() || table->ownerName == data->userName) {
        openOrder(table);
        return;
    }
    // Another waiter's table: only what the signed-in waiter's permissions allow is offered.
    tableOptions.clear();
    for (const char* key :
         {DataManager::kOptionOrderForPrivateTable, DataManager::kOptionPaymentForPrivateTable}) {
        GeneralManagerObject* option = data->getGeneralManagerObject(key);
        if (option && data->checkPermission(key, table->ownerName)) {
            tableOptions.pushBack(option);
        }
    }
    if (tableOptions.empty()) {
        OAPopup::show(localized("notification_title"),
                      localized("notification_not_allowed_to_do_something_for_this_function"));
        return;
    }
    std::vector<std::string> titles;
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
    const std::string& key = tableOptions[static_cast<std::size_t>(index)]->key;
    selectedTable->accessMode = key == DataManager::kOptionOrderForPrivateTable
                                    ? TABLE_ACCESS_ORDER_FOR_OTHER
                                    : TABLE_ACCESS_PAYMENT_FOR_OTHER;
    popup->hide(OATablePopup::Animated::Yes);
    openOrder(selectedTable);
}

void TablesViewController::openOrder(TableObject* table) {
    if (orderFactory()) {
        pushScene(orderFactory()(table));
    }
}

void TablesViewController::pushScene(RefPtr<Scene> scene) {
    if (scene) {
        Director::getInstance().pushScene(scene);
    }
}

// --- Side panel ---

void TablesViewController::checkToInitPanelInterface() {
    if (panelOverlay) {
        return;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float panelWidth = dx(kPanelWidth);

    panelOverlay = Node::create();
    panelOverlay->setContentSize(visible);
    panelOverlay->setVisible(false);
    addChild(panelOverlay, kZPanel);

    panelDim = LayerColor::create(Color4B(0, 0, 0, 0), visible.width, visible.height);
    panelOverlay->addChild(panelDim, 0);

    // The panel's column takes every touch the panel's buttons leave; the rest of the screen
    // closes the panel.
    btnPanelCatcher = ImageButton::create(kTransparentPixel);
    btnPanelCatcher->setAnchorPoint({0, 0});
    btnPanelCatcher->setContentSize(Size(panelWidth, visible.height));
    btnPanelCatcher->setPosition(0, 0);
    panelOverlay->addChild(btnPanelCatcher, 1);

    btnDismissPanel = makeButton(kTransparentPixel);
    btnDismissPanel->setAnchorPoint({0, 0});
    btnDismissPanel->setContentSize(Size(visible.width - panelWidth, visible.height));
    btnDismissPanel->setPosition(panelWidth, 0);
    panelOverlay->addChild(btnDismissPanel, 1);

    panel = LayerColor::create(Color4B(kBarGrey, kPanelOpacity), panelWidth, visible.height);
    panel->setPosition(-panelWidth, 0);
    panelOverlay->addChild(panel, 2);

    auto stripe = LayerColor::create(Color4B(kAccentGreen, 255), dx(kPanelStripeWidth), visible.height);
    stripe->setPosition(panelWidth - dx(kPanelStripeWidth), 0);
    panel->addChild(stripe);

    RefPtr<ImageButton>* buttons[] = {&btnChangeTable, &btnMergeTable,  &btnBusyTables,
                                      &btnAllTables,   &btnAllReceipts, &btnExit};
    for (std::size_t i = 0; i < std::size(kPanelEntries); ++i) {
        const PanelEntry& entry = kPanelEntries[i];
        RefPtr<ImageButton> button = makeButton(entry.icon);
        button->setScale(designScale.y);
        const float centreY = visible.height - dy(entry.centreFromTop);
        button->setPosition(panelWidth / 2, centreY);
        panel->addChild(button, 1);
        *buttons[i] = button;

        // A caption wider than the panel gets smaller instead of running off its edge.
        auto caption = Label::createWithTTF(localized(entry.captionKey), kFontCond, dy(24),
                                            Size(panelWidth - dx(2 * kPanelStripeWidth), 0),
                                            TextHAlignment::Center, TextVAlignment::Top);
        caption->setOverflow(LabelOverflow::Shrink);
        caption->setWrap(LabelWrap::Off);
        caption->setTextColor(Color4B(255, 255, 255, 255));
        caption->setAnchorPoint({0.5f, 1});
        caption->setPosition(panelWidth / 2, centreY - button->getContentSize().height * designScale.y / 2);
        panel->addChild(caption, 1);
    }
}

void TablesViewController::tapMenu() {
    checkToInitPanelInterface();
    const float panelWidth = dx(kPanelWidth);
    panel->stopAllActions();
    panelDim->stopAllActions();
    panelOverlay->setVisible(true);
    panel->setPosition(-panelWidth, 0);
    panel->runAction(MoveBy::create(kPanelSlideDuration, Vec2(panelWidth, 0)));
    panelDim->setOpacity(0);
    panelDim->runAction(FadeTo::create(kPanelSlideDuration, kPanelDimOpacity));
}

void TablesViewController::hidePanelInterface(PanelClose how) {
    if (!panelOverlay) {
        return;
    }
    const float panelWidth = dx(kPanelWidth);
    panel->stopAllActions();
    panelDim->stopAllActions();
    if (how == PanelClose::AtOnce) {
        panel->setPosition(-panelWidth, 0);
        panelDim->setOpacity(0);
        panelOverlay->setVisible(false);
        return;
    }
    panel->runAction(MoveTo::create(kPanelSlideDuration, Vec2(-panelWidth, 0)));
    Node* overlay = panelOverlay.get();
    panelDim->runAction(Sequence::create({FadeTo::create(kPanelSlideDuration, 0),
                                          CallFunc::create([overlay] { overlay->setVisible(false); })}));
}

void TablesViewController::tapDismissPanel() {
    hidePanelInterface(PanelClose::Animated);
}

void TablesViewController::tapChangeTable() {
    hidePanelInterface(PanelClose::AtOnce);
    if (selectTableFactory()) {
        pushScene(selectTableFactory()(kSelectTableTypeChange));
    }
}

void TablesViewController::tapMergeTable() {
    hidePanelInterface(PanelClose::AtOnce);
    if (selectTableFactory()) {
        pushScene(selectTableFactory()(kSelectTableTypeMerge));
    }
}

void TablesViewController::showAllRooms(TablesFilter which) {
    if (!selectedRoom) {
        return;
    }
    hidePanelInterface(PanelClose::Animated);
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
    hidePanelInterface(PanelClose::AtOnce);
    if (receiptsFactory()) {
        pushScene(receiptsFactory()());
    }
}

void TablesViewController::tapExit() {
    // Signing out: nobody is signed in until the next sign-in succeeds, so neither the sign-in
    // guard nor any permission check sees the previous waiter.
    DataManager::getInstance()->clearSignedInUser();
    unschedule(kRefreshKey);
    if (auto scene = createSignInScene()) {
        Director::getInstance().replaceScene(scene);
    }
}
