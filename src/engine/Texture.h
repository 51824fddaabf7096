#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"

#include <memory>
#include <string>

struct SDL_Texture;
struct SDL_Surface;
struct SDL_Renderer;

namespace engine {

// A GPU (or software) texture owned by the renderer it was made for. SDL frees a renderer's
// textures with it: a texture still held once its renderer is destroyed (rendererDestroyed) frees
// nothing when it goes and draws nothing.
class Texture : public Ref {
public:
    // Takes ownership of the SDL texture made by `renderer` (null when unknown: the texture is
    // then destroyed with SDL_DestroyTexture whatever happened to its renderer). Returns null
    // when `texture` is null.
    static RefPtr<Texture> adoptSdlTexture(SDL_Texture* texture, SDL_Renderer* renderer = nullptr);
    // Told before `renderer` is destroyed: its textures that are still held let go of their SDL
    // textures without freeing them.
    static void rendererDestroyed(SDL_Renderer* renderer);
    // Uploads a surface; the surface stays the caller's. Null on failure.
    static RefPtr<Texture> createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface);
    // A texture that can be drawn into (render target), with transparent pixels.
    static RefPtr<Texture> createTarget(SDL_Renderer* renderer, int width, int height);
    ~Texture() override;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return {float(m_width), float(m_height)}; }
    // Pixels per design unit: 2 for an image drawn at twice its size ("name@2x.png"), else 1.
    float density() const { return m_density; }
    void setDensity(float density) { m_density = density > 0 ? density : 1; }
    // The size it is shown at: pixels divided by the density.
    Size designSize() const { return {float(m_width) / m_density, float(m_height) / m_density}; }
    // Scaled with bilinear filtering instead of the nearest pixel (images shown bigger or smaller
    // than their pixels).
    void setSmoothScaling();
    // Null once the renderer that made it is gone.
    SDL_Texture* sdlTexture() const;
    // True when every pixel is fully opaque (known for textures made from a surface); such a
    // texture drawn at full opacity needs no blending.
    bool isOpaque() const { return m_opaque; }
    // True when every pixel is fully transparent (a touch area's see-through picture, known for
    // textures made from a surface): drawing it changes nothing, so it is not drawn.
    bool isInvisible() const { return m_invisible; }
    // Sets the blend mode of the SDL texture when it differs from the one it has.
    void setBlending(bool blend);

private:
    Texture(SDL_Texture* texture, SDL_Renderer* renderer);
    SDL_Texture* m_texture = nullptr;
    // Cleared when the renderer that made the texture is destroyed.
    std::shared_ptr<bool> m_rendererAlive;
    int m_width = 0;
    int m_height = 0;
    bool m_opaque = false;
    bool m_invisible = false;
    bool m_blending = true;
    float m_density = 1;
};

} // namespace engine
