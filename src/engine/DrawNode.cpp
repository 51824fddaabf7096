/*
 * Keeps a list of shapes in the node's own coordinates and replays it on each draw. The public
 * drawing calls turn polygons, rectangles, circles and segments into one Shape form and pass it
 * through add(), so the change notice is raised in one place. draw() then maps the points to world
 * space and hands fills and outlines to the renderer.
 */
#include "engine/DrawNode.h"

#include "engine/Renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

RefPtr<DrawNode> DrawNode::create() {
    return createWith<DrawNode>();
}

// Shapes with fewer than two points are dropped without a change notice, as they have neither an
// edge nor an area.
void DrawNode::add(Shape shape) {
    if (shape.points.size() < 2) {
        return;
    }
    m_shapes.push_back(std::move(shape));
    markChanged();
}

void DrawNode::drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth,
                           Color4B borderColor) {
    add(Shape{points, fill, std::max(0.f, borderWidth), borderColor, true});
}

void DrawNode::drawSolidPolygon(const std::vector<Vec2>& points, Color4B fill) {
    drawPolygon(points, fill, 0, Color4B(0, 0, 0, 0));
}

void DrawNode::drawSolidRect(Vec2 origin, Vec2 destination, Color4B fill) {
    // The corners run round the outline: (1,2) to (5,4) gives (1,2), (5,2), (5,4), (1,4). Another
    // order would make the edges cross.
    drawSolidPolygon({origin, {destination.x, origin.y}, destination, {origin.x, destination.y}}, fill);
}

std::vector<Vec2> DrawNode::circlePoints(Vec2 center, float radius, unsigned segments) {
    segments = std::max(3u, segments);
    std::vector<Vec2> points;
    points.reserve(segments);
    for (unsigned i = 0; i < segments; ++i) {
        // With 4 segments and radius 10 about the origin the points lie at (10,0), (0,10),
        // (-10,0), (0,-10). The start is not repeated at the end, because closed joins them.
        float angle = 2 * std::numbers::pi_v<float> * float(i) / float(segments);
        points.emplace_back(center.x + radius * std::cos(angle), center.y + radius * std::sin(angle));
    }
    return points;
}

void DrawNode::drawSolidCircle(Vec2 center, float radius, unsigned segments, Color4B fill) {
    drawSolidPolygon(circlePoints(center, radius, segments), fill);
}

void DrawNode::drawCircle(Vec2 center, float radius, unsigned segments, float lineWidth, Color4B color) {
    add(Shape{circlePoints(center, radius, segments), Color4B(0, 0, 0, 0), lineWidth, color, true});
}

void DrawNode::drawSegment(Vec2 from, Vec2 to, float width, Color4B color) {
    add(Shape{{from, to}, Color4B(0, 0, 0, 0), width, color, false});
}

void DrawNode::clear() {
    if (!m_shapes.empty()) {
        m_shapes.clear();
        markChanged();
    }
}

std::vector<Vec2> DrawNode::firstFilledPolygon() const {
    for (const Shape& shape : m_shapes) {
        if (shape.fill.a > 0 && shape.points.size() >= 3) {
            return shape.points;
        }
    }
    return {};
}

static Color4B faded(Color4B color, uint8_t opacity) {
    // Scales alpha alone: 200 at opacity 128 gives 25600 / 255 = 100.
    return Color4B(color.r, color.g, color.b, uint8_t(unsigned(color.a) * opacity / 255));
}

void DrawNode::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    if (displayedOpacity == 0) {
        return;
    }
    // Lines keep their width under uneven scales by taking the mean of both.
    float lineScale = (std::fabs(nodeToWorld.sx) + std::fabs(nodeToWorld.sy)) / 2;
    std::vector<Vec2> world;
    for (const Shape& shape : m_shapes) {
        world.clear();
        for (const Vec2& p : shape.points) {
            world.push_back(nodeToWorld.apply(p));
        }
        if (shape.fill.a > 0 && world.size() >= 3) {
            renderer.fillConvexPolygon(world, faded(shape.fill, displayedOpacity));
        }
        // Drawn after the fill, so the border lies on top of it.
        if (shape.borderWidth > 0 && shape.borderColor.a > 0) {
            renderer.drawPolyline(world, shape.borderWidth * lineScale,
                                  faded(shape.borderColor, displayedOpacity), shape.closed);
        }
    }
}

} // namespace engine
