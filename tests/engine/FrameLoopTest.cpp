// The window's frame loop on a clock that behaves like the wall clock: sleeping takes the time
// asked for and a little more, handling events and drawing take time too. Timers must fire at
// their time however long the loop sleeps between them.
#include "HeadlessFixture.h"

#include "engine/Action.h"
#include "engine/FrameLoop.h"
#include "engine/Node.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using enginetest::HeadlessFixture;

// Time passes only as the loop spends it. A wake-up comes a little late, as the system's does.
class SteppedClockHost final : public engine::FrameLoop::Host {
public:
    static constexpr double kWakeLate = 0.0004;
    static constexpr double kPassCost = 0.0006;

    explicit SteppedClockHost(double endAt) : m_end(endAt) {}
    double now() override { return m_now; }
    bool pollEvents() override {
        m_now += kPassCost;
        if (m_stallAt >= 0 && m_now >= m_stallAt) {
            // A frame that blocked the loop (a long read, the machine busy elsewhere).
            m_now += m_stallFor;
            m_stallAt = -1;
        }
        return m_now < m_end;
    }
    void waitForWork(double seconds) override { m_now += seconds + kWakeLate; }
    void pause(double seconds) override { m_now += seconds + kWakeLate; }
    void stallOnceAt(double at, double seconds) {
        m_stallAt = at;
        m_stallFor = seconds;
    }

private:
    double m_now = 0;
    double m_end;
    double m_stallAt = -1;
    double m_stallFor = 0;
};

class FrameLoopTest : public HeadlessFixture {};

struct RepeatingTimer {
    const char* what;
    float interval;
};

TEST_F(FrameLoopTest, RepeatingTimersKeepTheirTimeOverAMinuteOfLongSleeps) {
    // The overview's refresh and its blink, a slow timer that lets the loop sleep for its
    // longest, one that fires every few frames; each alone, so the loop sleeps as long as it may.
    const std::vector<RepeatingTimer> timers{
        {"refresh", 5.f}, {"blink", 0.5f}, {"slow", 7.f}, {"quick", 0.05f}};
    for (const RepeatingTimer& timer : timers) {
        SCOPED_TRACE(timer.what);
        SteppedClockHost host(60.01);
        engine::FrameLoop loop(host);
        engine::RefPtr<engine::Node> node = engine::Node::create();
        scene->addChild(node);
        std::vector<double> fired;
        node->schedule([&](float) { fired.push_back(host.now()); }, timer.what, timer.interval);
        const double start = host.now();
        loop.run();
        node->removeFromParent();

        const double interval = timer.interval;
        EXPECT_EQ(fired.size(), std::size_t(std::floor((60.01 - start) / interval)));
        for (std::size_t k = 0; k < fired.size(); ++k) {
            // The k-th firing within 2 % of an interval of its time (or the 2 ms a wake-up to
            // the whole millisecond may take): neither late nor drifting.
            EXPECT_NEAR(fired[k] - start, double(k + 1) * interval, std::max(0.02 * interval, 0.002))
                << "firing " << k + 1;
            if (HasFailure()) {
                break;
            }
        }
    }
}

TEST_F(FrameLoopTest, OneShotTimerFiresAtItsDelayWhileTheLoopSleeps) {
    SteppedClockHost host(10.0);
    engine::FrameLoop loop(host);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    scene->addChild(node);
    const double start = host.now();
    double firedAt = -1;
    // The quick raise's three seconds.
    node->scheduleOnce([&](float) { firedAt = host.now(); }, 3.f, "raise");
    loop.run();
    EXPECT_NEAR(firedAt - start, 3.0, 0.02 * 3.0);
}

TEST_F(FrameLoopTest, AStalledFrameDelaysTimersOnlyUntilItEnds) {
    SteppedClockHost host(30.0);
    // The loop blocked for 2 s from just before the refresh at 10 s.
    host.stallOnceAt(9.9, 2.0);
    engine::FrameLoop loop(host);
    engine::RefPtr<engine::Node> node = engine::Node::create();
    scene->addChild(node);
    const double start = host.now();
    std::vector<double> fired;
    node->schedule([&](float) { fired.push_back(host.now() - start); }, "refresh", 5.f);
    // An animation running through the stall: its step is capped, so it may end later, but
    // it ends where it was sent.
    node->runAction(engine::MoveTo::create(20.f, engine::Vec2(100, 0)));
    loop.run();

    ASSERT_EQ(fired.size(), 5u);
    const std::vector<double> expected{5.0, 11.9, 15.0, 20.0, 25.0};
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(fired[k], expected[k], 0.1) << "firing " << k + 1;
    }
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.f);
}

} // namespace
