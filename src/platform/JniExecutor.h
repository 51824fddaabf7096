#pragma once

#include "executor/SqlExecutor.h"

#include <jni.h>

#include <memory>
#include <string>

namespace platform {

// The tablet's executor: the platform's Java class com/quelda/mysql/DatabaseUtilsAndroid
// opens the connection to the restaurant's server and runs the requests. The bridge's calls
// go to its static methods connectDatabase and executeQueryType on the calling (main)
// thread and return at once; the Java side answers later, from whatever thread it likes,
// through the six native entry points Java_com_quelda_mysql_DatabaseUtilsAndroid_...
// defined with this class.
//
// An entry point converts what it is given (message, rows) on its own thread with that
// thread's JNIEnv, then hands the report to the main thread through engine::MainThreadQueue,
// as the desktop executor does; no JNIEnv is kept or passed between threads. The Java side
// carries no request ids, so answers are matched to the calls in the order they were made:
// the platform must answer every connect and every request exactly once, in order. The
// bridge then drops the answers of superseded requests as it does on the desktop.
//
// Once the executor is destroyed (the bridge dropped it, or shut down) the entry points do
// nothing, and reports already on their way to the main thread are dropped.
class JniExecutor final : public executor::SqlExecutor {
public:
    static constexpr const char* PlatformClassName = "com/quelda/mysql/DatabaseUtilsAndroid";

    // Finds the platform class through the class loader of the calling thread: call it on a
    // Java thread of the application (for instance inside a native method), where the
    // application's classes are visible. Fails, with `error` set, when the class or one of its
    // two methods is missing.
    static std::unique_ptr<JniExecutor> create(JNIEnv* env, std::string& error);
    // The same for a class reference the caller looked up itself (any kind of reference).
    static std::unique_ptr<JniExecutor> create(JNIEnv* env, jclass platformClass, std::string& error);
    // Must run on the main thread, like every call of the seam.
    ~JniExecutor() override;

    void setListener(executor::SqlExecutorListener* listener) override;
    void connect(executor::RequestId connectId, const executor::ConnectParameters& parameters) override;
    void execute(executor::RequestId requestId, int kind, std::vector<std::string> params) override;
    // The platform class has no call for closing. Its connection stays open until the next
    // connect replaces it, and the bridge connects afresh before its next request, so nothing
    // goes to the server it closed; this reports nothing (no success that did not happen, and
    // no failure popup for a waiter who only removed a server). The platform reports closings
    // of its own through the closing entry points.
    void close() override;

    struct Channel;

private:
    JniExecutor(JavaVM* vm, jclass platformClass, jclass stringClass, jmethodID connectMethod,
                jmethodID executeMethod);
    // The JNIEnv of the calling thread, attaching the thread to the JVM when it is not yet.
    JNIEnv* currentEnv();
    void reportConnectFailed(executor::RequestId connectId, int code, std::string message);
    void reportExecuteFailed(executor::RequestId requestId, int code, std::string message);

    std::shared_ptr<Channel> m_channel;
    JavaVM* m_vm = nullptr;
    // Global references, valid on every thread.
    jclass m_platformClass = nullptr;
    jclass m_stringClass = nullptr;
    jmethodID m_connectMethod = nullptr;
    jmethodID m_executeMethod = nullptr;
};

} // namespace platform
