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
// The clipped picture is kept and drawn again as it is until something in the node's subtree
// changes, or the node lands on a different sub-pixel position, scale or opacity; so a screen
// of rounded tiles redraws only the tiles that changed. A node that leaves the screen (its
// screen covered by another, its list cell scrolled away, removed) lets its picture go; it is
// drawn again when the node shows again.
//
// The content size covers the stencil from the node's origin to the far corner of its bounding
// box (refitted when a stencil node is redrawn, at the next frame); touches outside it miss the
// children (clipsTouches). Without a stencil nothing shows.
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
    void visitContent(Renderer& renderer, const Transform& parentToWorld, uint8_t parentOpacity) override;
    void onExit() override;
    // Whether a clipped picture is kept; tests use it.
    bool keepsPicture() const { return bool(m_target); }
    // Lets the kept picture go (it is drawn again when next shown).
    void releasePicture();
    // The same for every clipping node in `root`'s subtree (a panel hidden for a while).
    static void releasePictures(Node* root);

    // How many times the children were drawn into the offscreen picture; tests use it.
    int renderCount() const { return m_renderCount; }

protected:
    ClippingNode() = default;
    bool init(Node* stencil);
    friend class Node;
    void onSubtreeChanged() override { m_pictureStale = true; }

private:
    void fitContentToStencil(const std::vector<Vec2>& polygon);

    RefPtr<Node> m_stencil;
    std::vector<Vec2> m_polygon;
    // The offscreen texture, reused while its size and renderer stay the same.
    RefPtr<Texture> m_target;
    SDL_Renderer* m_targetOwner = nullptr;
    // What the kept picture was drawn from; any difference draws it again.
    struct PictureKey {
        std::vector<Vec2> polygonOffsets; // the world polygon relative to the picture's corner
        float scaleX = 0;
        float scaleY = 0;
        uint8_t opacity = 0;
        uint8_t childOpacity = 0;
        // Offsets match within a thousandth of a pixel: a whole-pixel move leaves rounding
        // noise in them but the same picture.
        bool sameAs(const PictureKey& other) const;
    };
    PictureKey m_pictureKey;
    bool m_pictureStale = true;
    int m_renderCount = 0;
};

} // namespace engine
