#include "engine/Texture.h"

#include <SDL.h>

#include <map>

namespace engine {

namespace {

// One flag per live renderer, shared by its textures; main thread only. Never destroyed, so a
// texture let go by a static's destructor after main still finds it.
std::map<SDL_Renderer*, std::shared_ptr<bool>>& liveRenderers() {
    static auto* renderers = new std::map<SDL_Renderer*, std::shared_ptr<bool>>();
    return *renderers;
}

std::shared_ptr<bool> aliveFlagOf(SDL_Renderer* renderer) {
    if (!renderer) {
        return nullptr;
    }
    std::shared_ptr<bool>& flag = liveRenderers()[renderer];
    if (!flag) {
        flag = std::make_shared<bool>(true);
    }
    return flag;
}

} // namespace

Texture::Texture(SDL_Texture* texture, SDL_Renderer* renderer)
    : m_texture(texture), m_rendererAlive(aliveFlagOf(renderer)) {
    SDL_QueryTexture(texture, nullptr, nullptr, &m_width, &m_height);
}

Texture::~Texture() {
    // A destroyed renderer took its textures with it.
    if (m_texture && (!m_rendererAlive || *m_rendererAlive)) {
        SDL_DestroyTexture(m_texture);
    }
}

void Texture::rendererDestroyed(SDL_Renderer* renderer) {
    auto& renderers = liveRenderers();
    auto it = renderers.find(renderer);
    if (it != renderers.end()) {
        *it->second = false;
        renderers.erase(it);
    }
}

SDL_Texture* Texture::sdlTexture() const {
    return !m_rendererAlive || *m_rendererAlive ? m_texture : nullptr;
}

RefPtr<Texture> Texture::adoptSdlTexture(SDL_Texture* texture, SDL_Renderer* renderer) {
    if (!texture) {
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return RefPtr<Texture>(new Texture(texture, renderer), adopt);
}

void Texture::setBlending(bool blend) {
    if (blend != m_blending && sdlTexture()) {
        SDL_SetTextureBlendMode(m_texture, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        m_blending = blend;
    }
}

// True when the surface has no alpha, or an alpha of 255 in every pixel (stops at the first
// pixel that is not; text surfaces stop at once).
static bool surfaceIsOpaque(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    // False is the cautious answer for formats whose pixels cannot be tested with a plain alpha
    // mask.
    if (f->palette || SDL_ISPIXELFORMAT_FOURCC(f->format)) {
        return false;
    }
    if (f->Amask == 0) {
        // No alpha channel; a colour key still makes holes.
        return !SDL_HasColorKey(surface);
    }
    if (f->BytesPerPixel != 4 || SDL_MUSTLOCK(surface) || SDL_HasColorKey(surface)) {
        return false;
    }
    for (int y = 0; y < surface->h; ++y) {
        // Rows are stepped by pitch, in bytes, because a row may be padded beyond w * 4 bytes.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::size_t(y) * std::size_t(surface->pitch));
        for (int x = 0; x < surface->w; ++x) {
            // With a mask of 0xFF000000, a pixel of 0x80FFFFFF leaves 0x80000000, which differs
            // from the mask and ends the scan.
            if ((row[x] & f->Amask) != f->Amask) {
                return false;
            }
        }
    }
    return true;
}

// True when the surface has an alpha channel and an alpha of 0 in every pixel (stops at the
// first pixel that is not).
static bool surfaceIsInvisible(SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->palette || SDL_ISPIXELFORMAT_FOURCC(f->format) || f->Amask == 0 || f->BytesPerPixel != 4 ||
        SDL_MUSTLOCK(surface)) {
        return false;
    }
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::size_t(y) * std::size_t(surface->pitch));
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & f->Amask) != 0) {
                return false;
            }
        }
    }
    return true;
}

RefPtr<Texture> Texture::createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!renderer || !surface) {
        return nullptr;
    }
    RefPtr<Texture> texture = adoptSdlTexture(SDL_CreateTextureFromSurface(renderer, surface), renderer);
    if (texture) {
        // A surface with surface-wide alpha below 255 is drawn see-through.
        Uint8 alpha = 255;
        SDL_GetSurfaceAlphaMod(surface, &alpha);
        texture->m_opaque = alpha == 255 && surfaceIsOpaque(surface);
        texture->m_invisible = !texture->m_opaque && (alpha == 0 || surfaceIsInvisible(surface));
    }
    return texture;
}

void Texture::setSmoothScaling() {
    if (SDL_Texture* texture = sdlTexture()) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
}

RefPtr<Texture> Texture::createTarget(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) {
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    return adoptSdlTexture(texture, renderer);
}

} // namespace engine
