/*
 * Draws a rectangular part of a texture stretched over the node's content box. An image path is
 * measured through the texture cache first, so the sprite has its size even while no texture can
 * be made; getTexture() then asks the cache again at draw time. Setting a texture resets the
 * rectangle to the whole image, so a sub-rectangle has to be set afterwards.
 */
#include "engine/Sprite.h"

#include "engine/Renderer.h"
#include "engine/TextureCache.h"

namespace engine {

RefPtr<Sprite> Sprite::create() {
    return createWith<Sprite>();
}

RefPtr<Sprite> Sprite::create(const std::string& imagePath) {
    return createWith<Sprite>(imagePath, Rect());
}

RefPtr<Sprite> Sprite::create(const std::string& imagePath, const Rect& textureRect) {
    return createWith<Sprite>(imagePath, textureRect);
}

RefPtr<Sprite> Sprite::createScaled(const std::string& imagePath, float scale, float detail) {
    // The density has to be in place before setTexture(), which passes it to the cache; scale 0.5
    // with detail 2 asks for density 1. It stays on the sprite for images set by path later.
    RefPtr<Sprite> sprite = createWith<Sprite>();
    sprite->m_density = scale > 0 && detail > 0 ? scale * detail : 0;
    sprite->setTexture(imagePath);
    sprite->setScale(scale);
    return sprite;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture) {
    return createWith<Sprite>(texture, Rect());
}

RefPtr<Sprite> Sprite::createWithTexture(Texture* texture, const Rect& textureRect) {
    return createWith<Sprite>(texture, textureRect);
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

bool Sprite::init(const std::string& imagePath, const Rect& textureRect) {
    init();
    if (setTexture(imagePath) && textureRect.size.width > 0 && textureRect.size.height > 0) {
        setTextureRect(textureRect);
    }
    // Succeeds even when the image has no known size: the sprite then exists without a texture and
    // draws nothing.
    return true;
}

bool Sprite::init(Texture* texture, const Rect& textureRect) {
    init();
    setTexture(texture);
    if (texture && textureRect.size.width > 0 && textureRect.size.height > 0) {
        setTextureRect(textureRect);
    }
    return true;
}

bool Sprite::setTexture(const std::string& imagePath) {
    TextureCache& cache = TextureCache::instance();
    std::optional<Size> size = cache.imageSize(imagePath);
    if (!size) {
        // The previous image, rectangle and size stay as they were.
        return false;
    }
    m_imagePath = imagePath;
    m_texture = cache.addImage(imagePath, m_density); // null until a renderer exists; fetched when drawn
    setTextureRect(Rect(0, 0, size->width, size->height));
    markChanged();
    return true;
}

void Sprite::setTexture(Texture* texture) {
    // With the old path left in place, a null texture would make getTexture() load the former
    // image again.
    m_imagePath.clear();
    m_texture = texture;
    setTextureRect(texture ? Rect(0, 0, texture->designSize().width, texture->designSize().height) : Rect());
    markChanged();
}

Texture* Sprite::getTexture() {
    if (!m_texture && !m_imagePath.empty()) {
        m_texture = TextureCache::instance().addImage(m_imagePath, m_density);
    }
    return m_texture;
}

void Sprite::setTextureRect(const Rect& rect) {
    m_textureRect = rect;
    // Replaces any content size set before; a size set afterwards stretches the picture, since
    // draw() fills the content box.
    setContentSize(rect.size);
    markChanged();
}

void Sprite::setFlippedX(bool flipped) {
    if (flipped != m_flipX) {
        m_flipX = flipped;
        markChanged();
    }
}

void Sprite::setFlippedY(bool flipped) {
    if (flipped != m_flipY) {
        m_flipY = flipped;
        markChanged();
    }
}

void Sprite::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    Texture* texture = getTexture();
    Size size = getContentSize();
    if (!texture || displayedOpacity == 0 || size.width <= 0 || size.height <= 0) {
        return;
    }
    // The texture rectangle is in design units; the texture may hold more pixels per unit.
    const float d = texture->density();
    // At density 2, a rectangle at (10, 0) of 20 x 20 units reads 40 x 40 pixels from (20, 0).
    Rect source(m_textureRect.origin.x * d, m_textureRect.origin.y * d, m_textureRect.size.width * d,
                m_textureRect.size.height * d);
    renderer.drawTexture(texture, source, nodeToWorld.applyRect(Rect(0, 0, size.width, size.height)),
                         getColor(), displayedOpacity, m_flipX, m_flipY);
}

} // namespace engine
