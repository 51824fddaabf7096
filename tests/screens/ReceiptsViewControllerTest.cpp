/*
 * GoogleTest screen tests that run a receipts list and a receipt detail screen against a real
 * database and drive them with taps at fixed layout points. Two fixtures prepare the data: the
 * base one reads the server's date, from which ids and table names are built, and the derived one
 * adds a receipt of last year. A typical test prepares rows with SQL, signs a waiter in, opens a
 * screen, taps, waits until idle, and then compares labels, popups and loaded objects with the
 * stored columns. The signed-in user and the receipts manager are singletons shared between tests,
 * so signing in has to come before opening a screen.
 */
#include "screens/ReceiptsViewController.h"
#include "screens/DetailReceiptViewController.h"
#include "screens/ScreenTestFixture.h"

#include "data/ReceiptsManager.h"
#include "database/ReceiptStatements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {

// Design-frame points (origin top left) of the 640 x 1136 layout.
constexpr float kListTop = 98;
constexpr float kRowHeight = 65;
// Centres for taps in the bottom button row. Both screens are tapped at the reprint and change
// points, so moving a button on either one breaks these tests.
constexpr Vec2 kViewDetailButton{247, 1071};
constexpr Vec2 kReprintButton{402, 1071};
constexpr Vec2 kChangeButton{557, 1071};

// Keeps the order of the list, so comparing the result checks sorting as well as content.
std::vector<std::string> idsOf(const RefVector<ReceiptObject>& receipts) {
    std::vector<std::string> ids;
    for (ReceiptObject* receipt : receipts) {
        ids.push_back(receipt->receiptId);
    }
    return ids;
}

class ReceiptsScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the lines below would go on to use a database that may not be ready.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The manager is a singleton and would otherwise carry receipts loaded by an earlier test
        // into this one.
        ReceiptsManager::getInstance()->receipts.clear();
        // Taken from the server, not from the local clock. The format is day, month, year without
        // separators, so 5 March 2024 gives 05032024, the middle part of a receipt id.
        today = database->scalar("SELECT DATE_FORMAT(CURDATE(), '%d%m%Y')");
        year = database->scalar("SELECT YEAR(CURDATE())");
    }

    // Fills DataManager straight from the user's row instead of going through a login screen. The
    // ASSERT needs a void function and leaves only this helper, so a missing user is reported
    // while the calling test carries on.
    void signInAs(const std::string& userName) {
        Rows users = database->query("select * from users where username = '" +
                                     DatabaseUtils::escapeString(userName) + "'");
        ASSERT_EQ(users.size(), 1u) << userName;
        Row row = users.front();
        DataManager* data = DataManager::getInstance();
        data->userId = row["id"];
        data->userName = row["username"];
        data->userDisplayName = row["username"];
        data->userPasswordHash = row["password"];
        data->applyUserPermissions(row);
    }

    // Returns a value, so it can only use EXPECT; callers must check the pointer for null
    // themselves before using it.
    ReceiptsViewController* openList() {
        run(ReceiptsViewController::createScene());
        EXPECT_TRUE(waitIdle());
        advance(0.3f);
        auto* screen = runningScreen<ReceiptsViewController>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Taps the list row showing receipt `index` (all rows fit, so the list sits at its top).
    void tapReceipt(std::size_t index) {
        // Aims at the middle of the row: index 2 gives 98 + 65 * 2 + 32.5 = 260.5. The sum ignores
        // scrolling, so it is wrong for a list that opens at its end.
        tap(320, kListTop + kRowHeight * static_cast<float>(index) + kRowHeight / 2);
        advance(0.3f);
    }

    // Reports the server's error text on failure. As in signInAs, a failure ends this helper, not
    // the test that called it.
    void exec(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(database->exec(sql, &error)) << error;
    }

    // With 5 March 2024 as today, id("0002") gives 1-05032024-0002.
    std::string id(const char* number) const { return "1-" + today + "-" + number; }
    // Reads the stored value past the screen and its loaded objects, which proves that a change
    // reached the database. It looks only in the table of the server's current year; receipts of
    // last year need their own query.
    std::string column(const std::string& name, const std::string& receiptId) {
        return database->scalar("SELECT " + name + " FROM orders_" + year + " WHERE id = '" + receiptId +
                                "'");
    }

    // Closes the notice on the screen.
    void dismissNotice() {
        tap(320, 300);
        advance(0.3f);
    }

    std::string today;
    std::string year;
};

} // namespace

TEST_F(ReceiptsScreenTest, TheWaitersReceiptsOfTheServersDateInTheOrderTheyWerePaid) {
    // A receipt of a second tablet paid before everything else: its id sorts last, its time first.
    exec("INSERT INTO orders_" + year +
         " (id, ngaymua, nhanvien, banso, thoigian, cachtra, giatien, tablet, linktodetails, loaiin) VALUES "
         "('2-" +
         today +
         "-0001', CURDATE(), 'Minh Nguyễn', '9', CAST(CURDATE() AS DATETIME), 'TienMat', 7.00, '2', '2-" +
         today + "-0001', 'BON')");
    signInAs("Minh Nguyễn");
    ReceiptsViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(screen->getServerDate());
    EXPECT_EQ(std::to_string(screen->getServerDate()->year), year);
    // Seán's receipt and Minh's receipt of yesterday are not listed.
    EXPECT_EQ(idsOf(screen->getReceipts()),
              (std::vector<std::string>{"2-" + today + "-0001", id("0001"), id("0002"), id("0004")}));
    // Four receipts plus the spacer row that the list has even when it is empty.
    EXPECT_EQ(screen->getList()->numberOfRows(), 5u);
    // The label leaves out the date part of the id.
    EXPECT_NE(visibleLabel("2-0001"), nullptr);
    EXPECT_NE(visibleLabel("Card, receipt"), nullptr);
    EXPECT_NE(visibleLabel("Cash, hospitality receipt"), nullptr);
    EXPECT_NE(visibleLabel("35.60"), nullptr);
    // Nothing selected: the actions are out of sight and do nothing.
    EXPECT_EQ(screen->getViewDetailButton()->getOpacity(), 0);
    EXPECT_EQ(visibleLabel("Details"), nullptr);
    // The transparent button still has its place on the screen, so a tap there must not reach the
    // navigator.
    tap(kViewDetailButton.x, kViewDetailButton.y);
    EXPECT_EQ(navigator->lastDestination, "");
}

TEST_F(ReceiptsScreenTest, ALongDayIsShownFromItsEnd) {
    // The sequence table yields 30 rows, with ids ending in 0001 to 0030 and times from 23:00:01
    // to 23:00:30. With the waiter's three other receipts that makes 33, and number 30 is expected
    // at the bottom.
    exec("INSERT INTO orders_" + year +
         " (id, ngaymua, nhanvien, banso, thoigian, cachtra, giatien, linktodetails, loaiin) SELECT "
         "CONCAT('3-" +
         today +
         "-', LPAD(seq, 4, '0')), CURDATE(), 'Minh Nguyễn', CONCAT('T', seq), CAST(CURDATE() AS DATETIME) + "
         "INTERVAL 23 HOUR + INTERVAL seq SECOND, 'TienMat', seq, CONCAT('3-" +
         today + "-', LPAD(seq, 4, '0')), 'BON' FROM seq_1_to_30");
    signInAs("Minh Nguyễn");
    ReceiptsViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getReceipts().size(), 33u);
    // The offset equals its maximum, so the list stands at its end: the newest row is visible and
    // the first has scrolled out.
    EXPECT_EQ(screen->getList()->getContentOffset().y, screen->getList()->maxContainerOffset().y);
    EXPECT_NE(visibleLabel("3-0030"), nullptr);
    EXPECT_EQ(visibleLabel("1-0001"), nullptr);
}

TEST_F(ReceiptsScreenTest, AWaiterWithoutReceiptsSeesOnlyTheSpacer) {
    signInAs("Thomas Müller");
    ReceiptsViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->getReceipts().empty());
    EXPECT_EQ(screen->getList()->numberOfRows(), 1u);
    // The only row is the spacer; tapping it must neither select anything nor bring up the
    // actions.
    tap(320, kListTop + kRowHeight / 2);
    advance(0.3f);
    EXPECT_EQ(screen->getSelectedReceipt(), nullptr);
    EXPECT_EQ(screen->getViewDetailButton()->getOpacity(), 0);
}

TEST_F(ReceiptsScreenTest, TheSelectionTogglesFollowsReloadsAndOpensTheDetail) {
    signInAs("Minh Nguyễn");
    ReceiptsViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    // Index 1 is the second listed receipt, 0002.
    tapReceipt(1);
    ASSERT_NE(screen->getSelectedReceipt(), nullptr);
    EXPECT_EQ(screen->getSelectedReceipt()->receiptId, id("0002"));
    EXPECT_EQ(screen->getViewDetailButton()->getOpacity(), 255);
    EXPECT_NE(visibleLabel("Details"), nullptr);

    // Coming back reads the list again; the same receipt stays highlighted.
    run(ReceiptsViewController::createScene());
    ASSERT_TRUE(waitIdle());
    // createScene builds a new screen, so the pointer has to be fetched again; the old one belongs
    // to the replaced scene.
    screen = runningScreen<ReceiptsViewController>();
    ASSERT_NE(screen, nullptr);
    tapReceipt(1);
    tapReceipt(1);
    EXPECT_EQ(screen->getSelectedReceipt(), nullptr);
    EXPECT_EQ(screen->getViewDetailButton()->getOpacity(), 0);

    // Tapping another row moves the selection instead of adding to it. Index 2 is receipt 0004,
    // because 0003 is not in this waiter's list.
    tapReceipt(0);
    tapReceipt(2);
    ASSERT_NE(screen->getSelectedReceipt(), nullptr);
    EXPECT_EQ(screen->getSelectedReceipt()->receiptId, id("0004"));
    tap(kViewDetailButton.x, kViewDetailButton.y);
    EXPECT_EQ(navigator->lastDestination, "receipt-detail");
    ASSERT_NE(navigator->lastReceipt, nullptr);
    EXPECT_EQ(navigator->lastReceipt->receiptId, id("0004"));
}

TEST_F(ReceiptsScreenTest, ChangingThePaymentTypeOnTheListReplacesTheHistory) {
    // Gives the receipt an earlier change before the list is read. A change made from the list
    // must overwrite this entry, whereas the detail screen appends to it.
    exec("UPDATE orders_" + year + " SET lichsudoicachthanhtoantien = 'EC->TienMat' WHERE id = '" +
         id("0001") + "'");
    signInAs("Minh Nguyễn");
    ReceiptsViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    tapReceipt(0);
    tap(kChangeButton.x, kChangeButton.y);
    advance(0.3f);
    ASSERT_TRUE(screen->getPaymentTypeList()->isShowing());
    // Calls the popup's callback directly with a row index instead of tapping a cell. Row 0 is
    // cash and row 1 is card.
    screen->onTapCellOATablePopupCallback(screen->getPaymentTypeList(), 1); // card
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_change_payment_type_successful"));
    EXPECT_EQ(column("cachtra", id("0001")), "CreditCard");
    EXPECT_EQ(column("ladonhangcodoicachthanhtoantien", id("0001")), "Y");
    EXPECT_EQ(column("lichsudoicachthanhtoantien", id("0001")), "TienMat->CreditCard");
    // The loaded receipt is updated in place, so the new text shows without reopening the list.
    EXPECT_EQ(screen->getSelectedReceipt()->paymentPrintName, text("lbl_payment_card_print_bon"));
    dismissNotice();
    EXPECT_NE(visibleLabel(text("lbl_payment_card_print_bon")), nullptr);
}

TEST_F(ReceiptsScreenTest, AReprintMarksTheReceiptWithThePrintType) {
    signInAs("Minh Nguyễn");
    ReceiptsViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    tapReceipt(0);
    tap(kReprintButton.x, kReprintButton.y);
    advance(0.3f);
    ASSERT_TRUE(screen->getPrintTypeList()->isShowing());
    // Row 1 stores BON_BS as the print type, replacing the BON variant, and the reprint flag
    // becomes Y.
    screen->onTapCellOATablePopupCallback(screen->getPrintTypeList(), 1); // hospitality receipt
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_reprint_receipt_successful"));
    EXPECT_FALSE(screen->getPrintTypeList()->isShowing());
    EXPECT_EQ(column("loaiin", id("0001")), "BON_BS");
    EXPECT_EQ(column("inlai", id("0001")), "Y");
    EXPECT_EQ(screen->getSelectedReceipt()->paymentPrintName, text("lbl_payment_cash_print_bon_bs"));
}

TEST_F(ReceiptsScreenTest, SettledReceiptsAreRefusedAlsoWhenSettledMeanwhile) {
    // The notice says why: the receipt is settled, not that the waiter lacks a right.
    signInAs("Minh Nguyễn");
    ReceiptsViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    // Receipt 4 was settled before the list was read: refused at once.
    tapReceipt(2);
    // Both actions are refused before their popup opens, because the loaded receipt already
    // carries the settled flag.
    for (Vec2 button : {kReprintButton, kChangeButton}) {
        tap(button.x, button.y);
        advance(0.3f);
        EXPECT_TRUE(popupShows("notification_receipt_already_settled"));
        EXPECT_FALSE(screen->getPaymentTypeList()->isShowing());
        EXPECT_FALSE(screen->getPrintTypeList()->isShowing());
        dismissNotice();
    }
    // Receipt 2 is settled on another tablet while this list shows it.
    tapReceipt(1);
    exec("UPDATE orders_" + year + " SET dathanhtoantienvoinhanvienchua = 'Y' WHERE id = '" + id("0002") +
         "'");
    // The loaded receipt still counts as unsettled here, so the refusal can only come after a
    // payment type is chosen, from the state in the database.
    tap(kChangeButton.x, kChangeButton.y);
    advance(0.3f);
    screen->onTapCellOATablePopupCallback(screen->getPaymentTypeList(), 0);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_receipt_already_settled"));
    // The refused change must leave the row untouched: the old payment type stays and the changed
    // flag remains N.
    EXPECT_EQ(column("cachtra", id("0002")), "EC");
    EXPECT_EQ(column("ladonhangcodoicachthanhtoantien", id("0002")), "N");
    // The refusal also brings the loaded receipt up to date, so a further attempt can be turned
    // away at once.
    EXPECT_TRUE(screen->getSelectedReceipt()->isSettled);
}

// The detail screen, opened for a receipt paid at 23:59 on 31 December of last year: its lines
// come from last year's tables, whatever the tablet's clock says now.
class DetailReceiptScreenTest : public ReceiptsScreenTest {
protected:
    // Repeats the guard of the base fixture, since a skip or failure there would leave no usable
    // database or year for the inserts.
    void SetUp() override {
        ReceiptsScreenTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // If the tablet's year is 2024, this gives 2023, the link 1-31122023-0042 and the tables
        // orders_2023 and orders_detail_2023.
        lastYear = std::to_string(ReceiptStatements::tabletYear() - 1);
        const std::string link = "1-3112" + lastYear + "-0042";
        exec("INSERT INTO orders_" + lastYear +
             " (id, ngaymua, nhanvien, banso, thoigian, cachtra, giatien, linktodetails, loaiin, "
             "dathanhtoantienvoinhanvienchua) VALUES ('" +
             link + "', '" + lastYear + "-12-31', 'Minh Nguyễn', '9', '" + lastYear +
             "-12-31 23:59:00', 'TienMat', 1234567.80, '" + link + "', 'BON', 'N')");
        // The first line comes to 3 * 4.50 = 13.50, less 10 percent = 12.15. The second is marked
        // deleted, to show that such lines are still loaded and displayed.
        exec("INSERT INTO orders_detail_" + lastYear +
             " (linktodetails, id, items_id, tenhang, soluong, giatien, phantramgiam, danhdaubixoa, "
             "thoigian) VALUES "
             "('" +
             link + "', '7', '5', 'Wan-Tan-Suppe', 3, 4.50, 10, 'N', '" + lastYear + "-12-31 23:50:00'), ('" +
             link + "', '8', '22', 'Cola', 1, 2.60, 0, 'Y', '" + lastYear + "-12-31 23:51:00')");
        // A line of this year with the same link must not be read.
        exec("INSERT INTO orders_detail_" + year +
             " (linktodetails, id, items_id, tenhang, soluong, giatien, thoigian) VALUES ('" + link +
             "', '9', '1', 'Falsches Jahr', 1, 1.00, NOW())");
        Rows rows = database->query("SELECT * FROM orders_" + lastYear + " WHERE id = '" + link + "'");
        // Calling front() on an empty result would be undefined, so the row count is checked
        // first.
        ASSERT_EQ(rows.size(), 1u);
        // Goes through the manager's own conversion, so the receipt has the same form as one
        // loaded from a row by the program. The screen works on this same object, which lets tests
        // see its changes through the field.
        receipt = ReceiptsManager::receiptFromRow(rows.front());
    }

    DetailReceiptViewController* openDetail() {
        run(DetailReceiptViewController::createScene(receipt));
        EXPECT_TRUE(waitIdle());
        auto* screen = runningScreen<DetailReceiptViewController>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    // Reads from last year's table, where the base fixture's column() would not find this receipt.
    std::string history() {
        return database->scalar("SELECT lichsudoicachthanhtoantien FROM orders_" + lastYear +
                                " WHERE linktodetails = '" + receipt->detailsLink + "'");
    }

    std::string lastYear;
    RefPtr<ReceiptObject> receipt;
};

TEST_F(DetailReceiptScreenTest, TheLinesOfTheReceiptsOwnYearUnderItsHeader) {
    signInAs("Minh Nguyễn");
    DetailReceiptViewController* screen = openDetail();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->getLines().size(), 2u);
    DishObject* soup = screen->getLines()[0];
    EXPECT_EQ(soup->name, "Wan-Tan-Suppe");
    EXPECT_EQ(soup->quantity, 3);
    // The total is a floating-point product, so it is compared with a tolerance.
    EXPECT_NEAR(soup->lineTotal, 12.15, 1e-9);
    EXPECT_TRUE(screen->getLines()[1]->isDeleted);
    // Opening the screen also stores the lines in the receipt it was given.
    EXPECT_EQ(receipt->lines.size(), 2u);
    for (const char* shown : {"Bàn số: 9", "Số: 1-0042", "23:59", "1,234,567.80", "4.50", "12.15", "Cola"}) {
        EXPECT_NE(visibleLabel(shown), nullptr) << shown;
    }
    EXPECT_EQ(visibleLabel("Falsches Jahr"), nullptr);
    // The long amount is shrunk to keep clear of the time.
    EXPECT_LT(screen->getAmountLabel()->getFontSize(), 36.f);
}

TEST_F(DetailReceiptScreenTest, ChangesAppendToTheHistoryUntilTheReceiptIsSettled) {
    signInAs("Minh Nguyễn");
    DetailReceiptViewController* screen = openDetail();
    ASSERT_NE(screen, nullptr);
    // Card first, then back to cash. Each step adds an old->new pair, joined by a semicolon, so
    // the history keeps both although the payment type ends where it began.
    for (int row : {1, 0}) {
        tap(kChangeButton.x, kChangeButton.y);
        advance(0.3f);
        ASSERT_TRUE(screen->getPaymentTypeList()->isShowing());
        screen->onTapCellOATablePopupCallback(screen->getPaymentTypeList(), row);
        ASSERT_TRUE(waitIdle());
        EXPECT_TRUE(popupShows("notification_change_payment_type_successful"));
        dismissNotice();
    }
    EXPECT_EQ(history(), "TienMat->CreditCard;CreditCard->TienMat");
    EXPECT_EQ(receipt->paymentCode, "TienMat");

    // Settled with the house on another tablet: refused, and from then on refused at once.
    exec("UPDATE orders_" + lastYear + " SET dathanhtoantienvoinhanvienchua = 'Y'");
    tap(kChangeButton.x, kChangeButton.y);
    advance(0.3f);
    // The receipt in memory was not told about the settlement, so the popup could still open; the
    // choice is what gets refused, and the history stays as it was.
    screen->onTapCellOATablePopupCallback(screen->getPaymentTypeList(), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_receipt_already_settled"));
    dismissNotice();
    EXPECT_EQ(history(), "TienMat->CreditCard;CreditCard->TienMat");
    // The first refusal marked the loaded receipt as settled, so this time the notice comes
    // without the popup opening.
    tap(kChangeButton.x, kChangeButton.y);
    advance(0.3f);
    EXPECT_TRUE(popupShows("notification_receipt_already_settled"));
    EXPECT_FALSE(screen->getPaymentTypeList()->isShowing());
    dismissNotice();

    // A settled receipt is still printed again from here.
    tap(kReprintButton.x, kReprintButton.y);
    advance(0.3f);
    ASSERT_TRUE(screen->getPrintTypeList()->isShowing());
    screen->onTapCellOATablePopupCallback(screen->getPrintTypeList(), 1);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_reprint_receipt_successful"));
    // Joins three columns to check them in one comparison: the new print type, the reprint flag
    // and the settled flag, which the reprint must not reset.
    EXPECT_EQ(database->scalar("SELECT CONCAT(loaiin, '/', inlai, '/', dathanhtoantienvoinhanvienchua) FROM orders_" +
                     lastYear),
              "BON_BS/Y/Y");
    EXPECT_EQ(history(), "TienMat->CreditCard;CreditCard->TienMat");
}

TEST_F(ReceiptsScreenTest, TheTableOverviewsButtonBuildsTheReceiptsList) {
    signInAs("Minh Nguyễn");
    // Has the navigator really build this destination, where the other tests only look at what it
    // recorded. It must be set before openReceipts is called.
    navigator->real.insert("receipts");
    run(Scene::create());
    ASSERT_TRUE(Navigator::get().openReceipts());
    ASSERT_TRUE(waitIdle());
    EXPECT_NE(runningScreen<ReceiptsViewController>(), nullptr);
}
