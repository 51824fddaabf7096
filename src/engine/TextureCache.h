#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "engine/Texture.h"

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>

struct SDL_Renderer;

namespace engine {

// Textures made from image assets ("images/icos/ico_ok.png"), loaded once and shared. Textures
// belong to the director's renderer; when the renderer changes the cache starts over. A missing
// or unreadable image is logged once, naming the file, and gives no texture.
//
// An image may come drawn at twice its size: "images/icos/ico_ok@2x.png" is used for
// "images/icos/ico_ok.png" when it exists, with a density of 2, and shown at half its pixels, so
// it stays sharp on screens that scale the design up. Image textures scale smoothly.
//
// Images nothing draws any more (only the cache holds them) are kept up to kUnusedBytes, the
// ones used longest ago dropped first: a screen's pictures do not stay in memory for the rest
// of the shift once it is left.
class TextureCache {
public:
    static constexpr std::size_t kUnusedBytes = 4u << 20;

    static TextureCache& instance();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The image's texture; null when the image is missing or no renderer exists yet.
    RefPtr<Texture> addImage(const std::string& path);
    // The same with at most `density` pixels per design unit: an image whose file holds more (a
    // large "@2x" picture shown smaller, a soft shadow) is kept as a copy scaled down to it, so
    // it costs the pixels it is drawn with. A density of 0 or above the file's gives addImage.
    RefPtr<Texture> addImage(const std::string& path, float density);
    // The image's size in design units (pixels divided by its density), known even without a
    // renderer; nothing when it is missing.
    std::optional<Size> imageSize(const std::string& path);
    // The texture if it has been loaded already.
    Texture* getTextureForKey(const std::string& path) const;
    void removeTexture(const std::string& path);
    // Drops every texture (tests call it before they destroy their renderer).
    void removeAll();
    std::size_t size() const { return m_textures.size(); }
    // Bytes of the kept textures that only the cache holds.
    std::size_t unusedBytes() const;
    // Drops the unused textures used longest ago until those left fit kUnusedBytes (done when
    // an image loads and when the screens change).
    void trimUnused();

private:
    TextureCache() = default;
    // Starts over when the director's renderer is not the one the textures were made for.
    SDL_Renderer* currentRenderer();
    void reportMissing(const std::string& path, const char* why);
    // The file behind an asset path (its @2x form when there is one) and its density; empty
    // when neither exists.
    std::string resolve(const std::string& path, float& density) const;

    struct CachedImage {
        RefPtr<Texture> texture;
        unsigned long long lastUse = 0;
    };
    std::map<std::string, CachedImage> m_textures;
    unsigned long long m_uses = 0;
    std::map<std::string, Size> m_sizes;
    std::set<std::string> m_missing;
    SDL_Renderer* m_owner = nullptr;
};

} // namespace engine
