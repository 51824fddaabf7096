/*
 * Builds the SQL that reads the menu, and the lists of columns to take from the answers. The two
 * version requests serve MenuKeeper: one finds out whether a version is counted, the other fetches
 * the version and, only if it differs from the kept one, the groups.
 */
#include "database/MenuStatements.h"

#include "database/StatementText.h"

using statement_text::quoted;
using statement_text::withColumns;

const std::vector<std::string>& MenuStatements::groupColumns() {
    static const std::vector<std::string> columns = {"id", "name", "loai_mon_an", "color"};
    return columns;
}

std::string MenuStatements::groupItems(const std::string& groupId) {
    return "SELECT * FROM items WHERE nhomhang = " + quoted(groupId) +
           " ORDER BY LENGTH(items_id), items_id asc";
}

std::string MenuStatements::itemByNumber(const std::string& itemNumber) {
    return "SELECT * FROM items WHERE items_id = " + quoted(itemNumber);
}

const std::vector<std::string>& MenuStatements::itemColumns() {
    static const std::vector<std::string> columns = {
        "items_id",     "tenhang",      "nhomhang",   "giale1",     "giale2",     "giale3", "gialemangve1",
        "gialemangve2", "gialemangve3", "ghichugia1", "ghichugia2", "ghichugia3", "color"};
    return columns;
}

std::vector<std::string> MenuStatements::versionSupportRequest() {
    // COUNT answers one row even when the table is absent, so `kept` is then 0. Selecting from a
    // missing `menu_changes` would be an error instead.
    return {"SELECT COUNT(*) AS kept FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
            "TABLE_NAME = 'menu_changes'",
            "kept"};
}

std::vector<std::string> MenuStatements::groupsIfChangedRequest(std::optional<long long> kept) {
    // The join matches no group while the version is the one kept, so only the version comes.
    const std::string known = kept ? std::to_string(*kept) : std::string("NULL");
    // `<=>` is equality that treats NULL as a value. Kept 7 and version 7: the join condition is
    // false, and LEFT JOIN still returns the version row. With nothing kept, 7 <=> NULL is 0, so
    // every group joins; a plain `=` would give NULL and join none.
    std::vector<std::string> request = withColumns(
        "SELECT c.version AS menu_version, m.* FROM menu_changes c LEFT JOIN menu m ON NOT (c.version <=> " +
            known + ") WHERE c.id = 1 ORDER BY LENGTH(m.thutusapxepkhihienthi), m.thutusapxepkhihienthi asc",
        groupColumns());
    request.push_back(kVersionColumn);
    return request;
}
