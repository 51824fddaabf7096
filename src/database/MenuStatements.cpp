#include "database/MenuStatements.h"

#include "database/StatementText.h"

using statement_text::quoted;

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
