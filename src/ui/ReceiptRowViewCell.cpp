#include "ui/ReceiptRowViewCell.h"
#include "objects/DishObject.h"
#include "ui/ReadableText.h"
#include "ui/Theme.h"
#include "utils/SoundUtils.h"

using namespace engine;

namespace {
constexpr const char* kFont = "fonts/MyriadPro-Cond.ttf";
constexpr const char* kBoldFont = "fonts/MyriadPro-BoldCond.ttf";
constexpr const char* kDeleteIcon = "images/icos/ico_spice_delete.png";
constexpr engine::Color4B kBlack{0, 0, 0, 255};
} // namespace

engine::RefPtr<ReceiptRowViewCell> ReceiptRowViewCell::create(engine::Size cellSize,
                                                              const std::vector<engine::Size>& columns,
                                                              float margin, engine::Size unit) {
    return createWith<ReceiptRowViewCell>(cellSize, columns, margin, unit);
}

bool ReceiptRowViewCell::init(engine::Size size, const std::vector<engine::Size>& columns, float rowMargin,
                              engine::Size designUnit) {
    cellSize = size;
    columnSizes = columns;
    margin = rowMargin;
    unit = designUnit;
    // Text scales with the vertical factor alone: a unit height of 2 gives size 66.
    fontSize = unit.height * 33;
    setAnchorPoint({0, 0});
    setContentSize(size);

    background = engine::LayerColor::create(engine::Color4B(kOddColor, 255), size.width, size.height);
    addChild(background.get(), 0);

    const std::size_t count = columnSizes.size();
    // With margin 10 and widths 100, 200 and 80, the labels get x = 10, then 10 + 100 + 10 = 120,
    // then 120 + 200 + 10 + 80 = 410, the right edge of the last column.
    float x = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const engine::Size column = columnSizes[i];
        // A lone column does not count as last, so it stays left-aligned in the regular font.
        const bool last = count >= 2 && i == count - 1;
        if (i == 0) {
            x = margin;
        } else {
            // The last column is anchored at its right edge.
            x = x + columnSizes[i - 1].width + margin + (last ? column.width : 0);
        }
        const float y = (i == 0 ? column.height : columnSizes[i - 1].height) / 2;
        engine::RefPtr<engine::Label> label =
            engine::Label::createWithTTF("", last ? kBoldFont : kFont, fontSize, column,
                                         last ? engine::TextHAlignment::Right : engine::TextHAlignment::Left,
                                         engine::TextVAlignment::Center);
        label->setAnchorPoint({last ? 1.0f : 0.0f, 0.5f});
        label->setPosition(x, y);
        label->setTextColor(kBlack);
        label->setWrap(engine::LabelWrap::Off);
        label->setOverflow(engine::LabelOverflow::Shrink);
        addChild(label.get(), 1, static_cast<int>(i));
        columnLabels.push_back(label);
    }

    const float lineHeight = 2 * unit.height;
    // Both strike lines keep one margin free at the right: in a row 600 wide with margin 10 this
    // one runs from 10 to 590.
    fullLine = engine::LayerColor::create(kBlack, size.width - 2 * margin, lineHeight);
    fullLine->setPosition(margin, (size.height - lineHeight) / 2);
    fullLine->setVisible(false);
    addChild(fullLine.get(), 2);
    if (count >= 2) {
        // The short line begins where the second column does. With a row of 600, a first column of
        // 100 and margin 10 it starts at 120 and is 470 wide, so it also ends at 590. With fewer
        // than two columns it stays null, which later code has to check.
        const float first = columnSizes[0].width;
        shortLine = engine::LayerColor::create(kBlack, size.width - first - 3 * margin, lineHeight);
        shortLine->setPosition(first + 2 * margin, (size.height - lineHeight) / 2);
        shortLine->setVisible(false);
        addChild(shortLine.get(), 2);
    }
    return true;
}

// Null both for an empty record and for a record of another type, so callers handle the two alike.
DishObject* ReceiptRowViewCell::getDishObject() const {
    return dynamic_cast<DishObject*>(record.get());
}

// The range check lets setTitle and loadSelectionColor pass on any column number and simply stop
// at null.
engine::Label* ReceiptRowViewCell::getColumnLabel(int column) const {
    if (column < 0 || column >= getColumnCount()) {
        return nullptr;
    }
    return columnLabels[static_cast<std::size_t>(column)].get();
}

engine::Color3B ReceiptRowViewCell::indexColor() const {
    // Comparing with 0 rather than 1 keeps negative odd numbers odd, since -3 % 2 is -1.
    return index % 2 != 0 ? kOddColor : kEvenColor;
}

engine::Color3B ReceiptRowViewCell::getBgColor() const {
    return background->getColor();
}

void ReceiptRowViewCell::setBgColor(engine::Color3B color) {
    onBlue = false;
    background->setColor(color);
}

void ReceiptRowViewCell::setIndex(int rowIndex) {
    index = rowIndex;
    // Paints the plain row colour even while the row is on and leaves that flag alone, so a
    // highlight has to be set after the index.
    setBgColor(indexColor());
}

void ReceiptRowViewCell::setOn() {
    on = true;
    onBlue = false;
    setBgColor(kOnColor);
    applyLineColors();
}

void ReceiptRowViewCell::setOn2() {
    on = true;
    onBlue = true;
    applyLineColors();
}

void ReceiptRowViewCell::setOff() {
    on = false;
    onBlue = false;
    setBgColor(indexColor());
    applyLineColors();
}

bool ReceiptRowViewCell::showsUnsentLine() const {
    DishObject* dish = getDishObject();
    return dish && dish->isUnprinted;
}

void ReceiptRowViewCell::applyLineColors() {
    const bool unsent = showsUnsentLine();
    if (onBlue) {
        background->setColor(unsent ? theme::UnsentSelectionBlue : kOn2Color);
    }
    const engine::Color3B text = !unsent ? engine::Color3B(kBlack.r, kBlack.g, kBlack.b)
                                 : onBlue ? theme::UnsentSelectedText
                                          : theme::UnsentRed;
    for (const auto& label : columnLabels) {
        label->setTextColor(engine::Color4B(text, 255));
    }
}

void ReceiptRowViewCell::setTitle(const std::string& text, int column) {
    engine::Label* label = getColumnLabel(column);
    if (!label) {
        return;
    }
    if (rowTitle) {
        rowTitle->setVisible(false);
    }
    ui::setReadableText(label, text, fontSize);
    applyLineColors();
}

engine::Label* ReceiptRowViewCell::ensureRowTitle() {
    if (!rowTitle) {
        rowTitle = engine::Label::createWithTTF("", kFont, fontSize, cellSize, engine::TextHAlignment::Left,
                                                engine::TextVAlignment::Center);
        rowTitle->setWrap(engine::LabelWrap::Off);
        rowTitle->setOverflow(engine::LabelOverflow::Shrink);
        addChild(rowTitle.get(), 3);
    }
    return rowTitle.get();
}

void ReceiptRowViewCell::setRowTitle(const std::string& text) {
    engine::Label* title = ensureRowTitle();
    // One label serves both kinds of title, so each call sets the layout it needs.
    title->setAlignment(engine::TextHAlignment::Left, engine::TextVAlignment::Center);
    title->setAnchorPoint({0, 0.5f});
    title->setPosition(margin, cellSize.height / 2);
    title->setTextColor(kBlack);
    title->setVisible(true);
    ui::setReadableText(title, text, fontSize, ui::TooLong::Cut);
}

void ReceiptRowViewCell::setHeaderTitle(const std::string& text, engine::Color3B textColor,
                                        engine::Color3B backgroundColor) {
    headerTextColor = textColor;
    headerBgColor = backgroundColor;
    engine::Label* title = ensureRowTitle();
    title->setAlignment(engine::TextHAlignment::Center, engine::TextVAlignment::Center);
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(cellSize.width / 2, cellSize.height / 2);
    title->setTextColor(engine::Color4B(textColor, 255));
    title->setVisible(true);
    ui::setReadableText(title, text, fontSize, ui::TooLong::Cut);
    setBgColor(backgroundColor);
}

void ReceiptRowViewCell::checkToShowHLine(bool onlyIfDeleted) {
    DishObject* dish = getDishObject();
    if (!dish) {
        return;
    }
    if (onlyIfDeleted && !dish->isDeleted) {
        fullLine->setVisible(false);
        if (shortLine) {
            shortLine->setVisible(false);
        }
        return;
    }
    // At most one of the two lines shows. A sub-line in a single-column row has no short line and
    // falls back to the full one.
    const bool subLine = dish->lineKind != LINE_KIND_DISH && shortLine;
    fullLine->setVisible(!subLine);
    if (shortLine) {
        shortLine->setVisible(subLine);
    }
}

void ReceiptRowViewCell::loadSelectionColor(int column) {
    engine::Label* label = getColumnLabel(column);
    // A second call changes nothing, even for another column: the swatch stays where it was first
    // put.
    if (!label || selectionColor) {
        return;
    }
    const engine::Size size = columnSizes[static_cast<std::size_t>(column)];
    const bool last = getColumnCount() >= 2 && column == getColumnCount() - 1;
    // The swatch is centred on the label's height and 4 shorter at either end: a column 60 high
    // gets one of 52.
    const float height = size.height - 8;
    selectionColor = engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), size.width, height);
    // The last label's x is its right edge, so the swatch steps back from it; in the other columns
    // x is already the left edge.
    float x = label->getPositionX() - (last ? size.width - margin : 0);
    selectionColor->setPosition(x, label->getPositionY() - height / 2);
    addChild(selectionColor.get(), 1);
}

void ReceiptRowViewCell::setSelectionColor(engine::Color3B color) {
    // Has no effect until loadSelectionColor has made the swatch.
    if (selectionColor) {
        selectionColor->setColor(color);
    }
}

void ReceiptRowViewCell::loadDeleteButton() {
    if (deleteButton) {
        return;
    }
    deleteButton = engine::ImageButton::create(kDeleteIcon);
    deleteButton->setAnchorPoint({0.5f, 0.5f});
    deleteButton->setScale(unit.height);
    // The button sits at a fixed design x, whatever the columns and the margin are.
    deleteButton->setPosition(unit.width * 612, cellSize.height / 2);
    // The listener holds a plain this: a counted reference would make the cell and its button keep
    // each other alive.
    deleteButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { tapDelete(sender, type); });
    addChild(deleteButton.get(), 4);
}

void ReceiptRowViewCell::tapDelete(engine::Ref* sender, engine::TouchEventType type) {
    // Acts only on a finished tap of this button. With no delegate set, even the click sound is
    // left out.
    if (sender != deleteButton.get() || type != engine::TouchEventType::Ended || !delegate) {
        return;
    }
    SoundUtils::playClick();
    // The delegate may drop the row from its list during the call; this reference keeps the cell
    // alive until the call returns.
    engine::RefPtr<ReceiptRowViewCell> keep(this);
    delegate->tapDeleteReceiptRowViewCellCallback(this);
}

std::vector<RefPtr<Label>> ReceiptRowViewCell::makeColumnHeads(Node* header, const std::vector<Size>& columns,
                                                               float margin, float fontSize, float headHeight,
                                                               float y) {
    std::vector<RefPtr<Label>> heads;
    float x = margin;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const bool last = i + 1 == columns.size();
        auto head = Label::createWithTTF("", theme::FontRegular, fontSize, Size(columns[i].width, headHeight),
                                         last ? TextHAlignment::Right : TextHAlignment::Left, TextVAlignment::Center);
        head->setOverflow(LabelOverflow::Shrink);
        head->setWrap(LabelWrap::Off);
        head->setColor(theme::White);
        head->setAnchorPoint({0, 0.5f});
        head->setPosition(x, y);
        header->addChild(head);
        heads.push_back(head);
        x += columns[i].width + margin;
    }
    return heads;
}
