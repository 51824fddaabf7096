/*
 * Shows a receipt's dish lines and their sub-lines as rows and keeps a selection that outlasts
 * reloads. setLines only flattens the receipt into lines; reload has to follow before the list
 * shows the change. The list then asks for the row count, the size and the cells, and fillRow
 * writes each cell and restores its selected look. A tap on a dish updates selectedLines and
 * selectedCells before selectionCallback runs, while clearSelection changes them without calling
 * it.
 */
#include "ui/OrderLinesPanel.h"

#include "ui/Theme.h"
#include "utils/NativeUtils.h"
#include "utils/SoundUtils.h"

#include <cstdio>

using namespace engine;

RefPtr<OrderLinesPanel> OrderLinesPanel::create(Size viewSize, float rowHeight, float margin, Vec2 scale) {
    return createWith<OrderLinesPanel>(viewSize, rowHeight, margin, scale);
}

bool OrderLinesPanel::init(Size viewSize, float rowHeight, float columnMargin, Vec2 designScale) {
    scale = designScale;
    margin = columnMargin;
    // Quantity and number, name, price, total: 1.5, 3.5, 1 and 1 parts of the width.
    const float unit = (viewSize.width - 5 * margin) / 7;
    // The five margins come off the width first. With a width of 750 and a margin of 10, unit is
    // (750 - 50) / 7 = 100, and the columns are 150, 350, 100 and 100 wide.
    columnSizes = {Size(1.5f * unit, rowHeight), Size(3.5f * unit, rowHeight), Size(unit, rowHeight),
                   Size(unit, rowHeight)};
    cellSize = Size(viewSize.width, rowHeight);
    list = ListView::create(this, viewSize);
    list->setDelegate(this);
    list->setFillOrder(ListView::FillOrder::TopDown);
    addChild(list, 0);
    return true;
}

void OrderLinesPanel::setLines(const ReceiptObject* receipt,
                               const std::optional<std::string>& guestPosition) {
    // The selection is left alone here, so that fillRow can match it to the new lines. A null
    // receipt leaves the list empty.
    lines.clear();
    if (!receipt) {
        return;
    }
    for (DishObject* line : receipt->lines) {
        // Without a guest position every line is taken. The test is made on the main line only;
        // its sub-lines come or go with it.
        if (guestPosition && line->guestPosition != *guestPosition) {
            continue;
        }
        lines.pushBack(line);
        // Below each line come its options, then its extras, then its notes.
        for (const auto* subLines : {&line->optionLines, &line->extraLines, &line->noteLines}) {
            for (DishObject* sub : *subLines) {
                lines.pushBack(sub);
            }
        }
    }
}

void OrderLinesPanel::reload(ListView::ReloadOffset offset) {
    list->reloadData(offset);
}

void OrderLinesPanel::scrollToEnd() {
    list->setContentOffset(list->maxContainerOffset(), ListView::Animated::No);
}

void OrderLinesPanel::clearSelection() {
    // The cells are switched off while selectedCells still refers to them.
    for (ReceiptRowViewCell* cell : selectedCells) {
        cell->setOff();
    }
    selectedLines.clear();
    selectedCells.clear();
}

// The ids come in the order the lines were selected, not in row order.
std::vector<std::string> OrderLinesPanel::selectedIds() const {
    std::vector<std::string> ids;
    for (DishObject* line : selectedLines) {
        ids.push_back(line->id);
    }
    return ids;
}

ReceiptRowViewCell* OrderLinesPanel::cellForLine(std::size_t index) const {
    // Callers must allow for null, which the cast gives for a null cell or one of another type.
    return dynamic_cast<ReceiptRowViewCell*>(list->cellAtRow(index));
}

std::size_t OrderLinesPanel::numberOfRows(ListView*) {
    // One blank row follows the last line: three lines give four rows, and an empty list still has
    // one.
    return lines.size() + 1;
}

Size OrderLinesPanel::sizeForRow(ListView*, std::size_t) {
    return cellSize;
}

RefPtr<ListViewCell> OrderLinesPanel::cellForRow(ListView* shown, std::size_t row) {
    // A reused cell keeps its column setup, so wrapping is set only on a new one. Its content is
    // stale until fillRow runs.
    RefPtr<ReceiptRowViewCell> cell(dynamic_cast<ReceiptRowViewCell*>(shown->dequeueCell()));
    if (!cell) {
        cell = ReceiptRowViewCell::create(cellSize, columnSizes, margin, Size(scale.x, scale.y));
        // A long dish name takes a second line before it shrinks, as on the payment screen.
        cell->getColumnLabel(1)->setWrap(LabelWrap::On);
    }
    fillRow(cell.get(), row);
    return cell;
}

void OrderLinesPanel::onCellTouched(ListView*, ListViewCell* cell, Vec2) {
    // The blank last row is an invisible cell, so a tap on it ends here.
    if (cell && cell->isVisible()) {
        tapRow(dynamic_cast<ReceiptRowViewCell*>(cell));
    }
}

void OrderLinesPanel::tapRow(ReceiptRowViewCell* cell) {
    DishObject* line = cell ? cell->getDishObject() : nullptr;
    if (line && line->lineKind == LINE_KIND_COURSE_TITLE) {
        // A course title leaves the selection as it is.
        SoundUtils::playClick();
        if (courseTitleCallback) {
            courseTitleCallback(line);
        }
        return;
    }
    if (!line || line->lineKind != LINE_KIND_DISH) {
        return; // sub-lines
    }
    SoundUtils::playClick();
    const long at = selectedLines.indexOf(line);
    if (at < 0) {
        cell->setOn2();
        selectedLines.pushBack(line);
        selectedCells.pushBack(cell);
    } else {
        cell->setOff();
        selectedLines.erase(static_cast<std::size_t>(at));
        const long cellAt = selectedCells.indexOf(cell);
        if (cellAt >= 0) {
            selectedCells.erase(static_cast<std::size_t>(cellAt));
        }
    }
    // Runs after both lists are updated, so the owner can read the new selection from selectedIds.
    if (selectionCallback) {
        selectionCallback();
    }
}

void OrderLinesPanel::fillRow(ReceiptRowViewCell* cell, std::size_t row) {
    // The record is cleared too, because a reused cell may still point to the dish it showed
    // before.
    if (row >= lines.size()) {
        // The empty row after the last line.
        cell->record = nullptr;
        cell->setVisible(false);
        return;
    }
    DishObject* d = lines[row];
    // A reused cell may have been hidden as the blank row.
    cell->setVisible(true);
    cell->setIndex(static_cast<int>(row));
    cell->record = d;
    // The kinds below fill different columns; a note writes only column 1. Without this, a reused
    // cell would keep old prices.
    for (int column = 0; column < 4; ++column) {
        cell->setTitle("", column);
    }
    switch (d->lineKind) {
    case LINE_KIND_DISH: {
        char quantity[128];
        // Quantity 2 of item 45 reads "2 x 45". A longer text is cut to fit the buffer.
        std::snprintf(quantity, sizeof quantity, "%i x %s", d->quantity, d->itemNumber.c_str());
        cell->setTitle(quantity, 0);
        cell->setTitle(d->sizeText.empty() ? d->name : d->sizeText + " " + d->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(d->price), 2);
        cell->setTitle(NativeUtils::currencyWithFullFormat(d->lineTotal), 3);
        break;
    }
    case LINE_KIND_FREE_PRICE:
    case LINE_KIND_SALE_OFF:
    case LINE_KIND_EXTRA:
    case LINE_KIND_SPICE:
        cell->setTitle("+ " + d->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(d->price), 2);
        break;
    case LINE_KIND_COURSE_TITLE:
        cell->setHeaderTitle(d->name, theme::White, theme::BarGrey);
        break;
    default: // take-away mark, note
        cell->setTitle("+ " + d->name, 1);
        break;
    }
    // A course title asks for the line whatever its quantity; other kinds do so only when the
    // quantity is not 0.
    cell->checkToShowHLine(d->lineKind == LINE_KIND_COURSE_TITLE ? true : d->quantity != 0);

    // The selection follows the line across reloads by its id.
    const bool courseTitle = d->lineKind == LINE_KIND_COURSE_TITLE;
    // A reused cell may still look selected, so the plain look is set explicitly. A course title
    // gets its grey back instead of setOff.
    auto switchOff = [&] {
        if (courseTitle) {
            cell->setBgColor(theme::BarGrey);
        } else {
            cell->setOff();
        }
    };
    if (selectedLines.empty()) {
        switchOff();
        return;
    }
    // The same object is looked for first, which covers scrolling. The search by id further down
    // covers a reload that brought new objects.
    const long same = selectedLines.indexOf(d);
    if (same >= 0) {
        cell->setOn2();
        if (static_cast<std::size_t>(same) < selectedCells.size()) {
            // The line may have moved to another cell, so this one takes the old one's place and
            // clearSelection will switch off the right cell.
            selectedCells.storage()[static_cast<std::size_t>(same)] = RefPtr<ReceiptRowViewCell>(cell);
        }
        return;
    }
    switchOff();
    // Sub-lines cannot be selected by a tap, so they skip the search by id.
    if (d->lineKind != LINE_KIND_DISH && !courseTitle) {
        return;
    }
    for (std::size_t i = 0; i < selectedLines.size(); ++i) {
        if (selectedLines[i]->id == d->id) {
            // The new object replaces the old one of the same id at the same index. If line "7"
            // was selected and reloaded as a new object, the next tap finds it in selectedLines
            // and deselects it instead of adding it twice.
            selectedLines.storage()[i] = RefPtr<DishObject>(d);
            if (i < selectedCells.size()) {
                selectedCells.storage()[i] = RefPtr<ReceiptRowViewCell>(cell);
            }
            cell->setOn2();
            return;
        }
    }
}
