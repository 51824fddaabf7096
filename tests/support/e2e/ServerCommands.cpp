#include "engine/AutomationDriver.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// The database servers of one end-to-end run, killed and started again while the application
// works: `server-kill N` ends server N at once (SIGKILL, as a power cut or a crash would), and
// `server-start N` starts it again on its port and waits until it answers. The runner starts
// these servers for a script that asks for them (tests/e2e/run-script.sh, "# private-servers")
// and names their data folders in DUNMO_E2E_SERVERS; no other server is ever touched.
namespace {

std::vector<std::string> serverFolders() {
    std::vector<std::string> folders;
    const char* list = std::getenv("DUNMO_E2E_SERVERS");
    std::istringstream words(list ? list : "");
    for (std::string folder; words >> folder;) {
        folders.push_back(folder);
    }
    return folders;
}

// The data folder of server N (1 for the first), or empty with `why` set.
std::string folderOf(const std::string& argument, std::string& why) {
    const std::vector<std::string> folders = serverFolders();
    if (folders.empty()) {
        why = "this run has no servers of its own to stop and start (a script asks for them with "
              "\"# private-servers: N\")";
        return "";
    }
    int number = 0;
    if (argument.size() == 1 && argument[0] >= '1' && argument[0] <= '9') {
        number = argument[0] - '0';
    }
    if (number < 1 || static_cast<std::size_t>(number) > folders.size()) {
        why = "no server '" + argument + "': this run has servers 1 to " + std::to_string(folders.size());
        return "";
    }
    return folders[static_cast<std::size_t>(number) - 1];
}

std::string firstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The pid of the server of `folder` while it runs, checked against its command line so that a
// recycled pid of another process is never signalled; 0 when none runs.
pid_t runningServer(const std::string& folder) {
    const std::string text = firstLine(folder + "/run/mariadbd.pid");
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9) {
        return 0;
    }
    const pid_t pid = static_cast<pid_t>(std::stol(text));
    std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    std::string arguments((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
    if (pid <= 1 || arguments.find("--datadir=" + folder + "/data") == std::string::npos) {
        return 0;
    }
    return pid;
}

bool serverKillCommand(const std::string& argument, std::string& why) {
    const std::string folder = folderOf(argument, why);
    if (folder.empty()) {
        return false;
    }
    const pid_t pid = runningServer(folder);
    if (pid == 0) {
        why = "server " + argument + " is not running";
        return false;
    }
    if (::kill(pid, SIGKILL) != 0) {
        why = "server " + argument + " could not be killed";
        return false;
    }
    // Gone means its connections are closed and its port is free for the next start.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (runningServer(folder) == pid && ::kill(pid, 0) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            why = "server " + argument + " did not end within 10 s of SIGKILL";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool serverStartCommand(const std::string& argument, std::string& why) {
    const std::string folder = folderOf(argument, why);
    if (folder.empty()) {
        return false;
    }
    const char* script = std::getenv("DUNMO_E2E_DB_SERVER");
    const std::string port = firstLine(folder + "/run/port");
    if (!script || !*script || port.empty() || port.find_first_not_of("0123456789") != std::string::npos) {
        why = "server " + argument + " cannot be started again: DUNMO_E2E_DB_SERVER or its port is missing";
        return false;
    }
    // On its old port: the tablet's stored address names it. The connections the killed server
    // left winding down must not keep it from binding the port again.
    const std::string command =
        "DUNMO_DB_RESTART=1 '" + std::string(script) + "' start '" + folder + "' " + port + " >/dev/null";
    if (std::system(command.c_str()) != 0) {
        why = "server " + argument + " did not start again (see " + folder + "/mariadbd.log)";
        return false;
    }
    return true;
}

const bool registered = [] {
    engine::AutomationDriver::registerCommand("server-kill", serverKillCommand);
    engine::AutomationDriver::registerCommand("server-start", serverStartCommand);
    return true;
}();

} // namespace
