#pragma once

#include <functional>
#include <string>

// Where records, conversions and catalogues get the text behind a label key.
//
// The application installs the language lookup at start-up, before any catalogue is first used
// (catalogues localize their fixed lists once, when they are created). Until then, and in tests
// that install nothing, a key stands for itself.
class LocalizedText {
public:
    using Lookup = std::function<std::string(const std::string& key)>;

    LocalizedText() = delete;

    static std::string get(const std::string& key);
    // An empty lookup restores the default (the key itself).
    static void setLookup(Lookup lookup);

private:
    static Lookup& lookup();
};
