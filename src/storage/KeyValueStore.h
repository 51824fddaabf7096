#pragma once

#include <functional>
#include <map>
#include <string>
#include <variant>

namespace engine {

// What the tablet keeps between runs: text, integer and boolean values under text keys.
//
// Changes live in memory until flush(), which replaces the file atomically (a temporary file in
// the same folder, synced, then renamed over the old one), so a flush cut short by a crash or a
// full disk leaves the previous contents in place. The file is a JSON object
// {"version": 1, "values": {key: value, ...}} in the profile folder.
//
// A file that cannot be parsed starts the store empty; the bad file is kept aside under
// "<name>.corrupt-<timestamp>" and the log says which file it was.
//
// Values are typed but readable across types: getString of an integer gives its decimal text,
// of a boolean "true" or "false"; getInteger reads decimal text and booleans as 1/0; getBool reads
// "true"/"false"/"1"/"0" and integers (non-zero is true). Anything unreadable gives the default.
//
// Main thread only.
class KeyValueStore {
public:
    static KeyValueStore& instance();

    // The folder the store (and the user's files) live in: the --profile option. Switching the
    // folder drops unflushed changes and reads the store found there.
    void setProfileDirectory(std::string directory);
    // The profile folder in use: the one set, or defaultProfileDirectory().
    const std::string& profileDirectory() const;
    // ($XDG_DATA_HOME or ~/.local/share)/dunmo-order
    static std::string defaultProfileDirectory();
    // The settings file inside the profile folder.
    std::string filePath() const;

    std::string getString(const std::string& key, const std::string& defaultValue = {}) const;
    void setString(const std::string& key, const std::string& value);
    int getInteger(const std::string& key, int defaultValue = 0) const;
    void setInteger(const std::string& key, int value);
    bool getBool(const std::string& key, bool defaultValue = false) const;
    void setBool(const std::string& key, bool value);
    bool hasKey(const std::string& key) const;
    void remove(const std::string& key);

    // Writes every value to disk. Returns false (and logs why) when the file could not be
    // replaced; the previous file is then untouched and the values stay in memory for the next try.
    bool flush();
    // Whether the profile folder exists or can be made, and takes a new file.
    bool canWrite() const;
    // Told the profile folder whenever a flush fails (the application shows it to the waiter).
    void setSaveFailureListener(std::function<void(const std::string& directory)> listener);
    // Forgets the values in memory and reads the file again, as a restart would.
    void reload();
    bool hasUnflushedChanges() const { return m_dirty; }

    static constexpr const char* kFileName = "settings.json";

private:
    KeyValueStore() = default;
    using Value = std::variant<std::string, long long, bool>;

    bool writeFile();
    void ensureLoaded() const;
    void load();
    void keepCorruptFileAside(const std::string& why);

    mutable std::string m_directory; // resolved to the default on first use
    std::map<std::string, Value> m_values;
    bool m_loaded = false;
    bool m_dirty = false;
    std::function<void(const std::string& directory)> m_saveFailureListener;
};

} // namespace engine
