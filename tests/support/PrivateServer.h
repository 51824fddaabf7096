#pragma once

#include "support/ScratchFolder.h"
#include "support/TestDatabase.h"

#include <memory>
#include <string>

namespace testsupport {

// A MariaDB server of one test alone (started with scripts/db-server on a free loopback port,
// its data in a folder of its own under the test run's work folder), for tests that stop,
// start or freeze a server without disturbing the shared one. Its root account has the shared
// server's administrator's password; it holds an empty database on which the tablets' account
// has its rights. Stopped and removed when the object goes.
class PrivateServer {
public:
    // nullptr with `error` set when the start failed.
    static std::unique_ptr<PrivateServer> start(const TestServer& shared, const std::string& label,
                                                std::string* error);
    PrivateServer(const PrivateServer&) = delete;
    PrivateServer& operator=(const PrivateServer&) = delete;
    ~PrivateServer();

    // The shared server's settings with this server's address and port.
    const TestServer& server() const { return m_server; }
    // The empty database the tablets' account may use.
    static constexpr const char* kDatabase = "dunmo_private";
    bool stop();
    // Starts it again on the same port.
    bool restart();
    // SIGSTOP / SIGCONT: a server that stops answering without closing its connections.
    bool freeze();
    bool thaw();

private:
    PrivateServer() = default;
    bool run(const std::string& arguments) const;
    int pid() const;

    TestServer m_server;
    std::string m_dataDir;
    bool m_frozen = false;
};

} // namespace testsupport
