#pragma once

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/AutomationDriver.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TextInput.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"
#include "utils/SoundUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace uitest {

// A running scene on the offscreen renderer whose size is not the design frame's, so that the
// x and y factors differ. Touches go in at world points; design points (640 x 1136, top-left
// origin) convert through the automation driver's rule.
class UiTestFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 600;
    static constexpr int kHeight = 1000;

    static void SetUpTestSuite() {
        ASSERT_TRUE(engine::Application::instance().openHeadless(kWidth, kHeight));
        // The click's sound status lives in the tablet's store; keep it out of the user's profile.
        previousProfile() = engine::KeyValueStore::instance().profileDirectory();
        engine::KeyValueStore::instance().setProfileDirectory(profileFolder().string());
    }
    static void TearDownTestSuite() {
        engine::Director::getInstance().resetForTests();
        engine::TextureCache::instance().removeAll();
        engine::Application::instance().close();
        engine::KeyValueStore::instance().setProfileDirectory(previousProfile());
        std::error_code ignored;
        std::filesystem::remove_all(profileFolder(), ignored);
    }

    void SetUp() override {
        engine::Director& director = engine::Director::getInstance();
        director.resetForTests();
        scene = engine::Scene::create();
        director.runWithScene(scene);
        director.frame(1 / 60.f);
    }
    void TearDown() override {
        engine::TouchDispatcher::instance().cancelAll();
        engine::TextInput::instance().detach();
        engine::Director::getInstance().resetForTests();
        scene = nullptr;
    }

    static std::string& previousProfile() {
        static std::string folder;
        return folder;
    }
    static std::filesystem::path profileFolder() {
        return std::filesystem::path(testsupport::scratchBase()) /
               ("dunmo-ui-tests-" + std::to_string(static_cast<long>(getpid())));
    }

    // Advances the frame clock by `seconds` in 1/60 s steps.
    static void advance(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1 / 60.f) {
            engine::Director::getInstance().frame(1 / 60.f);
        }
    }
    static void frame() { engine::Director::getInstance().frame(1 / 60.f); }

    void tapWorld(engine::Vec2 point) {
        const int id = nextTouchId++;
        engine::TouchDispatcher::instance().touchBegan(id, point);
        frame();
        engine::TouchDispatcher::instance().touchEnded(id, point);
        frame();
    }
    void tapDesign(float x, float y) { tapWorld(engine::AutomationDriver::designToWorld(x, y)); }

    // Every click plays with a new audio id. Without a sound device nothing plays and the id stays
    // -1, so "no click" holds trivially there; soundWorks() tells the tests which machine they are on.
    static int lastClickId() { return SoundUtils::getClickAudioId(); }
    static bool soundWorks() { return engine::Audio::instance().isDeviceOpen(); }

    engine::RefPtr<engine::Scene> scene;
    int nextTouchId = 1;
};

} // namespace uitest
