#pragma once

#include "app/AppDelegate.h"
#include "app/BaseViewController.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "engine/Application.h"
#include "engine/AutomationDriver.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Touch.h"
#include "screens/TestNavigator.h"
#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"
#include "support/TestDatabase.h"
#include "ui/OAPopup.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace screentest {

// A screen test against the real test database: a headless display of the design size, a
// throwaway tablet profile, the database hooks of the application, and a fresh copy of the
// demo restaurant that the bridge connects to. Skipped when no test server is configured.
class ScreenTestFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 1136;

    void SetUp() override {
        std::string missing;
        auto server = testsupport::TestServer::fromEnvironment(&missing);
        if (!server) {
            GTEST_SKIP() << "no test database server: " << missing << " is not set (scripts/test sets it)";
        }
        // One display for the whole run: textures (the message popup keeps its own) stay valid
        // only as long as the renderer that made them.
        static const bool opened = engine::Application::instance().openHeadless(kWidth, kHeight);
        ASSERT_TRUE(opened);
        engine::Director::getInstance().resetForTests();

        profile = std::filesystem::path(testsupport::scratchBase()) /
                  ("dunmo-screens-" + std::to_string(long(getpid())) + "-" + std::to_string(++s_profiles));
        std::filesystem::create_directories(profile);
        engine::KeyValueStore::instance().setProfileDirectory(profile.string());
        DataManager::destroyInstance();
        LanguageManager::preload();

        std::string error;
        database = testsupport::TestDatabase::create(
            *server, "screens", testsupport::TestDatabase::Content::SchemaAndDemo, &error);
        ASSERT_TRUE(database) << error;
        DatabaseUtils::reset();
        InstallationSettings& settings = InstallationSettings::instance();
        settings.clear();
        settings.set("server", server->host);
        settings.set("port", server->port);
        settings.set("database", database->name());
        settings.set("username", server->user);
        settings.set("password", server->password);
        settings.set("connect_timeout", "3");
        AppDelegate::installDatabaseHooks();
        auto installed = std::make_unique<TestNavigator>();
        navigator = installed.get();
        Navigator::install(std::move(installed));
    }

    void TearDown() override {
        if (!database) {
            return;
        }
        engine::Director::getInstance().resetForTests();
        Navigator::install(nullptr);
        navigator = nullptr;
        if (OAPopup::getInstance()->isShowing()) {
            OAPopup::hide();
        }
        DatabaseUtils::reset();
        InstallationSettings::instance().clear();
        DataManager::destroyInstance();
        database.reset();
        std::error_code ignored;
        if (!profile.empty()) {
            std::filesystem::remove_all(profile, ignored);
        }
    }

    // Makes `scene` the running scene (replacing the one that runs) and enters it.
    void run(engine::RefPtr<engine::Scene> scene) {
        ASSERT_TRUE(scene);
        engine::Director& director = engine::Director::getInstance();
        if (director.getRunningScene()) {
            director.replaceScene(scene);
        } else {
            director.runWithScene(scene);
        }
        frame();
    }

    static void frame() { engine::Director::getInstance().frame(1 / 60.f); }

    // Runs frames for `seconds` of simulated clock (animations, delays).
    static void advance(float seconds) {
        for (float t = 0; t < seconds; t += 1 / 60.f) {
            frame();
        }
    }

    // Runs frames until no request is in flight and no scene change waits, for at most 15 s of
    // real time. False when the bridge is still busy then.
    static bool waitIdle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        do {
            frame();
            if (!DatabaseUtils::isQuerying && !engine::Director::getInstance().hasPendingSceneChange()) {
                frame();
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }

    // A finger down and up at a point of the 640 x 1136 design frame (origin top left).
    void tap(float designX, float designY) {
        engine::Vec2 world = engine::AutomationDriver::designToWorld(designX, designY);
        int id = ++touchId;
        engine::TouchDispatcher::instance().touchBegan(id, world);
        frame();
        engine::TouchDispatcher::instance().touchEnded(id, world);
        frame();
    }

    // Signs the demo user in as the sign-in screen leaves them, with the two options for other
    // waiters' tables as given.
    void signInAs(const std::string& userName, const char* orderOption = nullptr,
                  const char* paymentOption = nullptr) {
        engine::Rows users = database->query("select * from users where username = '" +
                                             DatabaseUtils::escapeString(userName) + "'");
        ASSERT_EQ(users.size(), 1u) << userName;
        engine::Row row = users.front();
        if (orderOption) {
            row["DuocQuyenDatMonDum"] = orderOption;
        }
        if (paymentOption) {
            row["DuocQuyenLayBanVaThanhToan"] = paymentOption;
        }
        DataManager* data = DataManager::getInstance();
        data->userId = row["id"];
        data->userName = row["username"];
        data->userDisplayName = row["username"];
        data->userPasswordHash = row["password"];
        data->applyUserPermissions(row);
    }

    static engine::Label* visibleLabel(const std::string& text) {
        return engine::AutomationDriver::findVisibleLabel(text);
    }

    // The screen of the running scene (its child with tag 1), when it is a Screen.
    template <typename Screen> static Screen* runningScreen() {
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene ? dynamic_cast<Screen*>(scene->getChildByTag(1)) : nullptr;
    }

    static std::string text(const std::string& key) { return LanguageManager::getStringForKey(key); }

    // True when the message popup shows the localized `messageKey`.
    static bool popupShows(const std::string& messageKey) {
        OAPopup* popup = OAPopup::getInstance();
        return popup->isShowing() && popup->getMessageLabel()->getString() == text(messageKey);
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    // Where the screens go; installed for each test.
    TestNavigator* navigator = nullptr;
    std::filesystem::path profile;
    int touchId = 100;

private:
    static inline int s_profiles = 0;
};

} // namespace screentest
