/*
 * Checks the figures of a waiter's shift: what open tables owe, the receipts of a day by how they
 * were paid, the opening cash and the list of waiters. Amounts are stored as decimals in the
 * database and compared as whole cents. The plain tests cover the rounding and the days for which
 * no statement is built. In the server tests a builder gives the statement, the database runs it,
 * and the matching apply function fills a ShiftFigures, which then works out totals such as the
 * cash in the wallet.
 */
#include "database/ShiftStatements.h"

#include "database/StatementRunner.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Sets the fields without checking them, so a test can also build a date that does not exist, such
// as month 13.
CalendarTime dateOf(int year, int month, int day) {
    CalendarTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

TEST(ShiftStatementsTest, AnOpenTableIsDueItsLinesLessItsDiscountRoundedOnce) {
    struct Case {
        std::int64_t gross;
        double percent;
        std::int64_t due;
    };
    // The amounts are in cents, so 3660 less 10 percent is 3294, or 32.94. For 1 less 50 percent
    // the result is half a cent, which rounds up to 1. A full discount and an empty table both
    // give zero.
    const Case cases[] = {
        {3660, 10, 3294}, {1235, 10, 1112}, // 11.115 rounds half up to 11.12
        {999, 0, 999},    {5000, 100, 0},   {1, 50, 1}, // half a cent rounds up
        {0, 15, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftStatements::dueCents(c.gross, c.percent), c.due) << c.gross << " less " << c.percent;
    }
}

TEST(ShiftStatementsTest, NothingIsBuiltForADayWithoutReceiptTables) {
    // 2031 is too far past the current year 2026 to have a table. The last case has a valid year,
    // so there it is the month that stops the statement.
    EXPECT_EQ(ShiftStatements::receiptFigures("Minh", dateOf(2031, 1, 1), 2026), "");
    EXPECT_EQ(ShiftStatements::waitersOfDay(dateOf(2031, 1, 1), 2026), "");
    EXPECT_EQ(ShiftStatements::receiptFigures("Minh", dateOf(2026, 13, 1), 2026), "");
}

// The figures as the server works them out from real rows.
class ShiftStatementsDbTest : public statement_runner::DatabaseTest {
protected:
    ShiftStatementsDbTest() : DatabaseTest("shift") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        // The base SetUp may end without a usable database, and its return does not stop this
        // function.
        if (!ready()) {
            return;
        }
        // Seán's last receipt of 2025, paid on 31 December, and his first day of 2026: cash with
        // change and a voucher, cash without a printed receipt and settled, a card receipt with a
        // tip on a hospitality receipt, a cash receipt written without the money handed over (the
        // restaurant's own system), vouchers above a bill paid out as change, and Minh's receipt.
        exec("INSERT INTO orders_2025 (id, ngaymua, nhanvien, banso, thoigian, cachtra, giatien, tienkhachdua, "
             "tientip, tienthoilai, tiengutschein, tiencheck, linktodetails, loaiin, bewirtung, "
             "dathanhtoantienvoinhanvienchua) VALUES "
             "('1-31122025-0009', '2025-12-31', 'Seán O''Brien', '4', '2025-12-31 23:59:00', 'TienMat', 70.00, "
             "100.00, 0, 30.00, 0, 0, '1-31122025-0009', 'BON', 'N', 'N')");
        // Each row differs in what it should be counted under. 0002 has None in loaiin, which
        // makes it cash without a receipt, and 0004 has NULL for money given and tip, so sums must
        // not turn into NULL on its account.
        exec("INSERT INTO orders_2026 (id, ngaymua, nhanvien, banso, thoigian, cachtra, giatien, tienkhachdua, "
             "tientip, tienthoilai, tiengutschein, tiencheck, linktodetails, loaiin, bewirtung, "
             "dathanhtoantienvoinhanvienchua) VALUES "
             "('1-01012026-0001', '2026-01-01', 'Seán O''Brien', '1', '2026-01-01 12:00:00', 'TienMat', 38.00, "
             "50.00, 0, 12.00, 10.00, 0, 'a', 'BON', 'N', 'N'),"
             "('1-01012026-0002', '2026-01-01', 'Seán O''Brien', '2', '2026-01-01 12:10:00', 'TienMat', 13.90, "
             "13.90, 0, 0, 0, 0, 'b', 'None', 'N', 'Y'),"
             "('1-01012026-0003', '2026-01-01', 'Seán O''Brien', '3', '2026-01-01 12:20:00', 'CreditCard', "
             "53.73, 60.00, 6.27, 0, 0, 5.00, 'c', 'BON_BS', 'Y', 'N'),"
             "('1-01012026-0004', '2026-01-01', 'Seán O''Brien', '5', '2026-01-01 12:30:00', 'TienMat', 20.05, "
             "NULL, NULL, 0, 0, 0, 'd', 'BON', 'N', 'N'),"
             "('1-01012026-0005', '2026-01-01', 'Seán O''Brien', '6', '2026-01-01 12:40:00', 'TienMat', 39.40, "
             "45.00, 0, 5.60, 45.00, 0, 'e', 'BON', 'N', 'N'),"
             "('1-01012026-0006', '2026-01-01', 'Minh', '7', '2026-01-01 12:50:00', 'TienMat', 9.99, 9.99, 0, 0, "
             "0, 0, 'f', 'BON', 'N', 'N')");
        // The time of the opening cash matters for the list of waiters: Minh counted his on 31
        // December and Seán on 1 January, while Anna has an amount but no time.
        exec("INSERT INTO users (username, tienbandau, tienbandau_thoigian) VALUES ('Seán O''Brien', 120.50, "
             "'2026-01-01 10:00:00'), ('Minh', 150.00, '2025-12-31 10:00:00'), ('Anna', 80.00, NULL)");
    }

    // The assertion needs a function that returns nothing, and a failure leaves just this helper.
    // The server's error text is printed with it.
    void exec(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(database->exec(sql, &error)) << error;
    }

    // Starts from fresh figures, so nothing is carried over from an earlier call. The year 2026
    // stands for the tablet's current year, whichever day is asked for.
    ShiftFigures receiptFigures(const std::string& waiter, const CalendarTime& date) {
        const std::string statement = ShiftStatements::receiptFigures(waiter, date, 2026);
        EXPECT_FALSE(statement.empty());
        ShiftFigures figures;
        ShiftStatements::applyReceiptFigures(database->query(statement), figures);
        return figures;
    }
};

} // namespace

using Group = ShiftFigures::Group;

// These operators stand outside the unnamed namespace because GoogleTest's templates find them
// through the type of their arguments, and that lookup would not reach inside it.
bool operator==(const Group& a, const Group& b) {
    return a.count == b.count && a.cents == b.cents;
}

// Makes a failed comparison readable, for example "5 for 16508" for five receipts of 165.08.
std::ostream& operator<<(std::ostream& out, const Group& group) {
    return out << group.count << " for " << group.cents;
}

TEST_F(ShiftStatementsDbTest, TheDaysReceiptsByHowTheyWerePaid) {
    ShiftFigures figures = receiptFigures("Seán O'Brien", dateOf(2026, 1, 1));
    // Seán's five receipts: 38.00 + 13.90 + 53.73 + 20.05 + 39.40 = 165.08. The cash receipts with
    // a printout (97.45), the one without (13.90) and the card receipt (53.73) add up to the same
    // sum.
    EXPECT_EQ(figures.all, (Group{5, 16508}));
    EXPECT_EQ(figures.cashWithReceipt, (Group{3, 9745}));
    EXPECT_EQ(figures.cashWithoutReceipt, (Group{1, 1390}));
    EXPECT_EQ(figures.card, (Group{1, 5373}));
    // The other groups overlap with these: vouchers are 10.00 + 45.00, and the card receipt also
    // counts under checks, hospitality and card tips, with a different amount in two of them.
    EXPECT_EQ(figures.vouchers, (Group{2, 5500}));
    EXPECT_EQ(figures.checks, (Group{1, 500}));
    EXPECT_EQ(figures.hospitality, (Group{1, 5373}));
    EXPECT_EQ(figures.cardTips, (Group{1, 627}));
    // Change is 12.00 + 5.60. The 5.60 was paid out on a voucher above the bill, so it leaves the
    // wallet although no cash came in.
    EXPECT_EQ(figures.change, (Group{2, 1760}));
    EXPECT_EQ(figures.settled, (Group{1, 1390}));
    // 165.08 less the settled 13.90 leaves 151.18 for the other four.
    EXPECT_EQ(figures.unsettled, (Group{4, 15118}));
    // Cash handed over: 50.00 - 10.00 voucher, 13.90, 20.05 (paid exactly), 45.00 - 45.00.
    EXPECT_EQ(figures.cashHandedOverCents, 7395);
    // The receipt statement does not supply the opening cash, so it is set by hand here. The
    // settled 13.90 still counts in the cash handed over.
    figures.openingCents = 12050;
    // 120.50 + 73.95 - 17.60.
    EXPECT_EQ(figures.walletCents(), 17685);
}

TEST_F(ShiftStatementsDbTest, AReceiptOfTheOldYearStaysInItsDay) {
    // The table follows the year of the day asked for, orders_2025 here, although the current year
    // is 2026. The receipt of 23:59 must not slip into the next day.
    ShiftFigures lastDay = receiptFigures("Seán O'Brien", dateOf(2025, 12, 31));
    EXPECT_EQ(lastDay.all, (Group{1, 7000}));
    EXPECT_EQ(lastDay.change, (Group{1, 3000}));
    ShiftFigures otherWaiter = receiptFigures("Minh", dateOf(2026, 1, 1));
    EXPECT_EQ(otherWaiter.all, (Group{1, 999}));
    // A name holding a quote is a value, not part of the statement.
    EXPECT_EQ(receiptFigures("x' OR '1'='1", dateOf(2026, 1, 1)).all, (Group{0, 0}));
}

TEST_F(ShiftStatementsDbTest, OpeningCashOpenTablesAndTheWaitersOfTheDay) {
    ShiftFigures figures;
    ShiftStatements::applyOpeningCash(database->query(ShiftStatements::openingCash("Seán O'Brien")), figures);
    EXPECT_EQ(figures.openingCents, 12050);
    // The same figures are used again on purpose: for a waiter without a row, the 12050 from
    // before has to be overwritten with zero and not left standing.
    ShiftStatements::applyOpeningCash(database->query(ShiftStatements::openingCash("Nobody")), figures);
    EXPECT_EQ(figures.openingCents, 0);

    // Table 10 (10 % off): a charged line, a deleted one, a course title and a line of no
    // portions; table 2 without lines yet; table 3 free; table 4 another waiter's.
    exec("INSERT INTO `table` (name, vitri, trangthai, giam, username) VALUES ('10', 'A', 'occupied', 10, "
         "'Seán O''Brien'), ('2', 'A', 'occupied', 0, 'Seán O''Brien'), ('3', 'A', 'empty', 0, 'Seán O''Brien'), "
         "('4', 'A', 'occupied', 0, 'Anna')");
    // Of table 10's four lines just the soup counts, 36.60. The last line belongs to Anna's table
    // 4 and must not appear in Seán's figures.
    exec("INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, thanhtien, thue, danhdaubixoa, banso, "
         "thoigian) VALUES ('6', 'Soup', 3, 12.20, 36.60, 19, 'N', '10', NOW()), ('9', 'Noodles', 1, 14.90, 14.90, "
         "19, 'Y', '10', NOW()), ('1001', 'Starters', 1, 5.00, 5.00, 19, 'N', '10', NOW()), ('22', 'Cola', 0, "
         "3.20, 3.20, 19, 'N', '10', NOW()), ('22', 'Cola', 2, 3.20, 6.40, 19, 'N', '4', NOW())");
    ShiftStatements::applyOpenTables(database->query(ShiftStatements::openTables("Seán O'Brien")), figures);
    // Table 2 has no lines and is still listed with nothing due, so the statement must not drop
    // tables that lack lines. The names sort by number: as text, 10 would come before 2.
    ASSERT_EQ(figures.openTables.size(), 2u);
    EXPECT_EQ(figures.openTables[0].name, "2");
    EXPECT_EQ(figures.openTables[0].dueCents, 0);
    EXPECT_EQ(figures.openTables[1].name, "10");
    // 36.60 less 10 percent is 32.94. Table 2 adds nothing, so the total below is the same.
    EXPECT_EQ(figures.openTables[1].dueCents, 3294);
    EXPECT_EQ(figures.openTablesDueCents(), 3294);

    // Seán took receipts and counted his cash that day, Minh took a receipt, Anna holds a table.
    EXPECT_EQ(ShiftStatements::waitersFromRows(
                  database->query(ShiftStatements::waitersOfDay(dateOf(2026, 1, 1), 2026))),
              (std::vector<std::string>{"Anna", "Minh", "Seán O'Brien"}));
    // Open tables carry no day, so Anna's would put her on the list of 31 December too. Once it is
    // empty she has neither a receipt nor a counted opening cash to appear by.
    exec("UPDATE `table` SET trangthai = 'empty' WHERE name = '4'");
    // Minh is listed here through the opening cash he counted that day, as he has no receipt in
    // orders_2025; Seán is listed through his receipt.
    EXPECT_EQ(ShiftStatements::waitersFromRows(
                  database->query(ShiftStatements::waitersOfDay(dateOf(2025, 12, 31), 2026))),
              (std::vector<std::string>{"Minh", "Seán O'Brien"}));
}
