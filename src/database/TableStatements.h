#pragma once

#include <string>
#include <vector>

// The statements of the table overview and of the refresh that follows the other tablets'
// changes. Table names from the change log or the screen go into a statement only as quoted
// literals through DatabaseUtils::escapeString; nothing else outside the program is part of one.
class TableStatements {
public:
    TableStatements() = delete;

    // Rooms ordered by their smallest table name, shorter names first (column `vitri`).
    static constexpr const char* kRoomList =
        "select vitri from (SELECT vitri, MIN(name) as name from `table` group by vitri) T order by "
        "length(name), name asc";
    static constexpr const char* kRoomColumn = "vitri";

    // Every table with a room, with `daprintchua` = "N" exactly for tables with lines not yet sent
    // to the kitchen; ordered by name length, then name.
    static constexpr const char* kTableList =
        "select t.*, t3.daprintchua from `table` t left join (select distinct t2.name, d.daprintchua from "
        "`table` t2 left join orders_temp d on t2.name = d.banso where d.daprintchua = 'N') t3 on t.name = "
        "t3.name WHERE t.vitri is not null order by length(t.name), t.name asc";
    // The columns of a table row, for the full list and the changed tables alike.
    static const std::vector<std::string>& tableColumns();
    // The reading requests: the statement, then the columns to read.
    static std::vector<std::string> roomListRequest();
    static std::vector<std::string> tableListRequest();
    // The rows of the named tables only, with the same columns and values as their rows in the
    // full list (a table without a room gives no row). Empty for no names.
    static std::string changedTables(const std::vector<std::string>& names);
    static std::vector<std::string> changedTablesRequest(const std::vector<std::string>& names);

    // Whether the database keeps the change log in its current layout (one row, column
    // `watched`: 1 when it does).
    static std::vector<std::string> changeLogSupportRequest();
    // The change log's figures: how many slots, the sum and the exclusive or of their numbers
    // (`slots`, `total`, `mixed`; one row).
    static std::vector<std::string> changeFiguresRequest();
    // Every slot of the change log: `slot`, `name`, `change_no` and `prev_no` (the number the
    // slot held before its last write; none for a slot written once).
    static std::vector<std::string> changeLogRequest();
};
