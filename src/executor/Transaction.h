#pragma once

typedef struct st_mysql MYSQL;

namespace executor {

// One database transaction; rolled back unless commit() succeeded, so an operation that
// stops half-way leaves no partial change behind.
class Transaction {
public:
    explicit Transaction(MYSQL* mysql);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // False when the transaction could not be started (see the connection's error).
    bool started() const { return m_started; }
    bool commit();

private:
    MYSQL* m_mysql = nullptr;
    bool m_started = false;
    bool m_finished = false;
};

} // namespace executor
