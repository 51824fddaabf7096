#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"

#include <functional>
#include <vector>

namespace engine {

class Node;

// One finger (or the mouse) in world coordinates.
struct Touch {
    int id = 0;
    Vec2 location;
    Vec2 previousLocation;
    Vec2 startLocation;
};

// A one-by-one touch listener attached to a node. The dispatcher offers a new touch to the
// listeners front-most first (the order the scene is drawn, reversed); a listener that
// claims the touch in onBegan gets its moves, end and cancel. A swallowing listener that
// claims a touch hides it from the listeners behind it.
class TouchListener : public Ref {
public:
    static RefPtr<TouchListener> create(Node* owner);

    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool swallowsTouches() const { return m_swallow; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }
    Node* owner() const { return m_owner; }
    // The owner clears this when it goes away.
    void detachOwner() { m_owner = nullptr; }

private:
    explicit TouchListener(Node* owner) : m_owner(owner) {}
    Node* m_owner = nullptr;
    bool m_swallow = true;
    bool m_enabled = true;
};

// Turns touch events into listener calls. The platform layer (SDL events, the automation
// driver, tests) is the only caller of began/moved/ended/cancelled.
class TouchDispatcher {
public:
    static TouchDispatcher& instance();

    void addListener(TouchListener* listener);
    void removeListener(TouchListener* listener);
    // A node going away: its listeners stay registered until their holder removes them, but no
    // longer point at it (and so never take a touch again).
    void forgetOwner(const Node* node);

    void touchBegan(int id, Vec2 world);
    void touchMoved(int id, Vec2 world);
    void touchEnded(int id, Vec2 world);
    void touchCancelled(int id);
    // Cancels every active touch (scene changes, losing focus).
    void cancelAll();
    bool hasActiveTouches() const { return !m_active.empty(); }

    // The owner of the front-most swallowing listener whose node covers `world` (shown, enabled,
    // not cut away by a clipping ancestor): the node a finger put down there would most likely
    // reach. Null when no such listener is there.
    Node* frontMostSwallowingOwnerAt(Vec2 world);

    // True when `world` is inside every clipping ancestor of `node`.
    static bool pointReachesNode(const Node* node, Vec2 world);

private:
    struct ActiveTouch {
        Touch touch;
        std::vector<RefPtr<TouchListener>> claimed;
    };
    enum class Phase { Moved, Ended, Cancelled };
    ActiveTouch* find(int id);
    // Hands a claimed touch's move, end or cancel to its listeners; `world` is the new
    // location (none for a cancel). Ends and cancels forget the touch first.
    void deliver(int id, const Vec2* world, Phase phase);
    std::vector<TouchListener*> listenersFrontToBack();

    std::vector<RefPtr<TouchListener>> m_listeners;
    std::vector<ActiveTouch> m_active;
};

} // namespace engine
