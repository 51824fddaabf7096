/*
 * Builds the read request for a table's occupied places: the SELECT first, then the one column to
 * read back.
 */
#include "database/SeatStatements.h"

#include "database/StatementText.h"

std::vector<std::string> SeatStatements::usedPositions(const std::string& tableName) {
    return statement_text::withColumns("SELECT DISTINCT thutukhachtrenban FROM orders_temp WHERE banso = " +
                                           statement_text::quoted(tableName),
                                       {"thutukhachtrenban"});
}
