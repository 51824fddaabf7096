#include "NamedOperationFixture.h"

#include "executor/OperationSupport.h"

#include <mysql.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

using executor::MariaDbConnection;
using executor::OperationOutcome;
using executor::RequestKind;

namespace {

const std::vector<std::string> SharedTables{"1", "4", "6", "8"};

// The seventeen payment values for an amount charged in cents, paid in cash without change.
std::vector<std::string> cashPayment(const std::string& table, const std::string& tablet,
                                     std::int64_t cents) {
    std::string amount = executor::centsText(cents);
    return {table, "0",      tablet, "false", "BON",  "false", "0",    "Minh Nguyễn", "TienMat",
            "2",   "TaiCho", "",     amount,  "0.00", "0.00",  "0.00", "0.00"};
}

// One open line as a tablet last read it.
struct SeenLine {
    std::string id;
    std::int64_t cents = 0;
};

// Eight tablets, each on a connection of its own, work on four shared tables at once: they add
// dishes, change quantities and pay whole tables or some of their lines, at the totals they last
// read. Whatever the order the server serves them in, no line is lost or paid twice, every
// receipt number of the day is drawn once, and every receipt is what its lines come to.
class PaymentReliabilityTest : public NamedOperationTest {
protected:
    static bool seen(MariaDbConnection& connection, const std::string& table, std::vector<SeenLine>& lines) {
        OperationOutcome failure;
        engine::Rows rows;
        if (!executor::run(connection,
                           "SELECT id, thanhtien FROM orders_temp WHERE banso = ? AND danhdaubixoa <> 'Y' "
                           "AND soluong <> 0 AND items_id <> '1001' ORDER BY id",
                           {table}, failure, &rows)) {
            return false;
        }
        lines.clear();
        for (const auto& row : rows) {
            lines.push_back({row.at("id"), executor::parseSignedCents(row.at("thanhtien")).value_or(0)});
        }
        return true;
    }
};

TEST_F(PaymentReliabilityTest, EightTabletsOnFourTablesLoseNoLineAndPayNoLineTwice) {
    constexpr int Tablets = 8;
    constexpr int OperationsEach = 125;
    std::mutex guard;
    std::set<std::string> addedLines;
    std::vector<std::string> receiptIds;
    std::atomic<int> failures{0};
    std::vector<std::string> failureMessages;

    auto tablet = [&](int index) {
        auto connection = openConnection();
        if (!connection) {
            ++failures;
            return;
        }
        const std::string tabletId = std::to_string(index + 1);
        std::mt19937 random(1234u + static_cast<unsigned>(index));
        std::vector<SeenLine> lines;
        for (int step = 0; step < OperationsEach; ++step) {
            const std::string& table = SharedTables[random() % SharedTables.size()];
            const unsigned choice = random() % 100;
            OperationOutcome outcome;
            if (choice < 45) {
                outcome = perform(*connection, RequestKind::AddOrderLine,
                                  {"27", "TaiCho", "", table, tabletId, "0", "2", "Minh Nguyễn", "", "", "0",
                                   std::to_string(1 + random() % 3), "1"});
                if (!outcome.failed && !outcome.rows.empty()) {
                    std::lock_guard<std::mutex> lock(guard);
                    addedLines.insert(outcome.rows.front().at("id"));
                }
            } else {
                if (!seen(*connection, table, lines)) {
                    ++failures;
                    continue;
                }
                if (lines.empty()) {
                    continue;
                }
                if (choice < 65) {
                    const SeenLine& line = lines[random() % lines.size()];
                    outcome = perform(*connection, RequestKind::SetLineQuantity,
                                      {table, std::to_string(1 + random() % 5), line.id});
                } else if (choice < 85) {
                    std::int64_t total = 0;
                    for (const SeenLine& line : lines) {
                        total += line.cents;
                    }
                    outcome =
                        perform(*connection, RequestKind::PayTable, cashPayment(table, tabletId, total));
                } else {
                    // Every other line the tablet saw, at what they came to then.
                    std::vector<std::string> params;
                    std::int64_t total = 0;
                    std::vector<std::string> ids;
                    for (std::size_t i = random() % 2; i < lines.size(); i += 2) {
                        total += lines[i].cents;
                        ids.push_back(lines[i].id);
                    }
                    if (ids.empty()) {
                        continue;
                    }
                    params = cashPayment(table, tabletId, total);
                    params.insert(params.end(), ids.begin(), ids.end());
                    outcome = perform(*connection, RequestKind::PayPart, params);
                }
                if (!outcome.failed && !outcome.rows.empty() &&
                    outcome.rows.front().count("receipt_number")) {
                    std::lock_guard<std::mutex> lock(guard);
                    receiptIds.push_back(outcome.rows.front().at("id"));
                }
            }
            if (outcome.failed) {
                ++failures;
                std::lock_guard<std::mutex> lock(guard);
                failureMessages.push_back(std::to_string(choice) + ": " + outcome.message);
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < Tablets; ++i) {
        threads.emplace_back(tablet, i);
    }
    for (auto& thread : threads) {
        thread.join();
    }
    std::string why;
    for (const std::string& message : failureMessages) {
        why += message + "\n";
    }
    ASSERT_EQ(failures.load(), 0) << why;
    ASSERT_FALSE(addedLines.empty());
    ASSERT_FALSE(receiptIds.empty());

    const std::string year = scalar("SELECT YEAR(CURDATE())");
    const std::string receipts = "orders_" + year;
    const std::string details = "orders_detail_" + year;
    const std::string tableList = "('1', '4', '6', '8')";
    // The receipts of those tables written today (the demo restaurant has one of yesterday there).
    const std::string ourTables = tableList + " AND ngaymua = CURDATE()";

    // Every line added is open or on exactly one receipt.
    std::string lost = scalar("SELECT COUNT(*) FROM (SELECT l.id FROM (SELECT id FROM orders_temp UNION ALL "
                              "SELECT d.id FROM `" +
                              details + "` d JOIN `" + receipts +
                              "` r ON r.linktodetails = d.linktodetails WHERE r.banso IN " + ourTables +
                              ") l GROUP BY l.id HAVING COUNT(*) <> 1) twice");
    EXPECT_EQ(lost, "0");
    std::string known = scalar("SELECT COUNT(*) FROM orders_temp WHERE banso IN " + tableList);
    std::string paid = scalar("SELECT COUNT(*) FROM `" + details + "` d JOIN `" + receipts +
                              "` r ON r.linktodetails = d.linktodetails WHERE r.banso IN " + ourTables);
    EXPECT_EQ(std::stoul(known) + std::stoul(paid), addedLines.size());

    // One receipt per successful payment, each number of the day drawn once.
    std::set<std::string> distinct(receiptIds.begin(), receiptIds.end());
    EXPECT_EQ(distinct.size(), receiptIds.size());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM `" + receipts + "` WHERE banso IN " + ourTables),
              std::to_string(receiptIds.size()));
    EXPECT_EQ(scalar("SELECT COUNT(*) - COUNT(DISTINCT SUBSTRING_INDEX(id, '-', -1)) FROM `" + receipts +
                     "` WHERE ngaymua = CURDATE()"),
              "0");

    // Each receipt is what its lines come to, and so is their sum.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM `" + receipts + "` r WHERE r.banso IN " + ourTables +
                     " AND r.giatien <> (SELECT COALESCE(SUM(d.thanhtien), 0) FROM `" + details +
                     "` d WHERE d.linktodetails = r.linktodetails AND d.danhdaubixoa <> 'Y')"),
              "0");
    EXPECT_EQ(scalar("SELECT SUM(giatien) FROM `" + receipts + "` WHERE banso IN " + ourTables),
              scalar("SELECT SUM(d.thanhtien) FROM `" + details + "` d JOIN `" + receipts +
                     "` r ON r.linktodetails = d.linktodetails WHERE r.banso IN " + ourTables));
}

// A tablet whose connection dies in the middle of a payment leaves the table as it was: the
// payment is all or nothing, and paying again afterwards makes the one receipt.
TEST_F(PaymentReliabilityTest, AConnectionKilledInTheMiddleOfAPaymentPaysNothing) {
    const std::string year = scalar("SELECT YEAR(CURDATE())");
    const std::string receipts = "orders_" + year;
    // Another session holds the day's receipt counter, so the payment stops once it has locked
    // the table and its lines and written nothing yet.
    ASSERT_TRUE(exec("INSERT IGNORE INTO receipt_numbers (ngay, last_number) VALUES (CURDATE(), 0)"));
    const std::string counterBefore =
        scalar("SELECT last_number FROM receipt_numbers WHERE ngay = CURDATE()");
    auto holder = openConnection();
    ASSERT_TRUE(holder);
    ASSERT_EQ(mysql_query(holder->handle(), "START TRANSACTION"), 0);
    ASSERT_EQ(mysql_query(holder->handle(),
                          "SELECT last_number FROM receipt_numbers WHERE ngay = CURDATE() FOR UPDATE"),
              0);
    mysql_free_result(mysql_store_result(holder->handle()));

    auto payer = openConnection();
    ASSERT_TRUE(payer);
    const unsigned long payerId = mysql_thread_id(payer->handle());
    OperationOutcome interrupted;
    std::thread payment(
        [&] { interrupted = perform(*payer, RequestKind::PayTable, cashPayment("5", "3", 3800)); });
    // Wait until the payment waits for the counter, then end its connection.
    bool waiting = false;
    for (int i = 0; i < 500 && !waiting; ++i) {
        waiting = scalar("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE ID = " +
                         std::to_string(payerId) + " AND INFO LIKE 'INSERT INTO `receipt_numbers`%'") == "1";
        if (!waiting) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    EXPECT_TRUE(waiting);
    EXPECT_TRUE(exec("KILL CONNECTION " + std::to_string(payerId)));
    payment.join();
    ASSERT_EQ(mysql_query(holder->handle(), "ROLLBACK"), 0);

    EXPECT_TRUE(interrupted.failed);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '5'"), "4");
    EXPECT_EQ(scalar("SELECT trangthai FROM `table` WHERE name = '5'"), "occupied");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM `" + receipts + "` WHERE banso = '5'"), "0");
    EXPECT_EQ(scalar("SELECT last_number FROM receipt_numbers WHERE ngay = CURDATE()"), counterBefore);

    // Paying again on a new connection makes the one receipt.
    auto again = openConnection();
    ASSERT_TRUE(again);
    OperationOutcome paid = perform(*again, RequestKind::PayTable, cashPayment("5", "3", 3800));
    ASSERT_FALSE(paid.failed) << paid.message;
    ASSERT_EQ(paid.rows.size(), 1u);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM `" + receipts + "` WHERE banso = '5'"), "1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '5'"), "0");
}

} // namespace
