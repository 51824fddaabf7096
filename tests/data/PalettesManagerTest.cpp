/*
 * Checks how colour palettes are read from a JSON file, how the chosen palette and colour are
 * kept, and what is used when the file or the choice is unusable. The manager is a single shared
 * instance that reads the palettes when it is created, so a case writes its file and store values
 * first and only then asks for the instance. Dropping the instance and rereading the store stands
 * in for a restart of the application. The last case leaves the scratch folder and measures the
 * contrast of the shipped colours.
 */
#include "data/PalettesManager.h"
#include "storage/FileUtils.h"
#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <stdlib.h>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A profile and an assets folder of its own, so each case writes the palette file it needs.
class PalettesManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testsupport::scratchFolder("dunmo-palettes");
        ASSERT_FALSE(root.empty());
        fs::create_directories(root / "profile");
        fs::create_directories(root / "assets" / "files");
        KeyValueStore::instance().setProfileDirectory((root / "profile").string());
        FileUtils::instance().setAssetsRoot((root / "assets").string());
        // An instance left by an earlier test would still hold that test's palettes, so it is
        // dropped and the next access builds one from this folder.
        PalettesManager::destroyInstance();
    }
    void TearDown() override {
        PalettesManager::destroyInstance();
        FileUtils::instance().setAssetsRoot(DUNMO_SOURCE_ASSETS);
        fs::remove_all(root);
    }
    // Has to run before sharedInstance or restart, as a manager that already exists has read its
    // palettes. A second call replaces the file.
    void writePalettes(const std::string& json) {
        std::ofstream(root / "assets" / "files" / "palettes.json", std::ios::binary) << json;
    }
    // Restarting the application: the store is read again from disk, the palettes again.
    static PalettesManager* restart() {
        // Pointers to the manager or its palettes taken before this call belong to the destroyed
        // instance; callers go on with the returned one.
        PalettesManager::destroyInstance();
        KeyValueStore::instance().reload();
        return PalettesManager::sharedInstance();
    }
    fs::path root;
};

// The lists hold 2, 1 and 10 colours, so a colour number can be valid in one palette and out of
// range in another. The last one mixes lower and upper case hex digits.
constexpr const char* kThreePalettes = R"({"palettes": [
    {"title": "One", "colors": ["112233", "445566"]},
    {"title": "Two", "colors": ["8AC556"]},
    {"title": "Three", "colors": ["000001", "000002", "000003", "000004", "000005", "000006", "000007",
                                  "0a0b0c", "ABCDEF", "FFFFFF"]}
]})";

TEST_F(PalettesManagerTest, ReadsThePalettesInFileOrder) {
    writePalettes(kThreePalettes);
    PalettesManager* manager = PalettesManager::sharedInstance();
    ASSERT_EQ(manager->palettes.size(), 3u);
    EXPECT_EQ(manager->palettes[0]->title, "One");
    EXPECT_EQ(manager->palettes[0]->colors,
              (std::vector<Color4B>{Color4B(0x11, 0x22, 0x33, 255), Color4B(0x44, 0x55, 0x66, 255)}));
    EXPECT_EQ(manager->palettes[2]->colors.size(), 10u);
    // Six hex digits are read as red, green and blue, and alpha is 255: ABCDEF gives 0xAB, 0xCD,
    // 0xEF, 255.
    EXPECT_EQ(manager->palettes[2]->colors[8], Color4B(0xAB, 0xCD, 0xEF, 255));
    // A fresh tablet: colour 0 of palette 0.
    EXPECT_EQ(manager->getCurrentColor(), Color4B(0x11, 0x22, 0x33, 255));
}

TEST_F(PalettesManagerTest, TheChoiceSurvivesARestart) {
    writePalettes(kThreePalettes);
    PalettesManager* manager = PalettesManager::sharedInstance();
    manager->selectedPaletteId = 2;
    manager->selectedColorId = 7;
    manager->saveData();
    // saveData has to write through to disk by itself, because the restart below reads the store
    // from there.
    EXPECT_FALSE(KeyValueStore::instance().hasUnflushedChanges());

    manager = restart();
    EXPECT_EQ(manager->selectedPaletteId, 2);
    EXPECT_EQ(manager->selectedColorId, 7);
    // Colour 7 of the third palette is the eighth entry, 0a0b0c, which follows 000001 to 000007.
    EXPECT_EQ(manager->getCurrentColor(), Color4B(0x0a, 0x0b, 0x0c, 255));
    EXPECT_EQ(KeyValueStore::instance().getInteger(PalettesManager::kSelectedPaletteKey), 2);
    EXPECT_EQ(KeyValueStore::instance().getInteger(PalettesManager::kSelectedColorKey), 7);
}

TEST_F(PalettesManagerTest, ChoicesThatNoLongerExistFallBackToTheFirstColour) {
    writePalettes(kThreePalettes);
    struct Case {
        int palette;
        int colour;
    };
    // In turn: one past the last palette, a colour that the one-colour palette lacks, and a
    // negative number for each. An invalid colour resets the palette as well, so 1/1 ends at 0/0
    // and not at 1/0.
    for (const Case c : {Case{3, 0}, Case{1, 1}, Case{-1, 0}, Case{0, -2}}) {
        SCOPED_TRACE(std::to_string(c.palette) + "/" + std::to_string(c.colour));
        KeyValueStore::instance().setInteger(PalettesManager::kSelectedPaletteKey, c.palette);
        KeyValueStore::instance().setInteger(PalettesManager::kSelectedColorKey, c.colour);
        // The restart rereads the store from disk, so the values have to be flushed first.
        KeyValueStore::instance().flush();
        PalettesManager* manager = restart();
        EXPECT_EQ(manager->currentPaletteIndex(), 0);
        EXPECT_EQ(manager->currentColorIndex(), 0);
        EXPECT_EQ(manager->getCurrentColor(), Color4B(0x11, 0x22, 0x33, 255));
    }
}

TEST_F(PalettesManagerTest, AMissingOrBrokenFileGivesNoPalettesAndTheDefaultColour) {
    // No file, an empty one, broken JSON, a root that is not an object, palettes that is not a
    // list, and no palettes entry at all.
    const char* files[] = {nullptr, "", "{not json", "[1, 2]", R"({"palettes": 3})", R"({"other": []})"};
    for (const char* file : files) {
        SCOPED_TRACE(file ? file : "(missing)");
        fs::remove(root / "assets" / "files" / "palettes.json");
        if (file) {
            writePalettes(file);
        }
        PalettesManager* manager = restart();
        EXPECT_TRUE(manager->palettes.empty());
        // With no palettes there is no first one to fall back to, so the index is -1, and
        // getCurrentColor answers the default instead of indexing an empty list.
        EXPECT_EQ(manager->currentPaletteIndex(), -1);
        EXPECT_EQ(manager->getCurrentColor(), PalettesManager::kDefaultColor);
    }
}

// Captions must stay readable on every shipped swatch, white ones as well as black ones (the
// order screen's tiles write names in black): a contrast ratio of at least 4.5 to 1 for both.
TEST_F(PalettesManagerTest, CaptionsAreReadableOnEveryShippedColour) {
    FileUtils::instance().setAssetsRoot(DUNMO_SOURCE_ASSETS);
    PalettesManager* manager = restart();
    // Without this the loops below would pass with nothing to check if the shipped file did not
    // load.
    ASSERT_GE(manager->palettes.size(), 3u);
    // Undoes the sRGB transfer curve, since luminance is a weighted sum of linear light and not of
    // the stored channel values.
    auto linear = [](uint8_t channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    for (const PaletteObject* palette : manager->palettes) {
        EXPECT_FALSE(palette->title.empty());
        EXPECT_FALSE(palette->colors.empty()) << palette->title;
        for (const Color4B colour : palette->colors) {
            const double luminance =
                0.2126 * linear(colour.r) + 0.7152 * linear(colour.g) + 0.0722 * linear(colour.b);
            SCOPED_TRACE(palette->title + ": " + std::to_string(colour.r) + "," + std::to_string(colour.g) +
                         "," + std::to_string(colour.b));
            // White has luminance 1 and black 0, each raised by 0.05. Together the two limits
            // leave a narrow band, about 0.175 to 0.183. Grey 118,118,118 has about 0.181 and
            // passes with roughly 4.54 against white and 4.62 against black; a slightly lighter or
            // darker shade fails one of them.
            EXPECT_GE(1.05 / (luminance + 0.05), 4.5);
            EXPECT_GE((luminance + 0.05) / 0.05, 4.5);
        }
    }
}

} // namespace
