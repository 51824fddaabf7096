// The palette file of the assets: any contents give palettes or none, and whatever colour the
// stored choice points at is one that exists (or the menu's default).
#include "FuzzFiles.h"
#include "data/PalettesManager.h"
#include "storage/FileUtils.h"
#include "storage/KeyValueStore.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string assets = fuzzsupport::scratchFolder() + "/palette-assets";
    fuzzsupport::writeInput(assets, PalettesManager::kPaletteFile, data, size);
    static bool prepared = [] {
        engine::KeyValueStore::instance().setProfileDirectory(fuzzsupport::scratchFolder() +
                                                              "/palette-profile");
        engine::KeyValueStore::instance().setInteger(PalettesManager::kSelectedPaletteKey, 1);
        engine::KeyValueStore::instance().setInteger(PalettesManager::kSelectedColorKey, 2);
        return true;
    }();
    (void)prepared;
    engine::FileUtils::instance().setAssetsRoot(assets);
    PalettesManager::destroyInstance();
    PalettesManager* palettes = PalettesManager::sharedInstance();
    palettes->getCurrentColor();
    int palette = palettes->currentPaletteIndex();
    int color = palettes->currentColorIndex();
    if ((palette < 0) != (color < 0) ||
        (palette >= 0 && static_cast<std::size_t>(palette) >= palettes->palettes.size())) {
        std::abort();
    }
    return 0;
}
