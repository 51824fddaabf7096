#pragma once

#include "engine/ListView.h"
#include "ui/ModalSheet.h"

#include <cstddef>
#include <functional>
#include <string>

// A sheet from the bottom edge holding one list: the options of a bill, the sizes of a dish,
// the actions for the selected lines. The owner says where the list lies on the sheet and how
// high its rows are, supplies the rows through `rowCount` and `makeRow`, and hears of a tapped
// row through `rowCallback`. Anything else on the sheet (a bar of buttons above the list) the
// owner adds to getSheet().
class ListSheet : public ModalSheet, public engine::ListViewDataSource, public engine::ListViewDelegate {
public:
    struct Layout {
        engine::Size sheetSize;
        // The list's bottom edge on the sheet and its height; it is as wide as the sheet.
        float listBottom = 0;
        float listHeight = 0;
        // Every row is as wide as the list and this high (gaps between rows included).
        float rowHeight = 0;
        engine::Color3B background = theme::White;
        std::uint8_t dimOpacity = theme::SheetDimOpacity;
    };

    static engine::RefPtr<ListSheet> create(const Layout& layout);

    // Reads the rows again from the top and slides the sheet in unless it is shown.
    void showRows();
    engine::ListView* getList() const { return list.get(); }

    std::function<std::size_t()> rowCount;
    // The cell of `row`; it is built anew for every reload.
    std::function<engine::RefPtr<engine::ListViewCell>(std::size_t row)> makeRow;
    // A tap on a row, with the point in the row's cell (a row may hold two choices).
    std::function<void(std::size_t row, engine::Vec2 pointInRow)> rowCallback;

    // A row of the icon-and-title kind: the icon centred on a block at the left, the title after
    // it on green, white and shrunk to fit. `scale` is the screen's design factors.
    struct IconRow {
        std::string icon;
        std::string title;
        engine::Color3B iconBlock = theme::Black;
        // A thin grey strip between the block and the title.
        bool strip = false;
        float designFontSize = 45;
        // The title's width in pixels.
        float titleWidth = 0;
    };
    static engine::RefPtr<engine::ListViewCell> makeIconRow(const IconRow& row, engine::Size rowSize,
                                                            float gap, engine::Vec2 scale);

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

protected:
    ListSheet() = default;
    friend class engine::Node;
    bool init(const Layout& layout);

private:
    float rowHeight = 0;
    engine::RefPtr<engine::ListView> list;
};
