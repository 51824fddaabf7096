/*
 * Drives the director, touch dispatcher, scheduler and main-thread queue by hand, passing the
 * frame time in, so that timers and actions can be checked at exact moments. Scene changes only
 * take effect in the next frame(), which is why tests call it before looking at results. The
 * director, dispatcher and queue are singletons shared by the tests, so the CoreTest fixture
 * resets the director around each test, and tests remove handlers that refer to their locals. The
 * queue tests use real threads and a socket pair, with time limits far above the expected delays.
 */
#include "core/MainThreadQueue.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

using namespace engine;

namespace {

// Filled by LoggingNode and shared by all scenes of a test, so entries from different trees appear
// in the order they happened.
std::vector<std::string> g_log;

// A scene whose root records its entry and exit, and whose child records them too, so
// the order across the tree and across scenes is visible.
class LoggingNode : public Node {
public:
    static RefPtr<LoggingNode> create(std::string name) {
        auto node = createWith<LoggingNode>();
        node->m_label = std::move(name);
        return node;
    }
    // Logged where a node's own entry happens: before its children enter.
    void onEnter() override {
        g_log.push_back(m_label + ".enter");
        Node::onEnter();
    }
    // The base call comes first so that children log their exit before their parent, the reverse
    // of onEnter.
    void onExit() override {
        Node::onExit();
        g_log.push_back(m_label + ".exit");
    }
    ~LoggingNode() override { g_log.push_back(m_label + ".released"); }

protected:
    LoggingNode() = default;
    // Lets createWith, inherited from Node, reach the protected constructor.
    friend class Node;

private:
    std::string m_label;
};

// Only the screen and its child write to the log, not the scene itself. The caller gets the
// reference, so passing the result straight to the director leaves no local one to delay the
// release entries.
RefPtr<Scene> makeScene(const std::string& name) {
    auto scene = Scene::create();
    auto screen = LoggingNode::create(name);
    screen->addChild(LoggingNode::create(name + ".child"));
    scene->addChild(screen, 0, 1);
    return scene;
}

class CoreTest : public ::testing::Test {
protected:
    // The reset comes before the clear because destroying scenes left from before writes exit and
    // release entries.
    void SetUp() override {
        Director::getInstance().resetForTests();
        g_log.clear();
    }
    void TearDown() override { Director::getInstance().resetForTests(); }
    void frame(float dt = 1.f / 60) { Director::getInstance().frame(dt); }
};

} // namespace

TEST_F(CoreTest, SceneChangesAreQueuedAndRunExitBeforeEntry) {
    Director& d = Director::getInstance();
    d.runWithScene(makeScene("a"));
    EXPECT_TRUE(g_log.empty()) << "a scene change waits for the frame boundary";
    frame();
    EXPECT_EQ(g_log, (std::vector<std::string>{"a.enter", "a.child.enter"}));

    struct Case {
        std::function<void()> change;
        std::vector<std::string> expected;
    };
    // Each case starts from the scene stack the previous one left: a b, a b c, a b, a b c, a, then
    // r. In popToRootScene b is released without an exit, because it already left when c was
    // pushed over it.
    std::vector<Case> cases = {
        {[&] { d.pushScene(makeScene("b")); }, {"a.child.exit", "a.exit", "b.enter", "b.child.enter"}},
        {[&] { d.pushScene(makeScene("c")); }, {"b.child.exit", "b.exit", "c.enter", "c.child.enter"}},
        {[&] { d.popScene(); },
         {"c.child.exit", "c.exit", "c.child.released", "c.released", "b.enter", "b.child.enter"}},
        {[&] { d.pushScene(makeScene("c")); }, {"b.child.exit", "b.exit", "c.enter", "c.child.enter"}},
        {[&] { d.popToRootScene(); },
         {"c.child.exit", "c.exit", "c.child.released", "c.released", "b.child.released", "b.released",
          "a.enter", "a.child.enter"}},
        {[&] { d.replaceScene(makeScene("r")); },
         {"a.child.exit", "a.exit", "a.child.released", "a.released", "r.enter", "r.child.enter"}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        g_log.clear();
        cases[i].change();
        frame();
        // The released order of a child and its parent depends on who drops the last
        // reference; what matters is exit before entry and nothing touched after release.
        auto sorted = [](std::vector<std::string> v) {
            std::sort(v.begin(), v.end());
            return v;
        };
        // Sorting makes this a check of which events happened and how often; the loop below covers
        // the order that matters.
        EXPECT_EQ(sorted(g_log), sorted(cases[i].expected)) << "case " << i;
        auto firstEnter = std::find_if(g_log.begin(), g_log.end(),
                                       [](const std::string& s) { return s.ends_with(".enter"); });
        for (auto it = firstEnter; it != g_log.end(); ++it) {
            EXPECT_FALSE(it->ends_with(".exit")) << "an exit ran after the entry in case " << i;
        }
    }
    EXPECT_EQ(d.getSceneCount(), 1u);
}

TEST_F(CoreTest, PoppingTheLastSceneEndsAndAFailedFactoryChangesNothing) {
    Director& d = Director::getInstance();
    d.runWithScene(makeScene("a"));
    frame();
    // Null scenes must be ignored. Had either call been queued as a real change, the count or the
    // ending flag would differ after the frame.
    d.pushScene(nullptr);
    d.replaceScene(nullptr);
    frame();
    EXPECT_EQ(d.getSceneCount(), 1u);
    EXPECT_FALSE(d.isEnding());
    d.popScene();
    frame();
    EXPECT_TRUE(d.isEnding());
    EXPECT_EQ(d.getRunningScene(), nullptr);
}

TEST_F(CoreTest, HitTestingRespectsZOrderVisibilityAndSwallowing) {
    Director& d = Director::getInstance();
    auto scene = Scene::create();
    std::vector<std::string> got;
    // Boxes are 100 x 100 at the origin, so local and screen coordinates agree. They are added as
    // back, front, middle with z 0, 5 and 2, so delivery by insertion order would give a different
    // result from delivery by z.
    auto makeBox = [&](const std::string& name, int z, bool swallow) {
        auto box = LayerColor::create(Color4B(0, 0, 0, 255), 100, 100);
        scene->addChild(box, z);
        auto listener = TouchListener::create(box);
        listener->setSwallowTouches(swallow);
        // The listener's callback keeps a plain pointer, so the box has to outlive the listener's
        // use; the returned pair and the scene hold it until then.
        Node* raw = box;
        listener->onBegan = [&got, name, raw](const Touch& t) {
            Vec2 p = raw->convertToNodeSpace(t.location);
            if (p.x < 0 || p.y < 0 || p.x > 100 || p.y > 100) {
                // Returning false declines the touch, so nothing is recorded for a point outside
                // the box.
                return false;
            }
            got.push_back(name);
            return true;
        };
        TouchDispatcher::instance().addListener(listener);
        return std::make_pair(box, listener);
    };
    auto back = makeBox("back", 0, true);
    auto front = makeBox("front", 5, true);
    auto middle = makeBox("middle", 2, false);
    d.runWithScene(scene);
    frame();

    TouchDispatcher& touches = TouchDispatcher::instance();
    touches.touchBegan(1, {50, 50});
    touches.touchEnded(1, {50, 50});
    EXPECT_EQ(got, (std::vector<std::string>{"front"}))
        << "the front-most swallowing listener takes the touch";

    got.clear();
    // With front hidden, its listener must be passed over too. Middle then gets the touch first
    // and, as it does not swallow, back gets it as well.
    front.first->setVisible(false);
    touches.touchBegan(2, {50, 50});
    touches.touchEnded(2, {50, 50});
    EXPECT_EQ(got, (std::vector<std::string>{"middle", "back"})) << "a non-swallowing listener passes it on";

    Vec2 local;
    EXPECT_EQ(scene->hitTest({10, 20}, &local), middle.first.get());
    EXPECT_EQ(local, Vec2(10, 20));

    // The callbacks write to the local vector got, so they must be gone from the shared dispatcher
    // before this test returns.
    for (auto* l : {back.second.get(), front.second.get(), middle.second.get()}) {
        touches.removeListener(l);
    }
}

TEST_F(CoreTest, ActionsAndTimersFollowTheSimulatedClock) {
    Director& d = Director::getInstance();
    auto scene = Scene::create();
    auto node = Node::create();
    scene->addChild(node);
    d.runWithScene(scene);
    frame();

    int ticks = 0;
    int once = 0;
    node->schedule([&](float) { ++ticks; }, "tick", 0.5f);
    node->scheduleOnce([&](float) { ++once; }, 1.0f, "once");
    bool called = false;
    node->runAction(Sequence::create(
        {MoveTo::create(0.2f, {100, 0}), FadeTo::create(0.1f, 0), CallFunc::create([&] { called = true; })}));
    // Half of the 0.2 s move has passed, so x is at 50 of 100.
    frame(0.1f);
    EXPECT_NEAR(node->getPositionX(), 50, 0.01);
    frame(0.1f);
    EXPECT_NEAR(node->getPositionX(), 100, 0.01);
    // The move ends exactly here, and the fade that follows it has not started yet.
    EXPECT_EQ(node->getOpacity(), 255);
    frame(0.1f);
    EXPECT_EQ(node->getOpacity(), 0);
    // CallFunc takes no time, so it runs in the same frame that finishes the fade, and the
    // sequence is gone with it.
    EXPECT_TRUE(called);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    // After 0.3 s there is no tick: a repeating timer waits a full interval before its first call.
    EXPECT_EQ(ticks, 0);
    frame(0.2f);
    EXPECT_EQ(ticks, 1);
    // Six steps bring the total to 1.1 s, past the second tick and the one-shot at 1.0 s. The
    // extra 0.1 s keeps rounding in the summed steps from deciding the result.
    for (int i = 0; i < 6; ++i) {
        frame(0.1f);
    }
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(once, 1);
    EXPECT_FALSE(node->isScheduled("once"));

    node->unschedule("tick");
    frame(1.f);
    EXPECT_EQ(ticks, 2);

    // A node that is not running holds its timers.
    node->schedule([&](float) { ++ticks; }, "tick", 0.1f);
    // The local reference keeps the node alive, so its callback could still run; a full second
    // covers ten intervals and must add no tick.
    node->removeFromParent();
    frame(1.f);
    EXPECT_EQ(ticks, 2);
}

TEST(RefTest, RefPtrAndRefVectorRetainAndRelease) {
    auto node = Node::create();
    EXPECT_EQ(node->refCount(), 1);
    {
        RefVector<Node> list;
        list.pushBack(node.get());
        RefPtr<Node> copy = node;
        // One reference each for node, the list and copy. Leaving the block drops the last two.
        EXPECT_EQ(node->refCount(), 3);
    }
    EXPECT_EQ(node->refCount(), 1);
}

// The frame loop may sleep until the next timer while nothing moves; a running action or work
// posted from another thread means no sleep, and a post wakes a sleeping main thread at once.
TEST_F(CoreTest, TheLoopSleepsUntilTheNextTimerAndAPostWakesIt) {
    Director& d = Director::getInstance();
    auto scene = Scene::create();
    auto node = Node::create();
    scene->addChild(node);
    d.runWithScene(scene);
    frame();
    EXPECT_GE(d.secondsUntilWork(), 60.f); // nothing scheduled at all

    node->schedule([](float) {}, "blink", 0.5f);
    frame(0.2f);
    // 0.2 s of the 0.5 s interval are used up, which leaves 0.3 s to sleep.
    EXPECT_NEAR(d.secondsUntilWork(), 0.3f, 1e-4);
    node->runAction(MoveTo::create(1.f, {50, 0}));
    EXPECT_EQ(d.secondsUntilWork(), 0.f);
    frame(1.f);
    frame(0.f);
    EXPECT_GT(d.secondsUntilWork(), 0.f);

    MainThreadQueue& queue = MainThreadQueue::instance();
    // Atomic because the handler can run on the posting thread while the main thread waits.
    std::atomic<int> woken{0};
    queue.setWakeHandler([&] { ++woken; });
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.post([] {});
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(queue.waitForWork(std::chrono::seconds(10)));
    // The post comes after about 20 ms; staying under 5 s shows that the post ended the wait and
    // not its 10 s limit.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    poster.join();
    EXPECT_EQ(woken.load(), 1);
    // The posted job has not run yet, so the loop must not sleep.
    EXPECT_EQ(d.secondsUntilWork(), 0.f);
    // The handler refers to the local woken, so it is removed before the test ends. The frame with
    // no time then runs the posted job and empties the queue.
    queue.setWakeHandler(nullptr);
    frame(0.f);
    EXPECT_TRUE(queue.empty());
}

// A watched socket ends the wait as soon as it is ready, a post from another thread ends it as
// well, and a watch whose deadline passes is told so (no events).
TEST(MainThreadQueueTest, AWatchedSocketAPostOrTheDeadlineEndsTheWait) {
    MainThreadQueue& queue = MainThreadQueue::instance();
    // The queue is shared by the whole process, and a job left by an earlier test would end the
    // first wait at once.
    queue.drain();
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    std::vector<short> told;
    auto watch = [&](std::chrono::milliseconds limit) {
        MainThreadQueue::SocketWatch w;
        w.fd = pair[0];
        w.events = POLLIN;
        w.deadline = std::chrono::steady_clock::now() + limit;
        // Records the events it was given, then posts an empty job from inside the callback. That
        // job stays queued, so each part of the test drains the queue before the next wait.
        w.ready = [&](short occurred) {
            told.push_back(occurred);
            queue.post([] {});
        };
        queue.watchSocket(std::move(w));
    };
    using Clock = std::chrono::steady_clock;

    // The socket becomes readable while the queue waits.
    watch(std::chrono::seconds(30));
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_EQ(write(pair[1], "x", 1), 1);
    });
    auto start = Clock::now();
    EXPECT_TRUE(queue.waitForWork(std::chrono::seconds(30)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    writer.join();
    ASSERT_EQ(told.size(), 1u);
    // Tests the bit, not equality, since poll may report other events along with POLLIN.
    EXPECT_TRUE(told[0] & POLLIN);
    EXPECT_FALSE(queue.watchingSocket()) << "the watch ran once and was not set again";
    queue.drain();
    char byte;
    // Takes the byte out again so the socket is silent; otherwise the next watch would be ready
    // immediately.
    ASSERT_EQ(read(pair[0], &byte, 1), 1);

    // Another thread's post ends a wait on a silent socket; the watch stays.
    watch(std::chrono::seconds(30));
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        queue.post([] {});
    });
    start = Clock::now();
    EXPECT_TRUE(queue.waitForWork(std::chrono::seconds(30)));
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    poster.join();
    // Still one entry: the post ended the wait without the watch being told anything.
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(queue.watchingSocket());
    queue.drain();

    // A silent socket past its deadline: the watch is told with no events, also by a drain.
    queue.clearSocketWatch();
    // The previous 30 s watch was cleared without a callback, so the second entry can only come
    // from this one. Its 30 ms deadline has to cut the 30 s wait short.
    watch(std::chrono::milliseconds(30));
    EXPECT_TRUE(queue.waitForWork(std::chrono::seconds(30)));
    ASSERT_EQ(told.size(), 2u);
    EXPECT_EQ(told[1], 0);
    queue.drain();
    // This deadline has passed as soon as it is set, so drain() alone must report it, without any
    // wait.
    watch(std::chrono::milliseconds(0));
    queue.drain();
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[2], 0);
    // Runs the empty job that the callback posted during the drain before.
    queue.drain();
    EXPECT_FALSE(queue.watchingSocket());
    // The descriptors are closed only once no watch refers to them, since the queue outlives this
    // test.
    close(pair[0]);
    close(pair[1]);
}
