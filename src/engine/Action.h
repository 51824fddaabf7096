#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

// Something that changes a node over time. An action runs on one node at a time;
// running it again restarts it from its current state.
class Action : public Ref {
public:
    virtual void startWithTarget(Node* target);
    // Advances by dt seconds; returns the seconds left over once the action is done.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    virtual void stop() { m_target = nullptr; }
    virtual float duration() const { return 0; }
    Node* target() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    Node* m_target = nullptr;
    int m_tag = -1;
};

// An action with a duration that interpolates from 0 to 1.
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return m_elapsed >= m_duration; }
    float duration() const override { return m_duration; }

protected:
    explicit IntervalAction(float duration) : m_duration(duration < 0 ? 0 : duration) {}
    virtual void update(float t) = 0;
    float m_duration = 0;
    float m_elapsed = 0;
    bool m_started = false;
};

class MoveTo : public IntervalAction {
public:
    static RefPtr<MoveTo> create(float duration, Vec2 position);
    void startWithTarget(Node* target) override;

protected:
    MoveTo(float duration, Vec2 position) : IntervalAction(duration), m_end(position) {}
    void update(float t) override;
    Vec2 m_start;
    Vec2 m_end;
};

class MoveBy : public IntervalAction {
public:
    static RefPtr<MoveBy> create(float duration, Vec2 delta);
    void startWithTarget(Node* target) override;

protected:
    MoveBy(float duration, Vec2 delta) : IntervalAction(duration), m_delta(delta) {}
    void update(float t) override;
    Vec2 m_start;
    Vec2 m_delta;
};

class FadeTo : public IntervalAction {
public:
    static RefPtr<FadeTo> create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;

protected:
    FadeTo(float duration, uint8_t opacity) : IntervalAction(duration), m_end(opacity) {}
    void update(float t) override;
    uint8_t m_start = 0;
    uint8_t m_end = 0;
};

class DelayTime : public IntervalAction {
public:
    static RefPtr<DelayTime> create(float duration);

protected:
    explicit DelayTime(float duration) : IntervalAction(duration) {}
    void update(float) override {}
};

class CallFunc : public Action {
public:
    static RefPtr<CallFunc> create(std::function<void()> fn);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return m_done; }

protected:
    explicit CallFunc(std::function<void()> fn) : m_fn(std::move(fn)) {}
    std::function<void()> m_fn;
    bool m_done = false;
};

// Runs its actions one after another; time left over by one flows into the next.
class Sequence : public Action {
public:
    static RefPtr<Sequence> create(std::vector<RefPtr<Action>> actions);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return m_index >= m_actions.size(); }
    void stop() override;
    float duration() const override;

protected:
    explicit Sequence(std::vector<RefPtr<Action>> actions) : m_actions(std::move(actions)) {}
    std::vector<RefPtr<Action>> m_actions;
    std::size_t m_index = 0;
};

// Holds the running actions of every node and advances those whose node is running.
class ActionManager {
public:
    void add(Action* action, Node* target);
    void remove(Action* action);
    void removeAllFromTarget(Node* target);
    void removeByTag(int tag, Node* target);
    int countForTarget(const Node* target) const;
    // Actions of running nodes.
    int runningCount() const;
    void update(float dt);
    void clear();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target = nullptr;
        bool removed = false;
    };
    std::vector<Entry> m_entries;
    int m_updating = 0;
};

} // namespace engine
