/*
 * Lets a waiter build spices or notes for the chosen order lines, sends each change as a request
 * and updates the lines once it succeeds. A grid page loads through applyPage into gridItems, tile
 * taps append to the text field, and tapEnter turns that text into an entry. The working list
 * entries is changed before the request, because spiceParams and noteParams build from it, while
 * the lines themselves change in afterChange. loadInterface then rebuilds entries from the lines,
 * and restoreEntries does the same after a write that did not go through. currentEntry links a tap
 * to the later answer, so it has to be set before the request is sent.
 */
#include "screens/DisplayTypeViewController.h"

#include "app/Navigator.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "database/DishOptionStatements.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "objects/Money.h"
#include "ui/MenuDishRowViewCell.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cstdio>

using namespace engine;

namespace {

// Shown on tiles without a text, and used for cells whose colour column is missing.
constexpr Color3B kInvalidColor{177, 197, 222};
// These sizes are design units, which dx() and dy() turn into screen units where they are used.
constexpr float kGridHeight = 672;
constexpr float kGridGap = 2;
constexpr float kEntryBarHeight = 60;
constexpr float kRowHeight = 65;
constexpr float kRowGap = 13;
constexpr float kPriceTitleHeight = 90;
constexpr float kPriceKeypadHeight = 572;
constexpr int kZContent = 0;
constexpr int kZPageList = 4;

// A missing column counts as 0, and so does text that strtod cannot read as a number. The detour
// through cents brings the value to whole cents before it is stored as a price.
double priceOf(const Row& row, const std::string& column) {
    auto found = row.find(column);
    if (found == row.end()) {
        return 0;
    }
    return Money::fromCents(Money::toCents(std::strtod(found->second.c_str(), nullptr)));
}

} // namespace

RefPtr<Scene> DisplayTypeViewController::createScene(const RefVector<DishObject>& lines,
                                                     ENUM_DISPLAY_TYPE type) {
    return wrapInScene(createWith<DisplayTypeViewController>(lines, type));
}

// Refuses an empty selection and any type other than spice or note before the base class is set
// up. The rest of the class relies on this: line() is dereferenced without a null check in
// shownEntries and afterChange.
bool DisplayTypeViewController::init(const RefVector<DishObject>& chosenLines, ENUM_DISPLAY_TYPE chosenType) {
    if (chosenLines.empty() || (chosenType != DISPLAY_TYPE_SPICE && chosenType != DISPLAY_TYPE_NOTE) ||
        !BaseViewController::init()) {
        return false;
    }
    lines = chosenLines;
    type = chosenType;

    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;
    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), kZContent);

    // Bottom bar: back, the page, OK.
    LayerColor* bottomBar = addBottomBar(theme::BarGrey);
    BarButton back =
        addBarButton(bottomBar, "images/icos/ico_back.png", localized("btn_back"), 71, [this] { tapBack(); });
    setBackButton(back.button.get(), [this] { tapBack(); });
    accept = addBarButton(bottomBar, "images/icos/ico_check_finish.png", localized("btn_ok"), 557,
                          [this] { tapEnter(); });
    btnAccept = accept.button;
    btnPage = tap::area(Size(dx(180), dy(theme::BottomBarHeight)), [this] { tapChangeTableIndex(); });
    // 90 is half of the area's 180 width, which centres it on the bar under the page label.
    btnPage->setPosition(width / 2 - dx(90), 0);
    btnPage->setColor(theme::SelectionBlue);
    bottomBar->addChild(btnPage);
    lblPage = Label::createWithTTF("", theme::FontRegular, dy(86));
    lblPage->setPosition(width / 2, dy(theme::BottomBarHeight) / 2);
    bottomBar->addChild(lblPage);

    // The grid of ready-made texts above the bar: six to a row, seven rows.
    const float gap = dy(kGridGap);
    // Six columns have five gaps between them and seven rows have six, so the literals 5 and 6
    // must change along with kGridColumns and kGridRows. In design units a tile is (672 - 6 * 2) /
    // 7, about 94.3 high.
    const Size cellSize((width - 5 * gap) / kGridColumns, (dy(kGridHeight) - 6 * gap) / kGridRows);
    grid = ListView::create(this, Size(width, dy(kGridHeight)));
    grid->setDelegate(this);
    grid->setFillOrder(ListView::FillOrder::TopDown);
    ListView::Grid layout;
    layout.columns = kGridColumns;
    layout.cellSize = cellSize;
    layout.spacing = Vec2(gap, gap);
    if (!grid->setGrid(layout)) {
        return false;
    }
    grid->setPosition(0, dy(theme::BottomBarHeight));
    addChild(grid, kZContent);

    // The entry bar: what the entries are, and the text being built.
    const float barBottom = dy(theme::BottomBarHeight + kGridHeight);
    lblMode = Label::createWithTTF("", theme::FontCond, dy(32));
    lblMode->setColor(theme::AccentGreen);
    lblMode->setAnchorPoint({0, 0.5f});
    lblMode->setPosition(dx(20), barBottom + dy(kEntryBarHeight) / 2);
    addChild(lblMode, kZContent);
    // The text being built starts after the mode's caption, however long it is in the
    // waiter's language, and takes the rest of the bar.
    lblMode->setString(modeCaption());
    // With a scale of 1, a caption 90 wide would put the field at 126, so the minimum of 140
    // applies; a caption 200 wide puts it at 20 + 200 + 16 = 236. The field keeps a width of at
    // least 120 even if the caption leaves less room.
    const float fieldX = std::max(dx(140), dx(20) + lblMode->getContentSize().width + dx(16));
    textField = OATextField::create(Size(std::max(dx(120), width - fieldX - dx(20)), dy(51)), "Thêm ớt",
                                    theme::FontRegular, dy(47));
    if (!textField) {
        return false;
    }
    // The text is put together from grid tiles, so the field does not open a keyboard of its own.
    textField->keyboardEnabled = false;
    textField->setTextColor(Color4B(theme::Black, 255));
    textField->setHorizontalAlignment(TextHAlignment::Left);
    textField->setAnchorPoint({0, 0.5f});
    textField->setPosition(fieldX, barBottom + dy(kEntryBarHeight - 51) / 2);
    addChild(textField, kZContent);

    // The lines the entries are for, in a bar at the top: the waiter sees which dish he is
    // working on.
    std::string names;
    // Names are joined with a comma, so two lines called Soup and Rice give "Soup, Rice".
    for (DishObject* dish : lines) {
        names += (names.empty() ? "" : ", ") + dish->name;
    }
    titleLabel = addBarTitle(addTopBar(theme::BarGrey), names, theme::FontCond, 44, theme::White);
    // Several names stay on one line, smaller, rather than crowding the bar.
    titleLabel->setWrap(LabelWrap::Off);

    // The entries fill the rest up to the bar.
    const float listBottom = barBottom + dy(kEntryBarHeight);
    entryList = ListView::create(this, Size(width, height - dy(theme::TopBarHeight) - listBottom));
    entryList->setDelegate(this);
    entryList->setFillOrder(ListView::FillOrder::TopDown);
    entryList->setPosition(0, listBottom);
    addChild(entryList, kZContent);
    // One seventh of the row once the gaps are taken off. cellForRow gives a spice row columns of
    // 5 and 1 units, and a note row columns of 6 and 1 units plus one of zero width, hence the
    // extra gap in note mode. It must be set before the list asks for cells.
    unit = spiceMode() ? (width - 3 * dx(kRowGap)) / 7 : (width - 4 * dx(kRowGap)) / 7;

    pageList = OATablePopup::create();
    pageList->setDelegate(this);
    std::vector<std::string> pages;
    // The labels run from 1 to kPages while the popup reports a position from 0, which
    // onTapCellOATablePopupCallback converts.
    for (int p = 1; p <= kPages; ++p) {
        pages.push_back(std::to_string(p));
    }
    pageList->reloadData(TABLE_POPUP_TEXT_LIST, {}, pages);
    addChild(pageList, kZPageList);

    // In note mode priceSheet and priceKeypad stay null, so openPriceKeypad may be called in spice
    // mode only.
    if (spiceMode()) {
        buildPriceSheet();
    }
    return true;
}

// Stacks the sheet from the bottom: the keypad fills the lower 572 design units and the title bar
// the 90 above it, which together make up the sheet's height.
void DisplayTypeViewController::buildPriceSheet() {
    const Size visible = Director::getInstance().getVisibleSize();
    priceSheet = ModalSheet::create(Size(visible.width, dy(kPriceTitleHeight + kPriceKeypadHeight)),
                                    ModalSheet::Edge::Bottom);
    priceSheet->dismissCallback = [this] { priceSheet->hide(ModalSheet::Animated::Yes); };
    addChild(priceSheet, ModalSheet::kZOrder);
    Node* sheet = priceSheet->getSheet();
    auto titleBar =
        LayerColor::create(Color4B(theme::AccentGreen, 255), visible.width, dy(kPriceTitleHeight));
    titleBar->setPosition(0, dy(kPriceKeypadHeight));
    sheet->addChild(titleBar);
    lblPriceTitle = Label::createWithTTF(localized("lbl_manual_price") + ":", theme::FontBold, dy(50));
    lblPriceTitle->setPosition(visible.width / 2, dy(kPriceTitleHeight) / 2);
    titleBar->addChild(lblPriceTitle);
    priceKeypad = InputKeyboardView::create(Size(visible.width, dy(kPriceKeypadHeight)), "0.00");
    priceKeypad->setDelegate(this);
    priceKeypad->getTextField()->keyboardEnabled = false;
    priceKeypad->setPosition(visible.width / 2, dy(kPriceKeypadHeight) / 2);
    sheet->addChild(priceKeypad);
}

// Ties each request to the function that builds its statement or parameters and to its callbacks.
// The builders capture this and read page, entries, currentEntry and manualPriceCents when they
// are called, so those must be up to date before executeQueryType. The last callback empties the
// grid for a page and goes to refused() for a write. AddSpice and DeleteSpice share the same
// parameters because both send the complete list that remains.
void DisplayTypeViewController::initInterface() {
    declareRequests({
        {QueryType::SpicePage,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] { return DishOptionStatements::choicePage(DishOptionStatements::Choices::Spices, page); },
          [this](const Rows& rows) { applyPage(rows); }, [this] { applyPage({}); }}},
        {QueryType::NotePage,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] { return DishOptionStatements::choicePage(DishOptionStatements::Choices::Notes, page); },
          [this](const Rows& rows) { applyPage(rows); }, [this] { applyPage({}); }}},
        {QueryType::AddSpice,
         {DatabaseUtils::QUERY_TYPE_SET_SPICES, [this] { return spiceParams(false); },
          [this](const Rows&) { afterChange(QueryType::AddSpice); }, [this] { refused(); }}},
        {QueryType::ChangeSpicePrice,
         {DatabaseUtils::QUERY_TYPE_SET_SPICES, [this] { return spiceParams(true); },
          [this](const Rows&) { afterChange(QueryType::ChangeSpicePrice); }, [this] { refused(); }}},
        {QueryType::DeleteSpice,
         {DatabaseUtils::QUERY_TYPE_SET_SPICES, [this] { return spiceParams(false); },
          [this](const Rows&) { afterChange(QueryType::DeleteSpice); }, [this] { refused(); }}},
        {QueryType::AddNote,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return noteParams(); },
          [this](const Rows&) { afterChange(QueryType::AddNote); }, [this] { refused(); }}},
        {QueryType::DeleteNote,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return noteParams(); },
          [this](const Rows&) { afterChange(QueryType::DeleteNote); }, [this] { refused(); }}},
    });
}

// The flag is used up by loadInterface, which applyPage calls once the page has arrived.
void DisplayTypeViewController::loadData() {
    scrollToEnd = true;
    executeQueryType(spiceMode() ? QueryType::SpicePage : QueryType::NotePage);
}

// A single database row carries a whole page, with one set of columns per tile; c counts from 1
// and r from 0. Tiles are stored row by row, so the one at r = 1, c = 3 gets index 1 * 6 + 2 = 8,
// which is the index cellForRow looks up. Empty rows leave gridItems empty, and the grid then
// shows blank tiles.
void DisplayTypeViewController::applyPage(const Rows& rows) {
    gridItems.clear();
    for (const Row& row : rows) {
        for (int r = 0; r < kGridRows; ++r) {
            for (int c = 1; c <= kGridColumns; ++c) {
                auto item = DishObject::create();
                auto text = row.find(DishOptionStatements::cellColumn("textdisplay", c, r));
                // A cell without text still gets an item with an empty name, since dropping it
                // would shift the tiles behind it.
                item->name = text == row.end() ? std::string() : text->second;
                item->quantity = 1;
                item->price = priceOf(row, DishOptionStatements::cellColumn("giatc1", c, r));
                item->lineTotal = item->price;
                auto colour = row.find(DishOptionStatements::cellColumn("color", c, r));
                item->color = colour == row.end() ? kInvalidColor
                                                  : DishesManager::getColor(colour->second, kInvalidColor);
                gridItems.pushBack(item);
            }
        }
    }
    loadInterface();
}

std::string DisplayTypeViewController::modeCaption() const {
    return localized(spiceMode() ? "lbl_spice_for_dish" : "lbl_note_for_dish") + ":";
}

// Reads the entries back from the order lines, which hold the last state that was written. The
// result is a separate list of the same objects, so adding to or erasing from entries leaves the
// lines alone until the write succeeds. With several lines in spice mode it is empty, as spices
// belong to one line.
RefVector<DishObject> DisplayTypeViewController::shownEntries() const {
    if (spiceMode()) {
        return lines.size() == 1 ? line()->extraLines : RefVector<DishObject>();
    }
    // Several lines share their notes when they all have the same ones (as after every note
    // written here); otherwise the list starts empty.
    const RefVector<DishObject>& first = line()->noteLines;
    // Names are compared position by position, so the same two notes in a different order count as
    // different and give an empty list.
    for (DishObject* other : lines) {
        const RefVector<DishObject>& notes = other->noteLines;
        if (notes.size() != first.size()) {
            return {};
        }
        for (std::size_t i = 0; i < notes.size(); ++i) {
            if (notes[i]->name != first[i]->name) {
                return {};
            }
        }
    }
    return first;
}

// The first line takes over the listed objects themselves, while the other lines get new ones
// carrying their own id, quantity and table. Since shownEntries returns the first line's notes,
// currentEntry still matches its row by pointer after the reload and the row stays highlighted.
void DisplayTypeViewController::writtenNotes() {
    // Every selected line now holds the listed notes.
    for (DishObject* dish : lines) {
        dish->noteLines.clear();
        for (DishObject* entry : entries) {
            if (dish == line()) {
                dish->noteLines.pushBack(entry);
                continue;
            }
            auto note = DishObject::create();
            note->id = dish->id;
            note->name = entry->name;
            note->quantity = dish->quantity;
            note->lineKind = LINE_KIND_NOTE;
            note->tableName = dish->tableName;
            note->isUnprinted = true;
            dish->noteLines.pushBack(note);
        }
    }
}

// Brings everything on screen in line with the order lines, so callers must update those first. It
// also empties the text being built, both after a successful write and when a grid page is loaded.
void DisplayTypeViewController::loadInterface() {
    entries = shownEntries();
    grid->reloadData(ListView::ReloadOffset::Reset);
    entryList->reloadData(ListView::ReloadOffset::Keep);
    if (scrollToEnd) {
        // Has to come after reloadData, because the furthest offset depends on the new number of
        // rows.
        entryList->setContentOffset(entryList->maxContainerOffset(), ListView::Animated::No);
    }
    scrollToEnd = false;
    textField->setString("");
    updateBottomLayers(!firstEntry);
}

// Offers OK only while there is text to add. The button is touched when that state changes, or
// whenever the call is not animated, so that the first display sets it regardless of the old flag.
void DisplayTypeViewController::updateBottomLayers(bool animated) {
    lblPage->setString(page >= 1 ? std::to_string(page) : std::string());
    lblMode->setString(modeCaption());
    const bool offer = !textField->getString().empty();
    if (offer != acceptOffered || !animated) {
        accept.setOffered(offer, animated);
    }
    acceptOffered = offer;
}

// --- Lists ---

std::size_t DisplayTypeViewController::numberOfRows(ListView* list) {
    if (list == grid.get()) {
        // Never fewer than 42 rows, so a page that is empty or has not arrived yet still fills the
        // grid with blank tiles.
        return std::max<std::size_t>(gridItems.size(), kGridColumns * kGridRows);
    }
    // One empty spacer row at the end.
    return entries.size() + 1;
}

Size DisplayTypeViewController::sizeForRow(ListView* list, std::size_t) {
    return Size(list->getViewSize().width, dy(kRowHeight));
}

// Supplies cells for both lists. A dequeued cell may last have shown another row, so everything
// that varies by row is set again here. The casts hold because each list is given just one kind of
// cell.
RefPtr<ListViewCell> DisplayTypeViewController::cellForRow(ListView* list, std::size_t row) {
    if (list == grid.get()) {
        RefPtr<MenuDishRowViewCell> cell = static_cast<MenuDishRowViewCell*>(list->dequeueCell());
        if (!cell) {
            cell = MenuDishRowViewCell::create(1, list->getGrid()->cellSize, 0, MENU_DISH_ITEM_DISH);
        }
        MenuDishItemView* tile = cell->getMenuDishItemView(0);
        // Rows beyond the loaded items get a null dish, which tapMenuDishItemView ignores.
        DishObject* item = row < gridItems.size() ? gridItems[row] : nullptr;
        tile->index = static_cast<int>(row);
        tile->dish = item;
        const bool valid = item && !item->name.empty();
        tile->setValid(valid);
        tile->setColor(valid ? item->color : kInvalidColor);
        tile->setString(valid ? item->name : std::string());
        tile->setItemIndex("");
        return cell;
    }
    const float width = list->getViewSize().width;
    const float gap = dx(kRowGap);
    std::vector<Size> columns;
    if (spiceMode()) {
        columns = {Size(5 * unit, dy(kRowHeight)), Size(unit, dy(kRowHeight))};
    } else {
        columns = {Size(6 * unit, dy(kRowHeight)), Size(unit, dy(kRowHeight)), Size(0, dy(kRowHeight))};
    }
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(list->dequeueCell());
    if (!cell) {
        cell = ReceiptRowViewCell::create(Size(width, dy(kRowHeight)), columns, gap,
                                          Size(designScale.x, designScale.y));
        cell->setDelegate(this);
        cell->loadDeleteButton();
    }
    cell->setIndex(static_cast<int>(row));
    if (row >= entries.size()) {
        // The spacer row.
        cell->record = nullptr;
        cell->setTitle("", 0);
        cell->setTitle("", 1);
        cell->setBgColor(theme::White);
        if (cell->getDeleteButton()) {
            cell->getDeleteButton()->setVisible(false);
        }
        return cell;
    }
    DishObject* entry = entries[row];
    cell->record = entry;
    cell->setTitle("+ " + entry->name, 0);
    cell->setTitle(spiceMode() ? NativeUtils::currencyWithFullFormat(entry->price) : std::string(), 1);
    if (cell->getDeleteButton()) {
        // Needed for a recycled cell that was the spacer row before and had its button hidden.
        cell->getDeleteButton()->setVisible(true);
    }
    // Compared by object and not by name, so of two entries with the same text only the chosen one
    // is highlighted.
    if (entry == currentEntry.get()) {
        cell->setOn();
    } else {
        cell->setOff();
    }
    return cell;
}

void DisplayTypeViewController::onCellTouched(ListView* list, ListViewCell* cell, Vec2) {
    if (list == grid.get()) {
        MenuDishItemView* tile = static_cast<MenuDishRowViewCell*>(cell)->getMenuDishItemView(0);
        tapMenuDishItemView(tile);
        return;
    }
    tapRowViewCell(static_cast<ReceiptRowViewCell*>(cell));
}

// --- Taps ---

void DisplayTypeViewController::tapBack() {
    Navigator::get().back();
}

void DisplayTypeViewController::tapChangeTableIndex() {
    pageList->show();
}

void DisplayTypeViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

// Position 0 is page 1. A position outside the list keeps the current page and just closes the
// popup. The label shows the new number without waiting for the page's rows.
void DisplayTypeViewController::onTapCellOATablePopupCallback(OATablePopup*, int index) {
    if (index >= 0 && index < kPages) {
        page = index + 1;
        loadData();
    }
    pageList->hide(OATablePopup::Animated::Yes);
    updateBottomLayers(true);
}

void DisplayTypeViewController::tapMenuDishItemView(MenuDishItemView* tile) {
    if (!tile || !tile->dish || tile->dish->name.empty()) {
        return;
    }
    // The item is held by reference count rather than through the tile, because the tile can be
    // given another dish when the grid reloads.
    tap::run([this, item = RefPtr<DishObject>(tile->dish)] {
        lastGridItem = item;
        const std::string& text = textField->getString();
        // Picks are joined with a space: "no" followed by "onion" gives "no onion".
        textField->setString(text.empty() ? item->name : text + " " + item->name);
        updateBottomLayers(true);
    });
}

// Does nothing without text, at the limit of entries, or while a request is running. Notes have
// the tighter limit of kMaxNotes.
void DisplayTypeViewController::tapEnter() {
    const std::string text = textField->getString();
    if (text.empty() || entries.size() >= kMaxEntries || isRequestInFlight()) {
        return;
    }
    if (!spiceMode() && entries.size() >= kMaxNotes) {
        return;
    }
    auto entry = DishObject::create();
    entry->name = text;
    entry->quantity = 1;
    entry->isUnprinted = true;
    // The tile's price applies only if the text is exactly that tile's name. After picking "A" and
    // then "B" the text is "A B", which matches neither, so the entry keeps the price it was
    // created with; if that is zero, afterChange opens the keypad.
    if (spiceMode() && lastGridItem && lastGridItem->name == text) {
        entry->price = lastGridItem->price;
    }
    currentEntry = entry;
    // Added before the request because the parameters are built from the full list. If the write
    // fails, restoreEntries takes it out again.
    entries.pushBack(entry);
    executeQueryType(spiceMode() ? QueryType::AddSpice : QueryType::AddNote);
}

// Selects the entry, reloads the list so the highlight moves, and in spice mode goes on to the
// price.
void DisplayTypeViewController::tapRowViewCell(ReceiptRowViewCell* cell) {
    DishObject* entry = cell ? static_cast<DishObject*>(cell->record.get()) : nullptr;
    if (!entry) {
        return;
    }
    tap::run([this, keep = RefPtr<DishObject>(entry)] {
        currentEntry = keep;
        entryList->reloadData(ListView::ReloadOffset::Keep);
        updateBottomLayers(true);
        if (spiceMode()) {
            openPriceKeypad(keep.get());
        }
    });
}

void DisplayTypeViewController::tapDeleteReceiptRowViewCellCallback(ReceiptRowViewCell* cell) {
    DishObject* entry = cell ? static_cast<DishObject*>(cell->record.get()) : nullptr;
    if (!entry || isRequestInFlight()) {
        return;
    }
    // Set before the entry is erased: it keeps the object alive and tells afterChange which spice
    // to remove from the line.
    currentEntry = entry;
    cell->setOn();
    updateBottomLayers(true);
    // The request describes what should remain, so the entry must leave the list before the
    // parameters are built.
    entries.eraseObject(entry);
    executeQueryType(spiceMode() ? QueryType::DeleteSpice : QueryType::DeleteNote);
}

// --- The manual price ---

void DisplayTypeViewController::openPriceKeypad(const DishObject* entry) {
    priceDigits.clear();
    priceKeypad->setInputText("");
    priceKeypad->setPlaceHolder(NativeUtils::currencyWithFullFormat(entry ? entry->price : 0));
    priceSheet->show();
}

// A key may carry several characters, and each is checked on its own. Leading zeros and anything
// beyond six digits are dropped, so the highest price is 9999.99 and std::stoll cannot overflow.
// Typing 1, 2, 5, 0 goes through 0.01, 0.12 and 1.25 to 12.50.
void DisplayTypeViewController::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view,
                                                                  const std::string& key) {
    // Cash-register entry: digits push in from the right, two of them are the cents.
    for (char c : key) {
        if (c < '0' || c > '9' || priceDigits.size() >= 6 || (priceDigits.empty() && c == '0')) {
            continue;
        }
        priceDigits.push_back(c);
    }
    const std::int64_t cents = priceDigits.empty() ? 0 : std::stoll(priceDigits);
    view->setInputText(priceDigits.empty() ? std::string() : Money::format2(Money::fromCents(cents)));
}

void DisplayTypeViewController::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    if (!priceDigits.empty()) {
        priceDigits.pop_back();
    }
    // An empty key adds nothing and only redraws the amount: 1250 without its last digit is 125,
    // or 1.25.
    onTapKeyInputKeyboardViewCallback(view, "");
}

void DisplayTypeViewController::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    priceDigits.clear();
    view->setInputText("");
}

void DisplayTypeViewController::onTapEnterInputKeyboardViewCallback(InputKeyboardView*) {
    priceSheet->hide(ModalSheet::Animated::Yes);
    if (priceDigits.empty() || !currentEntry) {
        return;
    }
    // spiceParams(true) reads this value, so it is stored before the request. The entry keeps its
    // old price until afterChange, which means a failed write has no price to undo.
    manualPriceCents = std::stoll(priceDigits);
    executeQueryType(QueryType::ChangeSpicePrice);
}

// --- Requests ---

std::vector<std::string> DisplayTypeViewController::spiceParams(bool manualPrice) const {
    DishObject* dish = line();
    if (lines.size() != 1 || !dish) {
        return {};
    }
    auto priceOfEntry = [&](const DishObject* entry) {
        if (manualPrice && entry == currentEntry.get()) {
            return manualPriceCents;
        }
        return Money::toCents(entry->price);
    };
    // The sum is kept in whole cents to avoid floating point drift. A dish at 12.50 with extras at
    // 0.50 and 1.00 gives 1250 + 50 + 100 = 1400 cents, that is 14.00.
    std::int64_t total = Money::toCents(dish->price);
    for (DishObject* entry : entries) {
        total += priceOfEntry(entry);
    }
    executor::SetSpicesParameters spices{
        dish->tableName, Money::format2(Money::fromCents(total)), dish->id, {}};
    for (DishObject* entry : entries) {
        spices.entries.push_back({entry->name, Money::format2(Money::fromCents(priceOfEntry(entry)))});
    }
    return spices.values();
}

// Sends the whole list of notes for all selected lines, so adding and deleting use the same
// statement. Deleting the last note sends an empty list.
std::vector<std::string> DisplayTypeViewController::noteParams() const {
    std::vector<std::string> lineIds;
    for (DishObject* dish : lines) {
        lineIds.push_back(dish->id);
    }
    std::vector<std::string> notes;
    for (DishObject* note : entries) {
        notes.push_back(note->name);
    }
    return DishOptionStatements::setNotes(lineIds, notes);
}

void DisplayTypeViewController::refused() {
    // The line keeps the entries it had; the list shows them again, and the text being built
    // stays for another try.
    OAPopup::showNotice("notification_update_database_failed");
    restoreEntries();
}

// A failed page read has not changed entries, so only writes need the list put back.
void DisplayTypeViewController::onQueryFailed(DisplayTypeQueryType failed) {
    if (failed != QueryType::SpicePage && failed != QueryType::NotePage) {
        restoreEntries();
    }
}

// Works because the lines are not touched before a write succeeds. Unlike loadInterface it leaves
// the text field alone.
void DisplayTypeViewController::restoreEntries() {
    entries = shownEntries();
    entryList->reloadData(ListView::ReloadOffset::Keep);
}

// Carries a successful write over to the order lines, then reloads from them. The lines have to
// change first, or loadInterface would show the old entries.
void DisplayTypeViewController::afterChange(DisplayTypeQueryType done) {
    DishObject* dish = line();
    switch (done) {
    case QueryType::AddSpice:
        dish->extraLines.pushBack(currentEntry);
        scrollToEnd = true;
        loadInterface();
        // A spice added without a price leads straight to the keypad, where the waiter can enter
        // one.
        if (currentEntry && Money::toCents(currentEntry->price) == 0) {
            openPriceKeypad(currentEntry);
        }
        break;
    case QueryType::AddNote:
        writtenNotes();
        scrollToEnd = true;
        loadInterface();
        break;
    case QueryType::ChangeSpicePrice:
        if (currentEntry) {
            currentEntry->price = Money::fromCents(manualPriceCents);
            // The total follows the new price and the entry's discount: quantity 1 at 2.50 with a
            // discount rate of 0.10 gives 2.25.
            currentEntry->lineTotal = Money::roundCents(currentEntry->quantity * currentEntry->price *
                                                        (1 - currentEntry->discountRate));
        }
        loadInterface();
        break;
    case QueryType::DeleteSpice:
        // entries already lost this object in the delete tap; here the line's own list follows.
        dish->extraLines.eraseObject(currentEntry);
        scrollToEnd = true;
        loadInterface();
        break;
    case QueryType::DeleteNote:
        writtenNotes();
        scrollToEnd = true;
        loadInterface();
        break;
    default:
        break;
    }
}
