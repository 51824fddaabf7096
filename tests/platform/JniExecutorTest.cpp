/*
 * Runs the database bridge with its JNI executor against a real JVM and checks what reaches the
 * platform class, the screen and the popups. A request goes from DatabaseUtils through the
 * executor into Java, where takeCalls() reads it back; answer() then plays the platform's part
 * through the native entry points. Those only leave work in the main-thread queue, so a test has
 * to call runMainThread() before it can expect a callback. The bridge, the settings, the queue and
 * the Java class's record are shared by the whole process, which is why the fixture resets them
 * around each test.
 */
#include "platform/JniExecutor.h"

#include "core/MainThreadQueue.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "platform/JavaMachine.h"

#include <gtest/gtest.h>

#include <thread>

using testsupport::JavaMachine;
using Calls = std::vector<std::vector<std::string>>;

namespace {

// A screen as the bridge sees it: one line per callback, and the thread each ran on.
class RecordingDelegate final : public DatabaseUtilsDelegate {
public:
    void onFinishConnectingDatabaseCallback() override { record("connected"); }
    void onFailConnectingDatabaseCallback(int code, const std::string& message) override {
        // An empty message leaves the blank after the code in place, so the line then reads
        // "connectFailed 1005 " with a space at its end.
        record("connectFailed " + std::to_string(code) + " " + message);
    }
    void onFinishClosingConnectionCallback() override { record("closed"); }
    void onFailClosingConnectionCallback(int code, const std::string& message) override {
        record("closeFailed " + std::to_string(code) + " " + message);
    }
    void onFinishExecutingQueryCallback(const engine::Rows& answer) override {
        // Copied, so that a test can look at the rows after the callback has returned.
        rows = answer;
        record("rows " + std::to_string(answer.size()));
    }
    void onFailExecutingQueryCallback(int code, const std::string& message) override {
        record("executeFailed " + std::to_string(code) + " " + message);
    }

    std::vector<std::string> log;
    // Grows together with log in record(): threads[i] is the thread on which log[i] was heard.
    std::vector<std::thread::id> threads;
    engine::Rows rows;

private:
    void record(std::string line) {
        log.push_back(std::move(line));
        threads.push_back(std::this_thread::get_id());
    }
};

// The bridge of a tablet: its executor is the JNI one, its platform side the test's Java
// class. Popups are recorded, texts shown as "[key]".
class JniExecutorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so the tests need not check
        // the JVM again.
        ASSERT_NE(JavaMachine::env(), nullptr);
        freshBridge();
    }
    void TearDown() override {
        // The bridge is reset before the queue is drained, so a report still waiting is dropped
        // and does not reach this test's screen.
        DatabaseUtils::reset();
        InstallationSettings::instance().clear();
        engine::MainThreadQueue::instance().drain();
        // The output covers everything since the JVM started and is not cleared between tests, so
        // one warning also fails the tests that run after it.
        EXPECT_EQ(JavaMachine::output().find("WARNING"), std::string::npos) << "checked JNI complained:\n"
                                                                            << JavaMachine::output();
    }

    void freshBridge() {
        // Leftover reports run first, while the old screen and popups are still there; drained
        // later, they could leave their lines in the fresh ones.
        engine::MainThreadQueue::instance().drain();
        screen = RecordingDelegate();
        popups.clear();
        DatabaseUtils::reset();
        DatabaseUtils::setFailurePresenter([this](const std::string& title, const std::string& message) {
            // Title and message are joined by a bar, so a failed connection is recorded as
            // "[error_title]|[error_connect_to_server_failed]".
            popups.push_back(title + "|" + message);
        });
        DatabaseUtils::setTextLookup([](const std::string& key) { return "[" + key + "]"; });
        InstallationSettings& settings = InstallationSettings::instance();
        settings.clear();
        settings.set("server", "127.0.0.1");
        settings.set("port", "3307");
        settings.set("database", "dunmo_tablet");
        settings.set("username", "waiter");
        settings.set("password", "pw-of-the-test");
        installExecutor();
        DatabaseUtils::delegate = &screen;
        // The Java class keeps its record from one test to the next; emptying it here makes the
        // first takeCalls() show only new requests.
        JavaMachine::takeCalls();
    }

    void installExecutor() {
        std::string error;
        auto executor = platform::JniExecutor::create(JavaMachine::env(), error);
        ASSERT_NE(executor, nullptr) << error;
        // Ownership of the executor passes to the bridge.
        DatabaseUtils::setExecutor(std::move(executor));
    }

    // Reports reach the bridge only when the main thread runs its queue.
    void runMainThread() { engine::MainThreadQueue::instance().drain(); }

    // A reading request, connected and handed to the platform.
    void sendRequest() {
        // Needs a bridge without an open connection, because only then does the request go through
        // connecting first.
        DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT,
                                        {"SELECT id, name FROM tables", "id", "name"});
        JavaMachine::answer("connected");
        runMainThread();
        // Two calls are due: connectDatabase at once, and executeQueryType after the main thread
        // has heard "connected". Taking them also empties the record, so the calling test starts
        // counting from zero.
        Calls calls = JavaMachine::takeCalls();
        ASSERT_EQ(calls.size(), 2u);
        ASSERT_EQ(calls[1][0], "executeQueryType");
    }

    RecordingDelegate screen;
    std::vector<std::string> popups;
};

TEST_F(JniExecutorTest, TheFirstRequestConnectsWithTheSettingsAndIsThenSent) {
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_PAY_TABLE,
                                    {"Tisch 5", "12.50", "Käse 🍕 O'Brien", "", "2"});
    EXPECT_EQ(JavaMachine::takeCalls(),
              (Calls{{"connectDatabase", "127.0.0.1", "3307", "dunmo_tablet", "waiter", "pw-of-the-test"}}));

    JavaMachine::answer("connected");
    EXPECT_EQ(JavaMachine::takeCalls(), Calls{})
        << "nothing is sent before the main thread hears of the connection";
    runMainThread();
    // The query type travels as text ahead of the arguments, 17 for this one. The empty fourth
    // argument has to keep its place, or the "2" would move up, and the emoji shows that
    // characters outside the basic plane survive the way through JNI.
    EXPECT_EQ(JavaMachine::takeCalls(),
              (Calls{{"executeQueryType", "17", "Tisch 5", "12.50", "Käse 🍕 O'Brien", "", "2"}}));
    // The flag is still true although the connection is already open and the request has been
    // sent.
    EXPECT_TRUE(DatabaseUtils::isConnecting);
    EXPECT_EQ(screen.log, std::vector<std::string>{}) << "the screen hears only of the answer";
}

TEST_F(JniExecutorTest, EveryEntryPointReachesTheBridgeOnTheMainThread) {
    // The state the bridge must be in for the answer to belong to something.
    enum class Before { Nothing, RequestWaitsForConnection, RequestSent, ConnectionOpen };
    struct Case {
        Before before;
        const char* answer;
        int code;
        const char* message;
        const char* heard;
        // Null where the screen is told but no popup may appear.
        const char* popup;
    };
    const Case cases[] = {
        {Before::Nothing, "connected", 0, "", "connected", nullptr},
        {Before::RequestWaitsForConnection, "connectFailed", 1005, "no route to host",
         "connectFailed 1005 no route to host", "[error_title]|[error_connect_to_server_failed]"},
        {Before::ConnectionOpen, "closed", 0, "", "closed", nullptr},
        {Before::ConnectionOpen, "closeFailed", 1003, "socket gone", "closeFailed 1003 socket gone",
         "[error_title]|[error_close_current_connection_failed]"},
        {Before::RequestSent, "rows", 0, "", "rows 2", nullptr},
        {Before::RequestSent, "executeFailed", 2003, "Lost connection to server",
         "executeFailed 2003 Lost connection to server", "2003|Lost connection to server"},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    for (JavaMachine::Thread thread : {JavaMachine::Thread::Calling, JavaMachine::Thread::Own}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.answer) +
                         (thread == JavaMachine::Thread::Own ? " from its own thread" : ""));
            // All six cases run twice within this one test, so each needs its own clean bridge,
            // screen and popup list.
            freshBridge();
            switch (c.before) {
            case Before::Nothing:
                // A connection is asked for even here, so that "connected" is the answer to a
                // call. Nobody waits with a request, and the screen itself hears of it.
                DatabaseUtils::connectDatabase();
                break;
            case Before::RequestWaitsForConnection:
                DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 1", "one"});
                break;
            case Before::RequestSent:
                // Needs no clearing afterwards: a connection opened on behalf of a request is not
                // reported to the screen.
                sendRequest();
                break;
            case Before::ConnectionOpen:
                DatabaseUtils::connectDatabase();
                JavaMachine::answer("connected");
                runMainThread();
                // The direct connect was reported to the screen. Log and threads are cleared
                // together, so the checks below see only the callback of the answer under test.
                screen.log.clear();
                screen.threads.clear();
                break;
            }

            // With a row count of 0 the Java class sends its own two rows, hence "rows 2" in the
            // table.
            JavaMachine::answer(c.answer, c.code, c.message, 0, thread);
            EXPECT_EQ(screen.log, std::vector<std::string>{})
                << "an entry point never calls the bridge itself";
            // The report is queued even when the entry point was called on the main thread, so
            // both kinds of thread take the same path.
            EXPECT_FALSE(engine::MainThreadQueue::instance().empty());
            runMainThread();
            EXPECT_EQ(screen.log, std::vector<std::string>{c.heard});
            EXPECT_EQ(screen.threads, std::vector<std::thread::id>{mainThread});
            EXPECT_EQ(popups, c.popup ? std::vector<std::string>{c.popup} : std::vector<std::string>{});
        }
    }
}

TEST_F(JniExecutorTest, RowsArriveWithTheirTextsAndWithoutTheirNullColumns) {
    sendRequest();
    JavaMachine::answer("rows");
    runMainThread();
    // The first row has no note and the second no quantity: a null column is left out of the map,
    // while an empty text stays as an empty string.
    const engine::Rows expected = {
        {{"id", "8"}, {"name", "Käsespätzle 寿司 🍕"}, {"quantity", "3"}},
        {{"id", "9"}, {"name", "O'Brien \"still\""}, {"note", ""}},
    };
    EXPECT_EQ(screen.rows, expected);
    EXPECT_FALSE(DatabaseUtils::isQuerying);
}

TEST_F(JniExecutorTest, TenThousandRowsNeedOnlyAFewLocalReferences) {
    sendRequest();
    JavaMachine::answer("rows", 0, "", 10000, JavaMachine::Thread::Own);
    // Asked before the queue runs, because the entry point has read the whole list by then.
    // Expecting 0 also rules out the -1 that means no such answer was read.
    EXPECT_EQ(JavaMachine::heldTooLong(), 0) << "local references of rows already read were still held";
    runMainThread();
    ASSERT_EQ(screen.rows.size(), 10000u);
    // The first and the last row together show that the order was kept from id 0 to id 9999.
    EXPECT_EQ(screen.rows.front(), (engine::Row{{"id", "0"}, {"name", "Tisch 0"}, {"room", "Saal"}}));
    EXPECT_EQ(screen.rows.back(), (engine::Row{{"id", "9999"}, {"name", "Tisch 9999"}, {"room", "Saal"}}));
}

TEST_F(JniExecutorTest, AnAnswerWithoutMessageOrListIsStillAnAnswer) {
    // A failure without a message is still a failure: the waiting request is dropped and the
    // next one connects anew instead of waiting for ever.
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 1", "one"});
    JavaMachine::answer("connectFailed", 1005, nullptr);
    runMainThread();
    EXPECT_EQ(screen.log, std::vector<std::string>{"connectFailed 1005 "});
    EXPECT_FALSE(DatabaseUtils::isQuerying);
    // Throws away the first connect, so that the single call counted below is the one made by the
    // second request.
    JavaMachine::takeCalls();
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 1", "one"});
    ASSERT_EQ(JavaMachine::takeCalls().size(), 1u);

    JavaMachine::answer("connected");
    runMainThread();
    JavaMachine::takeCalls();
    // A row count of -1 stands for an answer without a list. It counts as a success with no rows,
    // so the screen hears "rows 0".
    JavaMachine::answer("rows", 0, "", -1);
    runMainThread();
    EXPECT_EQ(screen.log, (std::vector<std::string>{"connectFailed 1005 ", "rows 0"}));
}

TEST_F(JniExecutorTest, TheAnswerOfASupersededRequestIsDropped) {
    sendRequest();
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 2", "two"});
    // The connection is already open, so the second request is sent at once, with no
    // connectDatabase before it.
    ASSERT_EQ(JavaMachine::takeCalls().size(), 1u);
    // The platform answers both, in order: only the second reaches the screen.
    JavaMachine::answer("executeFailed", 1104, "first request");
    // Answers carry nothing that names their request, so their order decides: the failure belongs
    // to the first request and is dropped along with its popup, the rows belong to the second.
    JavaMachine::answer("rows");
    runMainThread();
    EXPECT_EQ(screen.log, std::vector<std::string>{"rows 2"});
    EXPECT_EQ(popups, std::vector<std::string>{});
}

TEST_F(JniExecutorTest, APlatformThatThrowsReportsAFailure) {
    // The next call is connectDatabase, so the request fails while connecting and its query is
    // never sent.
    JavaMachine::refuseNextCall();
    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 1", "one"});
    runMainThread();
    ASSERT_EQ(screen.log.size(), 1u);
    // Searching backwards from position 0 tests for a prefix; the message after the code is left
    // open.
    EXPECT_EQ(screen.log[0].rfind("connectFailed 1004 ", 0), 0u) << screen.log[0];
    EXPECT_EQ(popups, std::vector<std::string>{"[error_title]|[error_mysql_is_unavailable]"});

    // The next request connects again and goes through.
    screen.log.clear();
    // The check for exactly two calls inside shows as well that the refused call left no entry in
    // the record.
    sendRequest();
    JavaMachine::answer("rows");
    runMainThread();
    EXPECT_EQ(screen.log, std::vector<std::string>{"rows 2"});
}

TEST_F(JniExecutorTest, AfterClosingTheNextRequestConnectsAfresh) {
    sendRequest();
    JavaMachine::answer("rows");
    runMainThread();
    screen.log.clear();

    // Closing calls neither the platform nor the screen here; its effect shows only in the next
    // request.
    DatabaseUtils::closeDatabase();
    runMainThread();
    EXPECT_EQ(JavaMachine::takeCalls(), Calls{});
    EXPECT_EQ(screen.log, std::vector<std::string>{});
    EXPECT_EQ(popups, std::vector<std::string>{});

    DatabaseUtils::executeQueryType(DatabaseUtils::QUERY_TYPE_SELECT, {"SELECT 1", "one"});
    Calls calls = JavaMachine::takeCalls();
    ASSERT_EQ(calls.size(), 1u);
    // On the old connection this would have been executeQueryType; now the query waits for a new
    // connection.
    EXPECT_EQ(calls[0][0], "connectDatabase");
}

TEST_F(JniExecutorTest, NothingArrivesOnceTheBridgeIsGone) {
    sendRequest();
    // An answer on its way to the main thread when the bridge shuts down is dropped...
    JavaMachine::answer("rows");
    DatabaseUtils::reset();
    // Set again so that an empty log proves the answer was dropped, and not merely that there was
    // no screen to tell.
    DatabaseUtils::delegate = &screen;
    runMainThread();
    EXPECT_EQ(screen.log, std::vector<std::string>{});

    // ...and an entry point called afterwards does nothing at all.
    for (const char* answer :
         {"connected", "connectFailed", "closed", "closeFailed", "rows", "executeFailed"}) {
        SCOPED_TRACE(answer);
        JavaMachine::answer(answer, 1104, "late");
        EXPECT_TRUE(engine::MainThreadQueue::instance().empty());
    }
    runMainThread();
    EXPECT_EQ(screen.log, std::vector<std::string>{});
    EXPECT_EQ(popups, std::vector<std::string>{});
}

TEST_F(JniExecutorTest, ACreateWithoutThePlatformMethodsNamesWhatIsMissing) {
    JNIEnv* env = JavaMachine::env();
    // A class present in every JVM that has none of the platform methods, so the lookup inside
    // create() must fail.
    jclass other = env->FindClass("java/lang/String");
    std::string error;
    EXPECT_EQ(platform::JniExecutor::create(env, other, error), nullptr);
    EXPECT_NE(error.find("connectDatabase"), std::string::npos) << error;
    env->DeleteLocalRef(other);
}

} // namespace
