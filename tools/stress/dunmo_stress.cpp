// Many tablets on a few shared tables, through the real executor, against a server of the test
// harness; afterwards the restaurant's rows are checked for what must always hold.
//
//   dunmo-stress [--tablets N] [--operations N] [--seed N] [--restarts N] [--ports P1,P2,...]
//                [--cluster DIR --kill-node N] [--keep]
//   dunmo-stress --check DATABASE   only the checks of the rows alone, on DATABASE (a restored backup)
//
// Reads DUNMO_TEST_DB_HOST, _PORT, _USER, _PASSWORD (the server) and, for --restarts,
// DUNMO_TEST_DB_DATADIR: the server of that data folder is killed (SIGKILL) at random moments
// of the run and started again with scripts/db-server. Each tablet is one executor with one
// connection; it reads its table and then sends a named operation built from what it read, as a
// waiter's tablet does. After any failure it opens a new connection and sends the same request
// again, as a waiter repeats a payment whose answer never came. With --ports the tablets are spread
// over the nodes of a cluster on those ports (the restaurant is set up on DUNMO_TEST_DB_PORT and
// checked on the first node that answers): tablet i starts on node i mod n and, as a tablet
// does with its stored server addresses, moves on to the next port when its node cannot be
// reached. --kill-node N kills node N of the cluster that scripts/db-cluster started in DIR
// (SIGKILL) once 30 % of the operations are sent and starts it again with
// `scripts/db-cluster start-node` once 60 % are.
//
// Exits 0 when every check holds, 1 naming each one that does not, 2 when it cannot run.

#include "core/MainThreadQueue.h"
#include "executor/MariaDbExecutor.h"
#include "executor/RequestKind.h"
#include "support/TestDatabase.h"

#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using executor::RequestKind;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int TableCount = 12;
constexpr const char* Waiter = "Stress";
// The dishes of the run's menu, by item number, with their eat-in price in cents.
const std::vector<std::pair<std::string, std::int64_t>> Dishes{{"1", 590}, {"2", 1250}, {"3", 330}};
// The line and bill discounts the tablets give, in per cent (some make half cents).
const char* const Discounts[] = {"5", "10", "12.5", "33.33", "50"};
// Opening cash denominations in cents, in the order the operation takes them.
const std::int64_t Denominations[15] = {1,   2,    5,    10,   20,    50,    100,  200,
                                        500, 1000, 2000, 5000, 10000, 20000, 50000};
// How long a tablet keeps trying to reach the server before the run gives up.
constexpr auto GiveUpAfter = std::chrono::seconds(120);

struct Options {
    int tablets = 8;
    long operations = 1000;
    unsigned seed = 1;
    int restarts = 0;
    // The servers of a cluster, by port: tablet i works on the node ports[i % n].
    std::vector<std::string> ports;
    // The folder of a cluster of scripts/db-cluster, and the node to kill in the run (0: none).
    std::string clusterDir;
    int killNode = 0;
    bool keep = false;
    // Only the checks of the rows alone, on this database of the server (a restored backup).
    std::string checkDatabase;
};

std::string tableName(int index) {
    return "S" + std::to_string(index + 1);
}

// The sign is printed apart from the digits because dividing -5 by 100 gives 0 and would lose it:
// -5 becomes "-0.05", and 1250 becomes "12.50".
std::string centsText(std::int64_t cents) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(cents) / 100),
                  static_cast<long long>(std::llabs(cents) % 100));
    return text;
}

// Reads a decimal amount into cents without floating point, so sums stay exact. Empty text, a
// letter or a second point gives nullopt. Digits past the second decimal are dropped, not rounded:
// "12.509" gives 1250.
std::optional<std::int64_t> cents(const std::string& text) {
    if (text.empty()) {
        return std::nullopt;
    }
    bool negative = text[0] == '-';
    std::int64_t whole = 0;
    std::int64_t fraction = 0;
    // -1 means that no point has been seen yet; from 0 on it counts the decimals taken, which
    // decides whether a digit goes to the whole part or to the fraction.
    int decimals = -1;
    for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && decimals < 0) {
            decimals = 0;
        } else if (c >= '0' && c <= '9') {
            if (decimals < 0) {
                whole = whole * 10 + (c - '0');
            } else if (decimals < 2) {
                fraction = fraction * 10 + (c - '0');
                ++decimals;
            }
        } else {
            return std::nullopt;
        }
    }
    // A single decimal stands for tenths: "12.5" leaves fraction at 5, which has to become 50 for
    // the result 1250.
    if (decimals == 1) {
        fraction *= 10;
    }
    std::int64_t value = whole * 100 + fraction;
    return negative ? -value : value;
}

// A missing column reads as empty text instead of throwing. act() relies on this for the row of a
// table without order lines, where the joined columns carry no value.
std::string field(const engine::Row& row, const char* name) {
    auto it = row.find(name);
    return it == row.end() ? std::string() : it->second;
}

// What the tablets were told, gathered over the run: the checks compare it with the rows.
struct Ledger {
    // The tablets write here through a shared reference and without a lock, so their callbacks
    // have to run on one thread, the one of the main loop.
    std::set<std::string> createdLines;
    std::set<std::string> deletedLines;
    std::set<std::string> receipts;
    long cashCounts = 0;
    // Counts answers by the kind's number and whether rows came back, as in "<number> no rows";
    // record() builds the key.
    std::map<std::string, long> answered;
    // Keyed by the text that onExecuteFailed() builds. checkInvariants() searches these keys for
    // "deadlock" and "lock wait", so the wording is part of the check.
    std::map<std::string, long> failures;
    // Violations noticed while the run is still going; checkInvariants() starts its own list from
    // these.
    std::vector<std::string> problems;
    long repeats = 0;
    long reconnects = 0;
    long serverMoves = 0;
};

// One tablet: one executor, one request at a time, a read of its table and then an operation.
class Tablet final : public executor::SqlExecutorListener {
public:
    // `ports` are the tablet's server addresses in the order it tries them; empty for the
    // server's own port alone.
    Tablet(int index, unsigned seed, long operations, const testsupport::TestServer& server,
           std::vector<std::string> ports, std::string database, Ledger& ledger)
        : m_index(index), m_random(seed * 7919u + static_cast<unsigned>(index)), m_left(operations),
          m_server(server), m_ports(std::move(ports)), m_database(std::move(database)), m_ledger(ledger) {
        // m_server is this tablet's own copy, so changing its port here and in moveToNextServer()
        // leaves the other tablets and the server object in main() alone.
        if (!m_ports.empty()) {
            m_server.port = m_ports.front();
        }
        m_executor = executor::MariaDbExecutor::create();
        m_executor->setListener(this);
    }
    // The listener is taken away before the members go, so the executor cannot call back into a
    // tablet that is being destroyed.
    ~Tablet() override { m_executor->setListener(nullptr); }

    void start() { connect(); }
    // Both conditions are needed: m_left already drops when an operation is first sent, so at 0
    // the last one may still be waiting for its answer or for a repeat.
    bool done() const { return m_left == 0 && m_state == State::Idle; }
    long sent() const { return m_sent; }

    // Called from the main loop: a tablet waiting to try again does so once its pause is over.
    void tick() {
        if (m_state == State::Pausing && Clock::now() >= m_resumeAt) {
            connect();
        }
    }

    // A request still in m_pending was sent without an answer coming back, so it goes out again
    // with the same parameters. Otherwise the tablet is new or had only a read in flight, and
    // draws a fresh operation.
    void onConnected(executor::RequestId) override {
        m_failingSince.reset();
        if (m_pending) {
            ++m_ledger.repeats;
            send(m_pending->first, m_pending->second);
        } else {
            next();
        }
    }
    void onConnectFailed(executor::RequestId, int code, const std::string& message) override {
        auto now = Clock::now();
        // Marks the start of an unbroken series of failed connects; onConnected() clears it. The
        // limit therefore covers one outage over all the tablet's ports, not the sum of several
        // outages.
        if (!m_failingSince) {
            m_failingSince = now;
        }
        if (now - *m_failingSince > GiveUpAfter) {
            std::fprintf(stderr, "tablet %d: the server stayed unreachable: %s\n", m_index, message.c_str());
            std::exit(2);
        }
        // The port is switched before the pause, so the connect() that tick() makes 200 ms later
        // goes to the next node.
        moveToNextServer();
        pause(std::chrono::milliseconds(200));
    }
    void onClosed() override {}
    void onCloseFailed(int, const std::string&) override {}

    void onExecuted(executor::RequestId, const engine::Rows& rows) override {
        if (m_state == State::Reading) {
            m_state = State::Idle;
            act(rows);
            return;
        }
        m_state = State::Idle;
        auto [kind, params] = *m_pending;
        m_pending.reset();
        record(kind, rows);
        next();
    }
    void onExecuteFailed(executor::RequestId, int code, const std::string& message) override {
        std::string key =
            (m_state == State::Reading ? std::string("read")
                                       : "kind " + std::to_string(static_cast<int>(m_pending->first))) +
            ": " + std::to_string(code);
        if (message.find("(1213)") != std::string::npos) {
            key += " deadlock";
        } else if (message.find("(1467)") != std::string::npos) {
            key += " deadlock on a new key";
        } else if (message.find("(1205)") != std::string::npos) {
            key += " lock wait timeout";
        }
        if (++m_ledger.failures[key] <= 3) {
            std::fprintf(stderr, "tablet %d, %s: %s\n", m_index, key.c_str(), message.c_str());
        }
        if (code == 1101) {
            m_ledger.problems.push_back("tablet " + std::to_string(m_index) +
                                        " sent a malformed request: " + message);
        }
        if (m_state == State::Reading) {
            m_pending.reset();
        }
        // As the bridge does: a new connection before the next request, then the same request,
        // on the next server address when the link to this one broke or its node is not ready.
        if (code == 1005 || code == 1007) {
            moveToNextServer();
        }
        ++m_ledger.reconnects;
        connect();
    }

private:
    // Reading and Changing are the two states with a request at the executor, and onExecuted() and
    // onExecuteFailed() decide by them whose answer came. Pausing is the one state that tick()
    // acts on; Idle with m_left at 0 means the tablet has finished.
    enum class State { Idle, Connecting, Reading, Changing, Pausing };

    // Connects to whatever port m_server holds now, so moveToNextServer() has to come before it to
    // have an effect.
    void connect() {
        m_state = State::Connecting;
        m_executor->connect(++m_requestId,
                            {m_server.host, m_server.port, m_database, m_server.user, m_server.password, 2});
    }
    // Goes round the ports in a ring: with three ports, index 2 leads to (2 + 1) % 3 = 0. With one
    // port or none there is nowhere to go and no move is counted.
    void moveToNextServer() {
        if (m_ports.size() < 2) {
            return;
        }
        m_portIndex = (m_portIndex + 1) % m_ports.size();
        m_server.port = m_ports[m_portIndex];
        ++m_ledger.serverMoves;
    }
    // Only notes the time to go on. Sleeping here would hold up the main loop and with it the
    // other tablets.
    void pause(std::chrono::milliseconds duration) {
        m_state = State::Pausing;
        m_resumeAt = Clock::now() + duration;
    }

    // Gives 0 to count - 1 from the tablet's own generator; count has to be at least 1, or the
    // distribution's range would be invalid.
    int pick(int count) { return std::uniform_int_distribution<int>(0, count - 1)(m_random); }

    // Chooses the next operation and a table, and reads that table first.
    void next() {
        if (m_left == 0) {
            m_state = State::Idle;
            return;
        }
        static const std::pair<RequestKind, int> weights[] = {
            {RequestKind::AddOrderLine, 30},     {RequestKind::SetLineQuantity, 10},
            {RequestKind::DeleteUnsentLines, 6}, {RequestKind::MoveLines, 8},
            {RequestKind::MergeTables, 4},       {RequestKind::MoveTable, 5},
            {RequestKind::SplitLines, 7},        {RequestKind::PayTable, 10},
            {RequestKind::PayPart, 8},           {RequestKind::RecordOpeningCash, 2},
            {RequestKind::SetLineDiscount, 5},   {RequestKind::SetTableDiscount, 3}};
        int total = 0;
        for (const auto& [kind, weight] : weights) {
            total += weight;
        }
        int draw = pick(total);
        for (const auto& [kind, weight] : weights) {
            if (draw < weight) {
                m_kind = kind;
                break;
            }
            draw -= weight;
        }
        m_table = pick(TableCount);
        m_state = State::Reading;
        // The table name is one of the run's own, never outside input.
        m_executor->execute(
            ++m_requestId, static_cast<int>(RequestKind::ReadRows),
            {"SELECT t.`giam`, o.`id`, o.`soluong`, o.`thanhtien`, o.`items_id`, o.`danhdaubixoa` "
             "FROM `table` t LEFT JOIN `orders_temp` o ON o.`banso` = t.`name` WHERE t.`name` = '" +
             tableName(m_table) + "' ORDER BY o.`id`"});
    }

    // One order line as the read showed it, with its money in cents. `counts` says whether its
    // total belongs in the amount due.
    struct Line {
        std::string id;
        std::int64_t quantity = 0;
        std::int64_t total = 0;
        bool counts = false;
    };

    // Builds the operation from the lines the tablet saw, or adds a dish where there is nothing
    // to work on.
    void act(const engine::Rows& rows) {
        std::vector<Line> lines;
        // The whole-bill discount in hundredths of a per cent.
        std::int64_t billDiscount = 0;
        for (const auto& row : rows) {
            billDiscount = cents(field(row, "giam")).value_or(0);
            if (field(row, "id").empty()) {
                continue;
            }
            Line line;
            line.id = field(row, "id");
            line.quantity = std::atoll(field(row, "soluong").c_str());
            line.total = cents(field(row, "thanhtien")).value_or(0);
            line.counts =
                field(row, "danhdaubixoa") != "Y" && line.quantity != 0 && field(row, "items_id") != "1001";
            lines.push_back(line);
        }
        std::string table = tableName(m_table);
        std::string other = tableName((m_table + 1 + pick(TableCount - 1)) % TableCount);
        std::string tablet = "T" + std::to_string(m_index + 1);
        RequestKind kind = lines.empty() ? RequestKind::AddOrderLine : m_kind;
        if (kind == RequestKind::RecordOpeningCash) {
            std::vector<std::string> params{Waiter};
            std::int64_t pieces = 0;
            std::int64_t total = 0;
            for (std::int64_t value : Denominations) {
                int count = pick(4);
                pieces += count;
                total += count * value;
                params.push_back(std::to_string(count));
            }
            if (total == 0) {
                params[15] = "1";
                pieces += 1;
                total += Denominations[14];
            }
            params.push_back(std::to_string(pieces));
            params.push_back(centsText(total));
            send(kind, params);
            return;
        }
        if (kind == RequestKind::PayTable || kind == RequestKind::PayPart) {
            std::vector<std::string> ids;
            std::int64_t linesTotal = 0;
            for (const Line& line : lines) {
                if (kind == RequestKind::PayTable || ids.empty() || pick(2) == 0) {
                    ids.push_back(line.id);
                    linesTotal += line.counts ? line.total : 0;
                }
            }
            // What the lines come to less the bill's discount, to the cent (half up).
            const std::int64_t due = (linesTotal * (10000 - billDiscount) + 5000) / 10000;
            std::vector<std::string> params{
                table, centsText(billDiscount), tablet, "true", "BON", "false", "0", Waiter, "TienMat",
                "2",   "TaiCho", "", centsText(due), "0.00", "0.00", "0.00", "0.00"};
            if (kind == RequestKind::PayPart) {
                params.insert(params.end(), ids.begin(), ids.end());
            }
            m_due = centsText(due);
            send(kind, params);
            return;
        }
        if (kind == RequestKind::SetTableDiscount) {
            send(kind, {table, Discounts[pick(static_cast<int>(std::size(Discounts)))]});
            return;
        }
        const Line& line = lines.empty() ? Line() : lines[pick(static_cast<int>(lines.size()))];
        switch (kind) {
        case RequestKind::SetLineQuantity:
            send(kind, {table, std::to_string(1 + pick(5)), line.id});
            return;
        case RequestKind::DeleteUnsentLines:
            send(kind, {table, line.id});
            return;
        case RequestKind::MoveLines:
            send(kind, {Waiter, table, other, std::to_string(pick(4)), line.id});
            return;
        case RequestKind::MergeTables:
            send(kind, {Waiter, other, table});
            return;
        case RequestKind::SetLineDiscount:
            send(kind, {table, Discounts[pick(static_cast<int>(std::size(Discounts)))], line.id});
            return;
        case RequestKind::MoveTable:
            send(kind, {Waiter, table, other});
            return;
        case RequestKind::SplitLines:
            if (line.quantity >= 2) {
                send(kind, {table, tablet, "1", line.id, "1", std::to_string(line.quantity - 1)});
                return;
            }
            send(RequestKind::SetLineQuantity, {table, std::to_string(2 + pick(3)), line.id});
            return;
        default:
            break;
        }
        const auto& dish = Dishes[pick(static_cast<int>(Dishes.size()))];
        send(RequestKind::AddOrderLine, {dish.first, "TaiCho", "", table, tablet, "1", "2", Waiter, "", "",
                                         "0", std::to_string(1 + pick(3)), std::to_string(pick(4))});
    }

    // Used for first sends and repeats alike. Only a first send stores the request and moves the
    // counters, so repeats do not use up the tablet's share. On a repeat, `params` refers to
    // m_pending's own vector, which this method leaves untouched.
    void send(RequestKind kind, const std::vector<std::string>& params) {
        if (!m_pending) {
            m_pending.emplace(kind, params);
            --m_left;
            ++m_sent;
        }
        m_state = State::Changing;
        m_executor->execute(++m_requestId, static_cast<int>(kind), params);
    }

    void record(RequestKind kind, const engine::Rows& rows) {
        std::string name = std::to_string(static_cast<int>(kind)) + (rows.empty() ? " no rows" : " rows");
        ++m_ledger.answered[name];
        for (const auto& row : rows) {
            switch (kind) {
            case RequestKind::AddOrderLine:
            case RequestKind::SplitLines:
                m_ledger.createdLines.insert(field(row, "id"));
                break;
            case RequestKind::DeleteUnsentLines:
                m_ledger.deletedLines.insert(field(row, "id"));
                break;
            case RequestKind::PayTable:
            case RequestKind::PayPart:
                if (!m_ledger.receipts.insert(field(row, "id")).second) {
                    m_ledger.problems.push_back("receipt " + field(row, "id") +
                                                " was answered to two payments");
                }
                // A repeat answered with the first payment's receipt was charged that amount,
                // which was this request's own.
                if (cents(field(row, "giatien")) != cents(m_due)) {
                    m_ledger.problems.push_back("receipt " + field(row, "id") + " charged " +
                                                field(row, "giatien") + ", the tablet asked " + m_due);
                }
                break;
            case RequestKind::RecordOpeningCash:
                ++m_ledger.cashCounts;
                break;
            default:
                break;
            }
        }
    }

    int m_index;
    std::mt19937 m_random;
    long m_left;
    long m_sent = 0;
    testsupport::TestServer m_server;
    std::vector<std::string> m_ports;
    std::size_t m_portIndex = 0;
    std::string m_database;
    Ledger& m_ledger;
    std::unique_ptr<executor::MariaDbExecutor> m_executor;
    executor::RequestId m_requestId = 0;
    State m_state = State::Idle;
    RequestKind m_kind = RequestKind::AddOrderLine;
    int m_table = 0;
    // The amount the payment in flight asks for.
    std::string m_due;
    // The operation sent and not yet answered. It survives failures and changes of server, and is
    // emptied when the answer comes.
    std::optional<std::pair<RequestKind, std::vector<std::string>>> m_pending;
    Clock::time_point m_resumeAt;
    std::optional<Clock::time_point> m_failingSince;
};

// Kills the server of the data folder and starts it again, off the main loop.
class ServerRestarter {
public:
    ServerRestarter(std::string dataDir, std::string port, std::string sourceDir)
        : m_dataDir(std::move(dataDir)), m_port(std::move(port)), m_sourceDir(std::move(sourceDir)) {}
    // Destroying a std::thread that is still joinable ends the program, so the destructor waits
    // for a restart in progress.
    ~ServerRestarter() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    bool busy() const { return m_busy; }
    int done() const { return m_done; }

    void killAndRestart(std::chrono::milliseconds downtime) {
        // Assigning to a joinable std::thread would end the program. The main loop calls this only
        // when busy() is false, so the earlier thread has finished its work and the wait is short.
        if (m_thread.joinable()) {
            m_thread.join();
        }
        std::ifstream pidFile(m_dataDir + "/run/mariadbd.pid");
        long pid = 0;
        // An unreadable file leaves pid at 0, and 0 or a negative number would make kill() signal
        // whole process groups, while 1 is the init process. Such values are refused before the
        // signal is sent.
        if (!(pidFile >> pid) || pid <= 1 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0) {
            std::fprintf(stderr, "cannot kill the server of %s (pid %ld)\n", m_dataDir.c_str(), pid);
            std::exit(2);
        }
        // Set before the thread exists; otherwise the main loop could see an idle restarter and
        // finish or kill again while the server is down.
        m_busy = true;
        m_thread = std::thread([this, pid, downtime] {
            // The killed server must be gone before a new one takes its files.
            while (::kill(static_cast<pid_t>(pid), 0) == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            std::this_thread::sleep_for(downtime);
            std::string command = "DUNMO_DB_RESTART=1 '" + m_sourceDir + "/scripts/db-server' start '" +
                                  m_dataDir + "' " + m_port + " >/dev/null";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "restarting the server of %s failed\n", m_dataDir.c_str());
                // _Exit skips static destructors and exit handlers, which would otherwise run on
                // this thread while the main thread is still using those objects.
                std::_Exit(2);
            }
            // Counted before busy is cleared, so once the main loop sees the restarter idle the
            // count already includes this restart.
            ++m_done;
            m_busy = false;
        });
    }

private:
    std::string m_dataDir;
    std::string m_port;
    std::string m_sourceDir;
    // Written by the restart thread and read by the main loop, hence atomic.
    std::atomic<bool> m_busy{false};
    std::atomic<int> m_done{0};
    std::thread m_thread;
};

// Kills one node of a cluster of scripts/db-cluster and, later, starts it again off the main
// loop; it catches up with the others by itself.
class NodeKiller {
public:
    NodeKiller(std::string sourceDir, std::string clusterDir, int node)
        : m_script(std::move(sourceDir) + "/scripts/db-cluster"), m_clusterDir(std::move(clusterDir)),
          m_node(node) {}
    ~NodeKiller() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    bool busy() const { return m_busy; }
    bool killed() const { return m_killed; }
    bool restarted() const { return m_restarted; }

    // Runs on the main loop and holds it until the script returns, so no tablet callback is
    // handled in between. It is restart() that gets a thread of its own.
    void kill() {
        // The folder and the node number are the run's own options, quoted for the shell.
        std::string command = "'" + m_script + "' kill '" + m_clusterDir + "' " + std::to_string(m_node);
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "killing node %d of %s failed\n", m_node, m_clusterDir.c_str());
            std::exit(2);
        }
        m_killed = true;
    }
    // Meant to be called once per object: a second call would assign to a joinable thread and end
    // the program. The main loop asks killed(), restarted() and busy() first.
    void restart() {
        m_busy = true;
        m_thread = std::thread([this] {
            std::string command = "'" + m_script + "' start-node '" + m_clusterDir + "' " +
                                  std::to_string(m_node) + " >/dev/null";
            if (std::system(command.c_str()) != 0) {
                std::fprintf(stderr, "starting node %d of %s again failed\n", m_node, m_clusterDir.c_str());
                std::_Exit(2);
            }
            // The order matters: were busy cleared first, the main loop could find the node
            // killed, not restarted and not busy, and call restart() a second time.
            m_restarted = true;
            m_busy = false;
        });
    }

private:
    std::string m_script;
    std::string m_clusterDir;
    int m_node;
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_killed{false};
    std::atomic<bool> m_restarted{false};
    std::thread m_thread;
};

// Returns false so that a caller can report and leave in one statement, as setUpRestaurant() does.
bool fail(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "%s: %s\n", what.c_str(), detail.c_str());
    return false;
}

// Tries at least once and then every 200 ms until the limit has passed, which bridges a server
// that is still starting. Returns nullptr after printing the last error; the caller closes the
// connection it gets.
MYSQL* connectWithin(const testsupport::TestServer& server, const std::string& database,
                     std::chrono::seconds limit) {
    auto until = Clock::now() + limit;
    std::string error;
    for (;;) {
        if (MYSQL* mysql = testsupport::TestDatabase::connect(server, database, &error)) {
            return mysql;
        }
        if (Clock::now() > until) {
            fail("connecting", error);
            return nullptr;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
}

// A query that fails ends the program with 2, because a check that could not be read must not pass
// for one that holds.
engine::Rows query(MYSQL* mysql, const std::string& sql) {
    engine::Rows rows;
    if (mysql_real_query(mysql, sql.data(), sql.size()) != 0) {
        std::fprintf(stderr, "the check '%s' failed: %s\n", sql.c_str(), mysql_error(mysql));
        std::exit(2);
    }
    MYSQL_RES* result = mysql_store_result(mysql);
    // No result set, as from a statement that returns no rows by nature, comes back as an empty
    // list.
    if (!result) {
        return rows;
    }
    unsigned count = mysql_num_fields(result);
    MYSQL_FIELD* fields = mysql_fetch_fields(result);
    while (MYSQL_ROW row = mysql_fetch_row(result)) {
        unsigned long* lengths = mysql_fetch_lengths(result);
        engine::Row record;
        for (unsigned i = 0; i < count; ++i) {
            // A NULL column is left out of the record, so at() on it would throw. That is why the
            // sums in the checks are wrapped in COALESCE.
            if (row[i]) {
                record.emplace(fields[i].name, std::string(row[i], lengths[i]));
            }
        }
        rows.push_back(std::move(record));
    }
    mysql_free_result(result);
    return rows;
}

// Turns rows into one line such as "id=7 times=2; id=9 times=3" and ends it with "..." when there
// are more than the limit.
std::string joined(const engine::Rows& rows, std::size_t limit = 10) {
    std::string text;
    for (std::size_t i = 0; i < rows.size() && i < limit; ++i) {
        text += i ? "; " : "";
        bool first = true;
        for (const auto& [name, value] : rows[i]) {
            text += (first ? "" : " ") + name + "=" + value;
            first = false;
        }
    }
    return rows.size() > limit ? text + "; ..." : text;
}

// What must hold after any run, read from the restaurant's rows and, with `ledger`, compared
// with what the tablets were told (without: the rows alone, as of a restored backup).
std::vector<std::string> checkInvariants(MYSQL* mysql, const Ledger* told) {
    static const Ledger none;
    const Ledger& ledger = told ? *told : none;
    std::vector<std::string> problems = ledger.problems;
    std::string year = query(mysql, "SELECT YEAR(CURDATE()) AS y").front().at("y");
    std::string receipts = "`orders_" + year + "`";
    std::string receiptLines = "`orders_detail_" + year + "`";
    auto expectNone = [&](const std::string& what, const std::string& sql) {
        engine::Rows rows = query(mysql, sql);
        if (!rows.empty()) {
            problems.push_back(what + ": " + joined(rows));
        }
    };
    expectNone("lines paid twice",
               "SELECT `id`, COUNT(*) AS times FROM " + receiptLines + " GROUP BY `id` HAVING COUNT(*) > 1");
    expectNone("lines paid and still open",
               "SELECT d.`id` FROM " + receiptLines + " d JOIN `orders_temp` o ON o.`id` = d.`id`");
    expectNone("receipt lines without a receipt",
               "SELECT d.`id`, d.`linktodetails` FROM " + receiptLines + " d LEFT JOIN " + receipts +
                   " r ON r.`linktodetails` = d.`linktodetails` WHERE r.`id` IS NULL");
    expectNone("receipt numbers given twice on one day",
               "SELECT `ngaymua`, SUBSTRING_INDEX(`id`, '-', -1) AS number, COUNT(*) AS times FROM " +
                   receipts + " GROUP BY `ngaymua`, number HAVING COUNT(*) > 1");
    expectNone(
        "receipts whose amount is not what their lines come to",
        "SELECT r.`id`, r.`giatien`, ROUND(COALESCE(SUM(IF(d.`danhdaubixoa` <> 'Y' AND d.`soluong` <> 0 AND "
        "d.`items_id` <> '1001', d.`thanhtien`, 0)), 0) * (100 - r.`phantramgiam`) / 100, 2) AS lines_total "
        "FROM " +
            receipts + " r LEFT JOIN " + receiptLines +
            " d ON d.`linktodetails` = r.`linktodetails` GROUP BY r.`id` HAVING r.`giatien` <> lines_total");
    expectNone("busy tables without lines",
               "SELECT t.`name` FROM `table` t WHERE t.`trangthai` <> 'empty' AND NOT EXISTS "
               "(SELECT 1 FROM `orders_temp` o WHERE o.`banso` = t.`name`)");
    expectNone("free tables with lines",
               "SELECT t.`name` FROM `table` t WHERE t.`trangthai` = 'empty' AND EXISTS "
               "(SELECT 1 FROM `orders_temp` o WHERE o.`banso` = t.`name`)");
    expectNone("lines on no table",
               "SELECT o.`id`, o.`banso` FROM `orders_temp` o LEFT JOIN `table` t ON t.`name` = "
               "o.`banso` WHERE t.`id` IS NULL");

    // Every line's total is its quantity at its price less its own discount. A line split off
    // another carries its share of that line's total (the two add up to it to the cent), so it
    // may differ from its own figure by the half cents of its splits, never by a discount.
    for (const std::string& lines : std::vector<std::string>{"`orders_temp`", receiptLines}) {
        expectNone("lines whose total is not quantity, price and discount in " + lines,
                   "SELECT `id`, `soluong`, `giatien`, `phantramgiam`, `thanhtien` FROM " + lines +
                       " WHERE `danhdaubixoa` <> 'Y' AND `items_id` <> '1001' AND ABS(`thanhtien` - "
                       "ROUND(`soluong` * `giatien` * (100 - `phantramgiam`) / 100, 2)) > 0.02");
    }
    // All receipts together: what the lines paid come to, each receipt less its discount.
    engine::Rows sums = query(
        mysql, "SELECT (SELECT COALESCE(SUM(`giatien`), 0) FROM " + receipts +
                   ") AS receipts, (SELECT COALESCE(SUM(due), 0) FROM (SELECT ROUND(COALESCE(SUM(IF("
                   "d.`danhdaubixoa` <> 'Y' AND d.`soluong` <> 0 AND d.`items_id` <> '1001', d.`thanhtien`, "
                   "0)), 0) * (100 - r.`phantramgiam`) / 100, 2) AS due FROM " +
                   receipts + " r LEFT JOIN " + receiptLines +
                   " d ON d.`linktodetails` = r.`linktodetails` GROUP BY r.`id`) per_receipt) AS lines_paid");
    if (sums.front().at("receipts") != sums.front().at("lines_paid")) {
        problems.push_back("the receipts come to " + sums.front().at("receipts") + ", the lines paid to " +
                           sums.front().at("lines_paid"));
    }

    if (!told) {
        return problems;
    }
    // Every line a tablet was told about is open, paid or deleted; no line is there that no
    // tablet was told about (an operation applied twice).
    std::set<std::string> present;
    for (const std::string& sql :
         std::vector<std::string>{"SELECT `id` FROM `orders_temp`", "SELECT `id` FROM " + receiptLines}) {
        for (const auto& row : query(mysql, sql)) {
            present.insert(row.at("id"));
        }
    }
    std::vector<std::string> lost;
    std::vector<std::string> unknown;
    for (const std::string& id : ledger.createdLines) {
        if (!present.count(id) && !ledger.deletedLines.count(id)) {
            lost.push_back(id);
        }
    }
    for (const std::string& id : present) {
        if (!ledger.createdLines.count(id)) {
            unknown.push_back(id);
        }
    }
    for (const std::string& id : ledger.deletedLines) {
        if (present.count(id)) {
            problems.push_back("line " + id + " was answered as deleted but is still there");
        }
    }
    auto list = [](const std::vector<std::string>& ids) {
        std::string text;
        for (std::size_t i = 0; i < ids.size() && i < 10; ++i) {
            text += (i ? ", " : "") + ids[i];
        }
        return ids.size() > 10 ? text + ", ..." : text;
    };
    if (!lost.empty()) {
        problems.push_back(std::to_string(lost.size()) + " lines lost: " + list(lost));
    }
    if (!unknown.empty()) {
        problems.push_back(std::to_string(unknown.size()) +
                           " lines no tablet was told about (applied twice?): " + list(unknown));
    }

    std::set<std::string> written;
    for (const auto& row : query(mysql, "SELECT `id` FROM " + receipts)) {
        written.insert(row.at("id"));
    }
    std::vector<std::string> unanswered;
    for (const std::string& id : written) {
        if (!ledger.receipts.count(id)) {
            unanswered.push_back(id);
        }
    }
    for (const std::string& id : ledger.receipts) {
        if (!written.count(id)) {
            problems.push_back("receipt " + id + " was answered but is not there");
        }
    }
    if (!unanswered.empty()) {
        problems.push_back(
            std::to_string(unanswered.size()) +
            " receipts no tablet was told about (a payment applied twice?): " + list(unanswered));
    }
    std::string counts = query(mysql, "SELECT COUNT(*) AS n FROM `users_tienbandau`").front().at("n");
    if (counts != std::to_string(ledger.cashCounts)) {
        problems.push_back(counts + " opening cash counts recorded, " + std::to_string(ledger.cashCounts) +
                           " answered");
    }
    // A deadlock or a cluster's conflict is the server's business: the executor tries again. A
    // lock wait that ended is answered as busy (1105), and the tablet repeats the request as a
    // waiter told to try again does; those are counted among the failures seen, not here.
    for (const auto& [code, times] : ledger.failures) {
        if (code.find("deadlock") != std::string::npos) {
            problems.push_back(std::to_string(times) + " failures " + code + " reached a tablet");
        }
    }
    return problems;
}

bool setUpRestaurant(MYSQL* mysql, const testsupport::TestServer& server, const std::string& name) {
    std::ifstream in(server.sourcePath("db/schema.sql"), std::ios::binary);
    std::stringstream schema;
    schema << in.rdbuf();
    std::string error;
    std::string fixture = "INSERT INTO `users` (`username`, `DuocQuyenLayBanVaThanhToan`) VALUES ('" +
                          std::string(Waiter) +
                          "', 'Y');"
                          "INSERT INTO `items` (`items_id`, `tenhang`, `nhomhang`, `giale1`, `gialemangve1`, "
                          "`loai_mon_an`, `bophanphucvu`) VALUES ";
    for (std::size_t i = 0; i < Dishes.size(); ++i) {
        fixture += (i ? ", ('" : "('") + Dishes[i].first + "', 'Dish " + Dishes[i].first + "', '1', " +
                   centsText(Dishes[i].second) + ", " + centsText(Dishes[i].second - 50) +
                   ", 'KhaiVi', 'Bep')";
    }
    fixture += "; INSERT INTO `table` (`name`, `vitri`) VALUES ";
    for (int i = 0; i < TableCount; ++i) {
        fixture += (i ? ", ('" : "('") + tableName(i) + "', 'Stress')";
    }
    fixture += ";";
    std::string setup = "DROP DATABASE IF EXISTS `" + name + "`; CREATE DATABASE `" + name +
                        "` CHARACTER SET utf8mb4 COLLATE utf8mb4_unicode_ci; USE `" + name + "`;";
    if (schema.str().empty()) {
        return fail("reading db/schema.sql", server.sourcePath("db/schema.sql"));
    }
    if (!testsupport::TestDatabase::runScript(mysql, setup, &error) ||
        !testsupport::TestDatabase::runScript(mysql, schema.str(), &error) ||
        !testsupport::TestDatabase::runScript(mysql, fixture, &error) ||
        // The tablets connect as their own account, with its rights on this restaurant only.
        !testsupport::TestDatabase::grantTabletAccount(mysql, server, name, &error)) {
        return fail("setting up the restaurant", error);
    }
    return true;
}

// The whole text has to be a number that is not negative: "", "12x" and "-3" are refused, and
// `value` then keeps what it had.
bool readNumber(const char* text, long& value) {
    char* end = nullptr;
    long read = std::strtol(text, &end, 10);
    if (!*text || *end || read < 0) {
        return false;
    }
    value = read;
    return true;
}

std::optional<Options> readOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        long value = 0;
        if (name == "--keep") {
            options.keep = true;
            continue;
        }
        if (name == "--check" && i + 1 < argc) {
            options.checkDatabase = argv[++i];
            continue;
        }
        if (name == "--cluster" && i + 1 < argc) {
            options.clusterDir = argv[++i];
            continue;
        }
        if (name == "--ports" && i + 1 < argc) {
            std::stringstream list(argv[++i]);
            for (std::string port; std::getline(list, port, ',');) {
                if (!readNumber(port.c_str(), value) || value < 1 || value > 65535) {
                    std::fprintf(stderr, "--ports needs port numbers separated by commas\n");
                    return std::nullopt;
                }
                options.ports.push_back(port);
            }
            continue;
        }
        if (i + 1 >= argc || !readNumber(argv[i + 1], value)) {
            std::fprintf(stderr, "%s needs a whole number\n", name.c_str());
            return std::nullopt;
        }
        ++i;
        if (name == "--tablets" && value >= 1 && value <= 200) {
            options.tablets = static_cast<int>(value);
        } else if (name == "--operations" && value >= 1) {
            options.operations = value;
        } else if (name == "--seed") {
            options.seed = static_cast<unsigned>(value);
        } else if (name == "--restarts" && value <= 10000) {
            options.restarts = static_cast<int>(value);
        } else if (name == "--kill-node" && value >= 1 && value <= 3) {
            options.killNode = static_cast<int>(value);
        } else {
            std::fprintf(stderr, "unknown option or value out of range: %s %ld\n", name.c_str(), value);
            return std::nullopt;
        }
    }
    if (options.killNode != 0 && (options.clusterDir.empty() || options.ports.size() < 2)) {
        std::fprintf(stderr, "--kill-node needs --cluster DIR and the ports of the nodes (--ports)\n");
        return std::nullopt;
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    auto options = readOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: dunmo-stress [--tablets N] [--operations N] [--seed N] [--restarts N] "
                             "[--ports P1,P2,...] [--cluster DIR --kill-node N] [--keep]\n");
        return 2;
    }
    std::string missing;
    auto server = testsupport::TestServer::fromEnvironment(&missing);
    if (!server) {
        std::fprintf(stderr, "set %s (and the other DUNMO_TEST_DB_* variables): scripts/test does\n",
                     missing.c_str());
        return 2;
    }
    if (options->restarts > 0 && server->dataDir.empty()) {
        std::fprintf(stderr,
                     "--restarts needs DUNMO_TEST_DB_DATADIR, the data folder of the server to kill\n");
        return 2;
    }
    if (!options->checkDatabase.empty()) {
        MYSQL* check = connectWithin(*server, options->checkDatabase, std::chrono::seconds(10));
        if (!check) {
            return 2;
        }
        std::vector<std::string> problems = checkInvariants(check, nullptr);
        mysql_close(check);
        for (const std::string& problem : problems) {
            std::printf("VIOLATED: %s\n", problem.c_str());
        }
        std::printf(problems.empty() ? "every check of the rows holds\n" : "%zu checks do not hold\n",
                    problems.size());
        return problems.empty() ? 0 : 1;
    }
    std::string database = "dunmo_stress_" + std::to_string(::getpid());
    MYSQL* admin = connectWithin(*server, "", std::chrono::seconds(10));
    if (!admin || !setUpRestaurant(admin, *server, database)) {
        return 2;
    }
    mysql_close(admin);

    Ledger ledger;
    std::vector<std::unique_ptr<Tablet>> tablets;
    for (int i = 0; i < options->tablets; ++i) {
        long share =
            options->operations / options->tablets + (i < options->operations % options->tablets ? 1 : 0);
        // Every tablet stores all the nodes, each starting with another one.
        std::vector<std::string> ports;
        for (std::size_t k = 0; k < options->ports.size(); ++k) {
            ports.push_back(options->ports[(static_cast<std::size_t>(i) + k) % options->ports.size()]);
        }
        tablets.push_back(
            std::make_unique<Tablet>(i, options->seed, share, *server, ports, database, ledger));
    }
    // The moments of the kills, as numbers of operations sent, drawn from the seed.
    std::vector<long> killAt;
    std::mt19937 faults(options->seed);
    for (int i = 0; i < options->restarts; ++i) {
        killAt.push_back(std::uniform_int_distribution<long>(options->operations / 20,
                                                             options->operations * 9 / 10)(faults));
    }
    std::sort(killAt.begin(), killAt.end());
    ServerRestarter restarter(server->dataDir, server->port, server->sourcePath(""));
    std::size_t kills = 0;
    NodeKiller nodeKiller(server->sourcePath(""), options->clusterDir, options->killNode);

    auto started = Clock::now();
    for (auto& tablet : tablets) {
        tablet->start();
    }
    for (;;) {
        int ran = engine::MainThreadQueue::instance().drain();
        bool allDone = true;
        long sent = 0;
        for (auto& tablet : tablets) {
            tablet->tick();
            allDone = allDone && tablet->done();
            sent += tablet->sent();
        }
        if (options->killNode != 0) {
            if (!nodeKiller.killed() && sent >= options->operations * 3 / 10) {
                nodeKiller.kill();
                std::fprintf(stderr, "node %d killed after %.1f s\n", options->killNode,
                             std::chrono::duration<double>(Clock::now() - started).count());
            } else if (nodeKiller.killed() && !nodeKiller.restarted() && !nodeKiller.busy() &&
                       sent >= options->operations * 6 / 10) {
                std::fprintf(stderr, "node %d starting again after %.1f s\n", options->killNode,
                             std::chrono::duration<double>(Clock::now() - started).count());
                nodeKiller.restart();
            }
        }
        bool nodeBack = options->killNode == 0 || (nodeKiller.restarted() && !nodeKiller.busy());
        if (allDone && !restarter.busy() && nodeBack) {
            break;
        }
        if (allDone && options->killNode != 0 && nodeKiller.killed() && !nodeKiller.busy() &&
            !nodeKiller.restarted()) {
            nodeKiller.restart();
        }
        if (kills < killAt.size() && sent >= killAt[kills] && !restarter.busy()) {
            restarter.killAndRestart(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 1500)(faults)));
            ++kills;
        }
        if (ran == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }
    double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    tablets.clear();
    engine::MainThreadQueue::instance().drain();

    // The checks read from the first node that answers.
    MYSQL* check = nullptr;
    for (const std::string& port :
         options->ports.empty() ? std::vector<std::string>{server->port} : options->ports) {
        testsupport::TestServer node = *server;
        node.port = port;
        if ((check =
                 connectWithin(node, database, std::chrono::seconds(options->ports.size() > 1 ? 5 : 60)))) {
            break;
        }
    }
    if (!check) {
        return 2;
    }
    // On a node of a cluster, reads wait until the node has applied everything committed
    // anywhere before them (a single server has nothing to wait for).
    mysql_query(check, "SET SESSION wsrep_sync_wait = 15");
    std::vector<std::string> problems = checkInvariants(check, &ledger);
    engine::Rows totals =
        query(check, "SELECT (SELECT COUNT(*) FROM `orders_temp`) AS open_lines, (SELECT COUNT(*) "
                     "FROM `orders_" +
                         query(check, "SELECT YEAR(CURDATE()) AS y").front().at("y") + "`) AS receipts");
    if (!options->keep) {
        std::string drop = "DROP DATABASE IF EXISTS `" + database + "`";
        mysql_real_query(check, drop.data(), drop.size());
    }
    mysql_close(check);

    std::printf("%d tablets, %ld operations, seed %u, %d server restarts: %.1f s, %.0f operations/s\n",
                options->tablets, options->operations, options->seed, restarter.done(), seconds,
                options->operations / seconds);
    std::printf("  answers:");
    for (const auto& [kind, times] : ledger.answered) {
        std::printf(" [%s] %ld", kind.c_str(), times);
    }
    std::printf("\n  failures seen by tablets:");
    for (const auto& [code, times] : ledger.failures) {
        std::printf(" [%s] %ld", code.c_str(), times);
    }
    std::printf("\n  requests repeated: %ld; receipts: %s; open lines left: %s\n", ledger.repeats,
                totals.front().at("receipts").c_str(), totals.front().at("open_lines").c_str());
    if (!options->ports.empty()) {
        std::printf(
            "  tablets that moved on to their next server: %ld times%s\n", ledger.serverMoves,
            options->killNode
                ? (", node " + std::to_string(options->killNode) + " killed and started again").c_str()
                : "");
    }
    if (options->keep) {
        std::printf("  database kept: %s\n", database.c_str());
    }
    for (const std::string& problem : problems) {
        std::printf("VIOLATED: %s\n", problem.c_str());
    }
    std::printf(problems.empty() ? "every check holds\n" : "%zu checks do not hold\n", problems.size());
    return problems.empty() ? 0 : 1;
}
