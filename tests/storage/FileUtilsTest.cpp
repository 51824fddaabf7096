#include "storage/FileUtils.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_base = testsupport::scratchFolder("dunmo-assets");
        ASSERT_FALSE(m_base.empty());
        m_root = m_base / "assets";
        fs::create_directories(m_root / "files");
        fs::create_directories(m_root / "images" / "icos");
        write(m_root / "files" / "en.json", "{\"lbl_ok\": \"OK\"}");
        write(m_root / "images" / "icos" / "ico_ok.png", std::string("\x89PNG\0\x01", 6));
        write(m_base / "secret.txt", "outside the assets");
        m_savedRoot = utils().assetsRoot();
        utils().setAssetsRoot(m_root.string());
    }
    void TearDown() override {
        utils().setAssetsRoot(m_savedRoot);
        std::error_code ignored;
        fs::remove_all(m_base, ignored);
    }
    static void write(const fs::path& path, const std::string& contents) {
        std::ofstream(path, std::ios::binary) << contents;
    }
    static FileUtils& utils() { return FileUtils::instance(); }

    fs::path m_base;
    fs::path m_root;
    std::string m_savedRoot;
};

TEST_F(FileUtilsTest, FindsAndReadsAssetsByRelativePath) {
    EXPECT_TRUE(utils().exists("files/en.json"));
    EXPECT_EQ(utils().fullPath("files/en.json"), (m_root / "files" / "en.json").string());
    EXPECT_EQ(utils().readText("files/en.json"), "{\"lbl_ok\": \"OK\"}");
    // Binary files come back byte for byte.
    EXPECT_EQ(utils().readText("images/icos/ico_ok.png"), std::string("\x89PNG\0\x01", 6));
    // An absolute path to an existing file is used as given.
    const std::string absolute = (m_base / "secret.txt").string();
    EXPECT_EQ(utils().fullPath(absolute), absolute);
}

TEST_F(FileUtilsTest, MissingAndEscapingPathsAreMissing) {
    const std::string missing[] = {
        "files/de.json", // not there
        "files",         // a folder, not a file
        "",              // nothing named
        "../secret.txt", // climbs out of the assets
        "files/../../secret.txt",
        "files/..\\..\\secret.txt",
        "files/../files/en.json", // climbs at all: rejected even when it lands inside
        "/nonexistent/en.json",
    };
    for (const std::string& path : missing) {
        SCOPED_TRACE(path);
        EXPECT_FALSE(utils().exists(path));
        EXPECT_EQ(utils().fullPath(path), "");
        EXPECT_EQ(utils().readText(path), std::nullopt);
    }
}

TEST_F(FileUtilsTest, TheScreensFontsComeFromTheSystemFontsUnlessTheAssetsHaveThem) {
    const fs::path fonts = m_base / "system-fonts";
    fs::create_directories(fonts);
    write(fonts / "DejaVuSansCondensed.ttf", "condensed");
    write(fonts / "DejaVuSans.ttf", "regular");
    utils().setSystemFontsFolder(fonts.string());
    fs::create_directories(m_root / "fonts");
    write(m_root / "fonts" / "MyriadPro-Regular.ttf", "the assets' own");
    struct Case {
        const char* asset;
        std::string found;
    } cases[] = {
        {"fonts/MyriadPro-Cond.ttf", (fonts / "DejaVuSansCondensed.ttf").string()},
        {"fonts/MyriadPro-Regular.ttf", (m_root / "fonts" / "MyriadPro-Regular.ttf").string()},
        {"fonts/MyriadPro-BoldCond.ttf", ""}, // the system lacks it: missing, not a crash
        {"fonts/DejaVuSans.ttf", ""},         // only the screens' names map
        {"fonts/../fonts/MyriadPro-Cond.ttf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asset);
        EXPECT_EQ(utils().fullPath(c.asset), c.found);
    }
    utils().setSystemFontsFolder(FileUtils::kSystemFontsFolder);
}

TEST(FileUtilsDefaults, ProjectAssetsAreTheDefaultRoot) {
    // Other tests restore the root they found, so the default is still in place here.
    EXPECT_EQ(FileUtils::instance().assetsRoot(), DUNMO_SOURCE_ASSETS);
    EXPECT_TRUE(FileUtils::instance().exists("files/en.json"));
    // The machine's font packages (scripts/setup installs them) give the screens' fonts.
    EXPECT_EQ(FileUtils::instance().fullPath("fonts/MyriadPro-BoldCond.ttf"),
              std::string(FileUtils::kSystemFontsFolder) + "/DejaVuSansCondensed-Bold.ttf");
}

} // namespace
