#pragma once

#include "core/Ref.h"
#include "ui/ReceiptRowViewCell.h"

#include <cstddef>
#include <string>

// The one row a list of records keeps selected (receipts, a receipt's lines, dish groups, menu
// items): a tap selects a row and a second tap on it lets it go; the highlight follows its record
// when the list is read again (the same object, or one with the same key) and ends with a record
// that is gone. Rows are ReceiptRowViewCells whose index is the record's position.
template <class Record> class RowSelection {
public:
    // `key` names the record's member that identifies it across reloads.
    explicit RowSelection(std::string Record::*key) : key(key) {}

    Record* record() const { return selected.get(); }
    const engine::RefPtr<Record>& recordRef() const { return selected; }
    ReceiptRowViewCell* cell() const { return selectedCell.get(); }
    explicit operator bool() const { return selected != nullptr; }

    // A list cell is about to show `record` (null for a row without one, such as the spacer at
    // the end): it is on when the record is the selected one, off otherwise. A reused cell that
    // showed the selected row before no longer stands for it.
    void show(ReceiptRowViewCell* rowCell, Record* shown) {
        if (rowCell == selectedCell.get()) {
            selectedCell = nullptr;
        }
        if (shown && isSelected(shown)) {
            selected = shown;
            selectedCell = rowCell;
            rowCell->setOn();
        } else if (shown) {
            rowCell->setOff();
        }
    }

    // A tap on `rowCell`, which shows records[rowCell->getIndex()]: selects it, or lets it go when
    // it was the selected one or shows no record; the cell selected before goes off.
    void tap(ReceiptRowViewCell* rowCell, const engine::RefVector<Record>& records) {
        if (!rowCell) {
            return;
        }
        if (selectedCell && selectedCell.get() != rowCell) {
            selectedCell->setOff();
        }
        const int index = rowCell->getIndex();
        if (rowCell->isOn() || index < 0 || static_cast<std::size_t>(index) >= records.size()) {
            rowCell->setOff();
            clear();
        } else {
            selected = records[static_cast<std::size_t>(index)];
            selectedCell = rowCell;
            rowCell->setOn();
        }
    }

    // The list was read again: the selection moves to its record's new object, or ends.
    void keepIn(const engine::RefVector<Record>& records) {
        if (!selected) {
            selectedCell = nullptr;
            return;
        }
        engine::RefPtr<Record> match;
        for (Record* candidate : records) {
            if (isSelected(candidate)) {
                match = candidate;
                break;
            }
        }
        selected = match;
        if (!match) {
            selectedCell = nullptr;
        }
    }

    void clear() {
        selected = nullptr;
        selectedCell = nullptr;
    }

    // The screen leaves: the selected cell lets go of its delegate.
    void releaseAll() {
        if (selectedCell) {
            selectedCell->releaseAll();
        }
    }

private:
    bool isSelected(const Record* candidate) const {
        return selected && (candidate == selected.get() || candidate->*key == selected.get()->*key);
    }

    std::string Record::*key;
    engine::RefPtr<Record> selected;
    engine::RefPtr<ReceiptRowViewCell> selectedCell;
};
