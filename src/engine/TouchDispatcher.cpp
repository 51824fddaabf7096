/*
 * Offers each new touch to the listeners from front to back and remembers which of them claimed
 * it. Moves, ends and cancels then go through deliver to those claimers alone, wherever the finger
 * has gone, without ranking again. The ranking is rebuilt from the running scene whenever it is
 * asked for, so it follows changes to the node tree. touchBegan does not compare the position with
 * the owner's box; each onBegan decides that for itself.
 */
#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include <algorithm>
#include <unordered_map>

namespace engine {

RefPtr<TouchListener> TouchListener::create(Node* owner) {
    return RefPtr<TouchListener>(new TouchListener(owner), adopt);
}

TouchDispatcher& TouchDispatcher::instance() {
    static TouchDispatcher* dispatcher = new TouchDispatcher();
    return *dispatcher;
}

void TouchDispatcher::addListener(TouchListener* listener) {
    if (!listener) {
        return;
    }
    // A listener registered twice would be offered the same touch twice, so a repeat is ignored.
    for (auto& l : m_listeners) {
        if (l.get() == listener) {
            return;
        }
    }
    m_listeners.emplace_back(listener);
}

void TouchDispatcher::removeListener(TouchListener* listener) {
    std::erase_if(m_listeners, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    // Touches in progress hold their own references, so the listener has to leave those lists too
    // or it would go on receiving moves.
    for (auto& active : m_active) {
        std::erase_if(active.claimed, [&](const RefPtr<TouchListener>& l) { return l.get() == listener; });
    }
}

void TouchDispatcher::forgetOwner(const Node* node) {
    for (auto& l : m_listeners) {
        if (l->owner() == node) {
            l->detachOwner();
        }
    }
}

bool TouchDispatcher::pointReachesNode(const Node* node, Vec2 world) {
    // The walk starts at the parent, so a node's own clipping does not count. The edges are
    // inside: in an ancestor 100 wide, a local x of 100 passes and 100.5 does not.
    for (const Node* p = node ? node->getParent() : nullptr; p; p = p->getParent()) {
        if (p->clipsTouches()) {
            Vec2 local = p->convertToNodeSpace(world);
            Size s = p->getContentSize();
            if (local.x < 0 || local.y < 0 || local.x > s.width || local.y > s.height) {
                return false;
            }
        }
    }
    return true;
}

Node* TouchDispatcher::frontMostSwallowingOwnerAt(Vec2 world) {
    for (TouchListener* listener : listenersFrontToBack()) {
        Node* owner = listener->owner();
        if (listener->swallowsTouches() && owner->getWorldBoundingBox().containsPoint(world) &&
            pointReachesNode(owner, world)) {
            return owner;
        }
    }
    return nullptr;
}

std::vector<TouchListener*> TouchDispatcher::listenersFrontToBack() {
    std::vector<TouchListener*> result;
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) {
        return result;
    }
    // Listeners rank by their owner's place in the drawing order, front-most first.
    std::unordered_map<const Node*, std::size_t> drawIndex;
    // The size is read before the insertion, so nodes are numbered 0, 1, 2 in drawing order and a
    // higher number is nearer the front.
    scene->walkDrawOrder([&](Node* node) { drawIndex.emplace(node, drawIndex.size()); });
    std::vector<std::pair<std::size_t, TouchListener*>> ranked;
    for (auto& l : m_listeners) {
        const Node* owner = l->owner();
        if (!owner || !l->isEnabled() || !owner->isVisibleInTree()) {
            continue;
        }
        auto it = drawIndex.find(owner);
        if (it == drawIndex.end()) {
            continue; // not in the running scene
        }
        ranked.emplace_back(it->second, l.get());
    }
    // Being stable, the sort leaves listeners with the same owner in the order they were added:
    // indices 2, 5, 5 become 5, 5, 2 with the two fives unswapped.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& r : ranked) {
        result.push_back(r.second);
    }
    return result;
}

TouchDispatcher::ActiveTouch* TouchDispatcher::find(int id) {
    for (auto& a : m_active) {
        if (a.touch.id == id) {
            return &a;
        }
    }
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, Vec2 world) {
    if (find(id)) {
        touchCancelled(id); // a lost release: never let one finger hold two touches
    }
    ActiveTouch active;
    active.touch = Touch{id, world, world, world};
    std::vector<TouchListener*> candidates = listenersFrontToBack();
    // These references keep the raw pointers in candidates valid when a handler removes a listener
    // during the loop.
    std::vector<RefPtr<TouchListener>> keep(candidates.begin(), candidates.end());
    for (TouchListener* l : candidates) {
        // Checked again here because an earlier handler in this loop may have destroyed the owner.
        if (!l->owner() || !l->onBegan) {
            continue;
        }
        if (l->onBegan(active.touch)) {
            active.claimed.emplace_back(l);
            if (l->swallowsTouches()) {
                break;
            }
        }
    }
    // A touch nobody claimed is not stored, so deliver finds nothing for its later events and
    // returns. The touch also becomes active only after the handlers have run.
    if (!active.claimed.empty()) {
        m_active.push_back(std::move(active));
    }
}

void TouchDispatcher::deliver(int id, const Vec2* world, Phase phase) {
    ActiveTouch* active = find(id);
    if (!active) {
        return;
    }
    // A move from (10, 10) to (14, 10) hands over both points. A cancel brings no position, so the
    // listeners get the last known locations.
    if (world) {
        active->touch.previousLocation = active->touch.location;
        active->touch.location = *world;
    }
    // Listeners may add or remove listeners and touches: work on copies.
    Touch touch = active->touch;
    auto claimed = active->claimed;
    if (phase != Phase::Moved) {
        // Forgotten before the handlers run, so one that calls cancelAll does not cancel this
        // touch a second time. The erase also invalidates the active pointer, so only the copies
        // are used from here on.
        std::erase_if(m_active, [&](const ActiveTouch& a) { return a.touch.id == id; });
    }
    for (auto& l : claimed) {
        if (!l->owner()) {
            continue;
        }
        const auto& handler = phase == Phase::Moved   ? l->onMoved
                              : phase == Phase::Ended ? l->onEnded
                                                      : l->onCancelled;
        if (handler) {
            handler(touch);
        }
    }
}

void TouchDispatcher::touchMoved(int id, Vec2 world) {
    deliver(id, &world, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, Vec2 world) {
    deliver(id, &world, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id) {
    deliver(id, nullptr, Phase::Cancelled);
}

void TouchDispatcher::cancelAll() {
    // Takes the front one afresh each time because handlers may change the list. Each cancel
    // removes its touch before calling anyone, which moves the loop forward.
    while (!m_active.empty()) {
        touchCancelled(m_active.front().touch.id);
    }
}

} // namespace engine
