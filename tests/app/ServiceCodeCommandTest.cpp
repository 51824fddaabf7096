/*
 * Takes the service code commands of AppDelegate through one sequence on a single settings file:
 * store a code, refuse another, refuse empty input, then remove the code. After each step the file
 * is loaded afresh and asked whether it still accepts the first code, so the steps depend on their
 * order. A second test checks which values the --server option accepts.
 */
#include "app/AppDelegate.h"
#include "database/InstallationSettings.h"
#include "support/PrivateServer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace {

TEST(ServiceCodeCommandTest, WritesTheDigestOfTheCodeReadFromInputIntoTheUserFile) {
    const std::string home = testsupport::scratchFolder("dunmo-service-code");
    ASSERT_FALSE(home.empty());
    const char* previous = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv, which may invalidate the pointer; `previous` itself serves later only
    // to tell whether the variable was set.
    const std::string kept = previous ? previous : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);

    AppDelegate::Options options;
    std::string error;
    ASSERT_TRUE(AppDelegate::parseOptions({"--set-service-code"}, options, error)) << error;
    EXPECT_TRUE(options.setServiceCode);
    std::istringstream in("24681357\n");
    std::ostringstream out;
    EXPECT_EQ(AppDelegate::setServiceCode(options, in, out), 0);
    const std::string path = InstallationSettings::userFilePath();
    // The output has to name the file that was written, but must not repeat the code.
    EXPECT_NE(out.str().find(path), std::string::npos);
    EXPECT_EQ(out.str().find("24681357"), std::string::npos);

    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 077, 0u) << "a new settings file is its owner's alone";
    InstallationSettings& settings = InstallationSettings::instance();
    // Emptying the singleton before each load makes the checks below speak for the file, not for
    // what the command left in memory.
    settings.clear();
    ASSERT_TRUE(settings.loadFile(path));
    EXPECT_TRUE(settings.isServiceCode("24681357"));

    std::istringstream wrong("1234\n");
    EXPECT_NE(AppDelegate::setServiceCode(options, wrong, out), 0);
    settings.clear();
    ASSERT_TRUE(settings.loadFile(path));
    EXPECT_TRUE(settings.isServiceCode("24681357")) << "a refused code leaves the old one";

    // Nothing read (an empty pipe, a lone Enter) removes nothing; the removal is its own option.
    for (const char* input : {"", "\n", "  \r\n"}) {
        std::istringstream empty(input);
        std::ostringstream said;
        // Empty input has a status of its own, 2, where the refused code above only has to give
        // something other than 0.
        EXPECT_EQ(AppDelegate::setServiceCode(options, empty, said), 2) << '"' << input << '"';
        settings.clear();
        ASSERT_TRUE(settings.loadFile(path));
        EXPECT_TRUE(settings.isServiceCode("24681357")) << "an empty input keeps the code";
    }
    AppDelegate::Options removal;
    ASSERT_TRUE(AppDelegate::parseOptions({"--remove-service-code"}, removal, error)) << error;
    // The input holds the very code that is stored, yet the code is gone afterwards: the parsed
    // option decides between storing and removing, not the input.
    std::istringstream unread("24681357\n");
    std::ostringstream told;
    EXPECT_EQ(AppDelegate::setServiceCode(removal, unread, told), 0);
    EXPECT_NE(told.str().find("removed from " + path), std::string::npos) << told.str();
    settings.clear();
    ASSERT_TRUE(settings.loadFile(path));
    EXPECT_FALSE(settings.isServiceCode("24681357"));
    EXPECT_TRUE(settings.get("service_code_digest").empty());

    settings.clear();
    if (previous) {
        setenv("XDG_CONFIG_HOME", kept.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    std::filesystem::remove_all(home);
}

TEST(ServiceCodeCommandTest, ServerOptionTakesOnlyServerAddresses) {
    AppDelegate::Options options;
    std::string error;
    EXPECT_TRUE(AppDelegate::parseOptions({"--server", "127.0.0.1:3307"}, options, error)) << error;
    // An address with a port passes, but the same kind of address followed by ";x" is refused, and
    // the error has to name the option at fault.
    EXPECT_FALSE(AppDelegate::parseOptions({"--server", "127.0.0.1;x"}, options, error));
    EXPECT_NE(error.find("--server"), std::string::npos);
}

} // namespace
