#include "database/DatabaseUtils.h"
#include "executor/MariaDbConnection.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Pieces that statement texts get wrong: quotes, backslashes, NUL, line ends, the old end-of-file
// mark, LIKE wildcards, multi-byte UTF-8 (two, three and four bytes) and bytes that are not UTF-8
// (a stray byte, a cut-off sequence, an encoded surrogate).
const std::vector<std::string> Pieces{
    "'",    "\\",   std::string(1, '\0'), "\n", "\r", "\x1a", "\"", "%", "_", "a", "é", "€", "😀",
    "\xff", "\xc3", "\xed\xa0\x80",       "\t", "''", "\\'"};

// Every text of one, two and three pieces, escaped by the bridge's rule, goes into a quoted
// literal of a statement on the application's own kind of session and comes back unchanged.
TEST(EscapingThroughServerTest, EveryEscapedTextReadsBackUnchanged) {
    std::string missing;
    auto server = testsupport::TestServer::fromEnvironment(&missing);
    if (!server) {
        GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
    }
    std::string error;
    auto database = testsupport::TestDatabase::create(*server, "escaping",
                                                      testsupport::TestDatabase::Content::Schema, &error);
    ASSERT_TRUE(database) << error;
    executor::OperationOutcome failure;
    auto connection = executor::MariaDbConnection::create(
        {server->host, server->port, database->name(), server->user, server->password, 4}, failure);
    ASSERT_TRUE(connection) << failure.message;

    std::vector<std::string> texts{""};
    for (const std::string& a : Pieces) {
        texts.push_back(a);
        for (const std::string& b : Pieces) {
            texts.push_back(a + b);
            for (const std::string& c : Pieces) {
                texts.push_back(a + b + c);
            }
        }
    }
    // Many texts to a statement, each its own column.
    constexpr std::size_t PerStatement = 250;
    for (std::size_t first = 0; first < texts.size(); first += PerStatement) {
        std::string statement = "SELECT ";
        std::vector<std::string> names;
        for (std::size_t i = first; i < texts.size() && i < first + PerStatement; ++i) {
            names.push_back("t" + std::to_string(i));
            statement +=
                (i == first ? "'" : ", '") + DatabaseUtils::escapeString(texts[i]) + "' AS " + names.back();
        }
        executor::OperationOutcome outcome = connection->readRows(statement, names);
        ASSERT_FALSE(outcome.failed) << outcome.message;
        ASSERT_EQ(outcome.rows.size(), 1u);
        for (std::size_t i = first; i < texts.size() && i < first + PerStatement; ++i) {
            auto it = outcome.rows[0].find("t" + std::to_string(i));
            ASSERT_NE(it, outcome.rows[0].end()) << "text " << i;
            EXPECT_EQ(it->second, texts[i])
                << "text " << i << " escaped as " << DatabaseUtils::escapeString(texts[i]);
        }
    }
}

} // namespace
