/*
 * Sends single SQL statements to the MySQL server and checks answers against text written in a
 * script. Two commands, registered during static initialisation, first check the configured
 * database and then call run(), which opens and closes a connection for each statement. For a
 * checked statement the rows go from run() to matches(), and describe() turns them into the
 * failure text. run() does not check the database name itself, so a caller that needs that check
 * makes it first.
 */
#include "e2e/SecondTablet.h"

#include "database/InstallationSettings.h"
#include "engine/AutomationDriver.h"

#include <mysql.h>

#include <cstdlib>

namespace second_tablet {

namespace {

// Strips spaces and tabs only; line breaks stay. Blank text returns early, which keeps npos out of
// substr().
std::string trim(const std::string& s) {
    auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) {
        return "";
    }
    // The +1 makes the last kept character count: " a b " has its first at 1 and last at 3, so the
    // length is 3.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Keeps empty parts, so n separators give n + 1 parts: "a||b" becomes "a", "", "b", and empty text
// gives one empty part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(trim(text.substr(start, at - start)));
    }
    parts.push_back(trim(text.substr(start)));
    return parts;
}

// An unset or empty variable refuses just as a different name does, so nothing runs by default.
bool pointsAtTheTestDatabase(std::string& why) {
    const char* database = std::getenv("DUNMO_E2E_DATABASE");
    if (!database || !*database || InstallationSettings::instance().database() != database) {
        why = "the second tablet only works on the database the end-to-end harness loaded "
              "(DUNMO_E2E_DATABASE must name the database the settings point at)";
        return false;
    }
    return true;
}

bool sqlCommand(const std::string& statement, std::string& why) {
    // The check stands first so that && stops before anything is sent. Passing nullptr accepts
    // statements with or without rows.
    return pointsAtTheTestDatabase(why) && run(statement, nullptr, why);
}

// expect-sql STATEMENT => EXPECTED; the last " => " separates them, since a statement's text
// may hold one and the rows are written without.
bool expectSqlCommand(const std::string& argument, std::string& why) {
    static const std::string arrow = " => ";
    std::size_t at = argument.rfind(arrow);
    if (at == std::string::npos) {
        why = "expect-sql needs a statement and the rows it must answer: expect-sql STATEMENT => EXPECTED";
        return false;
    }
    // For "SELECT 1 => 1" the arrow is at 8, so the expected text starts at 8 + 4 = 12.
    std::string statement = trim(argument.substr(0, at));
    std::string expected = trim(argument.substr(at + arrow.size()));
    std::vector<Row> rows;
    if (!pointsAtTheTestDatabase(why) || !run(statement, &rows, why)) {
        return false;
    }
    if (!matches(rows, expected)) {
        why = "expect-sql answered " + describe(rows) + ", not " + expected;
        return false;
    }
    return true;
}

// The end-to-end build links this file into the application itself, so the commands are
// there before the script starts.
const bool registered = [] {
    engine::AutomationDriver::registerCommand("sql", sqlCommand);
    engine::AutomationDriver::registerCommand("expect-sql", expectSqlCommand);
    return true;
}();

} // namespace

bool run(const std::string& statement, std::vector<Row>* rows, std::string& why) {
    if (statement.empty()) {
        why = "the second tablet needs a statement";
        return false;
    }
    InstallationSettings& settings = InstallationSettings::instance();
    std::string host = settings.serverOverride().empty() ? "127.0.0.1" : settings.serverOverride();
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) {
        why = "the database client could not start";
        return false;
    }
    // In seconds, for connecting only. Options must be set between mysql_init() and
    // mysql_real_connect().
    unsigned timeout = 5;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Without this, the client on Unix would take "localhost" as the local socket and ignore the
    // port.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    // The script's own changes and checks are the test's set-up, done as the server's
    // administrator where the test run names one; the application keeps the tablets' account.
    const char* adminUser = std::getenv("DUNMO_TEST_DB_ADMIN_USER");
    const char* adminPassword = std::getenv("DUNMO_TEST_DB_ADMIN_PASSWORD");
    // The password may be empty but must be set; otherwise both credentials come from the
    // settings.
    const bool asAdmin = adminUser && *adminUser && adminPassword;
    const std::string user = asAdmin ? adminUser : settings.username();
    const std::string password = asAdmin ? adminPassword : settings.password();
    bool ok =
        mysql_real_connect(mysql, host.c_str(), user.c_str(), password.c_str(), settings.database().c_str(),
                           unsigned(std::atoi(settings.port().c_str())), nullptr, 0) != nullptr &&
        mysql_real_query(mysql, statement.data(), statement.size()) == 0;
    if (!ok) {
        // The message belongs to the handle, so it is copied before mysql_close().
        why = std::string("the second tablet's statement failed: ") + mysql_error(mysql);
        mysql_close(mysql);
        return false;
    }
    MYSQL_RES* result = mysql_store_result(mysql);
    if (rows) {
        rows->clear();
        if (!result) {
            // A null result means either a statement without a result set or a failed read; a
            // field count of 0 tells the first from the second.
            why = mysql_field_count(mysql) == 0
                      ? "expect-sql needs a statement that answers rows"
                      : std::string("reading the answer failed: ") + mysql_error(mysql);
            mysql_close(mysql);
            return false;
        }
        unsigned columns = mysql_num_fields(result);
        while (MYSQL_ROW values = mysql_fetch_row(result)) {
            // The lengths hold for the current row only, so they are fetched again each time. They
            // also preserve values containing zero bytes.
            unsigned long* lengths = mysql_fetch_lengths(result);
            Row row;
            for (unsigned i = 0; i < columns; ++i) {
                row.push_back(values[i] ? std::optional<std::string>(std::string(values[i], lengths[i]))
                                        : std::nullopt);
            }
            rows->push_back(std::move(row));
        }
    }
    if (result) {
        mysql_free_result(result);
    }
    mysql_close(mysql);
    return true;
}

std::string describe(const std::vector<Row>& rows) {
    if (rows.empty()) {
        return "(no rows)";
    }
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Separators go before every item but the first: rows {1, NULL} and {2, x} give "1 | NULL;
        // 2 | x".
        text += r ? "; " : "";
        for (std::size_t c = 0; c < rows[r].size(); ++c) {
            text += c ? " | " : "";
            text += rows[r][c].value_or("NULL");
        }
    }
    return text;
}

// Rows are compared by position, so a statement answering several rows needs an ORDER BY for a
// stable result.
bool matches(const std::vector<Row>& rows, const std::string& expected) {
    std::string written = trim(expected);
    // Handled before splitting, which would otherwise read it as one row with one cell.
    if (written == "(no rows)") {
        return rows.empty();
    }
    std::vector<std::string> expectedRows = split(written, ';');
    // Equal counts here and for the cells below keep the indexing in range.
    if (expectedRows.size() != rows.size()) {
        return false;
    }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::vector<std::string> cells = split(expectedRows[r], '|');
        if (cells.size() != rows[r].size()) {
            return false;
        }
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (cells[c] != rows[r][c].value_or("NULL")) {
                return false;
            }
        }
    }
    return true;
}

} // namespace second_tablet
