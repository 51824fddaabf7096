#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "objects/PaymentTypeObject.h"
#include "objects/PrintTypeObject.h"
#include "objects/ReceiptObject.h"

#include <string>

// Which amounts of a bill's lines count: the whole bill, or only what was moved to a partial bill
// on the split screen (`splitQuantity`, `splitAmount`).
enum class ReceiptScope {
    Whole,
    SplitPart,
};

// The day's receipts as the receipts list last loaded them, the payment and print types a receipt
// can have, the translation of their stored codes (`cachtra`, `loaiin`) into labels, and the bill
// figures. All code comparisons are exact and case-sensitive.
class ReceiptsManager {
public:
    // Payment codes as numbers; the payment dialog tells cash (0) from any card.
    enum PaymentType {
        PAYMENT_NONE = -1,
        PAYMENT_CASH = 0,
        PAYMENT_EC = 1,
        PAYMENT_VISA = 2,
        PAYMENT_MASTER = 3,
        PAYMENT_CREDIT_CARD = 5,
        PAYMENT_OTHER_CARD = 8,
    };

    // Created on first use; localizes the payment and print type labels once.
    static ReceiptsManager* getInstance();

    static int getPaymentType(const std::string& paymentCode);
    static std::string getPaymentTypeName(const std::string& paymentCode);
    static std::string getPrintTypeName(const std::string& printCode);
    static std::string getPaymentTypeNamePlus(const std::string& paymentCode, const std::string& printCode);

    // Computes the five figures of the bill from its lines: line discounts, receipt discount, VAT
    // contained at 7 % and at any other rate, and the amount due. Deleted lines and lines with no
    // quantity in the scope are skipped. Figures are kept unrounded. Does nothing without a bill.
    static void updateExportData(ReceiptObject* receipt, ReceiptScope scope);

    // One row of the day's receipts table as a receipt record (lines not loaded).
    static engine::RefPtr<ReceiptObject> receiptFromRow(const engine::Row& row);

    engine::RefVector<ReceiptObject> receipts;
    engine::RefVector<PaymentTypeObject> paymentTypes; // cash, credit card
    engine::RefVector<PrintTypeObject> printTypes;     // receipt, hospitality receipt

private:
    ReceiptsManager();
};
