/*
 * Builds the SQL for a table's open order: loading its lines, sending them to print, changing
 * course titles and releasing the table. The functions only return text and share no state.
 * Conditions on a row's print mark, table or item number stand in the WHERE clauses, so the
 * database tests them when the change runs, not against what the screen loaded earlier.
 */
#include "database/OrderStatements.h"

#include "database/StatementText.h"

using statement_text::quoted;

std::string OrderStatements::openOrder(const std::string& tableName,
                                       const std::optional<std::string>& guestPosition) {
    std::string statement = "SELECT * FROM orders_temp WHERE banso = " + quoted(tableName);
    // No position means the whole table. A position that is given but empty still filters, for
    // lines whose position is the empty text.
    if (guestPosition) {
        statement += " AND thutukhachtrenban = " + quoted(*guestPosition);
    }
    return statement + " ORDER BY thoigian asc, id asc";
}

const std::vector<std::string>& OrderStatements::orderColumns() {
    // Built once, on the first call, and shared by reference afterwards. The list comes to 56
    // names: 20 written out, 18 from the first loop, 2 more, then 16 from the last loop.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names = {"id",
                                          "items_id",
                                          "tenhang",
                                          "soluong",
                                          "orig_price_from_item",
                                          "orig_price_no_extra",
                                          "giatien",
                                          "phantramgiam",
                                          "daprintchua",
                                          "danhdaubixoa",
                                          "banso",
                                          "kichcomonanngonngu",
                                          "thue",
                                          "taichohaymangve",
                                          "thanhtien",
                                          "thutukhachtrenban",
                                          "ghichu",
                                          "ghichu2",
                                          "giavi_text",
                                          "giavi_price"};
        // The first pair has no number, so counting starts at 2: giavi_text_2, giavi_price_2, up
        // to giavi_price_10.
        for (int n = 2; n <= 10; ++n) {
            names.push_back("giavi_text_" + std::to_string(n));
            names.push_back("giavi_price_" + std::to_string(n));
        }
        names.push_back("phanangomco");
        names.push_back("phanangomco_value");
        // Here the number stands before the suffix: phanangomco2 and phanangomco2_value, up to 9.
        // The unnumbered pair above is the first.
        for (int n = 2; n <= 9; ++n) {
            names.push_back("phanangomco" + std::to_string(n));
            names.push_back("phanangomco" + std::to_string(n) + "_value");
        }
        return names;
    }();
    return columns;
}

// DISTINCT gives one row per position: lines at 1, 1 and 2 answer two rows, in no promised order.
std::string OrderStatements::guestPositions(const std::string& tableName) {
    return "SELECT DISTINCT thutukhachtrenban FROM orders_temp WHERE banso = " + quoted(tableName);
}

std::string OrderStatements::printLines(const std::vector<std::string>& ids) {
    std::string list;
    for (const std::string& id : ids) {
        list += (list.empty() ? "" : ", ") + quoted(id);
    }
    // `IN ()` without values is a syntax error in MySQL, so no ids means no statement.
    if (list.empty()) {
        return {};
    }
    // The last condition makes a repeat harmless: once a line is marked 'Y', sending its id again
    // matches no row, even if the screen still shows it as unprinted.
    return "UPDATE orders_temp SET daprintchua = 'Y', inlaimonfromtablet = 'Y' WHERE id IN (" + list +
           ") AND daprintchua = 'N'";
}

std::string OrderStatements::renameCourseTitle(const std::string& id, const std::string& name,
                                               const std::string& tableName) {
    // The title is stored in both `tenhang` and `bonname`, so they are written together to stay
    // equal. Item number 1001 is what tells a course title from a dish.
    return "UPDATE orders_temp SET tenhang = " + quoted(name) + ", bonname = " + quoted(name) +
           " WHERE id = " + quoted(id) + " AND banso = " + quoted(tableName) + " AND items_id = '1001'";
}

std::string OrderStatements::deleteCourseTitle(const std::string& id, const std::string& tableName) {
    return "DELETE FROM orders_temp WHERE id = " + quoted(id) + " AND banso = " + quoted(tableName) +
           " AND items_id = '1001'";
}

// `table` is a reserved word in MySQL and needs its backticks.
std::string OrderStatements::releaseTable(const std::string& tableName) {
    return "UPDATE `table` SET from_tablet = 'Y', is_selling_on_tablet = 'N' WHERE name = " +
           quoted(tableName);
}

const std::vector<std::string>& OrderStatements::namedListColumns() {
    static const std::vector<std::string> columns = {"id", "name"};
    return columns;
}
