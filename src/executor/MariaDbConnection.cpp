#include "executor/MariaDbConnection.h"

#include "executor/Transaction.h"

#include <errmsg.h>
#include <mysql.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <strings.h>

namespace executor {

namespace {

// mysql_library_init must not run in two threads at once, and mysql_init would otherwise call it
// implicitly. The once flag lets the first connection do it while others wait.
void initialiseClientLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mysql_library_init(0, nullptr, nullptr); });
}

// Only one to five digits pass, so strtol sees no sign or space and cannot overflow. "00080" gives
// 80, while "0", "65536" and "80a" are refused. The port is left untouched on refusal.
bool parsePort(const std::string& text, unsigned& port) {
    if (text.empty() || text.size() > 5) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value < 1 || value > 65535) {
        return false;
    }
    port = static_cast<unsigned>(value);
    return true;
}

// Test runs set DUNMO_LOOPBACK_ONLY: then no connection may leave this machine, whatever
// address a stored setting or a script names.
bool loopbackOnly() {
    // Unset, empty and "0" mean off. Any other text turns the restriction on, even "false".
    const char* value = std::getenv("DUNMO_LOOPBACK_ONLY");
    return value && *value && std::string(value) != "0";
}

// After one of these errors the link itself is gone. Other client errors are treated as a failed
// statement and leave the connection marked as it was.
bool isConnectionLost(unsigned error) {
    return error == CR_SERVER_GONE_ERROR || error == CR_SERVER_LOST || error == CR_CONNECTION_ERROR ||
           error == CR_CONN_HOST_ERROR;
}

constexpr unsigned LockWaitTimeoutError = 1205;

// The server answers but serves nothing: a node of a cluster that is not part of the primary
// group ("WSREP has not yet prepared node for application use"), or a server shutting down.
bool isNotReady(unsigned error) {
    return error == 1047 || error == 1053;
}

} // namespace

bool MariaDbConnection::isLoopbackHost(const std::string& host) {
    if (host == "localhost" || host == "::1" || host == "[::1]") {
        return true;
    }
    in_addr address{};
    if (inet_pton(AF_INET, host.c_str(), &address) == 1) {
        return (ntohl(address.s_addr) >> 24) == 127;
    }
    return false;
}

int MariaDbConnection::lockWaitSeconds(int readWriteTimeoutSeconds) {
    const int timeout = readWriteTimeoutSeconds > 0 ? readWriteTimeoutSeconds : 5;
    return std::max(timeout / 2, timeout - 2);
}

std::unique_ptr<MariaDbConnection> MariaDbConnection::create(const ConnectParameters& parameters,
                                                             OperationOutcome& failure, NodeState* state) {
    unsigned port = 0;
    if (parameters.host.empty()) {
        failure = OperationOutcome::failure(ExecutorCode::InvalidConnectParameters,
                                            "no database server address is selected");
        return nullptr;
    }
    if (!parsePort(parameters.port, port)) {
        failure =
            OperationOutcome::failure(ExecutorCode::InvalidConnectParameters,
                                      "the database port '" + parameters.port + "' is not a port number");
        return nullptr;
    }
    if (parameters.database.empty() || parameters.username.empty()) {
        failure = OperationOutcome::failure(ExecutorCode::InvalidConnectParameters,
                                            "the database name and the account name must not be empty");
        return nullptr;
    }

    if (loopbackOnly() && !isLoopbackHost(parameters.host)) {
        std::fprintf(stderr, "network check: refused a connection to %s: this run may reach loopback only\n",
                     parameters.host.c_str());
        // The test run collects every refusal and fails when there was one.
        if (const char* log = std::getenv("DUNMO_NETWORK_LOG"); log && *log) {
            if (FILE* out = std::fopen(log, "a")) {
                std::fprintf(out, "refused a connection to %s:%s\n", parameters.host.c_str(),
                             parameters.port.c_str());
                std::fclose(out);
            }
        }
        failure =
            OperationOutcome::failure(ExecutorCode::InvalidConnectParameters,
                                      "the address " + parameters.host +
                                          " is not on this machine, and this run may reach loopback only");
        return nullptr;
    }

    initialiseClientLibrary();
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) {
        failure = OperationOutcome::failure(ExecutorCode::ClientUnavailable,
                                            "the MariaDB client could not be started");
        return nullptr;
    }
    unsigned timeout =
        parameters.connectTimeoutSeconds > 0 ? static_cast<unsigned>(parameters.connectTimeoutSeconds) : 4;
    unsigned ioTimeout = parameters.readWriteTimeoutSeconds > 0
                             ? static_cast<unsigned>(parameters.readWriteTimeoutSeconds)
                             : 5;
    // Always TCP: "localhost" would otherwise mean the machine's own socket.
    unsigned protocol = MYSQL_PROTOCOL_TCP;
    my_bool noReconnect = 0;
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &ioTimeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &ioTimeout);
    mysql_options(mysql, MYSQL_OPT_PROTOCOL, &protocol);
    mysql_options(mysql, MYSQL_OPT_RECONNECT, &noReconnect);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Reads may also be carried out without blocking (startRead); blocking calls are unchanged.
    mysql_options(mysql, MYSQL_OPT_NONBLOCK, nullptr);

    if (!mysql_real_connect(mysql, parameters.host.c_str(), parameters.username.c_str(),
                            parameters.password.c_str(), parameters.database.c_str(), port, nullptr,
                            CLIENT_FOUND_ROWS)) {
        unsigned error = mysql_errno(mysql);
        std::string text = mysql_error(mysql);
        mysql_close(mysql);
        // Client-side errors (2000 and up) mean the server was not reached or the link broke;
        // server errors mean it answered and refused the account or the database.
        ExecutorCode code =
            error >= CR_MIN_ERROR ? ExecutorCode::ServerUnreachable : ExecutorCode::DatabaseRefused;
        failure = OperationOutcome::failure(code, "connecting to " + parameters.host + ":" + parameters.port +
                                                      " failed (" + std::to_string(error) + "): " + text);
        return nullptr;
    }

    std::unique_ptr<MariaDbConnection> connection(new MariaDbConnection(mysql));
    const bool prepared = connection->prepareSession(parameters, failure);
    if (state) {
        *state = connection->m_nodeState;
    }
    if (!prepared) {
        return nullptr;
    }
    return connection;
}

MariaDbConnection::~MariaDbConnection() {
    // A read in progress still holds a result tied to this handle, so it has to end before
    // mysql_close.
    abandonRead();
    if (m_mysql) {
        mysql_close(m_mysql);
    }
}

bool MariaDbConnection::prepareSession(const ConnectParameters& parameters, OperationOutcome& failure) {
    // Keep the server's own modes but drop NO_BACKSLASH_ESCAPES. A statement waiting for a lock
    // another tablet holds gives up before the read timeout, so that a busy table is told
    // apart from a server that stopped answering.
    const std::string statement =
        "SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(REPLACE(CONCAT(',', @@SESSION.sql_mode, ','), "
        "',NO_BACKSLASH_ESCAPES,', ','), ',,', ',')), SESSION innodb_lock_wait_timeout = " +
        std::to_string(lockWaitSeconds(parameters.readWriteTimeoutSeconds));
    if (mysql_query(m_mysql, statement.c_str()) != 0) {
        failure = OperationOutcome::failure(ExecutorCode::DatabaseRefused,
                                            std::string("preparing the database session failed: ") +
                                                mysql_error(m_mysql));
        return false;
    }
    // A node of a cluster: a row lock holds on that node only, and a read may not yet see what
    // another node committed a moment ago. Reads (and the start of a transaction) then wait
    // until this node has applied everything committed before them, so what an operation
    // decides on is the restaurant's latest state. A single server has nothing to wait for and
    // keeps its sessions as they are.
    if (mysql_query(m_mysql, "SHOW VARIABLES LIKE 'wsrep_on'") != 0) {
        failure = OperationOutcome::failure(ExecutorCode::DatabaseRefused,
                                            std::string("preparing the database session failed: ") +
                                                mysql_error(m_mysql));
        return false;
    }
    if (MYSQL_RES* result = mysql_store_result(m_mysql)) {
        MYSQL_ROW row = mysql_fetch_row(result);
        m_clusterNode = row && row[1] && strcasecmp(row[1], "ON") == 0;
        mysql_free_result(result);
    }
    if (!m_clusterNode) {
        return true;
    }
    // A node that lost the others answers but serves nothing until they are back: the tablet
    // is better off on its next node.
    if (!readNodeState()) {
        failure = OperationOutcome::failure(ExecutorCode::DatabaseRefused,
                                            std::string("reading the cluster node's state failed: ") +
                                                mysql_error(m_mysql));
        return false;
    }
    if (!m_nodeState.ready) {
        failure = OperationOutcome::failure(
            ExecutorCode::ServerNotReady, "the server at " + parameters.host + ":" + parameters.port +
                                              " is a node of a cluster that is not ready (it sees " +
                                              std::to_string(m_nodeState.clusterSize) + " members)");
        return false;
    }
    if (mysql_query(m_mysql, "SET SESSION wsrep_sync_wait = 1") != 0) {
        failure = OperationOutcome::failure(ExecutorCode::DatabaseRefused,
                                            std::string("preparing the cluster session failed: ") +
                                                mysql_error(m_mysql));
        return false;
    }
    return true;
}

bool MariaDbConnection::readNodeState() {
    m_nodeState.cluster = m_clusterNode;
    if (!m_clusterNode) {
        return true;
    }
    if (mysql_query(m_mysql, "SHOW STATUS WHERE `Variable_name` IN ('wsrep_ready', 'wsrep_cluster_size')") != 0) {
        return false;
    }
    MYSQL_RES* result = mysql_store_result(m_mysql);
    if (!result) {
        return false;
    }
    bool ready = false;
    int size = 0;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        if (!row[0] || !row[1]) {
            continue;
        }
        if (strcasecmp(row[0], "wsrep_ready") == 0) {
            ready = strcasecmp(row[1], "ON") == 0;
        } else if (strcasecmp(row[0], "wsrep_cluster_size") == 0) {
            size = std::atoi(row[1]);
        }
    }
    mysql_free_result(result);
    m_nodeState.ready = ready;
    m_nodeState.clusterSize = size;
    return true;
}

// Reads the error left on the handle, so it must be called before another statement overwrites it.
// Error number 0 is possible when a commit is refused although no client call failed;
// Transaction::wasLost tells that case apart.
OperationOutcome MariaDbConnection::statementFailure(const std::string& what) {
    unsigned error = mysql_errno(m_mysql);
    if (error == 0 && Transaction::wasLost(m_mysql)) {
        // Every statement succeeded, but the server had rolled the transaction back in between.
        return failureFor(what, TransactionEndedError,
                          "the server ended the transaction before it was committed (a conflict with "
                          "another session or another node)");
    }
    return failureFor(what, error, mysql_error(m_mysql));
}

OperationOutcome MariaDbConnection::failureFor(const std::string& what, unsigned error,
                                               const std::string& text) {
    // A link that broke or timed out (a server stopped, frozen or out of reach) is reported as
    // the server being unreachable, not as a statement the server refused: the waiter is told
    // to check the connection, and the next request connects again.
    if (isConnectionLost(error)) {
        m_usable = false;
        return OperationOutcome::failure(ExecutorCode::ServerUnreachable,
                                         what + " failed, the link to the server broke (" +
                                             std::to_string(error) + "): " + text);
    }
    // A cluster node that lost the others ends a read's wait for them as a lock wait: the node
    // says whether that is what happened.
    const bool nodeGone = error == LockWaitTimeoutError && m_clusterNode && (!readNodeState() || !m_nodeState.ready);
    if (isNotReady(error) || nodeGone) {
        m_usable = false;
        if (m_clusterNode) {
            readNodeState();
            m_nodeState.ready = false;
        }
        OperationOutcome outcome = OperationOutcome::failure(
            ExecutorCode::ServerNotReady,
            what + " failed, the server is not ready to serve (" + std::to_string(error) + "): " + text);
        outcome.serverError = error;
        return outcome;
    }
    if (error == LockWaitTimeoutError) {
        OperationOutcome outcome = OperationOutcome::failure(
            ExecutorCode::ServerBusy, what + " waited too long for a lock another session holds (" +
                                          std::to_string(error) + "): " + text);
        outcome.serverError = error;
        return outcome;
    }
    OperationOutcome outcome = OperationOutcome::failure(
        ExecutorCode::StatementFailed, what + " failed (" + std::to_string(error) + "): " + text);
    outcome.serverError = error;
    return outcome;
}

RowBuilder::RowBuilder(const MYSQL_FIELD* fields, unsigned fieldCount, const std::string* firstName,
                       const std::string* lastName) {
    std::vector<std::pair<std::string_view, int>> wanted;
    if (firstName == lastName) {
        wanted.reserve(fieldCount);
        for (unsigned i = 0; i < fieldCount; ++i) {
            wanted.emplace_back(std::string_view(fields[i].name, fields[i].name_length), static_cast<int>(i));
        }
    } else {
        // The result's columns by name (the first of equal names first), searched once per name.
        std::vector<std::pair<std::string_view, int>> byName;
        byName.reserve(fieldCount);
        for (unsigned i = 0; i < fieldCount; ++i) {
            byName.emplace_back(std::string_view(fields[i].name, fields[i].name_length), static_cast<int>(i));
        }
        std::sort(byName.begin(), byName.end());
        wanted.reserve(std::size_t(lastName - firstName));
        for (const std::string* name = firstName; name != lastName; ++name) {
            auto exact =
                std::lower_bound(byName.begin(), byName.end(), std::pair<std::string_view, int>(*name, -1));
            int index = -1;
            if (exact != byName.end() && exact->first == *name) {
                index = exact->second;
            } else {
                for (unsigned i = 0; i < fieldCount; ++i) {
                    if (strcasecmp(name->c_str(), fields[i].name) == 0) {
                        index = static_cast<int>(i);
                        break;
                    }
                }
            }
            wanted.emplace_back(*name, index);
        }
    }
    std::stable_sort(wanted.begin(), wanted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    wanted.erase(std::unique(wanted.begin(), wanted.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 wanted.end());
    // Names the result lacks can never be filled.
    m_wanted.reserve(wanted.size());
    for (const auto& [name, index] : wanted) {
        if (index >= 0) {
            m_wanted.emplace_back(engine::ColumnName(name), index);
        }
    }
}

engine::Row RowBuilder::build(MYSQL_ROW row, const unsigned long* lengths) const {
    // Exactly the columns with a value: many of a line's columns are NULL, and every slot
    // reserved for nothing is memory to touch.
    std::size_t filled = 0;
    for (const auto& wanted : m_wanted) {
        filled += row[wanted.second] != nullptr;
    }
    engine::Row record;
    record.reserve(filled);
    for (const auto& [name, index] : m_wanted) {
        if (row[index]) {
            record.appendInOrder(name, std::string_view(row[index], lengths[index]));
        }
    }
    return record;
}

OperationOutcome MariaDbConnection::readRows(const std::string& statement,
                                             const std::vector<std::string>& columns) {
    return readRows(statement, columns.data(), columns.data() + columns.size());
}

// Blocks until the whole result has been read. The rows must be fetched to their end or the result
// freed before the connection can take another statement.
OperationOutcome MariaDbConnection::readRows(const std::string& statement, const std::string* firstName,
                                             const std::string* lastName) {
    if (mysql_real_query(m_mysql, statement.data(), statement.size()) != 0) {
        return statementFailure("the statement");
    }
    // Rows are turned into records while they arrive, not after the whole result is in.
    MYSQL_RES* result = mysql_use_result(m_mysql);
    // No result has two meanings: the statement returns no columns, which is answered with no
    // rows, or fetching failed although columns were expected.
    if (!result) {
        if (mysql_field_count(m_mysql) != 0) {
            return statementFailure("reading the rows");
        }
        return OperationOutcome::answer({});
    }
    const RowBuilder builder(mysql_fetch_fields(result), mysql_num_fields(result), firstName, lastName);
    engine::Rows rows;
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        rows.push_back(builder.build(row, mysql_fetch_lengths(result)));
    }
    // A null row ends the loop both at the last row and on an error, and only the error number
    // tells them apart. Rows read before an error are dropped, so a partial list is not returned
    // as an answer.
    bool complete = mysql_errno(m_mysql) == 0;
    mysql_free_result(result);
    if (!complete) {
        return statementFailure("reading the rows");
    }
    return OperationOutcome::answer(std::move(rows));
}

int MariaDbConnection::socket() const {
    return m_mysql ? int(mysql_get_socket(m_mysql)) : -1;
}

// Translates what the library waits for into poll events. waitMs becomes the library's time limit,
// or -1, which poll takes as no limit.
int MariaDbConnection::nextWait(int status, int& waitMs) const {
    int events = 0;
    if (status & MYSQL_WAIT_READ) {
        events |= POLLIN;
    }
    if (status & MYSQL_WAIT_WRITE) {
        events |= POLLOUT;
    }
    if (status & MYSQL_WAIT_EXCEPT) {
        events |= POLLPRI;
    }
    waitMs = (status & MYSQL_WAIT_TIMEOUT) ? int(mysql_get_timeout_value_ms(m_mysql)) : -1;
    return events;
}

// An error or hang-up is reported as both readable and writable, so the library wakes whichever
// way it was waiting and finds the broken link itself. POLLIN alone gives only MYSQL_WAIT_READ.
static int waitStatusFor(short occurred) {
    // What the library is told happened: readiness, or (no events) its wait's time limit.
    int status = 0;
    if (occurred & (POLLIN | POLLERR | POLLHUP)) {
        status |= MYSQL_WAIT_READ;
    }
    if (occurred & (POLLOUT | POLLERR | POLLHUP)) {
        status |= MYSQL_WAIT_WRITE;
    }
    if (occurred & POLLPRI) {
        status |= MYSQL_WAIT_EXCEPT;
    }
    return status == 0 ? MYSQL_WAIT_TIMEOUT : status;
}

// Returns the poll events to wait for on socket(), or 0 once outcome is filled. After each wait
// the caller passes what occurred to resumeRead, with 0 for a timeout. The names are kept as
// pointers and the statement text is handed on by pointer, so both must outlive the read. No other
// read may be in progress, because m_read is replaced.
int MariaDbConnection::startRead(const std::string& statement, const std::string* firstName,
                                 const std::string* lastName, int& waitMs, OperationOutcome& outcome) {
    m_read = PendingRead{};
    m_read.stage = PendingRead::Stage::Query;
    m_read.firstName = firstName;
    m_read.lastName = lastName;
    // A status of 0 means the call finished without waiting. queryStatus lives in m_read because
    // the library writes it when the query ends, perhaps several resumeRead calls later.
    int status = mysql_real_query_start(&m_read.queryStatus, m_mysql, statement.data(), statement.size());
    if (status != 0) {
        return nextWait(status, waitMs);
    }
    return finishRead(waitMs, outcome);
}

// Continues the library call that was suspended, chosen by stage, and returns in the same way as
// startRead. Each start call has to be continued by its own cont call, which is why the stage is
// recorded.
int MariaDbConnection::resumeRead(short occurred, int& waitMs, OperationOutcome& outcome) {
    if (m_read.stage == PendingRead::Stage::Query) {
        int status = mysql_real_query_cont(&m_read.queryStatus, m_mysql, waitStatusFor(occurred));
        if (status != 0) {
            return nextWait(status, waitMs);
        }
        return finishRead(waitMs, outcome);
    }
    if (m_read.stage == PendingRead::Stage::FetchRows) {
        return fetchRows(mysql_fetch_row_cont(&m_read.row, m_read.result, waitStatusFor(occurred)), waitMs,
                         outcome);
    }
    // Reached when no read was started or the last one has already ended; 0 tells the caller to
    // stop waiting.
    outcome = OperationOutcome::failure(ExecutorCode::StatementFailed, "no read is in progress");
    return 0;
}

// Called when the statement has been answered: ends the read or starts fetching its rows.
int MariaDbConnection::finishRead(int& waitMs, OperationOutcome& outcome) {
    // The wait is over at this point, but the query itself may have failed. m_read is cleared
    // first, so readInProgress no longer holds when the caller sees the failure.
    if (m_read.queryStatus != 0) {
        m_read = PendingRead{};
        outcome = statementFailure("the statement");
        return 0;
    }
    MYSQL_RES* result = mysql_use_result(m_mysql);
    if (!result) {
        m_read = PendingRead{};
        outcome = mysql_field_count(m_mysql) != 0 ? statementFailure("reading the rows")
                                                  : OperationOutcome::answer({});
        return 0;
    }
    m_read.stage = PendingRead::Stage::FetchRows;
    m_read.result = result;
    // The builder can only be made now, as the column names are known once the statement has been
    // answered. After this the caller's name pointers are no longer needed.
    m_read.builder = std::make_unique<RowBuilder>(mysql_fetch_fields(result), mysql_num_fields(result),
                                                  m_read.firstName, m_read.lastName);
    return fetchRows(mysql_fetch_row_start(&m_read.row, result), waitMs, outcome);
}

// Takes rows for as long as the library can deliver them without waiting, then hands control back.
// Rows gathered so far stay in m_read.rows until the next call. Each row is copied into a record
// before the next fetch, which may overwrite its buffer.
int MariaDbConnection::fetchRows(int status, int& waitMs, OperationOutcome& outcome) {
    MYSQL_RES* result = m_read.result;
    while (status == 0 && m_read.row) {
        m_read.rows.push_back(m_read.builder->build(m_read.row, mysql_fetch_lengths(result)));
        status = mysql_fetch_row_start(&m_read.row, result);
    }
    if (status != 0) {
        return nextWait(status, waitMs);
    }
    // The last row has come, or the rows ended in an error.
    const bool complete = mysql_errno(m_mysql) == 0;
    // The rows are moved out before m_read is cleared, as clearing would discard them. The result
    // pointer was copied to a local above for the same reason. Since the rows have ended, freeing
    // the result has nothing left to drain.
    engine::Rows rows = std::move(m_read.rows);
    m_read = PendingRead{};
    mysql_free_result(result);
    outcome = complete ? OperationOutcome::answer(std::move(rows)) : statementFailure("reading the rows");
    return 0;
}

// Ends a read that nobody waits for any more. The connection is given up with it, since its link
// is shut and a reply may have been left half read.
void MariaDbConnection::abandonRead() {
    if (!readInProgress()) {
        return;
    }
    // Shut the link: every wait of the read then ends at once with a lost connection.
    if (int fd = socket(); fd >= 0) {
        ::shutdown(fd, SHUT_RDWR);
    }
    OperationOutcome ignored;
    int waitMs = -1;
    // The library's suspended call has to run to its end before the handle can be closed. With the
    // link shut, each round reports every kind of readiness; the limit of 64 keeps a destructor
    // from looping forever.
    for (int rounds = 0; readInProgress() && rounds < 64; ++rounds) {
        resumeRead(POLLIN | POLLOUT | POLLHUP, waitMs, ignored);
    }
    m_read = PendingRead{};
    m_usable = false;
}

// Runs a statement whose effect is a number of rows. Zero rows is reported as nothing changed and
// not as a failure, so callers can tell a statement that matched no row from one the server
// refused.
OperationOutcome MariaDbConnection::changeRows(const std::string& statement) {
    if (mysql_real_query(m_mysql, statement.data(), statement.size()) != 0) {
        return statementFailure("the statement");
    }
    // A statement that returns columns, such as a SELECT or an INSERT with RETURNING, is judged by
    // the number of rows it returns. The result is stored and freed so that the connection is
    // ready for the next statement.
    if (mysql_field_count(m_mysql) != 0) {
        MYSQL_RES* result = mysql_store_result(m_mysql);
        if (!result) {
            return statementFailure("reading the rows");
        }
        my_ulonglong found = mysql_num_rows(result);
        mysql_free_result(result);
        if (found == 0) {
            return OperationOutcome::nothingChanged();
        }
        return OperationOutcome::answer({{{"rows", std::to_string(found)}}});
    }
    // The client library uses the highest unsigned value as its error mark, so it must not be
    // passed on as a count. Because of CLIENT_FOUND_ROWS, an UPDATE counts matched rows here.
    my_ulonglong affected = mysql_affected_rows(m_mysql);
    if (affected == static_cast<my_ulonglong>(-1) || affected == 0) {
        return OperationOutcome::nothingChanged();
    }
    engine::Row row{{"affected_rows", std::to_string(affected)}};
    // The id is 0 when the statement generated no AUTO_INCREMENT value, and the key is then left
    // out. An UPDATE of two rows typically answers with affected_rows "2" alone.
    if (my_ulonglong id = mysql_insert_id(m_mysql); id != 0) {
        row["insert_id"] = std::to_string(id);
    }
    return OperationOutcome::answer({std::move(row)});
}

} // namespace executor
