/*
 * Checks how engine::Log shapes a line, which levels reach standard error, which prefix a line
 * gets under the systemd journal and what a crash prints. Verbosity and journal detection are
 * state of the whole process, so the tests that change them set them back. JournalStreamTest puts
 * a scratch file behind descriptor 2 and reads back what was really written, while the death tests
 * crash in a child process.
 */
#include "core/Log.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <exception>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using engine::Log;

TEST(LogTest, OneLineWithTheTimeInUtcAndTheLevel) {
    struct Case {
        Log::Level level;
        long long millis;
        std::string message;
        std::string expected;
    };
    // The times are milliseconds since 1970 in UTC: 1798070400123 is 1798070400 seconds, midnight
    // of 2026-12-24, and 123 ms. A message with line breaks still gives one line, the inner break
    // turned into a space and the trailing ones dropped.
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
    // The request line was held back from standard error but has to stand among the kept lines,
    // ahead of the later warning. Were it missing, find would return npos, the largest size_t, and
    // the comparison would fail.
    EXPECT_LT(kept.find("REQUEST ReadRows 3 ms"), kept.find("WARN sound: no sound device"));

    Log::setVerbose(true);
    EXPECT_TRUE(Log::writes(Log::Level::Request));
    Log::setVerbose(false);
}

// Standard error sent to a file for the length of a test, with JOURNAL_STREAM naming that file
// (as systemd names the journal's socket) or another one.
class JournalStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkstemp overwrites the six X in place, so it needs a writable buffer, and the path is
        // known only after the call.
        std::string name = testsupport::scratchBase() + "/dunmo-journal-XXXXXX";
        int fd = ::mkstemp(name.data());
        ASSERT_GE(fd, 0);
        m_path = name;
        // Anything stdio still buffers has to leave before descriptor 2 changes, or it would land
        // in the scratch file.
        std::fflush(stderr);
        // Keeps the real standard error open under another number, from which TearDown restores
        // it.
        m_savedStderr = ::dup(STDERR_FILENO);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    void TearDown() override {
        ::dup2(m_savedStderr, STDERR_FILENO);
        ::close(m_savedStderr);
        ::unsetenv("JOURNAL_STREAM");
        // Detection has to run again once the variable is gone and descriptor 2 is back, otherwise
        // the result of this test would carry over to later ones.
        Log::detectJournalStream();
        Log::setVerbose(false);
        std::remove(m_path.c_str());
    }
    // Sets JOURNAL_STREAM to the "device:inode" pair of the file now behind descriptor 2. With
    // thisOne false the inode is one higher, so 2049:131 becomes 2049:132: well formed, but naming
    // another file.
    void nameTheStream(bool thisOne) {
        struct stat info {};
        ASSERT_EQ(::fstat(STDERR_FILENO, &info), 0);
        std::string value =
            std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino + (thisOne ? 0 : 1));
        ::setenv("JOURNAL_STREAM", value.c_str(), 1);
        Log::detectJournalStream();
    }
    // Opens the file by its path, so reading does not move the position at which descriptor 2
    // writes.
    std::string written() const {
        std::ifstream in(m_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string m_path;
    int m_savedStderr = -1;
};

TEST_F(JournalStreamTest, UnderTheJournalEachLineStartsWithItsPriority) {
    nameTheStream(true);
    EXPECT_TRUE(Log::toJournal());
    Log::setVerbose(true);
    Log::error("no display");
    Log::warning("sound: no sound device");
    Log::info("assets from /usr/share/dunmo-order");
    Log::request("ReadRows 3 ms, 1 rows");
    Log::writePlain(Log::Level::Warning, "dunmo-order: the factory password is in use");
    std::istringstream lines(written());
    std::vector<std::string> prefixes;
    // The first three characters of each line are the prefix, a syslog priority in angle brackets:
    // 3 for errors, 4 for warnings, 6 for information and 7 for requests. writePlain gets the
    // prefix too, but neither time nor level name.
    for (std::string line; std::getline(lines, line);) {
        prefixes.push_back(line.substr(0, 3));
    }
    EXPECT_EQ(prefixes, (std::vector<std::string>{"<3>", "<4>", "<6>", "<7>", "<4>"})) << written();
    EXPECT_NE(written().find("<4>dunmo-order: the factory password is in use\n"), std::string::npos);
}

TEST_F(JournalStreamTest, ElsewhereTheLinesStayAsTheyAre) {
    // The variable may be unset or may name another file, and neither counts as the journal. The
    // warning after the loop is written in the second state.
    for (bool named : {false, true}) {
        if (named) {
            nameTheStream(false); // another file than standard error: a child of a service
        } else {
            ::unsetenv("JOURNAL_STREAM");
            Log::detectJournalStream();
        }
        EXPECT_FALSE(Log::toJournal());
    }
    Log::warning("sound: no sound device");
    const std::string text = written();
    EXPECT_EQ(text.find('<'), std::string::npos) << text;
    EXPECT_NE(text.find("Z WARN sound: no sound device\n"), std::string::npos) << text;
}

TEST(LogDeathTest, ACrashWritesTheSignalAndWhatHappenedBefore) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a sanitizer build leaves crashes to the sanitizer";
#endif
    // The threadsafe style starts the test program anew for the child instead of only forking, so
    // the handler is installed, and the crash happens, away from this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Log::installCrashHandler();
            Log::request("PayTable 4 ms, 1 rows");
            std::raise(SIGSEGV);
        },
        "FATAL: dunmo-order received signal 11 .*what happened before it:.*REQUEST PayTable 4 ms.*Stack:");
    EXPECT_DEATH(
        {
            Log::installCrashHandler();
            try {
                // Terminating from inside the catch block keeps the exception current, so its text
                // can still be reported. std::terminate then ends in abort, which raises SIGABRT,
                // signal 6 on Linux; hence the two parts of the pattern.
                throw std::runtime_error("the receipt printer vanished");
            } catch (...) {
                std::terminate(); // what an exception leaving a thread or a noexcept function does
            }
        },
        "ERROR an exception nobody caught: the receipt printer vanished.*FATAL: dunmo-order received signal "
        "6");
}
