#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "database/DatabaseUtilsDelegate.h"
#include "executor/NodeState.h"
#include "executor/RequestKind.h"
#include "objects/DBConfigurationObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace executor {
class SqlExecutor;
}

// The one way to the restaurant database. A screen makes itself the delegate and calls
// executeQueryType; the bridge connects first when no connection is open, sends the request
// to the executor and hands the answer to the delegate. One request is in flight at a time:
// a newer request supersedes an older one, whose answer is then dropped. Failures are shown
// by the bridge through the failure presenter. Everything here runs on the main thread.
class DatabaseUtils {
public:
    // Kinds of request: 0 reads rows with a statement and column names, 1 changes rows with a
    // statement, 4 to 24 are named operations that take plain values only. Each value is the
    // executor's own kind, so the bridge and the executor cannot disagree on a number.
    enum QUERY_TYPE : int {
        QUERY_TYPE_SELECT = static_cast<int>(executor::RequestKind::ReadRows),
        QUERY_TYPE_UPDATE = static_cast<int>(executor::RequestKind::ChangeRows),
        QUERY_TYPE_ADD_ORDER_LINE = static_cast<int>(executor::RequestKind::AddOrderLine),
        QUERY_TYPE_SET_LINE_QUANTITY = static_cast<int>(executor::RequestKind::SetLineQuantity),
        QUERY_TYPE_DELETE_UNSENT_LINES = static_cast<int>(executor::RequestKind::DeleteUnsentLines),
        QUERY_TYPE_CANCEL_SENT_LINES = static_cast<int>(executor::RequestKind::CancelSentLines),
        QUERY_TYPE_MOVE_TABLE = static_cast<int>(executor::RequestKind::MoveTable),
        QUERY_TYPE_MERGE_TABLES = static_cast<int>(executor::RequestKind::MergeTables),
        QUERY_TYPE_MOVE_LINES = static_cast<int>(executor::RequestKind::MoveLines),
        QUERY_TYPE_MOVE_GUEST = static_cast<int>(executor::RequestKind::MoveGuest),
        QUERY_TYPE_SET_FOR_HERE_OR_TO_GO = static_cast<int>(executor::RequestKind::SetEatInOrTakeAway),
        QUERY_TYPE_SET_MANUAL_PRICE = static_cast<int>(executor::RequestKind::SetManualPrice),
        QUERY_TYPE_SET_SALE_OFF = static_cast<int>(executor::RequestKind::SetLineDiscount),
        QUERY_TYPE_SET_TABLE_DISCOUNT = static_cast<int>(executor::RequestKind::SetTableDiscount),
        QUERY_TYPE_SET_SPICES = static_cast<int>(executor::RequestKind::SetSpices),
        QUERY_TYPE_PAY_TABLE = static_cast<int>(executor::RequestKind::PayTable),
        QUERY_TYPE_PAY_PART = static_cast<int>(executor::RequestKind::PayPart),
        QUERY_TYPE_REPRINT_RECEIPT = static_cast<int>(executor::RequestKind::ReprintReceipt),
        QUERY_TYPE_SPLIT_LINES = static_cast<int>(executor::RequestKind::SplitLines),
        QUERY_TYPE_RECORD_OPENING_CASH = static_cast<int>(executor::RequestKind::RecordOpeningCash),
        QUERY_TYPE_SAVE_CASH_TEMPLATE = static_cast<int>(executor::RequestKind::SaveCashTemplate),
        QUERY_TYPE_SAVE_VOUCHER_VALUE = static_cast<int>(executor::RequestKind::SaveVoucherValue),
        QUERY_TYPE_ADD_COURSE_TITLE = static_cast<int>(executor::RequestKind::AddCourseTitle),
    };

    using FailurePresenter = std::function<void(const std::string& title, const std::string& message)>;
    using TextLookup = std::function<std::string(const std::string& key)>;
    using ServerAddressProvider = std::function<std::string()>;
    // Told the address of a server that stopped answering a request, to choose the next one.
    using ServerFailover = std::function<void(const std::string& failedAddress)>;
    // Whether the popup the presenter showed last is still on screen, and how to close it.
    using FailureShowing = std::function<bool()>;
    using FailureCloser = std::function<void()>;

    // --- State (read by screens and tests; written by the bridge) ---
    // The single listener; set by a screen before each request, cleared when it leaves.
    static DatabaseUtilsDelegate* delegate;
    // True while a connection is open.
    static bool isConnecting;
    // True from issuing a request until its answer or failure arrives.
    static bool isQuerying;
    // Kind and parameters of the request issued last (kept for sending after a connect).
    static int queryType;
    static std::vector<std::string> params;
    // Connection parameters of the last connect. port, database and username are refreshed
    // from the installation settings at every connect; the password is read from them when
    // needed and never kept here.
    static std::string url;
    static std::string port;
    static std::string database;
    static std::string username;
    // The restaurant's order-keypad captions, filled by the sign-in and settings screens.
    static engine::RefPtr<DBConfigurationObject> configuration;

    // --- Requests ---
    static void executeQueryType(int kind, const std::vector<std::string>& params);
    // Opens a connection to the selected server (the --server address when given, otherwise
    // the server address provider's). An address with a port ("192.168.1.100:3307") connects
    // to that port instead of the installation's; a connection already open is replaced.
    static void connectDatabase();
    // Closes the open connection, so the next request connects to the selected server afresh (the
    // server it was open to is no longer the tablet's).
    static void closeDatabase();
    // True from a connect until it succeeds or fails.
    static bool isConnectInFlight();
    // The address the next connect goes to: the --server address when given, otherwise the
    // server address provider's (empty when the tablet has none selected).
    static std::string addressInUse();
    // Lower-case hex MD5 of `text`, as MySQL's md5() gives it: users are looked up by the digest
    // of their code, computed here, so the code itself never travels in a statement.
    static std::string md5Hex(const std::string& text);
    // Escapes a text for a single-quoted string literal: backslash, single quote, double
    // quote, NUL, line feed, carriage return and Ctrl-Z get a backslash before them.
    static std::string escapeString(const std::string& text);

    // --- Entry points of the executor's reports (main thread) ---
    static void onFinishConnectingDatabase();
    static void onFailConnectingDatabase(int code, const char* message);
    static void onFinishClosingConnection();
    static void onFailClosingConnection(int code, const char* message);
    static void onFinishExecutingQuery(const engine::Rows& rows);
    static void onFailExecutingQuery(int code, const char* message);
    static void onFailConnectingDatabase(int code, const std::string& message);
    static void onFailClosingConnection(int code, const std::string& message);
    static void onFailExecutingQuery(int code, const std::string& message);

    // The error popup: a localized text for the known codes, otherwise the code as title and
    // the executor's message as text. While the server cannot be reached, the waiter is told
    // once: a popup with the same text still open is not shown again, and a failure to reach
    // the server (code 1005 or 1006) is not shown again with the same code until a request or
    // connect has succeeded, even when the waiter closed the first popup.
    static void showErrorPopup(int code, const std::string& message);
    // True for the codes that mean the server or its database could not be reached, or the
    // server is not ready to serve (a node of a cluster waiting for the others).
    static bool isConnectionFailure(int code);
    // What the server in use last said about itself (a single server, or a cluster node ready
    // or not, with the members it sees); nothing until a server has answered, and nothing once
    // the tablet has moved on to another address.
    static std::optional<executor::NodeState> nodeStateInUse();
    // The state line of the settings' server tile: empty for a single server or an unknown
    // state, else ready or not ready with the cluster's size ("%d" of the text is the size).
    static std::string nodeStateLine();
    static void onNodeState(const executor::NodeState& nodeState);
    // The text key of a known failure code; empty for any other code.
    static std::string errorTextKey(int code);

    // --- Hooks installed by the layers above ---
    static void setFailurePresenter(FailurePresenter presenter);
    // Lets the bridge see whether its last popup is still open and close it: a popup about the
    // connection closes itself once a later connect or request succeeds.
    static void setFailureViewHooks(FailureShowing showing, FailureCloser closer);
    // Localized text of a key; the key itself when none is installed.
    static void setTextLookup(TextLookup lookup);
    // The selected server address of the tablet's settings.
    static void setServerAddressProvider(ServerAddressProvider provider);
    // Called when a request failed because its server could not be reached or the link broke
    // (code 1005), or it answered that it is not ready to serve (code 1007), but not for a
    // statement the server refused, nor for a connection test without a request,
    // with the tablet's address that server was reached at; not called for a --server address.
    // The request itself still fails with the error popup; the hook chooses where the next one
    // goes. The executor keeps the request key of a failed named operation across connections,
    // so repeating it on the next server of the same cluster answers instead of doing it twice.
    static void setServerFailover(ServerFailover failover);
    // Replaces the executor (another platform's, or a fresh one in tests). The bridge owns
    // it; nullptr goes back to the built-in MariaDB executor on next use.
    static void setExecutor(std::unique_ptr<executor::SqlExecutor> executor);
    // Drops the executor and every state, as at start-up (used at shutdown and by tests).
    static void reset();

private:
    class ExecutorListener;
    static executor::SqlExecutor* ensureExecutor();
    static void sendWaitingRequest();
    // A connect or request succeeded: the server is back.
    static void noteServerAnswered();
    // A request failed with `code`: a server out of reach at the tablet's `address` hands the
    // next request to the failover hook's choice.
    static void moveOnAfter(int code, const std::string& address);
};
