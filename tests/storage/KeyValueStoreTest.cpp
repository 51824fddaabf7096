/*
 * Exercises a settings store by writing through its singleton, flushing to a file in a scratch
 * folder, reloading and comparing what comes back. The fixture points the shared instance at a new
 * folder before each test, so no test finds a settings file left by another. A reload stands in
 * for a program start: it drops unflushed changes, so a value still present afterwards came from
 * the file. Some tests also touch the folder directly, to make a write fail or to plant damaged
 * contents. The location test uses no folder and only changes environment variables.
 */
#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the comparison byte for byte. A file that cannot be opened reads as "".
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream closes when the function returns, so the contents are in the file before the caller
// reloads the store.
void writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = testsupport::scratchFolder("dunmo-store");
        // A fatal failure here leaves SetUp at once and the test body is not run, so the store is
        // not pointed at an empty path.
        ASSERT_FALSE(m_dir.empty());
        store().setProfileDirectory(m_dir.string());
    }
    void TearDown() override {
        // The overload taking an error code does not throw, so a failed cleanup cannot fail a test
        // that passed.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }
    static KeyValueStore& store() { return KeyValueStore::instance(); }
    fs::path settingsFile() const { return m_dir / KeyValueStore::kFileName; }

    fs::path m_dir;
};

TEST_F(KeyValueStoreTest, ValuesSurviveFlushAndReload) {
    // Mixes the list separator with characters JSON must escape (newline, quote, backslash) and
    // multi-byte UTF-8 text.
    const std::string awkward = "192.168.1.100;10.0.0.7;\n\"quoted\" \\ Phở Борщ";
    store().setString("CODER_DATA_MANAGER_IP_NAMES", awkward);
    store().setInteger("CODER_DATA_MANAGER_IP_INDEX", -1);
    store().setInteger("big", INT_MAX);
    store().setBool("lbl_print_automation", true);
    store().setBool("lbl_gutschein", false);
    ASSERT_TRUE(store().flush());
    EXPECT_FALSE(store().hasUnflushedChanges());

    // Set after the flush, so it exists only in memory and the reload must drop it.
    store().setString("never flushed", "lost");
    store().reload();

    EXPECT_EQ(store().getString("CODER_DATA_MANAGER_IP_NAMES"), awkward);
    EXPECT_EQ(store().getInteger("CODER_DATA_MANAGER_IP_INDEX"), -1);
    EXPECT_EQ(store().getInteger("big"), INT_MAX);
    EXPECT_TRUE(store().getBool("lbl_print_automation"));
    // The fallback is the opposite of the stored value: a lost key would read as true and fail
    // here.
    EXPECT_FALSE(store().getBool("lbl_gutschein", true));
    EXPECT_FALSE(store().hasKey("never flushed"));
    EXPECT_EQ(store().getString("absent", "fallback"), "fallback");
    EXPECT_EQ(store().getInteger("absent", 7), 7);

    // A removal has to reach the file as well, or the key would come back with the reload.
    store().remove("lbl_gutschein");
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_FALSE(store().hasKey("lbl_gutschein"));
    EXPECT_TRUE(store().hasKey("lbl_print_automation"));
}

TEST_F(KeyValueStoreTest, ATextThatIsNotUtf8CostsNoOtherSettingAtTheNextStart) {
    // A sound setting beside the bad text: it would be lost if one invalid string made the whole
    // file unreadable.
    store().setInteger("CODER_DATA_MANAGER_TABLET_INDEX", 7);
    // A truncated "ở", a lone continuation byte and an overlong slash.
    store().setString("name", std::string("Ph\xE1\xBB") + " x \x80 \xC0\xAF");
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getInteger("CODER_DATA_MANAGER_TABLET_INDEX"), 7);
    // U+FFFD in UTF-8. Each invalid byte becomes one of these: two for E1 BB, one for 80, two for
    // C0 AF, five in all.
    const std::string replaced = "\xEF\xBF\xBD";
    EXPECT_EQ(store().getString("name"),
              "Ph" + replaced + replaced + " x " + replaced + " " + replaced + replaced);
}

TEST_F(KeyValueStoreTest, ValuesReadAcrossTypes) {
    store().setInteger("number", 42);
    store().setBool("flag", true);
    store().setString("digits", "17");
    store().setString("word", "seventeen");
    store().setString("false text", "false");

    EXPECT_EQ(store().getString("number"), "42");
    EXPECT_EQ(store().getString("flag"), "true");
    EXPECT_EQ(store().getInteger("digits"), 17);
    // Text that is not a number gives the caller's fallback, not 0.
    EXPECT_EQ(store().getInteger("word", -5), -5);
    EXPECT_EQ(store().getInteger("flag"), 1);
    EXPECT_TRUE(store().getBool("number"));
    // The text "false" is understood and beats the fallback true, while "seventeen" is neither
    // true nor false and so yields its fallback.
    EXPECT_FALSE(store().getBool("false text", true));
    EXPECT_TRUE(store().getBool("word", true));
}

TEST_F(KeyValueStoreTest, FailedFlushKeepsThePreviousFile) {
    store().setString("tablet", "2");
    ASSERT_TRUE(store().flush());
    const std::string before = readFile(settingsFile());

    // A folder squatting on the temporary file's name makes the write fail before any rename.
    const fs::path blocker = m_dir / (std::string(KeyValueStore::kFileName) + ".tmp");
    fs::create_directory(blocker);
    // A file inside keeps the folder from being removed as an empty one. The check after the flush
    // shows that the store left it alone.
    writeFile(blocker / "occupied", "x");

    store().setString("tablet", "5");
    EXPECT_FALSE(store().flush());
    EXPECT_TRUE(store().hasUnflushedChanges());
    EXPECT_EQ(readFile(settingsFile()), before);
    EXPECT_TRUE(fs::exists(blocker / "occupied"));

    // The change is still in memory and lands once the folder is writable again.
    fs::remove_all(blocker);
    ASSERT_TRUE(store().flush());
    store().reload();
    EXPECT_EQ(store().getString("tablet"), "5");
    // A successful flush leaves nothing behind under the temporary name.
    EXPECT_FALSE(fs::exists(blocker));
}

TEST_F(KeyValueStoreTest, CorruptFileStartsEmptyAndIsKeptAside) {
    const std::string cases[] = {
        "{\"version\": 1, \"values\": {\"tablet\": \"2\"",     // cut off mid-write
        "[1, 2, 3]",                                           // not an object
        "{\"version\": 1, \"values\": {\"k\": \"\xC3\x28\"}}", // invalid UTF-8
        "",                                                    // empty file
        "{\"version\": 1}",                                    // no values
    };
    for (const std::string& contents : cases) {
        SCOPED_TRACE(contents);
        // The previous round left its settings file and its set-aside copy; both must go, because
        // exactly one copy is expected below.
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            fs::remove_all(entry.path());
        }
        writeFile(settingsFile(), contents);

        store().reload();
        EXPECT_FALSE(store().hasKey("tablet"));
        // The damaged file is moved away, not copied, so the next flush cannot overwrite the only
        // evidence.
        EXPECT_FALSE(fs::exists(settingsFile()));
        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(m_dir)) {
            if (entry.path().filename().string().starts_with("settings.json.corrupt-")) {
                aside.push_back(entry.path());
            }
        }
        // Fatal on purpose: front() on an empty vector would be undefined behaviour.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(readFile(aside.front()), contents);

        // The store works again at once, and the bad file stays where it was put.
        store().setString("tablet", "3");
        ASSERT_TRUE(store().flush());
        store().reload();
        EXPECT_EQ(store().getString("tablet"), "3");
        EXPECT_TRUE(fs::exists(aside.front()));
    }
}

TEST(KeyValueStoreLocation, FollowsXdgDataHome) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    // Copied now, because the pointer from getenv may no longer hold the old value after setenv.
    const std::string saved = savedXdg ? savedXdg : "";
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);

    setenv("XDG_DATA_HOME", "/srv/data", 1);
    EXPECT_EQ(KeyValueStore::defaultProfileDirectory(), "/srv/data/dunmo-order");
    // A relative XDG_DATA_HOME is not to be used.
    setenv("XDG_DATA_HOME", "relative/data", 1);
    EXPECT_EQ(KeyValueStore::defaultProfileDirectory(), std::string(home) + "/.local/share/dunmo-order");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(KeyValueStore::defaultProfileDirectory(), std::string(home) + "/.local/share/dunmo-order");

    // If the variable was unset at the start, the unsetenv above has already put things back.
    if (savedXdg) {
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    }
}

} // namespace
