#include "NamedOperationFixture.h"
#include "executor/OperationSupport.h"
#include "executor/RecordedAnswer.h"
#include "executor/RequestKeys.h"
#include "executor/Transaction.h"

#include <mysql.h>

#include <chrono>
#include <thread>

using executor::OperationOutcome;
using executor::RequestKind;

namespace {

// A dish of the demo menu for table `tableName`.
std::vector<std::string> dish(const std::string& tableName) {
    return {"6", "TaiCho", "Trung", tableName, "2", "0", "", "Anna Schäfer", "", "", "0", "1", "1"};
}

TEST(RecordedAnswerTest, EveryAnswerComesBackAsItWasWritten) {
    const engine::Rows cases[] = {
        {},
        {{}},
        {{{"id", "17"}, {"banso", "12"}}, {{"id", "18"}}},
        {{{"text", std::string("a\0b", 3)}, {"empty", ""}, {"quote", "O'Neil \\ \"x\""}}},
        {{{"utf8", "Phở Bò – Rindfleisch"}, {"invalid", "\xff\xfe"}, {"digits:", "3:abc;"}}},
    };
    for (const engine::Rows& rows : cases) {
        auto decoded = executor::decodeAnswer(executor::encodeAnswer(rows));
        ASSERT_TRUE(decoded) << executor::encodeAnswer(rows);
        EXPECT_EQ(*decoded, rows);
    }
}

TEST(RecordedAnswerTest, TextsItDidNotWriteAreRefused) {
    for (const char* text : {"", "x", "1", "1;", "1;1;2:id", "1;1;2:id2:17trailing", "2;0;",
                             "1;2;1:a1:b1:a1:c", "9999999999;", "-1;", "1;99999999;"}) {
        EXPECT_FALSE(executor::decodeAnswer(text)) << text;
    }
    EXPECT_TRUE(executor::decodeAnswer("1;1;2:id2:17"));
}

TEST(RequestKeysTest, AFailedRequestKeepsItsKeyUntilItIsAnswered) {
    executor::RequestKeys keys;
    std::vector<std::string> pay{"12", "0.00"};
    std::string first = keys.keyFor(17, pay);
    EXPECT_EQ(first.size(), 32u);
    EXPECT_NE(keys.keyFor(17, pay), first) << "a request that never failed gets a new key each time";

    keys.settle(17, pay, first, false);
    EXPECT_EQ(keys.keyFor(17, pay), first);
    EXPECT_NE(keys.keyFor(17, {"12", "1.00"}), first) << "other values are another request";
    EXPECT_NE(keys.keyFor(18, pay), first) << "another kind is another request";

    keys.settle(17, pay, first, true);
    EXPECT_NE(keys.keyFor(17, pay), first) << "once answered, the same values are a new request";
}

class RepeatedRequestsTest : public NamedOperationTest {
protected:
    // Waits until a transaction of the test server waits for a lock; false after 15 s.
    bool waitForALockWait() {
        std::string error;
        MYSQL* watcher = testsupport::TestDatabase::connect(m_database->server(), m_database->name(), &error);
        EXPECT_TRUE(watcher) << error;
        bool waiting = false;
        // The server refreshes the list of transactions only when nobody read it for 0.1 s.
        for (int i = 0; watcher && i < 100 && !waiting; ++i) {
            const char* sql =
                "SELECT COUNT(*) FROM information_schema.INNODB_TRX WHERE trx_state = 'LOCK WAIT'";
            if (mysql_query(watcher, sql) == 0) {
                MYSQL_RES* result = mysql_store_result(watcher);
                MYSQL_ROW row = result ? mysql_fetch_row(result) : nullptr;
                waiting = row && row[0] && std::string(row[0]) != "0";
                if (result) {
                    mysql_free_result(result);
                }
            }
            if (!waiting) {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
        }
        if (watcher) {
            mysql_close(watcher);
        }
        return waiting;
    }
};

// A tablet repeats a request whose answer it never got: the operation is not done twice and the
// repeat answers what the first one did.
TEST_F(RepeatedRequestsTest, ARepeatedKeyAnswersTheRecordedRowsAndChangesNothing) {
    OperationOutcome first =
        executor::NamedOperations::perform(*m_connection, static_cast<int>(RequestKind::AddOrderLine),
                                           dish("1"), "00000000000000000000000000000001");
    ASSERT_FALSE(first.failed) << first.message;
    ASSERT_EQ(first.rows.size(), 1u);

    auto again = openConnection();
    OperationOutcome repeat = executor::NamedOperations::perform(
        *again, static_cast<int>(RequestKind::AddOrderLine), dish("1"), "00000000000000000000000000000001");
    ASSERT_FALSE(repeat.failed) << repeat.message;
    EXPECT_EQ(repeat.rows, first.rows);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '1'"), "1");

    OperationOutcome other = executor::NamedOperations::perform(
        *again, static_cast<int>(RequestKind::AddOrderLine), dish("1"), "00000000000000000000000000000002");
    ASSERT_FALSE(other.failed) << other.message;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '1'"), "2");
}

// The worst case of a lost answer: table 12 was paid, the next guests sat down and ordered the
// same, and then the first tablet repeats its payment. The repeat answers the first receipt;
// the new guests' lines stay open.
TEST_F(RepeatedRequestsTest, ARepeatedPaymentDoesNotPayTheNextGuests) {
    std::string amount =
        scalar("SELECT ROUND(SUM(IF(danhdaubixoa <> 'Y' AND soluong <> 0 AND items_id <> '1001', "
               "thanhtien, 0)) * (100 - (SELECT giam FROM `table` WHERE name = '12')) / 100, 2) "
               "FROM orders_temp WHERE banso = '12'");
    ASSERT_FALSE(amount.empty());
    ASSERT_TRUE(
        exec("CREATE TABLE next_guests LIKE orders_temp; INSERT INTO next_guests SELECT * FROM orders_temp "
             "WHERE banso = '12'; UPDATE next_guests SET id = id + 100000"));
    std::vector<std::string> payment{"12",           "0",       "T1",  "true",   "BON", "false", "0",
                                     "Anna Schäfer", "TienMat", "2",   "TaiCho", "",    amount,  "0.00",
                                     "0.00",         "0.00",    "0.00"};
    const std::string key = "00000000000000000000000000000017";
    OperationOutcome paid = executor::NamedOperations::perform(
        *m_connection, static_cast<int>(RequestKind::PayTable), payment, key);
    ASSERT_FALSE(paid.failed) << paid.message;
    ASSERT_EQ(paid.rows.size(), 1u);

    ASSERT_TRUE(
        exec("INSERT INTO orders_temp SELECT * FROM next_guests; UPDATE `table` SET trangthai = 'occupied' "
             "WHERE name = '12'"));
    auto again = openConnection();
    OperationOutcome repeat =
        executor::NamedOperations::perform(*again, static_cast<int>(RequestKind::PayTable), payment, key);
    ASSERT_FALSE(repeat.failed) << repeat.message;
    EXPECT_EQ(repeat.rows, paid.rows);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '12'"),
              scalar("SELECT COUNT(*) FROM next_guests"));
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT linktodetails) FROM orders_detail_" +
                     scalar("SELECT YEAR(CURDATE())") + " WHERE id > 100000"),
              "0");
}

// An operation that changes nothing or fails records no key: its repeat runs afresh.
TEST_F(RepeatedRequestsTest, OnlyCarriedOutOperationsRecordTheirKey) {
    std::vector<std::string> params = dish("1");
    params[0] = "no such dish";
    OperationOutcome nothing =
        executor::NamedOperations::perform(*m_connection, static_cast<int>(RequestKind::AddOrderLine), params,
                                           "00000000000000000000000000000003");
    ASSERT_FALSE(nothing.failed) << nothing.message;
    EXPECT_TRUE(nothing.rows.empty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM request_keys"), "0");
}

// The server's own error number reaches the message when a statement cannot be prepared.
TEST_F(RepeatedRequestsTest, AStatementTheServerRefusesNamesTheServersError) {
    OperationOutcome failure;
    EXPECT_FALSE(executor::run(*m_connection, "SELECT `nothing` FROM `no_such_table`", {}, failure));
    EXPECT_EQ(failure.serverError, 1146u) << failure.message;
    EXPECT_NE(failure.message.find("(1146)"), std::string::npos) << failure.message;
}

// A payment's answer was lost while its commit was still on the way (on a cluster: committed on
// the node the tablet just left). The tablet's repeat finds no key yet and waits for the table;
// then the first try commits. The repeat finds the table paid and must answer the first try's
// receipt, not that nothing was paid.
TEST_F(RepeatedRequestsTest, ARepeatThatFindsItsFirstTryDoneMeanwhileAnswersWhatItDid) {
    OperationOutcome setUp =
        executor::NamedOperations::perform(*m_connection, static_cast<int>(RequestKind::AddOrderLine),
                                           dish("1"), "00000000000000000000000000000020");
    ASSERT_FALSE(setUp.failed) << setUp.message;
    const std::string key = "00000000000000000000000000000021";
    const engine::Rows firstAnswer{{{"id", "T1-24122026-0007"}, {"table_free", "Y"}}};
    std::vector<std::string> payment{"12",           "0",       "T1",  "true",   "BON", "false", "0",
                                     "Anna Schäfer", "TienMat", "2",   "TaiCho", "",    "1.00",  "0.00",
                                     "0.00",         "0.00",    "0.00"};

    // The first try, still committing, holds the table.
    MYSQL* first = m_database->connection();
    ASSERT_TRUE(exec("START TRANSACTION; SELECT id FROM `table` WHERE name = '12' FOR UPDATE"));
    OperationOutcome repeat;
    auto again = openConnection();
    std::thread tablet([&] {
        repeat =
            executor::NamedOperations::perform(*again, static_cast<int>(RequestKind::PayTable), payment, key);
    });
    bool waiting = waitForALockWait();
    bool committed =
        exec("DELETE FROM orders_temp WHERE banso = '12'; UPDATE `table` SET trangthai = 'empty' "
             "WHERE name = '12'; INSERT INTO request_keys (request_key, kind, answer, thoigian) "
             "VALUES ('" +
             key + "', 17, '" + executor::encodeAnswer(firstAnswer) + "', NOW()); COMMIT");
    if (!committed) {
        mysql_query(first, "ROLLBACK");
    }
    tablet.join();
    ASSERT_TRUE(waiting);
    ASSERT_TRUE(committed);
    ASSERT_FALSE(repeat.failed) << repeat.message;
    EXPECT_EQ(repeat.rows, firstAnswer);
}

// The server may roll an operation's transaction back between two statements without the next
// statement failing (a node of a cluster does so for another node's commit to the same rows);
// here the transaction is ended from the side to stand for that. What follows would run and
// commit on its own: the operation must end as a conflict that is tried again, and must never
// commit.
TEST_F(RepeatedRequestsTest, AStatementAfterTheServerEndedTheTransactionIsAConflictAndNothingCommits) {
    MYSQL* handle = m_connection->handle();
    executor::OperationOutcome failure;
    {
        executor::Transaction transaction(handle);
        ASSERT_TRUE(transaction.started());
        ASSERT_TRUE(executor::run(*m_connection, "SELECT `id` FROM `table` WHERE `name` = '1' FOR UPDATE", {},
                                  failure))
            << failure.message;
        ASSERT_EQ(mysql_query(handle, "ROLLBACK"), 0);

        EXPECT_FALSE(
            executor::run(*m_connection, "SELECT `id` FROM `table` WHERE `name` = '2'", {}, failure));
        EXPECT_EQ(failure.serverError, 1213u) << failure.message;
        EXPECT_FALSE(transaction.commit()) << "a transaction the server ended was committed";
        executor::OperationOutcome commitFailure = m_connection->statementFailure("committing");
        EXPECT_EQ(commitFailure.serverError, 1213u) << commitFailure.message;
    }
    // The same inside a named operation's commit scope, as NamedOperations::perform commits.
    {
        executor::CommitScope scope(handle);
        executor::Transaction transaction(handle);
        ASSERT_TRUE(transaction.started());
        ASSERT_TRUE(transaction.commit());
        ASSERT_TRUE(scope.pending());
        ASSERT_EQ(mysql_query(handle, "ROLLBACK"), 0);
        EXPECT_FALSE(scope.commit());
    }
    // A fresh transaction on the same connection is not taken for the lost one.
    executor::Transaction next(handle);
    ASSERT_TRUE(next.started());
    EXPECT_TRUE(executor::run(*m_connection, "SELECT 1", {}, failure)) << failure.message;
    EXPECT_TRUE(next.commit());
}

// Two transactions that wait for each other: the server rolls the lighter one back, here the
// named operation, which then runs again and succeeds.
TEST_F(RepeatedRequestsTest, AnOperationChosenAsADeadlockVictimRunsAgain) {
    OperationOutcome added = perform(RequestKind::AddOrderLine, dish("1"));
    ASSERT_FALSE(added.failed) << added.message;
    std::string line = added.rows.at(0).at("id");

    // The other side holds the line (and enough changed rows to be the heavier transaction).
    MYSQL* other = m_database->connection();
    ASSERT_TRUE(exec("START TRANSACTION; UPDATE orders_temp SET nhanvien = 'Other' WHERE id = " + line +
                     "; INSERT INTO lydohuyxoa (name) VALUES ('a'), ('b'), ('c'), ('d'), ('e'), ('f')"));

    OperationOutcome quantity;
    std::thread tablet([&] { quantity = perform(RequestKind::SetLineQuantity, {"1", "3", line}); });
    // Wait until the operation holds the table and waits for the line.
    EXPECT_TRUE(waitForALockWait());
    // Now the other side wants the table row the operation holds: a deadlock.
    bool otherSurvived = exec("SELECT id FROM `table` WHERE name = '1' FOR UPDATE; COMMIT");
    if (!otherSurvived) {
        mysql_query(other, "ROLLBACK");
    }
    tablet.join();
    ASSERT_TRUE(otherSurvived) << "the server chose the other side; the operation was not tried again";
    EXPECT_FALSE(quantity.failed) << quantity.message;
    EXPECT_EQ(scalar("SELECT soluong FROM orders_temp WHERE id = " + line), "3");
}

} // namespace
