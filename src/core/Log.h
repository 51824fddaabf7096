#pragma once

#include <string>

namespace engine {

// The application's log: one line per event on standard error, "TIME LEVEL message", with the
// time in UTC to the millisecond. Errors and warnings are always written; info lines (start-up,
// the renderer in use) and request lines (each database request's kind and how long it took)
// only when verbose. Callers never hand it a password, a service code or a typed code.
//
// Under systemd, where standard error is the journal's stream (JOURNAL_STREAM names its device
// and inode), every line starts with its syslog priority as sd-daemon(3) reads it: "<3>" for
// errors, "<4>" warnings, "<6>" info, "<7>" requests, "<2>" for a crash; so `journalctl -p
// warning` shows the warnings and errors. Elsewhere the lines are as above.
//
// The last lines of every level, written or not, are kept in memory so that the crash handler
// can tell what was happening before the program died.
class Log {
public:
    enum class Level { Error, Warning, Info, Request };

    static void setVerbose(bool verbose);
    static bool isVerbose();
    // Whether a line of `level` reaches standard error.
    static bool writes(Level level);

    static void write(Level level, const std::string& message);
    static void error(const std::string& message) { write(Level::Error, message); }
    static void warning(const std::string& message) { write(Level::Warning, message); }
    static void info(const std::string& message) { write(Level::Info, message); }
    static void request(const std::string& message) { write(Level::Request, message); }
    // `line` as it stands (a command's own "dunmo-order: ..." message), with the priority of
    // `level` in front under the journal; written whatever the verbosity.
    static void writePlain(Level level, const std::string& line);
    // printf-style, for messages built from C values.
    static void writef(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The line as it is written, without the newline; `unixMillis` is the time of the event.
    static std::string format(Level level, long long unixMillis, const std::string& message);
    // The syslog priority prefix of `level` ("<4>" for warnings).
    static const char* priorityPrefix(Level level);
    // Whether standard error is the journal's stream: JOURNAL_STREAM ("DEVICE:INODE") names the
    // file standard error is open on. Read once at the first line; again after this call.
    static void detectJournalStream();
    static bool toJournal();

    // Writes the fatal signal, the kept lines and a stack trace to standard error when the
    // program crashes (segmentation fault, bus error, arithmetic fault, illegal instruction,
    // abort, an exception nobody caught), then lets it die as it would have.
    static void installCrashHandler();
    // The kept lines, oldest first, one per line (what the crash handler writes).
    static std::string recentLines();
};

} // namespace engine
