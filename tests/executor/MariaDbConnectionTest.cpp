/*
 * Two rules of MariaDbConnection are checked without a database server: which host names count as
 * this machine, and that a run limited to loopback refuses any other address. The second test
 * steers that limit and its log through environment variables, which belong to the whole process,
 * so it saves them first and restores them before checking anything.
 */
#include "executor/MariaDbConnection.h"
#include "executor/ExecutorCode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

using executor::MariaDbConnection;

namespace {

struct HostCase {
    const char* host;
    bool loopback;
};

class LoopbackHostTest : public ::testing::TestWithParam<HostCase> {};

TEST_P(LoopbackHostTest, OnlyAddressesOnThisMachineAreLoopback) {
    EXPECT_EQ(MariaDbConnection::isLoopbackHost(GetParam().host), GetParam().loopback) << GetParam().host;
}

INSTANTIATE_TEST_SUITE_P(Hosts, LoopbackHostTest,
                         ::testing::Values(HostCase{"127.0.0.1", true}, HostCase{"127.1.2.3", true},
                                           HostCase{"::1", true}, HostCase{"localhost", true},
                                           HostCase{"192.168.1.100", false}, HostCase{"10.0.0.9", false},
                                           HostCase{"128.0.0.1", false}, HostCase{"127.0.0.1.example", false},
                                           HostCase{"db.restaurant.lan", false},
                                           HostCase{"::ffff:10.0.0.1", false}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so ::1 becomes __1. The cast is there because isalnum must
                             // not be given a negative value.
                             std::string name;
                             for (const char* c = info.param.host; *c; ++c) {
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

// Under the test run's network rule a LAN address is refused before anything is sent.
TEST(MariaDbConnectionTest, ALanAddressIsRefusedWhenTheRunIsLoopbackOnly) {
    const char* before = std::getenv("DUNMO_LOOPBACK_ONLY");
    // Copied at once, since setenv may invalidate the pointer. Afterwards the pointer is only
    // tested for null, to tell an unset variable from an empty one.
    std::string saved = before ? before : "";
    setenv("DUNMO_LOOPBACK_ONLY", "1", 1);
    // This refusal is the point of the test, not a run that tried to leave the machine; it is
    // written to a log of its own.
    const char* runLog = std::getenv("DUNMO_NETWORK_LOG");
    std::string savedLog = runLog ? runLog : "";
    // The process id keeps test runs going on at the same time out of each other's log.
    std::string ownLog = testing::TempDir() + "dunmo-network-" + std::to_string(::getpid()) + ".log";
    setenv("DUNMO_NETWORK_LOG", ownLog.c_str(), 1);
    executor::ConnectParameters parameters;
    parameters.host = "192.168.1.100";
    parameters.port = "3306";
    parameters.database = "tovni";
    parameters.username = "root";
    parameters.password = "not-used";
    parameters.connectTimeoutSeconds = 1;
    executor::OperationOutcome failure;
    auto connection = MariaDbConnection::create(parameters, failure);
    // Restored before the first check, so that later tests see the old settings whatever the
    // outcome.
    if (before) {
        setenv("DUNMO_LOOPBACK_ONLY", saved.c_str(), 1);
    } else {
        unsetenv("DUNMO_LOOPBACK_ONLY");
    }
    if (runLog) {
        setenv("DUNMO_NETWORK_LOG", savedLog.c_str(), 1);
    } else {
        unsetenv("DUNMO_NETWORK_LOG");
    }
    std::ifstream logged(ownLog);
    std::string line;
    // The refusal has to leave a line in the log that names the host and port it was about.
    EXPECT_TRUE(std::getline(logged, line));
    EXPECT_NE(line.find("192.168.1.100:3306"), std::string::npos) << line;
    std::remove(ownLog.c_str());
    EXPECT_EQ(connection, nullptr);
    EXPECT_EQ(failure.code, executor::toInt(executor::ExecutorCode::InvalidConnectParameters));
    EXPECT_NE(failure.message.find("loopback only"), std::string::npos) << failure.message;
    // The message may be shown or logged, so the password must not appear in it.
    EXPECT_EQ(failure.message.find("not-used"), std::string::npos);
}

} // namespace
