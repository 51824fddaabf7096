/*
 * Runs the password command of AppDelegate on a settings file in a scratch folder and reads the
 * outcome back from disk. SetUp points XDG_CONFIG_HOME at that folder and parses the option; run()
 * then feeds a text as the command's input and returns its status, and passwordInFile() loads the
 * written file through InstallationSettings. The environment and that singleton are shared by the
 * whole process, so TearDown clears the one and puts back the other.
 */
#include "app/AppDelegate.h"
#include "database/InstallationSettings.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

// A settings file of the user's own in a folder of the test's, as XDG_CONFIG_HOME names it.
class DatabasePasswordCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_home = testsupport::scratchFolder("dunmo-db-password");
        ASSERT_FALSE(m_home.empty());
        const char* previous = std::getenv("XDG_CONFIG_HOME");
        // getenv gives null for an unset variable, which is not the same as one set to an empty
        // text. The flag tells TearDown which of the two to restore, and the text is copied
        // because setenv may invalidate the pointer.
        m_hadPrevious = previous != nullptr;
        m_previous = previous ? previous : "";
        setenv("XDG_CONFIG_HOME", m_home.c_str(), 1);
        ASSERT_TRUE(AppDelegate::parseOptions({"--set-database-password"}, m_options, m_error)) << m_error;
    }
    void TearDown() override {
        InstallationSettings::instance().clear();
        if (m_hadPrevious) {
            setenv("XDG_CONFIG_HOME", m_previous.c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::filesystem::remove_all(m_home);
    }
    int run(const std::string& input, std::string* said = nullptr) {
        std::istringstream in(input);
        std::ostringstream out;
        int status = AppDelegate::setDatabasePassword(m_options, in, out);
        if (said) {
            *said = out.str();
        }
        return status;
    }
    // Clears the singleton before loading, so the answer comes from the file and not from values
    // still in memory.
    std::string passwordInFile() {
        InstallationSettings& settings = InstallationSettings::instance();
        settings.clear();
        EXPECT_TRUE(settings.loadFile(InstallationSettings::userFilePath()));
        return settings.password();
    }

    AppDelegate::Options m_options;
    std::string m_error;
    std::string m_home;
    std::string m_previous;
    bool m_hadPrevious = false;
};

TEST_F(DatabasePasswordCommandTest, StoresThePasswordReadFromInputAndKeepsTheOtherLines) {
    const std::string path = InstallationSettings::userFilePath();
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "# the bar's tablet\nport = 3310\npassword = old-one\n";
    std::string said;
    // The password contains '#' and '=', which this file also uses to open a comment and to split
    // a key from its value, so it has to survive both writing and reloading whole.
    ASSERT_EQ(run("Kellner#2024!x=y\n", &said), 0);
    EXPECT_NE(said.find(path), std::string::npos);
    EXPECT_EQ(said.find("Kellner"), std::string::npos) << "the password is never shown";
    EXPECT_EQ(passwordInFile(), "Kellner#2024!x=y");
    EXPECT_EQ(InstallationSettings::instance().port(), "3310");
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_NE(text.str().find("# the bar's tablet\n"), std::string::npos);
    EXPECT_EQ(text.str().find("old-one"), std::string::npos);
}

TEST_F(DatabasePasswordCommandTest, ANewFileIsItsOwnersAlone) {
    ASSERT_EQ(run("s3cret-Pass\n"), 0);
    struct stat info {};
    ASSERT_EQ(stat(InstallationSettings::userFilePath().c_str(), &info), 0);
    // 077 selects the permission bits of group and others: mode 0600 leaves 0, while 0644 would
    // leave 044 and fail.
    EXPECT_EQ(info.st_mode & 077, 0u);
}

TEST_F(DatabasePasswordCommandTest, PasswordsTheFileCannotKeepAndEmptyInputChangeNothing) {
    ASSERT_EQ(run("first-password\n"), 0);
    // A password is stored first so that there is something to lose. Each refused input must
    // return a nonzero status, and the file is read again after each one.
    for (const char* input : {"", "\n", "half ;comment\n", " leading-blank\n", "tab\tinside\n"}) {
        SCOPED_TRACE(input);
        EXPECT_NE(run(input), 0);
        EXPECT_EQ(passwordInFile(), "first-password");
    }
}

} // namespace
