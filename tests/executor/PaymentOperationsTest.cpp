/*
 * Runs payment, split and reprint requests against a real MariaDB schema and checks both the
 * answer and the rows left behind. The fixture creates a database per test, seeds tables and open
 * order lines with direct SQL, and sends requests through a Tablet, which turns the executor's
 * listener callbacks into an Answer a test can wait for. Answers come in three kinds that the
 * tests keep apart: rows when something was done, no rows without an error when the request no
 * longer fits the data, and a failure with a code when the request itself is malformed.
 */
#include "executor/ExecutorCode.h"
#include "executor/MariaDbExecutor.h"
#include "executor/RequestKind.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using executor::ExecutorCode;
using executor::RequestId;
using executor::RequestKind;
using testsupport::drainUntil;
using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

// Empty rows with failed unset is a meaningful result, so arrived is kept separately: without it,
// a request still under way would look just like one that changed nothing. The callbacks fill this
// by position, so the order of the fields matters.
struct Answer {
    bool arrived = false;
    bool failed = false;
    int code = 0;
    std::string message;
    engine::Rows rows;
};

// One tablet: an executor with its own connection, and what it was told.
class Tablet final : public executor::SqlExecutorListener {
public:
    explicit Tablet(const executor::ConnectParameters& parameters)
        : m_executor(executor::MariaDbExecutor::create()) {
        // The listener is set before connecting, so the result of the connect has somewhere to go.
        // The wait below depends on that callback setting m_connected.
        m_executor->setListener(this);
        m_executor->connect(++m_nextId, parameters);
        EXPECT_TRUE(drainUntil([&] { return m_connected; }));
    }
    // m_executor is declared first and therefore destroyed last, after m_answer is gone. Detaching
    // here keeps a callback during its teardown from writing into a Tablet that is already half
    // destroyed.
    ~Tablet() override { m_executor->setListener(nullptr); }

    void send(RequestKind kind, std::vector<std::string> params) {
        // Clearing the old answer first is what makes waiting on arrived correct; otherwise run
        // would return at once with the result of the previous request.
        m_answer = {};
        m_executor->execute(++m_nextId, static_cast<int>(kind), std::move(params));
    }
    const Answer& answer() const { return m_answer; }
    // Sends and waits for the answer. If none comes, the expectation marks the test as failed, but
    // the caller still gets a default Answer with failed unset and no rows, so execution goes on
    // with that.
    Answer run(RequestKind kind, std::vector<std::string> params) {
        send(kind, std::move(params));
        EXPECT_TRUE(drainUntil([&] { return m_answer.arrived; }));
        return m_answer;
    }

    void onConnected(RequestId) override { m_connected = true; }
    // m_connected is set here too, because it means that the connect attempt was answered, not
    // that it succeeded. The constructor's wait then ends at once and the reported failure names
    // the real cause.
    void onConnectFailed(RequestId, int, const std::string& message) override {
        ADD_FAILURE() << "the tablet could not connect: " << message;
        m_connected = true;
    }
    void onClosed() override {}
    void onCloseFailed(int, const std::string&) override {}
    // The request id is ignored, so a Tablet can have one request in flight at a time. A second
    // send before the first answer would let either answer fill m_answer; tests that need
    // overlapping requests use several Tablets.
    void onExecuted(RequestId, const engine::Rows& rows) override { m_answer = {true, false, 0, "", rows}; }
    void onExecuteFailed(RequestId, int code, const std::string& message) override {
        m_answer = {true, true, code, message, {}};
    }

private:
    std::unique_ptr<executor::MariaDbExecutor> m_executor;
    RequestId m_nextId = 0;
    bool m_connected = false;
    Answer m_answer;
};

// The seventeen payment values the payment screen sends, for waiter Anna on tablet 2.
std::vector<std::string> paymentValues(const std::string& table, const std::string& given,
                                       const std::string& tip, const std::string& change,
                                       const std::string& code = "TienMat",
                                       const std::string& vouchers = "0.00",
                                       const std::string& checks = "0.00") {
    // Positions matter, since the malformed-request test breaks single values by index: 0 is the
    // table, 8 the payment code, 12 the amount given, 13 the tip, 14 the change, 15 the vouchers
    // and 16 the checks. Line ids for a partial payment start at 17. The sum charged is given less
    // tip less change, for example 25.00 - 2.00 - 5.90 = 17.10.
    return {table, "10",     "2", "false", "BON", "false", "0005",   "Anna Schäfer", code,
            "2",   "TaiCho", "",  given,   tip,   change,  vouchers, checks};
}

// The values are taken by copy, so the ids are appended to the caller's argument without touching
// the original list.
std::vector<std::string> withLines(std::vector<std::string> values, const std::vector<std::string>& ids) {
    values.insert(values.end(), ids.begin(), ids.end());
    return values;
}

class PaymentOperationsTest : public ::testing::Test {
protected:
    // Without a configured server the test is skipped, not failed. A failed assertion also returns
    // early, before a tablet exists. Year and day are read from the database's own clock, because
    // the names of the receipt tables and the day inside receipt ids are compared with what is
    // written there.
    void SetUp() override {
        std::string missing;
        auto server = TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        m_database = TestDatabase::create(*server, "payment", TestDatabase::Content::Schema, &error);
        ASSERT_TRUE(m_database) << error;
        m_year = m_database->scalar("SELECT YEAR(CURDATE())");
        m_day = m_database->scalar("SELECT DATE_FORMAT(CURDATE(), '%d%m%Y')");
        m_tablet = std::make_unique<Tablet>(parameters());
    }

    // Each Tablet built from these parameters opens its own connection to the same test database,
    // which is how several tablets come to compete for the same rows.
    executor::ConnectParameters parameters() const {
        const TestServer& server = m_database->server();
        return {server.host, server.port, m_database->name(), server.user, server.password, 4};
    }

    // The arguments are spliced into the SQL as they are, so the discount must be a numeric
    // literal such as 10.00. A failed assertion leaves just this helper, and the calling test
    // carries on.
    void openTable(const std::string& name, const std::string& discount) {
        ASSERT_TRUE(
            m_database->exec("INSERT INTO `table` (name, vitri, trangthai, thoigian, giam, sokhachhang, "
                             "username) VALUES ('" +
                             name + "', 'Gaststube', 'busy', NOW(), " + discount + ", '2', 'Anna Schäfer')"));
    }
    // Adds an open line and answers its id.
    std::string addLine(const std::string& table, const std::string& item, int quantity,
                        const std::string& price, const std::string& total, const std::string& vat, int guest,
                        const std::string& deleted = "N", const std::string& discount = "0") {
        // The total is stored as passed in and not worked out from quantity, price and discount,
        // so a test can choose a rounded figure. An expectation is used instead of an assertion
        // because a fatal assertion cannot be used in a function that returns a value.
        std::string error;
        EXPECT_TRUE(
            m_database->exec("INSERT INTO orders_temp (items_id, tenhang, soluong, giatien, "
                             "orig_price_no_extra, phantramgiam, "
                             "thanhtien, thue, danhdaubixoa, banso, thutukhachtrenban, thoigian) VALUES ('" +
                                 item + "', 'Gericht " + item + "', " + std::to_string(quantity) + ", " +
                                 price + ", " + price + ", " + discount + ", " + total + ", " + vat + ", '" +
                                 deleted + "', '" + table + "', " + std::to_string(guest) + ", NOW())",
                             &error))
            << error;
        // The highest id is the new line's id as long as ids rise and nothing else inserts at the
        // same moment, so lines are added before any competing tablet starts.
        return m_database->scalar("SELECT MAX(id) FROM orders_temp");
    }
    // Table P1 with 10 % off: 2 x 4.50 at 19 %, 12.50 less 20 % at 7 %, a deleted cola and a
    // course title. 19.00 before the discount, 17.10 to pay.
    void openP1() {
        openTable("P1", "10.00");
        m_soup = addLine("P1", "6", 2, "4.50", "9.00", "19", 1);
        m_noodles = addLine("P1", "10", 1, "12.50", "10.00", "7", 2, "N", "20");
        // The cola has a price so that counting it by mistake would show: 24.00 less 10 % would be
        // 21.60 instead of 17.10. The title has quantity and price zero and so cannot change a
        // sum.
        m_cola = addLine("P1", "22", 1, "5.00", "5.00", "19", 1, "Y");
        m_title = addLine("P1", "1001", 0, "0", "0", "19", 0);
    }
    std::string receipts() const { return "orders_" + m_year; }
    std::string receiptLines() const { return "orders_detail_" + m_year; }

    std::unique_ptr<TestDatabase> m_database;
    // Declared after m_database so that it is destroyed first, which ends the tablet's use of the
    // database before the database object goes.
    std::unique_ptr<Tablet> m_tablet;
    std::string m_year;
    std::string m_day;
    std::string m_soup, m_noodles, m_cola, m_title;
};

TEST_F(PaymentOperationsTest, PayingATableWritesOneReceiptWithItsLinesAndFreesTheTable) {
    openP1();
    // Another tablet's receipt of today numbered 9999: the next number goes past four digits.
    ASSERT_TRUE(m_database->exec("INSERT INTO " + receipts() +
                                 " (id, ngaymua, thoigian, linktodetails) VALUES ('1-" + m_day +
                                 "-9999', CURDATE(), NOW(), 'earlier')"));

    // A total that is a cent off what the lines come to is not charged.
    auto wrong = m_tablet->run(RequestKind::PayTable, paymentValues("P1", "20.00", "0.00", "2.80"));
    // 20.00 given less 2.80 change charges 17.20 where 17.10 is due. That is answered without an
    // error and without rows, and the four lines stay open.
    ASSERT_FALSE(wrong.failed) << wrong.message;
    EXPECT_TRUE(wrong.rows.empty());
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = 'P1'"), "4");

    auto paid = m_tablet->run(RequestKind::PayTable, paymentValues("P1", "20.00", "0.00", "2.90"));
    ASSERT_FALSE(paid.failed) << paid.message;
    ASSERT_EQ(paid.rows.size(), 1u);
    // A receipt id is made of tablet, day and number. The tablets share one sequence for the day,
    // so 9999 on tablet 1 leads to 10000 on tablet 2, and sorting or cutting the number as four
    // digits would go wrong.
    std::string id = "2-" + m_day + "-10000";
    EXPECT_EQ(paid.rows[0].at("id"), id);
    EXPECT_EQ(paid.rows[0].at("receipt_number"), "10000");

    auto receipt = m_database->query("SELECT * FROM " + receipts() + " WHERE banso = 'P1'");
    ASSERT_EQ(receipt.size(), 1u);
    const engine::Row& row = receipt[0];
    EXPECT_EQ(row.at("id"), id);
    EXPECT_EQ(row.at("linktodetails"), id);
    EXPECT_EQ(row.at("ngaymua"), m_database->scalar("SELECT CURDATE()"));
    EXPECT_EQ(row.at("nhanvien"), "Anna Schäfer");
    EXPECT_EQ(row.at("cachtra"), "TienMat");
    EXPECT_EQ(row.at("loaiin"), "BON");
    EXPECT_EQ(row.at("giatien"), "17.10");
    EXPECT_EQ(row.at("tienkhachdua"), "20.00");
    EXPECT_EQ(row.at("tienthoilai"), "2.90");
    EXPECT_EQ(row.at("phantramgiam"), "10.00");
    // The 10 % table discount is spread over both rates before the tax is taken out of the gross
    // sums: 10.00 becomes 9.00, and 9.00 x 7 / 107 = 0.589; 9.00 becomes 8.10, and 8.10 x 19 / 119
    // = 1.293. The deleted cola is left out of the 19 % part.
    EXPECT_EQ(row.at("thue7"), "0.59") << "9.00 after the discount contains 7 % VAT";
    EXPECT_EQ(row.at("thue19"), "1.29") << "8.10 after the discount contains 19 % VAT";
    EXPECT_EQ(row.at("bewirtung"), "N");

    // The cast sorts ids as numbers; as text, 10 would come before 9. The lines then appear in the
    // order openP1 added them, so index 0 is the soup and index 2 the deleted cola.
    auto lines = m_database->query("SELECT * FROM " + receiptLines() + " WHERE linktodetails = '" + id +
                                   "' ORDER BY CAST(id AS UNSIGNED)");
    ASSERT_EQ(lines.size(), 4u) << "deleted lines and course titles stay on the receipt for the record";
    EXPECT_EQ(lines[0].at("id"), m_soup);
    EXPECT_EQ(lines[0].at("soluong"), "2");
    EXPECT_EQ(lines[0].at("thanhtien"), "9.00");
    EXPECT_EQ(lines[2].at("danhdaubixoa"), "Y");
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = 'P1'"), "0");
    auto table = m_database->query("SELECT * FROM `table` WHERE name = 'P1'");
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].at("trangthai"), "empty");
    EXPECT_EQ(table[0].at("username"), "");
    EXPECT_EQ(table[0].at("giam"), "0.00");
    // The query selects every column, so a missing key means the row holds no value for the
    // opening time.
    EXPECT_EQ(table[0].count("thoigian"), 0u);

    // The same request again (its answer lost on the way) pays nothing a second time.
    auto again = m_tablet->run(RequestKind::PayTable, paymentValues("P1", "20.00", "0.00", "2.90"));
    ASSERT_FALSE(again.failed) << again.message;
    EXPECT_TRUE(again.rows.empty());
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM " + receipts() + " WHERE banso = 'P1'"), "1");
}

// Each case states an amount as given, tip and change, and whether it must be accepted. Vouchers
// and checks say how the given sum was made up and are not added to it: 10.00 in vouchers and a
// 7.10 check with 17.10 given still charge 17.10.
TEST_F(PaymentOperationsTest, TheAmountChargedMustBeWhatTheLinesComeTo) {
    struct Case {
        const char* what;
        std::vector<std::string> values;
        bool paid;
        const char* receiptAmount;
    };
    // Table P1 comes to 17.10. The tablet rounds figures it holds as floats, so at a half cent
    // either neighbour is right (table H: 0.20 less 12.5 % is 0.175).
    const std::vector<Case> cases{
        {"cash, exact", paymentValues("P1", "17.10", "0.00", "0.00"), true, "17.10"},
        {"cash, change printed as -0.00", paymentValues("P1", "17.10", "0.00", "-0.00"), true, "17.10"},
        {"card, overpayment became tip", paymentValues("P1", "20.00", "2.90", "0.00", "CreditCard"), true,
         "17.10"},
        {"cash with a tip", paymentValues("P1", "25.00", "2.00", "5.90"), true, "17.10"},
        {"vouchers above the bill", paymentValues("P1", "20.00", "0.00", "2.90", "TienMat", "20.00"), true,
         "17.10"},
        {"vouchers and a check", paymentValues("P1", "17.10", "0.00", "0.00", "EC", "10.00", "7.10"), true,
         "17.10"},
        {"a cent short", paymentValues("P1", "17.09", "0.00", "0.00"), false, ""},
        {"a cent over", paymentValues("P1", "17.11", "0.00", "0.00"), false, ""},
        {"half cent down", paymentValues("H", "0.17", "0.00", "0.00"), true, "0.17"},
        {"half cent up", paymentValues("H", "0.18", "0.00", "0.00"), true, "0.18"},
        {"beyond the half cent", paymentValues("H", "0.16", "0.00", "0.00"), false, ""},
    };
    for (const Case& c : cases) {
        // Each case starts from empty tables, so at most one receipt exists when its amount is
        // read without a condition. Receipt lines of earlier cases stay behind, but no check here
        // reads them.
        ASSERT_TRUE(
            m_database->exec("DELETE FROM orders_temp; DELETE FROM `table`; DELETE FROM " + receipts()));
        openP1();
        openTable("H", "12.50");
        addLine("H", "40", 1, "0.20", "0.20", "19", 0);
        auto answer = m_tablet->run(RequestKind::PayTable, c.values);
        ASSERT_FALSE(answer.failed) << c.what << ": " << answer.message;
        EXPECT_EQ(answer.rows.size(), c.paid ? 1u : 0u) << c.what;
        EXPECT_EQ(m_database->scalar("SELECT giatien FROM " + receipts()), c.receiptAmount) << c.what;
    }
}

TEST_F(PaymentOperationsTest, TwoTabletsPayingOneTableAtOnceMakeOneReceipt) {
    openP1();
    openTable("P2", "0.00");
    addLine("P2", "6", 1, "4.50", "4.50", "19", 0);
    Tablet first(parameters());
    Tablet second(parameters());
    Tablet other(parameters());

    // Hold both tables so that the three payments start together when they are let go.
    ASSERT_TRUE(m_database->exec("START TRANSACTION"));
    // The fixture's own connection keeps these row locks until its COMMIT. The payments are
    // started with send, because run would wait for an answer that cannot come while the rows are
    // held.
    m_database->query("SELECT id FROM `table` WHERE name IN ('P1', 'P2') FOR UPDATE");
    first.send(RequestKind::PayTable, paymentValues("P1", "17.10", "0.00", "0.00"));
    second.send(RequestKind::PayTable, paymentValues("P1", "17.10", "0.00", "0.00", "CreditCard"));
    other.send(RequestKind::PayTable, paymentValues("P2", "4.50", "0.00", "0.00"));
    // The pause gives the three requests time to reach the server and queue at the locks. It makes
    // the overlap likely but does not prove it; the checks below hold in whatever order the
    // payments are served.
    testsupport::drainFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(m_database->exec("COMMIT"));
    ASSERT_TRUE(drainUntil(
        [&] { return first.answer().arrived && second.answer().arrived && other.answer().arrived; }));

    for (const Tablet* tablet : {&first, &second, &other}) {
        ASSERT_FALSE(tablet->answer().failed) << tablet->answer().message;
    }
    // Comparing the two flags for inequality is true just when one tablet got a receipt and the
    // other got none. Which one wins is left open, so payer is picked from the answers.
    EXPECT_NE(first.answer().rows.empty(), second.answer().rows.empty()) << "exactly one of them pays P1";
    ASSERT_EQ(other.answer().rows.size(), 1u);
    auto p1 = m_database->query("SELECT id FROM " + receipts() + " WHERE banso = 'P1'");
    ASSERT_EQ(p1.size(), 1u);
    const Tablet& payer = first.answer().rows.empty() ? second : first;
    EXPECT_EQ(p1[0].at("id"), payer.answer().rows[0].at("id"));
    EXPECT_NE(payer.answer().rows[0].at("receipt_number"), other.answer().rows[0].at("receipt_number"))
        << "two tablets paying at the same moment draw different numbers";
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM " + receiptLines() + " WHERE linktodetails = '" +
                                 p1[0].at("id") + "'"),
              "4");
}

TEST_F(PaymentOperationsTest, PayingListedLinesPaysExactlyThoseAndFreesTheTableWithTheLast) {
    // A database without this year's receipt tables (the first payment of a new year) or the
    // receipt counter gets them with the first payment.
    ASSERT_TRUE(m_database->exec("DROP TABLE " + receipts() + ", " + receiptLines() + ", receipt_numbers"));
    openP1();
    openTable("P2", "0.00");
    std::string elsewhere = addLine("P2", "6", 1, "4.50", "4.50", "19", 0);

    // A line of another table, or one that is not open, pays nothing.
    for (const std::string& id : {elsewhere, std::string("999999")}) {
        // 8.10 is exactly what the soup alone comes to, so the amount cannot be the reason for the
        // refusal. One unusable id stops the whole request; it is not dropped while the rest is
        // paid.
        auto refused = m_tablet->run(RequestKind::PayPart,
                                     withLines(paymentValues("P1", "8.10", "0.00", "0.00"), {m_soup, id}));
        ASSERT_FALSE(refused.failed) << refused.message;
        EXPECT_TRUE(refused.rows.empty()) << id;
    }

    // Guest 1: the soup and the deleted cola; empty entries are sub-lines without an id.
    auto guest = m_tablet->run(RequestKind::PayPart, withLines(paymentValues("P1", "8.10", "0.00", "0.00"),
                                                               {m_soup, "", m_cola, ""}));
    ASSERT_FALSE(guest.failed) << guest.message;
    ASSERT_EQ(guest.rows.size(), 1u);
    // The noodles and the course title are still open, so the table stays busy. The soup gives
    // 9.00 less 10 % = 8.10, and the deleted cola moves to the receipt without adding to it.
    EXPECT_EQ(guest.rows[0].at("table_free"), "N");
    EXPECT_EQ(m_database->scalar("SELECT trangthai FROM `table` WHERE name = 'P1'"), "busy");
    EXPECT_EQ(m_database->scalar("SELECT GROUP_CONCAT(id ORDER BY id) FROM orders_temp WHERE banso = 'P1'"),
              m_noodles + "," + m_title);

    // Paying the same guest again finds the lines gone.
    auto again = m_tablet->run(RequestKind::PayPart,
                               withLines(paymentValues("P1", "8.10", "0.00", "0.00"), {m_soup, m_cola}));
    EXPECT_TRUE(again.rows.empty());

    auto rest = m_tablet->run(RequestKind::PayPart,
                              withLines(paymentValues("P1", "9.00", "0.00", "0.00"), {m_noodles, m_title}));
    ASSERT_EQ(rest.rows.size(), 1u) << rest.message;
    EXPECT_EQ(rest.rows[0].at("table_free"), "Y");
    EXPECT_EQ(m_database->scalar("SELECT trangthai FROM `table` WHERE name = 'P1'"), "empty");
    EXPECT_NE(guest.rows[0].at("id"), rest.rows[0].at("id"));
    // Both partial receipts add up to what paying the whole table at once would charge: 8.10 +
    // 9.00 = 17.10.
    EXPECT_EQ(m_database->scalar("SELECT SUM(giatien) FROM " + receipts() + " WHERE banso = 'P1'"), "17.10");
}

TEST_F(PaymentOperationsTest, SplittingALineMovesPortionsWithTheirShareAndCopiesTheRest) {
    openTable("S1", "10.00");
    // 3 portions at 3.50 (3.00 and an extra of 0.50), less 5 %, stored as 10.00.
    std::string line = addLine("S1", "6", 3, "3.50", "10.00", "19", 1, "N", "5");
    ASSERT_TRUE(m_database->exec("UPDATE orders_temp SET phanangomco = 'Ei', phanangomco_value = 0.50, "
                                 "giavi_text = 'scharf', ghichu = 'ohne Koriander' WHERE id = " +
                                 line));

    // After the count of entries, each entry is a line id, the portions that stay and the portions
    // that move. The two must add up to the line's present quantity, here 1 + 2 = 3, which is why
    // repeating the request finds a line of 1 and does nothing.
    auto split = m_tablet->run(RequestKind::SplitLines, {"S1", "2", "1", line, "1", "2"});
    ASSERT_FALSE(split.failed) << split.message;
    ASSERT_EQ(split.rows.size(), 1u);
    EXPECT_EQ(split.rows[0].at("index"), "0");
    std::string moved = split.rows[0].at("id");
    EXPECT_NE(moved, line);
    // The share comes from the stored total: 10.00 x 2 / 3 = 6.67, and the line keeps the
    // remainder, 3.33. Working it out again from the price would give 2 x 3.50 less 5 % = 6.65,
    // and the two parts would no longer match the stored 10.00.
    EXPECT_EQ(split.rows[0].at("thanhtien"), "6.67");

    auto rows = m_database->query("SELECT * FROM orders_temp WHERE banso = 'S1' ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("soluong"), "1");
    EXPECT_EQ(rows[0].at("thanhtien"), "3.33") << "what stays and what moves add up to the line's total";
    EXPECT_EQ(rows[1].at("id"), moved);
    EXPECT_EQ(rows[1].at("soluong"), "2");
    EXPECT_EQ(rows[1].at("thanhtien"), "6.67");
    for (const char* column : {"items_id", "giatien", "phantramgiam", "phanangomco", "phanangomco_value",
                               "giavi_text", "ghichu", "thutukhachtrenban", "thoigian", "banso"}) {
        EXPECT_EQ(rows[1].at(column), rows[0].at(column)) << column;
    }

    // The same split again: the line no longer has the quantity the tablet read.
    auto again = m_tablet->run(RequestKind::SplitLines, {"S1", "2", "1", line, "1", "2"});
    ASSERT_FALSE(again.failed) << again.message;
    EXPECT_TRUE(again.rows.empty());
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = 'S1'"), "2");

    // The moved portions are paid as a receipt of their own: 6.67 less 10 % is 6.003.
    auto paid =
        m_tablet->run(RequestKind::PayPart, withLines(paymentValues("S1", "6.00", "0.00", "0.00"), {moved}));
    ASSERT_EQ(paid.rows.size(), 1u) << paid.message;
    EXPECT_EQ(m_database->scalar("SELECT id FROM orders_temp WHERE banso = 'S1'"), line);
}

TEST_F(PaymentOperationsTest, ReprintingMarksTheReceiptUnlessItIsSettled) {
    openP1();
    auto paid = m_tablet->run(RequestKind::PayTable, paymentValues("P1", "17.10", "0.00", "0.00"));
    ASSERT_EQ(paid.rows.size(), 1u) << paid.message;
    std::string link = paid.rows[0].at("linktodetails");
    std::string where = " FROM " + receipts() + " WHERE linktodetails = '" + link + "'";

    auto reprinted = m_tablet->run(RequestKind::ReprintReceipt, {"BON_BS", link});
    ASSERT_FALSE(reprinted.failed) << reprinted.message;
    ASSERT_EQ(reprinted.rows.size(), 1u);
    EXPECT_EQ(m_database->scalar("SELECT CONCAT(loaiin, '/', inlai)" + where), "BON_BS/Y");

    EXPECT_TRUE(m_tablet->run(RequestKind::ReprintReceipt, {"BON", "2-01012000-0001"}).rows.empty());
    // The reprint mark is set back to N and the next request asks for another print type than the
    // stored BON_BS, so a write to either column by the refused reprint would be seen.
    ASSERT_TRUE(
        m_database->exec("UPDATE " + receipts() + " SET dathanhtoantienvoinhanvienchua = 'Y', inlai = 'N'"));
    auto settled = m_tablet->run(RequestKind::ReprintReceipt, {"BON", link});
    ASSERT_FALSE(settled.failed) << settled.message;
    EXPECT_TRUE(settled.rows.empty());
    EXPECT_EQ(m_database->scalar("SELECT CONCAT(loaiin, '/', inlai)" + where), "BON_BS/N");

    // The receipt detail prints a settled receipt again.
    auto copy = m_tablet->run(RequestKind::ReprintReceipt, {"BON", link, "Y"});
    ASSERT_FALSE(copy.failed) << copy.message;
    ASSERT_EQ(copy.rows.size(), 1u);
    EXPECT_EQ(m_database->scalar("SELECT CONCAT(loaiin, '/', inlai, '/', dathanhtoantienvoinhanvienchua)" + where),
              "BON/Y/Y");
    EXPECT_TRUE(m_tablet->run(RequestKind::ReprintReceipt, {"BON", link, "maybe"}).failed);
}

TEST_F(PaymentOperationsTest, MalformedRequestsAreRefusedAndChangeNothing) {
    openP1();
    // Starts from a payment that would be accepted and replaces one value, so the refusal can be
    // traced to that value alone.
    auto payment = [](std::size_t index, const std::string& value) {
        auto values = paymentValues("P1", "17.10", "0.00", "0.00");
        values[index] = value;
        return values;
    };
    struct Case {
        RequestKind kind;
        std::vector<std::string> params;
    };
    // Some cases are well formed value by value and fail on how they fit together: 20.00 change on
    // 17.10 given, an extra id on a whole-table payment, a partial payment whose ids are all
    // empty, a split count of 2 with one entry, or the same line split twice in one request.
    const std::vector<Case> cases{
        {RequestKind::PayTable, {"P1", "10", "2"}},
        {RequestKind::PayTable, payment(0, "")},
        {RequestKind::PayTable, payment(1, "ten")},
        {RequestKind::PayTable, payment(2, "2-1")},
        {RequestKind::PayTable, payment(3, "yes")},
        {RequestKind::PayTable, payment(4, "None")},
        {RequestKind::PayTable, payment(6, "")},
        {RequestKind::PayTable, payment(7, "")},
        {RequestKind::PayTable, payment(8, "Bitcoin")},
        {RequestKind::PayTable, payment(12, "17.105")},
        {RequestKind::PayTable, payment(14, "-1.00")},
        {RequestKind::PayTable, payment(14, "20.00")},
        {RequestKind::PayTable, withLines(paymentValues("P1", "17.10", "0.00", "0.00"), {"1"})},
        {RequestKind::PayPart, paymentValues("P1", "17.10", "0.00", "0.00")},
        {RequestKind::PayPart, withLines(paymentValues("P1", "17.10", "0.00", "0.00"), {"", ""})},
        {RequestKind::PayPart, withLines(paymentValues("P1", "17.10", "0.00", "0.00"), {"1 OR 1=1"})},
        {RequestKind::ReprintReceipt, {"None", "2-01012000-0001"}},
        {RequestKind::ReprintReceipt, {"BON", ""}},
        {RequestKind::SplitLines, {"P1", "2", "2", m_soup, "1", "1"}},
        {RequestKind::SplitLines, {"P1", "2", "0"}},
        {RequestKind::SplitLines, {"P1", "2", "1", m_soup, "0", "2"}},
        {RequestKind::SplitLines, {"P1", "2", "2", m_soup, "1", "1", m_soup, "1", "1"}},
        {RequestKind::SplitLines, {"", "2", "1", m_soup, "1", "1"}},
    };
    for (const Case& c : cases) {
        auto answer = m_tablet->run(c.kind, c.params);
        EXPECT_TRUE(answer.failed) << static_cast<int>(c.kind) << " " << c.params.size();
        // The code matters as much as the failure, since a database error caused by bad input
        // would also set failed. The counts after the loop then show that none of the requests
        // touched the lines, the soup's quantity or the receipts.
        EXPECT_EQ(answer.code, executor::toInt(ExecutorCode::InvalidRequest)) << answer.message;
    }
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = 'P1'"), "4");
    EXPECT_EQ(m_database->scalar("SELECT soluong FROM orders_temp WHERE id = " + m_soup), "2");
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM " + receipts()), "0");
}

} // namespace
