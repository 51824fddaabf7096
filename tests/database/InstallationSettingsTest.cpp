#include "database/InstallationSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class InstallationSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.clear();
        dir = std::filesystem::temp_directory_path() / ("dunmo-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        settings.clear();
        std::filesystem::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& text) {
        std::string path = (dir / name).string();
        std::ofstream(path) << text;
        return path;
    }

    InstallationSettings& settings = InstallationSettings::instance();
    std::filesystem::path dir;
};

std::string sourceTree() {
    const char* source = std::getenv("DUNMO_SOURCE_DIR");
    if (source && *source) {
        return source;
    }
#ifdef DUNMO_SOURCE_DIR
    return DUNMO_SOURCE_DIR;
#else
    std::string self = __FILE__;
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
    EXPECT_FALSE(settings.password().empty());
    EXPECT_FALSE(settings.isServiceCode("")) << "an empty service code never opens full access";
}

TEST_F(InstallationSettingsTest, LaterFilesAndValuesOverrideEarlierOnes) {
    std::string shipped =
        write("shipped.conf", "# defaults\nport = 3306\ndatabase = tovni\npassword = s3cret\n");
    std::string local =
        write("local.conf", "  port=3307  \n\nservice_code = 12345678\nconnect_timeout = 99\n");
    ASSERT_TRUE(settings.loadFile(shipped, InstallationSettings::Presence::Required));
    ASSERT_TRUE(settings.loadFile(local));
    settings.set("database", "tovni_demo");
    EXPECT_EQ(settings.port(), "3307");
    EXPECT_EQ(settings.database(), "tovni_demo");
    EXPECT_EQ(settings.password(), "s3cret");
    EXPECT_EQ(settings.connectTimeoutSeconds(), 4) << "an out-of-range timeout falls back to the default";
    EXPECT_TRUE(settings.isServiceCode("12345678"));
    EXPECT_FALSE(settings.isServiceCode("1234567"));
    EXPECT_FALSE(settings.isServiceCode("12345679"));
    // Secrets never appear in the diagnostics.
    std::string described = settings.describe();
    EXPECT_NE(described.find("port=3307"), std::string::npos);
    EXPECT_EQ(described.find("s3cret"), std::string::npos);
    EXPECT_EQ(described.find("12345678"), std::string::npos);
}

TEST_F(InstallationSettingsTest, BadFilesAreReportedWithoutTheirValues) {
    std::string error;
    EXPECT_TRUE(settings.loadFile((dir / "missing.conf").string()));
    EXPECT_FALSE(
        settings.loadFile((dir / "missing.conf").string(), InstallationSettings::Presence::Required, &error));
    EXPECT_NE(error.find("missing.conf"), std::string::npos);

    std::string broken = write("broken.conf", "port = 3310\nthe password hunter2\n= nokey\n");
    EXPECT_FALSE(settings.loadFile(broken, InstallationSettings::Presence::Optional, &error));
    EXPECT_NE(error.find("broken.conf:2"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos);
    EXPECT_EQ(settings.port(), "3310") << "good lines of a bad file still count";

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
    EXPECT_EQ(warnings[0].find("hunter2"), std::string::npos);
    EXPECT_TRUE(settings.takeWarnings().empty());
}

} // namespace
