/*
 * Checks how InstallationSettings reads its configuration files: which value wins, what is
 * refused, what is merely warned about, and that secrets stay out of errors, warnings and
 * diagnostics. Most tests write a small file into a scratch folder, load it and then question the
 * shared settings object; two read the configuration shipped in the source tree. Loading adds to
 * what is already there, so the order of loads matters and a clear is needed wherever a test wants
 * a fresh start. Warnings and the notice about the factory password are handed out once and are
 * then used up.
 */
#include "database/InstallationSettings.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class InstallationSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The instance is shared with other tests of the same program, so it is emptied before as
        // well as after each test.
        settings.clear();
        // The process number in the name keeps test programs that run side by side out of each
        // other's files.
        dir = std::filesystem::path(testsupport::scratchBase()) /
              ("dunmo-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        settings.clear();
        std::filesystem::remove_all(dir);
    }
    // Replaces an earlier file of the same name and returns the full path for loadFile. The folder
    // part of the name must exist already.
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the caller loads it.
        std::ofstream(path) << text;
        return path;
    }

    InstallationSettings& settings = InstallationSettings::instance();
    std::filesystem::path dir;
};

// Finds the source folder by falling back in steps: the environment, then the path built in by the
// macro, then the path of this source file.
std::string sourceTree() {
    const char* source = std::getenv("DUNMO_SOURCE_DIR");
    // A variable that is set but empty counts as not set.
    if (source && *source) {
        return source;
    }
#ifdef DUNMO_SOURCE_DIR
    return DUNMO_SOURCE_DIR;
#else
    std::string self = __FILE__;
    // Cuts the path before the tests folder: "/work/app/tests/database/X.cpp" gives "/work/app".
    // This needs __FILE__ to contain that folder with a slash in front.
    return self.substr(0, self.rfind("/tests/database/"));
#endif
}

TEST_F(InstallationSettingsTest, ShippedDefaultsAreTheFactoryValues) {
    std::string error;
    ASSERT_TRUE(settings.loadFile(sourceTree() + "/config/dunmo-order.conf",
                                  InstallationSettings::Presence::Required, &error))
        << error;
    EXPECT_EQ(settings.port(), "3306");
    EXPECT_EQ(settings.database(), "tovni");
    EXPECT_EQ(settings.username(), "root");
    // Checks only that a password is there, so the test does not repeat its value.
    EXPECT_FALSE(settings.password().empty());
    EXPECT_FALSE(settings.isServiceCode("")) << "an empty service code never opens full access";
}

TEST_F(InstallationSettingsTest, LaterFilesAndValuesOverrideEarlierOnes) {
    std::string shipped =
        write("shipped.conf", "# defaults\nport = 3306\ndatabase = tovni\npassword = s3cret\n");
    // Also shows that blanks around a line and empty lines do no harm.
    std::string local = write("local.conf", "  port=3307  \n\nconnect_timeout = 99\n");
    ASSERT_TRUE(settings.loadFile(shipped, InstallationSettings::Presence::Required));
    ASSERT_TRUE(settings.loadFile(local));
    settings.set("database", "tovni_demo");
    EXPECT_EQ(settings.port(), "3307");
    EXPECT_EQ(settings.database(), "tovni_demo");
    // The second file names no password, so the one from the first file remains.
    EXPECT_EQ(settings.password(), "s3cret");
    EXPECT_EQ(settings.connectTimeoutSeconds(), 4) << "an out-of-range timeout falls back to the default";
    // Secrets never appear in the diagnostics.
    std::string described = settings.describe();
    EXPECT_NE(described.find("port=3307"), std::string::npos);
    EXPECT_EQ(described.find("s3cret"), std::string::npos);
}

TEST_F(InstallationSettingsTest, TheServiceCodeIsKeptOnlyAsASaltedDigest) {
    std::string path = (dir / "sub" / "dunmo-order.conf").string();
    std::filesystem::create_directories(dir / "sub");
    // Starts with a code in the clear, so the write has to remove that line as well as add the
    // digest.
    write("sub/dunmo-order.conf",
          "# the restaurant's own lines stay\nport = 3310\nservice_code = 11112222\n");
    std::string error;
    ASSERT_TRUE(InstallationSettings::writeServiceCodeDigest(path, "24681357", &error)) << error;

    std::ifstream in(path);
    std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(file.find("24681357"), std::string::npos) << "the code itself is never written";
    EXPECT_EQ(file.find("11112222"), std::string::npos) << "a code kept in the clear is dropped";
    // Searching for both lines as one text proves that they kept their wording, their order and
    // their place next to each other.
    EXPECT_NE(file.find("# the restaurant's own lines stay\nport = 3310\n"), std::string::npos);

    ASSERT_TRUE(settings.loadFile(path));
    EXPECT_EQ(settings.port(), "3310");
    EXPECT_TRUE(settings.isServiceCode("24681357"));
    // In turn: nothing, one digit short, last digit off by one, one digit too many in front, and
    // the old code that the write replaced.
    for (const char* wrong : {"", "2468135", "24681358", "124681357", "11112222"}) {
        EXPECT_FALSE(settings.isServiceCode(wrong)) << wrong;
    }
    // The digest is treated as a secret too and is left out of the diagnostics.
    EXPECT_EQ(settings.describe().find(settings.get("service_code_digest")), std::string::npos);

    // Two digests of one code differ (fresh salt); a damaged digest opens nothing.
    EXPECT_NE(InstallationSettings::makeServiceCodeDigest("24681357"),
              InstallationSettings::makeServiceCodeDigest("24681357"));
    // One extra character at the end must spoil the digest, so a comparison of the beginning alone
    // would not pass.
    settings.set("service_code_digest", settings.get("service_code_digest") + "0");
    EXPECT_FALSE(settings.isServiceCode("24681357"));
    settings.set("service_code_digest", "24681357");
    EXPECT_FALSE(settings.isServiceCode("24681357")) << "a code put in the digest's place is no digest";

    // Only eight digits are a code; an empty one removes it.
    for (const char* refused : {"1234567", "123456789", "1234567a"}) {
        EXPECT_FALSE(InstallationSettings::writeServiceCodeDigest(path, refused, &error)) << refused;
        // The error must not repeat the rejected entry, which may be a real code with a slip in
        // it.
        EXPECT_EQ(error.find(refused), std::string::npos);
    }
    ASSERT_TRUE(InstallationSettings::writeServiceCodeDigest(path, "", &error)) << error;
    // Without this the damaged digest set above would survive the load, since a load does not
    // remove keys that the file lacks.
    settings.clear();
    ASSERT_TRUE(settings.loadFile(path));
    EXPECT_FALSE(settings.has("service_code_digest"));
    EXPECT_EQ(settings.port(), "3310");
}

TEST_F(InstallationSettingsTest, BadFilesAreReportedWithoutTheirValues) {
    std::string error;
    // Without a Presence argument a missing file is no error; the same path with Required fails
    // and is named in the message.
    EXPECT_TRUE(settings.loadFile((dir / "missing.conf").string()));
    EXPECT_FALSE(
        settings.loadFile((dir / "missing.conf").string(), InstallationSettings::Presence::Required, &error));
    EXPECT_NE(error.find("missing.conf"), std::string::npos);

    std::string broken = write("broken.conf", "port = 3310\nthe password hunter2\n= nokey\n");
    EXPECT_FALSE(settings.loadFile(broken, InstallationSettings::Presence::Optional, &error));
    EXPECT_NE(error.find("broken.conf:2"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos);
    EXPECT_EQ(settings.port(), "3310") << "good lines of a bad file still count";

    // A folder exists and can be named like a file, so it gets a message of its own.
    EXPECT_FALSE(settings.loadFile(dir.string(), InstallationSettings::Presence::Required, &error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;
}

TEST_F(InstallationSettingsTest, UnknownKeysAreNotedWithTheirLineAndSkipped) {
    std::string typo = write("typo.conf", "port = 3311\n# a comment\npasword = hunter2\ndatabase = tovni\n");
    ASSERT_TRUE(settings.loadFile(typo));
    EXPECT_EQ(settings.port(), "3311");
    EXPECT_FALSE(settings.has("pasword"));
    std::vector<std::string> warnings = settings.takeWarnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("typo.conf:3: unknown setting \"pasword\""), std::string::npos) << warnings[0];
    // The value of an unknown key is withheld, because the key may be a misspelt password, as it
    // is here.
    EXPECT_EQ(warnings[0].find("hunter2"), std::string::npos);
    // Taking the warnings empties the list, so each is reported once.
    EXPECT_TRUE(settings.takeWarnings().empty());
}

TEST_F(InstallationSettingsTest, BadValuesAreNotedWithTheirLine) {
    std::string bad = write("bad.conf", "database = tovni\nconnect_timeout = banana\nport = notanumber\n"
                                        "read_write_timeout = 900\npassword = hunter2\n");
    ASSERT_TRUE(settings.loadFile(bad));
    const std::vector<std::string> warnings = settings.takeWarnings();
    // Unlike unknown keys, these known settings hold no secret, so the warning may quote the
    // value. For the timeouts it also names the default used instead: "banana" leads to 4 seconds,
    // and 900, above the limit of 600, to 5.
    const std::vector<std::string> expected = {
        "bad.conf:2: connect_timeout must be a number of seconds from 1 to 60, not \"banana\"; 4 seconds",
        "bad.conf:3: port must be a number from 1 to 65535, not \"notanumber\"",
        "bad.conf:4: read_write_timeout must be a number of seconds from 1 to 600, not \"900\"; 5 seconds",
    };
    // Stops the test when the counts differ, so the loop below cannot index past the warnings.
    ASSERT_EQ(warnings.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];
        EXPECT_EQ(warnings[i].find("hunter2"), std::string::npos);
    }
    EXPECT_EQ(settings.connectTimeoutSeconds(), 4);
    EXPECT_EQ(settings.readWriteTimeoutSeconds(), 5);
    EXPECT_FALSE(settings.hasValidPort()) << "a bad port stays, so the waiter is told about the port";
    // Both ends of the range are valid; the next list holds the neighbours 0 and 65536, a sign, an
    // inner blank and a trailing letter.
    for (const char* port : {"1", "3306", "65535"}) {
        EXPECT_TRUE(InstallationSettings::isValidPort(port)) << port;
    }
    for (const char* port : {"", "0", "65536", "-1", "33 06", "3306x"}) {
        EXPECT_FALSE(InstallationSettings::isValidPort(port)) << port;
    }
}

TEST_F(InstallationSettingsTest, LinesAreReadOneByOne) {
    struct Case {
        const char* name;
        std::string text;
        std::string database; // "" when the file is refused
        // Part of the expected message, or "" when the file must load.
        const char* error;
    };
    const Case cases[] = {
        {"an indented line is a line of its own", "database = a\n   port = 3312\n", "a", ""},
        {"a ';' after a blank starts a comment", "database = b ; the bar\n", "b", ""},
        {"a ';' inside a value stays", "database = c;d\n", "c;d", ""},
        {"Windows line ends", "database = e\r\nport = 3312\r\n", "e", ""},
        {"a heading is no setting", "database = f\n[client]\nport = 3312\n", "", "x.conf:2: expected a line"},
        {"a line the parser cannot hold whole", "database = g\npassword = " + std::string(300, 'p') + "\n",
         "", "x.conf:2: the line is longer than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case must get its values from its own file; otherwise the port of an earlier case
        // could satisfy the check below.
        settings.clear();
        std::string error;
        const bool loaded =
            settings.loadFile(write("x.conf", c.text), InstallationSettings::Presence::Optional, &error);
        if (*c.error) {
            EXPECT_FALSE(loaded);
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            // No part of the overlong password may show up in the message.
            EXPECT_EQ(error.find("ppppp"), std::string::npos);
        } else {
            ASSERT_TRUE(loaded) << error;
            EXPECT_EQ(settings.database(), c.database);
            // Only some of the texts set a port, and those that load all use 3312. For the
            // indented line this proves it was read as a setting and not joined to the line above.
            if (c.text.find("port") != std::string::npos) {
                EXPECT_EQ(settings.port(), "3312");
            }
        }
    }
}

TEST_F(InstallationSettingsTest, TheFactoryPasswordIsNoticedOnce) {
    const std::string shipped = sourceTree() + "/config/dunmo-order.conf";
    ASSERT_TRUE(settings.loadStandardFiles(shipped));
    EXPECT_TRUE(settings.usesFactoryPassword());
    // The first call hands out the notice and uses it up, so the second answers false although the
    // factory password is still in force.
    EXPECT_TRUE(settings.takeFactoryPasswordNotice());
    EXPECT_FALSE(settings.takeFactoryPasswordNotice()) << "told once per run";

    settings.clear();
    ASSERT_TRUE(settings.loadStandardFiles(shipped));
    // Loaded after the standard files, so this password replaces the factory one and there is
    // nothing left to tell.
    ASSERT_TRUE(settings.loadFile(write("own.conf", "password = the-restaurants-own\n")));
    EXPECT_FALSE(settings.usesFactoryPassword());
    EXPECT_FALSE(settings.takeFactoryPasswordNotice());
}

} // namespace
