/*
 * Wraps an SDL texture in a reference-counted object that destroys it along with itself. Uploaded
 * surfaces and render targets both pass through adoptSdlTexture, which turns a failed SDL call
 * into null and starts the texture off blending. Whether it is opaque is worked out once, from the
 * surface's pixels at upload; a render target stays marked as not opaque.
 */
#include "engine/Texture.h"

#include <SDL.h>

namespace engine {

Texture::Texture(SDL_Texture* texture) : m_texture(texture) {
    SDL_QueryTexture(texture, nullptr, nullptr, &m_width, &m_height);
}

Texture::~Texture() {
    if (m_texture) {
        SDL_DestroyTexture(m_texture);
    }
}

RefPtr<Texture> Texture::adoptSdlTexture(SDL_Texture* texture) {
    if (!texture) {
        return nullptr;
    }
    // Has to agree with the initial true of m_blending, because setBlending skips the SDL call
    // when the flag already matches.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return RefPtr<Texture>(new Texture(texture), adopt);
}

void Texture::setBlending(bool blend) {
    if (blend != m_blending && m_texture) {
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

RefPtr<Texture> Texture::createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!renderer || !surface) {
        return nullptr;
    }
    RefPtr<Texture> texture = adoptSdlTexture(SDL_CreateTextureFromSurface(renderer, surface));
    if (texture) {
        // A surface with surface-wide alpha below 255 is drawn see-through.
        Uint8 alpha = 255;
        SDL_GetSurfaceAlphaMod(surface, &alpha);
        texture->m_opaque = alpha == 255 && surfaceIsOpaque(surface);
    }
    return texture;
}

void Texture::setSmoothScaling() {
    if (m_texture) {
        SDL_SetTextureScaleMode(m_texture, SDL_ScaleModeLinear);
    }
}

RefPtr<Texture> Texture::createTarget(SDL_Renderer* renderer, int width, int height) {
    if (!renderer || width <= 0 || height <= 0) {
        return nullptr;
    }
    SDL_Texture* texture =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    return adoptSdlTexture(texture);
}

} // namespace engine
