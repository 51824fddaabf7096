#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "storage/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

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
    SDL_Renderer* sdl = currentRenderer();
    if (auto it = m_textures.find(path); it != m_textures.end()) {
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
    RefPtr<Texture> texture = Texture::createFromSurface(sdl, surface);
    m_sizes[path] = Size(float(surface->w) / density, float(surface->h) / density);
    SDL_FreeSurface(surface);
    if (!texture) {
        SDL_Log("Image \"%s\" could not be uploaded: %s", path.c_str(), SDL_GetError());
        return nullptr;
    }
    texture->setDensity(density);
    texture->setSmoothScaling();
    trimUnused();
    m_textures[path] = CachedImage{texture, ++m_uses};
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
