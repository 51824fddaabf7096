#include "engine/Scheduler.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Also the ceiling of secondsUntilDue: a callback due in 7200 seconds is reported as 3600 too.
static constexpr float kNothingDue = 3600;

void Scheduler::schedule(Node* target, const std::string& key, std::function<void(float)> callback,
                         float interval, bool once, float delay) {
    // A target and key have at most one live entry, so scheduling again replaces the callback and
    // restarts its timing.
    unschedule(target, key);
    Entry e;
    e.target = target;
    e.key = key;
    e.callback = std::move(callback);
    e.interval = std::max(0.f, interval);
    e.delay = std::max(0.f, delay);
    e.once = once;
    e.id = m_nextId++;
    m_entries.push_back(std::move(e));
}

void Scheduler::unschedule(Node* target, const std::string& key) {
    for (Entry& e : m_entries) {
        if (!e.removed && e.target == target && e.key == key) {
            e.removed = true;
        }
    }
    compact();
}

void Scheduler::unscheduleAll(Node* target) {
    for (Entry& e : m_entries) {
        if (e.target == target) {
            e.removed = true;
        }
    }
    compact();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const Entry& e) { return !e.removed && e.target == target && e.key == key; });
}

std::size_t Scheduler::count() const {
    return std::count_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return !e.removed; });
}

void Scheduler::compact() {
    if (m_updating == 0) {
        std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
    }
}

void Scheduler::update(float dt) {
    ++m_updating;
    // Entries added by callbacks wait for the next update.
    std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (m_entries[i].removed || !m_entries[i].target->isRunning()) {
            continue;
        }
        Entry& e = m_entries[i];
        e.elapsed += dt;
        float due = e.delay > 0 ? e.delay : e.interval;
        if (e.elapsed + 1e-6f < due) {
            continue;
        }
        float step = e.elapsed;
        if (e.delay > 0) {
            e.delay = 0;
        }
        // The next interval counts from when this one was due, not from the frame that ran it,
        // so a timer does not drift by a frame's lateness each time; after a stall longer than
        // an interval it fires once and keeps its beat.
        e.elapsed = std::max(0.f, e.elapsed - due);
        if (e.interval > 0 && e.elapsed >= e.interval) {
            e.elapsed = std::fmod(e.elapsed, e.interval);
        } else if (e.interval <= 0) {
            e.elapsed = 0;
        }
        if (e.once) {
            e.removed = true;
        }
        // The callback may schedule (growing the vector) or unschedule; copy it first.
        auto callback = e.callback;
        unsigned id = e.id;
        callback(step);
        (void)id;
    }
    --m_updating;
    compact();
}

float Scheduler::secondsUntilDue() const {
    float soonest = kNothingDue;
    for (const Entry& e : m_entries) {
        if (e.removed || !e.target->isRunning()) {
            continue;
        }
        float due = e.delay > 0 ? e.delay : e.interval;
        soonest = std::min(soonest, std::max(0.f, due - e.elapsed));
    }
    return soonest;
}

void Scheduler::clear() {
    if (m_updating) {
        for (Entry& e : m_entries) {
            e.removed = true;
        }
    } else {
        m_entries.clear();
    }
}

} // namespace engine
