/*
 * Turns payment and print codes into labels, reads a receipt out of a database row, and computes a
 * receipt's discount and VAT totals from its lines. getPaymentType() sorts payment codes into
 * kinds for getPaymentTypeName(), while getPaymentTypeNamePlus() compares the codes itself and
 * supplies the combined label that receiptFromRow() stores. updateExportData() sums the receipt's
 * lines, which receiptFromRow() does not fill, so they must be in place before it is called.
 */
#include "data/ReceiptsManager.h"

#include "objects/CalendarTime.h"
#include "objects/LocalizedText.h"
#include "objects/Money.h"
#include "objects/RowConversions.h"

namespace {

const char* const kCash = "TienMat";
const char* const kNoPrint = "None";
const char* const kHospitalityPrint = "BON_BS";

} // namespace

// The two lists are narrower than what the lookups below understand: "EC", "Visa", "Master" and
// the print code "None" get a name there but are not put in the lists. Labels keep the language in
// force when the instance is created.
ReceiptsManager::ReceiptsManager() {
    const char* const payments[][2] = {{kCash, "lbl_cash"}, {"CreditCard", "lbl_credit_card"}};
    for (const auto& [code, key] : payments) {
        auto type = PaymentTypeObject::create();
        type->code = code;
        type->label = LocalizedText::get(key);
        paymentTypes.pushBack(type);
    }
    const char* const prints[][2] = {{"BON", "lbl_print_bon"}, {kHospitalityPrint, "lbl_print_bewirtung"}};
    for (const auto& [code, key] : prints) {
        auto type = PrintTypeObject::create();
        type->code = code;
        type->label = LocalizedText::get(key);
        printTypes.pushBack(type);
    }
}

ReceiptsManager* ReceiptsManager::getInstance() {
    static ReceiptsManager* instance = new ReceiptsManager();
    return instance;
}

// Codes are compared exactly, including case. Only an empty code means no payment; a code not
// listed here counts as another card, so a new payment code gets that label until it has its own
// branch.
int ReceiptsManager::getPaymentType(const std::string& paymentCode) {
    if (paymentCode.empty()) {
        return PAYMENT_NONE;
    }
    if (paymentCode == kCash) {
        return PAYMENT_CASH;
    }
    if (paymentCode == "EC") {
        return PAYMENT_EC;
    }
    if (paymentCode == "Visa") {
        return PAYMENT_VISA;
    }
    if (paymentCode == "Master") {
        return PAYMENT_MASTER;
    }
    if (paymentCode == "CreditCard") {
        return PAYMENT_CREDIT_CARD;
    }
    return PAYMENT_OTHER_CARD;
}

std::string ReceiptsManager::getPaymentTypeName(const std::string& paymentCode) {
    switch (getPaymentType(paymentCode)) {
    case PAYMENT_NONE:
        return "";
    case PAYMENT_CASH:
        return LocalizedText::get("lbl_cash");
    case PAYMENT_EC:
    case PAYMENT_VISA:
    case PAYMENT_MASTER:
        // The card brands are shown by their own names.
        return paymentCode;
    case PAYMENT_CREDIT_CARD:
        return LocalizedText::get("lbl_credit_card");
    default:
        return LocalizedText::get("lbl_another_card");
    }
}

std::string ReceiptsManager::getPrintTypeName(const std::string& printCode) {
    if (printCode.empty()) {
        return "";
    }
    if (printCode == kNoPrint) {
        return LocalizedText::get("lbl_print_none");
    }
    if (printCode == kHospitalityPrint) {
        return LocalizedText::get("lbl_print_bewirtung");
    }
    return LocalizedText::get("lbl_print_bon");
}

// Only the exact cash code counts as cash, so an empty or unknown payment code gets a card label.
// A print code that is neither "None" nor the hospitality one counts as a plain receipt: "Visa"
// with "BON" gives "lbl_payment_card_print_bon".
std::string ReceiptsManager::getPaymentTypeNamePlus(const std::string& paymentCode,
                                                    const std::string& printCode) {
    if (printCode.empty()) {
        return "";
    }
    // Without a printed receipt the label is the cash one, whatever was paid with.
    if (printCode == kNoPrint) {
        return LocalizedText::get("lbl_payment_cash_print_none");
    }
    const bool cash = paymentCode == kCash;
    if (printCode == kHospitalityPrint) {
        return LocalizedText::get(cash ? "lbl_payment_cash_print_bon_bs" : "lbl_payment_card_print_bon_bs");
    }
    return LocalizedText::get(cash ? "lbl_payment_cash_print_bon" : "lbl_payment_card_print_bon");
}

// The scope picks which pair of line fields is read: splitQuantity and splitAmount for a split
// part, otherwise quantity and lineTotal. The sums start at 0 and overwrite the five totals, so
// the call can be repeated after lines change. Deleted lines and lines with quantity 0 are left
// out; a receipt without lines gets zeros.
void ReceiptsManager::updateExportData(ReceiptObject* receipt, ReceiptScope scope) {
    if (!receipt) {
        return;
    }
    const bool split = scope == ReceiptScope::SplitPart;
    const double r = receipt->discountRate;
    double lineDiscounts = 0;
    double vat7 = 0;
    double vatOther = 0;
    double gross = 0;
    double net = 0;
    for (const DishObject* line : receipt->lines) {
        if (line->isDeleted) {
            continue;
        }
        if ((split ? line->splitQuantity : line->quantity) == 0) {
            continue;
        }
        const double a = split ? line->splitAmount : line->lineTotal;
        const double d = line->discountRate;
        const double t = line->taxRate;
        const double n = a * (1 - r);
        // The discount that brought the line down to a. A line given away entirely (d = 1) adds
        // nothing, and a rate above 100 % (bad data) would make the amount meaningless.
        if (1 - d > 1e-9) {
            // With a = 9.00 and d = 0.1 the price before the discount was 9 / 0.9 = 10.00, and 9 *
            // 0.1 / 0.9 gives the 1.00 taken off.
            lineDiscounts += a * d / (1 - d);
        }
        // Prices include VAT: this is the VAT contained in the net amount. Rates are compared as
        // whole per cents, so a 7 read as 0.07 counts as 7 % whatever its binary form.
        const double vat = n * t / (t + 1);
        // The VAT follows the receipt discount: a = 10.70 at t = 0.07 contains 0.70, but with r =
        // 0.1 the net is 9.63 and contains 0.63. Lines at a rate other than 7 % are summed
        // together and end up in vat19Total.
        if (Money::isPercent(t, 7)) {
            vat7 += vat;
        } else {
            vatOther += vat;
        }
        gross += a;
        net += n;
    }
    receipt->lineDiscountTotal = lineDiscounts;
    // The receipt discount applies to amounts already reduced by their line discounts, so gross
    // less this value equals total, apart from floating-point error. Nothing is rounded here.
    receipt->receiptDiscountTotal = gross * r;
    receipt->vat7Total = vat7;
    receipt->vat19Total = vatOther;
    receipt->total = net;
}

engine::RefPtr<ReceiptObject> ReceiptsManager::receiptFromRow(const engine::Row& row) {
    auto receipt = ReceiptObject::create();
    if (RowConversions::has(row, "id")) {
        // "2-05032015-0007": the number is the last part, the short id the first and the last.
        const std::string id = RowConversions::text(row, "id");
        // The example gives number "0007" and short id "2-0007". An id without a dash serves as
        // both parts, so "57" becomes number "57" and short id "57-57".
        const std::size_t first = id.find('-');
        const std::size_t last = id.rfind('-');
        receipt->receiptId = id;
        receipt->receiptNumber = last == std::string::npos ? id : id.substr(last + 1);
        receipt->shortId =
            (first == std::string::npos ? id : id.substr(0, first)) + "-" + receipt->receiptNumber;
    }
    receipt->tableName = RowConversions::text(row, "banso");
    if (RowConversions::has(row, "thoigian")) {
        receipt->receiptTime = CalendarTime::parse(RowConversions::text(row, "thoigian"));
    }
    receipt->paymentCode = RowConversions::text(row, "cachtra");
    receipt->amount = RowConversions::decimal(row, "giatien");
    receipt->detailsLink = RowConversions::text(row, "linktodetails");
    receipt->printCode = RowConversions::text(row, "loaiin");
    // Needs paymentCode and printCode, so it has to come after both are read. The label is fixed
    // in the language of this moment.
    receipt->paymentPrintName = getPaymentTypeNamePlus(receipt->paymentCode, receipt->printCode);
    // Only the exact text "Y" counts as settled.
    receipt->isSettled = RowConversions::text(row, "dathanhtoantienvoinhanvienchua") == "Y";
    return receipt;
}
