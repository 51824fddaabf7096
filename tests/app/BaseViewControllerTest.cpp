/*
 * Drives the screen base class through the real director on a headless display. A recording screen
 * appends its lifecycle steps to one shared list and counts its taps; a test changes the scene,
 * lets a frame pass and then compares the list, the count or the layout. Other cases follow the
 * application's start, its way to the background and back, and the Escape key. The director is
 * shared by the whole process, so the fixture resets it around each case.
 */
#include "app/BaseViewController.h"
#include "app/AppDelegate.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "storage/KeyValueStore.h"

#include <SDL.h>

#include "support/PrivateServer.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Holds the steps of every recording screen as "name.step", in the order they ran. One list for
// all of them shows the order between two screens as well, such as the old one releasing before
// the new one is built.
std::vector<std::string> g_steps;

// A screen that records its lifecycle steps and its taps.
class LoggingViewController : public BaseViewController {
public:
    // `out` receives a plain pointer that keeps nothing alive: it may be used only while the scene
    // still holds the screen.
    static RefPtr<Scene> createScene(std::string name, bool readsDatabase,
                                     LoggingViewController** out = nullptr, bool withBackButton = false) {
        // The name and the flag are set after creation. That is early enough because the lifecycle
        // steps run when the scene is entered, so initData already finds the name.
        auto screen = createWith<LoggingViewController>();
        screen->m_name = std::move(name);
        screen->m_readsDatabase = readsDatabase;
        // The button's action captures this plain pointer because the screen holds the button and
        // the button holds the action; a counted reference in the action would close a circle and
        // neither would ever be released.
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

    // Kept besides the screen's own child list, so that a test can send touch events to the button
    // or disable it.
    RefPtr<ImageButton> button;
    int taps = 0;

    // What the screen's own parts cover on the display.
    Rect topBar() { return addTopBar(Color3B(0, 0, 0))->getBoundingBox(); }
    // Calls addBottomBar anew each time instead of reading a stored bar, so a test asks once and
    // keeps the box.
    Rect bottomBar() { return addBottomBar(Color3B(0, 0, 0))->getBoundingBox(); }
    // A rectangle of the 640 x 1136 design frame, as placed on the display.
    Rect designRect(float x, float y, float width, float height) const {
        // x and width go through dx, y and height through dy, because the two directions are
        // scaled separately.
        return Rect(dx(x), dy(y), dx(width), dy(height));
    }

protected:
    LoggingViewController() = default;
    friend class engine::Node;

    void initData() override { g_steps.push_back(m_name + ".initData"); }
    void initInterface() override { g_steps.push_back(m_name + ".initInterface"); }
    // A screen created with readsDatabase false records nothing here, which is why the expected
    // lists of "settings" have no loadData entry.
    void loadData() override {
        if (m_readsDatabase) {
            g_steps.push_back(m_name + ".loadData");
        }
    }
    void loadInterface() override {
        g_steps.push_back(m_name + ".loadInterface");
        // The callback does nothing; it exists so that isScheduled can show whether leaving the
        // screen cancels it and whether a stay in the background leaves it alone.
        schedule([](float) {}, "refresh", 5);
    }
    void releaseAll() override {
        // The base step still runs, so recording adds to the release and does not replace it.
        BaseViewController::releaseAll();
        g_steps.push_back(m_name + ".releaseAll");
    }

private:
    std::string m_name;
    bool m_readsDatabase = false;
};

class BaseViewControllerTest : public ::testing::Test {
protected:
    // The display is opened once for all cases. The profile folder is set before any case runs
    // because the first query of the sound status writes to the store, and that must not land in a
    // real profile.
    static void SetUpTestSuite() {
        ASSERT_TRUE(Application::instance().openHeadless(720, 1280));
        // A folder of this run's (under the test run's folder), not a fixed one in /tmp.
        const std::string profile = testsupport::scratchFolder("dunmo-app-test-profile");
        ASSERT_FALSE(profile.empty());
        KeyValueStore::instance().setProfileDirectory(profile);
    }
    void SetUp() override {
        Director::getInstance().resetForTests();
        g_steps.clear();
    }
    void TearDown() override { Director::getInstance().resetForTests(); }
    // Advances by a fixed sixtieth of a second, whatever time has really passed, so results do not
    // depend on the machine's speed.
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
    // Pushing keeps the first scene on the stack, so `below` stays valid and its schedule can be
    // read while the other screen shows.
    d.pushScene(LoggingViewController::createScene("settings", false));
    frame();
    EXPECT_EQ(g_steps, (std::vector<std::string>{"tables.releaseAll", "settings.initData",
                                                 "settings.initInterface", "settings.loadInterface"}));
    EXPECT_FALSE(below->isScheduled("refresh")) << "leaving cancels the screen's scheduled callbacks";

    g_steps.clear();
    d.popScene();
    frame();
    // The steps that build the screen are missing on the return: only the two load steps run
    // again, on the same object.
    EXPECT_EQ(g_steps,
              (std::vector<std::string>{"settings.releaseAll", "tables.loadData", "tables.loadInterface"}));
    EXPECT_FALSE(below->isFirstEntry());
}

TEST_F(BaseViewControllerTest, TheStartShowsTheFirstScreenBeforeItOpensTheSoundDevice) {
    Audio& audio = Audio::instance();
    // An earlier case in the same process may have opened the device, so it is closed before the
    // start is observed.
    audio.shutdown();
    // With 0 as the last argument, a driver already chosen in the environment stays; otherwise
    // SDL's dummy driver lets the device open on a machine without sound hardware.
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
    // The events go straight to the handler, so neither a position on the display nor a hit test
    // plays a part.
    for (TouchEventType type : {TouchEventType::Began, TouchEventType::Moved, TouchEventType::Canceled}) {
        screen->touchEventButton(screen->button.get(), type);
    }
    EXPECT_EQ(screen->taps, 0);
    screen->touchEventButton(screen->button.get(), TouchEventType::Ended);
    EXPECT_EQ(screen->taps, 1);
}

// The display (720 x 1280) is a little taller than the design frame's proportions: the design
// still fills it edge to edge in both directions, and the bars lie along its top and bottom.
TEST_F(BaseViewControllerTest, TheDesignFillsADisplayOfOtherProportionsEdgeToEdge) {
    LoggingViewController* screen = nullptr;
    Director::getInstance().runWithScene(LoggingViewController::createScene("home", false, &screen));
    frame();
    const Size visible = Director::getInstance().getVisibleSize();
    EXPECT_EQ(screen->getContentSize(), visible);
    EXPECT_EQ(screen->getParent()->getChildByTag(1), screen) << "the screen is the scene's only child, tag 1";

    const Rect whole = screen->designRect(0, 0, 640, 1136);
    EXPECT_FLOAT_EQ(whole.minX(), 0);
    EXPECT_FLOAT_EQ(whole.minY(), 0);
    EXPECT_FLOAT_EQ(whole.maxX(), visible.width);
    EXPECT_FLOAT_EQ(whole.maxY(), visible.height);
    // The two halves of the design meet in the middle of the display, across and down.
    EXPECT_FLOAT_EQ(screen->designRect(0, 0, 320, 568).maxX(), visible.width / 2);
    EXPECT_FLOAT_EQ(screen->designRect(0, 0, 320, 568).maxY(), visible.height / 2);
    // A design square comes out taller than wide on this display: each direction keeps its own share.
    const Rect square = screen->designRect(0, 0, 100, 100);
    // On this display the height factor is 1280 / 1136, about 1.127, and the width factor 720 /
    // 640 = 1.125, so the square comes out about 112.7 high and 112.5 wide.
    EXPECT_GT(square.size.height, square.size.width);

    const Rect top = screen->topBar();
    const Rect bottom = screen->bottomBar();
    for (const Rect& bar : {top, bottom}) {
        EXPECT_FLOAT_EQ(bar.minX(), 0);
        EXPECT_FLOAT_EQ(bar.maxX(), visible.width);
    }
    EXPECT_FLOAT_EQ(top.maxY(), visible.height);
    EXPECT_FLOAT_EQ(bottom.minY(), 0);
    EXPECT_LT(bottom.maxY(), top.minY());
}

TEST_F(BaseViewControllerTest, TheBackgroundStopsFramesAndTheForegroundResumesTheSameScreen) {
    LoggingViewController* screen = nullptr;
    Director& d = Director::getInstance();
    d.runWithScene(LoggingViewController::createScene("tables", true, &screen));
    frame();
    // Drops the steps of the first entry, so whatever is in the list at the end comes from going
    // away and back.
    g_steps.clear();
    Application::instance().enterBackground();
    EXPECT_FALSE(d.isAnimating());
    Application::instance().enterForeground();
    EXPECT_TRUE(d.isAnimating());
    // A frame after the return gives a wrongly repeated entry the chance to record its steps
    // before the list is checked.
    frame();
    EXPECT_EQ(d.getRunningScene()->getChildByTag(1), screen);
    EXPECT_TRUE(g_steps.empty()) << "going away and back runs no lifecycle step";
    EXPECT_TRUE(screen->isScheduled("refresh"));
}

// Escape on a physical keyboard taps the screen's back or exit button, as a finger would: not
// while something covers it, and not on a screen without one.
TEST_F(BaseViewControllerTest, EscapeTapsTheBackButtonWhenAFingerCouldReachIt) {
    // Feeds a made-up key press through the application's own event handling; the braces zero the
    // event, so only the type and the key are set.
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
    // The cover is gone by now, so being disabled is the one reason left for the next Escape to do
    // nothing.
    screen->button->setEnabled(false);
    escape();
    EXPECT_EQ(screen->taps, 1);

    // A screen whose only button is not a back button.
    LoggingViewController* plain = nullptr;
    // `screen` belongs to the scene replaced here and is not read after this point.
    d.replaceScene(LoggingViewController::createScene("home", false, &plain));
    frame();
    escape();
    EXPECT_EQ(plain->taps, 0);
}

TEST(AppDelegateTest, OptionsAreReadOrRefusedWithAReason) {
    AppDelegate::Options options;
    std::string error;
    ASSERT_TRUE(AppDelegate::parseOptions({"--headless", "--size", "1200x1920", "--script", "a.txt",
                                           "--shots", "/srv/shots", "--profile", "/srv/profile", "--config",
                                           "c.conf", "--server", "127.0.0.2", "--kiosk", "--verbose"},
                                          options, error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.width, 1200);
    EXPECT_EQ(options.height, 1920);
    // An address without a port is kept as typed, with no port added.
    EXPECT_EQ(options.server, "127.0.0.2");
    EXPECT_TRUE(options.kiosk);
    EXPECT_TRUE(options.verbose);

    // In turn: a size without its height, a width below 1, an option whose value is missing at the
    // end of the list, and an unknown option.
    for (std::vector<std::string> bad : std::vector<std::vector<std::string>>{
             {"--size", "1200"}, {"--size", "0x10"}, {"--script"}, {"--fullscreen"}}) {
        AppDelegate::Options o;
        EXPECT_FALSE(AppDelegate::parseOptions(bad, o, error)) << bad[0];
        EXPECT_FALSE(error.empty());
    }
}
