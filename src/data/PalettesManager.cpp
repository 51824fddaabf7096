/*
 * Loads colour palettes from a JSON file and works out which colour is current from two stored
 * indices. The first sharedInstance() call reads the indices from the key-value store and then
 * parses the file, so the indices may point at nothing in the lists. The index methods therefore
 * test the pair against the loaded palettes at each call instead of correcting it. A new choice
 * lives only in the two public fields until saveData() writes it.
 */
#include "data/PalettesManager.h"

#include "storage/FileUtils.h"
#include "storage/KeyValueStore.h"
#include "utils/NativeUtils.h"

#include <SDL.h>
#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

using namespace engine;

namespace {

RefPtr<PalettesManager>& instanceSlot() {
    static RefPtr<PalettesManager> _palettesManager;
    return _palettesManager;
}

} // namespace

PalettesManager* PalettesManager::sharedInstance() {
    RefPtr<PalettesManager>& instance = instanceSlot();
    if (!instance) {
        instance = RefPtr<PalettesManager>(new PalettesManager, adopt);
        KeyValueStore& store = KeyValueStore::instance();
        instance->selectedPaletteId = store.getInteger(kSelectedPaletteKey, 0);
        instance->selectedColorId = store.getInteger(kSelectedColorKey, 0);
        // The result can be ignored: after a failure the list is empty, which the index methods
        // answer with -1.
        instance->parsePalettes(kPaletteFile);
    }
    return instance.get();
}

void PalettesManager::destroyInstance() {
    // Index changes not yet passed to saveData() are lost here, because the next instance starts
    // from the stored values.
    instanceSlot() = nullptr;
}

bool PalettesManager::parsePalettes(const std::string& path) {
    std::optional<std::string> text = FileUtils::instance().readText(path);
    if (!text) {
        SDL_Log("The palette file \"%s\" could not be read; the colour picker stays empty.", path.c_str());
        return false;
    }
    rapidjson::Document doc;
    doc.Parse(text->data(), text->size());
    if (doc.HasParseError()) {
        SDL_Log("The palette file \"%s\" is not valid JSON (%s at byte %zu); the colour picker stays empty.",
                path.c_str(), rapidjson::GetParseError_En(doc.GetParseError()), doc.GetErrorOffset());
        return false;
    }
    // The order of the tests matters: RapidJSON requires an object for HasMember, and an existing
    // member for the const lookup by name.
    if (!doc.IsObject() || !doc.HasMember("palettes") || !doc["palettes"].IsArray()) {
        SDL_Log("The palette file \"%s\" has no list \"palettes\"; the colour picker stays empty.",
                path.c_str());
        return false;
    }
    for (const rapidjson::Value& element : doc["palettes"].GetArray()) {
        if (!element.IsObject()) {
            // Skipped elements take no index, so a stored palette index counts only the elements
            // that were kept.
            continue;
        }
        auto palette = PaletteObject::create();
        if (element.HasMember("title") && element["title"].IsString()) {
            palette->title = element["title"].GetString();
        }
        if (element.HasMember("colors") && element["colors"].IsArray()) {
            for (const rapidjson::Value& colour : element["colors"].GetArray()) {
                if (colour.IsString()) {
                    palette->colors.emplace_back(NativeUtils::color3BFromHexString(colour.GetString()), 255);
                }
            }
        }
        // A palette without a title or colours is still appended and keeps its place in the
        // numbering.
        palettes.pushBack(palette);
    }
    return true;
}

void PalettesManager::saveData() {
    KeyValueStore& store = KeyValueStore::instance();
    store.setInteger(kSelectedPaletteKey, selectedPaletteId);
    store.setInteger(kSelectedColorKey, selectedColorId);
    store.flush();
}

// The pair is valid only as a whole. With two palettes of 3 and 2 colours, the stored pair (1, 2)
// fails because 2 is not below 2, so both index methods fall back to 0 together. Negative values
// are tested before the casts, which would turn them into huge sizes.
bool PalettesManager::designatesColor() const {
    return selectedPaletteId >= 0 && static_cast<std::size_t>(selectedPaletteId) < palettes.size() &&
           selectedColorId >= 0 &&
           static_cast<std::size_t>(selectedColorId) <
               palettes[static_cast<std::size_t>(selectedPaletteId)]->colors.size();
}

int PalettesManager::currentPaletteIndex() const {
    if (designatesColor()) {
        return selectedPaletteId;
    }
    return palettes.empty() ? -1 : 0;
}

int PalettesManager::currentColorIndex() const {
    if (designatesColor()) {
        return selectedColorId;
    }
    // When the first palette has no colours this gives -1 although currentPaletteIndex() gives 0,
    // so getCurrentColor() has to test both.
    return palettes.empty() || palettes[0]->colors.empty() ? -1 : 0;
}

Color4B PalettesManager::getCurrentColor() const {
    const int palette = currentPaletteIndex();
    const int colour = currentColorIndex();
    if (palette < 0 || colour < 0) {
        return kDefaultColor;
    }
    return palettes[static_cast<std::size_t>(palette)]->colors[static_cast<std::size_t>(colour)];
}
