#pragma once

#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Node.h"
#include "objects/DishGroupObject.h"
#include "objects/DishObject.h"
#include "ui/ReceiptRowViewCell.h"
#include "ui/RowSelection.h"

#include <functional>
#include <vector>

// The list page of the menu manager: the dish groups (order, name, colour, course type) or one
// group's items (number, name, price, colour, service department), one row per record and an
// empty spacer row at the bottom, the column captions in the lower part of the top bar. A tap
// selects a row, a second tap lets it go; the selection follows its record (by id) when the
// list is shown again. The panel reports every change of the selection to its owner.
class MenuListPanel : public engine::Node,
                      public engine::ListViewDataSource,
                      public engine::ListViewDelegate {
public:
    enum class Kind { Groups, Items };

    // `scale` turns design units into pixels; the captions go into `topBar`, the list fills the
    // space between the bars.
    static engine::RefPtr<MenuListPanel> create(Kind kind, engine::Size visible, engine::Vec2 scale,
                                                engine::Node* topBar);

    // The records the list shows; the selection follows its record into them, or ends.
    void showGroups(const engine::RefVector<DishGroupObject>& groups);
    void showItems(const engine::RefVector<DishObject>& items);
    // The captions in the language chosen now.
    void localizeHeads();
    const std::vector<engine::RefPtr<engine::Label>>& getColumnHeads() const { return columnHeads; }

    DishGroupObject* selectedGroup() const { return groupSelection.record(); }
    DishObject* selectedItem() const { return itemSelection.record(); }
    bool hasSelection() const { return groupSelection || itemSelection; }
    void clearSelection();
    void tapRow(ReceiptRowViewCell* cell);
    void releaseSelection();

    const engine::RefVector<DishGroupObject>& getGroups() const { return groups; }
    const engine::RefVector<DishObject>& getItems() const { return items; }
    engine::ListView* getList() const { return list.get(); }

    // The selection changed (a tap, not a reload).
    std::function<void()> selectionCallback;

    std::size_t numberOfRows(engine::ListView* view) override;
    engine::Size sizeForRow(engine::ListView* view, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* view, std::size_t position) override;
    void onCellTouched(engine::ListView* view, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

protected:
    MenuListPanel() = default;
    friend class engine::Node;
    bool init(Kind kind, engine::Size visible, engine::Vec2 scale, engine::Node* topBar);

private:
    std::size_t recordCount() const { return kind == Kind::Groups ? groups.size() : items.size(); }

    Kind kind = Kind::Groups;
    engine::Vec2 scale{1, 1};
    engine::RefVector<DishGroupObject> groups;
    engine::RefVector<DishObject> items;
    RowSelection<DishGroupObject> groupSelection{&DishGroupObject::id};
    RowSelection<DishObject> itemSelection{&DishObject::id};
    std::vector<engine::Size> columnSizes;
    float columnGap = 0;
    std::vector<engine::RefPtr<engine::Label>> columnHeads;
    engine::RefPtr<engine::ListView> list;
};
