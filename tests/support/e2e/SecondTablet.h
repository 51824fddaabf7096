#pragma once

#include <optional>
#include <string>
#include <vector>

// Another tablet in an end-to-end run: statements sent over a connection of its own with the
// raw client, beside the application's executor, to change the restaurant under the waiter
// (`sql`) or to read back what a road wrote (`expect-sql`). Only the end-to-end build of the
// application has it, and only against the database the test harness loaded
// (DUNMO_E2E_DATABASE names it; the installation settings must point at it).
namespace second_tablet {

// One answer row; a NULL column is nullopt.
using Row = std::vector<std::optional<std::string>>;

// Runs one statement on a fresh connection; `rows` (when given) receives its answer.
// False with `why` set on failure, or when rows were asked for and the statement has none.
bool run(const std::string& statement, std::vector<Row>* rows, std::string& why);

// The rows as an expect-sql line writes them: columns joined by " | ", rows by "; ", NULL as
// NULL, no rows as "(no rows)".
std::string describe(const std::vector<Row>& rows);

// Whether `expected` (written as describe() writes, spaces around the separators free)
// names exactly these rows.
bool matches(const std::vector<Row>& rows, const std::string& expected);

} // namespace second_tablet
