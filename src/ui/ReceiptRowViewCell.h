#pragma once

#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListViewCell.h"
#include "engine/Scene.h"

#include <string>
#include <vector>

class DishObject;
class ReceiptRowViewCell;

class ReceiptRowViewCellDelegate {
public:
    virtual ~ReceiptRowViewCellDelegate() = default;
    // The row's delete button was tapped (the click has played).
    virtual void tapDeleteReceiptRowViewCellCallback(ReceiptRowViewCell* cell) = 0;
};

// The row that the list screens share: a coloured background with text columns laid out from the
// left, the last one right-aligned and bold. A row can instead show one title across it (a left
// title, or a centred header on its own colours), strike its record out, show a colour swatch in a
// column and carry a delete button.
//
// Lists reuse cells, so whoever fills a cell sets its index, highlight, record, titles and strike
// line every time.
class ReceiptRowViewCell : public engine::ListViewCell {
public:
    // `columns`: the size of each text column, left to right; `margin`: the gap before the first
    // column and between columns; `unit`: the screen's design scale (x factor, y factor).
    static engine::RefPtr<ReceiptRowViewCell>
    create(engine::Size cellSize, const std::vector<engine::Size>& columns, float margin, engine::Size unit);
    // The heads of the columns these rows show, in `header` at height `y`: one label of
    // `fontSize` and `headHeight` a column, placed as the rows place their columns (the last one
    // right-aligned), shrinking a head too wide for its column. Their texts are the caller's.
    static std::vector<engine::RefPtr<engine::Label>> makeColumnHeads(engine::Node* header,
                                                                      const std::vector<engine::Size>& columns,
                                                                      float margin, float fontSize, float headHeight,
                                                                      float y);

    void setDelegate(ReceiptRowViewCellDelegate* delegate) { this->delegate = delegate; }
    ReceiptRowViewCellDelegate* getDelegate() const { return delegate; }
    // Drops the delegate, for an owner that is done with the cell. Leaving the list (a scrolled-out
    // cell waiting for reuse) keeps it.
    void releaseAll() { delegate = nullptr; }

    // Odd indexes are white, even ones grey.
    void setIndex(int index);
    int getIndex() const { return index; }
    void setOn();  // highlighted green
    void setOn2(); // highlighted blue
    void setOff(); // back to the colour of the index
    bool isOn() const { return on; }

    // Fills one column (ignored outside 0..columns - 1) and hides the row title. The text is red
    // while the record is an order line not yet sent to the kitchen; such a line highlighted blue
    // shows on the theme's pair for selected unsent lines.
    void setTitle(const std::string& text, int column);
    // One left-aligned title across the row. The column texts stay; callers empty them.
    void setRowTitle(const std::string& text);
    // One centred title across the row, in `textColor` on `backgroundColor`.
    void setHeaderTitle(const std::string& text, engine::Color3B textColor, engine::Color3B backgroundColor);
    // Strikes the record out: always when `onlyIfDeleted` is false, otherwise only a deleted record.
    // A sub-line of a row with two or more columns is struck after its first column.
    void checkToShowHLine(bool onlyIfDeleted);
    void setBgColor(engine::Color3B color);
    // A swatch in `column`, made once; setSelectionColor colours it.
    void loadSelectionColor(int column);
    void setSelectionColor(engine::Color3B color);
    // Adds the delete button once.
    void loadDeleteButton();

    // The record the row shows: an order line (DishObject) or a screen's own record. It is retained
    // while the cell shows it; the cell itself only looks at order lines.
    engine::RefPtr<engine::Ref> record;
    DishObject* getDishObject() const;

    // For layout and tests.
    engine::Label* getColumnLabel(int column) const;
    engine::Label* getRowTitleLabel() const { return rowTitle.get(); }
    engine::Node* getFullStrikeLine() const { return fullLine.get(); }
    engine::Node* getShortStrikeLine() const { return shortLine.get(); }
    engine::Node* getSelectionSwatch() const { return selectionColor.get(); }
    engine::ImageButton* getDeleteButton() const { return deleteButton.get(); }
    engine::Color3B getBgColor() const;
    int getColumnCount() const { return static_cast<int>(columnSizes.size()); }
    float getFontSize() const { return fontSize; }
    engine::Color3B getHeaderTextColor() const { return headerTextColor; }
    engine::Color3B getHeaderBgColor() const { return headerBgColor; }

    static constexpr engine::Color3B kOddColor{255, 255, 255};
    static constexpr engine::Color3B kEvenColor{204, 204, 204};
    static constexpr engine::Color3B kOnColor{138, 197, 86};
    static constexpr engine::Color3B kOn2Color{7, 114, 183};

protected:
    ReceiptRowViewCell() = default;
    friend class engine::Node;
    bool init(engine::Size cellSize, const std::vector<engine::Size>& columns, float margin,
              engine::Size unit);

private:
    engine::Color3B indexColor() const;
    bool showsUnsentLine() const;
    // The columns' text colour and, when highlighted blue, the background, from the record and
    // the highlight.
    void applyLineColors();
    engine::Label* ensureRowTitle();
    void tapDelete(engine::Ref* sender, engine::TouchEventType type);

    engine::Size cellSize;
    std::vector<engine::Size> columnSizes;
    float margin = 0;
    engine::Size unit;
    int index = 0;
    bool on = false;
    bool onBlue = false;
    float fontSize = 0;
    engine::Color3B headerTextColor = engine::Color3B::BLACK;
    engine::Color3B headerBgColor = engine::Color3B::WHITE;
    engine::RefPtr<engine::LayerColor> background;
    std::vector<engine::RefPtr<engine::Label>> columnLabels;
    engine::RefPtr<engine::LayerColor> fullLine;
    engine::RefPtr<engine::LayerColor> shortLine;
    engine::RefPtr<engine::ImageButton> deleteButton;
    engine::RefPtr<engine::LayerColor> selectionColor;
    engine::RefPtr<engine::Label> rowTitle;
    ReceiptRowViewCellDelegate* delegate = nullptr;
};
