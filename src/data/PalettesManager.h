#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "objects/PaletteObject.h"

#include <string>

// The tile colours a manager may give menu groups and items: the palettes shipped in
// "files/palettes.json", and the palette and colour chosen last, kept on the tablet across runs.
//
// A missing or broken palette file gives no palettes; the current colour is then the menu's
// default green. Stored indices that no longer designate a colour (the file changed) count as
// colour 0 of palette 0.
class PalettesManager : public engine::Ref {
public:
    static constexpr const char* kPaletteFile = "files/palettes.json";
    static constexpr const char* kSelectedPaletteKey = "CODER_PALETTES_MANAGER_SELETED_PALETTE_ID";
    static constexpr const char* kSelectedColorKey = "CODER_PALETTES_MANAGER_SELECTED_COLOR_ID";
    static constexpr engine::Color4B kDefaultColor{138, 197, 86, 255};

    // Created on first use: reads the two stored indices, then the palette file.
    static PalettesManager* sharedInstance();
    // Drops the instance; the next sharedInstance() reads the store and the file again, as a
    // restart does.
    static void destroyInstance();

    // Appends one palette per element of the file's "palettes". False (and nothing appended)
    // when the file is missing, not JSON, or has no such list; elements that are not palettes are
    // skipped.
    bool parsePalettes(const std::string& path);
    // Stores both indices and writes them to disk.
    void saveData();

    // Colour `selectedColorId` of palette `selectedPaletteId` (see the class comment).
    engine::Color4B getCurrentColor() const;
    // The palette and colour that getCurrentColor shows; -1 for both when there are no palettes.
    int currentPaletteIndex() const;
    int currentColorIndex() const;

    int selectedPaletteId = 0;
    int selectedColorId = 0;
    engine::RefVector<PaletteObject> palettes;

private:
    PalettesManager() = default;
    bool designatesColor() const;
};
