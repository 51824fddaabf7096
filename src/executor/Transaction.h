#pragma once

typedef struct st_mysql MYSQL;

namespace executor {

// One database transaction; rolled back unless commit() succeeded, so an operation that
// stops half-way leaves no partial change behind.
//
// The server may end a transaction on its own between two statements: a deadlock, or, on a
// node of a cluster, another node's commit to the same rows rolls it back. Every statement that
// followed would then run and commit on its own, so an operation checks stillOpen() after each
// statement and ends as a conflict when it is not; commit() never commits a transaction that
// is gone.
class Transaction {
public:
    explicit Transaction(MYSQL* mysql);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not be started (see the connection's error).
    bool started() const { return m_started; }
    // Commits, or, while a CommitScope of the same connection is open on this thread, leaves the
    // commit to the scope and answers true.
    bool commit();

    // False when a transaction of this thread was started on `mysql` and not yet committed or
    // rolled back, but the server reports that the session is no longer in one (checked
    // against the status of the last statement). True outside a transaction.
    static bool stillOpen(MYSQL* mysql);
    // True when the last transaction on `mysql` was found gone by stillOpen() or at commit.
    static bool wasLost(MYSQL* mysql);

private:
    friend class CommitScope;
    static void opened(MYSQL* mysql);
    static void ended(MYSQL* mysql);

    MYSQL* m_mysql = nullptr;
    bool m_started = false;
    bool m_finished = false;
};

// Holds back the commit of the transaction an operation runs while the scope is open, so that
// the caller can write more rows into the same transaction (the request's key and answer) and
// commit once. A transaction still open when the scope ends is rolled back.
class CommitScope {
public:
    explicit CommitScope(MYSQL* mysql);
    ~CommitScope();
    CommitScope(const CommitScope&) = delete;
    CommitScope& operator=(const CommitScope&) = delete;

    // True once the operation's transaction asked to commit and is waiting for the scope.
    bool pending() const { return m_pending; }
    // Commits the waiting transaction; false when the server did not confirm it.
    bool commit();
    void rollback();

private:
    friend class Transaction;
    static CommitScope* openOn(MYSQL* mysql);

    MYSQL* m_mysql = nullptr;
    CommitScope* m_outer = nullptr;
    bool m_pending = false;
};

} // namespace executor
