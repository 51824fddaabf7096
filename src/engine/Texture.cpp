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
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    return RefPtr<Texture>(new Texture(texture), adopt);
}

RefPtr<Texture> Texture::createFromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
    if (!renderer || !surface) {
        return nullptr;
    }
    return adoptSdlTexture(SDL_CreateTextureFromSurface(renderer, surface));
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
