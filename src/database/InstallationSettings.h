#pragma once

#include <map>
#include <string>
#include <vector>

// Settings of this installation that the restaurant's administrator sets, not the waiter:
// the database port, name, account and password, the connect timeout and the service code.
// Values come from key=value files, later ones overriding earlier ones: the defaults file
// shipped with the application, the system file, the user file, a file given with
// --config, then single values set from the command line.
//
// The password and the service code are secrets: no method puts them into a message, and
// describe() leaves them out. The service code itself is never kept: the settings hold only
// its salted digest (service_code_digest), written by writeServiceCodeDigest.
class InstallationSettings {
public:
    enum class Presence { Optional, Required };

    static InstallationSettings& instance();

    // Reads `path` over the current values (parsed by inih, line by line). A missing file is
    // fine when Optional. On a malformed line or an unreadable required file, returns false
    // with `error` set (the error names the file and line, never a value); values of good lines
    // are kept. A folder is never a settings file. A line with a key no setting has is skipped,
    // and a value a setting cannot take (a port or a timeout that is not a number in its range)
    // is kept as it stands; both are noted among the warnings with their file and line.
    // A ';' after a blank starts a comment, as in any INI file.
    bool loadFile(const std::string& path, Presence presence = Presence::Optional,
                  std::string* error = nullptr);
    // The shipped defaults (required), then systemFilePath() and userFilePath() (optional).
    bool loadStandardFiles(const std::string& shippedDefaultsPath, std::string* error = nullptr);

    void set(const std::string& key, const std::string& value);
    std::string get(const std::string& key, const std::string& fallback = "") const;
    bool has(const std::string& key) const;
    void clear();
    // The notes about unknown keys and bad values gathered since the last call (or clear()).
    std::vector<std::string> takeWarnings();

    std::string port() const { return get("port", "3306"); }
    // Whether the port is a number from 1 to 65535.
    bool hasValidPort() const { return isValidPort(port()); }
    static bool isValidPort(const std::string& port);
    // Whether the password is still the one the shipped defaults give every installation.
    bool usesFactoryPassword() const;
    // True the first time it is asked while the factory password is in use, then never again
    // in this run (the service code's settings screen tells the technician once).
    bool takeFactoryPasswordNotice();
    std::string database() const { return get("database"); }
    std::string username() const { return get("username"); }
    std::string password() const { return get("password"); }
    // Seconds a connection attempt may take; 4 when unset or not a number from 1 to 60.
    int connectTimeoutSeconds() const;
    // Seconds a request waits for a server that stopped answering; 5 when unset or not a
    // number from 1 to 600.
    int readWriteTimeoutSeconds() const;
    // The address given with --server for this run; empty when none.
    std::string serverOverride() const { return get("server"); }
    // True only when a service code is configured and `typed` is that code. The typed text is
    // checked against the stored salted digest in constant time; an empty text, no digest or
    // a digest this version cannot read never opens anything.
    bool isServiceCode(const std::string& typed) const;
    // Drops the --server address of this run: the waiter chose a server on the tablet.
    void clearServerOverride();

    // A service code is eight digits.
    static bool isValidServiceCode(const std::string& code);
    // The salted digest of `code` as stored under service_code_digest:
    // "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>", with a fresh random salt. Empty when
    // the random source or the digest failed.
    static std::string makeServiceCodeDigest(const std::string& code);
    // Writes the digest of `code` into the settings file at `path` (created with its folder,
    // readable by its owner only), replacing an earlier digest and dropping any service code
    // kept in the clear; every other line stays. An empty code removes the digest, so no code
    // opens the settings. False with `error` set when the code is not eight digits or the file
    // cannot be written (the error never holds the code).
    static bool writeServiceCodeDigest(const std::string& path, const std::string& code, std::string* error);
    // Writes `password = PASSWORD` into the settings file at `path` the same way, replacing an
    // earlier password. False with `error` set (never holding the password) when the password
    // is empty or one the file cannot keep as it is, or the file cannot be written.
    static bool writeDatabasePassword(const std::string& path, const std::string& password,
                                      std::string* error);
    // Why the settings file cannot keep `password` as typed; "" when it can.
    static std::string databasePasswordProblem(const std::string& password);

    // The non-secret values as "key=value" lines, for diagnostics.
    std::string describe() const;

    static std::string systemFilePath();
    // $XDG_CONFIG_HOME/dunmo-order/dunmo-order.conf, or ~/.config/... when unset.
    static std::string userFilePath();
    static bool isSecretKey(const std::string& key);

private:
    InstallationSettings() = default;
    // Rewrites the file at `path` without the lines of `droppedKeys`, with `newLine` (unless
    // empty) at the end: through a new file renamed over the old one, which keeps its owner,
    // group and mode (a new file is its owner's alone).
    static bool rewriteFile(const std::string& path, const std::vector<std::string>& droppedKeys,
                            const std::string& newLine, std::string* error);

    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_warnings;
    std::string m_factoryPassword;
    bool m_factoryPasswordNoticeGiven = false;
};
