#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Functions posted from any thread, run on the main thread at the start of a frame.
// This is the only way work crosses threads in the application.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    void post(std::function<void()> fn);
    // Runs everything queued so far; functions posted while running wait for the next call.
    // Returns how many ran.
    int drain();
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

} // namespace engine
