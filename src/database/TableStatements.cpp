/*
 * Builds the requests that load the table overview and follow its changes. A full read and a read
 * of named tables share tableColumns(), so both kinds of row can be handled alike. The change-log
 * requests ask whether the log exists, for its summary figures, or for its slots.
 */
#include "database/TableStatements.h"

#include "database/DatabaseUtils.h"

namespace {

std::string quoted(const std::string& text) {
    return "'" + DatabaseUtils::escapeString(text) + "'";
}

// Does not check for an empty statement, so changedTablesRequest() has to do that before calling
// it.
std::vector<std::string> withColumns(std::string statement, const std::vector<std::string>& columns) {
    std::vector<std::string> request{std::move(statement)};
    request.insert(request.end(), columns.begin(), columns.end());
    return request;
}

} // namespace

const std::vector<std::string>& TableStatements::tableColumns() {
    static const std::vector<std::string> columns = {
        "id",        "name",        "taichohaymangve", "vitritronghayngoainha", "trangthai",
        "thoigian",  "giam",        "sokhachhang",     "nguoigiaohang",         "vitri",
        "soghengoi", "daprintchua", "username"};
    return columns;
}

std::vector<std::string> TableStatements::roomListRequest() {
    return {kRoomList, kRoomColumn};
}

std::vector<std::string> TableStatements::tableListRequest() {
    return withColumns(kTableList, tableColumns());
}

// The names become a quoted list: "5" and "12" end the statement with in ('5', '12'). No names
// give no statement, because an empty in () is a syntax error.
std::string TableStatements::changedTables(const std::vector<std::string>& names) {
    if (names.empty()) {
        return {};
    }
    // The unsent-lines flag per table from its own lines (an index lookup), not from a scan of
    // every table's: the same 'N' or nothing as the full list gives.
    std::string statement =
        "select t.*, (select max(d.daprintchua) from orders_temp d where d.banso = t.name and "
        "d.daprintchua = 'N') as daprintchua from `table` t where t.vitri is not null and t.name in (";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            statement += ", ";
        }
        statement += quoted(names[i]);
    }
    statement += ")";
    return statement;
}

std::vector<std::string> TableStatements::changedTablesRequest(const std::vector<std::string>& names) {
    std::string statement = changedTables(names);
    if (statement.empty()) {
        return {};
    }
    return withColumns(std::move(statement), tableColumns());
}

// Asking the catalogue works even when the table is missing: the count is then 0, where reading
// the table itself would fail.
std::vector<std::string> TableStatements::changeLogSupportRequest() {
    return {"SELECT COUNT(*) AS watched FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
            "TABLE_NAME = 'table_changes' AND COLUMN_NAME = 'prev_no'",
            "watched"};
}

// The exclusive or catches changes that leave the sum alone: numbers 5 and 8 turning into 6 and 7
// both total 13, but mix to 13 and then 1. COALESCE makes the sum of an empty log 0 instead of
// NULL.
std::vector<std::string> TableStatements::changeFiguresRequest() {
    return {"SELECT COUNT(*) AS slots, COALESCE(SUM(change_no), 0) AS total, COALESCE(BIT_XOR(change_no), 0) "
            "AS mixed FROM table_changes",
            "slots", "total", "mixed"};
}

std::vector<std::string> TableStatements::changeLogRequest() {
    return {"SELECT slot, name, change_no, prev_no FROM table_changes ORDER BY slot", "slot", "name",
            "change_no", "prev_no"};
}
