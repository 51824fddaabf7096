#include "data/LanguageManager.h"

#include "engine/FileUtils.h"
#include "engine/KeyValueStore.h"
#include "objects/LocalizedText.h"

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
    std::optional<std::string> text = files.readText(path);
    if (!text) {
        SDL_Log("The language file \"%s\" could not be read; texts show %s.", path.c_str(), kParseError);
        doc.SetNull();
    } else {
        rapidjson::Document parsed;
        parsed.Parse(text->data(), text->size());
        if (parsed.HasParseError()) {
            SDL_Log("The language file \"%s\" is not valid JSON (%s at byte %zu); texts show %s.",
                    path.c_str(), rapidjson::GetParseError_En(parsed.GetParseError()),
                    parsed.GetErrorOffset(), kParseError);
            doc.SetNull();
        } else {
            if (!parsed.IsObject()) {
                SDL_Log("The language file \"%s\" is not a JSON object of texts; texts show %s.",
                        path.c_str(), kParseError);
            }
            doc.Swap(parsed);
        }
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
    auto member = doc.FindMember(rapidjson::Value(rapidjson::StringRef(key.data(), key.size())));
    if (member == doc.MemberEnd()) {
        return kInvalidKey;
    }
    if (!member->value.IsString()) {
        // A number or a list where a text belongs: the key has no text in this file.
        static std::set<std::string> reported;
        if (reported.insert(loadedPath() + "\n" + key).second) {
            SDL_Log("The language file \"%s\" has no text for \"%s\" (its value is not a string).",
                    loadedPath().c_str(), key.c_str());
        }
        return kInvalidKey;
    }
    return std::string(member->value.GetString(), member->value.GetStringLength());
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
