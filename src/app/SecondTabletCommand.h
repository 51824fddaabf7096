#pragma once

#include <string>

// The automation command "sql STATEMENT" of end-to-end runs: another tablet's change to the
// restaurant database, made over a connection of its own with the raw client while the
// application runs. It exists only when the test harness asks for it (DUNMO_E2E_DATABASE
// names the test database, which must be the one the settings point at) and only inside
// automation scripts.
class SecondTabletCommand {
public:
    // Registers the command when the environment asks for it; returns whether it did.
    static bool registerIfRequested();
    // Runs one statement on a fresh connection; false with `why` set on failure.
    static bool run(const std::string& statement, std::string& why);
};
