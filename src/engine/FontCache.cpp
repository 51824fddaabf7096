/*
 * Keeps opened fonts by file and pixel size in two pools, one for shown text and one for probes,
 * so that neither pushes out the other's fonts. Both go through one fetch, which looks in the
 * pool, then makes room by dropping the least recently used font, then opens the file, and at last
 * turns to the fallback font. The pools share the use counter and the set of files that failed to
 * open.
 */
#include "engine/FontCache.h"

#include "storage/FileUtils.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

namespace engine {

FontCache& FontCache::instance() {
    static FontCache cache;
    return cache;
}

FontCache::~FontCache() {
    removeAll();
}

bool FontCache::ensureTtf() {
    // TTF_Init counts its calls, so it is called only when the engine is not running.
    if (TTF_WasInit() > 0) {
        return true;
    }
    if (TTF_Init() != 0) {
        SDL_Log("The font engine could not start: %s", TTF_GetError());
        return false;
    }
    return true;
}

std::string FontCache::resolve(const std::string& file) const {
    return FileUtils::instance().fullPath(file);
}

// The cache owns the font: a later call may close it or give it another size to make room, so
// callers fetch it again instead of keeping the pointer.
TTF_Font* FontCache::font(const std::string& file, int pixelSize) {
    return fetch(m_shown, file, pixelSize);
}

TTF_Font* FontCache::probe(const std::string& file, int pixelSize) {
    return fetch(m_probes, file, pixelSize);
}

TTF_Font* FontCache::fetch(Pool& pool, const std::string& file, int pixelSize) {
    // Clamped before the key is made, so sizes 0 and -3 share the entry for 1.
    pixelSize = std::max(1, pixelSize);
    auto key = std::make_pair(file, pixelSize);
    if (auto it = pool.fonts.find(key); it != pool.fonts.end()) {
        it->second.lastUse = ++m_uses;
        return it->second.font;
    }
    if (!ensureTtf()) {
        return nullptr;
    }
    TTF_Font* opened = nullptr;
    // A file that failed once, at whatever size, goes straight to the fallback and is logged only
    // once.
    if (!m_reportedMissing.count(file)) {
        if (TTF_Font* reused = reuseOldest(pool, file, pixelSize)) {
            pool.fonts.emplace(key, OpenFont{reused, ++m_uses});
            return reused;
        }
        std::string path = resolve(file);
        opened = path.empty() ? nullptr : TTF_OpenFont(path.c_str(), pixelSize);
        if (!opened) {
            m_reportedMissing.insert(file);
            SDL_Log("Font \"%s\" (%s) cannot be opened: %s; its labels use %s instead", file.c_str(),
                    path.empty() ? FileUtils::instance().fullPath(file).c_str() : path.c_str(),
                    path.empty() ? "no such asset" : TTF_GetError(), kFallbackFont);
        }
    }
    // The recursion is one level deep, since the second call asks for the fallback itself. The
    // font is stored under the fallback's name only.
    if (!opened && file != kFallbackFont) {
        // The shipped fallback, through the cache under its own name.
        return fetch(pool, kFallbackFont, pixelSize);
    }
    if (!opened) {
        return nullptr;
    }
    pool.fonts.emplace(key, OpenFont{opened, ++m_uses});
    return opened;
}

TTF_Font* FontCache::reuseOldest(Pool& pool, const std::string& file, int pixelSize) {
    if (pool.fonts.size() < pool.capacity) {
        return nullptr;
    }
    // The counter grows with each use, so the smallest value is the oldest: of 4, 9 and 7, the
    // font with 4 goes.
    auto oldest = std::min_element(pool.fonts.begin(), pool.fonts.end(), [](const auto& a, const auto& b) {
        return a.second.lastUse < b.second.lastUse;
    });
    TTF_Font* font = oldest->second.font;
    // Read before the erase, which invalidates the iterator.
    const bool sameFile = oldest->first.first == file;
    pool.fonts.erase(oldest);
    // The same file at another size needs no second reading of the file.
    if (sameFile && TTF_SetFontSize(font, pixelSize) == 0) {
        return font;
    }
    TTF_CloseFont(font);
    return nullptr;
}

bool FontCache::hasFont(const std::string& file) {
    if (!ensureTtf()) {
        return false;
    }
    if (m_reportedMissing.count(file)) {
        return false;
    }
    // The returned pointer may be the fallback, so the set of failed files gives the answer.
    font(file, 12);
    return !m_reportedMissing.count(file);
}

void FontCache::removeAll() {
    // Fonts are closed only while the font engine still runs; after TTF_Quit they are gone.
    for (Pool* pool : {&m_shown, &m_probes}) {
        if (TTF_WasInit() > 0) {
            for (auto& [key, open] : pool->fonts) {
                TTF_CloseFont(open.font);
            }
        }
        pool->fonts.clear();
    }
    // Files that failed earlier get a new try after this.
    m_reportedMissing.clear();
}

} // namespace engine
