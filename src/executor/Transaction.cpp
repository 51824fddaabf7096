#include "executor/Transaction.h"

#include <mysql.h>

#include <algorithm>
#include <vector>

namespace executor {

namespace {

// The scope of the operation this thread is carrying out; each connection belongs to one thread.
thread_local CommitScope* innermostScope = nullptr;

// The connections of this thread with a transaction started and not yet ended by this side,
// and whether the server was found to have ended it.
struct TransactionState {
    MYSQL* mysql = nullptr;
    bool open = false;
    bool lost = false;
};
thread_local std::vector<TransactionState> transactionStates;

TransactionState* stateOf(MYSQL* mysql) {
    for (TransactionState& state : transactionStates) {
        if (state.mysql == mysql) {
            return &state;
        }
    }
    return nullptr;
}

bool serverInTransaction(MYSQL* mysql) {
    unsigned int status = 0;
    if (mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_STATUS, &status) != 0) {
        return false;
    }
    return (status & SERVER_STATUS_IN_TRANS) != 0;
}

} // namespace

void Transaction::opened(MYSQL* mysql) {
    // Connections that ended long ago may share an address with this one: forget them.
    transactionStates.erase(
        std::remove_if(transactionStates.begin(), transactionStates.end(),
                       [&](const TransactionState& state) { return state.mysql == mysql || !state.open; }),
        transactionStates.end());
    transactionStates.push_back({mysql, true, false});
}

void Transaction::ended(MYSQL* mysql) {
    if (TransactionState* state = stateOf(mysql)) {
        state->open = false;
    }
}

bool Transaction::stillOpen(MYSQL* mysql) {
    TransactionState* state = stateOf(mysql);
    if (!state || !state->open) {
        return true;
    }
    if (!state->lost && !serverInTransaction(mysql)) {
        state->lost = true;
    }
    return !state->lost;
}

bool Transaction::wasLost(MYSQL* mysql) {
    TransactionState* state = stateOf(mysql);
    return state && state->lost;
}

Transaction::Transaction(MYSQL* mysql) : m_mysql(mysql) {
    m_started = mysql_query(m_mysql, "START TRANSACTION") == 0;
    if (m_started) {
        opened(m_mysql);
    }
}

Transaction::~Transaction() {
    if (m_started && !m_finished) {
        mysql_query(m_mysql, "ROLLBACK");
        ended(m_mysql);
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
    // A transaction the server ended is not committed: COMMIT would succeed with nothing to do
    // while the statements after its end have committed on their own.
    if (!stillOpen(m_mysql)) {
        return false;
    }
    m_finished = mysql_query(m_mysql, "COMMIT") == 0;
    if (m_finished) {
        ended(m_mysql);
    }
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
    if (!Transaction::stillOpen(m_mysql)) {
        mysql_query(m_mysql, "ROLLBACK");
        Transaction::ended(m_mysql);
        return false;
    }
    bool committed = mysql_query(m_mysql, "COMMIT") == 0;
    Transaction::ended(m_mysql);
    return committed;
}

void CommitScope::rollback() {
    if (m_pending) {
        m_pending = false;
        mysql_query(m_mysql, "ROLLBACK");
        Transaction::ended(m_mysql);
    }
}

} // namespace executor
