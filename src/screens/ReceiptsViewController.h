#pragma once

#include "app/BaseViewController.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/CalendarTime.h"
#include "objects/PaymentTypeObject.h"
#include "objects/PrintTypeObject.h"
#include "objects/ReceiptObject.h"
#include "ui/OATablePopup.h"
#include "ui/ReceiptRowViewCell.h"
#include "ui/RowSelection.h"

#include <optional>
#include <string>
#include <vector>

// The day's receipts of the signed-in waiter, oldest at the top and the newest in sight. A tap
// highlights a receipt; the waiter can then open its lines, reprint it with a chosen print type
// or change how it was paid. A receipt the waiter has settled with the house can be viewed but
// neither reprinted nor changed: the screen reads the receipt's row again just before either,
// so a receipt settled on another tablet meanwhile is refused too.
//
// "Today" is the date of the database server, and the receipts are read from that date's year.
enum class ReceiptsQueryType {
    None,
    ServerDate,
    LoadReceipts,
    CheckBeforeReprint,
    Reprint,
    CheckBeforeChange,
    ChangePaymentType,
};

class ReceiptsViewController : public RequestViewController<ReceiptsQueryType>,
                               public OATablePopupDelegate,
                               public engine::ListViewDataSource,
                               public engine::ListViewDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene();

    // The rows of the day's receipts replace the catalogue's receipts; a receipt that keeps its
    // place and id keeps the lines already loaded for it.
    void applyReceiptRows(const engine::Rows& rows);

    void tapExit();
    void tapViewDetail();
    void tapReprintReceipt();
    void tapChangePaymentType();
    void tapRowViewCell(ReceiptRowViewCell* cell);

    void updateBottomLayers();

    // OATablePopupDelegate: the print-type and payment-type lists.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    // The list: one row per receipt, the first at the top, and an empty spacer row at the bottom.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // Read by tests.
    const engine::RefVector<ReceiptObject>& getReceipts() const { return receipts; }
    ReceiptObject* getSelectedReceipt() const { return selection.record(); }
    engine::ListView* getList() const { return list.get(); }
    OATablePopup* getPrintTypeList() const { return printTypeList.get(); }
    OATablePopup* getPaymentTypeList() const { return paymentTypeList.get(); }
    engine::ImageButton* getViewDetailButton() const { return btnViewDetail.button.get(); }
    const std::optional<CalendarTime>& getServerDate() const { return serverDate; }

protected:
    ReceiptsViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    bool init() override;
    void initData() override;
    void initInterface() override;
    void loadData() override;
    void loadInterface() override;
    void releaseAll() override;

private:
    // True while the action buttons can be used: a receipt is selected and they are shown.
    bool actionsAvailable() const;
    // The answer of a fresh read of the selected receipt's row before a reprint or a change.
    void handleReceiptState(const engine::Rows& rows, QueryType next);
    void handleReprinted();
    void handlePaymentTypeChanged();

    engine::RefVector<ReceiptObject> receipts;
    engine::RefVector<PaymentTypeObject> paymentTypes;
    engine::RefVector<PrintTypeObject> printTypes;
    // The row chosen in the list, kept across reloads.
    RowSelection<ReceiptObject> selection{&ReceiptObject::receiptId};
    engine::RefPtr<PrintTypeObject> chosenPrintType;
    engine::RefPtr<PaymentTypeObject> chosenPaymentType;
    // The receipt a reprint or a change was asked for, kept while its requests are on their way
    // (the waiter may highlight another receipt meanwhile).
    engine::RefPtr<ReceiptObject> actionReceipt;
    std::optional<CalendarTime> serverDate;

    std::vector<engine::Size> columnSizes;
    float columnGap = 0;

    engine::RefPtr<engine::Label> lblTitle;
    std::vector<engine::RefPtr<engine::Label>> columnHeads;
    engine::RefPtr<engine::ListView> list;
    BarButton btnExit;
    BarButton btnViewDetail;
    BarButton btnReprint;
    BarButton btnChangePaymentType;
    engine::RefPtr<OATablePopup> printTypeList;
    engine::RefPtr<OATablePopup> paymentTypeList;
};
