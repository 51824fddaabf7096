/*
 * Moves dishes from a table's receipt to a partial bill and pays that bill. Both sides share the
 * same DishObject instances: quantity and lineTotal hold the table's part of a line, splitQuantity
 * and splitAmount the bill's, and moveLine shifts value between them. Paying takes one or two
 * requests: lines with portions left behind are first split on the server, applySplit stores the
 * new ids, and then the bill is paid under them. While paying is set, row touches and further
 * payments are ignored; success, refusal and failure each clear it.
 */
#include "screens/SplitDishViewController.h"

#include "app/Navigator.h"
#include "core/Rounding.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/ReceiptsManager.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cstdio>

using namespace engine;

namespace {

// Sizes are in design units and pass through dx or dy where they are used; the two spacer values
// at the end are row counts and are not scaled.
constexpr float kBandHeight = 98;
constexpr float kBandTotalWidth = 170;
constexpr float kBillListHeight = 474;
constexpr float kRowHeight = 65;
constexpr float kColumnGap = 13;
constexpr std::size_t kTableSpacers = 1;
constexpr std::size_t kBillSpacers = 3;

// `total` x `part` / `whole`, rounded half a cent away from zero: the moved portions' share of a
// line's total, as the executor splits it.
std::int64_t shareOf(std::int64_t total, std::int64_t part, std::int64_t whole) {
    // Guards the division: a line without portions has no share to give.
    if (whole <= 0) {
        return 0;
    }
    // The product is taken in 128 bits so that a large total times a large count cannot overflow
    // before the division. For example 1000 cents x 1 / 3 gives 333, and 1000 x 2 / 3 gives 667.
    return static_cast<std::int64_t>(engine::roundedDivision(static_cast<__int128>(total) * part, whole));
}

// Options, extras and notes cannot be moved by themselves; they follow the line they belong to.
// Null is accepted because the blank spacer rows carry no line.
bool movable(const DishObject* line) {
    return line && (line->lineKind == LINE_KIND_DISH || line->lineKind == LINE_KIND_COURSE_TITLE);
}

} // namespace

RefPtr<Scene> SplitDishViewController::createScene(TableObject* table) {
    return wrapInScene(createWith<SplitDishViewController>(table));
}

bool SplitDishViewController::init(TableObject* forTable) {
    // The table and its receipt are checked before the base class sets itself up, since the code
    // below reads both without asking again.
    if (!forTable || !forTable->currentReceipt || !BaseViewController::init()) {
        return false;
    }
    table = forTable;
    // The partial bill: a table of its own, "1", with the table's bill discount.
    bill = TableObject::create();
    bill->tableId = "1";
    bill->tableName = table->tableName;
    bill->currentReceipt->discountRate = table->currentReceipt->discountRate;
    bill->currentReceipt->receiptNumber = table->currentReceipt->receiptNumber;

    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;
    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), 0);
    addBarTitle(addTopBar(theme::BarGrey), localized("header_split_receipt"), theme::FontCond, 44,
                theme::White);

    LayerColor* bottomBar = addBottomBar(theme::BarGrey);
    addBarButton(bottomBar, "images/icos/ico_back.png", localized("btn_back"), 71, [this] { tapBack(); });
    pay = addBarButton(bottomBar, "images/icos/ico_make_a_payment.png", localized("btn_make_a_payment"), 557,
                       [this] { tapAccept(); });

    // The columns in cellForRow are 1.5, 3.5, 1 and 1 units wide, 7 in all, and five gaps are
    // taken off the width first. Changing a column there means changing the 7 here.
    unit = (width - 5 * dx(kColumnGap)) / 7;
    const float billBottom = dy(theme::BottomBarHeight);
    billList = ListView::create(this, Size(width, dy(kBillListHeight)));
    billList->setDelegate(this);
    billList->setFillOrder(ListView::FillOrder::TopDown);
    billList->setPosition(0, billBottom);
    addChild(billList, 0);
    // While the bill is empty it says how to fill it.
    billHint = Label::createWithTTF(localized("lbl_split_bill_hint"), theme::FontCond, dy(36),
                                    Size(width - dx(80), dy(kBillListHeight)), TextHAlignment::Center,
                                    TextVAlignment::Center);
    billHint->setOverflow(LabelOverflow::Shrink);
    billHint->setColor(theme::BarGrey);
    billHint->setPosition(width / 2, billBottom + dy(kBillListHeight) / 2);
    addChild(billHint, 1);

    // The green band between the two lists.
    const float bandBottom = billBottom + dy(kBillListHeight);
    auto band = LayerColor::create(Color4B(theme::AccentGreen, 255), width, dy(kBandHeight));
    band->setPosition(0, bandBottom);
    addChild(band, 1);
    // Its caption on the left, the partial bill's amount on the right.
    const Size bandSize = band->getContentSize();
    const float totalWidth = dx(kBandTotalWidth);
    auto caption = Label::createWithTTF(localized("lbl_dishes_change_to"), theme::FontCond, dy(40),
                                        Size(width - dx(60) - totalWidth, bandSize.height),
                                        TextHAlignment::Left, TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setColor(theme::White);
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(dx(20), bandSize.height / 2);
    band->addChild(caption);
    billTotal = Label::createWithTTF("", theme::FontBold, dy(44), Size(totalWidth, bandSize.height),
                                     TextHAlignment::Right, TextVAlignment::Center);
    billTotal->setOverflow(LabelOverflow::Shrink);
    billTotal->setColor(theme::White);
    billTotal->setAnchorPoint({1, 0.5f});
    billTotal->setPosition(width - dx(20), bandSize.height / 2);
    band->addChild(billTotal);

    // The layout is stacked from the bottom: bar, bill list, band, then the table list, which
    // takes whatever height is left under the top bar.
    const float tableBottom = bandBottom + dy(kBandHeight);
    tableList = ListView::create(this, Size(width, height - dy(theme::TopBarHeight) - tableBottom));
    tableList->setDelegate(this);
    tableList->setFillOrder(ListView::FillOrder::TopDown);
    tableList->setPosition(0, tableBottom);
    addChild(tableList, 0);

    keypadSheet = KeypadSheet::create(visible, [this](Size size) {
        RefPtr<InputKeyboardView> keypad = InputKeyboardView::create(size, "");
        if (keypad) {
            keypad->setDelegate(this);
            keypad->getTextField()->keyboardEnabled = false;
        }
        return RefPtr<KeypadView>(keypad);
    });
    if (!keypadSheet) {
        return false;
    }
    addChild(keypadSheet, ModalSheet::kZOrder);
    // The cast holds because the factory above builds nothing but an InputKeyboardView; another
    // keypad type there would break it.
    quantityKeypad = static_cast<InputKeyboardView*>(keypadSheet->getKeypad());

    // The dialog works on the partial bill, not on the table, so the amounts it is given are those
    // of the moved portions.
    paymentPopup = PaymentPopup::create(bill.get());
    if (!paymentPopup) {
        return false;
    }
    paymentPopup->setDelegate(this);
    addChild(paymentPopup, 5);
    rebuildTableLines();
    return true;
}

void SplitDishViewController::initInterface() {
    // Each request names its parameters, the handler for its rows and the handler for a refusal.
    // Both refusals end in paymentAnswered, so a failed split stops the chain before anything is
    // paid.
    declareRequests({
        {QueryType::SplitLines,
         {DatabaseUtils::QUERY_TYPE_SPLIT_LINES, [this] { return splitParams(); },
          [this](const Rows& rows) { applySplit(rows); }, [this] { paymentAnswered(); }}},
        {QueryType::PayBill,
         {DatabaseUtils::QUERY_TYPE_PAY_PART, [this] { return payParams(); },
          [this](const Rows&) { applyPaid(); }, [this] { paymentAnswered(); }}},
    });
}

const RefVector<DishObject>& SplitDishViewController::getBillLines() const {
    return bill->currentReceipt->lines;
}

// The line comes first, then its options, extras and notes. Adding and removing whole groups keeps
// these rows directly behind their dish, which the striping in cellForRow relies on.
RefVector<DishObject> SplitDishViewController::groupOf(DishObject* line) const {
    RefVector<DishObject> group;
    group.pushBack(line);
    for (const RefVector<DishObject>* subs : {&line->optionLines, &line->extraLines, &line->noteLines}) {
        for (DishObject* sub : *subs) {
            group.pushBack(sub);
        }
    }
    return group;
}

// Flattens the table's receipt into display rows. Lines with quantity 0 are left out together with
// their sub-rows, so a dish that is wholly on the bill does not show up here.
void SplitDishViewController::rebuildTableLines() {
    tableLines.clear();
    for (DishObject* line : table->currentReceipt->lines) {
        if (line->isDeleted || line->quantity <= 0) {
            continue;
        }
        for (DishObject* row : groupOf(line)) {
            tableLines.pushBack(row);
        }
    }
}

void SplitDishViewController::loadInterface() {
    tableList->reloadData(ListView::ReloadOffset::Keep);
    billList->reloadData(ListView::ReloadOffset::Keep);
    // On the first entry the button is set without animation; later reloads animate it.
    updateBottomLayers(!firstEntry);
}

void SplitDishViewController::updateBottomLayers(bool animated) {
    const bool offer = !getBillLines().empty();
    // What the partial bill comes to, as the payment dialog will charge it.
    ReceiptsManager::updateExportData(bill->currentReceipt, ReceiptScope::SplitPart);
    billTotal->setString(offer ? NativeUtils::currencyWithFullFormat(bill->currentReceipt->total)
                               : std::string());
    billHint->setVisible(!offer);
    // The button is touched when its state changes, so moving a second dish does not replay the
    // animation. An unanimated call sets it regardless, which gives the button its state on first
    // entry.
    if (offer != payOffered || !animated) {
        pay.setOffered(offer, animated);
    }
    payOffered = offer;
}

// --- Moving lines ---

void SplitDishViewController::moveLine(DishObject* line, bool toBill, int count) {
    // To the bill, `count` portions move, and zero or less means all that are left. Back to the
    // table, `count` is not used: the whole line returns at once.
    if (!movable(line)) {
        return;
    }
    RefVector<DishObject>& billLines = bill->currentReceipt->lines;
    // Table part plus bill part is the same whole after any number of moves. Working from it, in
    // cents, keeps rounding errors of earlier moves out of the next one.
    const int whole = line->quantity + line->splitQuantity;
    const std::int64_t wholeCents = Money::toCents(line->lineTotal + line->splitAmount);
    if (toBill) {
        // A line's own id as source marks portions not yet split on the server. An id already
        // received from applySplit is kept.
        if (line->splitSourceId.empty()) {
            line->splitSourceId = line->id;
        }
        const int n = count <= 0 ? line->quantity : std::min(count, line->quantity);
        if (n <= 0) {
            return;
        }
        line->splitQuantity += n;
        line->quantity -= n;
        // The bill's portions take their share of the whole line, extras and sale-off included.
        const std::int64_t moved = shareOf(wholeCents, line->splitQuantity, whole);
        // The share is computed from all portions on the bill, not from the ones just added, and
        // the table keeps the remainder. With 3 portions for 10.00, moving one gives 3.33 and
        // 6.67, a second 6.67 and 3.33, the third 10.00 and 0.00; the two parts always add up.
        line->splitAmount = Money::fromCents(moved);
        line->lineTotal = Money::fromCents(wholeCents - moved);
        // The group is added on the first move; later moves of the same line just change the
        // counts and amount of the row already there.
        if (billLines.indexOf(line) < 0) {
            for (DishObject* row : groupOf(line)) {
                billLines.pushBack(row);
            }
        }
        // While portions remain, the same object is listed on both sides. Its rows leave the table
        // list once the last portion has gone.
        if (line->quantity == 0) {
            for (DishObject* row : groupOf(line)) {
                tableLines.eraseObject(row);
            }
        }
        tableList->reloadData(ListView::ReloadOffset::Keep);
        billList->reloadData(ListView::ReloadOffset::Keep);
        billList->setContentOffset(billList->maxContainerOffset(), ListView::Animated::No);
    } else {
        if (line->splitSourceId != line->id && !line->splitSourceId.empty() && line->quantity > 0) {
            // Its portions are a line of their own on the server already: they are paid with this
            // bill, not taken back.
            OAPopup::showNotice("notification_split_already_on_bill");
            return;
        }
        line->quantity = whole;
        line->lineTotal = Money::fromCents(wholeCents);
        line->splitQuantity = 0;
        line->splitAmount = 0;
        // The line is missing here if all its portions had been moved. It then returns at the end
        // of the list, not at its old place.
        if (tableLines.indexOf(line) < 0) {
            for (DishObject* row : groupOf(line)) {
                tableLines.pushBack(row);
            }
        }
        for (DishObject* row : groupOf(line)) {
            billLines.eraseObject(row);
        }
        tableList->reloadData(ListView::ReloadOffset::Keep);
        tableList->setContentOffset(tableList->maxContainerOffset(), ListView::Animated::No);
        billList->reloadData(ListView::ReloadOffset::Keep);
    }
    updateBottomLayers(true);
}

// --- Lists ---

std::size_t SplitDishViewController::numberOfRows(ListView* list) {
    // The extra rows lie past the last line and are drawn blank; cellForRow hands fillRow a null
    // line for them.
    return list == tableList.get() ? tableLines.size() + kTableSpacers : getBillLines().size() + kBillSpacers;
}

Size SplitDishViewController::sizeForRow(ListView* list, std::size_t) {
    return Size(list->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> SplitDishViewController::cellForRow(ListView* list, std::size_t row) {
    // Recycled cells are reused as they are, so the cell is built and its columns laid out just
    // once. Everything that depends on the row has to be set again further down.
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(list->dequeueCell());
    if (!cell) {
        const float width = list->getViewSize().width;
        const float h = dy(kRowHeight);
        cell = ReceiptRowViewCell::create(Size(width, h),
                                          {{1.5f * unit, h}, {3.5f * unit, h}, {unit, h}, {unit, h}},
                                          dx(kColumnGap), Size(designScale.x, designScale.y));
        // A long dish name takes two lines rather than a tiny font.
        if (Label* name = cell->getColumnLabel(1)) {
            name->setWrap(LabelWrap::On);
        }
    }
    const bool inBill = list == billList.get();
    const RefVector<DishObject>& lines = inBill ? getBillLines() : tableLines;
    // A line and its options, extras and notes share one stripe, so that each reads as one line.
    int stripe = -1;
    // Counts the movable lines up to this row. Dish, extra, dish gives stripes 0, 0, 1, and each
    // blank row past the end starts a stripe of its own.
    for (std::size_t i = 0; i <= row; ++i) {
        if (i >= lines.size() || movable(lines[i])) {
            ++stripe;
        }
    }
    // The count is still -1 if the first row is not a movable line, hence the lower bound.
    cell->setIndex(std::max(stripe, 0));
    cell->setOff();
    // Clears what a recycled cell showed before, because fillRow sets just the columns its kind of
    // line needs: a note, for instance, writes column 1 alone.
    for (int column = 0; column < 4; ++column) {
        cell->setTitle("", column);
    }
    fillRow(cell, row < lines.size() ? lines[row] : nullptr, inBill);
    return cell;
}

void SplitDishViewController::fillRow(ReceiptRowViewCell* cell, DishObject* line, bool inBill) {
    // onCellTouched finds the line through this record. It must be set for blank rows too, or a
    // recycled cell would still answer for its former line.
    cell->record = line;
    if (!line) {
        cell->setBgColor(theme::White);
        return;
    }
    switch (line->lineKind) {
    case LINE_KIND_DISH: {
        char quantity[96];
        // Each list shows its own part of the shared line: with 3 portions of which 1 is moved,
        // the table row reads 2 x and the bill row 1 x. The amount in column 3 follows the same
        // choice.
        std::snprintf(quantity, sizeof quantity, "%i x %s", inBill ? line->splitQuantity : line->quantity,
                      line->itemNumber.c_str());
        cell->setTitle(quantity, 0);
        cell->setTitle(line->sizeText.empty() ? line->name : line->sizeText + " " + line->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(line->price), 2);
        cell->setTitle(NativeUtils::currencyWithFullFormat(inBill ? line->splitAmount : line->lineTotal), 3);
        break;
    }
    case LINE_KIND_COURSE_TITLE:
        cell->setHeaderTitle(line->name, theme::White, theme::BarGrey);
        break;
    case LINE_KIND_TO_GO:
    case LINE_KIND_NOTE:
        cell->setTitle("+ " + line->name, 1);
        break;
    default:
        cell->setTitle("+ " + line->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(line->price), 2);
        break;
    }
}

void SplitDishViewController::onCellTouched(ListView* list, ListViewCell* cell, Vec2) {
    auto* line = static_cast<DishObject*>(static_cast<ReceiptRowViewCell*>(cell)->record.get());
    // Lines stay put during a payment, because applySplit matches the server's rows to the lines
    // by position.
    if (!movable(line) || paying) {
        return;
    }
    const bool fromTable = list == tableList.get();
    tap::run([this, keep = RefPtr<DishObject>(line), fromTable] {
        // Several portions on the table ask for a number first, and the move waits for Enter. A
        // single portion, or any touch on the bill, moves straight away.
        if (fromTable && keep->quantity > 1) {
            pendingLine = keep;
            typedCount = 0;
            keypadSheet->show(localized("lbl_quantity") + ":", "", std::to_string(keep->quantity));
            return;
        }
        moveLine(keep.get(), fromTable);
    });
}

// --- The quantity keypad ---

void SplitDishViewController::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view,
                                                                const std::string& key) {
    for (char c : key) {
        // The limit is tested before a digit is added, so the count stops at six digits, 999999 at
        // most, and cannot overflow. The lower bound of 1 turns a first 0 into 1, since 0 stands
        // for nothing typed.
        if (c >= '0' && c <= '9' && typedCount < 100000) {
            typedCount = std::max(1, typedCount * 10 + (c - '0'));
        }
    }
    view->setInputText(typedCount > 0 ? std::to_string(typedCount) : std::string());
}

void SplitDishViewController::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    // Integer division drops the last digit: 12 becomes 1, then 0, which shows as an empty field.
    typedCount /= 10;
    view->setInputText(typedCount > 0 ? std::to_string(typedCount) : std::string());
}

void SplitDishViewController::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    typedCount = 0;
    view->setInputText("");
}

void SplitDishViewController::onTapEnterInputKeyboardViewCallback(InputKeyboardView*) {
    if (pendingLine) {
        // Nothing typed moves every portion; more than the line has moves them all.
        moveLine(pendingLine, true,
                 typedCount <= 0 ? pendingLine->quantity : std::min(typedCount, pendingLine->quantity));
    }
    // Dropping the line makes a further Enter move nothing.
    pendingLine = nullptr;
    keypadSheet->hide(ModalSheet::Animated::Yes);
}

// --- Paying ---

void SplitDishViewController::tapBack() {
    // What was moved goes back to the table; the order screen reloads its lines.
    RefVector<DishObject> moved = bill->currentReceipt->lines;
    // The lines are the table's own objects, so the moved parts have to be added back before
    // leaving: 2 left and 1 moved becomes 3 again. Sub-rows carry no split and are passed over.
    for (DishObject* line : moved) {
        if (line->lineKind == LINE_KIND_DISH && line->splitQuantity > 0) {
            line->quantity += line->splitQuantity;
            line->lineTotal += line->splitAmount;
            line->splitQuantity = 0;
            line->splitAmount = 0;
        }
    }
    Navigator::get().back();
}

void SplitDishViewController::tapAccept() {
    if (getBillLines().empty() || paying) {
        return;
    }
    // The totals are worked out again so that the dialog opens with the bill as it stands now.
    ReceiptsManager::updateExportData(bill->currentReceipt, ReceiptScope::SplitPart);
    paymentPopup->setTable(bill);
    paymentPopup->show();
}

void SplitDishViewController::onTapClosePaymentPopupCallback(PaymentPopup* popup) {
    // Closing keeps the partial bill on screen for more changes, while cancelling also leaves the
    // screen and returns the moved portions.
    popup->hide();
    updateBottomLayers(true);
}

void SplitDishViewController::onTapCancelPaymentPopupCallback(PaymentPopup* popup) {
    popup->hide();
    tapBack();
}

void SplitDishViewController::makeAPaymentPaymentPopupCallback(PaymentPopup* popup) {
    if (paying) {
        return;
    }
    // Set before the request starts, so that a second confirmation is dropped.
    paying = true;
    popup->setPaymentInFlight(true);
    popup->hide();
    // The split is skipped when the lines are on the bill whole, and also on a new attempt after
    // the split went through but the payment was refused.
    if (linesToSplit().empty()) {
        executeQueryType(QueryType::PayBill);
    } else {
        executeQueryType(QueryType::SplitLines);
    }
}

std::vector<DishObject*> SplitDishViewController::linesToSplit() const {
    // Lines of which only some portions are on the bill, and not yet split on the server.
    std::vector<DishObject*> lines;
    for (DishObject* line : getBillLines()) {
        // With 1 of 3 portions moved, quantity is 2 and the line needs a split. With all 3 moved,
        // quantity is 0 and the line is paid under its own id. Once applySplit has stored another
        // id, the line no longer qualifies.
        if (line->lineKind == LINE_KIND_DISH && line->quantity > 0 && line->splitSourceId == line->id) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::vector<std::string> SplitDishViewController::splitParams() const {
    const std::vector<DishObject*> lines = linesToSplit();
    if (lines.empty()) {
        return {};
    }
    executor::SplitLinesParameters split{table->tableName, DataManager::getInstance()->tabletId, {}};
    for (DishObject* line : lines) {
        // Each line sends its id, the portions that stay and the portions that move, such as 2 and
        // 1 for a line of 3.
        split.lines.push_back(
            {line->id, std::to_string(line->quantity), std::to_string(line->splitQuantity)});
    }
    return split.values();
}

void SplitDishViewController::applySplit(const Rows& rows) {
    // Taken before any id is stored: a stored id removes its line from linesToSplit, and the
    // positions the server refers to would shift.
    const std::vector<DishObject*> lines = linesToSplit();
    for (const Row& row : rows) {
        auto index = row.find("index");
        auto id = row.find("id");
        if (index == row.end() || id == row.end()) {
            continue;
        }
        const long i = std::strtol(index->second.c_str(), nullptr, 10);
        // The index comes from the server, so it is checked against the list before it is used;
        // rows outside it are ignored.
        if (i >= 0 && static_cast<std::size_t>(i) < lines.size()) {
            lines[static_cast<std::size_t>(i)]->splitSourceId = id->second;
        }
    }
    // The payment starts after the ids are stored, because payParams reads them.
    executeQueryType(QueryType::PayBill);
}

std::vector<std::string> SplitDishViewController::payParams() const {
    if (getBillLines().empty()) {
        return {};
    }
    executor::PayPartParameters part{paymentPopup->paymentParameters(*table, *table->currentReceipt), {}};
    for (DishObject* line : getBillLines()) {
        // Rows other than dishes send an empty id, so the list keeps one entry for each row of the
        // bill, in the same order.
        part.lineIds.push_back(line->lineKind == LINE_KIND_DISH ? line->splitSourceId : std::string());
    }
    return part.values();
}

void SplitDishViewController::paymentAnswered() {
    // Refused: the bill stays as it is and can be paid again; parts already split keep their ids.
    paying = false;
    paymentPopup->setPaymentInFlight(false);
    OAPopup::showNotice("notification_update_database_failed");
}

void SplitDishViewController::onQueryFailed(SplitDishQueryType) {
    // Clears the same state as a refusal but shows no notice; without it the screen would go on
    // ignoring touches and payments.
    paying = false;
    paymentPopup->setPaymentInFlight(false);
}

void SplitDishViewController::applyPaid() {
    paying = false;
    paymentPopup->setPaymentInFlight(false);
    RefVector<DishObject>& billLines = bill->currentReceipt->lines;
    RefVector<DishObject>& tableReceiptLines = table->currentReceipt->lines;
    for (DishObject* line : billLines) {
        if (line->lineKind != LINE_KIND_DISH && line->lineKind != LINE_KIND_COURSE_TITLE) {
            continue;
        }
        // Nothing of the line is left on the table, so it leaves the receipt. The bill's list
        // still holds it during this loop. A line with portions left stays, its quantity and total
        // already reduced by moveLine.
        if (line->quantity == 0) {
            tableReceiptLines.eraseObject(line);
        } else if (line->splitSourceId != line->id) {
            // The remaining portions stay on the original line.
        }
        // The surviving line starts afresh. With the source id cleared, the next move marks it as
        // unsplit again and a later partial bill gets a split of its own.
        line->splitQuantity = 0;
        line->splitAmount = 0;
        line->splitSourceId.clear();
    }
    // Emptied before loadInterface, which reads these lines to withdraw the payment button and
    // show the hint again.
    billLines.clear();
    paymentPopup->clearData();
    rebuildTableLines();
    loadInterface();
    // With nothing left to split or pay, the screen closes by itself.
    if (tableLines.empty()) {
        Navigator::get().back();
    }
}
