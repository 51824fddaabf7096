#pragma once

#include "engine/Node.h"

#include <vector>

namespace engine {

// Shapes drawn in the node's own coordinates: filled convex polygons with an optional border,
// circles, and line segments. Shapes draw in the order they were added, each time the scene
// draws, until clear(). The node's opacity multiplies every shape's alpha.
class DrawNode : public Node {
public:
    struct Shape {
        std::vector<Vec2> points;
        Color4B fill{0, 0, 0, 0}; // alpha 0: not filled
        float borderWidth = 0;
        Color4B borderColor{0, 0, 0, 0};
        bool closed = true; // the border joins the last point to the first
    };

    static RefPtr<DrawNode> create();

    // A convex polygon filled with `fill` and outlined `borderWidth` wide (0: no border).
    void drawPolygon(const std::vector<Vec2>& points, Color4B fill, float borderWidth, Color4B borderColor);
    void drawSolidPolygon(const std::vector<Vec2>& points, Color4B fill);
    void drawSolidRect(Vec2 origin, Vec2 destination, Color4B fill);
    // A filled circle approximated by `segments` sides (at least 3).
    void drawSolidCircle(Vec2 center, float radius, unsigned segments, Color4B fill);
    // A circle's outline of the given line width.
    void drawCircle(Vec2 center, float radius, unsigned segments, float lineWidth, Color4B color);
    void drawSegment(Vec2 from, Vec2 to, float width, Color4B color);
    void drawLine(Vec2 from, Vec2 to, Color4B color) { drawSegment(from, to, 1, color); }
    void clear();

    const std::vector<Shape>& getShapes() const { return m_shapes; }
    bool isEmpty() const { return m_shapes.empty(); }
    // The points of the first filled shape, in this node's coordinates; clipping nodes use it
    // as their stencil. Empty when nothing filled has been drawn.
    std::vector<Vec2> firstFilledPolygon() const;

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    DrawNode() = default;
    friend class Node;

private:
    static std::vector<Vec2> circlePoints(Vec2 center, float radius, unsigned segments);
    void add(Shape shape);

    std::vector<Shape> m_shapes;
};

} // namespace engine
