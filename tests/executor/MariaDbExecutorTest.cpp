/*
 * Drives the MariaDB executor through its public interface against a real test database and checks
 * what it reports back. A request goes out under a fresh id, the main-thread queue is drained, and
 * the listener stores the reports in the order they come. Tests then check the stored answer,
 * often together with what the tables hold. SetUp creates the executor without connecting it, so a
 * test that sends requests has to connect first. The later tests switch reads to the calling
 * thread and look at order, timeouts and destruction.
 */
#include "executor/MariaDbExecutor.h"
#include "core/MainThreadQueue.h"
#include "executor/ExecutorCode.h"
#include "executor/RequestKind.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

using executor::ExecutorCode;
using executor::RequestId;
using executor::RequestKind;
using testsupport::drainUntil;
using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

// What the executor reported, in order.
class RecordingListener final : public executor::SqlExecutorListener {
public:
    // One stored report, used for connects and requests alike. A success keeps failed at false,
    // code at 0 and the message empty, so a default Answer looks like a success without rows. That
    // is why run() records a test failure itself when no report comes.
    struct Answer {
        RequestId id = 0;
        bool failed = false;
        int code = 0;
        std::string message;
        engine::Rows rows;
    };

    void onConnected(RequestId id) override { connects.push_back({id, false, 0, "", {}}); }
    void onConnectFailed(RequestId id, int code, const std::string& message) override {
        connects.push_back({id, true, code, message, {}});
    }
    void onClosed() override { ++closes; }
    void onCloseFailed(int, const std::string&) override { ++closes; }
    void onExecuted(RequestId id, const engine::Rows& rows) override {
        answers.push_back({id, false, 0, "", rows});
    }
    void onExecuteFailed(RequestId id, int code, const std::string& message) override {
        answers.push_back({id, true, code, message, {}});
    }

    // Connect reports and request answers are kept in separate lists so that connectWith() and
    // run() can each wait for their own list to grow.
    std::vector<Answer> connects;
    std::vector<Answer> answers;
    int closes = 0;
};

class MariaDbExecutorTest : public ::testing::Test {
protected:
    // Skips the test when the environment names no server and stops it when the database cannot be
    // made; in both cases m_executor stays null. The executor is not connected yet, because some
    // tests try connect parameters of their own.
    void SetUp() override {
        std::string missing;
        auto server = TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        std::string error;
        m_database = TestDatabase::create(*server, "executor", TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(m_database) << error;
        m_executor = executor::MariaDbExecutor::create();
        m_executor->setListener(&m_listener);
    }
    void TearDown() override {
        // TearDown also runs after a skipped SetUp or after a test has reset the executor, so the
        // pointer may be null. The listener is detached here because m_listener is declared after
        // m_executor and is destroyed before it; a report in between would reach a dead object.
        if (m_executor) {
            m_executor->setListener(nullptr);
        }
    }

    executor::ConnectParameters parameters() const {
        const TestServer& server = m_database->server();
        return {server.host, server.port, m_database->name(), server.user, server.password, 4};
    }

    RecordingListener::Answer connectWith(const executor::ConnectParameters& p) {
        RequestId id = ++m_nextId;
        // Counting before the request goes out makes the wait end on a new report only, not on one
        // left from an earlier connect.
        std::size_t before = m_listener.connects.size();
        m_executor->connect(id, p);
        EXPECT_TRUE(drainUntil([&] { return m_listener.connects.size() > before; }));
        return m_listener.connects.empty() ? RecordingListener::Answer{} : m_listener.connects.back();
    }

    // The message is evaluated only when the check fails, and by then there is a report to read it
    // from. A fatal assertion leaves just this helper, so the calling test goes on after it.
    void connect() { ASSERT_FALSE(connectWith(parameters()).failed) << m_listener.connects.back().message; }

    RecordingListener::Answer run(RequestKind kind, std::vector<std::string> params) {
        // The int overload does the work, because BadRequestsFailWithTheirCodes has to send plain
        // numbers such as -1 as well.
        return run(static_cast<int>(kind), std::move(params));
    }
    RecordingListener::Answer run(int kind, std::vector<std::string> params) {
        RequestId id = ++m_nextId;
        std::size_t before = m_listener.answers.size();
        m_executor->execute(id, kind, std::move(params));
        EXPECT_TRUE(drainUntil([&] { return m_listener.answers.size() > before; }));
        // No new answer came within the wait, and back() would be an older one or undefined on an
        // empty list. The check above has already marked the test as failed, so an empty Answer is
        // enough here.
        if (m_listener.answers.size() <= before) {
            return {};
        }
        // Requests sent through run() wait for their answer one at a time, so the newest answer
        // must carry the id just given out. Another id would mean a late or doubled report.
        EXPECT_EQ(m_listener.answers.back().id, id);
        return m_listener.answers.back();
    }

    // Members are destroyed in reverse order: first the listener, then the executor, then the
    // database it is connected to. Keep m_database above m_executor so that the executor is gone
    // before its database is.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<executor::MariaDbExecutor> m_executor;
    RecordingListener m_listener;
    // Raised before each use, so the first id is 1 and none comes twice within a test. Connects
    // and requests share the counter.
    RequestId m_nextId = 0;
};

TEST_F(MariaDbExecutorTest, ReadingAnswersTheNamedColumnsAndLeavesNullOut) {
    connect();
    // One row covers both treatments of an optional column: ghichu is NULL and ghichu2 has a text.
    ASSERT_TRUE(
        m_database->exec("INSERT INTO orders_temp (items_id, tenhang, banso, thoigian, ghichu, ghichu2) "
                         "VALUES ('6', 'Phở Bò', 'T9', NOW(), NULL, 'ohne Zwiebeln')"));
    // The first parameter is the statement, the others name the wanted columns. Five are asked
    // for; ghichu is NULL and no_such_column does not exist, which leaves tenhang, ghichu2 and
    // BANSO, hence the size of 3 below.
    auto answer = run(RequestKind::ReadRows, {"SELECT * FROM orders_temp WHERE banso = 'T9'", "tenhang",
                                              "ghichu", "ghichu2", "no_such_column", "BANSO"});
    ASSERT_FALSE(answer.failed) << answer.message;
    ASSERT_EQ(answer.rows.size(), 1u);
    const engine::Row& row = answer.rows[0];
    EXPECT_EQ(row.at("tenhang"), "Phở Bò");
    EXPECT_EQ(row.at("ghichu2"), "ohne Zwiebeln");
    EXPECT_EQ(row.count("ghichu"), 0u) << "a NULL column is left out";
    EXPECT_EQ(row.count("no_such_column"), 0u);
    EXPECT_EQ(row.at("BANSO"), "T9") << "column names match regardless of case, keyed as asked";
    EXPECT_EQ(row.size(), 3u);

    // An empty result is a success without rows. Callers tell it from a failure by the failed
    // flag, not by the rows.
    auto none = run(RequestKind::ReadRows, {"SELECT id FROM orders_temp WHERE banso = 'nowhere'", "id"});
    EXPECT_FALSE(none.failed);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(MariaDbExecutorTest, ChangingAnswersOneRowOnlyWhenARowMatched) {
    connect();
    // The table is really called table, a reserved word in SQL, so the name needs its backquotes.
    // The text stops right before the value, and each request adds its own quoted name.
    const char* release = "UPDATE `table` SET from_tablet = 'Y', is_selling_on_tablet = 'N' WHERE name = ";
    auto changed = run(RequestKind::ChangeRows, {std::string(release) + "'3'"});
    ASSERT_FALSE(changed.failed) << changed.message;
    // A change reads no data, yet its answer holds one row as the sign that something matched.
    // MariaDB by default counts only rows whose values changed, which would be 0 for the repeated
    // statement below, so the answer has to go by matched rows.
    EXPECT_EQ(changed.rows.size(), 1u);
    // The same values again still match the row: a success, not a failure.
    EXPECT_EQ(run(RequestKind::ChangeRows, {std::string(release) + "'3'"}).rows.size(), 1u);
    auto unmatched = run(RequestKind::ChangeRows, {std::string(release) + "'no such table'"});
    EXPECT_FALSE(unmatched.failed);
    EXPECT_TRUE(unmatched.rows.empty()) << "a change that matched no row must not read as success";
    EXPECT_EQ(m_database->scalar("SELECT from_tablet FROM `table` WHERE name = '3'"), "Y");
}

TEST_F(MariaDbExecutorTest, BadRequestsFailWithTheirCodes) {
    connect();
    struct Case {
        int kind;
        std::vector<std::string> params;
        ExecutorCode code;
    };
    // The first six entries have a kind or parameters that fit no operation and must give
    // InvalidRequest. The last two are well formed as requests, but their SQL cannot be carried
    // out, which is StatementFailed.
    const std::vector<Case> cases{
        {0, {}, ExecutorCode::InvalidRequest},
        {1, {"UPDATE users SET tienbandau = 1", "extra"}, ExecutorCode::InvalidRequest},
        {2, {"SELECT 1"}, ExecutorCode::InvalidRequest},
        {25, {}, ExecutorCode::InvalidRequest},
        {-1, {}, ExecutorCode::InvalidRequest},
        {static_cast<int>(RequestKind::AddOrderLine), {"6", "TaiCho"}, ExecutorCode::InvalidRequest},
        {0, {"SELECT * FROM no_such_table", "id"}, ExecutorCode::StatementFailed},
        {1, {"UPDATE users SET tienbandau = 0; DROP TABLE users"}, ExecutorCode::StatementFailed},
    };
    for (const Case& c : cases) {
        auto answer = run(c.kind, c.params);
        EXPECT_TRUE(answer.failed) << "kind " << c.kind;
        EXPECT_EQ(answer.code, executor::toInt(c.code)) << "kind " << c.kind << ": " << answer.message;
        EXPECT_FALSE(answer.message.empty());
    }
    // Two of the cases try to write this column: the one with the extra parameter would leave
    // 1.00, and the batch would leave 0.00 if its first half ran. The demo value 150.00 shows that
    // neither did.
    EXPECT_EQ(m_database->scalar("SELECT tienbandau FROM users WHERE username = 'Minh Nguyễn'"), "150.00")
        << "statements are never run in batches";
}

TEST_F(MariaDbExecutorTest, ConnectFailuresCarryTheirCodesAndNeverThePassword) {
    const TestServer& server = m_database->server();
    struct Case {
        executor::ConnectParameters p;
        ExecutorCode code;
    };
    // The first three have an empty host, a port that is no number and an empty database name. The
    // fourth goes to a loopback port where nobody listens. The last two go to the real server,
    // which has to turn away a wrong password and an unknown database.
    const std::vector<Case> cases{
        {{"", server.port, m_database->name(), server.user, server.password, 3},
         ExecutorCode::InvalidConnectParameters},
        {{server.host, "port", m_database->name(), server.user, server.password, 3},
         ExecutorCode::InvalidConnectParameters},
        {{server.host, server.port, "", server.user, server.password, 3},
         ExecutorCode::InvalidConnectParameters},
        {{"127.0.0.1", testsupport::unusedLoopbackPort(), m_database->name(), server.user, server.password,
          3},
         ExecutorCode::ServerUnreachable},
        {{server.host, server.port, m_database->name(), server.user, server.password + "-wrong", 3},
         ExecutorCode::DatabaseRefused},
        {{server.host, server.port, "no_such_database_here", server.user, server.password, 3},
         ExecutorCode::DatabaseRefused},
    };
    for (const Case& c : cases) {
        auto started = std::chrono::steady_clock::now();
        auto answer = connectWith(c.p);
        EXPECT_TRUE(answer.failed) << c.p.host << ":" << c.p.port;
        EXPECT_EQ(answer.code, executor::toInt(c.code)) << answer.message;
        // The wrong password is the right one with an ending added, so this search finds either of
        // them in a message.
        EXPECT_EQ(answer.message.find(server.password), std::string::npos)
            << "the password leaked into a message";
        // The limit is the case's own connect timeout plus 2 seconds of slack, for example 5
        // seconds for a timeout of 3. A failed connect has to be reported within it.
        EXPECT_LT(std::chrono::steady_clock::now() - started,
                  std::chrono::seconds(c.p.connectTimeoutSeconds + 2));
    }
    // Without a connection a request fails instead of waiting.
    auto answer = run(RequestKind::ReadRows, {"SELECT 1 AS one", "one"});
    // All connects above failed, so there is no connection to use. The code is StatementFailed and
    // not InvalidRequest, because the request itself is well formed.
    EXPECT_TRUE(answer.failed);
    EXPECT_EQ(answer.code, executor::toInt(ExecutorCode::StatementFailed));
}

// Fifteen counts from 1 cent up to 500 euros, then the number of pieces and the total.
std::vector<std::string> cashValues(std::vector<std::string> head, const std::vector<int>& counts,
                                    const std::string& pieces, const std::string& total) {
    // The order is fixed: the head, one text per count, then pieces and total. With one name as
    // the head that makes 1 + 15 + 2 = 18 values, with the three leading values of a template 20.
    for (int count : counts) {
        head.push_back(std::to_string(count));
    }
    head.push_back(pieces);
    head.push_back(total);
    return head;
}

// 2 x 1 cent, 5 x 50 cent, 10 x 2 euros, 3 x 20 euros, 1 x 50 euros: 21 pieces, 132.52 euros.
const std::vector<int> CountedPieces{2, 0, 0, 0, 0, 5, 0, 10, 0, 0, 3, 1, 0, 0, 0};

TEST_F(MariaDbExecutorTest, RecordingTheOpeningCashChangesTheUserAndLogsThePieces) {
    connect();
    auto answer =
        run(RequestKind::RecordOpeningCash, cashValues({"Anna Schäfer"}, CountedPieces, "21", "132.52"));
    ASSERT_FALSE(answer.failed) << answer.message;
    ASSERT_EQ(answer.rows.size(), 1u);
    EXPECT_EQ(answer.rows[0].at("tienbandau"), "132.52");
    EXPECT_EQ(m_database->scalar("SELECT tienbandau FROM users WHERE username = 'Anna Schäfer'"), "132.52");
    // The answer alone would not prove the write, so the user's row and the log row are both read
    // back. The counts must land in the right columns: the sixth, 5, belongs to 50cent, the
    // eighth, 10, to 2eur and the twelfth, 1, to 50eur.
    auto logged = m_database->query("SELECT * FROM users_tienbandau WHERE username = 'Anna Schäfer'");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].at("1cent"), "2");
    EXPECT_EQ(logged[0].at("50cent"), "5");
    EXPECT_EQ(logged[0].at("2eur"), "10");
    EXPECT_EQ(logged[0].at("50eur"), "1");
    EXPECT_EQ(logged[0].at("totalnumbers"), "21");
    EXPECT_EQ(logged[0].at("totalmoney"), "132.52");

    // An unknown user changes nothing and answers no rows.
    auto nobody = run(RequestKind::RecordOpeningCash, cashValues({"Nobody"}, CountedPieces, "21", "132.52"));
    EXPECT_FALSE(nobody.failed);
    EXPECT_TRUE(nobody.rows.empty());
    // Totals that disagree with the pieces, or malformed values, are refused and change nothing.
    for (auto params :
         {cashValues({"Minh Nguyễn"}, CountedPieces, "21", "132.51"),
          cashValues({"Minh Nguyễn"}, CountedPieces, "20", "132.52"),
          cashValues({"Minh Nguyễn"}, {2, 0, 0, 0, 0, -5, 0, 10, 0, 0, 3, 1, 0, 0, 0}, "11", "128.02"),
          std::vector<std::string>{"Minh Nguyễn", "1", "2"}}) {
        // The first total is one cent short of 132.52 and the second piece count one short of 21.
        // The third list holds a negative count, and the last has 3 values instead of 18. The sums
        // are thus worked out again from the counts, not taken from the caller.
        auto refused = run(RequestKind::RecordOpeningCash, params);
        EXPECT_TRUE(refused.failed);
        EXPECT_EQ(refused.code, executor::toInt(ExecutorCode::InvalidRequest)) << refused.message;
    }
    EXPECT_EQ(m_database->scalar("SELECT tienbandau FROM users WHERE username = 'Minh Nguyễn'"), "150.00");
    // The one log row is the entry from the first request; neither the unknown user nor the
    // refused requests may have left another.
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM users_tienbandau"), "1");
}

TEST_F(MariaDbExecutorTest, SavingACashTemplateOverwritesItsPositionOrCreatesIt) {
    connect();
    // The id is read first because an overwrite must answer this same id. In the request it stands
    // between the name and the position.
    std::string before = m_database->scalar("SELECT id FROM users_tienbandau_template WHERE `offset` = 2");
    auto saved = run(RequestKind::SaveCashTemplate,
                     cashValues({"Thomas Müller", before, "2"}, CountedPieces, "21", "132.52"));
    ASSERT_FALSE(saved.failed) << saved.message;
    ASSERT_EQ(saved.rows.size(), 1u);
    EXPECT_EQ(saved.rows[0].at("id"), before);
    auto row = m_database->query("SELECT * FROM users_tienbandau_template WHERE `offset` = 2");
    ASSERT_EQ(row.size(), 1u);
    // The eleventh count, 3, belongs to 20eur and the thirteenth, 0, to 100eur; a shift by one
    // column would show here.
    EXPECT_EQ(row[0].at("20eur"), "3");
    EXPECT_EQ(row[0].at("100eur"), "0");
    EXPECT_EQ(row[0].at("totalmoney"), "132.52");

    // With position 4 cleared and an empty id in the request there is no row to overwrite, so one
    // has to be inserted and its new id answered.
    ASSERT_TRUE(m_database->exec("DELETE FROM users_tienbandau_template WHERE `offset` = 4"));
    auto created = run(RequestKind::SaveCashTemplate,
                       cashValues({"Thomas Müller", "", "4"}, CountedPieces, "21", "132.52"));
    ASSERT_FALSE(created.failed) << created.message;
    ASSERT_EQ(created.rows.size(), 1u);
    EXPECT_EQ(m_database->scalar("SELECT id FROM users_tienbandau_template WHERE `offset` = 4"),
              created.rows[0].at("id"));
    // A save that inserted a row too many would push the count past 4.
    EXPECT_EQ(m_database->scalar("SELECT COUNT(*) FROM users_tienbandau_template"), "4");

    // These requests differ from the accepted one for position 4 in nothing but the position, so
    // only the position can be the reason for the refusal.
    for (const char* position : {"0", "5", "x"}) {
        auto refused = run(RequestKind::SaveCashTemplate,
                           cashValues({"Thomas Müller", "", position}, CountedPieces, "21", "132.52"));
        EXPECT_EQ(refused.code, executor::toInt(ExecutorCode::InvalidRequest)) << position;
    }
}

TEST_F(MariaDbExecutorTest, ReportsOfADestroyedExecutorNeverArrive) {
    connect();
    // The statement sleeps 0.2 seconds, so the executor is destroyed while the request is
    // unfinished. The listener is still attached, so the silence has to come from the executor and
    // not from setListener(nullptr).
    m_executor->execute(++m_nextId, 0, {"SELECT SLEEP(0.2) AS s", "s"});
    m_executor.reset();
    // A report already queued for this thread would be delivered now. Without draining, the check
    // below would pass even if one were waiting.
    testsupport::drainFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(m_listener.answers.empty());
}

// Reads carried out on the calling thread answer exactly what the worker answers: rows, an empty
// result, a refused statement, a second statement in one request.
TEST_F(MariaDbExecutorTest, ReadsOnTheCallingThreadAnswerAsTheWorkerDoes) {
    ASSERT_TRUE(
        m_database->exec("INSERT INTO orders_temp (items_id, tenhang, banso, thoigian, ghichu, ghichu2) "
                         "VALUES ('6', 'Phở Bò', 'T9', NOW(), NULL, 'ohne Zwiebeln'), "
                         "('9', 'Bún Chả', 'T9', NOW(), 'scharf', NULL)"));
    // Each entry is a statement followed by column names. The checks after the loops pick entries
    // 0, 3, 4 and 6 by index, so a request added in between shifts those numbers.
    const std::vector<std::vector<std::string>> requests{
        {"SELECT * FROM orders_temp WHERE banso = 'T9' ORDER BY id", "tenhang", "ghichu", "ghichu2", "BANSO",
         "no_such_column"},
        {"SELECT * FROM orders_temp WHERE banso = 'T9' ORDER BY id"},
        {"SELECT id FROM orders_temp WHERE banso = 'nowhere'", "id"},
        {"SELECT * FROM no_such_table", "id"},
        {"SELECT 1 AS one; DROP TABLE users", "one"},
        {"UPDATE users SET tienbandau = tienbandau WHERE 1 = 0"},
        // A long answer, let go on the worker after the screen had it; the next read follows.
        {"SELECT seq, CONCAT('Tisch ', seq) AS name FROM seq_1_to_1500", "seq", "name"},
        {"SELECT 7 AS seven", "seven"},
    };
    // The worker's answers are the standard for the second pass. Both passes must see the same
    // data, so no request here may change any: the UPDATE matches no row, and the DROP sits in a
    // batch that is refused.
    std::vector<RecordingListener::Answer> onWorker;
    connect();
    for (const auto& request : requests) {
        onWorker.push_back(run(RequestKind::ReadRows, request));
    }
    m_executor->readOnCallingThread(true);
    for (std::size_t i = 0; i < requests.size(); ++i) {
        auto here = run(RequestKind::ReadRows, requests[i]);
        EXPECT_EQ(here.failed, onWorker[i].failed) << requests[i][0];
        EXPECT_EQ(here.code, onWorker[i].code) << requests[i][0];
        EXPECT_EQ(here.message, onWorker[i].message) << requests[i][0];
        EXPECT_EQ(here.rows, onWorker[i].rows) << requests[i][0];
    }
    // Comparing the two passes would also accept answers that are equally wrong, so a few are
    // checked by value. The 1500 rows are asserted because the next line reads index 1499, the
    // last one.
    EXPECT_EQ(onWorker[0].rows.size(), 2u);
    ASSERT_EQ(onWorker[6].rows.size(), 1500u);
    EXPECT_EQ(onWorker[6].rows[1499].at("name"), "Tisch 1500");
    EXPECT_TRUE(onWorker[3].failed);
    EXPECT_TRUE(onWorker[4].failed) << "statements are never run in batches";
    // Once the answers are in, no socket may still be watched for a read that is over.
    EXPECT_FALSE(engine::MainThreadQueue::instance().watchingSocket());
    EXPECT_NE(m_database->scalar("SELECT COUNT(*) FROM users"), "") << "the users are still there";
}

// The calling thread never waits for the server: the request returns at once, what is asked
// meanwhile runs after it in order, and a server that stays silent ends in the unreachable
// failure after the read timeout instead of a thread that hangs.
TEST_F(MariaDbExecutorTest, AReadOnTheCallingThreadNeverWaitsForTheServer) {
    executor::ConnectParameters quick = parameters();
    // One second lies between the sleep of 0.6 seconds, which must succeed, and the one of 3
    // seconds further down, which must time out.
    quick.readWriteTimeoutSeconds = 1;
    ASSERT_FALSE(connectWith(quick).failed);
    m_executor->readOnCallingThread(true);
    using Clock = std::chrono::steady_clock;
    const auto before = Clock::now();
    const RequestId slow = ++m_nextId;
    m_executor->execute(slow, 0, {"SELECT SLEEP(0.6) AS s", "s"});
    const RequestId change = ++m_nextId;
    m_executor->execute(change, 1, {"UPDATE users SET tienbandau = 42 WHERE username = 'Minh Nguyễn'"});
    // Both calls together get 0.3 seconds, half the time the first statement sleeps, so an
    // execute() that blocks cannot pass.
    EXPECT_LT(Clock::now() - before, std::chrono::milliseconds(300)) << "the calling thread waited";
    // The reply is still outstanding, so the main-thread queue has to be watching a socket for it.
    EXPECT_TRUE(engine::MainThreadQueue::instance().watchingSocket());
    ASSERT_TRUE(drainUntil([&] { return m_listener.answers.size() == 2; }));
    // The change was asked for while the read still slept. If it overtook the read, its id would
    // stand first.
    EXPECT_EQ(m_listener.answers[0].id, slow);
    EXPECT_FALSE(m_listener.answers[0].failed) << m_listener.answers[0].message;
    EXPECT_EQ(m_listener.answers[1].id, change);
    EXPECT_FALSE(m_listener.answers[1].failed) << m_listener.answers[1].message;
    EXPECT_EQ(m_database->scalar("SELECT tienbandau FROM users WHERE username = 'Minh Nguyễn'"), "42.00");

    // The server would answer after 3 seconds but the limit is 1, so the wait ends first. The code
    // tells this apart from SQL the server refused.
    auto silent = run(RequestKind::ReadRows, {"SELECT SLEEP(3) AS s", "s"});
    EXPECT_TRUE(silent.failed);
    EXPECT_EQ(silent.code, executor::toInt(ExecutorCode::ServerUnreachable)) << silent.message;
    EXPECT_FALSE(engine::MainThreadQueue::instance().watchingSocket());
    // Connected again, the next read is answered.
    connect();
    // Reading the column seven also shows that this answer belongs to this request and is not a
    // late reply to the SLEEP that timed out.
    auto after = run(RequestKind::ReadRows, {"SELECT 7 AS seven", "seven"});
    ASSERT_EQ(after.rows.size(), 1u) << after.message;
    EXPECT_EQ(after.rows[0].at("seven"), "7");
}

// An executor that goes while its read is on its way stops waiting at once and reports nothing.
TEST_F(MariaDbExecutorTest, AnExecutorGoneDuringAReadOnTheCallingThreadLeavesNoWaitBehind) {
    connect();
    m_executor->readOnCallingThread(true);
    m_executor->execute(++m_nextId, 0, {"SELECT SLEEP(5) AS s", "s"});
    // Fatal, because the checks below mean nothing unless the read is really under way.
    ASSERT_TRUE(engine::MainThreadQueue::instance().watchingSocket());
    const auto before = std::chrono::steady_clock::now();
    m_executor.reset();
    // The statement sleeps 5 seconds, so a destructor that waited for its end would go past the
    // limit of 3.
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    EXPECT_FALSE(engine::MainThreadQueue::instance().watchingSocket());
    testsupport::drainFor(std::chrono::milliseconds(100));
    EXPECT_TRUE(m_listener.answers.empty());
}

} // namespace
