#pragma once

#include "app/BaseViewController.h"
#include "data/TablesManager.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/GeneralManagerObject.h"
#include "objects/RoomObject.h"
#include "objects/TableObject.h"
#include "ui/ModalSheet.h"
#include "ui/OATablePopup.h"
#include "ui/RoomItemView.h"
#include "ui/RoomRowViewCell.h"
#include "ui/TableItemView.h"
#include "ui/TableTileGrid.h"

#include <string>
#include <vector>

// What the panel's busy and all buttons show.
enum class TablesFilter { SelectedRoom, BusyTablesOfAllRooms, AllTablesOfAllRooms };

// The table overview, the waiter's home screen after signing in: the restaurant's rooms as a
// strip of room tiles (hidden when there is only one room) and the chosen room's tables as a
// grid of tiles, refreshed from the database every 5 seconds. Tapping a table opens its order;
// a table another waiter holds is opened only with the matching permission, chosen from a list.
// The side panel changes and merges tables, shows the busy or all tables of every room, lists
// the day's receipts and signs the waiter out.
//
// The screen fills the tables catalogue (TablesManager) that the table chooser reads. A refresh
// keeps the grid's scroll position and the orders already loaded for tables that keep their id.
// ChangeSupport asks whether the database keeps the change log; ChangeFigures reads its figures,
// ChangeLog its slots, ChangedTables the rows of the tables the slots name (TableChangeWatch).
enum class TablesQueryType {
    None,
    RoomList,
    TableList,
    ChangeSupport,
    ChangeFigures,
    ChangeLog,
    ChangedTables
};

class TablesViewController : public RequestViewController<TablesQueryType>,
                             public OATablePopupDelegate,
                             public engine::ListViewDataSource,
                             public engine::ListViewDelegate {
public:
    static constexpr float kRefreshInterval = 5.0f;
    static constexpr const char* kRefreshKey = "TablesViewController.refresh";

    static engine::RefPtr<engine::Scene> createScene();

    // The answers, taken apart from the request that asked for them (benchmarks feed them
    // directly). Room rows replace the catalogue's rooms and redraw the strip; table rows rebuild
    // every room's and the catalogue's table lists and redraw the screen.
    void applyRoomRows(const engine::Rows& rows);
    void applyTableRows(const engine::Rows& rows);

    // The 5-second refresh: asks for the rooms again while there are none. Where the database
    // keeps the change log, it reads the log's figures and, when they moved, the log's slots and
    // then the rows of the changed tables only, applied in place; the whole table list only
    // where the log cannot tell (the first look of a visit, writes lost to the log's wrap, a
    // table added, renamed or moved to another room, a read that failed). Where it does not,
    // the table list every time. It never replaces a request that is still on its way.
    void updateTablesTimer(float interval);

    void tapMenu();
    void tapDismissPanel();
    void tapChangeTable();
    void tapMergeTable();
    void tapBusyTables();
    void tapAllTables();
    void tapMyShift();
    void tapAllReceipts();
    void tapExit();
    void tapRoomItemView(RoomItemView* tile);
    void tapTableItemView(TableItemView* tile);

    // OATablePopupDelegate: the options for another waiter's table.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    // The room strip: a grid of four rooms a row, one cell a room, read from the top.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // Read by tests and benchmarks.
    const engine::RefVector<RoomObject>& getRooms() const { return rooms; }
    RoomObject* getSelectedRoom() const { return selectedRoom.get(); }
    const engine::RefVector<TableObject>& getShownTables() const { return shownTables; }
    TableObject* getSelectedTable() const { return selectedTable.get(); }
    const engine::RefVector<GeneralManagerObject>& getTableOptions() const { return tableOptions; }
    TablesFilter getFilter() const { return filter; }
    int getColumnCount() const { return tableGrid->getColumnCount(); }
    engine::Size getTileSize() const { return tableGrid->getTileSize(); }
    float getTileGap() const { return tableGrid->getTileGap(); }
    engine::ListView* getRoomList() const { return roomList.get(); }
    engine::ListView* getTableList() const { return tableGrid->getListView(); }
    OATablePopup* getTablePopup() const { return tablePopup.get(); }
    engine::Label* getUserLabel() const { return lblUserName.get(); }
    bool isPanelOpen() const { return panelSheet && panelSheet->isShown(); }
    bool isRoomStripShown() const { return roomList && roomList->isVisible(); }
    // The tile showing `table` in the grid, or null when its row is out of sight.
    TableItemView* tileForTable(const TableObject* table) const;

protected:
    TablesViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    bool init() override;
    void initInterface() override;
    void loadData() override;
    void loadInterface() override;
    // A later entry redraws what it holds first, then asks for the tables.
    void runReentrySteps() override;

private:
    void checkToInitPanelInterface();
    void hidePanelInterface(ModalSheet::Animated how);
    void showAllRooms(TablesFilter which);
    void openOrder(TableObject* table);
    void updateRoomStripLayers();
    bool hasRoomStrip() const { return rooms.size() >= 2; }
    void onQueryFailed(TablesQueryType type) override;

    // Reads the whole table list: after the log's slots where the log is kept, after asking
    // whether it is where that is not known yet.
    void startFullRead();
    void applyChangeLogRows(const engine::Rows& rows);
    void applyChangedTableRows(const engine::Rows& rows);

    // More changed tables than this are read with the whole list.
    static constexpr std::size_t kMostChangedTables = 64;

    enum class ChangeNumbers { Unknown, Kept, NotKept };
    ChangeNumbers changeNumbers = ChangeNumbers::Unknown;
    TableChangeWatch changeWatch;
    std::vector<std::string> changedNames; // the tables the log's last read named

    engine::RefVector<RoomObject> rooms;
    engine::RefPtr<RoomObject> selectedRoom;
    engine::RefPtr<RoomItemView> selectedRoomTile;
    TablesFilter filter = TablesFilter::SelectedRoom;
    bool scrollToTop = false;
    engine::RefVector<TableObject> shownTables;
    engine::RefPtr<TableObject> selectedTable;
    engine::RefVector<GeneralManagerObject> tableOptions;

    // Room strip geometry, fixed for the visible size.
    engine::Size roomTileSize;
    float roomTileGap = 0;

    engine::RefPtr<engine::ImageButton> btnMenu;
    engine::RefPtr<engine::Label> lblUserName;
    engine::RefPtr<engine::ListView> roomList;
    engine::RefPtr<TableTileGrid> tableGrid;
    engine::RefPtr<OATablePopup> tablePopup;

    // Side panel, built on its first opening.
    engine::RefPtr<ModalSheet> panelSheet;
    engine::RefPtr<engine::ImageButton> btnChangeTable;
    engine::RefPtr<engine::ImageButton> btnMergeTable;
    engine::RefPtr<engine::ImageButton> btnBusyTables;
    engine::RefPtr<engine::ImageButton> btnAllTables;
    engine::RefPtr<engine::ImageButton> btnMyShift;
    engine::RefPtr<engine::ImageButton> btnAllReceipts;
    engine::RefPtr<engine::ImageButton> btnExit;
};
