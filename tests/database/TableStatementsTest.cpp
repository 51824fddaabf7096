#include "database/TableStatements.h"

#include "database/StatementRunner.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using testsupport::TestDatabase;
using testsupport::TestServer;

namespace {

class TableStatementsTest : public statement_runner::DatabaseTest {
protected:
    TableStatementsTest() : DatabaseTest("tables", testsupport::TestDatabase::Content::SchemaAndDemo) {}
    // The asked columns of the full list's rows of `names`, in the full list's order.
    std::vector<engine::Row> fullRowsOf(const std::vector<std::string>& names) {
        std::vector<engine::Row> rows;
        for (const engine::Row& row : database->query(TableStatements::kTableList)) {
            for (const std::string& name : names) {
                if (row.at("name") == name) {
                    rows.push_back(picked(row));
                }
            }
        }
        return rows;
    }
    static engine::Row picked(const engine::Row& row) {
        engine::Row answer;
        for (const std::string& column : TableStatements::tableColumns()) {
            if (auto it = row.find(column); it != row.end()) {
                answer.emplace(column, it->second);
            }
        }
        return answer;
    }
};

} // namespace

// The changed tables' rows are the very rows the full list has for them, for names that must be
// quoted (a quote, a backslash, a percent sign) and for tables the list leaves out.
TEST_F(TableStatementsTest, ChangedTablesAnswerTheFullListsRows) {
    std::string error;
    ASSERT_TRUE(database->exec("INSERT INTO `table` (name, vitri) VALUES ('O''Brien', 'Gaststube'), "
                               "('back\\\\slash', 'Gaststube'), ('50%', 'Terrasse'); "
                               "INSERT INTO orders_temp (items_id, banso, tenhang, daprintchua, thoigian) "
                               "VALUES ('1', 'O''Brien', 'Frühlingsrollen', 'N', NOW())",
                               &error))
        << error;
    const std::vector<std::vector<std::string>> cases = {
        {"12"},                     // lines not yet sent
        {"3", "5"},                 // sent lines
        {"1"},                      // free
        {"O'Brien", "back\\slash"}, // quoted
        {"50%"},
        {"Lager"},              // no room: no row
        {"nowhere' OR '1'='1"}, // not a table, whatever its text says
    };
    for (const auto& names : cases) {
        SCOPED_TRACE(names.front());
        std::vector<engine::Row> changed;
        for (const engine::Row& row : database->query(TableStatements::changedTables(names))) {
            changed.push_back(picked(row));
        }
        std::sort(changed.begin(), changed.end(),
                  [](const engine::Row& a, const engine::Row& b) { return a.at("id") < b.at("id"); });
        std::vector<engine::Row> full = fullRowsOf(names);
        std::sort(full.begin(), full.end(),
                  [](const engine::Row& a, const engine::Row& b) { return a.at("id") < b.at("id"); });
        EXPECT_EQ(changed, full);
        EXPECT_EQ(changed.empty(), names.front() == "Lager" || names.front().front() == 'n');
    }
    EXPECT_TRUE(TableStatements::changedTables({}).empty());
    EXPECT_TRUE(TableStatements::changedTablesRequest({}).empty());
}
