/*
 * Takes open bills from the demo database through the payment screen and checks what is left
 * behind: the receipt row, the open lines and the table's state. A test loads a table, opens the
 * screen on it, picks cash or card in the payment popup, types an amount and presses Enter; over-
 * and underlying figures are compared as stored text. The loaded table object is shared with the
 * screen, which writes the previewed receipt number into it. After a successful payment the screen
 * returns to the scene it was pushed over, so the scene stack has to be built first.
 */
#include "screens/MakeAPaymentViewController.h"

#include "app/Navigator.h"
#include "objects/RowConversions.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Receipts are kept in one table per calendar year. tm_year counts from 1900, so a value of 100
// gives "orders_2000".
std::string thisYearsReceipts() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return "orders_" + std::to_string(local.tm_year + 1900);
}

// The payment screen against the demo restaurant: the tables' open bills are read from the
// database as the order screen reads them, and the screen is pushed over a stand-in for the
// table overview.
class MakeAPaymentScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        signInAs("Minh Nguyễn");
        DataManager* data = DataManager::getInstance();
        // Becomes the first part of the receipt id, which the cash test checks as "2-", the date
        // and the number.
        data->tabletId = "2";
        // The sign-in screen doesn't run in these tests, so the configuration rows are applied
        // here one by one.
        for (const Row& row : database->query("SELECT * FROM configuration")) {
            data->applyConfigurationValue(row);
        }
        navigator->real.insert("payment");
        // Gives the payment screen something to return to. The name is what runningPlaceholder
        // reports once a whole table has been paid.
        auto overview = Scene::create();
        overview->setName("tables");
        run(overview);
    }

    // The table's open bill as the order screen loads it: all lines, or one guest position's.
    RefPtr<TableObject> loadTable(const std::string& name, const std::string& guest = "") {
        Rows rows = database->query("SELECT * FROM `table` WHERE name = '" + name + "'");
        EXPECT_EQ(rows.size(), 1u) << name;
        if (rows.empty()) {
            return nullptr;
        }
        RefPtr<TableObject> table = RowConversions::tableFromRow(rows.front());
        std::string where = "banso = '" + name + "'";
        if (!guest.empty()) {
            where += " AND thutukhachtrenban = '" + guest + "'";
        }
        // Ordering by id after the time keeps lines entered in the same second in a stable order.
        RowConversions::loadOpenOrder(
            database->query("SELECT * FROM orders_temp WHERE " + where + " ORDER BY thoigian, id"),
            table.get());
        return table;
    }

    // The caller must hold on to the table for as long as the screen is used, since this helper
    // takes a plain pointer and the tests read the receipt from the same object afterwards.
    MakeAPaymentViewController* open(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type) {
        EXPECT_TRUE(Navigator::get().openPayment(table, type));
        EXPECT_TRUE(waitIdle());
        return runningScreen<MakeAPaymentViewController>();
    }

    // Digits are cents, as on the other amount keypads: "5000" enters 50.00.
    static void type(PaymentPopup* popup, const std::string& digits) {
        for (char digit : digits) {
            popup->onTapKeyInputKeyboardViewCallback(popup->getInputKeyboard(), std::string(1, digit));
        }
    }

    // Returns today's latest receipt of the table, with the id deciding between equal times, or an
    // empty row when there is none.
    Row receiptOf(const std::string& table) {
        Rows rows = database->query("SELECT * FROM `" + thisYearsReceipts() + "` WHERE banso = '" + table +
                                    "' AND ngaymua = CURDATE() ORDER BY thoigian DESC, id DESC LIMIT 1");
        return rows.empty() ? Row{} : rows.front();
    }
    std::string scalar(const std::string& sql) { return database->scalar(sql); }
};

TEST_F(MakeAPaymentScreenTest, TheReceiptNumberFollowsTheDaysHighestAndGoesPast9999) {
    const struct {
        const char* receiptIndex;
        // The next number is the highest plus one, padded to at least four digits: "41" and "0041"
        // both give "0042", and 9999 grows to five digits. A null pointer stands for a row without
        // the column, which must act like an empty value.
        const char* next;
    } cases[] = {{nullptr, "0001"}, {"", "0001"}, {"41", "0042"}, {"0041", "0042"}, {"9999", "10000"}};
    for (const auto& c : cases) {
        Row row;
        if (c.receiptIndex) {
            row["receipt_index"] = c.receiptIndex;
        }
        EXPECT_EQ(MakeAPaymentViewController::nextReceiptNumber(row), c.next)
            << (c.receiptIndex ? c.receiptIndex : "none");
    }
    const struct {
        double fraction;
        // The fraction is turned into a percentage without trailing zeros: 0.0725 becomes "7.25"
        // and 0.1 becomes "10".
        const char* text;
    } discounts[] = {{0, "0"}, {0.1, "10"}, {0.125, "12.5"}, {0.0725, "7.25"}, {1, "100"}};
    for (const auto& d : discounts) {
        EXPECT_EQ(MakeAPaymentViewController::discountPercentText(d.fraction), d.text) << d.fraction;
    }

    // A day whose counter stands at 9999 previews 10000, not a number that wrapped around.
    ASSERT_TRUE(database->exec("INSERT INTO receipt_numbers (ngay, last_number) VALUES (CURDATE(), 9999) "
                               "ON DUPLICATE KEY UPDATE last_number = 9999"));
    RefPtr<TableObject> table = loadTable("5");
    MakeAPaymentViewController* screen = open(table.get(), MAKE_A_PAYMENT_WHOLE_TABLE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(table->currentReceipt->receiptNumber, "10000");
    // The dash in front makes sure that 10000 is the whole number and not the end of a longer one.
    EXPECT_NE(
        screen->getReceiptIdLabel()->getString().find("-10000 (" + text("lbl_receipt_number_preview") + ")"),
        std::string::npos)
        << screen->getReceiptIdLabel()->getString();
}

TEST_F(MakeAPaymentScreenTest, TheFirstReceiptOfANewYearIsNumberedOneWithoutAnError) {
    // The year's receipt table does not exist before its first receipt, nor does today's counter.
    const std::string year = database->scalar("SELECT YEAR(CURDATE())");
    // Both sources of a number have to go. If the receipts or the counter stayed, the preview
    // could carry on from an earlier receipt instead of starting at 0001.
    ASSERT_TRUE(database->exec("RENAME TABLE orders_" + year + " TO receipts_elsewhere"));
    ASSERT_TRUE(database->exec("DELETE FROM receipt_numbers"));
    RefPtr<TableObject> table = loadTable("5");
    MakeAPaymentViewController* screen = open(table.get(), MAKE_A_PAYMENT_WHOLE_TABLE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(table->currentReceipt->receiptNumber, "0001");
    // The missing table counts as a year without receipts, so no error popup may appear.
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(table->currentReceipt->receiptTime.year, std::stoi(year));
}

TEST_F(MakeAPaymentScreenTest, CashWithChangePaysTheWholeTableAtItsStoredDiscountAndReturnsToTheTables) {
    // A discount of 12.5 % as the restaurant's own system may store it: 38.00 less 12.5 % is 33.25.
    ASSERT_TRUE(database->exec("UPDATE `table` SET giam = 12.5 WHERE name = '5'"));
    RefPtr<TableObject> table = loadTable("5");
    MakeAPaymentViewController* screen = open(table.get(), MAKE_A_PAYMENT_WHOLE_TABLE);
    ASSERT_NE(screen, nullptr);

    // The receipt: shop, number preview, lines without the deleted one, the figures under them.
    EXPECT_NE(visibleLabel("Phở Hà Nội – Vietnamesische Küche"), nullptr);
    EXPECT_NE(visibleLabel("Bediener: Minh Nguyễn"), nullptr);
    std::vector<std::string> names;
    // These rows hold the names as the bill lists them, so the comparison covers their order as
    // well as the omission of the deleted line.
    for (DishObject* row : screen->getDisplayRows()) {
        names.push_back(row->name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Gỏi cuốn – Sommerrollen (2 Stück)",
                                               "Knusprige Ente süß-sauer", "Apfelschorle"}));
    std::vector<std::string> summary;
    for (DishObject* row : screen->getSummaryRows()) {
        summary.push_back(row->name);
    }
    EXPECT_EQ(summary, (std::vector<std::string>{"Rechnungsrabatt:", "MwST 19%:"}));
    EXPECT_EQ(screen->getTotalLabel()->getString(), "33.25");
    // Copied before paying, so the number shown as a preview can be compared with the one in the
    // stored receipt id.
    std::string previewed = table->currentReceipt->receiptNumber;
    EXPECT_EQ(screen->paymentParams()[1], "12.5");

    // Cash: 50.00 handed over, 16.75 back after the confirmation.
    tap(320, 1100);
    PaymentPopup* popup = screen->getPaymentPopup();
    ASSERT_TRUE(popup->isShown());
    popup->tapCash();
    ASSERT_TRUE(popup->isInputKeyboardShown());
    type(popup, "5000");
    // 50.00 less the 33.25 due leaves 16.75. Enter opens the notice first, and the payment goes
    // out after its OK.
    popup->getInputKeyboard()->tapEnter();
    ASSERT_TRUE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(OAPopup::getInstance()->getMessageLabel()->getString(), text("lbl_money_get_back") + ": 16.75");
    OAPopup::getInstance()->tapOk();
    // While the payment is on its way nothing pays twice.
    EXPECT_TRUE(screen->isPaymentInFlight());
    // This second attempt must be ignored while the first payment is pending, so the popup stays
    // closed.
    screen->tapMakeAPayment();
    EXPECT_FALSE(popup->isShown());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screentest::TestNavigator::runningPlaceholder(), "tables");

    Row receipt = receiptOf("5");
    ASSERT_FALSE(receipt.empty());
    // The id joins the tablet, the date as day, month and year, and the previewed number.
    EXPECT_EQ(receipt["id"], "2-" + scalar("SELECT DATE_FORMAT(CURDATE(), '%d%m%Y')") + "-" + previewed);
    EXPECT_EQ(receipt["giatien"], "33.25");
    EXPECT_EQ(receipt["tienkhachdua"], "50.00");
    EXPECT_EQ(receipt["tienthoilai"], "16.75");
    EXPECT_EQ(receipt["cachtra"], "TienMat");
    EXPECT_EQ(receipt["phantramgiam"], "12.50");
    EXPECT_EQ(receipt["loaiin"], "BON");
    // Paying takes the table's lines out of the open orders and sets the table free.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '5'"), "0");
    EXPECT_EQ(scalar("SELECT trangthai FROM `table` WHERE name = '5'"), "empty");
}

TEST_F(MakeAPaymentScreenTest, ACardOverpaymentOfAHospitalityBillBecomesTipOnTheReceipt) {
    RefPtr<TableObject> table = loadTable("12");
    MakeAPaymentViewController* screen = open(table.get(), MAKE_A_PAYMENT_WHOLE_TABLE);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTotalLabel()->getString(), "39.60");
    PaymentPopup* popup = screen->getPaymentPopup();
    screen->tapMakeAPayment();
    // Marks the bill as hospitality before the means of payment is chosen. The receipt then
    // carries "Y" and the print type BON_BS, where the plain cash payment has BON.
    popup->tapBewirtung();
    popup->tapCard();
    // 45.00 against 39.60 leaves 5.40. On a card that is recorded as tip and the change stays
    // 0.00, whereas cash would give it back.
    type(popup, "4500");
    popup->getInputKeyboard()->tapEnter();
    EXPECT_EQ(OAPopup::getInstance()->getMessageLabel()->getString(), text("lbl_money_tip") + ": 5.40");
    OAPopup::getInstance()->tapOk();
    ASSERT_TRUE(waitIdle());

    Row receipt = receiptOf("12");
    ASSERT_FALSE(receipt.empty());
    EXPECT_EQ(receipt["giatien"], "39.60");
    EXPECT_EQ(receipt["tientip"], "5.40");
    EXPECT_EQ(receipt["tienthoilai"], "0.00");
    EXPECT_EQ(receipt["cachtra"], "CreditCard");
    EXPECT_EQ(receipt["bewirtung"], "Y");
    EXPECT_EQ(receipt["loaiin"], "BON_BS");
}

TEST_F(MakeAPaymentScreenTest, OneGuestsPaymentLeavesTheOtherGuestsOpenAndGoesBackToTheOrder) {
    RefPtr<TableObject> table = loadTable("3", "1");
    ASSERT_EQ(table->currentReceipt->lines.size(), 1u);
    // Builds the stack tables, order, payment. A guest's payment must go back one step to the
    // order, not down to the tables.
    auto order = Scene::create();
    order->setName("order");
    Director::getInstance().pushScene(order);
    ASSERT_TRUE(waitIdle());
    MakeAPaymentViewController* screen = open(table.get(), MAKE_A_PAYMENT_GUEST);
    ASSERT_NE(screen, nullptr);
    std::vector<std::string> params = screen->paymentParams();
    ASSERT_EQ(params.size(), 18u);
    // The last of the 18 parameters names the lines to be paid. With a single line it is simply
    // that line's id.
    EXPECT_EQ(params[17], table->currentReceipt->lines[0]->id);

    screen->tapMakeAPayment();
    screen->getPaymentPopup()->tapCash();
    screen->getPaymentPopup()->getInputKeyboard()->tapEnter(); // the amount due, exactly
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screentest::TestNavigator::runningPlaceholder(), "order");
    EXPECT_EQ(receiptOf("3")["giatien"], "13.90");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '3'"), "2");
    // Two lines of other guests are still open, so the table must not be set free.
    EXPECT_EQ(scalar("SELECT trangthai FROM `table` WHERE name = '3'"), "occupied");
}

TEST_F(MakeAPaymentScreenTest, ALineAddedOnAnotherTabletStopsThePaymentAtTheOldTotal) {
    RefPtr<TableObject> table = loadTable("5");
    MakeAPaymentViewController* screen = open(table.get(), MAKE_A_PAYMENT_WHOLE_TABLE);
    ASSERT_NE(screen, nullptr);
    std::string before = scalar("SELECT COUNT(*) FROM `" + thisYearsReceipts() + "`");
    // Added straight to the database after the screen has read the bill, so the total in memory is
    // now 4.90 short of what the table really owes.
    ASSERT_TRUE(
        database->exec("INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, thanhtien, thue, "
                       "danhdaubixoa, banso, thoigian) VALUES ('27', 'Mango-Lassi', 1, 4.90, 4.90, 19, "
                       "'N', '5', NOW())"));
    PaymentPopup* popup = screen->getPaymentPopup();
    screen->tapMakeAPayment();
    popup->tapCash();
    popup->getInputKeyboard()->tapEnter();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_update_database_failed"));
    EXPECT_EQ(runningScreen<MakeAPaymentViewController>(), screen);
    // Both flags have to be released after the failure, otherwise a second attempt would be
    // blocked as a double payment.
    EXPECT_FALSE(screen->isPaymentInFlight());
    EXPECT_FALSE(popup->isPaymentInFlight());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM `" + thisYearsReceipts() + "`"), before);
    // Three visible lines, the one marked deleted and the added one: the refused payment has
    // removed none of them.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '5'"), "5");
}

} // namespace
