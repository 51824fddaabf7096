#include "database/DatabaseUtils.h"

#include "core/Log.h"
#include "database/InstallationSettings.h"
#include "database/ServerAddress.h"
#include "executor/ExecutorCode.h"
#include "executor/MariaDbExecutor.h"
#include "executor/SqlExecutor.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <utility>

DatabaseUtilsDelegate* DatabaseUtils::delegate = nullptr;
bool DatabaseUtils::isConnecting = false;
bool DatabaseUtils::isQuerying = false;
int DatabaseUtils::queryType = -1;
std::vector<std::string> DatabaseUtils::params;
std::string DatabaseUtils::url = "192.168.1.100";
std::string DatabaseUtils::port;
std::string DatabaseUtils::database;
std::string DatabaseUtils::username;
engine::RefPtr<DBConfigurationObject> DatabaseUtils::configuration = DBConfigurationObject::create();

namespace {

struct BridgeState {
    std::unique_ptr<executor::SqlExecutor> executor;
    std::unique_ptr<executor::SqlExecutorListener> listener;
    // Every request and connect sent gets a new id; only the answer to the latest counts.
    executor::RequestId lastRequestId = 0;
    executor::RequestId awaitedRequestId = 0;
    executor::RequestId lastConnectId = 0;
    bool connectInFlight = false;
    // The issued request waits for a connection and has not been sent yet.
    bool requestWaiting = false;
    // The delegate that issued the current request; answers go to no other screen.
    DatabaseUtilsDelegate* requestDelegate = nullptr;

    DatabaseUtils::FailurePresenter presenter;
    DatabaseUtils::FailureShowing failureShowing;
    DatabaseUtils::FailureCloser failureCloser;
    // The text of the popup shown last, and whether it was about reaching the server.
    std::string shownTitle;
    std::string shownBody;
    bool shownAboutConnection = false;
    // The waiter has been told that the server cannot be reached (with this code), and it has
    // not answered since.
    bool outageReported = false;
    int outageCode = 0;
    DatabaseUtils::TextLookup textLookup;
    DatabaseUtils::ServerAddressProvider serverAddress;
    DatabaseUtils::ServerFailover failover;
    // The tablet's address the last connect went to, and the one the request in flight went
    // on; empty for a --server address, which is nobody's to move away from.
    std::string connectAddress;
    std::string requestAddress;
    // What the server at nodeStateAddress said about itself last.
    std::optional<executor::NodeState> nodeState;
    std::string nodeStateAddress;
};

BridgeState& state() {
    static BridgeState bridge;
    return bridge;
}

std::string text(const std::string& key) {
    const auto& lookup = state().textLookup;
    return lookup ? lookup(key) : key;
}

std::string messageText(const char* message) {
    return message ? std::string(message) : std::string();
}

} // namespace

// Routes the executor's reports to the entry points, dropping those of superseded requests
// and connects.
class DatabaseUtils::ExecutorListener final : public executor::SqlExecutorListener {
public:
    void onConnected(executor::RequestId connectId) override {
        if (connectId == state().lastConnectId) {
            DatabaseUtils::onFinishConnectingDatabase();
        }
    }
    void onConnectFailed(executor::RequestId connectId, int code, const std::string& message) override {
        if (connectId == state().lastConnectId) {
            DatabaseUtils::onFailConnectingDatabase(code, message);
        }
    }
    void onClosed() override { DatabaseUtils::onFinishClosingConnection(); }
    void onCloseFailed(int code, const std::string& message) override {
        DatabaseUtils::onFailClosingConnection(code, message);
    }
    void onExecuted(executor::RequestId requestId, const engine::Rows& rows) override {
        if (requestId != state().awaitedRequestId) {
            return;
        }
        state().awaitedRequestId = 0;
        DatabaseUtils::onFinishExecutingQuery(rows);
    }
    void onExecuteFailed(executor::RequestId requestId, int code, const std::string& message) override {
        if (requestId != state().awaitedRequestId) {
            return;
        }
        state().awaitedRequestId = 0;
        DatabaseUtils::onFailExecutingQuery(code, message);
    }
    void onNodeState(const executor::NodeState& nodeState) override { DatabaseUtils::onNodeState(nodeState); }
};

executor::SqlExecutor* DatabaseUtils::ensureExecutor() {
    BridgeState& bridge = state();
    if (!bridge.executor) {
        // Created on first use; nothing was sent before, so no state needs resetting.
        auto created = executor::MariaDbExecutor::create();
        // The bridge lives on the main thread: its reads are answered there without a hand-over.
        created->readOnCallingThread(true);
        bridge.executor = std::move(created);
        if (!bridge.listener) {
            bridge.listener = std::make_unique<ExecutorListener>();
        }
        bridge.executor->setListener(bridge.listener.get());
    }
    return bridge.executor.get();
}

void DatabaseUtils::setExecutor(std::unique_ptr<executor::SqlExecutor> replacement) {
    BridgeState& bridge = state();
    if (bridge.executor) {
        bridge.executor->setListener(nullptr);
    }
    bridge.executor = std::move(replacement);
    if (!bridge.listener) {
        bridge.listener = std::make_unique<ExecutorListener>();
    }
    if (bridge.executor) {
        bridge.executor->setListener(bridge.listener.get());
    }
    // A new executor has no connection and nothing in flight.
    isConnecting = false;
    isQuerying = false;
    bridge.awaitedRequestId = 0;
    bridge.connectInFlight = false;
    bridge.requestWaiting = false;
}

void DatabaseUtils::reset() {
    setExecutor(nullptr);
    BridgeState& bridge = state();
    bridge.presenter = nullptr;
    bridge.failureShowing = nullptr;
    bridge.failureCloser = nullptr;
    bridge.shownTitle.clear();
    bridge.shownBody.clear();
    bridge.shownAboutConnection = false;
    bridge.outageReported = false;
    bridge.textLookup = nullptr;
    bridge.serverAddress = nullptr;
    bridge.failover = nullptr;
    bridge.connectAddress.clear();
    bridge.requestAddress.clear();
    bridge.nodeState.reset();
    bridge.nodeStateAddress.clear();
    bridge.requestDelegate = nullptr;
    delegate = nullptr;
    queryType = -1;
    params.clear();
    url = "192.168.1.100";
}

void DatabaseUtils::setFailurePresenter(FailurePresenter presenter) {
    state().presenter = std::move(presenter);
}

void DatabaseUtils::setFailureViewHooks(FailureShowing showing, FailureCloser closer) {
    state().failureShowing = std::move(showing);
    state().failureCloser = std::move(closer);
}

void DatabaseUtils::setTextLookup(TextLookup lookup) {
    state().textLookup = std::move(lookup);
}

void DatabaseUtils::setServerAddressProvider(ServerAddressProvider provider) {
    state().serverAddress = std::move(provider);
}

void DatabaseUtils::setServerFailover(ServerFailover failover) {
    state().failover = std::move(failover);
}

std::string DatabaseUtils::addressInUse() {
    const std::string chosen = InstallationSettings::instance().serverOverride();
    if (!chosen.empty()) {
        return chosen;
    }
    return state().serverAddress ? state().serverAddress() : url;
}

void DatabaseUtils::executeQueryType(int kind, const std::vector<std::string>& requestParams) {
    BridgeState& bridge = state();
    isQuerying = true;
    queryType = kind;
    params = requestParams;
    bridge.requestDelegate = delegate;
    // Whatever was in flight before is superseded: its answer will be dropped.
    bridge.awaitedRequestId = 0;
    if (isConnecting) {
        sendWaitingRequest();
        return;
    }
    bridge.requestWaiting = true;
    if (!bridge.connectInFlight) {
        connectDatabase();
    }
}

void DatabaseUtils::sendWaitingRequest() {
    BridgeState& bridge = state();
    bridge.requestWaiting = false;
    bridge.requestAddress = bridge.connectAddress;
    bridge.awaitedRequestId = ++bridge.lastRequestId;
    ensureExecutor()->execute(bridge.awaitedRequestId, queryType, params);
}

void DatabaseUtils::connectDatabase() {
    BridgeState& bridge = state();
    InstallationSettings& settings = InstallationSettings::instance();
    isConnecting = false;
    std::string chosen = settings.serverOverride();
    const bool overridden = !chosen.empty();
    if (chosen.empty() && bridge.serverAddress) {
        chosen = bridge.serverAddress();
    } else if (chosen.empty()) {
        chosen = url;
    }
    url = chosen;
    bridge.connectAddress = overridden ? std::string() : url;
    port = settings.port();
    database = settings.database();
    username = settings.username();
    // An address stored before addresses were checked goes to the executor as it is.
    std::string host = url;
    if (auto address = ServerAddress::parse(url)) {
        host = address->host;
        if (!address->port.empty()) {
            port = address->port;
        }
    }

    executor::ConnectParameters parameters;
    parameters.host = host;
    parameters.port = port;
    parameters.database = database;
    parameters.username = username;
    parameters.password = settings.password();
    parameters.connectTimeoutSeconds = settings.connectTimeoutSeconds();
    parameters.readWriteTimeoutSeconds = settings.readWriteTimeoutSeconds();

    bridge.connectInFlight = true;
    bridge.lastConnectId = ++bridge.lastRequestId;
    ensureExecutor()->connect(bridge.lastConnectId, parameters);
}

void DatabaseUtils::closeDatabase() {
    if (!isConnecting) {
        return;
    }
    isConnecting = false;
    ensureExecutor()->close();
}

bool DatabaseUtils::isConnectInFlight() {
    return state().connectInFlight;
}

std::string DatabaseUtils::md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
}

std::string DatabaseUtils::escapeString(const std::string& input) {
    std::string out;
    out.reserve(input.size() + input.size() / 8 + 2);
    for (char c : input) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\'':
            out += "\\'";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\0':
            out += "\\0";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\x1a':
            out += "\\Z";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void DatabaseUtils::onFinishConnectingDatabase() {
    BridgeState& bridge = state();
    isConnecting = true;
    bridge.connectInFlight = false;
    noteServerAnswered();
    if (isQuerying) {
        // The connect was for the waiting request: send it; the delegate hears only its answer.
        if (bridge.requestWaiting) {
            sendWaitingRequest();
        }
        return;
    }
    if (delegate) {
        delegate->onFinishConnectingDatabaseCallback();
    }
}

void DatabaseUtils::onFailConnectingDatabase(int code, const std::string& message) {
    BridgeState& bridge = state();
    // A connect for a request; a connection test alone (the server connection screen) leaves
    // the choice to the waiter.
    if (isQuerying && bridge.requestWaiting) {
        moveOnAfter(code, bridge.connectAddress);
    }
    isConnecting = false;
    isQuerying = false;
    bridge.connectInFlight = false;
    bridge.requestWaiting = false;
    bridge.awaitedRequestId = 0;
    if (delegate) {
        delegate->onFailConnectingDatabaseCallback(code, message);
        showErrorPopup(code, message);
    }
}

void DatabaseUtils::onFinishClosingConnection() {
    isConnecting = false;
    if (delegate) {
        delegate->onFinishClosingConnectionCallback();
    }
}

void DatabaseUtils::onFailClosingConnection(int code, const std::string& message) {
    isConnecting = false;
    if (delegate) {
        delegate->onFailClosingConnectionCallback(code, message);
        showErrorPopup(code, message);
    }
}

void DatabaseUtils::onFinishExecutingQuery(const engine::Rows& rows) {
    isQuerying = false;
    noteServerAnswered();
    // A screen that did not ask (the asker has left) never receives the rows.
    if (delegate && delegate == state().requestDelegate) {
        delegate->onFinishExecutingQueryCallback(rows);
    }
}

void DatabaseUtils::onFailExecutingQuery(int code, const std::string& message) {
    BridgeState& bridge = state();
    moveOnAfter(code, bridge.requestAddress);
    isConnecting = false;
    isQuerying = false;
    bridge.requestWaiting = false;
    if (delegate && delegate == bridge.requestDelegate) {
        delegate->onFailExecutingQueryCallback(code, message);
        showErrorPopup(code, message);
    }
}

void DatabaseUtils::onFailConnectingDatabase(int code, const char* message) {
    onFailConnectingDatabase(code, messageText(message));
}

void DatabaseUtils::onFailClosingConnection(int code, const char* message) {
    onFailClosingConnection(code, messageText(message));
}

void DatabaseUtils::onFailExecutingQuery(int code, const char* message) {
    onFailExecutingQuery(code, messageText(message));
}

void DatabaseUtils::onNodeState(const executor::NodeState& nodeState) {
    // Told before the answer of its connect or request, so before any move to another address.
    state().nodeState = nodeState;
    state().nodeStateAddress = addressInUse();
}

std::optional<executor::NodeState> DatabaseUtils::nodeStateInUse() {
    const BridgeState& bridge = state();
    if (!bridge.nodeState || bridge.nodeStateAddress != addressInUse()) {
        return std::nullopt;
    }
    return bridge.nodeState;
}

std::string DatabaseUtils::nodeStateLine() {
    auto known = nodeStateInUse();
    if (!known || !known->cluster) {
        return "";
    }
    std::string line = text(known->ready ? "lbl_server_ready" : "lbl_server_not_ready");
    if (auto at = line.find("%d"); at != std::string::npos) {
        line.replace(at, 2, std::to_string(known->clusterSize));
    }
    return line;
}

std::string DatabaseUtils::errorTextKey(int code) {
    using executor::ExecutorCode;
    switch (static_cast<ExecutorCode>(code)) {
    case ExecutorCode::InvalidConnectParameters:
        return "error_connect_database_invalid_params";
    case ExecutorCode::CloseOldConnectionFailed:
        return "error_close_old_connection_failed";
    case ExecutorCode::CloseCurrentConnectionFailed:
        return "error_close_current_connection_failed";
    case ExecutorCode::ClientUnavailable:
        return "error_mysql_is_unavailable";
    case ExecutorCode::ServerUnreachable:
        return "error_connect_to_server_failed";
    case ExecutorCode::DatabaseRefused:
        return "error_connect_to_database_failed";
    case ExecutorCode::ServerNotReady:
        return "error_server_not_ready";
    case ExecutorCode::ServerBusy:
        return "error_table_busy";
    case ExecutorCode::InvalidRequest:
        return "error_execute_query_invalid_params";
    case ExecutorCode::StatementFailed:
        return "error_execute_query_failed";
    }
    return "";
}

bool DatabaseUtils::isConnectionFailure(int code) {
    using executor::ExecutorCode;
    return code == executor::toInt(ExecutorCode::ServerUnreachable) ||
           code == executor::toInt(ExecutorCode::DatabaseRefused) ||
           code == executor::toInt(ExecutorCode::ServerNotReady);
}

void DatabaseUtils::noteServerAnswered() {
    BridgeState& bridge = state();
    bridge.outageReported = false;
    if (bridge.shownAboutConnection) {
        bridge.shownAboutConnection = false;
        // Only the popup the bridge put up closes; one a screen showed since stays.
        if (bridge.failureShowing && bridge.failureCloser && bridge.failureShowing()) {
            bridge.failureCloser();
        }
    }
}

void DatabaseUtils::moveOnAfter(int code, const std::string& address) {
    BridgeState& bridge = state();
    // A node that answers but is not ready to serve is as far from taking orders as one that
    // cannot be reached.
    const bool outOfReach = code == executor::toInt(executor::ExecutorCode::ServerUnreachable) ||
                            code == executor::toInt(executor::ExecutorCode::ServerNotReady);
    if (!outOfReach || address.empty() || !bridge.failover) {
        return;
    }
    bridge.failover(address);
}

void DatabaseUtils::showErrorPopup(int code, const std::string& message) {
    BridgeState& bridge = state();
    std::string key = errorTextKey(code);
    if (code == static_cast<int>(executor::ExecutorCode::InvalidConnectParameters) && !port.empty() &&
        !InstallationSettings::isValidPort(port)) {
        // The port of the installation settings, not the address the waiter chose.
        key = "error_connect_database_invalid_port";
    }
    std::string title = key.empty() ? std::to_string(code) : text("error_title");
    std::string body = key.empty() ? message : text(key);
    // The executor's own message goes to the log for the known codes; it never holds the password.
    if (!key.empty() && !message.empty()) {
        engine::Log::warning("database: " + std::to_string(code) + ": " + message);
    }
    const bool stillOpen = bridge.failureShowing && bridge.failureShowing();
    // A failure to reach the server while it has not answered since the waiter was told is the
    // same outage (the refresh of a screen, a lost link): telling again helps nobody.
    const bool sameOutage = bridge.outageReported && code == bridge.outageCode;
    if (sameOutage || (stillOpen && title == bridge.shownTitle && body == bridge.shownBody)) {
        engine::Log::info("database: not shown again: " + title + ": " + body);
        return;
    }
    if (!bridge.presenter) {
        engine::Log::warning("database: " + title + ": " + body);
        return;
    }
    bridge.shownTitle = title;
    bridge.shownBody = body;
    bridge.shownAboutConnection = isConnectionFailure(code);
    if (bridge.shownAboutConnection) {
        bridge.outageReported = true;
        bridge.outageCode = code;
    }
    bridge.presenter(title, body);
}
