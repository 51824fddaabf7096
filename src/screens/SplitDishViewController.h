#pragma once

#include "app/BaseViewController.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/DishObject.h"
#include "objects/TableObject.h"
#include "screens/PaymentPopup.h"
#include "ui/InputKeyboardView.h"
#include "ui/KeypadSheet.h"
#include "ui/ReceiptRowViewCell.h"

#include <string>
#include <vector>

// Paying a table in parts: the table's open lines above, the partial bill below. Tapping a line
// moves it, or a chosen number of its portions, into the partial bill; tapping a line of the bill
// moves it back. The bill is paid through the payment dialog; the next one can then be built, and
// when nothing is left the screen goes back to the order.
//
// Moved portions carry their share of the line's total (extras, spices and sale-off included),
// worked out as the executor splits the line, so paying in parts comes to what paying at once
// would, to the cent. A line split on the server keeps the id of its moved part: when the payment
// after a split fails, another try pays those parts and splits nothing again.
enum class SplitDishQueryType { None, SplitLines, PayBill };

class SplitDishViewController : public RequestViewController<SplitDishQueryType>,
                                public engine::ListViewDataSource,
                                public engine::ListViewDelegate,
                                public InputKeyboardViewDelegate,
                                public PaymentPopupDelegate {
public:
    static engine::RefPtr<engine::Scene> createScene(TableObject* table);

    void tapBack();
    void tapAccept();
    // Moves `line` (with its sub-lines) from the table into the bill (`toBill`) or back; `count`
    // portions, 0 for all of them.
    void moveLine(DishObject* line, bool toBill, int count = 0);

    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t row) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t row) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) override;
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) override;

    void onTapClosePaymentPopupCallback(PaymentPopup* popup) override;
    void onTapCancelPaymentPopupCallback(PaymentPopup* popup) override;
    void makeAPaymentPaymentPopupCallback(PaymentPopup* popup) override;

    // Read by tests.
    const engine::RefVector<DishObject>& getTableLines() const { return tableLines; }
    const engine::RefVector<DishObject>& getBillLines() const;
    TableObject* getBill() const { return bill.get(); }
    PaymentPopup* getPaymentPopup() const { return paymentPopup.get(); }
    engine::ListView* getTableList() const { return tableList.get(); }
    engine::ListView* getBillList() const { return billList.get(); }
    bool isQuantityKeypadShown() const { return keypadSheet && keypadSheet->isShown(); }
    InputKeyboardView* getQuantityKeypad() const { return quantityKeypad; }
    bool isPayOffered() const { return payOffered; }
    // The partial bill's amount shown beside its caption, empty while the bill is.
    std::string getBillTotalText() const { return billTotal ? billTotal->getString() : std::string(); }

protected:
    SplitDishViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    using BaseViewController::init;
    bool init(TableObject* table);
    void initInterface() override;
    void loadInterface() override;

private:
    engine::RefVector<DishObject> groupOf(DishObject* line) const;
    void rebuildTableLines();
    void updateBottomLayers(bool animated);
    std::vector<DishObject*> linesToSplit() const;
    std::vector<std::string> splitParams() const;
    std::vector<std::string> payParams() const;
    void applySplit(const engine::Rows& rows);
    void applyPaid();
    void paymentAnswered();
    void onQueryFailed(SplitDishQueryType failed) override;
    void fillRow(ReceiptRowViewCell* cell, DishObject* line, bool inBill);

    engine::RefPtr<TableObject> table;
    engine::RefPtr<TableObject> bill;
    engine::RefVector<DishObject> tableLines;
    engine::RefPtr<DishObject> pendingLine;
    int typedCount = 0;
    bool payOffered = false;
    bool paying = false;
    float unit = 0;

    engine::RefPtr<engine::ListView> tableList;
    engine::RefPtr<engine::ListView> billList;
    engine::RefPtr<engine::Label> billTotal;
    engine::RefPtr<engine::Label> billHint;
    BarButton pay;
    engine::RefPtr<KeypadSheet> keypadSheet;
    InputKeyboardView* quantityKeypad = nullptr;
    engine::RefPtr<PaymentPopup> paymentPopup;
};
