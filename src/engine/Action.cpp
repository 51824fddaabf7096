/*
 * Moves, fades and times nodes by stepping actions once per update. ActionManager holds the
 * entries and passes dt to each action whose node is running; an interval action turns its elapsed
 * time into a fraction from 0 to 1 and hands that to its own update. Unused seconds come back from
 * step, and Sequence feeds them to its next action. Callbacks may add or remove actions in the
 * middle of an update, so entries are first marked as removed and erased only when no update is
 * under way.
 */
#include "engine/Action.h"

#include "engine/Node.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Action::startWithTarget(Node* target) {
    // This is a plain pointer that does not keep the node alive.
    m_target = target;
}

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_elapsed = 0;
    m_started = true;
}

// With a duration of 0.5, 0.4 elapsed and dt 0.25, the time is capped at 0.5, update gets 1 and
// about 0.15 is returned.
float IntervalAction::step(float dt) {
    m_elapsed += dt;
    float leftover = 0;
    if (m_elapsed >= m_duration) {
        leftover = m_elapsed - m_duration;
        m_elapsed = m_duration;
    }
    // A zero duration would divide by zero; it goes straight to the end state instead.
    update(m_duration > 0 ? m_elapsed / m_duration : 1.f);
    return leftover;
}

RefPtr<MoveTo> MoveTo::create(float duration, Vec2 position) {
    return RefPtr<MoveTo>(new MoveTo(duration, position), adopt);
}

void MoveTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    // The start is read when the action begins, not when it is created, so a move later in a
    // sequence sets out from where the earlier ones left the node.
    m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target) {
        m_target->setPosition(m_start + (m_end - m_start) * t);
    }
}

RefPtr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    return RefPtr<MoveBy>(new MoveBy(duration, delta), adopt);
}

void MoveBy::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_target) {
        // Each position is worked out from the start, so rounding does not build up over the
        // frames, but other changes to the position during the move are overwritten.
        m_target->setPosition(m_start + m_delta * t);
    }
}

RefPtr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return RefPtr<FadeTo>(new FadeTo(duration, opacity), adopt);
}

void FadeTo::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(float t) {
    if (m_target) {
        // Floats let the difference be negative when fading out: 200 to 100 at t = 0.5 gives 150.
        float v = float(m_start) + (float(m_end) - float(m_start)) * t;
        m_target->setOpacity(uint8_t(std::clamp(std::lround(v), 0L, 255L)));
    }
}

RefPtr<DelayTime> DelayTime::create(float duration) {
    return RefPtr<DelayTime>(new DelayTime(duration), adopt);
}

RefPtr<CallFunc> CallFunc::create(std::function<void()> fn) {
    return RefPtr<CallFunc>(new CallFunc(std::move(fn)), adopt);
}

void CallFunc::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_done = false;
}

float CallFunc::step(float dt) {
    if (!m_done) {
        // Set before the call, so a callback that leads back into step does not run a second time.
        m_done = true;
        if (m_fn) {
            m_fn();
        }
    }
    // A call takes no time, so the whole dt is passed on.
    return dt;
}

RefPtr<Sequence> Sequence::create(std::vector<RefPtr<Action>> actions) {
    return RefPtr<Sequence>(new Sequence(std::move(actions)), adopt);
}

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    m_index = 0;
    if (!m_actions.empty()) {
        m_actions[0]->startWithTarget(target);
    }
}

float Sequence::step(float dt) {
    RefPtr<Sequence> keepAlive(this); // a callback inside may stop and drop this sequence
    float left = dt;
    // stop clears m_target, so a callback that stops this sequence ends the loop and the next
    // action is not started.
    while (m_index < m_actions.size() && m_target) {
        Action* current = m_actions[m_index];
        // One long frame can finish several actions: a delay of 0.1 stepped by 0.25 leaves about
        // 0.15 for the next one.
        left = current->step(left);
        if (!current->isDone()) {
            return 0;
        }
        ++m_index;
        if (m_index < m_actions.size() && m_target) {
            m_actions[m_index]->startWithTarget(m_target);
        }
    }
    return left;
}

void Sequence::stop() {
    if (m_index < m_actions.size()) {
        m_actions[m_index]->stop();
    }
    Action::stop();
}

float Sequence::duration() const {
    float d = 0;
    for (const auto& a : m_actions) {
        d += a->duration();
    }
    return d;
}

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) {
        return;
    }
    // Running an action that already runs restarts it.
    for (Entry& e : m_entries) {
        if (e.action.get() == action) {
            // The old entry is only marked, since add may be called from a callback while update
            // is walking the list by index.
            e.removed = true;
        }
    }
    m_entries.push_back({RefPtr<Action>(action), target, false});
    action->startWithTarget(target);
}

void ActionManager::remove(Action* action) {
    for (Entry& e : m_entries) {
        if (e.action.get() == action && !e.removed) {
            // The entry stays in the list until a later clean-up; the mark alone keeps it from
            // being stepped or counted.
            e.removed = true;
            e.action->stop();
        }
    }
}

void ActionManager::removeAllFromTarget(Node* target) {
    for (Entry& e : m_entries) {
        if (e.target == target && !e.removed) {
            e.removed = true;
            e.action->stop();
        }
    }
    // Erasing during an update would shift the entries under its index; update then does the
    // erasing itself.
    if (m_updating == 0) {
        std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
    }
}

void ActionManager::removeByTag(int tag, Node* target) {
    for (Entry& e : m_entries) {
        if (e.target == target && !e.removed && e.action->getTag() == tag) {
            e.removed = true;
            e.action->stop();
        }
    }
}

int ActionManager::countForTarget(const Node* target) const {
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [&](const Entry& e) { return !e.removed && e.target == target; }));
}

int ActionManager::runningCount() const {
    // The removed mark is tested first, so the node of a removed entry, which may be gone by now,
    // is not touched.
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const Entry& e) { return !e.removed && e.target->isRunning(); }));
}

void ActionManager::update(float dt) {
    // A counter rather than a flag, so that an update nested inside another leaves the erasing to
    // the outermost one.
    ++m_updating;
    // The count is fixed up front: actions added during this pass get their first step in the next
    // update.
    std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i) {
        // An action whose node is not running is passed over without losing its progress.
        if (m_entries[i].removed || !m_entries[i].target->isRunning()) {
            continue;
        }
        // This reference keeps the action alive through its step, even if the callback drops the
        // other ones.
        RefPtr<Action> action = m_entries[i].action;
        action->step(dt);
        // The step may have added entries (reallocating) or removed this one.
        if (!m_entries[i].removed && action->isDone()) {
            m_entries[i].removed = true;
            action->stop();
        }
    }
    --m_updating;
    if (m_updating == 0) {
        std::erase_if(m_entries, [](const Entry& e) { return e.removed; });
    }
}

void ActionManager::clear() {
    for (Entry& e : m_entries) {
        // Unlike remove, this does not call stop on the actions.
        e.removed = true;
    }
    if (m_updating == 0) {
        m_entries.clear();
    }
}

} // namespace engine
