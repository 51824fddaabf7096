/*
 * Adds an "sql" command to the automation driver, but only when the environment names the very
 * database the settings use. Each command opens its own connection from those settings, sends one
 * statement, drops the rows and closes again, so nothing carries over to the next one.
 */
#include "app/SecondTabletCommand.h"

#include "database/InstallationSettings.h"
#include "engine/AutomationDriver.h"

#include <mysql.h>

#include <cstdlib>

bool SecondTabletCommand::registerIfRequested() {
    const char* database = std::getenv("DUNMO_E2E_DATABASE");
    // An unset variable, an empty one and a name other than the configured database all leave the
    // command unregistered.
    if (!database || !*database || InstallationSettings::instance().database() != database) {
        return false;
    }
    engine::AutomationDriver::registerCommand(
        "sql", [](const std::string& statement, std::string& why) { return run(statement, why); });
    return true;
}

bool SecondTabletCommand::run(const std::string& statement, std::string& why) {
    if (statement.empty()) {
        why = "sql needs a statement";
        return false;
    }
    InstallationSettings& settings = InstallationSettings::instance();
    std::string host = settings.serverOverride().empty() ? "127.0.0.1" : settings.serverOverride();
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) {
        why = "the database client could not start";
        return false;
    }
    // Limits connecting to five seconds; the statement itself has no limit here.
    unsigned timeout = 5;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // For a host called "localhost" the client library would otherwise pick the Unix socket and
    // ignore the port.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    bool ok = mysql_real_connect(mysql, host.c_str(), settings.username().c_str(),
                                 settings.password().c_str(), settings.database().c_str(),
                                 unsigned(std::atoi(settings.port().c_str())), nullptr, 0) != nullptr;
    if (ok && mysql_real_query(mysql, statement.data(), statement.size()) != 0) {
        ok = false;
    }
    if (!ok) {
        // The error text belongs to the connection, so it is copied before mysql_close frees it.
        why = std::string("the second tablet's statement failed: ") + mysql_error(mysql);
    } else if (MYSQL_RES* result = mysql_store_result(mysql)) {
        mysql_free_result(result);
    }
    mysql_close(mysql);
    return ok;
}
