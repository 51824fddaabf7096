#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <string>

namespace engine {

// An image, or a rectangle of one, drawn over the content size. The texture rectangle is in
// texture pixels with its origin at the image's top-left corner; the content size follows it.
// The node's colour tints the image and its opacity fades it. A sprite without a texture
// draws nothing. The anchor point defaults to the centre.
class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    // A missing image gives a sprite without a texture (logged once by the texture cache)
    // rather than no sprite, so a screen whose icon file is absent still builds.
    static RefPtr<Sprite> create(const std::string& imagePath);
    static RefPtr<Sprite> create(const std::string& imagePath, const Rect& textureRect);
    // The image shown at `scale` (setScale), its texture holding no more pixels than it is drawn
    // with (TextureCache::addImage with that density): a large picture shown small costs the
    // memory of its drawn size. `detail` below 1 keeps fewer still (a soft shadow, drawn
    // smoothly scaled up, looks the same with half its pixels each way).
    static RefPtr<Sprite> createScaled(const std::string& imagePath, float scale, float detail = 1);
    static RefPtr<Sprite> createWithTexture(Texture* texture);
    static RefPtr<Sprite> createWithTexture(Texture* texture, const Rect& textureRect);

    // Shows the whole image and takes its size. False, with the sprite unchanged, when the
    // image is missing.
    bool setTexture(const std::string& imagePath);
    // Shows the whole texture (null clears the sprite, which then draws nothing).
    void setTexture(Texture* texture);
    // The texture, loaded through the cache on first use when the sprite came from a file.
    Texture* getTexture();
    bool hasTexture() const { return m_texture || !m_imagePath.empty(); }
    const std::string& getImagePath() const { return m_imagePath; }

    // The part of the image shown, in design units (the image's size by default).
    void setTextureRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_textureRect; }

    void setFlippedX(bool flipped);
    bool isFlippedX() const { return m_flipX; }
    void setFlippedY(bool flipped);
    bool isFlippedY() const { return m_flipY; }

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    Sprite() = default;
    bool init() override;
    bool init(const std::string& imagePath, const Rect& textureRect);
    bool init(Texture* texture, const Rect& textureRect);
    friend class Node;

private:
    // An image file's texture is fetched from the cache when first drawn, so a sprite made
    // before the renderer exists (or in a test without one) still knows its size.
    std::string m_imagePath;
    RefPtr<Texture> m_texture;
    // At most this many texture pixels per design unit (0: the image's own).
    float m_density = 0;
    Rect m_textureRect;
    bool m_flipX = false;
    bool m_flipY = false;
};

} // namespace engine
