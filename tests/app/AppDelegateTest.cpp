/*
 * Checks how command line arguments become Options and how the paths in them are judged. Each case
 * hands parseOptions a list of arguments and looks either at the filled Options or, after a
 * refusal, at the error text; checkPaths takes an Options as it stands and answers with an empty
 * text when it finds nothing wrong. Refusals are matched by a fragment of the message, so the
 * words around it may change.
 */
#include "app/AppDelegate.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(AppDelegateOptionsTest, BadSizesSayWhatIsWrong) {
    // Text that is not two plain numbers around one "x" is answered with the expected form, while
    // well-formed sizes are told which limit they break: 0 is below 1, 20000 is above the largest.
    // The eleven-digit height does not fit a 32-bit int and is expected to count as malformed, not
    // as too large.
    const std::pair<const char*, const char*> cases[] = {
        {"640", "WIDTHxHEIGHT"},        {"640x", "WIDTHxHEIGHT"},    {"-640x1136", "WIDTHxHEIGHT"},
        {"0x1136", "at least 1"},       {"20000x1136", "too large"}, {"640x99999999999", "WIDTHxHEIGHT"},
        {"640x1136x2", "WIDTHxHEIGHT"},
    };
    for (const auto& [size, reason] : cases) {
        AppDelegate::Options options;
        std::string error;
        EXPECT_FALSE(AppDelegate::parseOptions({"--size", size}, options, error)) << size;
        EXPECT_NE(error.find(reason), std::string::npos) << size << ": " << error;
    }
    AppDelegate::Options options;
    std::string error;
    // The brackets keep the colons of an IPv6 address apart from the one before the port.
    ASSERT_TRUE(AppDelegate::parseOptions({"--size", "1200x1920", "--server", "[::1]:3307"}, options, error))
        << error;
    EXPECT_EQ(options.width, 1200);
    EXPECT_EQ(options.height, 1920);
    EXPECT_FALSE(AppDelegate::parseOptions({"--server", ""}, options, error));
    EXPECT_FALSE(AppDelegate::parseOptions({"--config", ""}, options, error));
}

TEST(AppDelegateOptionsTest, ValuesFollowAsTheNextArgumentOrAfterAnEqualsSign) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--size", "800x1280", "--script", "a.txt", "--server", "127.0.0.1:3307", "--verbose"},
             {"--size=800x1280", "--script=a.txt", "--server=127.0.0.1:3307", "-v"},
         }) {
        AppDelegate::Options options;
        std::string error;
        ASSERT_TRUE(AppDelegate::parseOptions(args, options, error)) << args[0] << ": " << error;
        EXPECT_EQ(options.width, 800);
        EXPECT_EQ(options.height, 1280);
        EXPECT_EQ(options.script, "a.txt");
        EXPECT_EQ(options.server, "127.0.0.1:3307");
        EXPECT_TRUE(options.verbose);
    }
    AppDelegate::Options options;
    std::string error;
    ASSERT_TRUE(AppDelegate::parseOptions({"--version"}, options, error)) << error;
    EXPECT_TRUE(options.version);
    // Built from DUNMO_VERSION, so a new version number needs no change here; the line break
    // belongs to the text.
    EXPECT_EQ(AppDelegate::version(), std::string("dunmo-order ") + DUNMO_VERSION + "\n");
    ASSERT_TRUE(AppDelegate::parseOptions({"--set-database-password", "--system"}, options, error)) << error;
    EXPECT_TRUE(options.setDatabasePassword);
    EXPECT_TRUE(options.systemFile);
}

TEST(AppDelegateOptionsTest, WrongOptionsSayWhatIsWrong) {
    // An unknown option is quoted without its value, so --frobnicate=1 is reported as
    // --frobnicate. A missing value and an empty one get different messages.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--frobnicate"}, "unknown option \"--frobnicate\""},
        {{"--frobnicate=1"}, "unknown option \"--frobnicate\""},
        {{"-x"}, "unknown option \"-x\""},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--script"}, "--script needs a value"},
        {{"--script="}, "--script needs a path, not an empty text"},
        {{"--headless", "stray"}, "unexpected argument \"stray\""},
        {{"--set-service-code", "--set-database-password"}, "one at a time"},
    };
    for (const auto& [args, reason] : cases) {
        AppDelegate::Options options;
        std::string error;
        EXPECT_FALSE(AppDelegate::parseOptions(args, options, error)) << args[0];
        EXPECT_NE(error.find(reason), std::string::npos) << args[0] << ": " << error;
    }
}

TEST(AppDelegateOptionsTest, PathsOfTheWrongKindAreNamed) {
    namespace fs = std::filesystem;
    testsupport::ScratchFolder scratch("dunmo-paths");
    ASSERT_FALSE(scratch.path().empty());
    fs::path dir = scratch.path();
    fs::create_directories(dir / "empty");
    // The unnamed stream closes at the end of this statement, so the file is complete before a
    // check looks at it.
    std::ofstream(dir / "file.txt") << "x\n";

    AppDelegate::Options options;
    EXPECT_EQ(AppDelegate::checkPaths(options), "");
    options.assets = DUNMO_SOURCE_ASSETS;
    EXPECT_EQ(AppDelegate::checkPaths(options), "");
    options.assets = (dir / "empty").string();
    EXPECT_NE(AppDelegate::checkPaths(options).find("not an asset folder"), std::string::npos);
    options.assets = (dir / "file.txt").string();
    EXPECT_NE(AppDelegate::checkPaths(options).find("not a folder"), std::string::npos);
    // Back to the defaults, so that the bad assets path of the step before cannot be the one
    // reported.
    options = {};
    options.config = dir.string();
    EXPECT_NE(AppDelegate::checkPaths(options).find("is a folder"), std::string::npos);
    options = {};
    options.script = (dir / "missing.txt").string();
    EXPECT_NE(AppDelegate::checkPaths(options).find("--script"), std::string::npos);
    options = {};
    options.profile = (dir / "file.txt").string();
    EXPECT_NE(AppDelegate::checkPaths(options).find("is a file"), std::string::npos);
}

} // namespace
