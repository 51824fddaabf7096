/*
 * Passes functions from any thread to the main thread through a deque guarded by a mutex. The main
 * thread sleeps on a condition variable when no socket is watched, and otherwise in poll() on the
 * socket together with an event descriptor; post() wakes either kind of sleep. The socket watch
 * itself is not locked, so only the main thread may touch it.
 */
#include "core/MainThreadQueue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> fn) {
    std::function<void()> wake;
    bool pollWaiting = false;
    int postFd = -1;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
        // Copied under the lock and called after it is released, so the handler may itself post or
        // replace the handler without deadlock.
        wake = m_wake;
        pollWaiting = m_pollWaiting;
        postFd = m_postFd;
    }
    m_posted.notify_all();
    if (pollWaiting && postFd >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(postFd, &one, sizeof one);
    }
    if (wake) {
        wake();
    }
}

void MainThreadQueue::discardPending() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_mutex);
        dropped.swap(m_queue);
    }
    // Outside the lock: a dropped function's captures may post as they go.
    SocketWatch watch = std::move(m_watch);
    // Moving the watch leaves its fd number behind; this reset is what makes watchingSocket()
    // false.
    m_watch = SocketWatch{};
    dropped.clear();
}

void MainThreadQueue::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    m_wake = std::move(handler);
}

bool MainThreadQueue::waitForWork(std::chrono::microseconds timeout) {
    if (watchingSocket()) {
        return waitOnSocket(timeout);
    }
    std::unique_lock lock(m_mutex);
    // The predicate covers a post made before the wait began, as well as spurious wake-ups.
    return m_posted.wait_for(lock, timeout, [this] { return !m_queue.empty(); });
}

void MainThreadQueue::watchSocket(SocketWatch watch) {
    m_watch = std::move(watch);
}

void MainThreadQueue::clearSocketWatch() {
    m_watch = SocketWatch{};
}

bool MainThreadQueue::runWatchIfReady(short occurred) {
    if (!watchingSocket()) {
        return false;
    }
    const bool due = std::chrono::steady_clock::now() >= m_watch.deadline;
    // poll() reports errors and hang-ups even when they were not asked for; they must reach the
    // function too, or a broken socket would wake each wait without being handled.
    if ((occurred & (m_watch.events | POLLERR | POLLHUP | POLLNVAL)) == 0 && !due) {
        return false;
    }
    // Taken out first: the function usually sets the next watch or clears it.
    SocketWatch watch = std::move(m_watch);
    m_watch = SocketWatch{};
    watch.ready(occurred);
    return true;
}

void MainThreadQueue::serviceSocketWatch() {
    if (!watchingSocket()) {
        return;
    }
    pollfd one{m_watch.fd, m_watch.events, 0};
    short occurred = 0;
    if (::poll(&one, 1, 0) > 0) {
        occurred = one.revents;
    }
    runWatchIfReady(occurred);
}

bool MainThreadQueue::waitOnSocket(std::chrono::microseconds timeout) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_queue.empty()) {
            return true;
        }
        if (m_postFd < 0) {
            m_postFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        }
        // Set under the same lock as the queue check, so no post is missed: it either came earlier
        // and was seen above, or finds the flag and writes to the descriptor.
        m_pollWaiting = m_postFd >= 0;
    }
    const auto now = std::chrono::steady_clock::now();
    auto wait = timeout;
    if (m_watch.deadline != std::chrono::steady_clock::time_point::max()) {
        wait = std::min(wait, std::chrono::duration_cast<std::chrono::microseconds>(m_watch.deadline - now));
    }
    // Rounded up: a wait of a fraction of a millisecond still sleeps instead of spinning.
    const int ms = int(std::clamp<long long>((wait.count() + 999) / 1000, 0, 24LL * 3600 * 1000));
    pollfd fds[2] = {{m_watch.fd, m_watch.events, 0}, {m_postFd, POLLIN, 0}};
    const int count = m_postFd >= 0 ? 2 : 1;
    int ready = ::poll(fds, nfds_t(count), ms);
    {
        std::lock_guard lock(m_mutex);
        m_pollWaiting = false;
    }
    if (count == 2 && (fds[1].revents & POLLIN)) {
        std::uint64_t posts = 0;
        // Resets the counter to zero; left standing, it would make the next poll() return at once.
        [[maybe_unused]] ssize_t got = ::read(m_postFd, &posts, sizeof posts);
    }
    runWatchIfReady(ready > 0 ? fds[0].revents : short(0));
    // Reports the queue alone: the result is false when the socket's function ran but posted
    // nothing.
    return !empty();
}

int MainThreadQueue::drain() {
    // An answer read on this thread is taken up first, wherever the main thread drains.
    serviceSocketWatch();
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        // Taking the whole batch lets the functions run unlocked, so they can post, and bounds
        // this call even if each one posts again.
        batch.swap(m_queue);
    }
    int ran = 0;
    for (auto& fn : batch) {
        fn();
        ++ran;
    }
    return ran;
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(m_mutex);
    return m_queue.empty();
}

} // namespace engine
