#include "screens/ReceiptsViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "data/ReceiptsManager.h"
#include "database/DatabaseUtils.h"
#include "database/ReceiptStatements.h"
#include "database/StatementText.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cstdio>

using namespace engine;

namespace {

// Design-frame layout.
constexpr float kRowHeight = 65;
constexpr float kColumnGap = 13;
constexpr float kColumnUnits[] = {1, 1.5f, 1.5f, 2, 1};
constexpr const char* kColumnHeadKeys[] = {"lbl_table_number", "lbl_receipt", "lbl_timer", "lbl_payment_type",
                                           "lbl_payment_total"};
constexpr float kTitleFontSize = 36;
constexpr float kHeadFontSize = 26;
constexpr float kBottomButtonY = 65;

std::string clockText(const CalendarTime& time) {
    char text[16];
    // The precision pads both numbers to two digits, so 9 hours and 5 minutes give "09:05".
    std::snprintf(text, sizeof text, "%.2i:%.2i", time.hour, time.minute);
    return text;
}

} // namespace

RefPtr<Scene> ReceiptsViewController::createScene() {
    return wrapInScene(createWith<ReceiptsViewController>());
}

bool ReceiptsViewController::init() {
    if (!BaseViewController::init()) {
        return false;
    }
    const Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;

    // u = (width - 6 gaps) / 7; the five columns take 1, 1.5, 1.5, 2 and 1 u.
    columnGap = dx(kColumnGap);
    const float unit = (width - 6 * columnGap) / 7;
    for (float units : kColumnUnits) {
        columnSizes.emplace_back(units * unit, dy(kRowHeight));
    }

    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), 0);

    auto header = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(theme::TopBarHeight));
    header->setPosition(0, height - dy(theme::TopBarHeight));
    addChild(header, 2);
    lblTitle = Label::createWithTTF("", theme::FontBoldCond, dy(kTitleFontSize));
    lblTitle->setColor(theme::AccentGreen);
    lblTitle->setPosition(width / 2, dy(theme::TopBarHeight - 30));
    header->addChild(lblTitle);
    columnHeads = ReceiptRowViewCell::makeColumnHeads(header.get(), columnSizes, columnGap, dy(kHeadFontSize),
                                                      dy(34), dy(22));

    const float listHeight = height - dy(theme::TopBarHeight) - dy(theme::BottomBarHeight);
    list = ListView::create(this, Size(width, listHeight));
    list->setDelegate(this);
    list->setPosition(0, dy(theme::BottomBarHeight));
    addChild(list, 1);

    auto bottomBar = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(theme::BottomBarHeight));
    addChild(bottomBar, 2);
    btnExit = addBarButton(
        bottomBar, "images/icos/ico_exit.png", "", 71, [this] { tapExit(); }, Color3B::WHITE, kBottomButtonY);
    setBackButton(btnExit.button.get(), [this] { tapExit(); });
    btnViewDetail = addBarButton(
        bottomBar, "images/icos/ico_view_detail.png", "", 247, [this] { tapViewDetail(); }, Color3B::WHITE,
        kBottomButtonY);
    btnReprint = addBarButton(
        bottomBar, "images/icos/ico_reprint_receipt.png", "", 402, [this] { tapReprintReceipt(); },
        Color3B::WHITE, kBottomButtonY);
    btnChangePaymentType = addBarButton(
        bottomBar, "images/icos/ico_change_bill_type.png", "", 557, [this] { tapChangePaymentType(); },
        Color3B::WHITE, kBottomButtonY);
    return btnExit.button && btnViewDetail.button && btnReprint.button && btnChangePaymentType.button;
}

// Takes the payment and print types over from the catalogue. This must happen before
// initInterface, which builds the popup titles from these lists.
void ReceiptsViewController::initData() {
    ReceiptsManager* catalogue = ReceiptsManager::getInstance();
    paymentTypes = catalogue->paymentTypes;
    printTypes = catalogue->printTypes;
}

void ReceiptsViewController::initInterface() {
    const int year = ReceiptStatements::tabletYear();
    declareRequests({
        {QueryType::ServerDate,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              return std::vector<std::string>{ReceiptStatements::kServerDateStatement,
                                              ReceiptStatements::kServerDateColumn};
          },
          [this](const Rows& rows) {
              serverDate = rows.empty() ? std::nullopt
                                        : ReceiptStatements::parseDate(RowConversions::text(
                                              rows.front(), ReceiptStatements::kServerDateColumn));
              if (!serverDate) {
                  OAPopup::showNotice("notification_update_database_failed");
                  return;
              }
              executeQueryType(QueryType::LoadReceipts);
          },
          {}}},
        {QueryType::LoadReceipts,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              if (!serverDate) {
                  return std::vector<std::string>{};
              }
              return statement_text::withColumns(
                  ReceiptStatements::todaysReceipts(DataManager::getInstance()->userName, *serverDate, year),
                  ReceiptStatements::receiptColumns());
          },
          [this](const Rows& rows) { applyReceiptRows(rows); },
          {}}},
        {QueryType::CheckBeforeReprint,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              if (!actionReceipt || !chosenPrintType) {
                  return std::vector<std::string>{};
              }
              return statement_text::withColumns(ReceiptStatements::receiptState(*actionReceipt, year),
                                                 ReceiptStatements::stateColumns());
          },
          [this](const Rows& rows) { handleReceiptState(rows, QueryType::Reprint); },
          {}}},
        {QueryType::Reprint,
         {DatabaseUtils::QUERY_TYPE_REPRINT_RECEIPT,
          [this] {
              if (!actionReceipt || !chosenPrintType) {
                  return std::vector<std::string>{};
              }
              return executor::ReprintReceiptParameters{chosenPrintType->code, actionReceipt->detailsLink}
                  .values();
          },
          [this](const Rows&) { handleReprinted(); },
          {}}},
        {QueryType::CheckBeforeChange,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this, year] {
              if (!actionReceipt || !chosenPaymentType) {
                  return std::vector<std::string>{};
              }
              return statement_text::withColumns(ReceiptStatements::receiptState(*actionReceipt, year),
                                                 ReceiptStatements::stateColumns());
          },
          [this](const Rows& rows) { handleReceiptState(rows, QueryType::ChangePaymentType); },
          {}}},
        {QueryType::ChangePaymentType,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this, year] {
              if (!actionReceipt || !chosenPaymentType) {
                  return std::vector<std::string>{};
              }
              std::string statement = ReceiptStatements::changePaymentType(
                  *actionReceipt, chosenPaymentType->code, ReceiptStatements::History::Replace, year);
              return statement.empty() ? std::vector<std::string>{} : std::vector<std::string>{statement};
          },
          [this](const Rows&) { handlePaymentTypeChanged(); },
          {}}},
    });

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

    lblTitle->setString(localized("header_list_of_receipts"));
    for (std::size_t i = 0; i < columnHeads.size(); ++i) {
        columnHeads[i]->setString(localized(kColumnHeadKeys[i]));
    }
    btnExit.caption->setString(localized("btn_exit"));
    btnViewDetail.caption->setString(localized("btn_view_detail"));
    btnReprint.caption->setString(localized("btn_reprint_receipt"));
    btnChangePaymentType.caption->setString(localized("btn_change_payment_type"));
}

void ReceiptsViewController::loadData() {
    executeQueryType(QueryType::ServerDate);
}

void ReceiptsViewController::releaseAll() {
    BaseViewController::releaseAll();
    selection.releaseAll();
}

// Replaces the shared receipt list with the rows just read, then redraws. Receipts are new objects
// after this, so loadInterface has to find the selected one again by its id.
void ReceiptsViewController::applyReceiptRows(const Rows& rows) {
    ReceiptsManager* catalogue = ReceiptsManager::getInstance();
    // Copied before the clear, so the old receipts stay alive while their lines are carried over.
    const RefVector<ReceiptObject> previous = catalogue->receipts;
    catalogue->receipts.clear();
    for (const Row& row : rows) {
        RefPtr<ReceiptObject> receipt = ReceiptsManager::receiptFromRow(row);
        const std::size_t position = catalogue->receipts.size();
        // Lines are carried over when the same id stands at the same position. If A, B becomes A,
        // B, C, then A and B keep their lines and C has none from before; if C arrives in front,
        // the positions shift and no lines are carried over.
        if (position < previous.size() && previous[position]->receiptId == receipt->receiptId) {
            receipt->lines = previous[position]->lines;
        }
        catalogue->receipts.pushBack(receipt);
    }
    loadInterface();
}

void ReceiptsViewController::loadInterface() {
    receipts = ReceiptsManager::getInstance()->receipts;
    // The selection follows its receipt into the new list, and ends with a receipt that is gone.
    selection.keepIn(receipts);
    list->reloadData(ListView::ReloadOffset::Keep);
    list->setContentOffset(list->maxContainerOffset(), ListView::Animated::No);
    updateBottomLayers();
}

void ReceiptsViewController::updateBottomLayers() {
    const bool show = static_cast<bool>(selection);
    for (BarButton* entry : {&btnViewDetail, &btnReprint, &btnChangePaymentType}) {
        entry->button->setEnabled(show);
        for (Node* node :
             {static_cast<Node*>(entry->button.get()), static_cast<Node*>(entry->caption.get())}) {
            node->stopAllActions();
            if (firstEntry) {
                node->setOpacity(0);
            } else {
                node->runAction(FadeTo::create(theme::SlideSeconds, show ? 255 : 0));
            }
        }
    }
}

bool ReceiptsViewController::actionsAvailable() const {
    return selection && btnViewDetail.button->getOpacity() != 0;
}

// --- List ---

std::size_t ReceiptsViewController::numberOfRows(ListView*) {
    // One row more than there are receipts: the extra one is a blank spacer.
    return receipts.size() + 1;
}

Size ReceiptsViewController::sizeForRow(ListView* view, std::size_t) {
    return Size(view->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> ReceiptsViewController::cellForRow(ListView* view, std::size_t position) {
    const std::size_t row = numberOfRows(view) - 1 - position;
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(view->dequeueCell());
    if (!cell) {
        cell = ReceiptRowViewCell::create(Size(view->getViewSize().width, dy(kRowHeight)), columnSizes,
                                          columnGap, Size(designScale.x, designScale.y));
    }
    cell->setIndex(static_cast<int>(row));
    // A reused cell that showed the selected row no longer does.
    selection.show(cell.get(), nullptr);
    if (row >= receipts.size()) {
        cell->record = nullptr;
        for (int column = 0; column < cell->getColumnCount(); ++column) {
            cell->setTitle("", column);
        }
        cell->setBgColor(theme::White);
        return cell;
    }
    ReceiptObject* receipt = receipts[row];
    cell->record = receipt;
    cell->setTitle(receipt->tableName, 0);
    cell->setTitle(receipt->shortId, 1);
    cell->setTitle(clockText(receipt->receiptTime), 2);
    cell->setTitle(receipt->paymentPrintName, 3);
    cell->setTitle(NativeUtils::currencyWithFullFormat(receipt->amount), 4);
    // The highlight follows the receipt across reloads.
    selection.show(cell.get(), receipt);
    return cell;
}

void ReceiptsViewController::onCellTouched(ListView*, ListViewCell* cell, Vec2) {
    auto* row = static_cast<ReceiptRowViewCell*>(cell);
    if (!row->record) {
        return; // the spacer row
    }
    tap::run([this, row] { tapRowViewCell(row); });
}

void ReceiptsViewController::tapRowViewCell(ReceiptRowViewCell* cell) {
    if (!cell) {
        return;
    }
    selection.tap(cell, receipts);
    updateBottomLayers();
}

// --- Actions ---

void ReceiptsViewController::tapExit() {
    Navigator::get().back();
}

void ReceiptsViewController::tapViewDetail() {
    if (!actionsAvailable()) {
        return;
    }
    Navigator::get().openReceiptDetail(selection.record());
}

void ReceiptsViewController::tapReprintReceipt() {
    if (!actionsAvailable()) {
        return;
    }
    if (selection.record()->isSettled) {
        OAPopup::showNotice("notification_receipt_already_settled");
        return;
    }
    printTypeList->show();
}

void ReceiptsViewController::tapChangePaymentType() {
    if (!actionsAvailable()) {
        return;
    }
    if (selection.record()->isSettled) {
        OAPopup::showNotice("notification_receipt_already_settled");
        return;
    }
    paymentTypeList->show();
}

void ReceiptsViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void ReceiptsViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    popup->hide(OATablePopup::Animated::Yes);
    if (index < 0) {
        return;
    }
    const auto row = static_cast<std::size_t>(index);
    if (popup == printTypeList.get() && row < printTypes.size()) {
        chosenPrintType = printTypes[row];
        actionReceipt = selection.record();
        executeQueryType(QueryType::CheckBeforeReprint);
    } else if (popup == paymentTypeList.get() && row < paymentTypes.size()) {
        chosenPaymentType = paymentTypes[row];
        actionReceipt = selection.record();
        executeQueryType(QueryType::CheckBeforeChange);
    }
}

void ReceiptsViewController::handleReceiptState(const Rows& rows, QueryType next) {
    if (rows.empty() || !actionReceipt) {
        OAPopup::showNotice("notification_update_database_failed");
        loadInterface();
        return;
    }
    if (RowConversions::text(rows.front(), "dathanhtoantienvoinhanvienchua") == "Y") {
        // Settled on another tablet since the list was read.
        actionReceipt->isSettled = true;
        OAPopup::showNotice("notification_receipt_already_settled");
        loadInterface();
        return;
    }
    executeQueryType(next);
}

// Repeats the successful reprint in memory, so the list shows the new print type without being
// read again. The displayed name is rebuilt from the unchanged payment code and the new print
// code.
void ReceiptsViewController::handleReprinted() {
    OAPopup::showNotice("notification_reprint_receipt_successful");
    if (actionReceipt && chosenPrintType) {
        actionReceipt->printCode = chosenPrintType->code;
        actionReceipt->paymentPrintName =
            ReceiptsManager::getPaymentTypeNamePlus(actionReceipt->paymentCode, actionReceipt->printCode);
    }
    loadInterface();
}

// The counterpart of handleReprinted: here the payment code is new and the print code stays. The
// name must be rebuilt after the code is set, and the redraw comes last so that the row picks it
// up.
void ReceiptsViewController::handlePaymentTypeChanged() {
    OAPopup::showNotice("notification_change_payment_type_successful");
    if (actionReceipt && chosenPaymentType) {
        actionReceipt->paymentCode = chosenPaymentType->code;
        actionReceipt->paymentPrintName =
            ReceiptsManager::getPaymentTypeNamePlus(actionReceipt->paymentCode, actionReceipt->printCode);
    }
    loadInterface();
}
