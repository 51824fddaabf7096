#include "data/LanguageManager.h"

#include "objects/LocalizedText.h"
#include "storage/FileUtils.h"
#include "storage/KeyValueStore.h"

#include <SDL.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <optional>
#include <set>

using namespace engine;

namespace {

// The loaded language document, replaced on each load; anything but an object (including a
// document that failed to parse) answers every lookup with the parse-error text.
rapidjson::Document& document() {
    static rapidjson::Document doc;
    return doc;
}

std::string& loadedPath() {
    static std::string path;
    return path;
}

// English, for the keys the chosen language lacks; null when it is the chosen one or broken.
rapidjson::Document& englishDocument() {
    static rapidjson::Document doc;
    return doc;
}

// Parses an asset file into `doc`; false with `why` set when it cannot be read or is not
// valid JSON (the byte offset of the fault is part of `why`).
bool parseFile(const std::string& path, rapidjson::Document& doc, std::string& why) {
    std::optional<std::string> text = engine::FileUtils::instance().readText(path);
    if (!text) {
        why = "could not be read";
        doc.SetNull();
        return false;
    }
    rapidjson::Document parsed;
    parsed.Parse(text->data(), text->size());
    if (parsed.HasParseError()) {
        std::string reason = rapidjson::GetParseError_En(parsed.GetParseError());
        if (!reason.empty() && reason.back() == '.') {
            reason.pop_back();
        }
        why = "is not valid JSON (" + reason + " at byte " + std::to_string(parsed.GetErrorOffset()) + ")";
        doc.SetNull();
        return false;
    }
    doc.Swap(parsed);
    return true;
}

const rapidjson::Value* findText(const rapidjson::Document& doc, const std::string& key) {
    if (!doc.IsObject()) {
        return nullptr;
    }
    auto member = doc.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
    return member == doc.MemberEnd() ? nullptr : &member->value;
}

// Logs a key a language file has no text for, once per file and key.
void reportMissingOnce(const std::string& key, const char* what) {
    static std::set<std::string> reported;
    if (reported.insert(loadedPath() + "\n" + key).second) {
        SDL_Log("The language file \"%s\" has no text for \"%s\" (%s).", loadedPath().c_str(), key.c_str(),
                what);
    }
}

struct Offered {
    const char* code;
    const char* name;
};

constexpr Offered kOffered[] = {
    {"en", "English"}, {"de", "Deutsch"}, {"vn", "Tiếng Việt"}, {"fr", "Français"}, {"ru", "Русский"},
};

std::string pathForCode(const std::string& code) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "files/%s.json", code.c_str());
    return buffer;
}

} // namespace

LanguageManager::LanguageManager() {
    for (const Offered& offered : kOffered) {
        auto language = LanguageObject::create();
        language->languageCode = offered.code;
        language->languageName = offered.name;
        languageObjects.pushBack(language);
    }
}

LanguageManager* LanguageManager::getInstance() {
    static RefPtr<LanguageManager> instance(new LanguageManager, adopt);
    return instance.get();
}

void LanguageManager::preload() {
    FileUtils& files = FileUtils::instance();
    std::string path = KeyValueStore::instance().getString(kLanguagePathKey);
    if (path.empty()) {
        path = kDefaultPath;
    } else if (!files.exists(path)) {
        SDL_Log("The language file \"%s\" chosen on this tablet is missing; English is used instead.",
                path.c_str());
        path = kDefaultPath;
    }

    rapidjson::Document& doc = document();
    loadedPath() = path;
    std::string why;
    if (!parseFile(path, doc, why)) {
        SDL_Log("The language file \"%s\" %s; texts show %s.", path.c_str(), why.c_str(), kParseError);
    } else if (!doc.IsObject()) {
        SDL_Log("The language file \"%s\" is not a JSON object of texts; texts show %s.", path.c_str(),
                kParseError);
    }
    rapidjson::Document& english = englishDocument();
    english.SetNull();
    if (path != kDefaultPath && !parseFile(kDefaultPath, english, why)) {
        SDL_Log("The English language file \"%s\" %s; missing texts have no fallback.", kDefaultPath,
                why.c_str());
    }
    LocalizedText::setLookup([](const std::string& key) { return getStringForKey(key); });
}

std::string LanguageManager::getStringForKey(const std::string& key) {
    if (loadedPath().empty()) {
        // A lookup before start-up loaded the language (a screen built on its own) loads it now.
        preload();
    }
    const rapidjson::Document& doc = document();
    if (!doc.IsObject()) {
        return kParseError;
    }
    const rapidjson::Value* value = findText(doc, key);
    if (value && value->IsString()) {
        return std::string(value->GetString(), value->GetStringLength());
    }
    // A key the file lacks, or a number or a list where a text belongs: the English text.
    reportMissingOnce(key, value ? "its value is not a string" : "the key is missing");
    const rapidjson::Value* english = findText(englishDocument(), key);
    if (english && english->IsString()) {
        return std::string(english->GetString(), english->GetStringLength());
    }
    return kInvalidKey;
}

bool LanguageManager::checkEnglish(std::string* error) {
    rapidjson::Document doc;
    std::string why;
    if (!parseFile(kDefaultPath, doc, why)) {
        if (error) {
            *error = "the English language file " + FileUtils::instance().fullPath(kDefaultPath) + " " + why;
        }
        return false;
    }
    if (!doc.IsObject()) {
        if (error) {
            *error = "the English language file " + FileUtils::instance().fullPath(kDefaultPath) +
                     " is not a JSON object of texts";
        }
        return false;
    }
    return true;
}

void LanguageManager::setLanguageObject(const LanguageObject* language) {
    if (!language) {
        return;
    }
    KeyValueStore& store = KeyValueStore::instance();
    store.setString(kLanguagePathKey, pathForCode(language->languageCode));
    store.flush();
    preload();
}

const std::string& LanguageManager::getLoadedPath() {
    return loadedPath();
}
