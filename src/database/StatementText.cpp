/*
 * Quotes text values for statements and puts a statement in front of its column names, passing an
 * empty statement on as an empty request.
 */
#include "database/StatementText.h"

#include "database/DatabaseUtils.h"

namespace statement_text {

std::string quoted(const std::string& text) {
    return "'" + DatabaseUtils::escapeString(text) + "'";
}

std::vector<std::string> withColumns(std::string statement, const std::vector<std::string>& columns) {
    if (statement.empty()) {
        return {};
    }
    std::vector<std::string> params{std::move(statement)};
    params.insert(params.end(), columns.begin(), columns.end());
    return params;
}

// This overload takes a braced list of literals directly; both keep the columns in the order
// given.
std::vector<std::string> withColumns(std::string statement, std::initializer_list<const char*> columns) {
    if (statement.empty()) {
        return {};
    }
    std::vector<std::string> params{std::move(statement)};
    params.insert(params.end(), columns.begin(), columns.end());
    return params;
}

} // namespace statement_text
