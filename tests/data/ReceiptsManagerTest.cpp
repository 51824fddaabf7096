/*
 * Checks the figures of a bill and the reading of its stored codes. The money tests build a
 * receipt from dish lines, let updateExportData fill in discounts, VAT and total on that same
 * receipt, and then compare the fields, either for the whole bill or for the part split off. The
 * other tests cover the numbers and labels for payment and print codes, the types offered for
 * choice, and a database row turned into a receipt. Expected labels are looked up by key, so
 * wording may change without breaking them.
 */
#include "data/ReceiptsManager.h"
#include "objects/LocalizedText.h"
#include "objects/Money.h"

#include <gtest/gtest.h>

namespace {

// lineTotal is the amount for the whole line with its own discount already taken off, not a price
// per piece. The split fields are left as created, so a line counts as not moved until a test sets
// them.
engine::RefPtr<DishObject> line(double lineTotal, double discountRate, double taxRate, int quantity = 1) {
    auto dish = DishObject::create();
    dish->quantity = quantity;
    dish->lineTotal = lineTotal;
    dish->discountRate = discountRate;
    dish->taxRate = taxRate;
    return dish;
}

// The tolerance absorbs binary rounding but is far below a cent, so the figures must be kept
// unrounded: a VAT of 0.5888 stored as 0.59 would fail.
void expectFigures(const ReceiptObject& r, double d, double receiptDiscount, double v7, double v19,
                   double total) {
    EXPECT_NEAR(r.lineDiscountTotal, d, 1e-9);
    EXPECT_NEAR(r.receiptDiscountTotal, receiptDiscount, 1e-9);
    EXPECT_NEAR(r.vat7Total, v7, 1e-9);
    EXPECT_NEAR(r.vat19Total, v19, 1e-9);
    EXPECT_NEAR(r.total, total, 1e-9);
}

TEST(ReceiptsManagerTest, FiguresOfABill) {
    struct Case {
        double taxRate;
        double v7;
        // Prices include VAT, so the tax is taken out of the discounted amount: 9.00 * 0.07 / 1.07
        // is about 0.589, and 9.00 * 0.19 / 1.19 about 1.437. The second row gets its rate by
        // division and must land in the same VAT group; a rate of 0 lands in neither.
        double v19;
    } cases[] = {{0.07, 9.00 * 0.07 / 1.07, 0},
                 {7 / 100.0, 9.00 * 0.07 / 1.07, 0},
                 {0.19, 0, 9.00 * 0.19 / 1.19},
                 {0, 0, 0}};
    for (const Case& c : cases) {
        auto receipt = ReceiptObject::create();
        receipt->discountRate = 0.1;
        receipt->lines.pushBack(line(10.00, 0.2, c.taxRate));
        ReceiptsManager::updateExportData(receipt, ReceiptScope::Whole);
        SCOPED_TRACE(c.taxRate);
        // The line discount is worked back from the reduced price: 10.00 / (1 - 0.2) = 12.50, so
        // 2.50 was taken off. The receipt's 10 percent then applies to the 10.00, giving 1.00 off
        // and a total of 9.00.
        expectFigures(*receipt, 2.50, 1.00, c.v7, c.v19, 9.00);
    }
    EXPECT_EQ(Money::formatFull(9.00 * 0.07 / 1.07), "0.59");
}

TEST(ReceiptsManagerTest, SkippedLinesLeaveAllFiguresZero) {
    auto receipt = ReceiptObject::create();
    receipt->discountRate = 0.1;
    receipt->lines.pushBack(line(10, 0.2, 0.07, 0));
    auto deleted = line(5, 0, 0.19);
    deleted->isDeleted = true;
    receipt->lines.pushBack(deleted);
    receipt->lines.pushBack(line(4, 1, 0.07)); // given away: no discount figure from it
    // Set afterwards because line() defaults to one piece. The rate of 1 on this line matters:
    // working back the full price would divide by 1 - 1 = 0.
    receipt->lines.back()->quantity = 0;
    ReceiptsManager::updateExportData(receipt, ReceiptScope::Whole);
    expectFigures(*receipt, 0, 0, 0, 0, 0);
    // A null receipt must be accepted and do nothing; reaching the end of the test is the check.
    ReceiptsManager::updateExportData(nullptr, ReceiptScope::Whole);
}

TEST(ReceiptsManagerTest, SplitPartCountsOnlyWhatWasMoved) {
    auto receipt = ReceiptObject::create();
    auto moved = line(30, 0, 0.19, 3);
    // One of three pieces moves, so the part takes its splitAmount of 10 and not the line total of
    // 30, and the VAT follows from it: 10 * 0.19 / 1.19, about 1.597.
    moved->splitQuantity = 1;
    moved->splitAmount = 10;
    receipt->lines.pushBack(moved);
    receipt->lines.pushBack(line(8, 0, 0.07, 1)); // nothing of it moved
    receipt->lines.pushBack(line(4, 1, 0.07, 1));
    receipt->lines.back()->splitQuantity = 1; // a free dish moved: adds no discount
    ReceiptsManager::updateExportData(receipt, ReceiptScope::SplitPart);
    expectFigures(*receipt, 0, 0, 0, 10 * 0.19 / 1.19, 10);
}

TEST(ReceiptsManagerTest, TheBillTotalShowsToTheCent) {
    auto receipt = ReceiptObject::create();
    receipt->discountRate = 0.1;
    receipt->lines.pushBack(line(12.35, 0, 0.19));
    ReceiptsManager::updateExportData(receipt, ReceiptScope::Whole);
    // The discount is 1.235 and the total 11.115, both on half a cent, and both round up. The
    // shown figures therefore need not add up: 11.12 + 1.24 is 12.36, one cent more than the 12.35
    // before the discount.
    EXPECT_EQ(Money::formatFull(receipt->total), "11.12");
    EXPECT_EQ(Money::format2(receipt->total), "11.12");
    EXPECT_EQ(Money::toCents(receipt->receiptDiscountTotal), 124);
}

TEST(ReceiptsManagerTest, PaymentAndPrintCodes) {
    struct Case {
        const char* code;
        int number;
        std::string name;
    } payments[] = {{"", -1, ""},
                    {"TienMat", 0, LocalizedText::get("lbl_cash")},
                    {"EC", 1, "EC"},
                    {"Visa", 2, "Visa"},
                    {"Master", 3, "Master"},
                    {"CreditCard", 5, LocalizedText::get("lbl_credit_card")},
                    {"Amex", 8, LocalizedText::get("lbl_another_card")},
                    {"tienmat", 8, LocalizedText::get("lbl_another_card")}};
    // An empty code means no payment type and gives -1, while an unknown one gives 8. Matching is
    // case-sensitive, so "tienmat" ends up as another card instead of cash.
    for (const Case& c : payments) {
        EXPECT_EQ(ReceiptsManager::getPaymentType(c.code), c.number) << c.code;
        EXPECT_EQ(ReceiptsManager::getPaymentTypeName(c.code), c.name) << c.code;
    }
    EXPECT_EQ(ReceiptsManager::getPrintTypeName(""), "");
    EXPECT_EQ(ReceiptsManager::getPrintTypeName("None"), LocalizedText::get("lbl_print_none"));
    EXPECT_EQ(ReceiptsManager::getPrintTypeName("BON_BS"), LocalizedText::get("lbl_print_bewirtung"));
    EXPECT_EQ(ReceiptsManager::getPrintTypeName("BON"), LocalizedText::get("lbl_print_bon"));
    // An unknown print code is treated as a plain BON, whereas an empty one has an empty name.
    EXPECT_EQ(ReceiptsManager::getPrintTypeName("xyz"), LocalizedText::get("lbl_print_bon"));

    struct PlusCase {
        const char* payment;
        const char* print;
        const char* key; // nullptr: empty label
    } plus[] = {{"TienMat", "", nullptr},
                {"CreditCard", "", nullptr},
                {"TienMat", "None", "lbl_payment_cash_print_none"},
                {"CreditCard", "None", "lbl_payment_cash_print_none"},
                {"TienMat", "BON_BS", "lbl_payment_cash_print_bon_bs"},
                {"EC", "BON_BS", "lbl_payment_card_print_bon_bs"},
                {"TienMat", "BON", "lbl_payment_cash_print_bon"},
                {"Visa", "BON", "lbl_payment_card_print_bon"}};
    // The print code decides first: empty gives no label, and "None" gives the cash label even for
    // a card. Only with BON or BON_BS does the payment choose between the cash and the card key.
    for (const PlusCase& c : plus) {
        EXPECT_EQ(ReceiptsManager::getPaymentTypeNamePlus(c.payment, c.print),
                  c.key ? LocalizedText::get(c.key) : "")
            << c.payment << " / " << c.print;
    }
}

TEST(ReceiptsManagerTest, OfferedTypes) {
    const ReceiptsManager& receipts = *ReceiptsManager::getInstance();
    // Just these two are offered, although codes such as EC and Visa are still understood for
    // receipts that carry them.
    ASSERT_EQ(receipts.paymentTypes.size(), 2u);
    EXPECT_EQ(receipts.paymentTypes[0]->code, "TienMat");
    EXPECT_EQ(receipts.paymentTypes[1]->code, "CreditCard");
    ASSERT_EQ(receipts.printTypes.size(), 2u);
    EXPECT_EQ(receipts.printTypes[0]->code, "BON");
    EXPECT_EQ(receipts.printTypes[1]->code, "BON_BS");
}

TEST(ReceiptsManagerTest, ReceiptRow) {
    auto receipt = ReceiptsManager::receiptFromRow({{"id", "2-05032015-0007"},
                                                    {"banso", "12"},
                                                    {"thoigian", "2015-03-05 21:10:00"},
                                                    {"cachtra", "EC"},
                                                    {"giatien", "48.90"},
                                                    {"linktodetails", "L77"},
                                                    {"loaiin", "BON_BS"},
                                                    {"dathanhtoantienvoinhanvienchua", "Y"}});
    // The id is split at its dashes: the last part is the number, and the short id joins the first
    // and last parts, so "2-05032015-0007" gives "2-0007".
    EXPECT_EQ(receipt->receiptNumber, "0007");
    EXPECT_EQ(receipt->shortId, "2-0007");
    // The fields run from seconds up to the year, and the month counts from 1, so 3 is March.
    EXPECT_EQ(receipt->receiptTime, (CalendarTime{0, 10, 21, 5, 3, 2015}));
    EXPECT_DOUBLE_EQ(receipt->amount, 48.90);
    EXPECT_EQ(receipt->paymentPrintName, LocalizedText::get("lbl_payment_card_print_bon_bs"));
    EXPECT_TRUE(receipt->isSettled);

    auto plain = ReceiptsManager::receiptFromRow({{"id", "17"}});
    EXPECT_EQ(plain->receiptNumber, "17");
    // Without a dash the whole id is both the first and the last part, hence the doubled "17-17".
    // An empty row must give an empty short id and not a lone dash.
    EXPECT_EQ(plain->shortId, "17-17");
    EXPECT_FALSE(plain->isSettled);
    EXPECT_EQ(ReceiptsManager::receiptFromRow({})->shortId, "");
}

} // namespace
