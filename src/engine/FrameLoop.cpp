#include "engine/FrameLoop.h"

#include "engine/Director.h"

#include <algorithm>
#include <cmath>

namespace engine {

static constexpr double kFrameSeconds = 1.0 / 60.0;
// The longest the loop sleeps without a timer due, so that a clock that jumps is noticed.
static constexpr double kLongestSleepSeconds = 1.0;
// While in the background the loop only looks for the window coming back.
static constexpr double kBackgroundSleepSeconds = 0.2;

FrameLoop::FrameLoop(Host& host) : m_host(host), m_last(host.now()) {}

bool FrameLoop::runOnce() {
    Director& director = Director::getInstance();
    if (!m_host.pollEvents() || director.isEnding()) {
        return false;
    }
    const double now = m_host.now();
    // The whole time since the last frame: timers follow the wall clock however long the loop
    // slept or a frame took (only the animations' step is capped).
    const float dt = float(std::max(0.0, now - m_last));
    m_last = now;
    if (!director.isAnimating()) {
        // In the background: no frames until the window comes back.
        m_host.waitForWork(kBackgroundSleepSeconds);
        m_last = m_host.now();
        return true;
    }
    director.frame(dt, std::min(dt, kLongestAnimationStep));
    const double spent = m_host.now() - now;
    const double idle = director.secondsUntilWork();
    if (idle > 0) {
        // Nothing to draw or move: sleep until the next timer is due (to the next whole
        // millisecond, so it is not woken just before), an event or a posted answer instead of
        // running empty frames.
        m_host.waitForWork(std::ceil(std::min(kLongestSleepSeconds, idle) * 1000.0) / 1000.0);
    } else if (spent < kFrameSeconds) {
        m_host.pause(kFrameSeconds - spent);
    }
    return true;
}

void FrameLoop::run() {
    while (runOnce()) {
    }
}

} // namespace engine
