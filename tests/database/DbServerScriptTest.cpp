#include "support/ScratchFolder.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using testsupport::TestServer;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// Runs a shell command with its standard error joined to its output.
Outcome runCommand(const std::string& command) {
    Outcome outcome;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        return outcome;
    }
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        outcome.output += buffer;
    }
    int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// A data folder set up with one password and started with another: the start fails with a
// message that says so (without either password) and leaves no server running.
TEST(DbServerScriptTest, AStartWithAnotherPasswordFailsClearlyAndLeavesNothingRunning) {
    std::string missing;
    auto env = TestServer::fromEnvironment(&missing);
    if (!env) {
        GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
    }
    std::string script = "'" + env->sourcePath("scripts/db-server") + "'";
    std::string dataDir = testsupport::scratchFolder("dunmo-dbserver");
    ASSERT_FALSE(dataDir.empty());
    std::string port = testsupport::unusedLoopbackPort();
    const std::string rightPassword = "right-Pw7'\\x";
    const std::string wrongPassword = "wrong-Pw8";
    auto withPassword = [](const std::string& password) { return "DUNMO_DB_PASSWORD='" + password + "' "; };
    // The shell literal above holds a single quote; pass it through the environment instead.
    setenv("DUNMO_TEST_RIGHT_PASSWORD", rightPassword.c_str(), 1);
    std::string right = "DUNMO_DB_PASSWORD=\"$DUNMO_TEST_RIGHT_PASSWORD\" ";
    std::string start = script + " start '" + dataDir + "' " + port;
    std::string stop = script + " stop '" + dataDir + "'";
    struct Cleanup {
        std::string stop;
        std::string dataDir;
        ~Cleanup() {
            runCommand(stop);
            std::filesystem::remove_all(dataDir);
        }
    } cleanup{right + stop, dataDir};

    Outcome first = runCommand(right + start);
    ASSERT_EQ(first.exitCode, 0) << first.output;
    ASSERT_EQ(runCommand(right + stop).exitCode, 0);

    Outcome refused = runCommand(withPassword(wrongPassword) + start);
    EXPECT_NE(refused.exitCode, 0);
    EXPECT_NE(refused.output.find("refuses the root account"), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find(wrongPassword), std::string::npos) << "a password was printed";
    EXPECT_EQ(refused.output.find(rightPassword), std::string::npos) << "a password was printed";
    EXPECT_NE(runCommand(right + script + " status '" + dataDir + "'").exitCode, 0)
        << "the refused start left a server running";

    Outcome again = runCommand(right + start);
    EXPECT_EQ(again.exitCode, 0) << again.output;
}

} // namespace
