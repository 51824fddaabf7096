#pragma once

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
class FontCache {
public:
    static constexpr const char* kFallbackFont = "fonts/MyriadPro-Regular.ttf";

    static FontCache& instance();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font at `pixelSize` (at least 1), opened on first use and kept; the fallback font when
    // the file cannot be opened, null when neither can. The cache owns the font.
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

    std::map<std::pair<std::string, int>, TTF_Font*> m_fonts;
    std::set<std::string> m_reportedMissing;
};

} // namespace engine
