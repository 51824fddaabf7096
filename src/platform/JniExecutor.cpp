/*
 * Passes connects and requests from the main thread to a Java class and brings its answers back. A
 * call puts its id in a queue of the shared channel and then invokes a static Java method. The
 * answer arrives through an exported native function, which copies its data into C++ values and
 * posts a report to the main thread, where the oldest waiting id is taken and the listener told.
 * Failures found before or during the Java call bypass the queues, because their id is already
 * known. The executor and the reports in flight share ownership of the channel, so a late report
 * can still see that the executor is gone.
 */
#include "platform/JniExecutor.h"

#include "core/MainThreadQueue.h"
#include "executor/ExecutorCode.h"
#include "platform/JniRows.h"
#include "platform/JniText.h"

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

using executor::ExecutorCode;
using executor::RequestId;
using executor::SqlExecutorListener;

namespace platform {

// What the executor, the entry points and the reports on their way share. Everything but
// the registration below is touched on the main thread only.
struct JniExecutor::Channel {
    // Null until setListener is called and again once the executor is destroyed. The channel does
    // not own it.
    SqlExecutorListener* listener = nullptr;
    // False once the executor is gone: reports still queued are dropped.
    bool open = true;
    // Connects and requests handed to the platform and not answered yet, oldest first.
    std::deque<RequestId> connects;
    std::deque<RequestId> requests;
};

namespace {

// The channel of the live executor, for the entry points; none before the bridge has an
// executor and after it dropped it.
std::mutex registrationMutex;
// Set by the executor's constructor and reset by its destructor. The mutex guards this pointer
// only, not the contents of the channel.
std::shared_ptr<JniExecutor::Channel> registeredChannel;

// Returns a copy taken under the lock, so the channel stays alive for the caller even if the
// executor is destroyed on the main thread meanwhile.
std::shared_ptr<JniExecutor::Channel> currentChannel() {
    std::lock_guard lock(registrationMutex);
    return registeredChannel;
}

// Selects which of the channel's two queues an answer takes its id from. Connects and requests are
// matched separately, so an answer to one kind never uses up an id of the other.
enum class Answers { Connects, Requests };

// Runs `report` on the main thread with the id of the oldest unanswered call of its kind.
// An answer for which no call is waiting is dropped: nothing asked for it.
void deliver(std::shared_ptr<JniExecutor::Channel> channel, Answers answers,
             std::function<void(SqlExecutorListener&, RequestId)> report) {
    // The id is looked up inside the posted task, not here on the calling thread. That keeps the
    // queues on the main thread, so they need no lock.
    engine::MainThreadQueue::instance().post([channel = std::move(channel), answers,
                                              report = std::move(report)] {
        // Checked when the task runs, since the executor may have been destroyed after the report
        // was posted.
        if (!channel->open) {
            return;
        }
        std::deque<RequestId>& waiting = answers == Answers::Connects ? channel->connects : channel->requests;
        if (waiting.empty()) {
            return;
        }
        // With requests 7 and 8 waiting, the first answer is reported for 7 and leaves 8 at the
        // front for the next one.
        const RequestId id = waiting.front();
        // Removed before the listener runs, so a listener that starts another call from its report
        // finds the answered id gone. It is removed without a listener too; otherwise the next
        // answer would be matched to this old id.
        waiting.pop_front();
        if (channel->listener) {
            report(*channel->listener, id);
        }
    });
}

// Reports that are not answers to a call (closing) go straight to the listener.
void deliverUnmatched(std::shared_ptr<JniExecutor::Channel> channel,
                      std::function<void(SqlExecutorListener&)> report) {
    // Leaves both queues untouched, so a report sent this way cannot shift the matching of answers
    // still to come.
    engine::MainThreadQueue::instance().post([channel = std::move(channel), report = std::move(report)] {
        if (channel->open && channel->listener) {
            report(*channel->listener);
        }
    });
}

// Clears the pending Java exception and names its class, for a message without any of the
// values that were passed (the connect call carries the password).
std::string takeException(JNIEnv* env) {
    // The reference must be fetched before the exception is cleared, and the exception cleared
    // before the lookups below, as JNI permits hardly any calls while one is pending.
    jthrowable thrown = env->ExceptionOccurred();
    env->ExceptionClear();
    if (!thrown) {
        return "an unknown error";
    }
    std::string name = "an exception";
    jclass thrownClass = env->GetObjectClass(thrown);
    jclass classClass = env->FindClass("java/lang/Class");
    if (classClass) {
        jmethodID getName = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
        if (getName) {
            // A jclass is itself a java.lang.Class object, so getName can be called on it and
            // yields a name such as "java.lang.IllegalStateException".
            auto described = static_cast<jstring>(env->CallObjectMethod(thrownClass, getName));
            if (!env->ExceptionCheck() && described) {
                name = text::fromJava(env, described);
                env->DeleteLocalRef(described);
            }
        }
        env->DeleteLocalRef(classClass);
    }
    // The lookups above may have thrown in turn. Clearing again lets the caller go on with JNI
    // calls; the name then stays "an exception".
    env->ExceptionClear();
    env->DeleteLocalRef(thrownClass);
    env->DeleteLocalRef(thrown);
    return name;
}

// A failure message as the platform gave it. A missing (null) message still reports the
// failure, with an empty text: a failure dropped here would leave the bridge waiting for an
// answer that never comes.
std::string messageOf(JNIEnv* env, jstring message) {
    return text::fromJava(env, message);
}

} // namespace

// Only looks up the class; the checks and the construction are in the overload taking a jclass.
// That one makes its own global reference, so the local one can be deleted whether it succeeded or
// not.
std::unique_ptr<JniExecutor> JniExecutor::create(JNIEnv* env, std::string& error) {
    jclass found = env->FindClass(PlatformClassName);
    if (!found) {
        env->ExceptionClear();
        error = std::string("the tablet's database executor class ") + PlatformClassName +
                " cannot be found from this thread";
        return nullptr;
    }
    std::unique_ptr<JniExecutor> executor = create(env, found, error);
    env->DeleteLocalRef(found);
    return executor;
}

std::unique_ptr<JniExecutor> JniExecutor::create(JNIEnv* env, jclass platformClass, std::string& error) {
    if (!platformClass) {
        error = "no class was given for the tablet's database executor";
        return nullptr;
    }
    // The JavaVM is kept instead of the JNIEnv, because a JNIEnv is valid only on its own thread
    // while the JavaVM serves the whole process.
    JavaVM* vm = nullptr;
    if (env->GetJavaVM(&vm) != JNI_OK) {
        error = "the Java machine of this thread cannot be reached";
        return nullptr;
    }
    // The descriptor must match the Java method exactly: five strings in, void out. A mismatch
    // returns null with a NoSuchMethodError pending, which is cleared so that the caller gets
    // `error` instead of a Java exception.
    jmethodID connectMethod = env->GetStaticMethodID(
        platformClass, "connectDatabase",
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V");
    if (!connectMethod) {
        env->ExceptionClear();
        error = std::string(PlatformClassName) + " has no static connectDatabase taking five strings";
        return nullptr;
    }
    jmethodID executeMethod =
        env->GetStaticMethodID(platformClass, "executeQueryType", "(Ljava/lang/String;[Ljava/lang/String;)V");
    if (!executeMethod) {
        env->ExceptionClear();
        error = std::string(PlatformClassName) +
                " has no static executeQueryType taking a kind and a string array";
        return nullptr;
    }
    jclass stringClass = env->FindClass("java/lang/String");
    if (!stringClass) {
        env->ExceptionClear();
        error = "java/lang/String cannot be found";
        return nullptr;
    }
    // Global references outlive this native call, unlike the local ones. Holding the class also
    // keeps it from being unloaded, which would invalidate the two method ids.
    auto globalPlatform = static_cast<jclass>(env->NewGlobalRef(platformClass));
    auto globalString = static_cast<jclass>(env->NewGlobalRef(stringClass));
    env->DeleteLocalRef(stringClass);
    // Either reference can fail alone, so whichever was made is given back before returning.
    if (!globalPlatform || !globalString) {
        env->ExceptionClear();
        if (globalPlatform) {
            env->DeleteGlobalRef(globalPlatform);
        }
        if (globalString) {
            env->DeleteGlobalRef(globalString);
        }
        error = "the Java machine is out of memory";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it. From here on the executor
    // owns both global references and its destructor deletes them.
    return std::unique_ptr<JniExecutor>(
        new JniExecutor(vm, globalPlatform, globalString, connectMethod, executeMethod));
}

// Registers the new channel as the one the entry points use, replacing that of an earlier executor
// if one is still registered.
JniExecutor::JniExecutor(JavaVM* vm, jclass platformClass, jclass stringClass, jmethodID connectMethod,
                         jmethodID executeMethod)
    : m_channel(std::make_shared<Channel>()), m_vm(vm), m_platformClass(platformClass),
      m_stringClass(stringClass), m_connectMethod(connectMethod), m_executeMethod(executeMethod) {
    std::lock_guard lock(registrationMutex);
    registeredChannel = m_channel;
}

// Closes the channel first, so that reports still queued, which hold it through their own
// shared_ptr, find it closed and do nothing.
JniExecutor::~JniExecutor() {
    m_channel->open = false;
    m_channel->listener = nullptr;
    {
        std::lock_guard lock(registrationMutex);
        // A newer executor may have registered its own channel already; the comparison leaves that
        // registration in place.
        if (registeredChannel == m_channel) {
            registeredChannel.reset();
        }
    }
    JNIEnv* env = nullptr;
    // At process exit the JVM may no longer take calls; the references then go with it.
    if (m_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6) == JNI_OK && env) {
        env->DeleteGlobalRef(m_platformClass);
        env->DeleteGlobalRef(m_stringClass);
    }
}

JNIEnv* JniExecutor::currentEnv() {
    JNIEnv* env = nullptr;
    const jint state = m_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_6);
    if (state == JNI_OK) {
        return env;
    }
    // Only a detached thread can be helped by attaching it. Any other state, such as an
    // unsupported JNI version, gives null, which connect and execute turn into a failure report.
    if (state != JNI_EDETACHED) {
        return nullptr;
    }
    // A daemon attachment: the JVM never waits for the main thread when it shuts down.
    if (m_vm->AttachCurrentThreadAsDaemon(reinterpret_cast<void**>(&env), nullptr) != JNI_OK) {
        return nullptr;
    }
    return env;
}

// May be null: answers then still take their ids off the queues but are reported to nobody.
void JniExecutor::setListener(SqlExecutorListener* listener) {
    m_channel->listener = listener;
}

// Failures found here are reported through the main thread queue rather than by calling the
// listener directly. An empty `failure` at the end means the platform accepted the call and its
// answer is awaited.
void JniExecutor::connect(RequestId connectId, const executor::ConnectParameters& parameters) {
    JNIEnv* env = currentEnv();
    if (!env) {
        reportConnectFailed(connectId, executor::toInt(ExecutorCode::ClientUnavailable),
                            "this thread cannot reach the tablet's database executor");
        return;
    }
    // The order is that of the Java method's parameters. All five are strings, so a swapped pair
    // would still compile and run.
    const std::string* values[] = {&parameters.host, &parameters.port, &parameters.database,
                                   &parameters.username, &parameters.password};
    // Starts as nulls so that the clean-up loop can skip strings that were not made when one in
    // the middle failed.
    jstring arguments[5] = {};
    bool made = true;
    for (int i = 0; i < 5 && made; ++i) {
        arguments[i] = text::toJava(env, *values[i]);
        made = arguments[i] != nullptr;
    }
    std::string failure;
    if (made) {
        // Registered first: the platform may answer before the call returns.
        m_channel->connects.push_back(connectId);
        env->CallStaticVoidMethod(m_platformClass, m_connectMethod, arguments[0], arguments[1], arguments[2],
                                  arguments[3], arguments[4]);
        if (env->ExceptionCheck()) {
            failure =
                "the tablet's database executor refused the connect request (" + takeException(env) + ")";
            // The id pushed just before is the last one. Left in the queue, it would be given to
            // the answer of the next connect.
            m_channel->connects.pop_back();
        }
    } else {
        failure = "the Java machine is out of memory";
    }
    // A thread attached from native code has no Java frame whose return would free local
    // references, so they are deleted by hand.
    for (jstring argument : arguments) {
        if (argument) {
            env->DeleteLocalRef(argument);
        }
    }
    if (!failure.empty()) {
        reportConnectFailed(connectId, executor::toInt(ExecutorCode::ClientUnavailable), std::move(failure));
    }
}

// Sends the kind as decimal text (12 becomes "12") and the parameters as a string array in their
// given order. An empty list becomes an array of length zero, not null.
void JniExecutor::execute(RequestId requestId, int kind, std::vector<std::string> params) {
    JNIEnv* env = currentEnv();
    if (!env) {
        reportExecuteFailed(requestId, executor::toInt(ExecutorCode::StatementFailed),
                            "this thread cannot reach the tablet's database executor");
        return;
    }
    std::string failure;
    jstring kindText = text::toJava(env, std::to_string(kind));
    jobjectArray values =
        kindText ? env->NewObjectArray(static_cast<jsize>(params.size()), m_stringClass, nullptr) : nullptr;
    // Reached when either the kind text or the array could not be made.
    if (!values) {
        env->ExceptionClear();
        failure = "the Java machine is out of memory";
    }
    for (std::size_t i = 0; failure.empty() && i < params.size(); ++i) {
        jstring value = text::toJava(env, params[i]);
        if (!value) {
            failure = "the Java machine is out of memory";
            break;
        }
        env->SetObjectArrayElement(values, static_cast<jsize>(i), value);
        // The array now holds the string. Dropping the local reference each round keeps their
        // number constant however many parameters there are.
        env->DeleteLocalRef(value);
    }
    if (failure.empty()) {
        // Queued before the call for the same reason as in connect, and taken back below if the
        // call throws.
        m_channel->requests.push_back(requestId);
        env->CallStaticVoidMethod(m_platformClass, m_executeMethod, kindText, values);
        if (env->ExceptionCheck()) {
            failure = "the tablet's database executor refused the request (" + takeException(env) + ")";
            m_channel->requests.pop_back();
        }
    }
    if (values) {
        env->DeleteLocalRef(values);
    }
    if (kindText) {
        env->DeleteLocalRef(kindText);
    }
    if (!failure.empty()) {
        reportExecuteFailed(requestId, executor::toInt(ExecutorCode::StatementFailed), std::move(failure));
    }
}

void JniExecutor::close() {}

// Uses the unmatched route because the id is known and is not in the queue. Going through deliver
// would take the id of some other connect that is still waiting.
void JniExecutor::reportConnectFailed(RequestId connectId, int code, std::string message) {
    deliverUnmatched(m_channel,
                     [connectId, code, message = std::move(message)](SqlExecutorListener& listener) {
                         listener.onConnectFailed(connectId, code, message);
                     });
}

void JniExecutor::reportExecuteFailed(RequestId requestId, int code, std::string message) {
    deliverUnmatched(m_channel,
                     [requestId, code, message = std::move(message)](SqlExecutorListener& listener) {
                         listener.onExecuteFailed(requestId, code, message);
                     });
}

} // namespace platform

// The entry points the platform class calls. They live in this file so that linking the
// executor into the application's shared library always brings them along.

using platform::JniExecutor;

extern "C" {

// The JVM finds these functions by their exported names, built from package, class and method
// name, so a rename on either side breaks the link.
JNIEXPORT void JNICALL
Java_com_quelda_mysql_DatabaseUtilsAndroid_onFinishConnectingDatabaseCppFunction(JNIEnv*, jclass) {
    if (auto channel = platform::currentChannel()) {
        platform::deliver(std::move(channel), platform::Answers::Connects,
                          [](SqlExecutorListener& listener, RequestId id) { listener.onConnected(id); });
    }
}

JNIEXPORT void JNICALL Java_com_quelda_mysql_DatabaseUtilsAndroid_onFailConnectingDatabaseCppFunction(
    JNIEnv* env, jclass, jint code, jstring message) {
    if (auto channel = platform::currentChannel()) {
        // The message is converted while the capture is built, still on the Java thread. The
        // jstring and the JNIEnv must not be used from the posted task, so only a std::string
        // travels.
        platform::deliver(
            std::move(channel), platform::Answers::Connects,
            [code, text = platform::messageOf(env, message)](SqlExecutorListener& listener, RequestId id) {
                listener.onConnectFailed(id, code, text);
            });
    }
}

JNIEXPORT void JNICALL
Java_com_quelda_mysql_DatabaseUtilsAndroid_onFinishClosingConnectionCppFunction(JNIEnv*, jclass) {
    if (auto channel = platform::currentChannel()) {
        platform::deliverUnmatched(std::move(channel),
                                   [](SqlExecutorListener& listener) { listener.onClosed(); });
    }
}

JNIEXPORT void JNICALL Java_com_quelda_mysql_DatabaseUtilsAndroid_onFailClosingConnectionCppFunction(
    JNIEnv* env, jclass, jint code, jstring message) {
    if (auto channel = platform::currentChannel()) {
        platform::deliverUnmatched(
            std::move(channel), [code, text = platform::messageOf(env, message)](
                                    SqlExecutorListener& listener) { listener.onCloseFailed(code, text); });
    }
}

JNIEXPORT void JNICALL Java_com_quelda_mysql_DatabaseUtilsAndroid_onFinishExecutingQueryCppFunction(
    JNIEnv* env, jclass, jobject rows) {
    // Fetched first, so that without an executor the rows are not converted for nothing.
    auto channel = platform::currentChannel();
    if (!channel) {
        return;
    }
    engine::Rows converted;
    std::string error;
    if (!platform::JniRows::read(env, rows, converted, error)) {
        // An unreadable answer is still the answer to the oldest request. Reporting it as that
        // request's failure keeps the following answers matched to their own ids.
        platform::deliver(std::move(channel), platform::Answers::Requests,
                          [error = std::move(error)](SqlExecutorListener& listener, RequestId id) {
                              listener.onExecuteFailed(id, executor::toInt(ExecutorCode::StatementFailed),
                                                       error);
                          });
        return;
    }
    platform::deliver(std::move(channel), platform::Answers::Requests,
                      [converted = std::move(converted)](SqlExecutorListener& listener, RequestId id) {
                          listener.onExecuted(id, converted);
                      });
}

JNIEXPORT void JNICALL Java_com_quelda_mysql_DatabaseUtilsAndroid_onFailExecutingQueryCppFunction(
    JNIEnv* env, jclass, jint code, jstring message) {
    // Takes an id from the same queue as the success entry point, so successes and failures
    // together follow the order of the requests.
    if (auto channel = platform::currentChannel()) {
        platform::deliver(
            std::move(channel), platform::Answers::Requests,
            [code, text = platform::messageOf(env, message)](SqlExecutorListener& listener, RequestId id) {
                listener.onExecuteFailed(id, code, text);
            });
    }
}

} // extern "C"
