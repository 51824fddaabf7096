/*
 * Shows one paid receipt: a header, a scrolling list of its lines, and buttons to go back, reprint
 * or change the payment type. init() stores the receipt and declares the requests. initData()
 * copies the type lists and asks for the lines; their rows reach the list through applyLineRows()
 * and loadInterface(). Both actions take the same path: a popup choice is stored, the receipt's
 * state is read again, and only that answer starts the reprint or the update. The request builders
 * read the stored choice and the shared receipt, so both must be set before a request is started.
 */
#include "screens/DetailReceiptViewController.h"

#include "app/Navigator.h"
#include "data/LanguageManager.h"
#include "data/ReceiptsManager.h"
#include "database/DatabaseUtils.h"
#include "database/ReceiptStatements.h"
#include "database/StatementText.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <algorithm>
#include <cstdio>

using namespace engine;

namespace {

// Design-frame layout.
constexpr float kRowHeight = 65;
constexpr float kColumnGap = 13;
// Shares of the row width. They add up to 7, the divisor in init(), so a changed share needs the
// divisor changed with it.
constexpr float kColumnUnits[] = {1, 4, 1, 1};
// In column order: initInterface() pairs these with the column heads by index, so there must be at
// least as many keys as columns.
constexpr const char* kColumnHeadKeys[] = {"lbl_quantity", "lbl_dish_name", "lbl_price", "lbl_payment_total"};
constexpr float kHeaderFontSize = 36;
constexpr float kHeadFontSize = 26;
constexpr float kBottomButtonY = 65;
// A table name or an amount too wide for its place in the header is shrunk.
constexpr float kTableLabelLimit = 206;
// A text over the limit shrinks to the target, not to the limit: a name 210 wide gets font size 36
// * 170 / 210, about 29, while one 206 wide stays at 36.
constexpr float kTableLabelTarget = 170;
constexpr float kAmountLabelLimit = 180;
constexpr float kAmountLabelTarget = 105;
constexpr float kShortIdLeft = 219;
constexpr float kTimeLeft = 398;
// The amount's right edge, not its left: the label is anchored on the right and grows towards the
// time.
constexpr float kAmountRight = 627;
constexpr float kHeaderGap = 10;

// `format` must hold exactly one %s and nothing else to fill in. Results longer than 255 bytes are
// cut off.
std::string formatted(const char* format, const std::string& value) {
    char text[256];
    std::snprintf(text, sizeof text, format, value.c_str());
    return text;
}

} // namespace

RefPtr<Scene> DetailReceiptViewController::createScene(ReceiptObject* shown) {
    return wrapInScene(createWith<DetailReceiptViewController>(shown));
}

bool DetailReceiptViewController::init(ReceiptObject* shown) {
    if (!shown) {
        return false;
    }
    // Stored before init() runs, because init() refuses to build the screen without a receipt.
    receipt = shown;
    return init();
}

bool DetailReceiptViewController::init() {
    if (!receipt || !BaseViewController::init()) {
        return false;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;

    // u = (width - 5 gaps) / 7; the four columns take 1, 4, 1 and 1 u.
    columnGap = dx(kColumnGap);
    // Five gaps: one between each pair of columns and one at either edge. With a width of 640 and
    // a gap of 13, a unit is (640 - 65) / 7, about 82, and the dish name gets about 329.
    const float unit = (width - 5 * columnGap) / 7;
    for (float units : kColumnUnits) {
        columnSizes.emplace_back(units * unit, dy(kRowHeight));
    }

    // Read once and copied into the builders, so every statement of this screen is built with the
    // same year even if it stays open past New Year.
    const int year = ReceiptStatements::tabletYear();
    // Each builder takes the receipt and the chosen type as they are when it runs, not as they are
    // here. With no type chosen it returns an empty list instead of a statement.
    declareRequests({
        {QueryType::LoadLines,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              return statement_text::withColumns(ReceiptStatements::receiptLines(*receipt, year),
                                                 ReceiptStatements::lineColumns());
          },
          [this](const Rows& rows) { applyLineRows(rows); },
          {}}},
        {QueryType::CheckBeforeReprint,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              if (!chosenPrintType) {
                  return std::vector<std::string>{};
              }
              return statement_text::withColumns(ReceiptStatements::receiptState(*receipt, year),
                                                 ReceiptStatements::stateColumns());
          },
          [this](const Rows& rows) {
              // No row means the receipt was not found, so nothing is sent to the printer.
              if (rows.empty()) {
                  OAPopup::showNotice("notification_update_database_failed");
                  return;
              }
              // Settled meanwhile or not, the copy is printed.
              receipt->isSettled =
                  RowConversions::text(rows.front(), "dathanhtoantienvoinhanvienchua") == "Y";
              executeQueryType(QueryType::Reprint);
          },
          {}}},
        {QueryType::Reprint,
         {DatabaseUtils::QUERY_TYPE_REPRINT_RECEIPT,
          [this] {
              if (!chosenPrintType) {
                  return std::vector<std::string>{};
              }
              return executor::ReprintReceiptParameters{chosenPrintType->code, receipt->detailsLink, true}
                  .values();
          },
          [](const Rows&) { OAPopup::showNotice("notification_reprint_receipt_successful"); },
          {}}},
        {QueryType::CheckBeforeChange,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              if (!chosenPaymentType) {
                  return std::vector<std::string>{};
              }
              return statement_text::withColumns(ReceiptStatements::receiptState(*receipt, year),
                                                 ReceiptStatements::stateColumns());
          },
          [this](const Rows& rows) { handleReceiptState(rows, QueryType::ChangePaymentType); },
          {}}},
        {QueryType::ChangePaymentType,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this, year] {
              if (!chosenPaymentType) {
                  return std::vector<std::string>{};
              }
              std::string statement = ReceiptStatements::changePaymentType(
                  *receipt, chosenPaymentType->code, ReceiptStatements::History::Append, year);
              // An empty statement becomes an empty parameter list, not a list holding one empty
              // text.
              return statement.empty() ? std::vector<std::string>{} : std::vector<std::string>{statement};
          },
          [this](const Rows&) { handlePaymentTypeChanged(); },
          {}}},
    });

    // The background lies at 0, the list at 1 and both bars at 2, so rows scrolled past the list's
    // edges disappear behind the bars.
    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), 0);

    auto header = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(theme::TopBarHeight));
    header->setPosition(0, height - dy(theme::TopBarHeight));
    addChild(header, 2);
    lblTable = makeHeaderLabel(header, kColumnGap, {0, 0.5f});
    lblShortId = makeHeaderLabel(header, kShortIdLeft, {0, 0.5f});
    lblTime = makeHeaderLabel(header, kTimeLeft, {0, 0.5f});
    lblAmount = makeHeaderLabel(header, kAmountRight, {1, 0.5f});
    lblAmount->setColor(theme::AccentGreen);
    // Placeholders, shown until the lines have been loaded and updateTopLayers() fills in the
    // receipt's values.
    lblTable->setString("Bàn số: ?");
    lblShortId->setString("Số: ?");
    lblTime->setString("?:?");
    lblAmount->setString("?");
    columnHeads = ReceiptRowViewCell::makeColumnHeads(header.get(), columnSizes, columnGap, dy(kHeadFontSize),
                                                      dy(34), dy(22));

    const float listHeight = height - dy(theme::TopBarHeight) - dy(theme::BottomBarHeight);
    list = ListView::create(this, Size(width, listHeight));
    list->setDelegate(this);
    list->setPosition(0, dy(theme::BottomBarHeight));
    addChild(list, 1);

    auto bottomBar = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(theme::BottomBarHeight));
    addChild(bottomBar, 2);
    btnBack = addBarButton(
        bottomBar, "images/icos/ico_back.png", "", 71, [this] { tapExit(); }, Color3B::WHITE, kBottomButtonY);
    setBackButton(btnBack.button.get(), [this] { tapExit(); });
    btnReprint = addBarButton(
        bottomBar, "images/icos/ico_reprint_receipt.png", "", 402, [this] { tapReprintReceipt(); },
        Color3B::WHITE, kBottomButtonY);
    btnChangePaymentType = addBarButton(
        bottomBar, "images/icos/ico_change_bill_type.png", "", 557, [this] { tapChangePaymentType(); },
        Color3B::WHITE, kBottomButtonY);
    // The screen counts as built only when all three buttons exist; initInterface() uses their
    // captions without checking.
    return btnBack.button && btnReprint.button && btnChangePaymentType.button;
}

// `x` is in design units and marks the left or right edge of the text, depending on the anchor.
// The text is centred 30 units below the top of the bar, leaving the space beneath for the column
// heads.
RefPtr<Label> DetailReceiptViewController::makeHeaderLabel(Node* header, float x, Vec2 anchor) {
    auto label = Label::createWithTTF("", theme::FontBoldCond, dy(kHeaderFontSize));
    label->setColor(theme::White);
    label->setAnchorPoint(anchor);
    label->setPosition(dx(x), dy(theme::TopBarHeight - 30));
    header->addChild(label);
    return label;
}

void DetailReceiptViewController::initData() {
    // initInterface() builds the popups from these two lists, so they must be filled before it
    // runs.
    ReceiptsManager* catalogue = ReceiptsManager::getInstance();
    paymentTypes = catalogue->paymentTypes;
    printTypes = catalogue->printTypes;
    executeQueryType(QueryType::LoadLines);
}

void DetailReceiptViewController::initInterface() {
    // Titles keep the order of the type lists, because the popup reports a choice only by its
    // index and the callback looks that index up in the same list.
    std::vector<std::string> printTitles;
    for (PrintTypeObject* type : printTypes) {
        printTitles.push_back(type->label);
    }
    std::vector<std::string> paymentTitles;
    for (PaymentTypeObject* type : paymentTypes) {
        paymentTitles.push_back(type->label);
    }
    printTypeList = OATablePopup::create();
    printTypeList->setDelegate(this);
    printTypeList->reloadData(TABLE_POPUP_TEXT_LIST, {}, printTitles);
    addChild(printTypeList, OATablePopup::kZOrder);
    paymentTypeList = OATablePopup::create();
    paymentTypeList->setDelegate(this);
    paymentTypeList->reloadData(TABLE_POPUP_TEXT_LIST, {}, paymentTitles);
    addChild(paymentTypeList, OATablePopup::kZOrder);

    for (std::size_t i = 0; i < columnHeads.size(); ++i) {
        columnHeads[i]->setString(localized(kColumnHeadKeys[i]));
    }
    btnBack.caption->setString(localized("btn_back"));
    btnReprint.caption->setString(localized("btn_reprint_receipt"));
    btnChangePaymentType.caption->setString(localized("btn_change_payment_type"));
}

void DetailReceiptViewController::releaseAll() {
    BaseViewController::releaseAll();
    selection.releaseAll();
}

// The lines are replaced on the shared receipt object, so other holders of the receipt see them
// too. An answer without rows leaves the receipt with no lines and the list with just its spacer.
void DetailReceiptViewController::applyLineRows(const Rows& rows) {
    receipt->lines.clear();
    for (const Row& row : rows) {
        receipt->lines.pushBack(ReceiptStatements::receiptLineFromRow(row));
    }
    loadInterface();
}

void DetailReceiptViewController::loadInterface() {
    lines = receipt->lines;
    // Done before the reload, since cellForRow() asks the selection how to draw each row.
    selection.keepIn(lines);
    list->reloadData(ListView::ReloadOffset::Keep);
    list->setContentOffset(list->maxContainerOffset(), ListView::Animated::No);
    updateTopLayers();
}

void DetailReceiptViewController::fitLabel(Label* label, float limit, float target) {
    // Back to full size before measuring; otherwise a text shrunk earlier would be measured small
    // and never grow again. Dividing by the scale gives design units, in which the limits are
    // stated.
    label->setFontSize(dy(kHeaderFontSize));
    const float designWidth = label->getTextSize().width / designScale.x;
    if (designWidth > limit) {
        label->setFontSize(dy(kHeaderFontSize) * target / designWidth);
    }
}

void DetailReceiptViewController::updateTopLayers() {
    lblTable->setString(formatted("Bàn số: %s", receipt->tableName));
    lblShortId->setString(formatted("Số: %s", receipt->shortId));
    char time[16];
    std::snprintf(time, sizeof time, "%.2i:%.2i", receipt->receiptTime.hour, receipt->receiptTime.minute);
    lblTime->setString(time);
    // The amount is fitted first because its final width decides how much room the time has.
    lblAmount->setString(NativeUtils::currencyWithFullFormat(receipt->amount));
    fitLabel(lblAmount.get(), kAmountLabelLimit, kAmountLabelTarget);
    // The short id and the time keep to their places, never drawn over their neighbours; the
    // three texts on the left shrink together so that they keep one size.
    const float amountLeft = kAmountRight - lblAmount->getTextSize().width / designScale.x;
    // The short id has 398 - 219 - 10 = 169 units. The time's room depends on the amount: one 100
    // wide starts at 527 and leaves 527 - 398 - 10 = 119.
    const std::pair<Label*, float> rooms[] = {{lblShortId.get(), kTimeLeft - kShortIdLeft - kHeaderGap},
                                              {lblTime.get(), amountLeft - kTimeLeft - kHeaderGap}};
    float scale = 1;
    for (const auto& [label, room] : rooms) {
        label->setFontSize(dy(kHeaderFontSize));
        const float designWidth = label->getTextSize().width / designScale.x;
        // The tighter of the two texts sets the common scale: a short id 200 wide in 169 units
        // gives 0.845. Without room above zero the text is ignored, as the scale would become zero
        // or negative.
        if (designWidth > room && room > 0) {
            scale = std::min(scale, room / designWidth);
        }
    }
    for (Label* label : {lblShortId.get(), lblTime.get()}) {
        label->setFontSize(dy(kHeaderFontSize) * scale);
    }
    fitLabel(lblTable.get(), kTableLabelLimit, kTableLabelTarget);
    // The table name takes the smaller of its own fitted size and the common one, so a long name
    // can end up smaller than its neighbours but never larger.
    lblTable->setFontSize(std::min(lblTable->getFontSize(), dy(kHeaderFontSize) * scale));
}

// --- List ---

std::size_t DetailReceiptViewController::numberOfRows(ListView*) {
    return lines.size() + 1;
}

Size DetailReceiptViewController::sizeForRow(ListView* view, std::size_t) {
    return Size(view->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> DetailReceiptViewController::cellForRow(ListView* view, std::size_t position) {
    const std::size_t row = numberOfRows(view) - 1 - position;
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(view->dequeueCell());
    if (!cell) {
        cell = ReceiptRowViewCell::create(Size(view->getViewSize().width, dy(kRowHeight)), columnSizes,
                                          columnGap, Size(designScale.x, designScale.y));
    }
    cell->setIndex(static_cast<int>(row));
    // A reused cell that showed the selected row no longer does.
    selection.show(cell.get(), nullptr);
    // The spacer may reuse a cell that showed a line, so its texts, strike lines and background
    // are all reset. The null record is what makes onCellTouched() ignore it.
    if (row >= lines.size()) {
        cell->record = nullptr;
        for (int column = 0; column < cell->getColumnCount(); ++column) {
            cell->setTitle("", column);
        }
        if (Node* strike = cell->getFullStrikeLine()) {
            strike->setVisible(false);
        }
        if (Node* strike = cell->getShortStrikeLine()) {
            strike->setVisible(false);
        }
        cell->setBgColor(theme::White);
        return cell;
    }
    DishObject* line = lines[row];
    cell->record = line;
    cell->setTitle(std::to_string(line->quantity), 0);
    cell->setTitle(line->name, 1);
    cell->setTitle(NativeUtils::currencyWithFullFormat(line->price), 2);
    cell->setTitle(NativeUtils::currencyWithFullFormat(line->lineTotal), 3);
    // A cancelled line stays listed, struck out.
    cell->checkToShowHLine(true);
    selection.show(cell.get(), line);
    return cell;
}

void DetailReceiptViewController::onCellTouched(ListView*, ListViewCell* cell, Vec2) {
    auto* row = static_cast<ReceiptRowViewCell*>(cell);
    if (!row->record) {
        return; // the spacer row
    }
    tap::run([this, row] { tapRowViewCell(row); });
}

void DetailReceiptViewController::tapRowViewCell(ReceiptRowViewCell* cell) {
    if (!cell) {
        return;
    }
    selection.tap(cell, lines);
}

// --- Actions ---

void DetailReceiptViewController::tapExit() {
    Navigator::get().back();
}

// A receipt settled with the house is printed again from here, never changed.
void DetailReceiptViewController::tapReprintReceipt() {
    printTypeList->show();
}

void DetailReceiptViewController::tapChangePaymentType() {
    // An early answer from what the tablet already knows; the state is still read from the
    // database after a type is chosen.
    if (receipt->isSettled) {
        OAPopup::showNotice("notification_receipt_already_settled");
        return;
    }
    paymentTypeList->show();
}

void DetailReceiptViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

// Both popups report here and are told apart by pointer. A negative index or one beyond the list
// only closes the popup.
void DetailReceiptViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    popup->hide(OATablePopup::Animated::Yes);
    if (index < 0) {
        return;
    }
    const auto row = static_cast<std::size_t>(index);
    if (popup == printTypeList.get() && row < printTypes.size()) {
        // Stored before the request starts, because the check's builder returns nothing to run
        // without a chosen type.
        chosenPrintType = printTypes[row];
        executeQueryType(QueryType::CheckBeforeReprint);
    } else if (popup == paymentTypeList.get() && row < paymentTypes.size()) {
        chosenPaymentType = paymentTypes[row];
        executeQueryType(QueryType::CheckBeforeChange);
    }
}

// Lets `next` run only if the receipt's row exists and is not marked settled. Only the exact text
// "Y" counts as settled; an empty or different value lets the change go ahead.
void DetailReceiptViewController::handleReceiptState(const Rows& rows, QueryType next) {
    if (rows.empty()) {
        OAPopup::showNotice("notification_update_database_failed");
        return;
    }
    if (RowConversions::text(rows.front(), "dathanhtoantienvoinhanvienchua") == "Y") {
        // Settled on another tablet since the receipt was read.
        receipt->isSettled = true;
        OAPopup::showNotice("notification_receipt_already_settled");
        return;
    }
    // Reached only with a fresh unsettled state, so the check and the update are two requests, one
    // after the other.
    executeQueryType(next);
}

void DetailReceiptViewController::handlePaymentTypeChanged() {
    OAPopup::showNotice("notification_change_payment_type_successful");
    if (chosenPaymentType) {
        // The shared receipt is brought in line with the stored change without reading it again.
        // The code is set first because the printed name is worked out from the new payment code
        // together with the unchanged print code.
        receipt->paymentCode = chosenPaymentType->code;
        receipt->paymentPrintName =
            ReceiptsManager::getPaymentTypeNamePlus(receipt->paymentCode, receipt->printCode);
    }
}
