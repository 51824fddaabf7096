#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/DishObject.h"
#include "objects/TableObject.h"
#include "screens/PaymentPopup.h"
#include "ui/OAButton.h"

#include <array>
#include <string>
#include <vector>

enum class MakeAPaymentQueryType { None, LoadShop, LoadReceiptTables, LoadReceiptNumber, PayTable, PayGuest };

// The receipt a waiter shows before taking money: shop, receipt number, table, time, waiter, every
// line with its sub-lines, the discounts and the VAT contained, and under them the amount due. A
// tap on the amount opens the payment dialog; when the dialog has settled the amounts, the
// payment goes to the database as one request, for every open line of the table or for the lines
// of one guest position. A paid table returns to the table overview, a paid guest to the order.
//
// The figures are worked out from the lines the screen shows and, for a guest, sends: what the
// waiter saw is what is charged. The receipt number shown is the day's next number as far as this
// tablet can tell; the number a receipt gets is drawn when it is paid, so the screen calls it a
// preview.
class MakeAPaymentViewController : public RequestViewController<MakeAPaymentQueryType>,
                                   public PaymentPopupDelegate,
                                   public engine::ListViewDataSource,
                                   public engine::ListViewDelegate {
public:
    static constexpr int kMaxSummaryRows = 4;

    static engine::RefPtr<engine::Scene> createScene(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type);
    ~MakeAPaymentViewController() override;

    // The receipt's running number after the day's highest one (at least four digits).
    static std::string nextReceiptNumber(const engine::Row& row);
    // The receipt discount as the table holds it, in per cent with up to two decimals ("12.5").
    static std::string discountPercentText(double fraction);

    void tapMakeAPayment();
    void makeAPayment();

    // PaymentPopupDelegate.
    void onTapClosePaymentPopupCallback(PaymentPopup* popup) override;
    void onTapCancelPaymentPopupCallback(PaymentPopup* popup) override;
    void makeAPaymentPaymentPopupCallback(PaymentPopup* popup) override;

    // The receipt lines' list.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell,
                       engine::Vec2 pointInCell) override {}

    void updateTopLayers();
    void updateBottomLayers();
    void checkToAddOrRemoveGutscheinAndRestaurantCheck();

    // Read by tests.
    TableObject* getTable() const { return table.get(); }
    ENUM_MAKE_A_PAYMENT_TYPE getPaymentType() const { return paymentType; }
    PaymentPopup* getPaymentPopup() const { return paymentPopup.get(); }
    const engine::RefVector<DishObject>& getDisplayRows() const { return displayRows; }
    const engine::RefVector<DishObject>& getSummaryRows() const { return summaryRows; }
    bool isPaymentInFlight() const { return paymentInFlight; }
    // The values a payment sends now (the seventeen, and for a guest the line ids).
    std::vector<std::string> paymentParams() const;
    engine::Label* getTotalLabel() const { return lblTotal.get(); }
    engine::Label* getReceiptIdLabel() const { return lblReceiptId.get(); }
    engine::ListView* getList() const { return list.get(); }
    engine::Node* getPayButton() const { return payButton.get(); }

protected:
    MakeAPaymentViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    bool init(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type);
    void initData() override;
    void initInterface() override;
    void loadInterface() override;
    void onQueryFailed(QueryType type) override;

private:
    struct SummaryRow {
        engine::RefPtr<engine::Label> caption;
        engine::RefPtr<engine::Label> amount;
    };

    ReceiptObject* receipt() const { return table ? table->currentReceipt.get() : nullptr; }
    void handleShop(const engine::Rows& rows);
    void handleReceiptTables(const engine::Rows& rows);
    void handleReceiptNumber(const engine::Rows& rows);
    void handlePayment(const engine::Rows& rows);
    void paymentRefused();
    // Sends the payment the dialog settled, unless the preview's own request still runs (it follows
    // that answer).
    void sendPaymentWhenFree();
    void layoutBottom(std::size_t summaryCount);

    engine::RefPtr<TableObject> table;
    ENUM_MAKE_A_PAYMENT_TYPE paymentType = MAKE_A_PAYMENT_WHOLE_TABLE;
    engine::RefPtr<DishObject> voucherLine;
    engine::RefPtr<DishObject> checkLine;
    engine::RefVector<DishObject> displayRows;
    engine::RefVector<DishObject> summaryRows;
    // The statement that reads the day's highest receipt number from the tables that exist.
    std::string receiptNumberStatement;
    // A payment was asked for (and the dialog is inert) until its answer.
    bool paymentInFlight = false;
    bool paymentWaiting = false;

    engine::RefPtr<PaymentPopup> paymentPopup;
    engine::RefPtr<engine::Label> lblShop;
    engine::RefPtr<engine::Label> lblReceiptCaption;
    engine::RefPtr<engine::Label> lblReceiptId;
    engine::RefPtr<engine::Label> lblTableCaption;
    engine::RefPtr<engine::Label> lblTable;
    engine::RefPtr<engine::Label> lblDate;
    engine::RefPtr<engine::Label> lblWaiter;
    engine::RefPtr<engine::ListView> list;
    engine::RefPtr<engine::LayerColor> panel;
    engine::RefPtr<OAButton> payButton;
    engine::RefPtr<engine::Label> lblPaymentCaption;
    engine::RefPtr<engine::Label> lblPayment;
    engine::RefPtr<engine::Label> lblSumCaption;
    engine::RefPtr<engine::Label> lblTotal;
    std::array<SummaryRow, kMaxSummaryRows> summaryLabels;
    std::size_t laidOutSummaryCount = 0;
    bool laidOut = false;
};
