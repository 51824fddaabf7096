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
    // Runs everything queued so far (after looking at the watched socket); functions posted
    // while running wait for the next call. Returns how many ran.
    int drain();
    bool empty() const;
    // Drops everything queued and the socket watch without running them (the application's
    // teardown: nothing is left to show their results).
    void discardPending();

    // A socket the main thread itself waits on: an answer read on the main thread costs no
    // hand-over between threads. While a watch is set, waitForWork also returns when the socket
    // is ready or the watch's deadline has passed, and runs `ready` (on the main thread) with
    // the poll events that occurred (0 when the deadline passed). One watch at a time; main
    // thread only. `ready` may set the next watch or clear it.
    struct SocketWatch {
        int fd = -1;
        short events = 0;
        std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
        std::function<void(short occurred)> ready;
    };
    void watchSocket(SocketWatch watch);
    void clearSocketWatch();
    bool watchingSocket() const { return m_watch.fd >= 0; }
    // Looks at the watched socket without waiting and runs its function when it is ready
    // (drain() does this, so a busy frame loop still reads its answers).
    void serviceSocketWatch();

private:
    // Waits on the watched socket and on posts (through the event descriptor) at once.
    bool waitOnSocket(std::chrono::microseconds timeout);
    bool runWatchIfReady(short occurred);

    mutable std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
    std::condition_variable m_posted;
    std::function<void()> m_wake;
    // Written by post() while the main thread waits in poll().
    bool m_pollWaiting = false;
    int m_postFd = -1;
    SocketWatch m_watch;
};

} // namespace engine
