#pragma once

#include "engine/Node.h"

namespace engine {

// The root of one screen's tree, sized to the visible area.
class Scene : public Node {
public:
    static RefPtr<Scene> create();

protected:
    Scene() = default;
    bool init() override;
    friend class Node;
};

// A node meant to fill its parent and hold a screen's content; anchored at its bottom-left.
class Layer : public Node {
public:
    static RefPtr<Layer> create();

protected:
    Layer() = default;
    bool init() override;
    friend class Node;
};

// A filled rectangle with its own colour and opacity.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(Color4B color);
    static RefPtr<LayerColor> create(Color4B color, float width, float height);

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    LayerColor() = default;
    bool init(Color4B color, float width, float height);
    friend class Node;
};

} // namespace engine
