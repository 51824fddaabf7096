/*
 * Keeps the settings as one map from key to text, which file loads and single sets write over, so
 * for each key the latest write wins. The number getters parse that text on every call and fall
 * back to a default instead of failing. A service code passes through here only as a salted
 * digest: one function derives and formats it, another writes it into a file, and the check splits
 * the loaded text and derives again with the same salt and rounds. Writing a digest changes the
 * file alone, so the values in memory stay as they were until they are loaded or set again.
 */
#include "database/InstallationSettings.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Carriage return counts as a blank, so a file with Windows line ends gives the same keys and
// values as one without. Blanks inside the text stay.
std::string trim(const std::string& text) {
    const char* blanks = " \t\r\n";
    std::size_t first = text.find_first_not_of(blanks);
    // A text of blanks alone has no first character to keep. Past this check a last one must
    // exist, so the length below cannot wrap around.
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
// Used for new digests only. The check takes the salt at whatever length was stored, so changing
// this leaves existing digests valid.
constexpr std::size_t kSaltBytes = 16;
// Unlike the salt length, this is also demanded of stored digests: after a change here,
// isServiceCode would refuse every digest written before.
constexpr std::size_t kDigestBytes = 32;

std::string toHex(const unsigned char* bytes, std::size_t size) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first: the byte 0x3f gives "3", then "f".
        hex.push_back(kHex[bytes[i] >> 4]);
        hex.push_back(kHex[bytes[i] & 0x0f]);
    }
    return hex;
}

// Reads both letter cases, though toHex writes lower case only. "3f" becomes 3 * 16 + 15 = 63. On
// false, `bytes` may be untouched or hold the pairs before the bad one, so callers must not use
// it.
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

bool derive(const std::string& code, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out) {
    // The size set here is also the output length handed to the derivation, so `out` has to be
    // sized before the call.
    out.assign(kDigestBytes, 0);
    return PKCS5_PBKDF2_HMAC(code.data(), static_cast<int>(code.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(out.size()), out.data()) == 1;
}

// An empty text gives no pieces, and a separator at the very end adds no empty piece: "a$b$" gives
// two, not three.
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
    // Same trimming, "#" and first "=" rules as in loadFile. The two must agree, so that a line
    // loadFile would read as a digest or service code is also recognised when
    // writeServiceCodeDigest drops it.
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

} // namespace

InstallationSettings& InstallationSettings::instance() {
    static InstallationSettings settings;
    return settings;
}

// Loading only adds or overwrites: a key that this file lacks keeps its earlier value, so removing
// a line and loading again does not unset it. clear() does that.
bool InstallationSettings::loadFile(const std::string& path, Presence presence, std::string* error) {
    std::error_code ignored;
    // Opening a folder as a stream can succeed on Linux and then yield no lines, which would look
    // like an empty file. Hence the check before opening, and the failure even when the file is
    // optional.
    if (std::filesystem::is_directory(path, ignored)) {
        if (error) {
            *error = "the settings file " + path + " is a folder, not a file";
        }
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        if (presence == Presence::Optional) {
            return true;
        }
        if (error) {
            *error = "the settings file " + path + " cannot be read";
        }
        return false;
    }
    bool good = true;
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::string text = trim(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        // The first "=" splits the line, so a value may contain more of them: "password = a=b"
        // gives "a=b". A "#" after the value does not start a comment but belongs to the value.
        std::size_t equals = text.find('=');
        std::string key = equals == std::string::npos ? "" : trim(text.substr(0, equals));
        if (key.empty()) {
            // Only the first malformed line is reported; later ones leave `error` alone, and
            // reading goes on so that good lines still count.
            if (error && good) {
                *error = path + ":" + std::to_string(number) + ": expected a line of the form key = value";
            }
            good = false;
            continue;
        }
        if (!isKnownKey(key)) {
            // A misspelt key would silently keep the default: say so, and keep going.
            m_warnings.push_back(path + ":" + std::to_string(number) + ": unknown setting \"" + key +
                                 "\", ignored");
            continue;
        }
        m_values[key] = trim(text.substr(equals + 1));
    }
    return good;
}

bool InstallationSettings::loadStandardFiles(const std::string& shippedDefaultsPath, std::string* error) {
    // Loading order is precedence: each later file overwrites the one before.
    bool good = loadFile(shippedDefaultsPath, Presence::Required, error);
    std::string later;
    // The load stands left of && so that it runs even after an earlier failure. Once something has
    // failed, later errors go to `later`, and the caller sees the first one.
    good = loadFile(systemFilePath(), Presence::Optional, good ? error : &later) && good;
    good = loadFile(userFilePath(), Presence::Optional, good ? error : &later) && good;
    return good;
}

// Takes any key, without the check loadFile makes, which is how "server" gets in. The value is
// stored untrimmed.
void InstallationSettings::set(const std::string& key, const std::string& value) {
    m_values[key] = value;
}

std::string InstallationSettings::get(const std::string& key, const std::string& fallback) const {
    auto it = m_values.find(key);
    // The fallback is for a missing key only. A line "port =" stores an empty text, and that empty
    // text is returned.
    return it == m_values.end() ? fallback : it->second;
}

bool InstallationSettings::has(const std::string& key) const {
    return m_values.count(key) != 0;
}

void InstallationSettings::clear() {
    m_values.clear();
    m_warnings.clear();
}

std::vector<std::string> InstallationSettings::takeWarnings() {
    std::vector<std::string> taken;
    taken.swap(m_warnings);
    return taken;
}

int InstallationSettings::connectTimeoutSeconds() const {
    std::string text = get("connect_timeout");
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    // The whole text must be a number: "8" gives 8, while "8s" stops at the "s" and gives 4. A
    // number too large for long is clamped by strtol and so fails the range test.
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
    // The digest text must give exactly scheme, rounds, salt and digest. With no digest configured
    // there are no pieces, and every code is refused.
    std::vector<std::string> parts = splitAt(get(kDigestKey), '$');
    if (parts.size() != 4 || parts[0] != kDigestScheme) {
        return false;
    }
    char* end = nullptr;
    long iterations = std::strtol(parts[1].c_str(), &end, 10);
    std::vector<unsigned char> salt;
    std::vector<unsigned char> stored;
    // The upper bound keeps the rounds within int and limits how long one check can run. The
    // digest size is tested because the comparison below reads kDigestBytes from both buffers.
    if (parts[1].empty() || *end != '\0' || iterations < 1 || iterations > 10000000 ||
        !fromHex(parts[2], salt) || !fromHex(parts[3], stored) || stored.size() != kDigestBytes) {
        return false;
    }
    std::vector<unsigned char> computed;
    // Uses the rounds and salt stored with the digest, not today's constants, so raising
    // kDigestIterations does not invalidate older digests.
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

// Two calls with the same code give different texts because the salt differs, so digests cannot be
// compared as strings; isServiceCode has to check them. The form of the code is not tested here
// but by the caller.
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
    auto fail = [error](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    if (path.empty()) {
        return fail("there is no settings file to write to (no home folder)");
    }
    // Settled before the file is touched, so a bad code or failed derivation leaves it unchanged.
    // For an empty code it stays empty, and no digest line is added below.
    std::string digest;
    if (!code.empty()) {
        if (!isValidServiceCode(code)) {
            return fail("a service code is eight digits");
        }
        digest = makeServiceCodeDigest(code);
        if (digest.empty()) {
            return fail("the service code digest could not be computed");
        }
    }
    // Every other line of the file stays as it was; old digests and codes kept in the clear go.
    std::vector<std::string> lines;
    if (std::ifstream in(path); in) {
        std::string line;
        while (std::getline(in, line)) {
            std::string key = keyOfLine(line);
            // Comments, blank and malformed lines have the key "" and are therefore kept.
            if (key != kDigestKey && key != "service_code") {
                lines.push_back(line);
            }
        }
    }
    if (!digest.empty()) {
        lines.push_back(std::string(kDigestKey) + " = " + digest);
    }
    std::error_code ignored;
    std::filesystem::path target(path);
    if (target.has_parent_path()) {
        // A failure here needs no handling of its own: without the folder, opening the temporary
        // file fails and is reported there.
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    // A new file next to the old one, then renamed over it, so a failed write never leaves half
    // a settings file.
    std::string temporary = path + ".new";
    {
        // The mask makes a newly created file 0600 from its first moment, before any content is in
        // it. It applies to the whole process, so it is put back right after the open.
        mode_t previous = ::umask(077);
        std::ofstream out(temporary, std::ios::trunc);
        ::umask(previous);
        if (!out) {
            return fail("the settings file " + path + " cannot be written");
        }
        for (const std::string& line : lines) {
            out << line << "\n";
        }
        // Written lines may still sit in the buffer, so a full disk may show only at the flush.
        // Testing before it could let a short file replace the good one.
        out.flush();
        if (!out) {
            std::filesystem::remove(temporary, ignored);
            return fail("the settings file " + path + " cannot be written");
        }
    }
    // A file that existed keeps who may read it (a machine-wide file read by the application's
    // group): its owner, group and mode; a new one is its owner's alone.
    struct stat existing {};
    // Read before the rename, while the path still names the old file. The mask 07777 drops the
    // file type bits, so an old 0640 file gives a new 0640 file. The mode is set after the owner
    // because changing owner can clear the set-user-ID and set-group-ID bits.
    const bool existed = ::stat(path.c_str(), &existing) == 0;
    if (existed && ::chown(temporary.c_str(), existing.st_uid, existing.st_gid) != 0) {
        // Only root may hand a file to another owner; a user's own file is theirs already.
        [[maybe_unused]] int ignoredGroup = ::chown(temporary.c_str(), ::geteuid(), existing.st_gid);
    }
    ::chmod(temporary.c_str(), existed ? (existing.st_mode & 07777) : 0600);
    // Both names are in the same folder, so the rename replaces the old file in one step: a reader
    // finds either the old content or the new.
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::filesystem::remove(temporary, ignored);
        return fail("the settings file " + path + " cannot be replaced");
    }
    return true;
}

std::string InstallationSettings::describe() const {
    std::string text;
    for (const auto& [key, value] : m_values) {
        // A secret still gets its line, with "(hidden)" as value, so the output shows that it is
        // set.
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
    // An empty variable counts as unset. With neither variable the result is "", which loadFile
    // treats as a missing optional file and writeServiceCodeDigest refuses.
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return "";
    }
    return base + "/dunmo-order/dunmo-order.conf";
}

// describe() prints in full whatever is not named here, so a new secret setting has to be added to
// this list.
bool InstallationSettings::isSecretKey(const std::string& key) {
    return key == "password" || key == "service_code" || key == kDigestKey;
}
