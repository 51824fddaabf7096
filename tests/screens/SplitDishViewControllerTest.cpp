#include "screens/SplitDishViewController.h"

#include "app/Navigator.h"
#include "data/TablesManager.h"
#include "database/TableStatements.h"
#include "objects/RowConversions.h"
#include "screens/ScreenTestFixture.h"
#include "ui/OAPopup.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

class SplitDishScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        signInAs("Minh Nguyễn");
        // Table 5: the drink of three portions gets a priced extra and 10 % off (3 x 3.40 x 0.9).
        ASSERT_TRUE(database->exec("UPDATE orders_temp SET phantramgiam = 10, giavi_text = 'Zitrone', "
                                   "giavi_price = 0.30, giatien = 3.40, thanhtien = 9.18 WHERE banso = '5' "
                                   "AND tenhang = 'Apfelschorle'"));
        TablesManager* catalogue = TablesManager::getInstance();
        catalogue->applyRoomRows(database->query(TableStatements::kRoomList));
        catalogue->applyTableRows(database->query(TableStatements::tableListRequest().front()));
        table = catalogue->tableNamed("5");
        ASSERT_NE(table, nullptr);
        RowConversions::loadOpenOrder(
            database->query("SELECT * FROM orders_temp WHERE banso = '5' ORDER BY id"), table);
        navigator->real.insert("split");
        ASSERT_TRUE(Navigator::get().openSplitReceipt(table));
        ASSERT_TRUE(waitIdle());
        screen = runningScreen<SplitDishViewController>();
        ASSERT_NE(screen, nullptr);
    }
    DishObject* line(const std::string& name) {
        for (DishObject* l : table->currentReceipt->lines) {
            if (l->name == name) {
                return l;
            }
        }
        ADD_FAILURE() << name;
        return nullptr;
    }
    void payCash() {
        screen->tapAccept();
        PaymentPopup* popup = screen->getPaymentPopup();
        ASSERT_TRUE(popup->isShown());
        popup->tapCash();
        popup->getInputKeyboard()->tapEnter();
        ASSERT_TRUE(waitIdle());
    }
    std::string receipts() {
        Rows rows = database->query("SELECT COUNT(*) AS n, IFNULL(SUM(giatien), 0) AS s FROM orders_" +
                                    database->query("SELECT YEAR(CURDATE()) AS y").front().at("y") +
                                    " WHERE banso = '5'");
        return rows.front().at("n") + "/" + rows.front().at("s");
    }
    std::string openLines() {
        return database
            ->query("SELECT COUNT(*) AS n FROM orders_temp WHERE banso = '5' AND danhdaubixoa <> 'Y'")
            .front()
            .at("n");
    }

    RefPtr<TableObject> table;
    SplitDishViewController* screen = nullptr;
};

TEST_F(SplitDishScreenTest, TwoPartialBillsComeToTheWholeTableToTheCentAndFreeIt) {
    EXPECT_FALSE(screen->isPayOffered());
    EXPECT_EQ(screen->getBillTotalText(), "");
    DishObject* drink = line("Apfelschorle");
    ASSERT_NE(drink, nullptr);
    // Two of the three drinks and the duck on the first bill.
    screen->moveLine(drink, true, 2);
    screen->moveLine(line("Knusprige Ente süß-sauer"), true);
    EXPECT_TRUE(screen->isPayOffered());
    EXPECT_EQ(drink->quantity, 1);
    EXPECT_EQ(drink->splitQuantity, 2);
    // Their share of 9.18 with the extra and the sale-off: 6.12, and 3.06 stays.
    EXPECT_DOUBLE_EQ(drink->splitAmount, 6.12);
    EXPECT_DOUBLE_EQ(drink->lineTotal, 3.06);

    // Moving the drinks back restores the line exactly; then they go again.
    screen->moveLine(drink, false);
    EXPECT_EQ(drink->quantity, 3);
    EXPECT_DOUBLE_EQ(drink->lineTotal, 9.18);
    screen->moveLine(drink, true, 2);
    // The bill's amount beside its caption is what the payment charges.
    EXPECT_EQ(screen->getBillTotalText(), "23.02");

    payCash();
    EXPECT_EQ(receipts(), "1/23.02");
    EXPECT_EQ(screen->getBillTotalText(), "");
    EXPECT_TRUE(screen->getBillLines().empty());

    // The rest on the second bill.
    RefVector<DishObject> rest = screen->getTableLines();
    for (DishObject* l : rest) {
        if (l->lineKind == LINE_KIND_DISH) {
            screen->moveLine(l, true);
        }
    }
    payCash();
    // 11.80 + 16.90 + 9.18, as the whole table at once.
    EXPECT_EQ(receipts(), "2/37.88");
    EXPECT_EQ(openLines(), "0");
    EXPECT_EQ(database->query("SELECT trangthai FROM `table` WHERE name = '5'").front().at("trangthai"),
              "empty");
    EXPECT_EQ(runningScreen<SplitDishViewController>(), nullptr);
}

TEST_F(SplitDishScreenTest, AFailedPaymentAfterTheSplitPaysThePartsOnTheRetryWithoutSplittingAgain) {
    DishObject* drink = line("Apfelschorle");
    ASSERT_NE(drink, nullptr);
    screen->moveLine(drink, true, 2);
    // Another tablet gives the table a discount meanwhile: the lines are split, but the payment
    // no longer comes to what the bill shows and is refused.
    ASSERT_TRUE(database->exec("UPDATE `table` SET giam = 50 WHERE name = '5'"));
    screen->tapAccept();
    screen->getPaymentPopup()->tapCash();
    screen->getPaymentPopup()->getInputKeyboard()->tapEnter();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_update_database_failed"));
    OAPopup::hide();
    EXPECT_EQ(receipts(), "0/0.00");
    EXPECT_NE(drink->splitSourceId, drink->id);
    ASSERT_TRUE(database->exec("UPDATE `table` SET giam = 0 WHERE name = '5'"));
    const std::string linesAfterSplit = openLines();

    payCash();
    EXPECT_EQ(openLines(), std::to_string(std::stoi(linesAfterSplit) - 1));
    EXPECT_EQ(receipts(), "1/6.12");
    // The remaining drink is one line of one portion at 3.06, never split twice.
    EXPECT_EQ(
        database
            ->query("SELECT CONCAT(soluong, '/', thanhtien) AS s FROM orders_temp WHERE banso = '5' AND "
                    "tenhang = 'Apfelschorle'")
            .front()
            .at("s"),
        "1/3.06");
}

TEST_F(SplitDishScreenTest, PortionsMovedOneTapAtATimeTakeTheirShareOfTheWholeLine) {
    // The three drinks come to 10.00: a third is 3.33, two thirds 6.67 (not twice 3.33).
    ASSERT_TRUE(database->exec(
        "UPDATE orders_temp SET thanhtien = 10.00 WHERE banso = '5' AND tenhang = 'Apfelschorle'"));
    RowConversions::loadOpenOrder(database->query("SELECT * FROM orders_temp WHERE banso = '5' ORDER BY id"),
                                  table);
    ASSERT_TRUE(Navigator::get().openSplitReceipt(table));
    ASSERT_TRUE(waitIdle());
    screen = runningScreen<SplitDishViewController>();
    ASSERT_NE(screen, nullptr);
    DishObject* drink = line("Apfelschorle");
    ASSERT_NE(drink, nullptr);

    struct Step {
        int onBill;
        double billShare;
        double tableShare;
    };
    for (const Step& step : {Step{1, 3.33, 6.67}, Step{2, 6.67, 3.33}}) {
        screen->moveLine(drink, true, 1);
        EXPECT_EQ(drink->splitQuantity, step.onBill);
        EXPECT_EQ(drink->quantity, 3 - step.onBill);
        EXPECT_DOUBLE_EQ(drink->splitAmount, step.billShare) << step.onBill << " on the bill";
        EXPECT_DOUBLE_EQ(drink->lineTotal, step.tableShare) << step.onBill << " on the bill";
    }
    EXPECT_EQ(screen->getBillTotalText(), "6.67");

    // The payment charges what the bill showed, and the portion left keeps the rest of the line.
    payCash();
    EXPECT_EQ(receipts(), "1/6.67");
    EXPECT_EQ(
        database
            ->query("SELECT CONCAT(soluong, '/', thanhtien) AS s FROM orders_temp WHERE banso = '5' AND "
                    "tenhang = 'Apfelschorle'")
            .front()
            .at("s"),
        "1/3.33");
}

} // namespace
