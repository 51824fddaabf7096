/*
 * Checks how ReceiptStatements picks a receipt table by year, which dates it accepts, and what its
 * statements read and change in a real orders_2015 table. The first tests need no server and
 * compare the built text, where an empty string means that no statement exists for the input. The
 * server tests look up receipts by their link and time, send a payment change through change, and
 * read the row back by its id. The last argument of the builders is the tablet's current year,
 * which limits the years accepted.
 */
#include "database/ReceiptStatements.h"

#include "database/StatementRunner.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <mysql.h>

#include <string>

namespace {

TEST(ReceiptStatementsTest, YearTablesOnlyForCheckedYears) {
    struct Case {
        int year;
        const char* expected;
    };
    // With 2026 as the current year, years up to 2012 share the table without a suffix, 2013 to
    // 2027 have their own, and 2028 has none. Zero and negative years give an empty string and do
    // not fall back to the shared table as 1999 does.
    const Case cases[] = {
        {2012, "orders"},
        {1999, "orders"},
        {2013, "orders_2013"},
        {2026, "orders_2026"},
        {2027, "orders_2027"}, // the year after the tablet's: a server a little ahead
        {2028, ""},
        {0, ""},
        {-5, ""},
        {100000, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReceiptStatements::yearTable("orders", c.year, 2026), c.expected) << c.year;
    }
    // The suffix goes after whatever base name is given, so receipts and their detail lines follow
    // the same rule.
    EXPECT_EQ(ReceiptStatements::yearTable("orders_detail", 2015, 2026), "orders_detail_2015");
}

TEST(ReceiptStatementsTest, ServerDatesAreRealDates) {
    const auto date = ReceiptStatements::parseDate("2026-12-31");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year, 2026);
    EXPECT_EQ(date->month, 12);
    EXPECT_EQ(date->day, 31);
    EXPECT_TRUE(ReceiptStatements::parseDate("2024-02-29"));
    // The bad dates fail for different reasons: month 13, 29 February outside a leap year, 31
    // April, a time after the date, digits without leading zeros, and text that is no date.
    // 2024-02-29 above passes because 2024 is a leap year.
    for (const char* bad : {"", "2026-13-01", "2026-02-29", "2026-04-31", "2026-12-31 10:00:00", "2026-1-1",
                            "26-12-31x", "orders; DROP"}) {
        EXPECT_FALSE(ReceiptStatements::parseDate(bad)) << bad;
    }
}

TEST(ReceiptStatementsTest, NothingIsBuiltForAYearOutsideTheTables) {
    // The link holds 2015, a year that does have a table, so the empty results below show that the
    // year is taken from receiptTime. 2031 lies beyond 2027, the last year accepted when the
    // current one is 2026.
    auto receipt = ReceiptObject::create();
    receipt->detailsLink = "1-05032015-0007";
    receipt->receiptTime = CalendarTime::parse("2031-01-01 10:00:00");
    EXPECT_EQ(ReceiptStatements::receiptLines(*receipt, 2026), "");
    EXPECT_EQ(ReceiptStatements::receiptState(*receipt, 2026), "");
    EXPECT_EQ(
        ReceiptStatements::changePaymentType(*receipt, "TienMat", ReceiptStatements::History::Replace, 2026),
        "");
    // todaysReceipts gets its date directly and not from a receipt, so the year limit is checked
    // on this path as well.
    CalendarTime farDate;
    farDate.year = 2031;
    farDate.month = 1;
    farDate.day = 1;
    EXPECT_EQ(ReceiptStatements::todaysReceipts("Minh", farDate, 2026), "");
}

// The statements against the real server: what they read and what they leave in the receipt row.
class ReceiptStatementsDbTest : public statement_runner::DatabaseTest {
protected:
    ReceiptStatementsDbTest() : DatabaseTest("receipts") {}
    void SetUp() override {
        DatabaseTest::SetUp();
        // Returning from the base SetUp does not end this one, so without a usable database the
        // inserts must be left out here.
        if (!ready()) {
            return;
        }
        // The amounts are consistent: 23.50 and a tip of 1.50 make the 25.00 given, and 20.00
        // given for 12.00 leaves 8.00 change. Receipt 0003 was paid before the other two despite
        // its higher id, and the histories start once as NULL and twice as an empty text.
        std::string error;
        // A card receipt with a tip and a cash receipt of 2015, one already settled with the house;
        // the link of the last one holds a quote.
        ASSERT_TRUE(database->exec(
            "INSERT INTO orders_2015 (id, ngaymua, nhanvien, banso, thoigian, cachtra, giatien, "
            "tienkhachdua, "
            "tientip, tienthoilai, linktodetails, loaiin, dathanhtoantienvoinhanvienchua, "
            "lichsudoicachthanhtoantien) VALUES "
            "('1-31122015-0001', '2015-12-31', 'Seán O''Brien', '5', '2015-12-31 23:58:00', 'CreditCard', "
            "23.50, 25.00, 1.50, 0, '1-31122015-0001', 'BON', 'N', NULL),"
            "('1-31122015-0002', '2015-12-31', 'Minh', '6', '2015-12-31 23:59:00', 'TienMat', 10.00, 10.00, "
            "0, "
            "0, '1-31122015-0002', 'BON', 'Y', ''),"
            "('1-31122015-0003', '2015-12-31', 'Minh', '7', '2015-12-31 20:00:00', 'TienMat', 12.00, 20.00, "
            "0, "
            "8.00, '1-3112''2015', 'BON', 'N', '')",
            &error))
            << error;
    }

    // The receipt carries just a link and a time. The same time serves for receipts paid at other
    // hours, because its year picks the table while the link picks the row.
    engine::RefPtr<ReceiptObject> receiptOf(const std::string& link) {
        auto receipt = ReceiptObject::create();
        receipt->detailsLink = link;
        receipt->receiptTime = CalendarTime::parse("2015-12-31 23:58:00");
        return receipt;
    }

    // Reads by id and not by link, so a row is found independently of the lookup under test. For
    // receipt 0003 the two differ: the id is plain, the link holds the quote.
    std::string column(const std::string& name, const std::string& id) {
        return database->scalar("SELECT " + name + " FROM orders_2015 WHERE id = '" + id + "'");
    }
};

TEST_F(ReceiptStatementsDbTest, ChangesFromTheListReplaceTheHistoryAndKeepTheAmounts) {
    using History = ReceiptStatements::History;
    // The object is not updated between the two changes, so the old type in the second history
    // entry, TienMat, has to come from the row. Replace drops the first entry,
    // CreditCard->TienMat, and keeps the second.
    auto receipt = receiptOf("1-31122015-0001");
    ASSERT_EQ(change(ReceiptStatements::changePaymentType(*receipt, "TienMat", History::Replace, 2016)), 1);
    ASSERT_EQ(change(ReceiptStatements::changePaymentType(*receipt, "CreditCard", History::Replace, 2016)),
              1);
    const engine::Rows rows = database->query("SELECT * FROM orders_2015 WHERE id = '1-31122015-0001'");
    ASSERT_EQ(rows.size(), 1u);
    const engine::Row& row = rows.front();
    EXPECT_EQ(row.at("cachtra"), "CreditCard");
    EXPECT_EQ(row.at("ladonhangcodoicachthanhtoantien"), "Y");
    EXPECT_EQ(row.at("lichsudoicachthanhtoantien"), "TienMat->CreditCard");
    // Card with a tip: the amount, the tip and the money given still add up.
    EXPECT_EQ(row.at("giatien"), "23.50");
    EXPECT_EQ(row.at("tientip"), "1.50");
    EXPECT_EQ(row.at("tienkhachdua"), "25.00");
    EXPECT_EQ(row.at("tienthoilai"), "0.00");
}

TEST_F(ReceiptStatementsDbTest, ChangesFromTheDetailAppendToTheHistory) {
    using History = ReceiptStatements::History;
    // NULL, then an empty history: the first entry stands alone.
    for (const char* id : {"1-31122015-0001", "1-3112'2015"}) {
        // The second id in the loop is the link of receipt 0003, not its id, which is why the
        // checks below read it under another value.
        auto receipt = receiptOf(id);
        ASSERT_EQ(change(ReceiptStatements::changePaymentType(*receipt, "EC", History::Append, 2016)), 1)
            << id;
        ASSERT_EQ(change(ReceiptStatements::changePaymentType(*receipt, "TienMat", History::Append, 2016)), 1)
            << id;
    }
    // The entries are joined by a semicolon, with none in front of the first. MySQL evaluates the
    // assignments of a single-table UPDATE from left to right, so a history set after cachtra
    // would show the new type on both sides of the arrow.
    EXPECT_EQ(column("lichsudoicachthanhtoantien", "1-31122015-0001"), "CreditCard->EC;EC->TienMat");
    EXPECT_EQ(column("lichsudoicachthanhtoantien", "1-31122015-0003"), "TienMat->EC;EC->TienMat");
}

TEST_F(ReceiptStatementsDbTest, ASettledReceiptIsNeverChanged) {
    // This row has Y in dathanhtoantienvoinhanvienchua. The condition has to be in the UPDATE
    // itself, since the tablet's copy may be older than the row.
    auto receipt = receiptOf("1-31122015-0002");
    // The tablet still believes it unsettled: the statement itself refuses.
    receipt->isSettled = false;
    // Both ways of writing the history have to refuse: no changed row, the old type kept, and no
    // mark that the type was changed.
    for (auto history : {ReceiptStatements::History::Replace, ReceiptStatements::History::Append}) {
        EXPECT_EQ(change(ReceiptStatements::changePaymentType(*receipt, "CreditCard", history, 2016)), 0);
    }
    EXPECT_EQ(column("cachtra", "1-31122015-0002"), "TienMat");
    EXPECT_EQ(column("ladonhangcodoicachthanhtoantien", "1-31122015-0002"), "N");
}

TEST_F(ReceiptStatementsDbTest, TextValuesStayLiterals) {
    // A payment code with quotes and a comment changes nothing but the one receipt's code.
    auto receipt = receiptOf("1-3112'2015");
    ASSERT_EQ(change(ReceiptStatements::changePaymentType(*receipt, "X',cachtra='Y'--",
                                                          ReceiptStatements::History::Replace, 2016)),
              1);
    // The whole code, quotes included, is stored as the value. Had its first quote ended the
    // literal, cachtra would hold something shorter.
    EXPECT_EQ(column("cachtra", "1-31122015-0003"), "X',cachtra='Y'--");
    EXPECT_EQ(column("cachtra", "1-31122015-0001"), "CreditCard");
    // The state is read through the link with the quote, so this lookup must quote it just as the
    // change did. N shows that the change left the settlement mark alone.
    const engine::Rows state = database->query(ReceiptStatements::receiptState(*receipt, 2016));
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state.front().at("dathanhtoantienvoinhanvienchua"), "N");
}

TEST_F(ReceiptStatementsDbTest, TodaysReceiptsAreTheWaitersOfThatDateInPaymentOrder) {
    auto date = ReceiptStatements::parseDate("2015-12-31");
    ASSERT_TRUE(date);
    const engine::Rows rows = database->query(ReceiptStatements::todaysReceipts("Minh", *date, 2016));
    // Receipt 0001 has the same date but another waiter, so two of the three rows remain.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("id"), "1-31122015-0003"); // 20:00, before 0002 at 23:59
    EXPECT_EQ(rows[1].at("id"), "1-31122015-0002");
    // The name is passed with a plain quote and matches the stored O'Brien, so quoting is left to
    // the statement and not to the caller.
    EXPECT_EQ(database->query(ReceiptStatements::todaysReceipts("Seán O'Brien", *date, 2016)).size(), 1u);
}

} // namespace
