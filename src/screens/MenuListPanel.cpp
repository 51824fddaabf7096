/*
 * Lays out records in proportional columns, with captions in a bar that belongs to the owner, and
 * keeps track of the selected row. init fixes the column widths once, for the captions and the
 * cells alike. The owner hands over records through showGroups or showItems, which store them,
 * carry the selection across and reload the ListView, and that asks cellForRow for the rows.
 * Touches go the other way, from onCellTouched through tapRow to selectionCallback. The captions
 * stay empty until localizeHeads is called.
 */
#include "screens/MenuListPanel.h"

#include "data/LanguageManager.h"
#include "ui/ReadableText.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

using namespace engine;

namespace {

// Design-frame layout.
constexpr float kRowHeight = 65;
constexpr float kColumnGap = 13;
constexpr float kHeadFontSize = 26;
// Widths in units that add up to 7, the divisor in init: 0.7 + 4 + 0.7 + 1.6 here and 0.7 + 3 + 1
// + 0.7 + 1.6 for the items. A change to one width needs another to make up for it, or the row no
// longer fills the screen exactly.
constexpr float kGroupColumnUnits[] = {0.7f, 4, 0.7f, 1.6f};
constexpr const char* kGroupColumnKeys[] = {"lbl_order_column", "lbl_name", "lbl_color_column",
                                            "lbl_course_type"};
constexpr int kGroupSwatchColumn = 2;
constexpr float kItemColumnUnits[] = {0.7f, 3, 1, 0.7f, 1.6f};
constexpr const char* kItemColumnKeys[] = {"lbl_item_index", "lbl_name", "lbl_price", "lbl_color_column",
                                           "lbl_service_department"};
constexpr int kItemSwatchColumn = 3;

} // namespace

RefPtr<MenuListPanel> MenuListPanel::create(Kind kind, Size visible, Vec2 scale, Node* topBar) {
    return createWith<MenuListPanel>(kind, visible, scale, topBar);
}

bool MenuListPanel::init(Kind listKind, Size visible, Vec2 designScale, Node* topBar) {
    if (!Node::init() || !topBar) {
        return false;
    }
    // Set before the list is created with this panel as its data source, because recordCount goes
    // by the kind and sizeForRow by the scale.
    kind = listKind;
    scale = designScale;
    const bool groupList = kind == Kind::Groups;
    const float* units = groupList ? kGroupColumnUnits : kItemColumnUnits;
    const std::size_t count = groupList ? std::size(kGroupColumnUnits) : std::size(kItemColumnUnits);
    columnGap = kColumnGap * scale.x;
    // u = (width - gaps) / 7, with a gap before, between and after the columns.
    const float unit = (visible.width - static_cast<float>(count + 1) * columnGap) / 7;
    // For groups at a width of 1024 and a scale of 1, five gaps of 13 leave 959, so the unit is
    // 137 and the name column 548 wide.
    for (std::size_t i = 0; i < count; ++i) {
        columnSizes.emplace_back(units[i] * unit, kRowHeight * scale.y);
    }

    float x = columnGap;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        auto head = Label::createWithTTF(
            "", theme::FontRegular, kHeadFontSize * scale.y, Size(columnSizes[i].width, 30 * scale.y),
            last ? TextHAlignment::Right : TextHAlignment::Left, TextVAlignment::Center);
        head->setOverflow(LabelOverflow::Shrink);
        head->setWrap(LabelWrap::Off);
        head->setColor(theme::Black);
        head->setAnchorPoint({0, 0.5f});
        head->setPosition(x, 18 * scale.y);
        topBar->addChild(head);
        columnHeads.push_back(head);
        x += columnSizes[i].width + columnGap;
    }

    const float listHeight =
        visible.height - theme::TopBarHeight * scale.y - theme::BottomBarHeight * scale.y;
    list = ListView::create(this, Size(visible.width, listHeight));
    list->setDelegate(this);
    list->setPosition(0, theme::BottomBarHeight * scale.y);
    addChild(list);
    return true;
}

void MenuListPanel::localizeHeads() {
    const bool groupList = kind == Kind::Groups;
    for (std::size_t i = 0; i < columnHeads.size(); ++i) {
        ui::setReadableText(columnHeads[i].get(),
                            localized(groupList ? kGroupColumnKeys[i] : kItemColumnKeys[i]),
                            kHeadFontSize * scale.y);
    }
}

void MenuListPanel::showGroups(const RefVector<DishGroupObject>& shown) {
    groups = shown;
    // The selection moves to the new records before the reload, since cellForRow asks it how to
    // show each row.
    groupSelection.keepIn(groups);
    list->reloadData(ListView::ReloadOffset::Keep);
}

void MenuListPanel::showItems(const RefVector<DishObject>& shown) {
    items = shown;
    itemSelection.keepIn(items);
    list->reloadData(ListView::ReloadOffset::Keep);
}

// Does not call selectionCallback, so the owner has to bring its buttons up to date; the
// controller does so through the reload that follows a delete.
void MenuListPanel::clearSelection() {
    groupSelection.clear();
    itemSelection.clear();
}

void MenuListPanel::releaseSelection() {
    groupSelection.releaseAll();
    itemSelection.releaseAll();
}

std::size_t MenuListPanel::numberOfRows(ListView*) {
    return recordCount() + 1;
}

Size MenuListPanel::sizeForRow(ListView* view, std::size_t) {
    return Size(view->getViewSize().width, kRowHeight * scale.y);
}

RefPtr<ListViewCell> MenuListPanel::cellForRow(ListView* view, std::size_t position) {
    // Positions run opposite to the record order: with 3 records there are 4 rows, position 0
    // gives row 3, the spacer, and position 3 gives row 0, the first record.
    const std::size_t row = numberOfRows(view) - 1 - position;
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(view->dequeueCell());
    if (!cell) {
        cell = ReceiptRowViewCell::create(Size(view->getViewSize().width, kRowHeight * scale.y), columnSizes,
                                          columnGap, Size(scale.x, scale.y));
        cell->loadSelectionColor(kind == Kind::Groups ? kGroupSwatchColumn : kItemSwatchColumn);
    }
    cell->setIndex(static_cast<int>(row));
    // A reused cell may still carry a record, so the spacer clears the selection, record, titles
    // and swatch. The null record is what makes onCellTouched ignore it.
    if (row >= recordCount()) {
        groupSelection.show(cell.get(), nullptr);
        itemSelection.show(cell.get(), nullptr);
        cell->record = nullptr;
        for (int column = 0; column < cell->getColumnCount(); ++column) {
            cell->setTitle("", column);
        }
        cell->getSelectionSwatch()->setVisible(false);
        cell->setOff();
        cell->setBgColor(theme::White);
        return cell;
    }
    // Undoes the hiding done if this cell last served as the spacer.
    cell->getSelectionSwatch()->setVisible(true);
    if (kind == Kind::Groups) {
        DishGroupObject* group = groups[row];
        cell->record = group;
        cell->setTitle(group->displayOrder, 0);
        cell->setTitle(group->name, 1);
        cell->setTitle("", 2);
        cell->setSelectionColor(group->color);
        cell->setTitle(group->courseTypeName, 3);
        groupSelection.show(cell.get(), group);
    } else {
        DishObject* item = items[row];
        cell->record = item;
        cell->setTitle(item->id, 0);
        cell->setTitle(item->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(item->price), 2);
        cell->setTitle("", 3);
        cell->setSelectionColor(item->color);
        cell->setTitle(item->serviceDepartmentName, 4);
        itemSelection.show(cell.get(), item);
    }
    return cell;
}

void MenuListPanel::onCellTouched(ListView*, ListViewCell* cell, Vec2) {
    auto* row = static_cast<ReceiptRowViewCell*>(cell);
    if (!row->record) {
        return; // the spacer row
    }
    tap::run([this, row] { tapRow(row); });
}

void MenuListPanel::tapRow(ReceiptRowViewCell* cell) {
    if (!cell) {
        return;
    }
    if (kind == Kind::Groups) {
        groupSelection.tap(cell, groups);
    } else {
        itemSelection.tap(cell, items);
    }
    // Called after the selection has changed, so the owner already reads the new state from
    // hasSelection.
    if (selectionCallback) {
        selectionCallback();
    }
}
