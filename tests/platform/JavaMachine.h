#pragma once

#include <jni.h>

#include <string>
#include <vector>

namespace testsupport {

// The JVM of a test program, started on first use with checked JNI and the test's Java
// classes, and kept until the program ends (a process can start only one). The platform
// class's native methods are bound to the entry points found by their exported names.
class JavaMachine {
public:
    // The JNIEnv of the main thread, which started the JVM; fails the test when it cannot start.
    static JNIEnv* env();
    // Everything the JVM printed so far (checked JNI reports its warnings here).
    static std::string output();

    // --- The test's platform class ---
    static jclass platformClass();
    // The calls the application made since the last time, each the method name followed by
    // its arguments.
    static std::vector<std::vector<std::string>> takeCalls();
    static void refuseNextCall();
    // How many objects of rows already read the application held at most while it read the
    // last answer of many rows; -1 before there was one.
    static int heldTooLong();
    // One answer through an entry point (see DatabaseUtilsAndroid.answer in the Java class).
    enum class Thread { Calling, Own };
    static void answer(const std::string& answer, int code = 0, const char* message = "", int rowCount = 0,
                       Thread thread = Thread::Calling);
};

} // namespace testsupport
