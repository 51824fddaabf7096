#include "core/MainThreadQueue.h"

namespace engine {

MainThreadQueue& MainThreadQueue::instance() {
    static MainThreadQueue queue;
    return queue;
}

void MainThreadQueue::post(std::function<void()> fn) {
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(fn));
        wake = m_wake;
    }
    m_posted.notify_all();
    if (wake) {
        wake();
    }
}

void MainThreadQueue::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(m_mutex);
    m_wake = std::move(handler);
}

bool MainThreadQueue::waitForWork(std::chrono::microseconds timeout) {
    std::unique_lock lock(m_mutex);
    return m_posted.wait_for(lock, timeout, [this] { return !m_queue.empty(); });
}

int MainThreadQueue::drain() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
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
