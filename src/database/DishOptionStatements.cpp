/*
 * Builds the SQL for dish options as lists of strings and sends nothing itself. A read puts the
 * statement first and the result columns it wants after it, while a write holds its statement
 * alone. An empty list means there is nothing to run.
 */
#include "database/DishOptionStatements.h"

#include "database/StatementText.h"

#include <cstdio>

using statement_text::quoted;

std::string DishOptionStatements::cellColumn(const char* what, int column, int row) {
    char name[32];
    // The row is padded to two digits, so column 6 in row 6 gives "color_606".
    std::snprintf(name, sizeof name, "%s_%i%.2i", what, column, row);
    return name;
}

std::vector<std::string> DishOptionStatements::choicePage(Choices choices, int page) {
    // The table is one of two constants and the page a number formatted here.
    const char* table = choices == Choices::Spices ? "items_montuychon" : "ghichumonan";
    char statement[96];
    std::snprintf(statement, sizeof statement, "SELECT * FROM %s WHERE id = '%i'", table, page);
    std::vector<std::string> params{statement};
    // Seven rows of six cells with three columns each add 126 names, making 127 entries with the
    // statement.
    for (int row = 0; row < kGridRows; ++row) {
        for (int column = 1; column <= kGridColumns; ++column) {
            params.push_back(cellColumn("color", column, row));
            params.push_back(cellColumn("textdisplay", column, row));
            params.push_back(cellColumn("giatc1", column, row));
        }
    }
    return params;
}

std::vector<std::string> DishOptionStatements::setNotes(const std::vector<std::string>& lineIds,
                                                        const std::vector<std::string>& notes) {
    // An empty IN () is not valid in MySQL, so no lines means no statement.
    if (lineIds.empty()) {
        return {};
    }
    auto literal = [&notes](std::size_t i) {
        return i < notes.size() ? quoted(notes[i]) : std::string("NULL");
    };
    std::string ids;
    for (const std::string& id : lineIds) {
        ids += (ids.empty() ? "" : ", ") + quoted(id);
    }
    // Only lines the kitchen does not have yet take a note.
    return {"UPDATE orders_temp SET ghichu = " + literal(0) + ", ghichu2 = " + literal(1) + " WHERE id IN (" +
            ids + ") AND daprintchua = 'N'"};
}
