#pragma once

#include "core/Rows.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_stmt MYSQL_STMT;

namespace executor {

// A server-side prepared statement whose parameters are bound as values, never spliced into
// the statement text. Every parameter travels as text (nullopt = NULL); the server converts it
// to the column's type. Results come back as rows of text, NULL columns left out.
class PreparedStatement {
public:
    using Value = std::optional<std::string>;

    // Why a statement could not be prepared: the server's (or the client's) error number and text.
    struct PrepareError {
        unsigned number = 0;
        std::string text;
    };
    // Prepares `sql`; nullptr when the server refuses it or cannot be reached, with the reason in
    // `error` (the connection's own error stays unset in that case).
    static std::unique_ptr<PreparedStatement> create(MYSQL* mysql, const std::string& sql,
                                                     PrepareError* error = nullptr);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    // Runs the statement with one value per placeholder. False on a server error.
    bool execute(const std::vector<Value>& values);
    // The rows of the last execute of a reading statement.
    bool fetchAll(engine::Rows& rows);
    // Rows matched (CLIENT_FOUND_ROWS) or inserted by the last execute.
    std::uint64_t affectedRows() const;
    std::uint64_t insertId() const;

    unsigned errorNumber() const;
    std::string errorText() const;

private:
    explicit PreparedStatement(MYSQL_STMT* statement) : m_statement(statement) {}

    MYSQL_STMT* m_statement = nullptr;
};

} // namespace executor
