#include "HeadlessFixture.h"
#include "support/ScratchFolder.h"

#include "engine/Action.h"
#include "engine/AutomationDriver.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "storage/FileUtils.h"

#include <chrono>
#include <filesystem>

using namespace engine;

namespace {

class AutomationDriverTest : public enginetest::HeadlessFixture {
protected:
    // Where a driver of a test keeps its shots; removed with the test.
    testsupport::ScratchFolder shots{"dunmo-driver-shots"};

    Label* addLabel(const std::string& text, Vec2 position) {
        auto label = Label::createWithTTF(text, "fonts/MyriadPro-Cond.ttf", 20);
        label->setPosition(position);
        scene->addChild(label);
        return label;
    }
};

} // namespace

TEST_F(AutomationDriverTest, ExpectationsSeeOnlyShownLabelsAndReportTheFailingLine) {
    addLabel("Tisch 5", {100, 150});
    Label* hidden = addLabel("Hidden", {100, 100});
    hidden->setVisible(false);
    addLabel("Off screen", {100, -50});

    AutomationDriver driver(shots.path(), AutomationDriver::Clock::Simulated);
    std::string error;
    EXPECT_TRUE(driver.runLines({"# a comment", "", "expect-text Tisch 5", "expect-no-text Hidden",
                                 "expect-no-text Off screen", "wait 0.5", "settle"},
                                error))
        << error;

    EXPECT_FALSE(driver.runLines({"expect-text Tisch 5", "expect-text Bestellung"}, error));
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    EXPECT_NE(error.find("Bestellung"), std::string::npos) << error;

    for (const char* bad : {"tap 10", "drag 1 2 3", "wait soon", "key f1", "key 12", "wheel 1 2", "fly 1 2",
                            "shot ../x", "wait 1e30", "wait inf", "wait nan", "wait -1", "wait 0.001",
                            "wait 2 s", "settle 1e12", "settle soon"}) {
        std::string why;
        EXPECT_FALSE(driver.runCommand(bad, why)) << bad;
        EXPECT_FALSE(why.empty()) << bad;
    }
}

TEST_F(AutomationDriverTest, ALabelThatDrawsNothingIsNotVisible) {
    // Neither its font nor the fallback can be opened: the label renders no text at all.
    testsupport::ScratchFolder noFonts("dunmo-no-fonts");
    ASSERT_FALSE(noFonts.path().empty());
    const std::filesystem::path empty = noFonts.path();
    FileUtils::instance().setAssetsRoot(empty.string());
    FileUtils::instance().setSystemFontsFolder(empty.string());
    auto ghost = Label::createWithTTF("Ghost", "fonts/NoSuchFont.ttf", 37);
    ghost->setPosition({100, 100});
    scene->addChild(ghost);
    drawFrame();
    AutomationDriver driver(shots.path(), AutomationDriver::Clock::Simulated);
    std::string why;
    EXPECT_TRUE(driver.runCommand("expect-no-text Ghost", why)) << why;
    EXPECT_FALSE(driver.runCommand("expect-text Ghost", why));
    FileUtils::instance().setAssetsRoot(DUNMO_SOURCE_ASSETS);
    FileUtils::instance().setSystemFontsFolder(FileUtils::kSystemFontsFolder);
}

TEST_F(AutomationDriverTest, TapsUseTheTopLeftDesignFrameAndTapTextFindsTheLabel) {
    // The design frame is 640 x 1136 from the top left; the fixture's screen is 200 x 200.
    Vec2 topLeft = AutomationDriver::designToWorld(0, 0);
    Vec2 bottomRight = AutomationDriver::designToWorld(640, 1136);
    EXPECT_EQ(topLeft, Vec2(0, 200));
    EXPECT_EQ(bottomRight, Vec2(200, 0));

    auto button = ImageButton::create("images/imgs/img_pixel_transparent.png");
    button->setContentSize({60, 40});
    button->setPosition(100, 50);
    int ended = 0;
    button->addTouchEventListener([&](Ref*, TouchEventType type) {
        if (type == TouchEventType::Ended) {
            ++ended;
        }
    });
    scene->addChild(button);
    Label* label = addLabel("Bezahlen", {100, 50});
    (void)label;

    AutomationDriver driver(shots.path(), AutomationDriver::Clock::Simulated);
    std::string error;
    // (100, 50) in world is (320, 852) in the design frame.
    ASSERT_TRUE(driver.runLines({"tap 320 852", "tap-text Bezahlen", "drag 320 852 330 852 0.1"}, error))
        << error;
    EXPECT_EQ(ended, 3);
    EXPECT_FALSE(driver.runLines({"tap-text Stornieren"}, error));
}

TEST_F(AutomationDriverTest, ShotWritesAPicture) {
    auto red = LayerColor::create(Color4B(255, 0, 0, 255), 50, 50);
    scene->addChild(red);
    ASSERT_FALSE(shots.path().empty());
    // --shots names a folder that need not exist yet.
    std::string dir = shots.path() + "/run";
    AutomationDriver driver(dir, AutomationDriver::Clock::Simulated);
    std::string error;
    ASSERT_TRUE(driver.runLines({"shot overview"}, error)) << error;
    SDL_Surface* png = IMG_Load((dir + "/overview.png").c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, kWidth);
    EXPECT_EQ(png->h, kHeight);
    SDL_FreeSurface(png);
}

// A request to the database that takes real time: while it is on its way the simulated
// clock of a headless run must follow real time, in waits as in settles, so that an answer
// that takes half a second has arrived after "wait 1" and after "settle".
// When the pretended database answer arrives: until then the director's busy probe says a
// request is on its way.
static std::chrono::steady_clock::time_point& answerDue() {
    static std::chrono::steady_clock::time_point due;
    static bool probeAdded = false;
    if (!probeAdded) {
        probeAdded = true;
        Director::getInstance().addBusyProbe([] { return std::chrono::steady_clock::now() < due; });
    }
    return due;
}

TEST_F(AutomationDriverTest, WhileARequestIsInFlightTheClockFollowsRealTime) {
    using Clock = std::chrono::steady_clock;
    AutomationDriver driver(shots.path(), AutomationDriver::Clock::Simulated);
    for (const char* command : {"wait 1", "settle"}) {
        answerDue() = Clock::now() + std::chrono::milliseconds(500);
        std::string why;
        ASSERT_TRUE(driver.runCommand(command, why)) << why;
        EXPECT_FALSE(Director::getInstance().isWaitingOnProbes())
            << command << " returned while the request was still on its way";
    }
    answerDue() = Clock::now();
}

// "wait-answers" returns once the answer is in, while a screen's timer started before it (a
// quick repeat of a tap counts for a few seconds) is still running.
TEST_F(AutomationDriverTest, WaitAnswersLeavesRunningTimersRunning) {
    using Clock = std::chrono::steady_clock;
    RefPtr<Scene> scene = Scene::create();
    Director::getInstance().runWithScene(scene.get());
    bool timerEnded = false;
    scene->runAction(Sequence::create({DelayTime::create(3), CallFunc::create([&] { timerEnded = true; })}));
    AutomationDriver driver(shots.path(), AutomationDriver::Clock::Simulated);
    answerDue() = Clock::now() + std::chrono::milliseconds(300);
    std::string why;
    ASSERT_TRUE(driver.runCommand("wait-answers", why)) << why;
    EXPECT_FALSE(Director::getInstance().isWaitingOnProbes());
    EXPECT_FALSE(timerEnded) << "wait-answers waited for the timer as well";
    ASSERT_TRUE(driver.runCommand("settle", why)) << why;
    EXPECT_TRUE(timerEnded);
    scene->stopAllActions();
}
