// End-to-end commands for the payment screen, in the end-to-end build only:
//   open-payment TABLE [SEAT]  the payment screen for the table's open lines (or one seat's), as
//                              the order screen's make-a-payment button opens it
//   expect-receipt-sql STATEMENT => EXPECTED
//                              expect-sql with orders_YYYY and orders_detail_YYYY naming the
//                              receipt tables of the server's year
#include "app/Navigator.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "e2e/SecondTablet.h"
#include "engine/AutomationDriver.h"
#include "objects/RowConversions.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Both commands call this before touching the server. An unset or empty variable refuses as well,
// so a run outside the harness cannot reach a real installation's data.
bool onTheTestDatabase(std::string& why) {
    const char* database = std::getenv("DUNMO_E2E_DATABASE");
    if (!database || !*database || InstallationSettings::instance().database() != database) {
        why = "the payment commands only work on the database the end-to-end harness loaded";
        return false;
    }
    return true;
}

// The rows of `table`'s columns (all of them, in their order) that `where` selects, with names.
bool namedRows(const std::string& table, const std::string& where, engine::Rows& rows, std::string& why) {
    // run() returns values by position without names, so the column names are read separately.
    // ORDINAL_POSITION is the order SELECT * uses, which lets index i stand for the same column in
    // both answers.
    std::vector<second_tablet::Row> names;
    if (!second_tablet::run(
            "SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
            "AND TABLE_NAME = '" +
                table + "' ORDER BY ORDINAL_POSITION",
            &names, why)) {
        return false;
    }
    std::vector<second_tablet::Row> values;
    std::string statement = "SELECT * FROM `" + table + "` WHERE " + where;
    if (!second_tablet::run(statement, &values, why)) {
        values.clear();
        why.clear();
    }
    rows.clear();
    for (const auto& value : values) {
        engine::Row row;
        for (std::size_t i = 0; i < value.size() && i < names.size(); ++i) {
            // A NULL column is left out of the row instead of being stored as empty text.
            if (value[i] && names[i][0]) {
                row[*names[i][0]] = *value[i];
            }
        }
        rows.push_back(row);
    }
    return true;
}

// Loads the table row first, then its open lines, and hands the filled table to the navigator. A
// step that fails ends the command with the reason in why.
bool openPayment(const std::string& argument, std::string& why) {
    if (!onTheTestDatabase(why)) {
        return false;
    }
    std::string name = argument;
    std::string seat;
    // The first space ends the table name: "3 1" means table 3, seat 1, and "3" alone leaves the
    // seat empty for the whole table.
    if (auto space = argument.find(' '); space != std::string::npos) {
        name = argument.substr(0, space);
        seat = argument.substr(space + 1);
    }
    // The digit check also matters for the query below, where the seat is inserted without quotes.
    if (name.empty() || (!seat.empty() && seat.find_first_not_of("0123456789") != std::string::npos)) {
        why = "open-payment needs a table name and may name one seat by its number: open-payment 3 1";
        return false;
    }
    const std::string quoted = "'" + DatabaseUtils::escapeString(name) + "'";
    engine::Rows tables;
    if (!namedRows("table", "`name` = " + quoted, tables, why)) {
        return false;
    }
    if (tables.size() != 1) {
        why = "there is no table " + name;
        return false;
    }
    engine::RefPtr<TableObject> table = RowConversions::tableFromRow(tables.front());
    engine::Rows lines;
    // For "3 1" the condition becomes `banso` = '3' AND `thutukhachtrenban` = 1. Without a seat
    // only the first part remains.
    std::string where = "`banso` = " + quoted + (seat.empty() ? "" : " AND `thutukhachtrenban` = " + seat);
    // namedRows() puts this text straight after WHERE, so the ordering can ride along at its end.
    if (!namedRows("orders_temp", where + " ORDER BY `thoigian`, `id`", lines, why)) {
        return false;
    }
    RowConversions::loadOpenOrder(lines, table.get());
    // The payment type has to agree with the lines loaded above: guest when they were narrowed to
    // one seat, whole table otherwise.
    if (!Navigator::get().openPayment(table.get(),
                                      seat.empty() ? MAKE_A_PAYMENT_WHOLE_TABLE : MAKE_A_PAYMENT_GUEST)) {
        why = "the payment screen could not be opened";
        return false;
    }
    return true;
}

// Fills in the year, runs the statement and compares its rows with the expected text by the same
// matching as expect-sql.
bool expectReceiptSql(const std::string& argument, std::string& why) {
    if (!onTheTestDatabase(why)) {
        return false;
    }
    static const std::string arrow = " => ";
    // The last arrow separates the two parts, so the statement may contain one itself.
    std::size_t at = argument.rfind(arrow);
    if (at == std::string::npos) {
        why = "expect-receipt-sql needs a statement and the rows it must answer";
        return false;
    }
    std::vector<second_tablet::Row> year;
    // The year comes from the database server, whose clock may differ from the test machine's
    // around New Year.
    if (!second_tablet::run("SELECT YEAR(CURDATE())", &year, why) || year.empty() || !year[0][0]) {
        return false;
    }
    std::string statement = argument.substr(0, at);
    // Replaces each YYYY in the statement: in 2031, orders_YYYY becomes orders_2031. The loop ends
    // because the digits put in never form a new YYYY. The expected text is left as written.
    for (std::size_t p; (p = statement.find("YYYY")) != std::string::npos;) {
        statement.replace(p, 4, *year[0][0]);
    }
    std::string expected = argument.substr(at + arrow.size());
    std::vector<second_tablet::Row> rows;
    if (!second_tablet::run(statement, &rows, why)) {
        return false;
    }
    if (!second_tablet::matches(rows, expected)) {
        why = "expect-receipt-sql answered " + second_tablet::describe(rows) + ", not " + expected;
        return false;
    }
    return true;
}

// Initialising this constant registers the commands during static initialisation, with no call
// from elsewhere.
const bool registered = [] {
    engine::AutomationDriver::registerCommand("open-payment", openPayment);
    engine::AutomationDriver::registerCommand("expect-receipt-sql", expectReceiptSql);
    return true;
}();

} // namespace
