/*
 * Drives DatabaseUtils against a list of server addresses and checks when a failed request moves
 * the tablet to the next address and when it stays. The fixture installs hooks that supply the
 * selected address, record popups and reports of failed addresses, and advance the selection;
 * Screen collects the answers. A test fills the address list, sends a request and waits until it
 * has ended, then compares those records. Relay stands between tablet and server where the link
 * has to break at a chosen moment. Database checks go through the fixture's own TestDatabase, so
 * they still work when the tablet's link is gone.
 */
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "executor/ExecutorCode.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>
#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using testsupport::drainUntil;
using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

// The callbacks report plain integers, so the enum value is converted once for the comparisons
// below.
constexpr int kUnreachable = executor::toInt(executor::ExecutorCode::ServerUnreachable);

// Records callbacks in the order they arrive. Connection and query failures share one list, so
// comparing it with a single code also shows that a request was not reported as failed twice.
class Screen final : public DatabaseUtilsDelegate {
public:
    void onFinishConnectingDatabaseCallback() override { ++connected; }
    void onFailConnectingDatabaseCallback(int code, const std::string&) override { failures.push_back(code); }
    void onFinishClosingConnectionCallback() override {}
    void onFailClosingConnectionCallback(int code, const std::string&) override { failures.push_back(code); }
    void onFinishExecutingQueryCallback(const engine::Rows& rows) override { results.push_back(rows); }
    void onFailExecutingQueryCallback(int code, const std::string&) override { failures.push_back(code); }

    int connected = 0;
    std::vector<engine::Rows> results;
    std::vector<int> failures;
};

// A loopback relay between the tablet and the test server, standing for a node of a cluster
// whose link breaks. With loseCommitAnswer set, the server still receives a COMMIT, but its
// answer never reaches the tablet: the relay drops the link instead, as a node that dies right
// after committing does.
class Relay {
public:
    // Takes just a port, because carry connects to the loopback address. The argument must be a
    // number, or std::stoi throws.
    explicit Relay(std::string upstreamPort) : m_upstreamPort(std::stoi(upstreamPort)) {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The port was left at zero, so the system picks a free one. If bind or listen fails,
        // m_port stays empty and no thread is started; a test therefore checks port() before using
        // the relay.
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listener, 8) != 0) {
            return;
        }
        socklen_t length = sizeof address;
        // Asks which port the system chose. This and m_port are done before the acceptor thread
        // starts, so the thread does not run alongside a write to m_port.
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = std::to_string(ntohs(address.sin_port));
        m_acceptor = std::thread([this] { acceptLinks(); });
    }
    ~Relay() {
        // The order matters. The flag is set first so that the loops end, then shutdown wakes the
        // blocked accept. The acceptor is joined before m_links is walked, so no link can be added
        // meanwhile. The links notice the flag at their next poll timeout, and carry does not take
        // the mutex held here, so joining under it cannot deadlock.
        m_stopping = true;
        shutdown(m_listener, SHUT_RDWR);
        close(m_listener);
        if (m_acceptor.joinable()) {
            m_acceptor.join();
        }
        std::lock_guard lock(m_mutex);
        for (std::thread& link : m_links) {
            link.join();
        }
    }
    const std::string& port() const { return m_port; }

    // Atomic because the test's thread sets or reads these while the link threads use them.
    std::atomic<bool> loseCommitAnswer{false};
    std::atomic<int> answersLost{0};

private:
    void acceptLinks() {
        while (!m_stopping) {
            int client = accept(m_listener, nullptr, nullptr);
            // A negative result is how the shutdown in the destructor ends this loop.
            if (client < 0) {
                return;
            }
            std::lock_guard lock(m_mutex);
            // The socket is captured by value and belongs to carry from here on, which closes it
            // on its early return as well as at its end. A thread per link lets the tablet
            // reconnect while an earlier link is still winding down.
            m_links.emplace_back([this, client] { carry(client); });
        }
    }

    void carry(int client) {
        int server = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(static_cast<uint16_t>(m_upstreamPort));
        // Closing the client end passes the failure on: the tablet sees a link that drops.
        if (connect(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            close(client);
            close(server);
            return;
        }
        // Kept per link, so a COMMIT on one link does not cut another.
        bool commitSent = false;
        char buffer[65536];
        pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
        while (!m_stopping) {
            // The timeout of 100 milliseconds bounds how long a quiet link takes to notice
            // m_stopping; without it the destructor could wait on an idle connection.
            if (poll(ends, 2, 100) <= 0) {
                continue;
            }
            // Tests for whatever event was reported, not just for data: on a hangup, read returns
            // zero or an error and the link ends.
            if (ends[0].revents) {
                ssize_t n = read(client, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                // A query packet: the command byte 3, then the statement.
                if (loseCommitAnswer && std::string(buffer, static_cast<std::size_t>(n))
                                                .find("\x03"
                                                      "COMMIT") != std::string::npos) {
                    // The marker is split into two adjacent literals because a hex escape takes in
                    // as many hex digits as follow, and the C of COMMIT is one.
                    commitSent = true;
                }
                // The packet is forwarded even when it holds the COMMIT, since the server has to
                // carry it out. A short write ends the link, because the bytes left over would be
                // missing from the stream.
                if (write(server, buffer, static_cast<std::size_t>(n)) != n) {
                    break;
                }
            }
            if (ends[1].revents) {
                ssize_t n = read(server, buffer, sizeof buffer);
                if (n <= 0) {
                    break;
                }
                // The server's first bytes after the COMMIT are read and dropped. The count goes
                // up before the sockets are closed below, so a test that has seen the link break
                // also sees the loss counted. Leaving the loop makes it one per link.
                if (commitSent) {
                    ++answersLost;
                    break;
                }
                if (write(client, buffer, static_cast<std::size_t>(n)) != n) {
                    break;
                }
            }
        }
        close(client);
        close(server);
    }

    int m_upstreamPort;
    int m_listener = -1;
    std::string m_port;
    std::atomic<bool> m_stopping{false};
    std::thread m_acceptor;
    std::mutex m_mutex;
    std::vector<std::thread> m_links;
};

// The bridge with the tablet's own address list (no --server address): the provider answers the
// selected address and the failover hook records what it was told and moves to the next.
class ServerFailoverTest : public ::testing::Test {
protected:
    // Without a configured server the tests are skipped, not failed. TearDown still runs after a
    // skip and works on state that was not filled.
    void SetUp() override {
        std::string missing;
        auto found = TestServer::fromEnvironment(&missing);
        if (!found) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        server = *found;
        std::string error;
        database = TestDatabase::create(server, "failover", TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(database) << error;
        // DatabaseUtils keeps its state and hooks in static members shared by the tests of a
        // process, so it is cleared before the hooks are installed.
        DatabaseUtils::reset();
        // Returns the key in brackets, so the tests compare keys and do not depend on the wording
        // or language of a message.
        DatabaseUtils::setTextLookup([](const std::string& key) { return "[" + key + "]"; });
        DatabaseUtils::setFailurePresenter(
            [this](const std::string&, const std::string& message) { popups.push_back(message); });
        // The list is read when an address is needed, so a test can fill it after SetUp. It must
        // do so before its first request, because at() throws on an empty list.
        DatabaseUtils::setServerAddressProvider([this] { return addresses.at(selected); });
        // Moves on only if the failed address is still the selected one, so a late report about an
        // address already left does not skip a good one. The index wraps: with two addresses,
        // index 1 is followed by (1 + 1) % 2 = 0.
        DatabaseUtils::setServerFailover([this](const std::string& failed) {
            told.push_back(failed);
            if (addresses.at(selected) == failed) {
                selected = (selected + 1) % addresses.size();
            }
        });
        InstallationSettings& settings = InstallationSettings::instance();
        // No "server" setting is made, which leaves the choice to the address provider. The last
        // part of the second test sets one to show the difference.
        settings.clear();
        settings.set("port", server.port);
        settings.set("database", database->name());
        settings.set("username", server.user);
        settings.set("password", server.password);
        settings.set("connect_timeout", "3");
    }
    void TearDown() override {
        // The hooks capture this fixture, so they have to be gone before it is destroyed.
        DatabaseUtils::reset();
        InstallationSettings::instance().clear();
    }

    std::string direct() const { return server.host + ":" + server.port; }

    // One request as a screen sends it; waits for its answer or failure.
    void request(int kind, const std::vector<std::string>& params) {
        // The delegate is set again for each request, so the answer reaches this test's Screen.
        DatabaseUtils::delegate = &screen;
        DatabaseUtils::executeQueryType(kind, params);
        // Runs the pending work until the request is over. A failed ASSERT leaves just this
        // helper, so the caller goes on to its own checks.
        ASSERT_TRUE(drainUntil([] { return !DatabaseUtils::isQuerying; }));
    }
    // A request that succeeds wherever the server answers, whatever the table holds.
    void read() { request(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT COUNT(*) AS n FROM `table`", "n"}); }

    TestServer server;
    std::unique_ptr<TestDatabase> database;
    Screen screen;
    std::vector<std::string> addresses;
    std::size_t selected = 0;
    std::vector<std::string> told;
    std::vector<std::string> popups;
};

TEST_F(ServerFailoverTest, ARequestThatFindsNoServerFailsWithThePopupAndTheNextGoesToTheNextAddress) {
    // Nothing listens on this port, so the address stands for a server that is down.
    const std::string closed = "127.0.0.1:" + testsupport::unusedLoopbackPort();
    addresses = {closed, direct()};

    read();
    // The request is not repeated by itself on the next address: it fails with one popup, and the
    // move serves the request after it.
    EXPECT_EQ(screen.failures, std::vector<int>{kUnreachable});
    EXPECT_EQ(popups, std::vector<std::string>{"[error_connect_to_server_failed]"});
    EXPECT_TRUE(screen.results.empty());
    EXPECT_EQ(told, std::vector<std::string>{closed});
    EXPECT_EQ(selected, 1u);

    read();
    ASSERT_EQ(screen.results.size(), 1u);
    // The second request went to the new address, and the report list did not grow, so reaching a
    // working server does not count as a failure.
    EXPECT_EQ(DatabaseUtils::url, direct());
    EXPECT_EQ(told.size(), 1u);
}

// Only a request that could not reach the tablet's own server moves it on.
TEST_F(ServerFailoverTest, ARefusedStatementAConnectionTestOrAServerGivenForTheRunStays) {
    const std::string closed = "127.0.0.1:" + testsupport::unusedLoopbackPort();
    struct Case {
        const char* what;
        std::vector<std::string> list;
        bool statementOnly; // a request the server refuses; otherwise a connection test
        int failure;
    };
    // In the first case the selected server is up and answers with an error, so moving would not
    // help. In the second the server is down, but no request is waiting for it.
    const Case cases[] = {
        {"a statement the server refuses",
         {direct(), closed},
         true,
         executor::toInt(executor::ExecutorCode::StatementFailed)},
        {"a connection test without a request", {closed, direct()}, false, kUnreachable},
    };
    // The cases share one fixture, so selection and records are reset by hand; otherwise the
    // failures of the first case would show up in the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addresses = c.list;
        selected = 0;
        told.clear();
        screen.failures.clear();
        if (c.statementOnly) {
            request(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT nothing FROM no_such_table", "nothing"});
        } else {
            DatabaseUtils::delegate = &screen;
            DatabaseUtils::connectDatabase();
            // No query is pending here, so the wait is for the connection attempt and not for
            // isQuerying.
            ASSERT_TRUE(drainUntil([] { return !DatabaseUtils::isConnectInFlight(); }));
        }
        EXPECT_EQ(screen.failures, std::vector<int>{c.failure});
        EXPECT_TRUE(told.empty());
        EXPECT_EQ(selected, 0u);
    }

    // A server given for this run is not the tablet's to move away from.
    InstallationSettings::instance().set("server", "127.0.0.1");
    InstallationSettings::instance().set("port", testsupport::unusedLoopbackPort());
    // The selected entry would answer, so the failure below shows that the given server was used
    // in place of the list.
    addresses = {direct(), closed};
    screen.failures.clear();
    read();
    EXPECT_EQ(screen.failures, std::vector<int>{kUnreachable});
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(selected, 0u);
}

// A statement waiting for the lock another tablet holds on the same table ends as busy before
// the read timeout; the server is up, so the tablet stays on it, and the next request is
// answered there once the lock is gone.
TEST_F(ServerFailoverTest, ALockWaitEndsAsBusyBeforeTheReadTimeoutAndTheTabletStays) {
    const std::string closed = "127.0.0.1:" + testsupport::unusedLoopbackPort();
    addresses = {direct(), closed};
    InstallationSettings::instance().set("read_write_timeout", "5");
    // A request that succeeds comes first, so a later failure is due to the lock and not to a
    // server out of reach.
    read();
    ASSERT_EQ(screen.results.size(), 1u);

    std::string error;
    MYSQL* other = TestDatabase::connect(server, database->name(), &error);
    ASSERT_NE(other, nullptr) << error;
    // A second session takes row locks with FOR UPDATE and keeps them until its ROLLBACK. Its
    // result has to be fetched and freed, or the client library would refuse the next command on
    // this connection.
    ASSERT_EQ(mysql_query(other, "START TRANSACTION"), 0);
    ASSERT_EQ(mysql_query(other, "SELECT * FROM `table` FOR UPDATE"), 0);
    mysql_free_result(mysql_store_result(other));

    const auto started = std::chrono::steady_clock::now();
    // Assigning the column to itself still needs the row locks but leaves the data as it was.
    request(DatabaseUtils::QUERY_TYPE_UPDATE, {"UPDATE `table` SET `trangthai` = `trangthai`"});
    const auto took = std::chrono::steady_clock::now() - started;
    // The read timeout is set to 5 seconds, so 4.5 leaves half a second to tell a lock wait that
    // ended by itself from a read that timed out.
    EXPECT_LT(took, std::chrono::milliseconds(4500)) << "the lock wait ran into the read timeout";
    EXPECT_EQ(screen.failures, std::vector<int>{executor::toInt(executor::ExecutorCode::ServerBusy)});
    EXPECT_EQ(popups, std::vector<std::string>{"[error_table_busy]"});
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(selected, 0u);

    // Ending the transaction releases the locks, which the repeated update below needs.
    mysql_query(other, "ROLLBACK");
    mysql_close(other);
    request(DatabaseUtils::QUERY_TYPE_UPDATE, {"UPDATE `table` SET `trangthai` = `trangthai`"});
    // Still the one failure from before, so the repeat went through on the same server.
    EXPECT_EQ(screen.failures.size(), 1u);
    EXPECT_EQ(told.size(), 0u);
}

// A payment whose answer is lost when the first node dies after committing: the tablet moves on
// to the next node, the waiter pays again, and the repeat answers the payment made instead of
// paying the table a second time.
TEST_F(ServerFailoverTest, APaymentRepeatedOnTheNextServerIsAnsweredNotPaidTwice) {
    Relay relay(server.port);
    ASSERT_FALSE(relay.port().empty());
    // The relay comes first, so the tablet starts on it; the second entry reaches the same server
    // directly. Both nodes thus share one set of data, as a cluster would.
    addresses = {"127.0.0.1:" + relay.port(), direct()};
    // The server's year is used, not the test machine's, because it names the receipt table that
    // is counted.
    const std::string year = database->scalar("SELECT YEAR(CURDATE())");
    // What table 12 owes is worked out from its rows: deleted lines, lines of no portions and
    // course titles (1001) count as zero, then the discount in percent is taken off and the result
    // rounded once to cents.
    const std::string amount = database->scalar(
        "SELECT ROUND(SUM(IF(danhdaubixoa <> 'Y' AND soluong <> 0 AND items_id <> '1001', thanhtien, 0)) * "
        "(100 - (SELECT giam FROM `table` WHERE name = '12')) / 100, 2) FROM orders_temp WHERE banso = '12'");
    ASSERT_FALSE(amount.empty());
    // The table may already hold receipts, so the checks compare with this count plus one and not
    // with a fixed number.
    const std::string receiptsBefore = database->scalar("SELECT COUNT(*) FROM orders_" + year);
    // The same list is sent both times, so the repeat matches the first payment value for value.
    const std::vector<std::string> payment{"12",           "0",       "T1",  "true",   "BON", "false", "0",
                                           "Anna Schäfer", "TienMat", "2",   "TaiCho", "",    amount,  "0.00",
                                           "0.00",         "0.00",    "0.00"};

    read(); // the first node answers as long as it lives
    ASSERT_EQ(screen.results.size(), 1u);
    // Set after the first read, so the link is known to work and the payment's COMMIT is the one
    // that loses its answer.
    relay.loseCommitAnswer = true;
    request(DatabaseUtils::QUERY_TYPE_PAY_TABLE, payment);
    EXPECT_EQ(relay.answersLost.load(), 1);
    // To the tablet a lost answer looks like a server out of reach, though the payment has gone
    // through.
    EXPECT_EQ(screen.failures, std::vector<int>{kUnreachable});
    EXPECT_EQ(popups.size(), 1u);
    EXPECT_EQ(selected, 1u);
    // The payment was made on the server before its answer was lost.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM orders_temp WHERE banso = '12'"), "0");
    // Exactly one receipt was written and the table's lines are gone, which is the state the
    // repeated payment will find.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM orders_" + year),
              std::to_string(std::stoi(receiptsBefore) + 1));

    request(DatabaseUtils::QUERY_TYPE_PAY_TABLE, payment);
    EXPECT_EQ(DatabaseUtils::url, direct());
    // The first result is from the read, the second from the repeated payment. Had the repeat
    // failed, for instance for want of open lines, there would be just one.
    ASSERT_EQ(screen.results.size(), 2u);
    EXPECT_FALSE(screen.results.back().empty()) << "the repeat answers the payment made";
    // The count is the same as after the first payment, so the repeat wrote no second receipt.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM orders_" + year),
              std::to_string(std::stoi(receiptsBefore) + 1));
}

} // namespace
