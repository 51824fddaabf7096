#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "storage/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

TextureCache& TextureCache::instance() {
    // Never destroyed: textures must not outlive the renderer's teardown in static destructors.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

SDL_Renderer* TextureCache::currentRenderer() {
    Renderer* renderer = Director::getInstance().getRenderer();
    SDL_Renderer* sdl = renderer ? renderer->sdl() : nullptr;
    if (sdl != m_owner) {
        m_textures.clear();
        m_owner = sdl;
    }
    return sdl;
}

void TextureCache::reportMissing(const std::string& path, const char* why) {
    if (m_missing.insert(path).second) {
        SDL_Log("Image \"%s\" is missing or unreadable; it draws nothing (%s)", path.c_str(), why);
    }
}

std::string TextureCache::resolve(const std::string& path, float& density) const {
    FileUtils& files = FileUtils::instance();
    density = 1;
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        std::string doubled = path.substr(0, dot) + "@2x" + path.substr(dot);
        std::string full = files.fullPath(doubled);
        if (!full.empty()) {
            density = 2;
            return full;
        }
    }
    return files.fullPath(path);
}

RefPtr<Texture> TextureCache::addImage(const std::string& path) {
    return addImage(path, 0);
}

namespace {

// A copy of `surface` of `width` x `height` pixels, filtered bilinearly; null when SDL cannot
// make one.
SDL_Surface* scaledCopy(SDL_Surface* surface, int width, int height) {
    // The stretch wants 32-bit pixels on both sides; a decoded PNG with alpha has them already.
    SDL_Surface* source = surface->format->BytesPerPixel == 4 ? surface
                                                               : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!source) {
        return nullptr;
    }
    SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, source->format->format);
    if (scaled && SDL_SoftStretchLinear(source, nullptr, scaled, nullptr) != 0) {
        SDL_FreeSurface(scaled);
        scaled = nullptr;
    }
    if (source != surface) {
        SDL_FreeSurface(source);
    }
    return scaled;
}

} // namespace

RefPtr<Texture> TextureCache::addImage(const std::string& path, float wanted) {
    SDL_Renderer* sdl = currentRenderer();
    if (wanted > 0) {
        // Scaled copies are kept apart from the image itself.
        float fileDensity = 1;
        if (resolve(path, fileDensity).empty() || wanted >= fileDensity) {
            wanted = 0;
        }
    }
    const std::string key = wanted > 0 ? path + "#" + std::to_string(int(std::lround(wanted * 1000))) : path;
    if (auto it = m_textures.find(key); it != m_textures.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.texture;
    }
    if (path.empty() || m_missing.count(path)) {
        return nullptr;
    }
    float density = 1;
    std::string full = resolve(path, density);
    if (full.empty()) {
        reportMissing(path, "no such asset");
        return nullptr;
    }
    if (!sdl) {
        imageSize(path);
        return nullptr;
    }
    SDL_Surface* surface = IMG_Load(full.c_str());
    if (!surface) {
        reportMissing(path, IMG_GetError());
        return nullptr;
    }
    const Size designSize(float(surface->w) / density, float(surface->h) / density);
    m_sizes[path] = designSize;
    if (wanted > 0) {
        const int w = std::max(1, int(std::lround(designSize.width * wanted)));
        const int h = std::max(1, int(std::lround(designSize.height * wanted)));
        if (SDL_Surface* scaled = scaledCopy(surface, w, h)) {
            SDL_FreeSurface(surface);
            surface = scaled;
            density = float(w) / designSize.width;
        }
    }
    RefPtr<Texture> texture = Texture::createFromSurface(sdl, surface);
    SDL_FreeSurface(surface);
    if (!texture) {
        SDL_Log("Image \"%s\" could not be uploaded: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    texture->setDensity(density);
    texture->setSmoothScaling();
    trimUnused();
    m_textures[key] = CachedImage{texture, ++m_uses};
    return texture;
}

namespace {

std::size_t bytesOf(const Texture& texture) {
    return std::size_t(texture.width()) * std::size_t(texture.height()) * 4;
}

// Only the cache holds it: nothing on screen draws it.
bool unused(const Texture& texture) {
    return texture.refCount() == 1;
}

} // namespace

std::size_t TextureCache::unusedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [path, cached] : m_textures) {
        if (unused(*cached.texture)) {
            bytes += bytesOf(*cached.texture);
        }
    }
    return bytes;
}

void TextureCache::trimUnused() {
    std::size_t bytes = unusedBytes();
    while (bytes > kUnusedBytes) {
        auto oldest = m_textures.end();
        for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
            if (unused(*it->second.texture) &&
                (oldest == m_textures.end() || it->second.lastUse < oldest->second.lastUse)) {
                oldest = it;
            }
        }
        if (oldest == m_textures.end()) {
            return;
        }
        bytes -= bytesOf(*oldest->second.texture);
        m_textures.erase(oldest);
    }
}

std::optional<Size> TextureCache::imageSize(const std::string& path) {
    if (auto it = m_sizes.find(path); it != m_sizes.end()) {
        return it->second;
    }
    if (path.empty() || m_missing.count(path)) {
        return std::nullopt;
    }
    float density = 1;
    std::string full = resolve(path, density);
    if (full.empty()) {
        reportMissing(path, "no such asset");
        return std::nullopt;
    }
    SDL_Surface* surface = IMG_Load(full.c_str());
    if (!surface) {
        reportMissing(path, IMG_GetError());
        return std::nullopt;
    }
    Size size(float(surface->w) / density, float(surface->h) / density);
    SDL_FreeSurface(surface);
    m_sizes[path] = size;
    return size;
}

Texture* TextureCache::getTextureForKey(const std::string& path) const {
    auto it = m_textures.find(path);
    return it == m_textures.end() ? nullptr : it->second.texture.get();
}

void TextureCache::removeTexture(const std::string& path) {
    m_textures.erase(path);
    m_sizes.erase(path);
}

void TextureCache::removeAll() {
    m_textures.clear();
    m_sizes.clear();
    m_missing.clear();
}

} // namespace engine
