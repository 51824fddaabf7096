/*
 * Starts a JVM inside the test process, ties the test's Java class to the program's exported JNI
 * functions, and lets tests steer and question that class through its static methods. The first
 * call that needs the JVM builds the machine; if that goes wrong, a text is kept and env() reports
 * it as a test failure on every use. What the JVM prints passes through a hook into one string
 * under a mutex, so other threads may print while a test reads it. The helpers use the JNIEnv of
 * the thread that built the machine and must be called on that thread.
 */
#include "platform/JavaMachine.h"

#include "platform/JniText.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace testsupport {

namespace {

std::mutex outputMutex;
std::string printed;

// Formatting uses up a va_list, so the capture works on a copy and leaves args whole for the real
// print at the end.
jint JNICALL capturePrinted(FILE* stream, const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    char buffer[2048];
    const int length = std::vsnprintf(buffer, sizeof buffer, format, copy);
    va_end(copy);
    {
        std::lock_guard lock(outputMutex);
        // vsnprintf returns the length the full text would have had, or a negative number on
        // failure. A message of 3000 characters therefore adds the 2047 that fit before the
        // terminator, and a failed one adds nothing.
        printed.append(buffer, length < 0 ? 0 : std::min<std::size_t>(length, sizeof buffer - 1));
    }
    return std::vfprintf(stream, format, args);
}

// An empty failure text means that every step of the start succeeded; platform stays null unless
// the class was found.
struct Machine {
    JavaVM* vm = nullptr;
    JNIEnv* env = nullptr;
    jclass platform = nullptr;
    std::string failure;

    Machine() {
        // The options hold a bare pointer into this string, so it must live until JNI_CreateJavaVM
        // has returned.
        std::string classPath = std::string("-Djava.class.path=") + DUNMO_TEST_JAVA_CLASSES;
        JavaVMOption options[] = {
            {const_cast<char*>(classPath.c_str()), nullptr},
            {const_cast<char*>("-Xcheck:jni"), nullptr},
            {const_cast<char*>("-Xrs"), nullptr},
            {const_cast<char*>("-Xmx128m"), nullptr},
            {const_cast<char*>("-XX:+UseSerialGC"), nullptr},
            {const_cast<char*>("-XX:-UsePerfData"), nullptr},
            {const_cast<char*>("vfprintf"), reinterpret_cast<void*>(&capturePrinted)},
        };
        JavaVMInitArgs args{};
        args.version = JNI_VERSION_1_8;
        args.nOptions = sizeof options / sizeof options[0];
        args.options = options;
        // An option the JVM does not know stops the start instead of being skipped, so the tests
        // cannot run without, say, checked JNI unnoticed.
        args.ignoreUnrecognized = JNI_FALSE;
        if (JNI_CreateJavaVM(&vm, reinterpret_cast<void**>(&env), &args) != JNI_OK) {
            failure = "the JVM did not start";
            return;
        }
        jclass found = env->FindClass("com/quelda/mysql/DatabaseUtilsAndroid");
        if (!found) {
            env->ExceptionDescribe();
            failure = std::string("the test's platform class is not in ") + DUNMO_TEST_JAVA_CLASSES;
            return;
        }
        // FindClass returns a local reference; the global one keeps the class loaded and usable
        // for all later calls.
        platform = static_cast<jclass>(env->NewGlobalRef(found));
        env->DeleteLocalRef(found);
        bindEntryPoints();
    }

    // Binds each native method to the function the application exports under the JNI's name
    // for it, so a misspelt or hidden entry point fails here.
    void bindEntryPoints() {
        struct Native {
            const char* name;
            const char* signature;
        };
        const Native natives[] = {
            {"onFinishConnectingDatabaseCppFunction", "()V"},
            {"onFailConnectingDatabaseCppFunction", "(ILjava/lang/String;)V"},
            {"onFinishClosingConnectionCppFunction", "()V"},
            {"onFailClosingConnectionCppFunction", "(ILjava/lang/String;)V"},
            {"onFinishExecutingQueryCppFunction", "(Ljava/util/ArrayList;)V"},
            {"onFailExecutingQueryCppFunction", "(ILjava/lang/String;)V"},
        };
        std::vector<JNINativeMethod> methods;
        for (const Native& native : natives) {
            const std::string symbol =
                std::string("Java_com_quelda_mysql_DatabaseUtilsAndroid_") + native.name;
            // Looks through the dynamic symbols of the running program and its libraries. The
            // first row gives
            // Java_com_quelda_mysql_DatabaseUtilsAndroid_onFinishConnectingDatabaseCppFunction.
            void* function = dlsym(RTLD_DEFAULT, symbol.c_str());
            if (!function) {
                failure = "the program exports no " + symbol;
                return;
            }
            methods.push_back(
                {const_cast<char*>(native.name), const_cast<char*>(native.signature), function});
        }
        // All methods are registered in one call after the loop, so a single absent symbol leaves
        // none of them bound here.
        if (env->RegisterNatives(platform, methods.data(), static_cast<jint>(methods.size())) != JNI_OK) {
            env->ExceptionDescribe();
            failure = "the entry points do not match the platform class's native methods";
        }
    }
};

Machine& machine() {
    // Built once, even if threads race for it. A failed start is not tried again: the same
    // instance comes back with its failure text.
    static Machine instance;
    return instance;
}

// Callers keep the result in a static, so each name is looked up once per process. The ID stays
// valid because the global reference keeps the class loaded.
jmethodID staticMethod(const char* name, const char* signature) {
    jmethodID method = JavaMachine::env()->GetStaticMethodID(JavaMachine::platformClass(), name, signature);
    EXPECT_NE(method, nullptr) << "the test's platform class has no " << name;
    return method;
}

void expectNoException(JNIEnv* env, const char* call) {
    if (env->ExceptionCheck()) {
        // Besides printing the exception this clears it, so the JNI calls that follow are allowed
        // again.
        env->ExceptionDescribe();
        ADD_FAILURE() << call << " threw";
    }
}

} // namespace

JNIEnv* JavaMachine::env() {
    Machine& m = machine();
    // EXPECT_TRUE records the failure but does not return, so callers can still get a null pointer
    // here.
    EXPECT_TRUE(m.failure.empty()) << m.failure;
    return m.env;
}

std::string JavaMachine::output() {
    std::lock_guard lock(outputMutex);
    return printed;
}

jclass JavaMachine::platformClass() {
    // Called for its check alone: a failed start is reported before a class that may be null is
    // handed out.
    env();
    return machine().platform;
}

std::vector<std::vector<std::string>> JavaMachine::takeCalls() {
    JNIEnv* e = env();
    static jmethodID take = staticMethod("takeCalls", "()[[Ljava/lang/String;");
    auto calls = static_cast<jobjectArray>(e->CallStaticObjectMethod(platformClass(), take));
    expectNoException(e, "takeCalls");
    std::vector<std::vector<std::string>> result;
    const jsize count = calls ? e->GetArrayLength(calls) : 0;
    for (jsize i = 0; i < count; ++i) {
        auto call = static_cast<jobjectArray>(e->GetObjectArrayElement(calls, i));
        std::vector<std::string> values;
        const jsize length = e->GetArrayLength(call);
        for (jsize k = 0; k < length; ++k) {
            auto value = static_cast<jstring>(e->GetObjectArrayElement(call, k));
            values.push_back(platform::text::fromJava(e, value));
            // Strings and inner arrays are released inside their loops, so the local references
            // held do not grow with the number of recorded calls.
            e->DeleteLocalRef(value);
        }
        e->DeleteLocalRef(call);
        result.push_back(std::move(values));
    }
    if (calls) {
        e->DeleteLocalRef(calls);
    }
    return result;
}

void JavaMachine::refuseNextCall() {
    JNIEnv* e = env();
    static jmethodID refuse = staticMethod("refuseNextCall", "()V");
    e->CallStaticVoidMethod(platformClass(), refuse);
    expectNoException(e, "refuseNextCall");
}

int JavaMachine::heldTooLong() {
    JNIEnv* e = env();
    static jmethodID held = staticMethod("heldTooLong", "()I");
    const jint count = e->CallStaticIntMethod(platformClass(), held);
    expectNoException(e, "heldTooLong");
    return count;
}

void JavaMachine::answer(const std::string& answer, int code, const char* message, int rowCount,
                         Thread thread) {
    JNIEnv* e = env();
    static jmethodID call = staticMethod("answer", "(Ljava/lang/String;ILjava/lang/String;IZ)V");
    jstring name = platform::text::toJava(e, answer);
    // A null message reaches Java as null and not as an empty string, which lets a test send a
    // failure without any text.
    jstring text = message ? platform::text::toJava(e, message) : nullptr;
    e->CallStaticVoidMethod(platformClass(), call, name, code, text, rowCount,
                            thread == Thread::Own ? JNI_TRUE : JNI_FALSE);
    expectNoException(e, "answer");
    e->DeleteLocalRef(name);
    if (text) {
        e->DeleteLocalRef(text);
    }
}

} // namespace testsupport
