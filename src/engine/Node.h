#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "engine/Renderer.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Action;

enum class ScheduleRepeat { Forever, Once };

// A node of the scene graph. Positions are in the parent's coordinates, y grows upward,
// the anchor point (0..1 of the content size) is the spot that `position` places.
//
// Lifecycle: onEnter runs on the node first and then on its children; onExit runs on the
// children first and then on the node. A walk over the children works on a snapshot, so a
// child added during the walk is not visited and a child removed is skipped.
class Node : public Ref {
public:
    static RefPtr<Node> create();
    ~Node() override;

    // Geometry
    void setPosition(Vec2 position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    Vec2 getPosition() const { return m_position; }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2(x, m_position.y)); }
    void setPositionY(float y) { setPosition(Vec2(m_position.x, y)); }
    void setAnchorPoint(Vec2 anchor);
    Vec2 getAnchorPoint() const { return m_anchor; }
    virtual void setContentSize(Size size);
    Size getContentSize() const { return m_contentSize; }
    void setScale(float scale) { setScale(scale, scale); }
    void setScale(float sx, float sy);
    void setScaleX(float sx) { setScale(sx, m_scaleY); }
    void setScaleY(float sy) { setScale(m_scaleX, sy); }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }

    // Identity and appearance
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }
    void setName(std::string name) { m_name = std::move(name); }
    const std::string& getName() const { return m_name; }
    virtual void setVisible(bool visible);
    bool isVisible() const { return m_visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return m_opacity; }
    // When on, children are drawn with this node's opacity multiplied into theirs.
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    virtual void setColor(Color3B color);
    Color3B getColor() const { return m_color; }

    // Children, kept in z-order (equal z: order of insertion).
    void addChild(Node* child);
    void addChild(Node* child, int zOrder);
    void addChild(Node* child, int zOrder, int tag);
    void removeChild(Node* child);
    void removeAllChildren();
    void removeFromParent();
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    const std::vector<RefPtr<Node>>& getChildren() const { return m_children; }
    std::size_t getChildrenCount() const { return m_children.size(); }
    Node* getParent() const { return m_parent; }
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return m_zOrder; }

    // Coordinates
    Transform nodeToParentTransform() const;
    Transform nodeToWorldTransform() const;
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    // The content rectangle in the parent's coordinates.
    Rect getBoundingBox() const;
    // The content rectangle in world coordinates.
    Rect getWorldBoundingBox() const;
    // True when the node and all its ancestors are visible and it is in the running tree.
    bool isVisibleInTree() const;
    // Front-most visible descendant (or this node) whose content contains the point;
    // `localOut` receives the point in that node's coordinates. Null when nothing is hit.
    Node* hitTest(Vec2 worldPoint, Vec2* localOut = nullptr);

    // Lifecycle
    virtual void onEnter();
    virtual void onExit();
    bool isRunning() const { return m_running; }

    // Actions run only while the node is running.
    Action* runAction(Action* action);
    void stopAction(Action* action);
    void stopAllActions();
    void stopActionByTag(int tag);
    int getNumberOfRunningActions() const;

    // Scheduled callbacks run only while the node is running. A key names the callback
    // for unscheduling; scheduling an existing key replaces it.
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0,
                  ScheduleRepeat repeat = ScheduleRepeat::Forever, float delay = 0);
    void scheduleOnce(std::function<void(float)> callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;

    // Drawing order: the one order in which drawing, clipping, touch ranking and the
    // automation driver see the tree. At each level the shown children with a negative
    // z-order come first, then the node itself, then the other shown children; equal
    // z-orders keep the order the children were added in. A hidden child is left out with
    // its whole subtree. The visitors must not add, remove or reorder this node's children.
    //
    // `child(Node*)` is called for each shown child and `self()` once, in that order.
    template <typename ChildVisitor, typename SelfVisitor>
    void forEachInDrawOrder(ChildVisitor&& child, SelfVisitor&& self);
    // Every node of the subtree that is drawn, back to front (the order above, applied all
    // the way down); nothing when this node is hidden.
    template <typename Visitor> void walkDrawOrder(Visitor&& visit);

    // Drawing: draws the node and its subtree (visitContent) and remembers what that covered
    // on the frame, so that a later change knows which pixels its old picture took.
    void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity);
    virtual void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {}
    // The pixels the subtree covered on the frame the last time it was drawn (empty when it
    // drew nothing).
    const PixelBox& lastCoverage() const { return m_coverage; }

    // Touch clipping: a node that clips reports touches outside its own content as misses
    // for everything below it (list views and clipping nodes).
    virtual bool clipsTouches() const { return false; }

    // Marks the picture as changed so the next frame draws.
    static void markSceneDirty();
    // Marks the picture as changed because of this node: the next frame draws, and every
    // clipping ancestor knows that the picture it keeps of its children is stale.
    void markChanged();
    // The same for a change of where or how the node itself is placed (position, scale,
    // visibility, opacity, z-order).
    void markPlacementChanged();

protected:
    Node();
    // The walk itself; virtual so that a node that composes its children (a clipping node
    // drawing them into a target texture) can take it over. Overrides keep the visibility rule.
    virtual void visitContent(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity);
    // Told when this node or one of its descendants changed what it draws.
    virtual void onSubtreeChanged() {}
    virtual bool init() { return true; }
    // Called when the content size, scale or position changes; labels re-layout here.
    virtual void onTransformChanged() {}
    void sortChildren();

    template <typename T, typename... Args> static RefPtr<T> createWith(Args&&... args) {
        RefPtr<T> node(new T(), adopt);
        if (!node->init(std::forward<Args>(args)...)) {
            return nullptr;
        }
        return node;
    }

private:
    Vec2 m_position;
    Vec2 m_anchor;
    Size m_contentSize;
    float m_scaleX = 1;
    float m_scaleY = 1;
    int m_tag = -1;
    std::string m_name;
    bool m_visible = true;
    uint8_t m_opacity = 255;
    bool m_cascadeOpacity = false;
    Color3B m_color = Color3B::WHITE;
    int m_zOrder = 0;
    unsigned m_arrival = 0;
    bool m_running = false;
    Node* m_parent = nullptr;
    std::vector<RefPtr<Node>> m_children;
    bool m_childrenNeedSort = false;
    PixelBox m_coverage;
    // Set while the director holds this node among the changes of the coming frame.
    bool m_damageQueued = false;
    friend class Director;
};

template <typename ChildVisitor, typename SelfVisitor>
void Node::forEachInDrawOrder(ChildVisitor&& child, SelfVisitor&& self) {
    sortChildren();
    // Indices are checked on every step so that a careless visitor cannot run past the end.
    // The node and the child being visited are held for the visit, so a visitor that removes
    // either from the tree never leaves the walk reading a released node.
    RefPtr<Node> keepSelf(this);
    std::size_t i = 0;
    for (; i < m_children.size() && m_children[i]->m_zOrder < 0; ++i) {
        if (m_children[i]->m_visible) {
            RefPtr<Node> keep = m_children[i];
            child(keep.get());
        }
    }
    self();
    for (; i < m_children.size(); ++i) {
        if (m_children[i]->m_visible) {
            RefPtr<Node> keep = m_children[i];
            child(keep.get());
        }
    }
}

template <typename Visitor> void Node::walkDrawOrder(Visitor&& visit) {
    if (!m_visible) {
        return;
    }
    forEachInDrawOrder([&](Node* child) { child->walkDrawOrder(visit); }, [&] { visit(this); });
}

} // namespace engine
