/*
 * Keeps settings in a sorted map and mirrors it to one JSON file. The first access through a
 * getter or setter loads the file by way of ensureLoaded(); after that, reads and changes touch
 * only memory until flush() serializes the whole map. Loading accepts the file as a whole or moves
 * it aside, while a single value of an unsupported type is merely skipped. Saving goes through a
 * temporary file, and each step must succeed before the next one starts. Changing the profile
 * folder reloads at once, so the map belongs to the folder in use.
 */
#include "storage/KeyValueStore.h"

#include "core/Log.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

namespace fs = std::filesystem;

namespace {

// Written into the file on each save; load() only warns when it finds a greater number.
constexpr int kFormatVersion = 1;

void logStore(const std::string& message) {
    Log::warning("settings: " + message);
}

// `text` with every byte that does not belong to a well-formed UTF-8 sequence replaced by U+FFFD.
// The file is read back only when it is valid UTF-8, so one bad text (a name pasted from
// elsewhere) must never cost the tablet every other setting at the next start.
std::string wellFormedUtf8(const std::string& text) {
    // Each pass takes one character: the lead byte gives the length and the smallest code that
    // needs that length, then the continuation bytes are folded in and the result is checked. C3
    // A9 gives 3, then (3 << 6) | 0x29 = 0xE9, and is copied unchanged.
    std::string out;
    out.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = bytes[i];
        std::size_t length = 0;
        unsigned int lowest = 0;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2;
            lowest = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3;
            lowest = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4;
            lowest = 0x10000;
        }
        // Length stays 0 for a stray continuation byte or a lead byte of F8 and up. The second
        // test keeps the loop below from reading past the end when a sequence is cut short.
        bool ok = length > 0 && i + length <= n;
        unsigned int code = ok ? (c & (0x7F >> length)) : 0;
        for (std::size_t k = 1; ok && k < length; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                ok = false;
            } else {
                code = (code << 6) | (bytes[i + k] & 0x3F);
            }
        }
        // `lowest` rejects overlong forms: C0 AF decodes to 0x2F, below 0x80, so both bytes end up
        // replaced. Surrogates and codes past 0x10FFFF are not valid UTF-8 either.
        ok = ok && code >= lowest && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
        if (ok) {
            out.append(text, i, length);
            i += length;
        } else {
            out += "\xEF\xBF\xBD";
            // Skipping one byte rather than the claimed length keeps good text that follows: C3 41
            // becomes U+FFFD and "A".
            ++i;
        }
    }
    return out;
}

std::optional<long long> parseInteger(const std::string& text) {
    long long value = 0;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be a number that fits: "-5" parses, while "12a", " 5", "+5" and an
    // overflowing value give nothing.
    if (ec != std::errc() || ptr != end || text.empty()) {
        return std::nullopt;
    }
    return value;
}

// Writes all of `data` to `fd`, retrying short writes and interruptions.
bool writeAll(int fd, const char* data, std::size_t size) {
    // Each write may take only part of the data, so the pointer and the remaining size move
    // together; an interrupted call repeats with both unchanged. Zero bytes succeed without a
    // write.
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// Local time to the second, so two calls can return the same text; keepCorruptFileAside() adds a
// counter for that case.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &local);
    return buffer;
}

} // namespace

KeyValueStore& KeyValueStore::instance() {
    static KeyValueStore store;
    return store;
}

std::string KeyValueStore::defaultProfileDirectory() {
    // The XDG rules ignore a relative XDG_DATA_HOME.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') {
        return (fs::path(xdg) / "dunmo-order").string();
    }
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0') {
        return (fs::path(home) / ".local" / "share" / "dunmo-order").string();
    }
    // No home folder (a bare service account): keep the settings next to where we were started.
    return (fs::current_path() / "dunmo-order-profile").string();
}

void KeyValueStore::setProfileDirectory(std::string directory) {
    m_directory = std::move(directory);
    reload();
}

const std::string& KeyValueStore::profileDirectory() const {
    if (m_directory.empty()) {
        // The default is worked out once and then kept, so later changes to the environment do not
        // move the store. Setting an empty directory brings the default back.
        m_directory = defaultProfileDirectory();
    }
    return m_directory;
}

std::string KeyValueStore::filePath() const {
    return (fs::path(profileDirectory()) / kFileName).string();
}

std::string KeyValueStore::getString(const std::string& key, const std::string& defaultValue) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    if (const auto* text = std::get_if<std::string>(&it->second)) {
        return *text;
    }
    if (const auto* number = std::get_if<long long>(&it->second)) {
        return std::to_string(*number);
    }
    // Text and integer are ruled out above, so the variant must hold a bool here and std::get
    // cannot throw.
    return std::get<bool>(it->second) ? "true" : "false";
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    ensureLoaded();
    // The cleaning matches load(), which parses with encoding validation and would refuse the
    // whole file over one malformed byte.
    m_values[wellFormedUtf8(key)] = wellFormedUtf8(value);
    m_dirty = true;
}

int KeyValueStore::getInteger(const std::string& key, int defaultValue) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    std::optional<long long> number;
    if (const auto* text = std::get_if<std::string>(&it->second)) {
        number = parseInteger(*text);
    } else if (const auto* stored = std::get_if<long long>(&it->second)) {
        number = *stored;
    } else {
        number = std::get<bool>(it->second) ? 1 : 0;
    }
    // Stored integers are 64-bit, and a file or a text may hold more than an int: 3000000000 gives
    // the default instead of a truncated number.
    if (!number || *number < INT_MIN || *number > INT_MAX) {
        return defaultValue;
    }
    return static_cast<int>(*number);
}

void KeyValueStore::setInteger(const std::string& key, int value) {
    ensureLoaded();
    // The cast picks the variant's integer alternative explicitly; getInteger() narrows it back
    // after a range check.
    m_values[key] = static_cast<long long>(value);
    m_dirty = true;
}

bool KeyValueStore::getBool(const std::string& key, bool defaultValue) const {
    ensureLoaded();
    auto it = m_values.find(key);
    if (it == m_values.end()) {
        return defaultValue;
    }
    if (const auto* flag = std::get_if<bool>(&it->second)) {
        return *flag;
    }
    if (const auto* number = std::get_if<long long>(&it->second)) {
        return *number != 0;
    }
    // Text is matched exactly, unlike integers: the integer 2 reads as true, but the texts "2" and
    // "TRUE" give the default.
    const auto& text = std::get<std::string>(it->second);
    if (text == "true" || text == "1") {
        return true;
    }
    if (text == "false" || text == "0") {
        return false;
    }
    return defaultValue;
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    ensureLoaded();
    m_values[key] = value;
    m_dirty = true;
}

bool KeyValueStore::hasKey(const std::string& key) const {
    ensureLoaded();
    return m_values.count(key) > 0;
}

void KeyValueStore::remove(const std::string& key) {
    ensureLoaded();
    // Removing an absent key changes nothing, so it leaves the store without unflushed changes.
    if (m_values.erase(key) > 0) {
        m_dirty = true;
    }
}

bool KeyValueStore::flush() {
    // The file is written even when nothing is marked as changed. On failure m_dirty keeps its
    // value, and the listener, if one is set, runs after the reason has been logged.
    if (writeFile()) {
        return true;
    }
    if (m_saveFailureListener) {
        m_saveFailureListener(profileDirectory());
    }
    return false;
}

// Tests by really creating a file, since permissions alone would not show a full or read-only
// disk. The probe has its own name, so the settings file and the values in memory are not touched.
bool KeyValueStore::canWrite() const {
    const fs::path directory = profileDirectory();
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        return false;
    }
    const fs::path probe = directory / (std::string(kFileName) + ".probe");
    // O_EXCL makes the open fail on an existing name, so success proves that the folder accepted a
    // new file.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // A probe left behind by a crash is replaced once.
        if (errno != EEXIST || ::unlink(probe.c_str()) != 0) {
            return false;
        }
        fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            return false;
        }
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void KeyValueStore::setSaveFailureListener(std::function<void(const std::string& directory)> listener) {
    m_saveFailureListener = std::move(listener);
}

bool KeyValueStore::writeFile() {
    // Without this, a flush before the first read would replace the stored settings with an empty
    // map.
    ensureLoaded();
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("version");
    writer.Int(kFormatVersion);
    writer.Key("values");
    writer.StartObject();
    // The map iterates in key order, so the same values produce the same file. Explicit lengths
    // carry keys and texts with embedded zero bytes through intact.
    for (const auto& [key, value] : m_values) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()), true);
        if (const auto* text = std::get_if<std::string>(&value)) {
            writer.String(text->data(), static_cast<rapidjson::SizeType>(text->size()), true);
        } else if (const auto* number = std::get_if<long long>(&value)) {
            writer.Int64(*number);
        } else {
            writer.Bool(std::get<bool>(value));
        }
    }
    writer.EndObject();
    writer.EndObject();
    std::string contents(buffer.GetString(), buffer.GetSize());
    contents += '\n';

    const fs::path directory = profileDirectory();
    std::error_code error;
    fs::create_directories(directory, error);
    if (error) {
        logStore("cannot create the profile folder " + directory.string() + ": " + error.message() +
                 "; settings not saved");
        return false;
    }
    const fs::path target = directory / kFileName;
    const fs::path temp = directory / (std::string(kFileName) + ".tmp");

    auto fail = [&](const std::string& step) {
        // errno is copied first because building the message and removing the temporary file can
        // both change it.
        int saved = errno;
        logStore("cannot save settings to " + target.string() + " (" + step + " " + temp.string() + ": " +
                 std::strerror(saved) + "); the previous file is kept");
        ::unlink(temp.c_str());
        return false;
    };

    // The settings hold server addresses and options: readable by the tablet's user only.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Leave whatever occupies the temporary name alone: it is not a file we created.
        int saved = errno;
        logStore("cannot save settings to " + target.string() + " (opening " + temp.string() + ": " +
                 std::strerror(saved) + "); the previous file is kept");
        return false;
    }
    if (!writeAll(fd, contents.data(), contents.size())) {
        int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("writing");
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name pointing at incomplete contents.
    if (::fsync(fd) != 0) {
        // close() may overwrite errno, so the cause of the failed sync is put back for fail() to
        // report.
        int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("syncing");
    }
    // Some file systems report a write error only at close, so this result counts too. The
    // descriptor is not closed again after a failure.
    if (::close(fd) != 0) {
        return fail("closing");
    }
    // Both names are in one folder, so the rename stays within one file system and swaps the file
    // in a single step: a reader sees the old contents or the new.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        return fail("renaming");
    }
    // Make the rename itself durable.
    int dirFd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Failing to open or sync the folder does not fail the save, because the new file is already
    // in place by now.
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    m_dirty = false;
    return true;
}

void KeyValueStore::reload() {
    m_values.clear();
    m_dirty = false;
    // Set before loading and kept whatever load() finds, so a missing or bad file gives an empty
    // store once instead of being tried again on each access.
    m_loaded = true;
    load();
}

void KeyValueStore::ensureLoaded() const {
    // Setters need this as much as getters: a value stored before the first load would be wiped
    // when reload() clears the map. The cast lets const getters load lazily, and is valid because
    // the single instance is not itself a const object.
    if (!m_loaded) {
        const_cast<KeyValueStore*>(this)->reload();
    }
}

void KeyValueStore::load() {
    const std::string path = filePath();
    std::error_code error;
    if (!fs::exists(path, error)) {
        return; // first run
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        // Kept aside like a corrupt file, so that the next flush cannot overwrite what the
        // tablet had stored there.
        keepCorruptFileAside("it cannot be read");
        return;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const std::string contents = text.str();

    rapidjson::Document document;
    // Validation makes malformed UTF-8 a parse error, which sends the file the same way as broken
    // JSON.
    document.Parse<rapidjson::kParseValidateEncodingFlag>(contents.data(), contents.size());
    if (document.HasParseError()) {
        keepCorruptFileAside(std::string(rapidjson::GetParseError_En(document.GetParseError())) +
                             " at offset " + std::to_string(document.GetErrorOffset()));
        return;
    }
    // The order matters: a member may be looked up only on an object, and indexing a name that is
    // absent is an assertion failure in RapidJSON.
    if (!document.IsObject() || !document.HasMember("values") || !document["values"].IsObject()) {
        keepCorruptFileAside("it is not a settings object with \"values\"");
        return;
    }
    // A missing or non-integer version is accepted silently, and a greater one still has its
    // values read.
    if (document.HasMember("version") && document["version"].IsInt() &&
        document["version"].GetInt() > kFormatVersion) {
        logStore(path + " was written by a newer version; reading the values it shares with this one");
    }
    // Assigning by key means the last of any duplicate names wins. Fractions such as 1.5 and
    // integers beyond 64 bits reach the final branch; being left out of the map, they are also
    // gone from the file after the next successful flush.
    for (const auto& member : document["values"].GetObject()) {
        std::string key(member.name.GetString(), member.name.GetStringLength());
        const auto& value = member.value;
        if (value.IsString()) {
            m_values[key] = std::string(value.GetString(), value.GetStringLength());
        } else if (value.IsBool()) {
            m_values[key] = value.GetBool();
        } else if (value.IsInt64()) {
            m_values[key] = static_cast<long long>(value.GetInt64());
        } else {
            logStore("ignoring the setting \"" + key + "\" in " + path + ": not a text, integer or boolean");
        }
    }
}

void KeyValueStore::keepCorruptFileAside(const std::string& why) {
    const std::string path = filePath();
    std::string aside = path + ".corrupt-" + timestamp();
    std::error_code error;
    // A rename would silently replace an existing file, so a free name is sought first: the plain
    // timestamp, then "-1", "-2" and so on. Two bad files within one second are thus both kept.
    for (int n = 1; fs::exists(aside, error); ++n) {
        aside = path + ".corrupt-" + timestamp() + "-" + std::to_string(n);
    }
    fs::rename(path, aside, error);
    if (error) {
        logStore(path + " is not a valid settings file (" + why + "); it could not be moved aside (" +
                 error.message() + "); starting with empty settings");
        return;
    }
    logStore(path + " is not a valid settings file (" + why +
             "); starting with empty settings, the bad file is kept as " + aside);
}

} // namespace engine
