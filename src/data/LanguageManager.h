#pragma once

#include "core/Ref.h"
#include "objects/LanguageObject.h"

#include <string>

// The texts the waiter sees, looked up by key in the chosen language file ("files/en.json",
// "files/de.json", ...): one JSON object whose members map keys to strings.
//
// The choice is kept on the tablet under kLanguagePathKey. A missing or malformed file never
// stops the application: a stored choice whose file is missing falls back to English, a file
// that cannot be read or is not a JSON object makes every lookup answer kParseError, and a
// key the file lacks (or whose value is not a text) answers the English text, kInvalidKey when
// English has none either; the log names the file and the key, once per key.
class LanguageManager : public engine::Ref {
public:
    static constexpr const char* kLanguagePathKey = "CODER_LANGUAGE_MANAGER_FILE_PATH";
    static constexpr const char* kDefaultPath = "files/en.json";
    static constexpr const char* kParseError = "#PARSE_ERROR#";
    static constexpr const char* kInvalidKey = "#INVALID_KEY#";

    // The singleton with the offered languages: English, Deutsch, Tiếng Việt, Français,
    // Русский, in this order.
    static LanguageManager* getInstance();

    const engine::RefVector<LanguageObject>& getLanguageObjects() const { return languageObjects; }

    // (Re)loads the language document from the stored choice, or English when there is none
    // or its file is missing, and makes it the lookup of records and catalogues.
    static void preload();
    // The text of `key` in the loaded language (see the class comment for the fallbacks); the
    // first lookup loads the language when nothing has loaded it yet.
    static std::string getStringForKey(const std::string& key);
    // Whether the English file, the fallback of every language, can be read and is a JSON
    // object; false with `error` naming the file and the byte offset of the fault.
    static bool checkEnglish(std::string* error);
    // Stores the language's file path ("files/<code>.json"), flushes and reloads. Null is
    // ignored. Texts already on screen change when they are fetched again.
    static void setLanguageObject(const LanguageObject* language);
    // The asset path the loaded document came from; empty before the first preload.
    static const std::string& getLoadedPath();

private:
    LanguageManager();

    engine::RefVector<LanguageObject> languageObjects;
};

// The text of `key` in the tablet's language: the one helper screens and widgets use.
inline std::string localized(const std::string& key) {
    return LanguageManager::getStringForKey(key);
}
