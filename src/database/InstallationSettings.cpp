#include "database/InstallationSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// The keys a settings file may set; "server" is set from the command line only.
bool isKnownKey(const std::string& key) {
    static const char* const known[] = {
        "port", "database", "username", "password", "connect_timeout", "read_write_timeout", "service_code"};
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

bool InstallationSettings::loadFile(const std::string& path, Presence presence, std::string* error) {
    std::error_code ignored;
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
        std::size_t equals = text.find('=');
        std::string key = equals == std::string::npos ? "" : trim(text.substr(0, equals));
        if (key.empty()) {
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
    bool good = loadFile(shippedDefaultsPath, Presence::Required, error);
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
    std::string code = get("service_code");
    if (code.empty() || typed.size() != code.size()) {
        return false;
    }
    // Compare every character so the time taken does not tell how much matched.
    unsigned char difference = 0;
    for (std::size_t i = 0; i < code.size(); ++i) {
        difference |= static_cast<unsigned char>(code[i] ^ typed[i]);
    }
    return difference == 0;
}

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
    if (xdg && *xdg) {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::string(home) + "/.config";
    } else {
        return "";
    }
    return base + "/dunmo-order/dunmo-order.conf";
}

bool InstallationSettings::isSecretKey(const std::string& key) {
    return key == "password" || key == "service_code";
}
