/*
 * Loads image files into textures for the current renderer and keeps them for reuse. addImage
 * looks for a kept texture, then finds the file, decodes it whole or shrunk while reading, uploads
 * it and drops old textures nobody else holds if they take too much memory. Sizes are kept apart
 * from the textures, so imageSize works without a renderer and its answers outlast a change of
 * renderer. Paths that could not be found or read are remembered until removeAll, so each is
 * logged once.
 */
#include "engine/TextureCache.h"

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "storage/FileUtils.h"

#include <SDL.h>
#include <SDL_image.h>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace engine {

TextureCache& TextureCache::instance() {
    // Never destroyed: textures must not outlive the renderer's teardown in static destructors.
    static TextureCache* cache = new TextureCache();
    return *cache;
}

// Textures belong to the renderer that made them, so a different renderer, or none, empties the
// cache. addImage calls this before its lookup so that it cannot return a texture of the previous
// renderer.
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
    // insert reports whether the path was new, which limits the log to the first failure.
    if (m_missing.insert(path).second) {
        SDL_Log("Image \"%s\" is missing or unreadable; it draws nothing (%s)", path.c_str(), why);
    }
}

std::string TextureCache::resolve(const std::string& path, float& density) const {
    FileUtils& files = FileUtils::instance();
    density = 1;
    std::size_t dot = path.rfind('.');
    std::size_t slash = path.rfind('/');
    // The dot must come after the last slash: in "v1.2/icon" it belongs to the folder, and the
    // path has no extension to put "@2x" before.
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

// The width and height a PNG file's header gives; false for a file that is no PNG.
bool pngHeaderSize(const std::string& file, int& width, int& height) {
    // The 8-byte signature, then the first chunk's 4-byte length, its name "IHDR" at 12, the width
    // at 16 and the height at 20.
    unsigned char head[24];
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        return false;
    }
    const bool whole = std::fread(head, 1, sizeof head, f) == sizeof head;
    std::fclose(f);
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!whole || std::memcmp(head, signature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    // PNG numbers have their highest byte first: 00 00 01 2C is 300.
    auto big = [&](int at) {
        return (std::uint32_t(head[at]) << 24) | (std::uint32_t(head[at + 1]) << 16) |
               (std::uint32_t(head[at + 2]) << 8) | std::uint32_t(head[at + 3]);
    };
    const std::uint32_t w = big(16);
    const std::uint32_t h = big(20);
    // PNG allows no zero size and none above 2^31 - 1, which also lets both values fit an int.
    if (w == 0 || h == 0 || w > 0x7fffffff || h > 0x7fffffff) {
        return false;
    }
    width = int(w);
    height = int(h);
    return true;
}

// The state of one scaled read, kept off the stack that libpng's error jump returns to.
struct ScaledRead {
    FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    SDL_Surface* out = nullptr;
    std::vector<png_byte> row;
    std::vector<std::uint64_t> sums; // per output column: red, green and blue times alpha, alpha
    std::vector<std::uint32_t> counts;
    std::vector<int> columnOf;

    // Runs on each way out of readPngScaled, so the early returns need no cleanup of their own.
    // Members not yet made are null and skipped.
    ~ScaledRead() {
        if (png) {
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        }
        if (file) {
            std::fclose(file);
        }
        if (out) {
            SDL_FreeSurface(out);
        }
    }
};

// The PNG `file` read row by row and shrunk to `width` x `height` pixels (at most its own) on the
// way, each pixel the average of the pixels it covers (weighted by their alpha): the whole picture
// is never held at its full size. Null for an interlaced or unreadable file.
SDL_Surface* readPngScaled(const std::string& file, int width, int height) {
    auto read = std::make_unique<ScaledRead>();
    read->file = std::fopen(file.c_str(), "rb");
    if (!read->file) {
        return nullptr;
    }
    read->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    read->info = read->png ? png_create_info_struct(read->png) : nullptr;
    if (!read->info) {
        return nullptr;
    }
    ScaledRead* const r = read.get();
    // libpng reports errors by jumping back here, past any destructors in between. Whatever needs
    // freeing must therefore live in ScaledRead, not in a local made below this line.
    if (setjmp(png_jmpbuf(r->png))) {
        return nullptr; // `read` frees what was made
    }
    png_init_io(r->png, r->file);
    png_read_info(r->png, r->info);
    const int w = int(png_get_image_width(r->png, r->info));
    const int h = int(png_get_image_height(r->png, r->info));
    const int colour = png_get_color_type(r->png, r->info);
    const int depth = png_get_bit_depth(r->png, r->info);
    // Interlaced files store the picture in several passes, so their rows cannot be averaged in
    // one run from top to bottom. Enlarging is refused because some output pixels would then
    // receive no input.
    if (png_get_interlace_type(r->png, r->info) != PNG_INTERLACE_NONE || w <= 0 || h <= 0 || width <= 0 ||
        height <= 0 || width > w || height > h) {
        return nullptr;
    }
    // Every kind of PNG as 8-bit red, green, blue and alpha.
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(r->png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY && depth < 8) {
        png_set_expand_gray_1_2_4_to_8(r->png);
    }
    if (png_get_valid(r->png, r->info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(r->png);
    }
    if (depth == 16) {
        png_set_strip_16(r->png);
    }
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(r->png);
    }
    // Fills in a fourth byte of 255 when the file has neither an alpha channel nor a tRNS chunk,
    // so the loop below can count on 4 bytes a pixel.
    if (!(colour & PNG_COLOR_MASK_ALPHA) && !png_get_valid(r->png, r->info, PNG_INFO_tRNS)) {
        png_set_filler(r->png, 0xFF, PNG_FILLER_AFTER);
    }
    png_read_update_info(r->png, r->info);
    // Checks that the conversions gave 4 bytes a pixel; a longer row would overrun the buffer.
    if (png_get_rowbytes(r->png, r->info) != std::size_t(w) * 4) {
        return nullptr;
    }
    // RGBA32 names the byte order in memory, so libpng's bytes and the surface's match on any
    // machine.
    r->out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->out) {
        return nullptr;
    }
    r->row.resize(std::size_t(w) * 4);
    r->sums.assign(std::size_t(width) * 4, 0);
    r->counts.assign(std::size_t(width), 0);
    r->columnOf.resize(std::size_t(w));
    for (int x = 0; x < w; ++x) {
        // Shrinking 10 columns to 4 sends them to 0,0,0,1,1,2,2,2,3,3, so shares may differ by one
        // and are counted. The 64-bit product cannot overflow.
        r->columnOf[std::size_t(x)] = int(std::int64_t(x) * width / w);
    }
    for (int y = 0; y < h; ++y) {
        png_read_row(r->png, r->row.data(), nullptr);
        for (int x = 0; x < w; ++x) {
            const png_byte* p = &r->row[std::size_t(x) * 4];
            std::uint64_t* sum = &r->sums[std::size_t(r->columnOf[std::size_t(x)]) * 4];
            // Weighting by alpha keeps the hidden colour of clear pixels out: an opaque red and a
            // clear black pixel average to red 255 with alpha 128, not to a dark red.
            sum[0] += std::uint64_t(p[0]) * p[3];
            sum[1] += std::uint64_t(p[1]) * p[3];
            sum[2] += std::uint64_t(p[2]) * p[3];
            sum[3] += p[3];
            ++r->counts[std::size_t(r->columnOf[std::size_t(x)])];
        }
        const int outY = int(std::int64_t(y) * height / h);
        // Goes on adding while the next input row falls in the same output row. From 10 rows to 4,
        // rows 0 to 2 make output row 0, which is written after row 2.
        if (y + 1 < h && int(std::int64_t(y + 1) * height / h) == outY) {
            continue;
        }
        // The output row is complete.
        auto* to = static_cast<Uint8*>(r->out->pixels) + std::size_t(outY) * std::size_t(r->out->pitch);
        for (int x = 0; x < width; ++x) {
            std::uint64_t* sum = &r->sums[std::size_t(x) * 4];
            const std::uint64_t n = std::max<std::uint32_t>(1, r->counts[std::size_t(x)]);
            Uint8* q = to + std::size_t(x) * 4;
            for (int c = 0; c < 3; ++c) {
                // Adding half the divisor rounds to the nearest value; a fully clear pixel has no
                // weight to divide by and becomes 0.
                q[c] = sum[3] > 0 ? Uint8((sum[c] + sum[3] / 2) / sum[3]) : 0;
            }
            q[3] = Uint8((sum[3] + n / 2) / n);
            // The sums serve one output row at a time and must start the next from zero.
            sum[0] = sum[1] = sum[2] = sum[3] = 0;
            r->counts[std::size_t(x)] = 0;
        }
    }
    SDL_Surface* done = r->out;
    // Ownership passes to the caller, who frees the surface; left in place, the destructor would
    // free it as well.
    r->out = nullptr;
    return done;
}

} // namespace

RefPtr<Texture> TextureCache::addImage(const std::string& path, float wanted) {
    SDL_Renderer* sdl = currentRenderer();
    if (wanted > 0) {
        // Scaled copies are kept apart from the image itself.
        float fileDensity = 1;
        // A density at or above the file's own would gain nothing, so the plain image is shared:
        // 1.5 makes a copy of a double-size file but not of a single-size one.
        if (resolve(path, fileDensity).empty() || wanted >= fileDensity) {
            wanted = 0;
        }
    }
    // The density goes into the key in thousandths: 0.5 gives "path#500".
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
        // Nothing can be uploaded yet, but the size is learnt and an unreadable file reported.
        imageSize(path);
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    if (wanted > 0) {
        // A copy at the density asked for, read straight from the file at that size.
        if (std::optional<Size> designSize = imageSize(path)) {
            const int w = std::max(1, int(std::lround(designSize->width * wanted)));
            const int h = std::max(1, int(std::lround(designSize->height * wanted)));
            surface = readPngScaled(full, w, h);
            if (surface) {
                // Taken from the rounded width so that the design width stays the same: 33 wide at
                // 0.5 gives 17 pixels, a density of 17/33 and again a width of 33.
                density = float(w) / designSize->width;
            }
        }
    }
    // Reached for the plain image and also when the shrunk read failed, as for a file that is no
    // PNG; the whole image is then kept under the scaled key.
    if (!surface) {
        surface = IMG_Load(full.c_str());
        if (!surface) {
            reportMissing(path, IMG_GetError());
            return nullptr;
        }
        m_sizes[path] = Size(float(surface->w) / density, float(surface->h) / density);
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

// Drops the textures asked for longest ago, among those nobody else holds, until the rest fit in
// kUnusedBytes. Textures in use are neither counted nor dropped.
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
    // A PNG names its size in its header: nothing is decoded to learn it.
    int width = 0;
    int height = 0;
    if (!pngHeaderSize(full, width, height)) {
        SDL_Surface* surface = IMG_Load(full.c_str());
        if (!surface) {
            reportMissing(path, IMG_GetError());
            return std::nullopt;
        }
        width = surface->w;
        height = surface->h;
        SDL_FreeSurface(surface);
    }
    Size size(float(width) / density, float(height) / density);
    m_sizes[path] = size;
    return size;
}

// Looks without loading and does not count as a use. The pointer carries no reference, so a caller
// who keeps it must hold one.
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
    // Forgetting the failures lets a file that has since appeared be loaded.
    m_missing.clear();
}

} // namespace engine
