#include "support/PrivateServer.h"

#include <mysql.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace testsupport {

std::unique_ptr<PrivateServer> PrivateServer::start(const TestServer& shared, const std::string& label,
                                                    std::string* error) {
    std::unique_ptr<PrivateServer> owned(new PrivateServer);
    PrivateServer& server = *owned;
    server.m_server = shared;
    server.m_server.host = "127.0.0.1";
    server.m_dataDir = scratchFolder("srv-" + label);
    if (server.m_dataDir.empty()) {
        if (error) {
            *error = "no folder for the private server";
        }
        return nullptr;
    }
    // Its root account gets the administrator's password; the tablets' account comes with the
    // test databases made on it.
    setenv("DUNMO_DB_PASSWORD", shared.adminPassword.c_str(), 1);
    // Each test process looks for ports in a stretch of its own, so that the port a test's server
    // gives up while it is stopped is not the first one another test's server tries.
    setenv("DUNMO_DB_FIRST_PORT", std::to_string(23000 + (::getpid() % 300) * 20).c_str(), 1);
    if (!server.run("start")) {
        if (error) {
            *error = "starting a private server in " + server.m_dataDir + " failed";
        }
        return nullptr;
    }
    std::ifstream portFile(server.m_dataDir + "/run/port");
    std::getline(portFile, server.m_server.port);
    if (server.m_server.port.empty()) {
        if (error) {
            *error = "the private server wrote no port";
        }
        return nullptr;
    }
    MYSQL* admin = TestDatabase::connect(server.m_server, "", error);
    if (!admin) {
        return nullptr;
    }
    const bool made = TestDatabase::runScript(
                          admin, std::string("CREATE DATABASE IF NOT EXISTS `") + kDatabase + "`", error) &&
                      TestDatabase::grantTabletAccount(admin, server.m_server, kDatabase, error);
    mysql_close(admin);
    return made ? std::move(owned) : nullptr;
}

PrivateServer::~PrivateServer() {
    if (m_dataDir.empty()) {
        return;
    }
    // A frozen process cannot act on a request to shut down, so it is resumed first. The folder
    // goes last because stop() still needs it.
    thaw();
    stop();
    std::filesystem::remove_all(m_dataDir);
}

bool PrivateServer::run(const std::string& arguments) const {
    std::string command =
        "'" + m_server.sourcePath("scripts/db-server") + "' " + arguments + " '" + m_dataDir + "' >/dev/null";
    return std::system(command.c_str()) == 0;
}

bool PrivateServer::stop() {
    return run("stop");
}

bool PrivateServer::restart() {
    // Started again on its own port: the stopped server's closed connections winding down there
    // (TIME-WAIT) do not stand in its way.
    std::string command = "DUNMO_DB_RESTART=1 '" + m_server.sourcePath("scripts/db-server") + "' start '" +
                          m_dataDir + "' " + m_server.port + " >/dev/null";
    return std::system(command.c_str()) == 0;
}

// Gives 0 when the file is absent or holds no number.
int PrivateServer::pid() const {
    std::ifstream in(m_dataDir + "/run/mariadbd.pid");
    int value = 0;
    in >> value;
    return value;
}

bool PrivateServer::freeze() {
    int p = pid();
    if (p <= 0 || kill(p, SIGSTOP) != 0) {
        return false;
    }
    // Set before the wait, so thaw() resumes the server however the wait ends.
    m_frozen = true;
    // The signal stops the server's threads as they are next scheduled, which on a busy machine
    // can be after the test's next statement arrived: wait until every thread is stopped.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        bool allStopped = true;
        std::error_code error;
        for (const auto& task :
             std::filesystem::directory_iterator("/proc/" + std::to_string(p) + "/task", error)) {
            std::ifstream stat(task.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // The name in parentheses may itself hold spaces or a ')', so the last ')' is the
            // anchor: in "123 (mariadbd) S 1" the state follows two characters on.
            const auto close = line.rfind(')');
            const char state = close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '?';
            if (state != 'T' && state != 't') {
                allStopped = false;
                break;
            }
        }
        // For a process that has gone the loop is empty and `error` is set, which must not count
        // as stopped.
        if (allStopped && !error) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

bool PrivateServer::thaw() {
    // Lets the destructor call this whether or not the server was ever frozen.
    if (!m_frozen) {
        return true;
    }
    m_frozen = false;
    int p = pid();
    return p > 0 && kill(p, SIGCONT) == 0;
}

} // namespace testsupport
