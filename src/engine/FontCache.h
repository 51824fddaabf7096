#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Open TrueType fonts, one per (file, pixel size). Files are asset paths ("fonts/MyriadPro-Cond.ttf")
// or absolute paths. A file that is missing or unreadable is logged once with its path, and the
// shipped fallback font stands in for it; only when that cannot be opened either is there no
// font, and callers draw nothing rather than fail.
//
// Each open font holds a parsed copy of its file's tables and its own glyphs, so only so many
// stay open: at most kMostShownFonts for the sizes labels are drawn at, and kMostProbeFonts for
// the sizes a label only tries while it shrinks to fit its box (they push no shown font out).
// When a pool is full the font used longest ago goes, switched to the new size when it is of
// the same file. A font handed out is good until the next call of font() or probe().
class FontCache {
public:
    static constexpr const char* kFallbackFont = "fonts/MyriadPro-Regular.ttf";
    static constexpr std::size_t kMostShownFonts = 24;
    static constexpr std::size_t kMostProbeFonts = 40;

    static FontCache& instance();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (at least 1), opened on first use and kept while it is among the
    // most recently used; the fallback font when the file cannot be opened, null when neither
    // can. The cache owns the font.
    TTF_Font* font(const std::string& file, int pixelSize);
    // The same for a size a label only tries while shrinking to fit.
    TTF_Font* probe(const std::string& file, int pixelSize);
    // Whether `file` itself opens (not the fallback).
    bool hasFont(const std::string& file);
    // Closes every font; fonts handed out before become invalid.
    void removeAll();
    // Open fonts of both pools.
    std::size_t size() const { return m_shown.fonts.size() + m_probes.fonts.size(); }

private:
    struct OpenFont {
        TTF_Font* font = nullptr;
        unsigned long long lastUse = 0;
    };
    struct Pool {
        std::size_t capacity = 0;
        std::map<std::pair<std::string, int>, OpenFont> fonts;
    };

    FontCache() = default;
    ~FontCache();
    std::string resolve(const std::string& file) const;
    bool ensureTtf();
    TTF_Font* fetch(Pool& pool, const std::string& file, int pixelSize);
    // A font of `file` at `pixelSize`, made by switching the pool's least recently used font
    // when the pool is full (closing it when it is of another file); null when none was made.
    TTF_Font* reuseOldest(Pool& pool, const std::string& file, int pixelSize);

    Pool m_shown{kMostShownFonts, {}};
    Pool m_probes{kMostProbeFonts, {}};
    unsigned long long m_uses = 0;
    std::set<std::string> m_reportedMissing;
};

} // namespace engine
