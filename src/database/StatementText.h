#pragma once

#include <initializer_list>
#include <string>
#include <vector>

// The two pieces every statement module builds with. A text value only ever reaches a statement
// through quoted(), as an escaped single-quoted literal; a read request is its statement
// followed by the columns the screen reads back, and nothing when the statement could not be
// built (the screen then sends nothing).
namespace statement_text {

// `text` as a single-quoted literal, escaped by DatabaseUtils::escapeString.
std::string quoted(const std::string& text);

// The statement followed by `columns`; empty when `statement` is.
std::vector<std::string> withColumns(std::string statement, const std::vector<std::string>& columns);
std::vector<std::string> withColumns(std::string statement, std::initializer_list<const char*> columns);

} // namespace statement_text
