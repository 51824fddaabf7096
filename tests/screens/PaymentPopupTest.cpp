/*
 * Drives the payment popup through its tap methods and its keyboard and list callbacks, then
 * compares amounts in cents, label texts and the calls its owner receives. The fixture applies the
 * demo configuration, builds a bill with one line and works out its figures before it creates the
 * popup and shows it in a running scene. Messages and confirmations come through the shared
 * OAPopup, which the tests read and confirm.
 */
#include "screens/PaymentPopup.h"

#include "data/ReceiptsManager.h"
#include "objects/DishObject.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

// Counts the calls and leaves the popup alone, so a test can tell a payment asked for at once
// (paid is 1) from one that still waits for confirmation (paid is 0).
struct RecordingOwner : PaymentPopupDelegate {
    int closed = 0;
    int cancelled = 0;
    int paid = 0;
    void onTapClosePaymentPopupCallback(PaymentPopup*) override { ++closed; }
    void onTapCancelPaymentPopupCallback(PaymentPopup*) override { ++cancelled; }
    void makeAPaymentPaymentPopupCallback(PaymentPopup*) override { ++paid; }
};

// The dialog on its own, over a bill of 23.50 (one line at 19 %), with the demo restaurant's
// quick amounts: vouchers 5, 10, 20, 25, 50 and checks 5, 7.50, 10, 15, 20.
class PaymentPopupTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // GTEST_SKIP and a failed ASSERT only return from the base SetUp, so this override has to
        // stop by itself; without a test server `database` is still null here.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        DataManager* data = DataManager::getInstance();
        for (const Row& row : database->query("SELECT * FROM configuration")) {
            data->applyConfigurationValue(row);
        }
        table = TableObject::create();
        table->tableName = "9";
        auto line = DishObject::create();
        line->quantity = 1;
        line->lineTotal = 23.50;
        line->taxRate = 0.19;
        table->currentReceipt->lines.pushBack(line);
        ReceiptsManager::updateExportData(table->currentReceipt.get(), ReceiptScope::Whole);
        auto scene = Scene::create();
        popup = PaymentPopup::create(table.get());
        popup->setDelegate(&owner);
        scene->addChild(popup);
        run(scene);
        popup->show();
    }
    void TearDown() override {
        // The popup is null when SetUp stopped early. Members are destroyed in reverse order, so
        // `owner` goes before `popup`; clearing the delegate first leaves the popup no pointer to
        // a dead object.
        if (popup) {
            popup->setDelegate(nullptr);
        }
        ScreenTestFixture::TearDown();
    }

public:
    // Sends one key per call, without a decimal point: "2350" is entered as 23.50. The helpers are
    // public because the case lambdas reach them through a PaymentPopupTest&, and a derived test
    // class may not use protected members of its base that way.
    void type(const std::string& digits) {
        for (char digit : digits) {
            popup->onTapKeyInputKeyboardViewCallback(popup->getInputKeyboard(), std::string(1, digit));
        }
    }
    void enter() { popup->getInputKeyboard()->tapEnter(); }
    static std::string message() { return OAPopup::getInstance()->getMessageLabel()->getString(); }

    RefPtr<TableObject> table;
    RefPtr<PaymentPopup> popup;
    RecordingOwner owner;
};

TEST_F(PaymentPopupTest, MoneyHandedOverIsCountedInCents) {
    struct Case {
        const char* name;
        std::function<void(PaymentPopupTest&)> steps;
        int paid;            // payments asked of the owner
        bool confirmation;   // a confirmation waits for OK
        const char* message; // the popup's message ("" for none)
        int64_t given, change, tip, vouchers;
    };
    const Case cases[] = {
        {"exact cash on an empty sheet pays at once",
         [](PaymentPopupTest& t) {
             // With nothing typed, Enter takes the whole bill as handed over: 2350 given, no
             // change.
             t.popup->tapCash();
             t.enter();
         },
         1, false, "", 2350, 0, 0, 0},
        {"exactly the amount typed is enough",
         [](PaymentPopupTest& t) {
             t.popup->tapCash();
             t.type("2350");
             t.enter();
         },
         1, false, "", 2350, 0, 0, 0},
        {"cash over the bill asks with the change",
         [](PaymentPopupTest& t) {
             t.popup->tapCash();
             // 50.00 - 23.50 leaves 26.50 change, and the owner is not asked to pay until OK.
             t.type("5000");
             t.enter();
         },
         0, true, "lbl_money_get_back:26.50", 5000, 2650, 0, 0},
        {"a card overpayment becomes tip",
         [](PaymentPopupTest& t) {
             t.popup->tapCard();
             // A card overpayment gives no change, so 25.00 - 23.50 = 1.50 goes to the tip.
             t.type("2500");
             t.enter();
         },
         0, true, "lbl_money_tip:1.50", 2500, 0, 150, 0},
        {"an under-payment by card leaves the tip as it was",
         [](PaymentPopupTest& t) {
             t.popup->tapCard();
             // 20.00 does not cover 23.50: the message appears without a choice, and the given
             // amount stays 0.
             t.type("2000");
             t.enter();
         },
         0, false, "notification_receipt_under_payment", 0, 0, 0, 0},
        {"vouchers above the bill pay out the change",
         [](PaymentPopupTest& t) {
             // Rows count from 0, so 2 and 4 are 20.00 and 50.00; row 5, past the five quick
             // amounts, opens free entry. The typed 30.00 replaces the 70.00, which leaves 30.00 -
             // 23.50 = 6.50 change.
             t.popup->onTapCellOATablePopupCallback(t.popup->getVoucherList(), 2);
             t.popup->onTapCellOATablePopupCallback(t.popup->getVoucherList(), 4);
             t.popup->onTapCellOATablePopupCallback(t.popup->getVoucherList(), 5);
             t.type("3000");
             t.enter();
             t.popup->tapCashNoPrint();
         },
         0, true, "lbl_money_get_back:6.50", 3000, 650, 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One popup serves all the cases, so amounts, counters and message are reset before each;
        // a case must not start with what the one before it left.
        popup->clearData();
        popup->loadInterface();
        owner = RecordingOwner{};
        // The under-payment message is not confirmed by its case, so it can still be open here.
        if (OAPopup::getInstance()->isShowing()) {
            OAPopup::hide();
        }
        c.steps(*this);
        EXPECT_EQ(owner.paid, c.paid);
        std::string expected = c.message;
        // The part before the colon is a text key and the rest a literal amount:
        // "lbl_money_tip:1.50" is expected as the localized label followed by ": 1.50".
        if (auto colon = expected.find(':'); colon != std::string::npos) {
            expected = text(expected.substr(0, colon)) + ": " + expected.substr(colon + 1);
        } else if (!expected.empty()) {
            expected = text(expected);
        }
        if (!expected.empty()) {
            EXPECT_TRUE(OAPopup::getInstance()->isShowing());
            EXPECT_EQ(message(), expected);
            EXPECT_EQ(OAPopup::getInstance()->isOptionsMode(), c.confirmation);
        }
        EXPECT_EQ(popup->getMoneyGivenCents(), c.given);
        EXPECT_EQ(popup->getChangeCents(), c.change);
        EXPECT_EQ(popup->getTipCents(), c.tip);
        EXPECT_EQ(popup->getVoucherTotalCents(), c.vouchers);
        if (c.confirmation) {
            OAPopup::getInstance()->tapOk();
            EXPECT_EQ(owner.paid, 1);
            // What is sent always comes to the bill, to the cent.
            EXPECT_EQ(popup->getMoneyGivenCents() - popup->getChangeCents() - popup->getTipCents(), 2350);
        }
        if (c.paid) {
            EXPECT_EQ(popup->getMoneyGivenCents() - popup->getChangeCents() - popup->getTipCents(), 2350);
        }
        popup->hideInputKeyboardInterface(false);
    }
}

TEST_F(PaymentPopupTest, AmountsAddUpOrAreReplacedAndTheSumFollowsThem) {
    // Two quick vouchers of 10.00 add up; a typed amount replaces the sum.
    popup->onTapCellOATablePopupCallback(popup->getVoucherList(), 1);
    popup->onTapCellOATablePopupCallback(popup->getVoucherList(), 1);
    EXPECT_EQ(popup->getVoucherTotalCents(), 2000);
    popup->onTapCellOATablePopupCallback(popup->getVoucherList(), 5);
    EXPECT_EQ(popup->getInputMode(), PaymentPopup::INPUT_VOUCHER);
    type("1500");
    enter();
    EXPECT_EQ(popup->getVoucherTotalCents(), 1500);
    popup->onTapCellOATablePopupCallback(popup->getCheckList(), 1);
    EXPECT_EQ(popup->getCheckTotalCents(), 750);

    popup->tapTip();
    type("200");
    enter();
    EXPECT_EQ(popup->getTipCents(), 200);
    EXPECT_EQ(popup->getTipLine()->getString(), "TIP: 2.00");
    EXPECT_EQ(popup->getVoucherLine()->getString(), "Gutschein: -15.00");
    EXPECT_EQ(popup->getCheckLine()->getString(), "Check: -7.50");
    // 23.50 + 2.00 - 15.00 - 7.50.
    EXPECT_EQ(popup->getSumLabel()->getString(), "3.00");

    // Cash-register entry and deleting: 1, 2, 5 show 0.01, 0.12, 1.25; delete shows 0.12;
    // delete on 0.05 empties the text.
    popup->tapTip();
    type("125");
    EXPECT_EQ(popup->getInputKeyboard()->getInputText(), "1.25");
    popup->onTapDeleteInputKeyboardViewCallback(popup->getInputKeyboard());
    EXPECT_EQ(popup->getInputKeyboard()->getInputText(), "0.12");
    popup->onTapClearInputKeyboardViewCallback(popup->getInputKeyboard());
    type("5");
    popup->onTapDeleteInputKeyboardViewCallback(popup->getInputKeyboard());
    EXPECT_EQ(popup->getInputKeyboard()->getInputText(), "");
    popup->onTapKeyInputKeyboardViewCallback(popup->getInputKeyboard(), "x");
    EXPECT_EQ(popup->getInputKeyboard()->getInputText(), "");
    // Enter on an empty sheet keeps the tip.
    enter();
    // The 1.25 and 0.05 typed above were deleted or cleared before Enter, so the earlier 2.00
    // still stands.
    EXPECT_EQ(popup->getTipCents(), 200);
}

TEST_F(PaymentPopupTest, NothingIsTakenOrPaidWhileAPaymentIsOnItsWay) {
    popup->setPaymentInFlight(true);
    popup->onTapCellOATablePopupCallback(popup->getVoucherList(), 1);
    popup->tapClose();
    popup->makeAPayment();
    EXPECT_EQ(popup->getVoucherTotalCents(), 0);
    EXPECT_EQ(owner.closed, 0);
    EXPECT_EQ(owner.paid, 0);
    // The board's buttons are inert as well: a tap on the cash button opens no sheet.
    tap(320, 1136 - 14 - 116 - 14 - 90);
    EXPECT_FALSE(popup->isInputKeyboardShown());
    popup->setPaymentInFlight(false);
    // The same point (y = 902) works once the flag is off, which shows that the tap before did hit
    // the cash button.
    tap(320, 1136 - 14 - 116 - 14 - 90);
    EXPECT_TRUE(popup->isInputKeyboardShown());
}

} // namespace
