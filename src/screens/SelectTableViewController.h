#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/DishObject.h"
#include "objects/TableObject.h"
#include "ui/TableTileGrid.h"

#include <string>
#include <vector>

// The table chooser, one screen in the ways a waiter moves orders: changing a table (the table
// to give up, then the new one), merging tables (the tables to merge away, then the one they go
// into), and moving lines or a guest to another table. It shows the tables the waiter may
// choose, read fresh from the database when it opens, as the overview's tiles; the waiter
// selects them and accepts, and the screen asks the executor to carry out the move, which
// checks everything again under its locks.
enum class SelectTableQueryType { None, TableList, ChangeTable, MergeTables, MoveDishes, MoveGuest };

class SelectTableViewController : public RequestViewController<SelectTableQueryType> {
public:
    static engine::RefPtr<engine::Scene> createScene(ENUM_SELECT_TABLE_TYPE type);

    // Set before the screen is shown: the tables chosen in the first step, or the order screen's
    // table; and the order lines to move.
    void setFromTableObjects(const engine::RefVector<TableObject>& tables);
    void setFromDishObjects(const engine::RefVector<DishObject>& dishes);

    void tapAccept();
    void tapExit();
    void tapTableItemView(TableItemView* tile);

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

    ENUM_SELECT_TABLE_TYPE type = ENUM_SELECT_TABLE_TYPE_CHANGE_FROM;
    engine::RefVector<TableObject> sourceTables;
    engine::RefVector<DishObject> dishes;
    engine::RefVector<TableObject> candidates;
    engine::RefVector<TableObject> selectedTables;
    bool acceptOffered = false;

    engine::RefPtr<TableTileGrid> grid;
    engine::RefPtr<engine::Label> lblTitle;
    engine::RefPtr<engine::ImageButton> btnExit;
    engine::RefPtr<engine::Label> lblExit;
    engine::RefPtr<engine::ImageButton> btnAccept;
    engine::RefPtr<engine::Label> lblAccept;
};
