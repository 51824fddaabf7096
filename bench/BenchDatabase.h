#pragma once

#include "database/InstallationSettings.h"
#include "support/TestDatabase.h"

#include <memory>
#include <optional>
#include <string>

// A benchmark's own restaurant on the server the DUNMO_TEST_DB_* variables name (scripts/bench
// starts a throwaway one), and the installation settings that point the application at it.
namespace benchsupport {

// Creates the database `label` with `content` on that server; false with `problem` saying why
// when the server is not named or the database cannot be made.
inline bool createDatabase(const std::string& label, testsupport::TestDatabase::Content content,
                           std::optional<testsupport::TestServer>& server,
                           std::unique_ptr<testsupport::TestDatabase>& database, std::string& problem) {
    std::string missing;
    server = testsupport::TestServer::fromEnvironment(&missing);
    if (!server) {
        problem = "set " + missing + " (and the other DUNMO_TEST_DB_* variables) to run against a server";
        return false;
    }
    std::string error;
    database = testsupport::TestDatabase::create(*server, label, content, &error);
    if (!database) {
        problem = "cannot create the benchmark database: " + error;
        return false;
    }
    return true;
}

// The application connects to `database` on `server` from now on.
inline void pointSettingsAt(const testsupport::TestServer& server,
                            const testsupport::TestDatabase& database) {
    InstallationSettings& settings = InstallationSettings::instance();
    settings.set("server", server.host);
    settings.set("port", server.port);
    settings.set("database", database.name());
    settings.set("username", server.user);
    settings.set("password", server.password);
}

} // namespace benchsupport
