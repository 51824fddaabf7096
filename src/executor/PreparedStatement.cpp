/*
 * Runs one server-side statement from preparation to its rows, with parameters and result columns
 * passed as text. create() hands out an object only when the server accepted the SQL, so the other
 * methods can rely on a live handle, which the destructor closes. execute() comes first, then
 * fetchAll() for a statement that returns rows. The counts and error getters read what the last
 * call left on that handle, so read them before running it again.
 */
#include "executor/PreparedStatement.h"

#include <mysql.h>

#include <algorithm>
#include <cstring>

namespace executor {

std::unique_ptr<PreparedStatement> PreparedStatement::create(MYSQL* mysql, const std::string& sql,
                                                             PrepareError* error) {
    MYSQL_STMT* statement = mysql_stmt_init(mysql);
    if (!statement) {
        if (error) {
            *error = {mysql_errno(mysql), mysql_error(mysql)};
        }
        return nullptr;
    }
    if (mysql_stmt_prepare(statement, sql.data(), sql.size()) != 0) {
        // The reason is the statement handle's, not the connection's.
        if (error) {
            *error = {mysql_stmt_errno(statement), mysql_stmt_error(statement)};
        }
        // Closing frees the handle together with its error text, so the text has to be copied
        // before this.
        mysql_stmt_close(statement);
        return nullptr;
    }
    return std::unique_ptr<PreparedStatement>(new PreparedStatement(statement));
}

PreparedStatement::~PreparedStatement() {
    if (m_statement) {
        mysql_stmt_close(m_statement);
    }
}

bool PreparedStatement::execute(const std::vector<Value>& values) {
    // With fewer values than placeholders the library would read past the end of `binds`. The
    // refusal happens before the library is called, so errorNumber() does not explain it.
    if (mysql_stmt_param_count(m_statement) != values.size()) {
        return false;
    }
    std::vector<MYSQL_BIND> binds(values.size());
    // The binds keep pointers into `lengths` and `nulls`, so both get their full size up front and
    // must outlive mysql_stmt_execute(), which reads through them.
    std::vector<unsigned long> lengths(values.size());
    std::vector<my_bool> nulls(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        MYSQL_BIND& bind = binds[i];
        std::memset(&bind, 0, sizeof bind);
        bind.buffer_type = MYSQL_TYPE_STRING;
        nulls[i] = values[i].has_value() ? 0 : 1;
        bind.is_null = &nulls[i];
        if (values[i]) {
            bind.buffer = const_cast<char*>(values[i]->data());
            lengths[i] = static_cast<unsigned long>(values[i]->size());
            bind.buffer_length = lengths[i];
            bind.length = &lengths[i];
        }
    }
    if (!binds.empty() && mysql_stmt_bind_param(m_statement, binds.data()) != 0) {
        return false;
    }
    return mysql_stmt_execute(m_statement) == 0;
}

bool PreparedStatement::fetchAll(engine::Rows& rows) {
    MYSQL_RES* meta = mysql_stmt_result_metadata(m_statement);
    // No metadata means either a statement without a result, such as an UPDATE, which succeeds and
    // adds no rows, or a failure; the error number tells them apart.
    if (!meta) {
        return mysql_stmt_errno(m_statement) == 0;
    }
    // Must be set before the result is stored: storing then measures the longest value of a
    // column, which sizes the buffers below.
    my_bool updateMaxLength = 1;
    mysql_stmt_attr_set(m_statement, STMT_ATTR_UPDATE_MAX_LENGTH, &updateMaxLength);
    if (mysql_stmt_store_result(m_statement) != 0) {
        mysql_free_result(meta);
        return false;
    }
    unsigned count = mysql_num_fields(meta);
    MYSQL_FIELD* fields = mysql_fetch_fields(meta);
    std::vector<MYSQL_BIND> binds(count);
    std::vector<std::string> buffers(count);
    std::vector<unsigned long> lengths(count);
    std::vector<my_bool> nulls(count);
    for (unsigned i = 0; i < count; ++i) {
        std::memset(&binds[i], 0, sizeof binds[i]);
        // Numeric columns report no max_length in the binary protocol; their display width fits.
        std::size_t size =
            std::max<std::size_t>(fields[i].max_length, std::min<unsigned long>(fields[i].length, 256));
        // A longest value of 300 bytes gives a buffer of 301; max_length 0 with a display width of
        // 11 gives 12.
        buffers[i].resize(size + 1);
        binds[i].buffer_type = MYSQL_TYPE_STRING;
        binds[i].buffer = buffers[i].data();
        binds[i].buffer_length = static_cast<unsigned long>(buffers[i].size());
        binds[i].length = &lengths[i];
        binds[i].is_null = &nulls[i];
    }
    bool ok = mysql_stmt_bind_result(m_statement, binds.data()) == 0;
    while (ok) {
        int status = mysql_stmt_fetch(m_statement);
        if (status == MYSQL_NO_DATA) {
            break;
        }
        // 1 is an error. MYSQL_DATA_TRUNCATED is let through, because the loop below fetches a
        // column that did not fit again.
        if (status == 1) {
            ok = false;
            break;
        }
        engine::Row row;
        for (unsigned i = 0; i < count; ++i) {
            if (nulls[i]) {
                continue;
            }
            if (lengths[i] > buffers[i].size()) {
                // Longer than the buffer: fetch this column again in full.
                std::string full(lengths[i], '\0');
                MYSQL_BIND bind;
                std::memset(&bind, 0, sizeof bind);
                unsigned long length = 0;
                bind.buffer_type = MYSQL_TYPE_STRING;
                bind.buffer = full.data();
                bind.buffer_length = static_cast<unsigned long>(full.size());
                bind.length = &length;
                if (mysql_stmt_fetch_column(m_statement, &bind, i, 0) != 0) {
                    ok = false;
                    break;
                }
                row[fields[i].name] = std::move(full);
            } else {
                row[fields[i].name] = std::string(buffers[i].data(), lengths[i]);
            }
        }
        if (!ok) {
            break;
        }
        // Rows are appended to what the caller passed in, and they stay there when a later fetch
        // fails, so use them only when the result is true.
        rows.push_back(std::move(row));
    }
    mysql_stmt_free_result(m_statement);
    mysql_free_result(meta);
    return ok;
}

std::uint64_t PreparedStatement::affectedRows() const {
    my_ulonglong affected = mysql_stmt_affected_rows(m_statement);
    // The library reports -1 after an error or for a result not stored yet; it counts as 0 rows
    // here.
    return affected == static_cast<my_ulonglong>(-1) ? 0 : affected;
}

std::uint64_t PreparedStatement::insertId() const {
    return mysql_stmt_insert_id(m_statement);
}

unsigned PreparedStatement::errorNumber() const {
    return mysql_stmt_errno(m_statement);
}

std::string PreparedStatement::errorText() const {
    return mysql_stmt_error(m_statement);
}

} // namespace executor
