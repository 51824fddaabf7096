#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace engine {

// Open TrueType fonts, one per (file, pixel size). Files are asset paths ("fonts/MyriadPro-Cond.ttf")
// or absolute paths. At most kMostOpenFonts are kept open (each holds a parsed copy of its
// file's tables): the one used longest ago goes first, switched to the new size when it is of
// the same file. A font handed out is therefore good until the next call of font(). A file that is missing or
// unreadable is logged once with its path, and the shipped fallback font stands in for it; only when that
// cannot be opened either is there no font, and callers draw nothing rather than fail.
class FontCache {
public:
    static constexpr const char* kFallbackFont = "fonts/MyriadPro-Regular.ttf";
    // Labels that shrink to fit try several sizes each; the sizes of a few screens fit.
    static constexpr std::size_t kMostOpenFonts = 32;

    static FontCache& instance();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (at least 1), opened on first use and kept while it is among the
    // most recently used; the fallback font when the file cannot be opened, null when neither
    // can. The cache owns the font; it stays valid until the next call of font() or removeAll().
    TTF_Font* font(const std::string& file, int pixelSize);
    // Whether `file` itself opens (not the fallback).
    bool hasFont(const std::string& file);
    // Closes every font; fonts handed out before become invalid.
    void removeAll();
    std::size_t size() const { return m_fonts.size(); }

private:
    FontCache() = default;
    ~FontCache();
    std::string resolve(const std::string& file) const;
    bool ensureTtf();

    struct OpenFont {
        TTF_Font* font = nullptr;
        unsigned long long lastUse = 0;
    };
    // A font of `file` at `pixelSize`, made by switching the least recently used open font when
    // the cache is full (closing it when it is of another file); null when none was made.
    TTF_Font* reuseOldest(const std::string& file, int pixelSize);

    std::map<std::pair<std::string, int>, OpenFont> m_fonts;
    unsigned long long m_uses = 0;
    std::set<std::string> m_reportedMissing;
};

} // namespace engine
