/*
 * Keeps the scene tree: parent and child links, placement, lifecycle, hit testing and the drawing
 * walk. A setter does not draw; it reports damage to the Director and tells the ancestors, so that
 * pictures kept by clipping nodes are renewed. Drawing goes from visit through visitContent to the
 * children, passing transform and opacity down and collecting the covered pixels on the way up.
 * Parents own their children through RefPtr, while the link back is a plain pointer that has to be
 * cleared by hand.
 */
#include "engine/Node.h"

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

#include <algorithm>
#include <cassert>

namespace engine {

// Shared by all nodes, so numbers are comparable between any two siblings; sortChildren uses them
// to order equal z values.
static unsigned s_arrivalCounter = 0;

Node::Node() = default;

// The director, action manager, scheduler and touch dispatcher know this node by its raw address,
// so each has to forget it before the memory goes. Children may outlive the node through other
// references, hence their parent links are cleared as well.
Node::~Node() {
    Director& director = Director::getInstance();
    if (m_damageQueued) {
        director.forgetDamage(this);
    }
    director.getActionManager().removeAllFromTarget(this);
    director.getScheduler().unscheduleAll(this);
    TouchDispatcher::instance().forgetOwner(this);
    for (auto& child : m_children) {
        child->m_parent = nullptr;
    }
}

RefPtr<Node> Node::create() {
    return createWith<Node>();
}

void Node::markSceneDirty() {
    Director::getInstance().markDirty();
}

// Starts the walk at this node itself, unlike markPlacementChanged, because a picture the node
// keeps of its own children is stale too.
void Node::markChanged() {
    Director::getInstance().addDamage(this);
    for (Node* n = this; n; n = n->m_parent) {
        n->onSubtreeChanged();
    }
}

// Where a node sits, how large or how opaque it is drawn changes its ancestors' pictures
// but not the picture a clipping node keeps of its own children.
void Node::markPlacementChanged() {
    Director::getInstance().addDamage(this);
    for (Node* n = m_parent; n; n = n->m_parent) {
        n->onSubtreeChanged();
    }
}

void Node::setPosition(Vec2 position) {
    if (position == m_position) {
        return;
    }
    m_position = position;
    markPlacementChanged();
}

void Node::setAnchorPoint(Vec2 anchor) {
    if (anchor == m_anchor) {
        return;
    }
    m_anchor = anchor;
    markPlacementChanged();
}

void Node::setContentSize(Size size) {
    if (size == m_contentSize) {
        return;
    }
    m_contentSize = size;
    onTransformChanged();
    markChanged();
}

void Node::setScale(float sx, float sy) {
    if (sx == m_scaleX && sy == m_scaleY) {
        return;
    }
    m_scaleX = sx;
    m_scaleY = sy;
    onTransformChanged();
    markPlacementChanged();
}

void Node::setVisible(bool visible) {
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    markPlacementChanged();
}

void Node::setOpacity(uint8_t opacity) {
    if (opacity == m_opacity) {
        return;
    }
    m_opacity = opacity;
    markPlacementChanged();
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    m_cascadeOpacity = enabled;
    markChanged();
}

void Node::setColor(Color3B color) {
    if (color == m_color) {
        return;
    }
    m_color = color;
    markChanged();
}

void Node::addChild(Node* child) {
    addChild(child, child ? child->m_zOrder : 0);
}

void Node::addChild(Node* child, int zOrder) {
    addChild(child, zOrder, child ? child->m_tag : -1);
}

void Node::addChild(Node* child, int zOrder, int tag) {
    assert(child && "addChild was given no node");
    assert(!child->m_parent && "addChild was given a node that already has a parent; remove it first");
    assert(child != this && "a node cannot be its own child");
    if (!child || child->m_parent || child == this) {
        return;
    }
    child->m_zOrder = zOrder;
    child->m_tag = tag;
    child->m_arrival = ++s_arrivalCounter;
    child->m_parent = this;
    m_children.emplace_back(child);
    m_childrenNeedSort = true;
    // The links are complete before onEnter runs, so the child can already reach its parent from
    // there. Under a parent that is not running, the child waits for the parent's own onEnter.
    if (m_running) {
        child->onEnter();
    }
    markChanged();
}

void Node::removeChild(Node* child) {
    if (!child || child->m_parent != this) {
        return;
    }
    // The list may hold the last reference, so this one keeps the child alive until the function
    // returns.
    RefPtr<Node> keep(child);
    if (child->m_running) {
        child->onExit();
    }
    child->m_parent = nullptr;
    // Searched only after onExit, since an override may change m_children and invalidate an
    // iterator taken earlier.
    auto it =
        std::find_if(m_children.begin(), m_children.end(), [&](const RefPtr<Node>& c) { return c == child; });
    if (it != m_children.end()) {
        m_children.erase(it);
    }
    markChanged();
}

void Node::removeAllChildren() {
    // onExit overrides may change the list during the loop, so it runs over a copy. removeChild
    // ignores a child that has left meanwhile, and one added meanwhile stays.
    auto snapshot = m_children;
    for (auto& child : snapshot) {
        removeChild(child);
    }
}

void Node::removeFromParent() {
    if (m_parent) {
        // If the parent held the last reference, this node is destroyed before removeChild
        // returns, so no member may be touched after the call.
        m_parent->removeChild(this);
    }
}

// Returns the first match in list order, looking at direct children only. Since -1 is the default
// tag, asking for -1 finds the first untagged child.
Node* Node::getChildByTag(int tag) const {
    for (const auto& child : m_children) {
        if (child->m_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (const auto& child : m_children) {
        if (child->m_name == name) {
            return child;
        }
    }
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    if (z == m_zOrder) {
        return;
    }
    m_zOrder = z;
    // The list is only flagged here; the sort waits for the next walk or onEnter, so many changes
    // cost one sort.
    if (m_parent) {
        m_parent->m_childrenNeedSort = true;
    }
    markPlacementChanged();
}

void Node::sortChildren() {
    if (!m_childrenNeedSort) {
        return;
    }
    std::stable_sort(m_children.begin(), m_children.end(), [](const RefPtr<Node>& a, const RefPtr<Node>& b) {
        if (a->m_zOrder != b->m_zOrder) {
            return a->m_zOrder < b->m_zOrder;
        }
        return a->m_arrival < b->m_arrival;
    });
    m_childrenNeedSort = false;
}

Transform Node::nodeToParentTransform() const {
    Transform t;
    t.sx = m_scaleX;
    t.sy = m_scaleY;
    // Scaling happens around the anchor: with x 100, anchor 0.5, width 40 and scale 2, the left
    // edge lands at 100 - 0.5 * 40 * 2 = 60.
    t.tx = m_position.x - m_anchor.x * m_contentSize.width * m_scaleX;
    t.ty = m_position.y - m_anchor.y * m_contentSize.height * m_scaleY;
    return t;
}

Transform Node::nodeToWorldTransform() const {
    Transform t = nodeToParentTransform();
    for (const Node* p = m_parent; p; p = p->m_parent) {
        t = p->nodeToParentTransform().then(t);
    }
    return t;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return nodeToWorldTransform().applyInverse(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Rect Node::getBoundingBox() const {
    return nodeToParentTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

Rect Node::getWorldBoundingBox() const {
    return nodeToWorldTransform().applyRect(Rect(0, 0, m_contentSize.width, m_contentSize.height));
}

bool Node::isVisibleInTree() const {
    if (!m_running) {
        return false;
    }
    for (const Node* n = this; n; n = n->m_parent) {
        if (!n->m_visible) {
            return false;
        }
    }
    return true;
}

Node* Node::hitTest(Vec2 worldPoint, Vec2* localOut) {
    if (!m_visible) {
        return nullptr;
    }
    Vec2 local = convertToNodeSpace(worldPoint);
    bool inside =
        local.x >= 0 && local.y >= 0 && local.x <= m_contentSize.width && local.y <= m_contentSize.height;
    // A miss on a clipping node ends the search for its whole subtree; without clipping, children
    // that reach beyond the node's bounds can still be hit.
    if (clipsTouches() && !inside) {
        return nullptr;
    }
    // Front to back is the drawing order reversed; the node itself ranks among its children
    // as it is drawn among them.
    std::vector<Node*> order;
    order.reserve(m_children.size() + 1);
    forEachInDrawOrder([&](Node* child) { order.push_back(child); }, [&] { order.push_back(this); });
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        if (*it == this) {
            // Edges count as inside, so a node without size would match a point exactly on its
            // origin; the size test rules that out.
            if (inside && m_contentSize.width > 0 && m_contentSize.height > 0) {
                if (localOut) {
                    *localOut = local;
                }
                return this;
            }
            continue;
        }
        if (Node* hit = (*it)->hitTest(worldPoint, localOut)) {
            return hit;
        }
    }
    return nullptr;
}

void Node::onEnter() {
    // Set first, so that a child added while the walk is going on is entered by addChild itself,
    // as the snapshot does not hold it.
    m_running = true;
    sortChildren();
    auto snapshot = m_children;
    for (auto& child : snapshot) {
        if (child->m_parent == this && !child->m_running) {
            child->onEnter();
        }
    }
    markChanged();
}

void Node::onExit() {
    auto snapshot = m_children;
    for (auto& child : snapshot) {
        if (child->m_parent == this && child->m_running) {
            child->onExit();
        }
    }
    m_running = false;
    markChanged();
}

Action* Node::runAction(Action* action) {
    assert(action && "runAction was given no action");
    Director::getInstance().getActionManager().add(action, this);
    return action;
}

void Node::stopAction(Action* action) {
    Director::getInstance().getActionManager().remove(action);
}

void Node::stopAllActions() {
    Director::getInstance().getActionManager().removeAllFromTarget(this);
}

void Node::stopActionByTag(int tag) {
    Director::getInstance().getActionManager().removeByTag(tag, this);
}

int Node::getNumberOfRunningActions() const {
    return Director::getInstance().getActionManager().countForTarget(this);
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    ScheduleRepeat repeat, float delay) {
    // The callback is registered under this node and the key, which lets the destructor drop
    // whatever is still pending.
    Director::getInstance().getScheduler().schedule(this, key, std::move(callback), interval,
                                                    repeat == ScheduleRepeat::Once, delay);
}

void Node::scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key) {
    Director::getInstance().getScheduler().schedule(this, key, std::move(callback), 0, true, delay);
}

void Node::unschedule(const std::string& key) {
    Director::getInstance().getScheduler().unschedule(this, key);
}

void Node::unscheduleAllCallbacks() {
    Director::getInstance().getScheduler().unscheduleAll(this);
}

bool Node::isScheduled(const std::string& key) const {
    return Director::getInstance().getScheduler().isScheduled(this, key);
}

void Node::visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    // Coverage is set aside and started empty, so the stored box belongs to this subtree alone;
    // endCoverage then adds it to the parent's.
    PixelBox outer = renderer.beginCoverage();
    visitContent(renderer, parentToWorld, parentOpacity);
    m_coverage = renderer.endCoverage(outer);
}

void Node::visitContent(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!m_visible) {
        return;
    }
    Transform world = parentToWorld.then(nodeToParentTransform());
    // Opacities multiply in the 0 to 255 range: 128 under a parent's 128 gives 128 * 128 / 255 =
    // 64. A node without cascading passes 255 on, so its children ignore its own opacity and that
    // of the nodes above.
    uint8_t displayed = uint8_t(unsigned(m_opacity) * parentOpacity / 255);
    uint8_t forChildren = m_cascadeOpacity ? displayed : 255;
    forEachInDrawOrder([&](Node* child) { child->visit(renderer, world, forChildren); },
                       [&] { draw(renderer, world, displayed); });
}

} // namespace engine
