#pragma once

#include <map>
#include <string>
#include <vector>

namespace engine {

// One answer row from the restaurant database: column name to text value.
// A column whose value is NULL is absent from its row.
using Row = std::map<std::string, std::string>;
using Rows = std::vector<Row>;

} // namespace engine
