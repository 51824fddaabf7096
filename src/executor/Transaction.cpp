#include "executor/Transaction.h"

#include <mysql.h>

namespace executor {

namespace {

// The scope of the operation this thread is carrying out; each connection belongs to one thread.
thread_local CommitScope* innermostScope = nullptr;

} // namespace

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
    if (CommitScope* scope = CommitScope::openOn(m_mysql)) {
        scope->m_pending = true;
        m_finished = true;
        return true;
    }
    m_finished = mysql_query(m_mysql, "COMMIT") == 0;
    return m_finished;
}

CommitScope::CommitScope(MYSQL* mysql) : m_mysql(mysql), m_outer(innermostScope) {
    innermostScope = this;
}

CommitScope::~CommitScope() {
    rollback();
    innermostScope = m_outer;
}

CommitScope* CommitScope::openOn(MYSQL* mysql) {
    for (CommitScope* scope = innermostScope; scope; scope = scope->m_outer) {
        if (scope->m_mysql == mysql) {
            return scope;
        }
    }
    return nullptr;
}

bool CommitScope::commit() {
    if (!m_pending) {
        return false;
    }
    m_pending = false;
    return mysql_query(m_mysql, "COMMIT") == 0;
}

void CommitScope::rollback() {
    if (m_pending) {
        m_pending = false;
        mysql_query(m_mysql, "ROLLBACK");
    }
}

} // namespace executor
