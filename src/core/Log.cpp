/*
 * Turns messages into single stamped lines, keeps them in a fixed ring in memory and writes those
 * that pass the level check to standard error. One mutex covers both the ring and the output, so
 * lines from several threads neither mix nor overwrite one another. The crash path shares the ring
 * but takes no lock: the signal handler prints the kept lines and the stack, then lets the signal
 * kill the process. An uncaught exception joins that path by being logged first and then aborting.
 * The journal check is made once and remembered, because the handler relies on its result.
 */
#include "core/Log.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <mutex>

#include <execinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace {

std::atomic<bool> verboseLog{false};
// -1 not looked at yet, 0 a terminal or file, 1 the journal's stream.
std::atomic<int> journalStream{-1};

bool standardErrorIsTheJournal() {
    const char* named = std::getenv("JOURNAL_STREAM");
    if (!named || !*named) {
        return false;
    }
    unsigned long long device = 0;
    unsigned long long inode = 0;
    char rest = 0;
    // The trailing %c catches leftovers: "8:1234" converts two fields and is accepted, while
    // "8:1234x" converts three and is refused.
    if (std::sscanf(named, "%llu:%llu%c", &device, &inode, &rest) != 2) {
        return false;
    }
    struct stat info {};
    if (::fstat(STDERR_FILENO, &info) != 0) {
        return false;
    }
    return static_cast<unsigned long long>(info.st_dev) == device &&
           static_cast<unsigned long long>(info.st_ino) == inode;
}
// Held by the writers and by recentLines(), but not by the signal handler, since the crashing
// thread may already own it and would wait for itself.
std::mutex writeMutex;

// The ring of recent lines: fixed storage, so the crash handler reads it without allocating.
constexpr int kKeptLines = 64;
constexpr std::size_t kKeptLength = 240;
char keptLines[kKeptLines][kKeptLength];
// Counts the lines ever kept rather than those present; the slot is this number modulo kKeptLines.
std::atomic<unsigned> keptCount{0};

const char* levelName(Log::Level level) {
    switch (level) {
    case Log::Level::Error:
        return "ERROR";
    case Log::Level::Warning:
        return "WARN";
    case Log::Level::Info:
        return "INFO";
    case Log::Level::Request:
        return "REQUEST";
    }
    return "?";
}

// Callers hold writeMutex, so the copy into a slot is not interleaved with another. A line longer
// than 239 bytes is cut to leave room for the terminating zero that the crash handler's strlen
// depends on.
void keep(const std::string& line) {
    unsigned slot = keptCount.fetch_add(1) % kKeptLines;
    std::size_t n = std::min(line.size(), kKeptLength - 1);
    std::memcpy(keptLines[slot], line.data(), n);
    keptLines[slot][n] = '\0';
}

// write() may accept only part of the text, so the loop continues from where it stopped. A failed
// write drops the rest, as there is nowhere left to report it.
void writeAll(const char* text, std::size_t length) {
    while (length > 0) {
        ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0) {
            return;
        }
        text += written;
        length -= std::size_t(written);
    }
}

void writeText(const char* text) {
    writeAll(text, std::strlen(text));
}

// A crash line's start: its priority when the journal reads it.
void writeCrashLineStart() {
    // Reads the stored answer instead of calling toJournal(), which could start the environment
    // lookup inside a signal handler.
    if (journalStream.load() == 1) {
        writeText("<2>");
    }
}

std::atomic<bool> crashing{false};

void onFatalSignal(int signal) {
    // Only the first fatal signal prints a report; one arriving later, from another thread or from
    // the report itself, goes straight to the default action below.
    if (!crashing.exchange(true)) {
        writeCrashLineStart();
        writeText("FATAL: dunmo-order received signal ");
        char number[16];
        int n = std::snprintf(number, sizeof number, "%d", signal);
        writeAll(number, std::size_t(n));
        writeText(" (");
        writeText(strsignal(signal));
        writeText("); what happened before it:\n");
        unsigned count = keptCount.load();
        unsigned first = count > unsigned(kKeptLines) ? count - kKeptLines : 0;
        for (unsigned i = first; i < count; ++i) {
            writeCrashLineStart();
            writeText("  ");
            writeText(keptLines[i % kKeptLines]);
            writeText("\n");
        }
        writeCrashLineStart();
        writeText("Stack:\n");
        void* frames[64];
        int depth = backtrace(frames, 64);
        backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    }
    // Die of the same signal, with the default action (a core file where the system keeps them).
    std::signal(signal, SIG_DFL);
    // The signal stays blocked while its own handler runs, so the raised one takes effect when the
    // handler returns.
    std::raise(signal);
}

void onTerminate() {
    std::string what = "an exception nobody caught";
    // Null when terminate was called with no exception in flight; the general text then stands
    // alone, as it does for a thrown type not derived from std::exception.
    if (std::exception_ptr current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            what += ": ";
            what += e.what();
        } catch (...) {
        }
    }
    // Logged before abort() so that the text is already in the ring when the SIGABRT handler
    // prints it.
    Log::error(what);
    std::abort();
}

} // namespace

void Log::setVerbose(bool verbose) {
    verboseLog = verbose;
}

bool Log::isVerbose() {
    return verboseLog;
}

bool Log::writes(Level level) {
    return level == Level::Error || level == Level::Warning || verboseLog;
}

std::string Log::format(Level level, long long unixMillis, const std::string& message) {
    std::time_t seconds = std::time_t(unixMillis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    // For example, 1500 milliseconds gives "1970-01-01T00:00:01.500Z".
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, int(unixMillis % 1000));
    // One event, one line: line breaks inside a message are shown as spaces.
    std::string text = message;
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    // Also removes what a final line break became: "saved\r\n" turns into "saved" with two spaces
    // and ends as "saved".
    while (!text.empty() && text.back() == ' ') {
        text.pop_back();
    }
    return std::string(stamp) + " " + levelName(level) + " " + text;
}

const char* Log::priorityPrefix(Level level) {
    switch (level) {
    case Level::Error:
        return "<3>";
    case Level::Warning:
        return "<4>";
    case Level::Info:
        return "<6>";
    case Level::Request:
        return "<7>";
    }
    return "<6>";
}

void Log::detectJournalStream() {
    journalStream = standardErrorIsTheJournal() ? 1 : 0;
}

bool Log::toJournal() {
    // Two threads may both find -1 and detect at once; each stores its own result of the same
    // check, so no lock is needed.
    if (journalStream.load() < 0) {
        detectJournalStream();
    }
    return journalStream.load() == 1;
}

void Log::write(Level level, const std::string& message) {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    // Stamped and formatted before the lock is taken, which keeps the locked part short; lines
    // from two threads can therefore appear slightly out of time order.
    std::string line =
        format(level, std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), message);
    const bool journal = toJournal();
    std::lock_guard<std::mutex> lock(writeMutex);
    // Kept before the level check, so unwritten info and request lines still reach a crash report,
    // and before the priority is inserted, because the crash handler puts its own in front.
    keep(line);
    if (writes(level)) {
        if (journal) {
            line.insert(0, priorityPrefix(level));
        }
        line += '\n';
        writeAll(line.data(), line.size());
    }
}

void Log::writePlain(Level level, const std::string& line) {
    std::string text = (toJournal() ? std::string(priorityPrefix(level)) : std::string()) + line + "\n";
    std::lock_guard<std::mutex> lock(writeMutex);
    // Kept as given, so in the ring this line has no time or level.
    keep(line);
    writeAll(text.data(), text.size());
}

void Log::writef(Level level, const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    // Text beyond 1023 bytes is cut, not overrun.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    write(level, buffer);
}

std::string Log::recentLines() {
    std::lock_guard<std::mutex> lock(writeMutex);
    std::string out;
    unsigned count = keptCount.load();
    unsigned first = count > unsigned(kKeptLines) ? count - kKeptLines : 0;
    for (unsigned i = first; i < count; ++i) {
        out += keptLines[i % kKeptLines];
        out += '\n';
    }
    return out;
}

void Log::installCrashHandler() {
#if defined(__SANITIZE_ADDRESS__)
    // A sanitizer build reports crashes itself, with more than this handler knows.
    std::set_terminate(onTerminate);
    return;
#endif
    // Load the unwinder now: backtrace() may allocate on its first call, which a crash
    // handler must not.
    void* warm[1];
    backtrace(warm, 1);
    // Read where standard error goes now: the handler itself may not look it up.
    toJournal();
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    // The action returns to the default on entry, so the same fault inside the handler ends the
    // process instead of calling it again.
    action.sa_flags = SA_RESETHAND;
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
        sigaction(signal, &action, nullptr);
    }
    // Leads uncaught exceptions through abort() into the SIGABRT handler installed above.
    std::set_terminate(onTerminate);
}

} // namespace engine
