#pragma once

#include "app/BaseViewController.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/DishObject.h"
#include "objects/PaymentTypeObject.h"
#include "objects/PrintTypeObject.h"
#include "objects/ReceiptObject.h"
#include "ui/OATablePopup.h"
#include "ui/ReceiptRowViewCell.h"
#include "ui/RowSelection.h"

#include <string>
#include <vector>

// The lines of one paid receipt, read from the receipt-lines table of the receipt's own year,
// under a header with its table, short id, time and amount. From here too the waiter can
// reprint the receipt or change how it was paid; a receipt settled with the house is refused,
// as on the receipts list, and the receipt's row is read again just before either action.
// A change made here adds to the receipt's change history instead of replacing it.
enum class DetailReceiptQueryType {
    None,
    LoadLines,
    CheckBeforeReprint,
    Reprint,
    CheckBeforeChange,
    ChangePaymentType,
};

class DetailReceiptViewController : public RequestViewController<DetailReceiptQueryType>,
                                    public OATablePopupDelegate,
                                    public engine::ListViewDataSource,
                                    public engine::ListViewDelegate {
public:
    // The receipt is retained while the screen shows it; its `lines` receive the loaded lines.
    static engine::RefPtr<engine::Scene> createScene(ReceiptObject* receipt);

    // The line rows replace the receipt's lines.
    void applyLineRows(const engine::Rows& rows);

    void tapExit();
    void tapReprintReceipt();
    void tapChangePaymentType();
    void tapRowViewCell(ReceiptRowViewCell* cell);

    void updateTopLayers();

    // OATablePopupDelegate: the print-type and payment-type lists.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    // The list: one row per line, the first at the top, and an empty spacer row at the bottom.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // Read by tests.
    ReceiptObject* getReceipt() const { return receipt.get(); }
    const engine::RefVector<DishObject>& getLines() const { return lines; }
    DishObject* getSelectedLine() const { return selection.record(); }
    engine::ListView* getList() const { return list.get(); }
    OATablePopup* getPrintTypeList() const { return printTypeList.get(); }
    OATablePopup* getPaymentTypeList() const { return paymentTypeList.get(); }
    engine::Label* getTableLabel() const { return lblTable.get(); }
    engine::Label* getAmountLabel() const { return lblAmount.get(); }

protected:
    DetailReceiptViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    bool init(ReceiptObject* shown);
    bool init() override;
    void initData() override;
    void initInterface() override;
    void loadInterface() override;
    void releaseAll() override;

private:
    engine::RefPtr<engine::Label> makeHeaderLabel(engine::Node* header, float x, engine::Vec2 anchor);
    // Shrinks `label` to `target` design units when it is wider than `limit`.
    void fitLabel(engine::Label* label, float limit, float target);
    void handleReceiptState(const engine::Rows& rows, QueryType next);
    void handlePaymentTypeChanged();

    engine::RefPtr<ReceiptObject> receipt;
    engine::RefVector<DishObject> lines;
    // The row chosen in the list, kept across reloads.
    RowSelection<DishObject> selection{&DishObject::id};
    engine::RefVector<PaymentTypeObject> paymentTypes;
    engine::RefVector<PrintTypeObject> printTypes;
    engine::RefPtr<PrintTypeObject> chosenPrintType;
    engine::RefPtr<PaymentTypeObject> chosenPaymentType;

    std::vector<engine::Size> columnSizes;
    float columnGap = 0;

    engine::RefPtr<engine::Label> lblTable;
    engine::RefPtr<engine::Label> lblShortId;
    engine::RefPtr<engine::Label> lblTime;
    engine::RefPtr<engine::Label> lblAmount;
    std::vector<engine::RefPtr<engine::Label>> columnHeads;
    engine::RefPtr<engine::ListView> list;
    BarButton btnBack;
    BarButton btnReprint;
    BarButton btnChangePaymentType;
    engine::RefPtr<OATablePopup> printTypeList;
    engine::RefPtr<OATablePopup> paymentTypeList;
};
