#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/CustomerObject.h"
#include "objects/DishObject.h"
#include "objects/TableObject.h"
#include "ui/CustomerPopup.h"
#include "ui/TableTileGrid.h"

#include <string>
#include <vector>

// The table chooser, one screen in the ways a waiter moves orders: changing a table (the table
// to give up, then the new one), merging tables (the tables to merge away, then the one they go
// into), and moving lines or a guest to another table. It shows the tables the waiter may
// choose, read fresh from the database when it opens, as the overview's tiles; the waiter
// selects them and accepts, and the screen asks the executor to carry out the move, which
// checks everything again under its locks.
enum class SelectTableQueryType {
    None,
    TableList,
    ChangeTable,
    MergeTables,
    MoveDishes,
    MoveGuest,
    SourcePositions,
    TargetPositions
};

class SelectTableViewController : public RequestViewController<SelectTableQueryType>,
                                  public CustomerPopupDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene(ENUM_SELECT_TABLE_TYPE type);

    // Set before the screen is shown: the tables chosen in the first step, or the order screen's
    // table; and the order lines to move.
    void setFromTableObjects(const engine::RefVector<TableObject>& tables);
    void setFromDishObjects(const engine::RefVector<DishObject>& dishes);

    void tapAccept();
    void tapExit();
    void tapTableItemView(TableItemView* tile);

    // CustomerPopupDelegate: the guest positions to move from and to.
    void onTapDismissCustomerPopupCallback(CustomerPopup* popup) override;
    void onTapCellCustomerPopupCallback(CustomerPopup* popup, CustomerItemView* item) override;

    // Read by tests.
    ENUM_SELECT_TABLE_TYPE getType() const { return type; }
    const engine::RefVector<TableObject>& getCandidates() const { return candidates; }
    const engine::RefVector<TableObject>& getSelectedTables() const { return selectedTables; }
    const engine::RefVector<TableObject>& getSourceTables() const { return sourceTables; }
    TableTileGrid* getGrid() const { return grid.get(); }
    engine::ImageButton* getAcceptButton() const { return btnAccept.get(); }
    engine::Label* getTitleLabel() const { return lblTitle.get(); }
    // Whether the accept button is (becoming) visible.
    bool isAcceptOffered() const { return acceptOffered; }
    CustomerPopup* getSourcePopup() const { return sourcePopup.get(); }
    CustomerPopup* getTargetPopup() const { return targetPopup.get(); }

protected:
    SelectTableViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    using BaseViewController::init;
    bool init(ENUM_SELECT_TABLE_TYPE chosenType);
    void initInterface() override;
    void loadData() override;

private:
    bool choosesSeveral() const { return type == ENUM_SELECT_TABLE_TYPE_MERGE_FROM; }
    void applyTableRows(const engine::Rows& rows);
    void updateBottomBar(bool animated);
    std::vector<std::string> changeTableParams() const;
    std::vector<std::string> mergeTablesParams() const;
    void handleMoveDone(SelectTableQueryType done);
    // The distinct guest positions of `table`'s lines.
    static std::vector<std::string> usedPositionsParams(const TableObject* table);
    // Marks the positions with lines (and the whole table when any has them) and shows the plan.
    void applyUsedPositions(const engine::Rows& rows, TableObject* table,
                            engine::RefVector<CustomerObject>& positions, CustomerPopup* popup);
    TableObject* targetTable() const { return selectedTables.size() == 1 ? selectedTables.front() : nullptr; }
    TableObject* sourceTable() const { return sourceTables.size() == 1 ? sourceTables.front() : nullptr; }
    std::vector<std::string> moveDishesParams() const;
    std::vector<std::string> moveGuestParams() const;

    ENUM_SELECT_TABLE_TYPE type = ENUM_SELECT_TABLE_TYPE_CHANGE_FROM;
    engine::RefVector<TableObject> sourceTables;
    engine::RefVector<DishObject> dishes;
    engine::RefVector<TableObject> candidates;
    engine::RefVector<TableObject> selectedTables;
    bool acceptOffered = false;
    engine::RefVector<CustomerObject> sourcePositions;
    engine::RefVector<CustomerObject> targetPositions;
    engine::RefPtr<CustomerObject> sourcePosition;
    engine::RefPtr<CustomerObject> targetPosition;
    engine::RefPtr<CustomerPopup> sourcePopup;
    engine::RefPtr<CustomerPopup> targetPopup;

    engine::RefPtr<TableTileGrid> grid;
    engine::RefPtr<engine::Label> lblTitle;
    engine::RefPtr<engine::ImageButton> btnExit;
    engine::RefPtr<engine::ImageButton> btnAccept;
    BarButton accept;
};
