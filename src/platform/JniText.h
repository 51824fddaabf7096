#pragma once

#include <jni.h>

#include <string>
#include <string_view>

namespace platform {

// Texts between the application (UTF-8) and the Java side (UTF-16). The JNI's own "UTF"
// calls use a modified UTF-8 that writes characters outside the basic plane (an emoji in a
// dish name) as two three-byte halves and rejects real four-byte UTF-8, so every text
// crosses through these functions instead. Malformed input never stops a conversion: each
// bad byte or lone surrogate becomes U+FFFD.
namespace text {

std::u16string utf16FromUtf8(std::string_view utf8);
std::string utf8FromUtf16(std::u16string_view utf16);

// The text of a Java string; empty for null. Leaves no local reference behind and no
// exception pending.
std::string fromJava(JNIEnv* env, jstring value);
// A new local reference to a Java string holding `utf8`; null when the JVM is out of memory
// (the exception is then cleared).
jstring toJava(JNIEnv* env, std::string_view utf8);

} // namespace text
} // namespace platform
