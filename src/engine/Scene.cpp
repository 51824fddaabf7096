/*
 * Sets up the nodes a screen is built from: the init methods put the anchor at the bottom-left and
 * take the size once, from the Director's visible area or from the caller, and a coloured layer
 * then draws that size as one rectangle.
 */
#include "engine/Scene.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace engine {

RefPtr<Scene> Scene::create() {
    return createWith<Scene>();
}

bool Scene::init() {
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

RefPtr<Layer> Layer::create() {
    return createWith<Layer>();
}

bool Layer::init() {
    setAnchorPoint({0, 0});
    setContentSize(Director::getInstance().getVisibleSize());
    return true;
}

RefPtr<LayerColor> LayerColor::create(Color4B color) {
    Size s = Director::getInstance().getVisibleSize();
    return createWith<LayerColor>(color, s.width, s.height);
}

RefPtr<LayerColor> LayerColor::create(Color4B color, float width, float height) {
    return createWith<LayerColor>(color, width, height);
}

// Layer::init is not called, so the caller's size stands. Alpha goes into the node's opacity,
// which is why draw pairs the stored colour with displayedOpacity.
bool LayerColor::init(Color4B color, float width, float height) {
    setAnchorPoint({0, 0});
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    Size s = getContentSize();
    Color3B c = getColor();
    renderer.fillRect(nodeToWorld.applyRect(Rect(0, 0, s.width, s.height)), Color4B(c, displayedOpacity));
}

} // namespace engine
