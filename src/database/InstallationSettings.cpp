/*
 * Keeps the installation's settings as one map of text values, filled by layered files and set()
 * calls, where the latest write wins. loadFile lets inih parse a file through readSettingsLine,
 * which counts lines and records those it refuses, while the handler stores known keys and gathers
 * warnings. Timeouts are converted only when asked, so a bad one can sit in the map and still
 * yield a default. The static write methods change a file through rewriteFile and leave the values
 * in memory alone, so a new password or code counts here only once it is loaded or set.
 */
#include "database/InstallationSettings.h"

#include <ini.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) {
        return "";
    }
    std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

constexpr const char* kDigestKey = "service_code_digest";
constexpr const char* kDigestScheme = "pbkdf2-sha256";
// Enough rounds that trying all hundred million eight-digit codes against a copied settings
// file keeps one processor busy for weeks, few enough that the check when the settings open
// takes some forty milliseconds on a desktop processor. Stored with each digest, so it can grow.
constexpr int kDigestIterations = 60000;
constexpr std::size_t kSaltBytes = 16;
// The output size of SHA-256. isServiceCode compares exactly this many bytes, so it first refuses
// a stored digest of another length.
constexpr std::size_t kDigestBytes = 32;

std::string toHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        hex.push_back(kHex[bytes[i] >> 4]);
        hex.push_back(kHex[bytes[i] & 0x0f]);
    }
    return hex;
}

// Reverses toHex and also takes capitals: "7f" and "7F" both give 127. Empty text, an odd length
// or a foreign character gives false, and `bytes` may then hold only the part decoded so far, so
// callers must look at the result first.
bool fromHex(const std::string& hex, std::vector<unsigned char>& bytes) {
    if (hex.empty() || hex.size() % 2 != 0) {
        return false;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') {
            return c - '0';
        }
        if (c >= 'a' && c <= 'f') {
            return c - 'a' + 10;
        }
        if (c >= 'A' && c <= 'F') {
            return c - 'A' + 10;
        }
        return -1;
    };
    bytes.clear();
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        int high = nibble(hex[i]);
        int low = nibble(hex[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

// PBKDF2 with HMAC-SHA-256. The same code, salt and iteration count give the same 32 bytes, which
// is what lets isServiceCode repeat the computation of makeServiceCodeDigest.
bool derive(const std::string& code, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out) {
    out.assign(kDigestBytes, 0);
    return PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(out.size()), out.data()) == 1;
}

// std::getline yields no piece for empty text and none after a trailing separator: "a$b$" gives
// two pieces. A missing digest therefore has no parts and fails the count in isServiceCode.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> pieces;
    std::stringstream in(text);
    std::string piece;
    while (std::getline(in, piece, separator)) {
        pieces.push_back(piece);
    }
    return pieces;
}

// The key of a "key = value" line, or "" for blank, comment and malformed lines.
std::string keyOfLine(const std::string& line) {
    std::string text = trim(line);
    if (text.empty() || text[0] == '#') {
        return "";
    }
    std::size_t equals = text.find('=');
    return equals == std::string::npos ? "" : trim(text.substr(0, equals));
}

// The keys a settings file may set; "server" is set from the command line only.
bool isKnownKey(const std::string& key) {
    static const char* const known[] = {"port",         "database",        "username",
                                        "password",     "connect_timeout", "read_write_timeout",
                                        "service_code", kDigestKey};
    for (const char* k : known) {
        if (key == k) {
            return true;
        }
    }
    return false;
}

// A whole number from `low` to `high`, as the digits alone.
bool isNumberWithin(const std::string& text, long low, long high) {
    // At most nine digits, so the number fits even a long of 32 bits and strtol cannot overflow. A
    // sign, a blank or a decimal point is refused; leading zeros pass, so "0080" counts as 80.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    long value = std::strtol(text.c_str(), nullptr, 10);
    return value >= low && value <= high;
}

// What is wrong with `value` for `key`, as a message without the value of a secret; "" when fine.
std::string valueProblem(const std::string& key, const std::string& value) {
    if (key == "port" && !isNumberWithin(value, 1, 65535)) {
        return "port must be a number from 1 to 65535, not \"" + value +
               "\"; the tablets cannot connect until it is mended";
    }
    if (key == "connect_timeout" && !isNumberWithin(value, 1, 60)) {
        return "connect_timeout must be a number of seconds from 1 to 60, not \"" + value +
               "\"; 4 seconds are used";
    }
    if (key == "read_write_timeout" && !isNumberWithin(value, 1, 600)) {
        return "read_write_timeout must be a number of seconds from 1 to 600, not \"" + value +
               "\"; 5 seconds are used";
    }
    return "";
}

} // namespace

InstallationSettings& InstallationSettings::instance() {
    static InstallationSettings settings;
    return settings;
}

namespace {

// What the parser reads a settings file through: one line at a time, counted, so every message
// names its line. The parser would join an indented line to the value above it and take a
// "[section]" line as a heading; neither belongs in these files, so an indented line reaches it
// without its blanks and a heading as a malformed line. A line longer than the parser holds is
// a malformed line too, never one split in two.
struct SettingsReader {
    std::ifstream& in;
    std::string path;
    int line = 0;
    std::vector<std::pair<int, std::string>> malformed;
};

// Takes the place of fgets for inih: fills `buffer` with one line ending in a newline and a zero
// byte, or returns null at the end of the file.
char* readSettingsLine(char* buffer, int size, void* stream) {
    auto* reader = static_cast<SettingsReader*>(stream);
    std::string text;
    if (!std::getline(reader->in, text)) {
        return nullptr;
    }
    ++reader->line;
    if (!text.empty() && text.back() == '\r') {
        text.pop_back();
    }
    std::size_t first = text.find_first_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first);
    if (!text.empty() && text[0] == '[') {
        reader->malformed.emplace_back(reader->line, "expected a line of the form key = value");
        // A refused line still reaches the parser, as a blank one, so the parser's line count
        // stays in step with `line`.
        text.clear();
    } else if (text.size() + 2 > static_cast<std::size_t>(size)) {
        reader->malformed.emplace_back(reader->line,
                                       "the line is longer than " + std::to_string(size - 2) + " characters");
        text.clear();
    }
    // The length check above kept two bytes free for the newline and the zero byte: a buffer of
    // 200 takes 198 characters.
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\n';
    buffer[text.size() + 1] = '\0';
    return buffer;
}

struct LoadState {
    InstallationSettings* settings;
    SettingsReader* reader;
    std::vector<std::string>* warnings;
};

} // namespace

bool InstallationSettings::loadFile(const std::string& path, Presence presence, std::string* error) {
    std::error_code ignored;
    // Asked first, because on Linux a folder can open as a stream and fail only when read, which
    // would look like an empty file.
    if (std::filesystem::is_directory(path, ignored)) {
        if (error) {
            *error = "the settings file " + path + " is a folder, not a file";
        }
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        // An empty path, as userFilePath gives without a home folder, ends up here too and counts
        // as a missing file.
        if (presence == Presence::Optional) {
            return true;
        }
        if (error) {
            *error = "the settings file " + path + " cannot be read";
        }
        return false;
    }
    SettingsReader reader{in, path, 0, {}};
    LoadState state{this, &reader, &m_warnings};
    // Captures nothing, so that it converts to the plain function pointer inih takes. Returning 0
    // marks the line as bad.
    auto handler = [](void* user, const char* /*section*/, const char* name, const char* value) -> int {
        auto* load = static_cast<LoadState*>(user);
        const std::string key = name;
        const std::string where = load->reader->path + ":" + std::to_string(load->reader->line) + ": ";
        if (key.empty()) {
            return 0; // "= value": counted as a malformed line
        }
        if (!isKnownKey(key)) {
            // A misspelt key would silently keep the default: say so, and keep going.
            load->warnings->push_back(where + "unknown setting \"" + key + "\", ignored");
            return 1;
        }
        // Stored before it is judged: a port of "abc" stays in the map and makes hasValidPort
        // false, while a timeout of "abc" falls back in its getter.
        load->settings->set(key, value);
        if (std::string problem = valueProblem(key, value); !problem.empty()) {
            load->warnings->push_back(where + problem);
        }
        return 1;
    };
    const int firstBadLine = ini_parse_stream(readSettingsLine, &reader, handler, &state);
    int badLine = firstBadLine > 0 ? firstBadLine : 0;
    std::string why = "expected a line of the form key = value";
    for (const auto& [line, reason] : reader.malformed) {
        if (badLine == 0 || line < badLine) {
            badLine = line;
            why = reason;
        }
    }
    if (firstBadLine < 0) {
        if (error) {
            *error = "the settings file " + path + " cannot be read";
        }
        return false;
    }
    if (badLine > 0) {
        if (error) {
            *error = path + ":" + std::to_string(badLine) + ": " + why;
        }
        return false;
    }
    return true;
}

bool InstallationSettings::loadStandardFiles(const std::string& shippedDefaultsPath, std::string* error) {
    // The order matters: the shipped password has to be picked up before the system and user files
    // can replace it.
    bool good = loadFile(shippedDefaultsPath, Presence::Required, error);
    // The password every installation is shipped with: using it is worth a warning.
    m_factoryPassword = get("password");
    // The first failure keeps `error`; messages of later ones go into this throwaway text. Each
    // loadFile stands left of the &&, so the remaining files are read even after a failure.
    std::string later;
    good = loadFile(systemFilePath(), Presence::Optional, good ? error : &later) && good;
    good = loadFile(userFilePath(), Presence::Optional, good ? error : &later) && good;
    return good;
}

void InstallationSettings::set(const std::string& key, const std::string& value) {
    m_values[key] = value;
}

std::string InstallationSettings::get(const std::string& key, const std::string& fallback) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

bool InstallationSettings::has(const std::string& key) const {
    return m_values.count(key) != 0;
}

void InstallationSettings::clear() {
    m_values.clear();
    m_warnings.clear();
    m_factoryPassword.clear();
    m_factoryPasswordNoticeGiven = false;
}

// Shipped defaults without a password make this false, so an unset password is not taken for the
// shipped one.
bool InstallationSettings::usesFactoryPassword() const {
    return !m_factoryPassword.empty() && password() == m_factoryPassword;
}

// The flag is set only when true is returned, so asking while another password is in use does not
// spend the notice.
bool InstallationSettings::takeFactoryPasswordNotice() {
    if (m_factoryPasswordNoticeGiven || !usesFactoryPassword()) {
        return false;
    }
    m_factoryPasswordNoticeGiven = true;
    return true;
}

bool InstallationSettings::isValidPort(const std::string& port) {
    return isNumberWithin(port, 1, 65535);
}

std::vector<std::string> InstallationSettings::takeWarnings() {
    std::vector<std::string> taken;
    taken.swap(m_warnings);
    return taken;
}

// Checks again what loadFile only warned about, since set() can store any text. The whole text
// must be a number: "10" gives 10, while "10s" and "61" give 4.
int InstallationSettings::connectTimeoutSeconds() const {
    std::string text = get("connect_timeout");
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > 60) {
        return 4;
    }
    return static_cast<int>(value);
}

int InstallationSettings::readWriteTimeoutSeconds() const {
    std::string text = get("read_write_timeout");
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < 1 || value > 600) {
        return 5;
    }
    return static_cast<int>(value);
}

bool InstallationSettings::isServiceCode(const std::string& typed) const {
    if (typed.empty()) {
        return false;
    }
    std::vector<std::string> parts = splitAt(get(kDigestKey), '$');
    if (parts.size() != 4 || parts[0] != kDigestScheme) {
        return false;
    }
    char* end = nullptr;
    long iterations = std::strtol(parts[1].c_str(), &end, 10);
    std::vector<unsigned char> salt;
    std::vector<unsigned char> stored;
    // The upper limit bounds the time a mistyped count can cost: ten million rounds are some 167
    // times the usual 60000. A number too large for a long becomes LONG_MAX and is refused by the
    // same limit.
    if (parts[1].empty() || *end != '\0' || iterations < 1 || iterations > 10000000 ||
        !fromHex(parts[2], salt) || !fromHex(parts[3], stored) || stored.size() != kDigestBytes) {
        return false;
    }
    std::vector<unsigned char> computed;
    if (!derive(typed, salt, static_cast<int>(iterations), computed)) {
        return false;
    }
    // CRYPTO_memcmp takes the same time wherever the digests differ.
    return CRYPTO_memcmp(computed.data(), stored.data(), kDigestBytes) == 0;
}

void InstallationSettings::clearServerOverride() {
    m_values.erase("server");
}

bool InstallationSettings::isValidServiceCode(const std::string& code) {
    if (code.size() != 8) {
        return false;
    }
    for (char c : code) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// The random salt makes two digests of one code differ, so comparing the strings tells nothing; a
// code is checked through isServiceCode.
std::string InstallationSettings::makeServiceCodeDigest(const std::string& code) {
    std::vector<unsigned char> salt(kSaltBytes);
    std::vector<unsigned char> digest;
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1 ||
        !derive(code, salt, kDigestIterations, digest)) {
        return "";
    }
    return std::string(kDigestScheme) + "$" + std::to_string(kDigestIterations) + "$" +
           toHex(salt.data(), salt.size()) + "$" + toHex(digest.data(), digest.size());
}

bool InstallationSettings::writeServiceCodeDigest(const std::string& path, const std::string& code,
                                                  std::string* error) {
    // Stays empty for an empty code, and rewriteFile then only drops lines and adds none.
    std::string digest;
    if (!code.empty()) {
        if (!isValidServiceCode(code)) {
            if (error) {
                *error = "a service code is eight digits";
            }
            return false;
        }
        digest = makeServiceCodeDigest(code);
        if (digest.empty()) {
            if (error) {
                *error = "the service code digest could not be computed";
            }
            return false;
        }
    }
    // Old digests and codes kept in the clear go.
    return rewriteFile(path, {kDigestKey, "service_code"},
                       digest.empty() ? std::string() : std::string(kDigestKey) + " = " + digest, error);
}

std::string InstallationSettings::databasePasswordProblem(const std::string& password) {
    if (password.empty()) {
        return "an empty database password is not set (the account must have one)";
    }
    // With "password = " before it the line has at most 139 characters, within inih's default line
    // buffer of 200.
    if (password.size() > 128) {
        return "a database password here is at most 128 characters";
    }
    if (password.front() == ' ' || password.front() == '\t' || password.back() == ' ' ||
        password.back() == '\t') {
        return "the settings file cannot keep blanks at the start or end of a password";
    }
    for (std::size_t i = 0; i < password.size(); ++i) {
        // Unsigned, or the bytes of accented UTF-8 letters would be negative where char is signed
        // and count as control characters.
        const unsigned char c = static_cast<unsigned char>(password[i]);
        // A line break here would end the line and turn the rest of the password into a line of
        // its own.
        if (c < 0x20 || c == 0x7f) {
            return "a database password cannot hold control characters";
        }
        // In the settings file a ';' after a blank starts a comment.
        if (c == ';' && i > 0 && (password[i - 1] == ' ' || password[i - 1] == '\t')) {
            return "the settings file cannot keep a ';' after a blank in a password";
        }
    }
    return "";
}

bool InstallationSettings::writeDatabasePassword(const std::string& path, const std::string& password,
                                                 std::string* error) {
    if (std::string problem = databasePasswordProblem(password); !problem.empty()) {
        if (error) {
            *error = problem;
        }
        return false;
    }
    return rewriteFile(path, {"password"}, "password = " + password, error);
}

bool InstallationSettings::rewriteFile(const std::string& path, const std::vector<std::string>& droppedKeys,
                                       const std::string& newLine, std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (path.empty()) {
        return fail("there is no settings file to write to (no home folder)");
    }
    // Every other line of the file stays as it was.
    std::vector<std::string> lines;
    if (std::ifstream in(path); in) {
        std::string line;
        while (std::getline(in, line)) {
            // Blank lines and comments have the key "", which no caller lists, so they are kept.
            std::string key = keyOfLine(line);
            if (std::find(droppedKeys.begin(), droppedKeys.end(), key) == droppedKeys.end()) {
                lines.push_back(line);
            }
        }
    }
    if (!newLine.empty()) {
        lines.push_back(newLine);
    }
    std::error_code ignored;
    std::filesystem::path target(path);
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    // A new file next to the old one, then renamed over it, so a failed write never leaves half
    // a settings file.
    std::string temporary = path + ".new";
    {
        // A newly created file gives group and others no rights from its first moment; the
        // process-wide mask is put back right after the open.
        mode_t previous = ::umask(077);
        std::ofstream out(temporary, std::ios::trunc);
        ::umask(previous);
        if (!out) {
            return fail("the settings file " + path + " cannot be written");
        }
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        // Forces buffered text out, so a full disk shows here, while the old file is still in
        // place.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, ignored);
            return fail("the settings file " + path + " cannot be written");
        }
    }
    // A file that existed keeps who may read it (a machine-wide file read by the application's
    // group): its owner, group and mode; a new one is its owner's alone.
    struct stat existing {};
    // Read before the rename, which takes the old file away. Owner and group are set before the
    // mode, because chown can clear mode bits such as set-group-ID.
    const bool existed = ::stat(path.c_str(), &existing) == 0;
    if (existed && ::chown(temporary.c_str(), existing.st_uid, existing.st_gid) != 0) {
        // Only root may hand a file to another owner; a user's own file is theirs already.
        [[maybe_unused]] int ignoredGroup = ::chown(temporary.c_str(), ::geteuid(), existing.st_gid);
    }
    ::chmod(temporary.c_str(), existed ? (existing.st_mode & 07777) : 0600);
    // rename replaces the target in one step, which needs both names on one file system; hence the
    // temporary name beside the target.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::filesystem::remove(temporary, ignored);
        return fail("the settings file " + path + " cannot be replaced");
    }
    return true;
}

// Keys come in alphabetical order, as the map keeps them. A secret's key is listed with
// "(hidden)", so one can see that it is set.
std::string InstallationSettings::describe() const {
    std::string text;
    for (const auto& [key, value] : m_values) {
        text += key + "=" + (isSecretKey(key) ? std::string("(hidden)") : value) + "\n";
    }
    return text;
}

std::string InstallationSettings::systemFilePath() {
    return "/etc/dunmo-order/dunmo-order.conf";
}

std::string InstallationSettings::userFilePath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty variable counts as unset. Without HOME either, the path is "", which loadFile
    // treats as a missing optional file and rewriteFile refuses.
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return "";
    }
    return base + "/dunmo-order/dunmo-order.conf";
}

// A new secret setting must be added here, or describe() prints its value.
bool InstallationSettings::isSecretKey(const std::string& key) {
    return key == "password" || key == "service_code" || key == kDigestKey;
}
