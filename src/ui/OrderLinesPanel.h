#pragma once

#include "engine/ListView.h"
#include "objects/DishObject.h"
#include "objects/ReceiptObject.h"
#include "ui/ReceiptRowViewCell.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The open lines of a table on the order screen: one row per line and per sub-line (options,
// extras, notes), the first line at the top and an empty row after the last one. Tapping a
// dish's row selects it or lets it go again; the selection follows each line across reloads
// by its id. A course title's row is not selected but reported, to be renamed or removed.
class OrderLinesPanel : public engine::Node,
                        public engine::ListViewDataSource,
                        public engine::ListViewDelegate {
public:
    // `viewSize` is the list's size; rows are `rowHeight` high with `margin` between columns.
    static engine::RefPtr<OrderLinesPanel> create(engine::Size viewSize, float rowHeight, float margin,
                                                  engine::Vec2 scale);

    // Shows the lines of `receipt` (none without one): of every guest, or only those of
    // `guestPosition`. Call reload to show them.
    void setLines(const ReceiptObject* receipt, const std::optional<std::string>& guestPosition);
    void reload(engine::ListView::ReloadOffset offset);
    // Shows the last line.
    void scrollToEnd();
    void clearSelection();

    const engine::RefVector<DishObject>& getLines() const { return lines; }
    const engine::RefVector<DishObject>& getSelectedLines() const { return selectedLines; }
    // The selected lines' ids, in the order they were selected.
    std::vector<std::string> selectedIds() const;
    engine::ListView* getList() const { return list.get(); }
    // The cell showing line `index`, or null when it is out of sight.
    ReceiptRowViewCell* cellForLine(std::size_t index) const;

    // A dish's row was selected or let go.
    std::function<void()> selectionCallback;
    // A course title's row was tapped.
    std::function<void(DishObject* title)> courseTitleCallback;

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

protected:
    OrderLinesPanel() = default;
    friend class engine::Node;
    bool init(engine::Size viewSize, float rowHeight, float margin, engine::Vec2 scale);

private:
    void tapRow(ReceiptRowViewCell* cell);
    void fillRow(ReceiptRowViewCell* cell, std::size_t row);

    engine::Vec2 scale;
    engine::Size cellSize;
    std::vector<engine::Size> columnSizes;
    float margin = 0;
    engine::RefVector<DishObject> lines;
    engine::RefVector<DishObject> selectedLines;
    engine::RefVector<ReceiptRowViewCell> selectedCells;
    engine::RefPtr<engine::ListView> list;
};
