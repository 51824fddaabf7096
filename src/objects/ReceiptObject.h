#pragma once

#include "core/Ref.h"
#include "objects/CalendarTime.h"
#include "objects/DishObject.h"

#include <string>

// A bill: the open order of a table, a partial bill of the split screen, or a paid receipt of the
// day. The five figures are computed from `lines` by ReceiptsManager::updateExportData and kept
// unrounded; they are rounded to the cent where shown or sent.
class ReceiptObject : public engine::Ref {
public:
    static engine::RefPtr<ReceiptObject> create() { return {new ReceiptObject, engine::adopt}; }

    std::string shopName;
    std::string receiptId;     // tablet id, "-", DDMMYYYY, "-", receipt number
    std::string receiptNumber; // running number of the day, at least four digits
    std::string orderBatch;    // the table's current order batch (`dotdat`)
    std::string shortId;       // first and last part of receiptId
    std::string tableName;
    CalendarTime receiptTime;
    std::string paymentCode; // `cachtra`
    double amount = 0;       // the bill amount (`giatien`, or the open order's running total)
    double discountRate = 0; // receipt discount as a fraction
    std::string detailsLink; // `linktodetails`
    std::string printCode;   // `loaiin`
    std::string paymentPrintName;
    bool isSettled = false; // the waiter has settled this receipt's money
    double lineDiscountTotal = 0;
    double receiptDiscountTotal = 0;
    double vat7Total = 0;
    double vat19Total = 0;
    double total = 0; // amount due
    engine::RefVector<DishObject> lines;

private:
    ReceiptObject() = default;
};
