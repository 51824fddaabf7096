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
    const float dt = std::min(0.25f, float(now - m_last));
    m_last = now;
    if (!director.isAnimating()) {
        // In the background: no frames until the window comes back.
        m_host.waitForWork(kBackgroundSleepSeconds);
        m_last = m_host.now();
        return true;
    }
    director.frame(dt);
    const double spent = m_host.now() - now;
    const double idle = director.secondsUntilWork();
    if (idle > kFrameSeconds) {
        // Nothing to draw or move: sleep until the next timer, an event or a posted answer
        // instead of running empty frames.
        m_host.waitForWork(std::floor(std::min(kLongestSleepSeconds, idle) * 1000.0) / 1000.0);
    } else if (spent < 0.016) {
        m_host.pause(std::floor((0.016 - spent) * 1000.0) / 1000.0);
    }
    return true;
}

void FrameLoop::run() {
    while (runOnce()) {
    }
}

} // namespace engine
