#include "app/BaseViewController.h"
#include "app/AppDelegate.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "storage/KeyValueStore.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> g_steps;

// A screen that records its lifecycle steps and its taps.
class LoggingViewController : public BaseViewController {
public:
    static RefPtr<Scene> createScene(std::string name, bool readsDatabase,
                                     LoggingViewController** out = nullptr, bool withBackButton = false) {
        auto screen = createWith<LoggingViewController>();
        screen->m_name = std::move(name);
        screen->m_readsDatabase = readsDatabase;
        LoggingViewController* self = screen.get();
        // A button with the back icon is the screen's back button without being named.
        screen->button = screen->makeButton(
            withBackButton ? "images/icos/ico_back.png" : "images/icos/ico_ok.png", [self] { ++self->taps; });
        screen->button->setPosition(100, 100);
        screen->addChild(screen->button);
        if (out) {
            *out = screen.get();
        }
        return wrapInScene(screen);
    }

    RefPtr<ImageButton> button;
    int taps = 0;

protected:
    LoggingViewController() = default;
    friend class engine::Node;

    void initData() override { g_steps.push_back(m_name + ".initData"); }
    void initInterface() override { g_steps.push_back(m_name + ".initInterface"); }
    void loadData() override {
        if (m_readsDatabase) {
            g_steps.push_back(m_name + ".loadData");
        }
    }
    void loadInterface() override {
        g_steps.push_back(m_name + ".loadInterface");
        schedule([](float) {}, "refresh", 5);
    }
    void releaseAll() override {
        BaseViewController::releaseAll();
        g_steps.push_back(m_name + ".releaseAll");
    }

private:
    std::string m_name;
    bool m_readsDatabase = false;
};

class BaseViewControllerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(Application::instance().openHeadless(720, 1280));
        auto profile = std::filesystem::temp_directory_path() / "dunmo-app-test-profile";
        std::filesystem::create_directories(profile);
        KeyValueStore::instance().setProfileDirectory(profile.string());
    }
    void SetUp() override {
        Director::getInstance().resetForTests();
        g_steps.clear();
    }
    void TearDown() override { Director::getInstance().resetForTests(); }
    void frame() { Director::getInstance().frame(1.f / 60); }
};

} // namespace

TEST_F(BaseViewControllerTest, FirstEntryBuildsOnceAndLaterEntriesOnlyRefresh) {
    Director& d = Director::getInstance();
    LoggingViewController* below = nullptr;
    d.runWithScene(LoggingViewController::createScene("tables", true, &below));
    frame();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"tables.initData", "tables.initInterface", "tables.loadData",
                                                 "tables.loadInterface"}));
    EXPECT_TRUE(below->isScheduled("refresh"));

    g_steps.clear();
    d.pushScene(LoggingViewController::createScene("settings", false));
    frame();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"tables.releaseAll", "settings.initData",
                                                 "settings.initInterface", "settings.loadInterface"}));
    EXPECT_FALSE(below->isScheduled("refresh")) << "leaving cancels the screen's scheduled callbacks";

    g_steps.clear();
    d.popScene();
    frame();
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"settings.releaseAll", "tables.loadData", "tables.loadInterface"}));
    EXPECT_FALSE(below->isFirstEntry());
}

TEST_F(BaseViewControllerTest, TheStartShowsTheFirstScreenBeforeItOpensTheSoundDevice) {
    Audio& audio = Audio::instance();
    audio.shutdown();
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    ASSERT_TRUE(AppDelegate::applicationDidFinishLaunching(
        [] { return LoggingViewController::createScene("sign-in", false); }));
    EXPECT_FALSE(audio.isDeviceOpen()) << "nothing waits for the sound device before the first frame";
    EXPECT_TRUE(Director::getInstance().frame(1.f / 60)) << "the first frame draws the first screen";
    EXPECT_FALSE(audio.isDeviceOpen());
    frame();
    EXPECT_TRUE(audio.isDeviceOpen()) << "the click is ready from the second frame on";
    audio.shutdown();
}

TEST_F(BaseViewControllerTest, OnlyTheEndedEventOfAButtonTaps) {
    LoggingViewController* screen = nullptr;
    Director::getInstance().runWithScene(LoggingViewController::createScene("home", false, &screen));
    frame();
    for (TouchEventType type : {TouchEventType::Began, TouchEventType::Moved, TouchEventType::Canceled}) {
        screen->touchEventButton(screen->button.get(), type);
    }
    EXPECT_EQ(screen->taps, 0);
    screen->touchEventButton(screen->button.get(), TouchEventType::Ended);
    EXPECT_EQ(screen->taps, 1);
}

TEST_F(BaseViewControllerTest, WidthsAndHeightsScaleByTheirOwnFactor) {
    LoggingViewController* screen = nullptr;
    Director::getInstance().runWithScene(LoggingViewController::createScene("home", false, &screen));
    frame();
    EXPECT_FLOAT_EQ(screen->getDesignScale().x, 720.f / 640.f);
    EXPECT_FLOAT_EQ(screen->getDesignScale().y, 1280.f / 1136.f);
    EXPECT_NE(screen->getDesignScale().x, screen->getDesignScale().y);
    EXPECT_EQ(screen->getContentSize(), Size(720, 1280));
    EXPECT_EQ(screen->getParent()->getChildByTag(1), screen) << "the screen is the scene's only child, tag 1";
}

TEST_F(BaseViewControllerTest, TheBackgroundStopsFramesAndTheForegroundResumesTheSameScreen) {
    LoggingViewController* screen = nullptr;
    Director& d = Director::getInstance();
    d.runWithScene(LoggingViewController::createScene("tables", true, &screen));
    frame();
    g_steps.clear();
    Application::instance().enterBackground();
    EXPECT_FALSE(d.isAnimating());
    Application::instance().enterForeground();
    EXPECT_TRUE(d.isAnimating());
    frame();
    EXPECT_EQ(d.getRunningScene()->getChildByTag(1), screen);
    EXPECT_TRUE(g_steps.empty()) << "going away and back runs no lifecycle step";
    EXPECT_TRUE(screen->isScheduled("refresh"));
}

// Escape on a physical keyboard taps the screen's back or exit button, as a finger would: not
// while something covers it, and not on a screen without one.
TEST_F(BaseViewControllerTest, EscapeTapsTheBackButtonWhenAFingerCouldReachIt) {
    auto escape = [] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_ESCAPE;
        Application::instance().handleEvent(event);
    };
    LoggingViewController* screen = nullptr;
    Director& d = Director::getInstance();
    d.runWithScene(LoggingViewController::createScene("settings", false, &screen, true));
    frame();
    escape();
    EXPECT_EQ(screen->taps, 1);

    // A popup's button over it takes the finger, so Escape leaves the screen alone.
    auto cover = ImageButton::create("images/icos/ico_ok.png");
    cover->setPosition(100, 100);
    cover->setScale(4);
    d.getRunningScene()->addChild(cover, 5);
    frame();
    escape();
    EXPECT_EQ(screen->taps, 1);
    cover->removeFromParent();
    frame();
    screen->button->setEnabled(false);
    escape();
    EXPECT_EQ(screen->taps, 1);

    // A screen whose only button is not a back button.
    LoggingViewController* plain = nullptr;
    d.replaceScene(LoggingViewController::createScene("home", false, &plain));
    frame();
    escape();
    EXPECT_EQ(plain->taps, 0);
}

TEST(AppDelegateTest, OptionsAreReadOrRefusedWithAReason) {
    AppDelegate::Options options;
    std::string error;
    ASSERT_TRUE(AppDelegate::parseOptions({"--headless", "--size", "1200x1920", "--script", "a.txt",
                                           "--shots", "/tmp/s", "--profile", "/tmp/p", "--config", "c.conf",
                                           "--server", "127.0.0.2", "--kiosk", "--verbose"},
                                          options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.width, 1200);
    EXPECT_EQ(options.height, 1920);
    EXPECT_EQ(options.server, "127.0.0.2");
    EXPECT_TRUE(options.kiosk);
    EXPECT_TRUE(options.verbose);

    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--size", "1200"}, {"--size", "0x10"}, {"--script"}, {"--fullscreen"}}) {
        AppDelegate::Options o;
        EXPECT_FALSE(AppDelegate::parseOptions(bad, o, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}
