/*
 * Turns the stencil into a world-space polygon on each visit, draws the children and the node's
 * own content into an offscreen texture sized to that polygon's pixel box, clears what lies
 * outside it, and draws the texture on the screen. A key of polygon offsets, scale and opacities,
 * together with a stale flag, decides whether the kept texture can be drawn again without visiting
 * the children. Setting a stencil refits the content size, and so does each visit of a visible
 * node. Releasing the picture drops the texture and sets the flag, so the next visit that gets as
 * far as drawing builds both again.
 */
#include "engine/ClippingNode.h"

#include "engine/DrawNode.h"
#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

RefPtr<ClippingNode> ClippingNode::create() {
    return createWith<ClippingNode>(nullptr);
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    return createWith<ClippingNode>(stencil);
}

bool ClippingNode::init(Node* stencil) {
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    m_stencil = stencil;
    // Only one stencil source is in force at a time. With a null stencil both are now empty, so
    // the polygon has no points and nothing is drawn.
    m_polygon.clear();
    fitContentToStencil(stencilPolygon());
    markChanged();
}

void ClippingNode::setStencilPolygon(std::vector<Vec2> points) {
    // The node has to go, because stencilPolygon() prefers it to the points.
    m_stencil = nullptr;
    m_polygon = std::move(points);
    fitContentToStencil(m_polygon);
    markChanged();
}

std::vector<Vec2> ClippingNode::stencilPolygon() const {
    if (!m_stencil) {
        return m_polygon;
    }
    auto* drawNode = dynamic_cast<DrawNode*>(m_stencil.get());
    std::vector<Vec2> points;
    if (drawNode) {
        points = drawNode->firstFilledPolygon();
    } else {
        // Any other node stands for its content rectangle.
        Size s = m_stencil->getContentSize();
        points = {{0, 0}, {s.width, 0}, {s.width, s.height}, {0, s.height}};
    }
    // Both branches give points in the stencil's own coordinates; its transform brings them into
    // this node's, where points given directly already are.
    Transform toClip = m_stencil->nodeToParentTransform();
    for (Vec2& p : points) {
        p = toClip.apply(p);
    }
    return points;
}

void ClippingNode::fitContentToStencil(const std::vector<Vec2>& polygon) {
    // Starting from 0 measures from the node's origin: points spanning x from -5 to 20 give a
    // width of 20, not 25.
    float maxX = 0;
    float maxY = 0;
    for (const Vec2& p : polygon) {
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
    }
    setContentSize(polygon.size() >= 3 ? Size(maxX, maxY) : Size());
}

bool ClippingNode::PictureKey::sameAs(const PictureKey& other) const {
    // Scale and opacity must match exactly; only the offsets below have a tolerance.
    if (scaleX != other.scaleX || scaleY != other.scaleY || opacity != other.opacity ||
        childOpacity != other.childOpacity || polygonOffsets.size() != other.polygonOffsets.size()) {
        return false;
    }
    for (std::size_t i = 0; i < polygonOffsets.size(); ++i) {
        if (std::fabs(polygonOffsets[i].x - other.polygonOffsets[i].x) > 1e-3f ||
            std::fabs(polygonOffsets[i].y - other.polygonOffsets[i].y) > 1e-3f) {
            return false;
        }
    }
    return true;
}

void ClippingNode::visitContent(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) {
    if (!isVisible()) {
        return;
    }
    std::vector<Vec2> polygon = stencilPolygon();
    // A stencil node redrawn after it was set (a tile that grew) keeps the touch area in step
    // with what shows.
    fitContentToStencil(polygon);
    if (polygon.size() < 3) {
        return;
    }
    Transform world = parentToWorld.then(nodeToParentTransform());
    // Integer division rounds down: 128 under a parent at 128 gives 16384 / 255 = 64.
    uint8_t displayed = uint8_t(unsigned(getOpacity()) * parentOpacity / 255);
    // Without cascading the children draw at full opacity, while the node's own draw still uses
    // `displayed`.
    uint8_t forChildren = isCascadeOpacityEnabled() ? displayed : 255;

    // Consecutive repeats (a closing point equal to the first) carry no edge.
    std::vector<Vec2> worldPolygon;
    worldPolygon.reserve(polygon.size());
    for (const Vec2& p : polygon) {
        Vec2 w = world.apply(p);
        if (worldPolygon.empty() || !(worldPolygon.back() == w)) {
            worldPolygon.push_back(w);
        }
    }
    // The loop compares neighbours only, so the closing point is checked against the first one
    // here.
    if (worldPolygon.size() > 1 && worldPolygon.front() == worldPolygon.back()) {
        worldPolygon.pop_back();
    }
    if (worldPolygon.size() < 3) {
        return;
    }
    float minX = worldPolygon[0].x;
    float maxX = minX;
    float minY = worldPolygon[0].y;
    float maxY = minY;
    for (const Vec2& p : worldPolygon) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The box grows outwards to whole pixels: x from 10.4 to 50.2 gives x0 = 10 and width 51 - 10
    // = 41. The polygon keeps its offset of 0.4 inside the texture.
    float x0 = std::floor(minX);
    float y0 = std::floor(minY);
    int width = int(std::ceil(maxX) - x0);
    int height = int(std::ceil(maxY) - y0);
    if (width <= 0 || height <= 0) {
        return;
    }
    bool newTarget = false;
    // A texture belongs to the renderer that made it, so another renderer needs a new one even at
    // the same size.
    if (!m_target || m_target->width() != width || m_target->height() != height ||
        m_targetOwner != renderer.sdl()) {
        m_target = Texture::createTarget(renderer.sdl(), width, height);
        m_targetOwner = renderer.sdl();
        newTarget = true;
        // With no texture kept, the next visit tries to create it again.
        if (!m_target) {
            return;
        }
    }
    Rect bounds(x0, y0, float(width), float(height));

    PictureKey key;
    key.polygonOffsets.reserve(worldPolygon.size());
    for (const Vec2& p : worldPolygon) {
        // Offsets from the corner make the key blind to whole-pixel moves: a shift from 10.4 to
        // 11.4 leaves 0.4, and the picture is reused.
        key.polygonOffsets.push_back(p - bounds.origin);
    }
    key.scaleX = world.sx;
    key.scaleY = world.sy;
    key.opacity = displayed;
    key.childOpacity = forChildren;
    // A new texture holds no picture yet, so it is drawn even when the key matches.
    if (newTarget || m_pictureStale || !key.sameAs(m_pictureKey)) {
        renderer.pushTarget(m_target, bounds.origin);
        forEachInDrawOrder([&](Node* child) { child->visit(renderer, world, forChildren); },
                           [&] { draw(renderer, world, displayed); });
        // This must come before popTarget(), while the offscreen texture is still the one drawn
        // to.
        renderer.clearOutsideConvexPolygon(worldPolygon, bounds);
        renderer.popTarget();
        m_pictureKey = std::move(key);
        m_pictureStale = false;
        ++m_renderCount;
    }
    // Opacity is already in the picture's pixels; anything below 255 here would apply it twice.
    renderer.drawTexture(m_target, Rect(), bounds, Color3B::WHITE, 255);
}

void ClippingNode::onExit() {
    Node::onExit();
    // Off the screen the picture only holds memory (a covered overview's tiles are megabytes).
    releasePicture();
}

void ClippingNode::releasePicture() {
    m_target = nullptr;
    m_pictureStale = true;
}

// Walks the children recursively and accepts null. A stencil is not a child, so clipping nodes
// inside one are not reached.
void ClippingNode::releasePictures(Node* root) {
    if (!root) {
        return;
    }
    if (auto* clipping = dynamic_cast<ClippingNode*>(root)) {
        clipping->releasePicture();
    }
    for (const RefPtr<Node>& child : root->getChildren()) {
        releasePictures(child.get());
    }
}

} // namespace engine
