/*
 * Checks how the interface language is chosen, remembered and read from JSON files, and what a
 * lookup answers when a file or a key is missing. Cases write their language files into a scratch
 * assets folder, then either preload, as at application start, or pick a language object, and read
 * texts back by key. The store, the file access, the language manager and the record lookup are
 * shared by the whole process, so the fixture redirects the first two before a case and restores
 * the assets root after it. A language file has to be in place before the call that loads it.
 */
#include "data/LanguageManager.h"

#include "objects/LocalizedText.h"
#include "storage/FileUtils.h"
#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A profile and an assets folder of its own, so each case writes the language files it needs.
class LanguageManagerTest : public ::testing::Test {
protected:
    // An empty root would turn the folders below into paths relative to the working directory. The
    // failed assertion leaves SetUp at once and the test body is skipped, though TearDown still
    // runs.
    void SetUp() override {
        root = testsupport::scratchFolder("dunmo-language");
        ASSERT_FALSE(root.empty());
        fs::create_directories(root / "profile");
        fs::create_directories(root / "assets" / "files");
        KeyValueStore::instance().setProfileDirectory((root / "profile").string());
        FileUtils::instance().setAssetsRoot((root / "assets").string());
    }
    // The assets root and the lookup of LocalizedText are global and would outlive the fixture, so
    // both are put back before the folder they depended on is deleted.
    void TearDown() override {
        FileUtils::instance().setAssetsRoot(DUNMO_SOURCE_ASSETS);
        LocalizedText::setLookup(nullptr);
        fs::remove_all(root);
    }
    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // loader opens it. Writing the same code again replaces the file, and binary mode keeps byte
    // offsets equal to those in the string.
    void writeLanguage(const std::string& code, const std::string& json) {
        std::ofstream(root / "assets" / "files" / (code + ".json"), std::ios::binary) << json;
    }
    // Restarting the application: the store is read again from disk, then the language loads.
    static void restart() {
        // The order matters: preload takes the language path from the store, so the store has to
        // hold what is on disk before that.
        KeyValueStore::instance().reload();
        LanguageManager::preload();
    }
    fs::path root;
};

TEST_F(LanguageManagerTest, OffersTheFiveLanguagesInOrder) {
    const auto& languages = LanguageManager::getInstance()->getLanguageObjects();
    // Fatal on purpose, because the loop below indexes by the expected list and would run past a
    // shorter one.
    ASSERT_EQ(languages.size(), 5u);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"en", "English"}, {"de", "Deutsch"}, {"vn", "Tiếng Việt"}, {"fr", "Français"}, {"ru", "Русский"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(languages[i]->languageCode, expected[i].first);
        EXPECT_EQ(languages[i]->languageName, expected[i].second);
    }
}

TEST_F(LanguageManagerTest, FirstRunLoadsEnglishAndFeedsTheRecords) {
    writeLanguage("en", R"({"btn_exit": "Exit"})");
    writeLanguage("de", R"({"btn_exit": "Beenden"})");
    // The new profile holds no choice, so English has to win although a German file lies beside
    // it.
    restart();
    EXPECT_EQ(LanguageManager::getLoadedPath(), "files/en.json");
    EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "Exit");
    EXPECT_EQ(LocalizedText::get("btn_exit"), "Exit");
}

TEST_F(LanguageManagerTest, ChoosingDeutschSurvivesARestart) {
    writeLanguage("en", R"({"btn_exit": "Exit"})");
    writeLanguage("de", R"({"btn_exit": "Beenden"})");
    restart();
    // Index 1 is German in the fixed order of the list. The choice takes effect at once, without a
    // preload.
    LanguageManager::setLanguageObject(LanguageManager::getInstance()->getLanguageObjects()[1]);
    EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "Beenden");

    restart();
    // What is stored is the path below the assets root, not the language code. It has to have
    // reached the disk by itself, as the case never flushes the store.
    EXPECT_EQ(KeyValueStore::instance().getString(LanguageManager::kLanguagePathKey), "files/de.json");
    EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "Beenden");
    LanguageManager::setLanguageObject(nullptr); // ignored
    EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "Beenden");
}

TEST_F(LanguageManagerTest, AStoredChoiceWhoseFileIsMissingFallsBackToEnglish) {
    writeLanguage("en", R"({"btn_exit": "Exit"})");
    KeyValueStore::instance().setString(LanguageManager::kLanguagePathKey, "files/fr.json");
    // Preloads without rereading the store, so the choice just set is used as it stands and no
    // flush is needed. With no fr.json written, the loaded path has to name the English file.
    LanguageManager::preload();
    EXPECT_EQ(LanguageManager::getLoadedPath(), "files/en.json");
    EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "Exit");
}

TEST_F(LanguageManagerTest, AKeyMissingFromTheChosenFileShowsTheEnglishText) {
    writeLanguage("en", R"({"btn_exit": "Exit", "btn_ok": "OK", "btn_back": "Back", "count": 3})");
    writeLanguage("de", R"({"btn_exit": "Beenden", "btn_back": 7, "count": 3})");
    // btn_ok stands only in the English file, so picking German has to make the English texts
    // available as well.
    LanguageManager::setLanguageObject(LanguageManager::getInstance()->getLanguageObjects()[1]);
    EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "Beenden");
    EXPECT_EQ(LanguageManager::getStringForKey("btn_ok"), "OK");
    // A value that is not a text counts as missing.
    EXPECT_EQ(LanguageManager::getStringForKey("btn_back"), "Back");
    // Without an English text either there is none.
    EXPECT_EQ(LanguageManager::getStringForKey(""), "#INVALID_KEY#");
    // The number 3 in both files is a text in neither, so the English fallback fails too and the
    // marker is returned.
    EXPECT_EQ(LanguageManager::getStringForKey("count"), "#INVALID_KEY#");
}

TEST_F(LanguageManagerTest, ABrokenEnglishFileIsNamedWithTheOffsetOfItsFault) {
    writeLanguage("en", R"({"btn_exit": "Exit",})");
    std::string error;
    EXPECT_FALSE(LanguageManager::checkEnglish(&error));
    EXPECT_NE(error.find("files/en.json"), std::string::npos) << error;
    // Counted from zero, the trailing comma is byte 19 and the closing brace, standing where
    // another key was due, is byte 20.
    EXPECT_NE(error.find("at byte 20"), std::string::npos) << error;
    writeLanguage("en", R"(["Exit"])");
    // Valid JSON is not enough: the root has to be an object, and an array is refused.
    EXPECT_FALSE(LanguageManager::checkEnglish(&error));
    writeLanguage("en", R"({"btn_exit": "Exit"})");
    EXPECT_TRUE(LanguageManager::checkEnglish(&error)) << error;
}

TEST_F(LanguageManagerTest, AFileThatIsNotAnObjectOfTextsAnswersParseError) {
    struct Case {
        const char* what;
        const char* json; // null: no file at all
    };
    const Case cases[] = {
        {"an array", R"(["Exit", "OK"])"},
        {"broken JSON", R"({"btn_exit": "Exit")"},
        {"an empty file", ""},
        {"no English file", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous round wrote, otherwise the case without a file would read the
        // empty one before it. Removing a file that does not exist is no error.
        fs::remove(root / "assets" / "files" / "en.json");
        if (c.json) {
            writeLanguage("en", c.json);
        }
        LanguageManager::preload();
        EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "#PARSE_ERROR#");
        EXPECT_EQ(LocalizedText::get("btn_exit"), "#PARSE_ERROR#");
    }
    // A good file brings the texts back.
    writeLanguage("en", R"({"btn_exit": "Exit"})");
    LanguageManager::preload();
    EXPECT_EQ(LanguageManager::getStringForKey("btn_exit"), "Exit");
}

TEST_F(LanguageManagerTest, TheShippedFilesLoad) {
    FileUtils::instance().setAssetsRoot(DUNMO_SOURCE_ASSETS);
    for (LanguageObject* language : LanguageManager::getInstance()->getLanguageObjects()) {
        SCOPED_TRACE(language->languageCode);
        LanguageManager::setLanguageObject(language);
        // The path is compared because a fallback to English would also yield a proper title; for
        // German it has to be files/de.json.
        EXPECT_EQ(LanguageManager::getLoadedPath(), "files/" + language->languageCode + ".json");
        const std::string title = LanguageManager::getStringForKey("notification_title");
        EXPECT_NE(title, "#PARSE_ERROR#");
        EXPECT_NE(title, "#INVALID_KEY#");
    }
}

} // namespace
