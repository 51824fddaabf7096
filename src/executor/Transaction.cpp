#include "executor/Transaction.h"

#include <mysql.h>

namespace executor {

Transaction::Transaction(MYSQL* mysql) : m_mysql(mysql) {
    m_started = mysql_query(m_mysql, "START TRANSACTION") == 0;
}

Transaction::~Transaction() {
    if (m_started && !m_finished) {
        mysql_query(m_mysql, "ROLLBACK");
    }
}

bool Transaction::commit() {
    if (!m_started || m_finished) {
        return false;
    }
    m_finished = mysql_query(m_mysql, "COMMIT") == 0;
    return m_finished;
}

} // namespace executor
