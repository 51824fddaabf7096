/*
 * Checks the form of a log line, which levels get written, and what a crash leaves behind. Log
 * keeps recent lines whether or not they are written, and the crash handler prints them, so the
 * last test builds on what the second one checks. The verbose switch is shared by the process.
 */
#include "core/Log.h"

#include <gtest/gtest.h>

#include <csignal>
#include <exception>
#include <stdexcept>
#include <string>

using engine::Log;

TEST(LogTest, OneLineWithTheTimeInUtcAndTheLevel) {
    struct Case {
        Log::Level level;
        long long millis;
        std::string message;
        std::string expected;
    };
    // millis counts from the Unix epoch and its last three digits become the fraction, so
    // 1798070400123 ends in .123Z. Line breaks within a message turn into a space and trailing
    // ones are dropped, which keeps each entry on one line.
    for (const Case& c : std::vector<Case>{
             {Log::Level::Error, 0, "no display", "1970-01-01T00:00:00.000Z ERROR no display"},
             {Log::Level::Warning, 1798070400123, "image missing",
              "2026-12-24T00:00:00.123Z WARN image missing"},
             {Log::Level::Info, 1798070400999, "two\nlines\r\n", "2026-12-24T00:00:00.999Z INFO two lines"},
             {Log::Level::Request, 1798070401000, "PayTable 12 ms",
              "2026-12-24T00:00:01.000Z REQUEST PayTable 12 ms"},
         }) {
        EXPECT_EQ(Log::format(c.level, c.millis, c.message), c.expected);
    }
}

TEST(LogTest, QuietUnlessVerboseButEveryLineIsKeptForACrash) {
    Log::setVerbose(false);
    EXPECT_TRUE(Log::writes(Log::Level::Error));
    EXPECT_TRUE(Log::writes(Log::Level::Warning));
    EXPECT_FALSE(Log::writes(Log::Level::Info));
    EXPECT_FALSE(Log::writes(Log::Level::Request));
    testing::internal::CaptureStderr();
    Log::request("ReadRows 3 ms, 1 rows");
    Log::warning("sound: no sound device");
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(written.find("ReadRows"), std::string::npos);
    EXPECT_NE(written.find(" WARN sound: no sound device\n"), std::string::npos);
    const std::string kept = Log::recentLines();
    // Also fails when the request line is missing, since find then returns npos, the largest
    // value.
    EXPECT_LT(kept.find("REQUEST ReadRows 3 ms"), kept.find("WARN sound: no sound device"));

    Log::setVerbose(true);
    EXPECT_TRUE(Log::writes(Log::Level::Request));
    // Back to quiet, because the switch outlives this test.
    Log::setVerbose(false);
}

TEST(LogDeathTest, ACrashWritesTheSignalAndWhatHappenedBefore) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build leaves crashes to the sanitizer";
#endif
    // This style starts the test binary anew for each death check instead of only forking, so
    // threads already running here cannot disturb the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, so neither the handler nor the signal touches this one.
    // The pattern is matched against the child's stderr and its parts must come in this order.
    EXPECT_DEATH(
        {
            Log::installCrashHandler();
            Log::request("PayTable 4 ms, 1 rows");
            std::raise(SIGSEGV);
        },
        "FATAL: dunmo-order received signal 11 .*what happened before it:.*REQUEST PayTable 4 ms.*Stack:");
    // std::terminate ends in abort, hence signal 6; the exception's own text has to come out
    // before the signal line.
    EXPECT_DEATH(
        {
            Log::installCrashHandler();
            try {
                throw std::runtime_error("the receipt printer vanished");
            } catch (...) {
                std::terminate(); // what an exception leaving a thread or a noexcept function does
            }
        },
        "ERROR an exception nobody caught: the receipt printer vanished.*FATAL: dunmo-order received signal "
        "6");
}
