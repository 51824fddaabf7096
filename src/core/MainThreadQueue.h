#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace engine {

// Functions posted from any thread, run on the main thread at the start of a frame.
// This is the only way work crosses threads in the application.
class MainThreadQueue {
public:
    static MainThreadQueue& instance();

    // Queues `fn` and wakes the main thread: the wake handler runs (on the posting thread) and a
    // waitForWork returns.
    void post(std::function<void()> fn);
    // Called after every post, on the thread that posted; the application wakes its event loop
    // here. Set it before any other thread posts.
    void setWakeHandler(std::function<void()> handler);
    // Blocks until something is queued or the timeout passes; true when something is queued.
    bool waitForWork(std::chrono::microseconds timeout);
    // Runs everything queued so far; functions posted while running wait for the next call.
    // Returns how many ran.
    int drain();
    bool empty() const;

private:
    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    std::condition_variable m_posted;
    std::function<void()> m_wake;
};

} // namespace engine
