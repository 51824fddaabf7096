#pragma once

#include "executor/ConnectParameters.h"
#include "executor/NodeState.h"
#include "executor/OperationOutcome.h"

#include <memory>
#include <string>
#include <vector>

typedef struct st_mysql MYSQL;
typedef struct st_mysql_field MYSQL_FIELD;
typedef char** MYSQL_ROW;
typedef struct st_mysql_res MYSQL_RES;

namespace executor {

// Turns the rows of a result into records: the asked columns in name order, each filled from
// its end without searching, a NULL or missing column left out. Made once per result.
class RowBuilder {
public:
    // With no names, every column of the result is answered. A name matches its column
    // exactly, otherwise ignoring case (column labels are case-insensitive on the server); a
    // name asked for twice is answered once.
    RowBuilder(const MYSQL_FIELD* fields, unsigned fieldCount, const std::string* firstName,
               const std::string* lastName);
    engine::Row build(MYSQL_ROW row, const unsigned long* lengths) const;

private:
    // Name and result column (-1 when the result has none), in name order.
    std::vector<std::pair<engine::ColumnName, int>> m_wanted;
};

// One open client connection to the restaurant's server, used by one thread only.
// Sessions run in utf8mb4, with CLIENT_FOUND_ROWS (a matched row counts as changed) and a
// sql_mode without NO_BACKSLASH_ESCAPES, because the bridge's escaping relies on backslashes.
class MariaDbConnection {
public:
    // Connects or explains why not (code 1001, 1004, 1005, 1006, or 1007 for a node of a cluster
    // that is not ready). Never blocks longer than the connect timeout while the server does not
    // answer; later reads and writes wait at most the read/write timeout, and a link that broke
    // or timed out fails with code 1005. A statement waits for another session's lock a little
    // less than the read timeout (lockWaitSeconds) and then fails as busy (code 1105). `state`,
    // when given, receives what the server said about itself, also when it was not ready.
    static std::unique_ptr<MariaDbConnection> create(const ConnectParameters& parameters,
                                                     OperationOutcome& failure, NodeState* state = nullptr);
    // How long a statement of a session with this read timeout waits for a lock: two seconds
    // less, at least half of it, so a lock wait never looks like a silent server.
    static int lockWaitSeconds(int readWriteTimeoutSeconds);
    ~MariaDbConnection();
    // True for an address on this machine: 127.0.0.0/8, ::1 and "localhost". With
    // DUNMO_LOOPBACK_ONLY set (test runs), create() refuses every other address with code 1001.
    static bool isLoopbackHost(const std::string& host);
    MariaDbConnection(const MariaDbConnection&) = delete;
    MariaDbConnection& operator=(const MariaDbConnection&) = delete;

    // Kind 0: runs `statement` and answers every row with the named columns as text; a NULL
    // or missing column is left out of its row. With no names, every column is answered.
    OperationOutcome readRows(const std::string& statement, const std::vector<std::string>& columns);
    // The same with the names in [firstName, lastName): a request's own values, not copied.
    OperationOutcome readRows(const std::string& statement, const std::string* firstName,
                              const std::string* lastName);
    // Kind 0 without blocking the calling thread: startRead sends the statement, resumeRead goes
    // on when the socket is ready. Each answers what to wait for next (poll events, with
    // `waitMs` set when the wait has a time limit, after which resumeRead is called with
    // 0 events), or 0 once the read has ended with `outcome` (the same as readRows would give).
    // The names in [firstName, lastName) must stay until the read has ended.
    int startRead(const std::string& statement, const std::string* firstName, const std::string* lastName,
                  int& waitMs, OperationOutcome& outcome);
    int resumeRead(short occurred, int& waitMs, OperationOutcome& outcome);
    bool readInProgress() const { return m_read.stage != PendingRead::Stage::None; }
    // Ends a read in progress at once (the link is shut and the connection no longer usable).
    void abandonRead();
    int socket() const;

    // Kind 1: runs `statement`; answers one row when it changed (or, for a reading
    // statement, found) at least one row, and no rows otherwise.
    OperationOutcome changeRows(const std::string& statement);

    // False once the server has gone away; the connection is then of no further use.
    bool usable() const { return m_usable; }
    // Whether this session has made sure the table of request keys exists.
    bool requestKeysReady() const { return m_requestKeysReady; }
    void setRequestKeysReady() { m_requestKeysReady = true; }
    // True when the server is a node of a cluster (wsrep_on): the session's reads then wait
    // until the node has applied what other nodes committed before them, and operations write
    // the guard row of each restaurant table they work on (see readTable()).
    bool clusterNode() const { return m_clusterNode; }
    bool tableGuardsReady() const { return m_tableGuardsReady; }
    // What the server said about itself at the connect, and since (a node that stopped serving).
    const NodeState& nodeState() const { return m_nodeState; }
    void setTableGuardsReady() { m_tableGuardsReady = true; }
    MYSQL* handle() const { return m_mysql; }

    // A failure of the last call on this connection, with code 1104 and the server's text. When
    // the call succeeded but the transaction it ran in had been ended by the server, a conflict
    // (server error TransactionEndedError).
    OperationOutcome statementFailure(const std::string& what);
    // The server error a transaction the server ended on its own is reported with: the one of a
    // deadlock, since it is the same kind of conflict and is tried again the same way.
    static constexpr unsigned TransactionEndedError = 1213;
    // The same for an error reported elsewhere (a prepared statement); a lost link makes the
    // connection unusable. The codes: a lost link 1005; a server that is not ready (1047,
    // 1053, or a cluster node's wait that ended because the node is no longer ready) 1007,
    // also unusable, so the next request connects afresh; a lock wait that ended (1205) 1105.
    OperationOutcome failureFor(const std::string& what, unsigned error, const std::string& text);

private:
    explicit MariaDbConnection(MYSQL* mysql) : m_mysql(mysql) {}
    bool prepareSession(const ConnectParameters& parameters, OperationOutcome& failure);
    // Reads the node's readiness and size (a cluster node only); false when it cannot be read.
    bool readNodeState();

    // The library's wait flags turned into poll events, and the wait's limit.
    int nextWait(int status, int& waitMs) const;
    int finishRead(int& waitMs, OperationOutcome& outcome);

    // Rows are turned into records while they arrive, as readRows does.
    struct PendingRead {
        enum class Stage { None, Query, FetchRows } stage = Stage::None;
        const std::string* firstName = nullptr;
        const std::string* lastName = nullptr;
        int queryStatus = 0;
        MYSQL_RES* result = nullptr;
        std::unique_ptr<RowBuilder> builder;
        MYSQL_ROW row = nullptr;
        engine::Rows rows;
    };
    // Fetches rows until one has to be waited for (answers the wait) or the last has come.
    int fetchRows(int status, int& waitMs, OperationOutcome& outcome);

    MYSQL* m_mysql = nullptr;
    PendingRead m_read;
    bool m_usable = true;
    bool m_requestKeysReady = false;
    bool m_clusterNode = false;
    bool m_tableGuardsReady = false;
    NodeState m_nodeState;
};

} // namespace executor
