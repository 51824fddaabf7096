#pragma once

#include "core/Ref.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "executor/OperationParameters.h"
#include "objects/GutscheinObject.h"
#include "objects/TableObject.h"
#include "ui/InputKeyboardView.h"
#include "ui/KeypadSheet.h"
#include "ui/LifecycleNode.h"
#include "ui/ModalSheet.h"
#include "ui/OAButton.h"
#include "ui/OATablePopup.h"

#include <cstdint>
#include <string>

class PaymentPopup;

// Told what the waiter decided in the payment dialog. The dialog writes nothing itself: the owner
// reads its amounts and sends the payment.
class PaymentPopupDelegate {
public:
    virtual ~PaymentPopupDelegate() = default;
    // The close button: the waiter goes back to the receipt, keeping what was taken.
    virtual void onTapClosePaymentPopupCallback(PaymentPopup* popup) = 0;
    // The cancel button: the waiter leaves the payment.
    virtual void onTapCancelPaymentPopupCallback(PaymentPopup* popup) = 0;
    // The amounts are settled; the owner pays now.
    virtual void makeAPaymentPaymentPopupCallback(PaymentPopup* popup) = 0;
};

// The dialog in which a waiter settles a bill: cash with or without a printed receipt, or card;
// vouchers and restaurant checks from the restaurant's quick amounts or typed; a tip; the
// hospitality mark; and the money handed over, from which it works out the change, or for a card
// the tip an overpayment becomes.
//
// Money is counted in whole cents throughout, so handing over exactly what is due is exactly
// enough. The bill's amount is the table's open bill rounded to the cent; what the owner sends
// (money handed over less change and tip) is that amount to the cent.
//
// While the owner's payment is on its way (setPaymentInFlight) every button does nothing, so a
// second tap cannot pay the table twice.
class PaymentPopup : public LifecycleNode, public InputKeyboardViewDelegate, public OATablePopupDelegate {
public:
    // What the amount sheet is entering.
    enum InputMode { INPUT_MONEY_GIVEN = 0, INPUT_VOUCHER = 1, INPUT_CHECK = 2, INPUT_TIP = 3 };
    static constexpr int kQuickAmountCount = 5;

    // The dialog for `table`'s open bill, hidden.
    static engine::RefPtr<PaymentPopup> create(TableObject* table);
    ~PaymentPopup() override;

    virtual PaymentPopupDelegate* getDelegate() const { return delegate; }
    virtual void setDelegate(PaymentPopupDelegate* newDelegate) { delegate = newDelegate; }

    // InputKeyboardViewDelegate: the amount sheet's keys.
    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) override;
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) override;
    // OATablePopupDelegate: the voucher and check lists.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    void show();
    void hide();
    bool isShown() const { return isVisible(); }

    // The table whose bill is paid; the owner may give another one.
    void setTable(TableObject* newTable);
    TableObject* getTable() const { return table.get(); }

    // What is still to be paid in cents: the bill plus the tip less vouchers and checks; 0 without
    // a table. Negative when the vouchers and checks are more than that.
    int64_t getMoneyPayment() const;
    // Back to nothing taken: no hospitality mark, printing on, no payment type, all amounts 0.
    void clearData();
    void loadInterface() override;
    void makeAPayment();

    // The owner's payment is on its way (true) or answered (false).
    void setPaymentInFlight(bool inFlight) { paymentInFlight = inFlight; }
    bool isPaymentInFlight() const { return paymentInFlight; }

    // Buttons.
    void tapClose();
    void tapCancel();
    void tapTip();
    void tapGutschein();
    void tapRestaurantCheck();
    void tapBewirtung();
    void tapCash();
    void tapCashNoPrint();
    void tapCard();
    void tapDismissInputKeyboard();

    // The amount sheet.
    void showInputKeyboardInterface(const std::string& title, const std::string& text,
                                    const std::string& placeholder);
    void hideInputKeyboardInterface(bool animated);
    bool isInputKeyboardShown() const { return inputSheet && inputSheet->isShown(); }

    // What the owner sends.
    bool isHospitality() const { return hospitality; }
    bool isWithPrint() const { return withPrint; }
    const std::string& getPaymentCode() const { return paymentCode; }
    int64_t getMoneyGivenCents() const { return moneyGiven; }
    int64_t getVoucherTotalCents() const { return voucherTotal; }
    int64_t getCheckTotalCents() const { return checkTotal; }
    // The payment as this dialog settled it, of `table`'s bill `bill` by the signed-in waiter on
    // this tablet: what the payment screen and the split screen send alike.
    executor::PaymentParameters paymentParameters(const TableObject& table, const ReceiptObject& bill) const;
    int64_t getTipCents() const { return tip; }
    int64_t getChangeCents() const { return change; }
    int getInputMode() const { return inputMode; }

    // For tests and layout checks.
    engine::Label* getSumLabel() const { return lblSum.get(); }
    engine::Label* getTipLine() const { return lblTipLine.get(); }
    engine::Label* getVoucherLine() const { return lblVoucherLine.get(); }
    engine::Label* getCheckLine() const { return lblCheckLine.get(); }
    engine::Label* getInputTitle() const { return inputSheet->getTitleLabel(); }
    InputKeyboardView* getInputKeyboard() const { return inputKeyboard.get(); }
    OATablePopup* getVoucherList() const { return voucherList.get(); }
    OATablePopup* getCheckList() const { return checkList.get(); }

protected:
    PaymentPopup() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(TableObject* table);
    void initData() override;

private:
    // A button of the board: a flat tile with a caption and, for the amount buttons, an amount.
    engine::RefPtr<OAButton> addBoardButton(engine::Node* board, engine::Rect frame, engine::Color3B color,
                                            const std::string& captionKey,
                                            engine::RefPtr<engine::Label>* amount,
                                            void (PaymentPopup::*action)());
    void buildInputInterface();
    void fillQuickAmountList(OATablePopup* list, const engine::RefVector<GutscheinObject>& values,
                             const std::string& headerKey);
    void updateExportLayers();
    void updateTableLayers();
    void checkToInputMoneyGiveTo();
    void confirm(const std::string& message);
    // The typed amount as text ("%.2f"), or empty when nothing is typed.
    std::string typedText() const;
    float dx(float designX) const { return designX * scale.width; }
    float dy(float designY) const { return designY * scale.height; }

    engine::RefPtr<TableObject> table;
    PaymentPopupDelegate* delegate = nullptr;
    engine::RefVector<GutscheinObject> voucherValues;
    engine::RefVector<GutscheinObject> checkValues;
    bool hospitality = false;
    bool withPrint = true;
    std::string paymentCode;
    int64_t moneyGiven = 0;
    int64_t voucherTotal = 0;
    int64_t checkTotal = 0;
    int64_t tip = 0;
    int64_t change = 0;
    int inputMode = INPUT_MONEY_GIVEN;
    // The amount on the sheet in cents, typed cash-register style; absent while the text is empty.
    int64_t typedCents = 0;
    bool hasTyped = false;
    bool paymentInFlight = false;

    engine::Size scale{1, 1};
    engine::RefPtr<engine::Label> lblHeader;
    engine::RefPtr<engine::Label> lblTipLine;
    engine::RefPtr<engine::Label> lblVoucherLine;
    engine::RefPtr<engine::Label> lblCheckLine;
    engine::RefPtr<engine::Label> lblSumCaption;
    engine::RefPtr<engine::Label> lblSum;
    engine::RefPtr<engine::Label> lblTipAmount;
    engine::RefPtr<engine::Label> lblVoucherAmount;
    engine::RefPtr<engine::Label> lblCheckAmount;
    engine::RefPtr<engine::Sprite> checkboxIcon;
    engine::RefPtr<OATablePopup> voucherList;
    engine::RefPtr<OATablePopup> checkList;
    engine::RefPtr<KeypadSheet> inputSheet;
    engine::RefPtr<InputKeyboardView> inputKeyboard;
};
