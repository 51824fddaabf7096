#pragma once

#include "core/Rows.h"

#include <jni.h>

#include <string>

namespace platform {

// Reads the platform executor's answer, a java.util.List (an ArrayList) of java.util.Map,
// into rows. Keys and values become text (Strings as they are, anything else through its
// toString()); a null value leaves its column out of the row, as a NULL column arrives; two
// keys with the same text keep the value met last; a null key names no column and is skipped.
//
// Every local reference is released as soon as it has been used, so an answer of any length
// needs only a handful of them at a time. A null list is an answer without rows.
class JniRows {
public:
    JniRows() = delete;

    // False, with `error` set and no exception left pending, when the answer is not a list of
    // maps or the JVM fails while it is read; `rows` is then left empty rather than partial.
    static bool read(JNIEnv* env, jobject list, engine::Rows& rows, std::string& error);
};

} // namespace platform
