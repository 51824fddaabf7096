#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <vector>

struct SDL_Renderer;

namespace engine {

// Shows its children only inside a convex stencil polygon given in the clipping node's own
// coordinates (rounded tiles, circular swatches). The stencil is a list of points or a node
// whose first filled shape is taken (a DrawNode, placed by its own position, scale and anchor);
// the stencil itself is never drawn. The children are drawn into an offscreen texture the size
// of the stencil's bounding box on screen, everything outside the polygon is cleared, and the
// texture is drawn in their place.
//
// The content size covers the stencil from the node's origin to the far corner of its bounding
// box; touches outside it miss the children (clipsTouches). Without a stencil nothing shows.
class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);

    // The stencil node is kept (not added as a child). Null removes the stencil.
    void setStencil(Node* stencil);
    Node* getStencil() const { return m_stencil; }
    // A stencil given as points; replaces a stencil node.
    void setStencilPolygon(std::vector<Vec2> points);
    // The stencil in this node's coordinates, as it is used now.
    std::vector<Vec2> stencilPolygon() const;

    bool clipsTouches() const override { return true; }
    void visit(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) override;

protected:
    ClippingNode() = default;
    bool init(Node* stencil);
    friend class Node;

private:
    void fitContentToStencil(const std::vector<Vec2>& polygon);

    RefPtr<Node> m_stencil;
    std::vector<Vec2> m_polygon;
    // The offscreen texture, reused while its size and renderer stay the same.
    RefPtr<Texture> m_target;
    SDL_Renderer* m_targetOwner = nullptr;
};

} // namespace engine
