#include "engine/Label.h"

#include "engine/FontCache.h"
#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

namespace engine {

// Fonts are opened at whole sizes of at least 1: 12.5 becomes 13, and 0.3 becomes 1 rather than 0.
static int pixelSizeOf(float size) {
    return std::max(1, int(std::lround(size)));
}

Label::Label() = default;

Label::~Label() {
    // A label not drawn since its last change still owns its surface.
    releaseSurface();
}

RefPtr<Label> Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                   Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    return createWith<Label>(text, fontFile, fontSize, dimensions, hAlign, vAlign);
}

bool Label::init(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
                 TextHAlignment hAlign, TextVAlignment vAlign) {
    setAnchorPoint({0.5f, 0.5f});
    m_text = text;
    m_fontFile = fontFile;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlign = hAlign;
    m_vAlign = vAlign;
    Node::setColor(Color3B(m_textColor.r, m_textColor.g, m_textColor.b));
    markContentDirty();
    return true;
}

void Label::setString(const std::string& text) {
    if (text != m_text) {
        m_text = text;
        markContentDirty();
    }
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile != m_fontFile) {
        m_fontFile = fontFile;
        markContentDirty();
    }
}

void Label::setFontSize(float size) {
    if (size != m_fontSize) {
        m_fontSize = size;
        markContentDirty();
    }
}

float Label::getRenderedFontSize() {
    updateContent();
    return m_renderedFontSize;
}

void Label::setTextColor(Color4B color) {
    if (color == m_textColor) {
        return;
    }
    m_textColor = color;
    Node::setColor(Color3B(color.r, color.g, color.b));
    // The colour is applied in draw(), so a redraw is enough and the rendering stays.
    markChanged();
}

void Label::setColor(Color3B color) {
    m_textColor = Color4B(color, m_textColor.a);
    Node::setColor(color);
}

void Label::setDimensions(float width, float height) {
    // A negative side counts as 0, which sets no limit on that side.
    Size box(std::max(0.f, width), std::max(0.f, height));
    if (box != m_dimensions) {
        m_dimensions = box;
        markContentDirty();
    }
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h != m_hAlign || v != m_vAlign) {
        m_hAlign = h;
        m_vAlign = v;
        markContentDirty();
    }
}

void Label::setOverflow(LabelOverflow overflow) {
    if (overflow != m_overflow) {
        m_overflow = overflow;
        markContentDirty();
    }
}

void Label::setWrap(LabelWrap wrap) {
    if (wrap != m_wrap) {
        m_wrap = wrap;
        markContentDirty();
    }
}

void Label::markContentDirty() {
    // updateContent() returns at once unless the flag is set, so the flag comes first; the redraw
    // is asked for when the new content size is already in place.
    m_contentDirty = true;
    updateContent();
    markChanged();
}

void Label::releaseSurface() {
    if (m_surface) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
}

SDL_Surface* Label::renderAt(int pixelSize) const {
    // A word wider than the box is broken with a "-" rather than cut anywhere by the wrapping.
    return renderTextAt(breaksWords() ? brokenWords(pixelSize) : m_text, pixelSize);
}

bool Label::breaksWords() const {
    // Below 1 the width would be cut to a wrap length of 0, which turns wrapping off.
    return m_wrap == LabelWrap::On && m_dimensions.width >= 1;
}

SDL_Surface* Label::renderTextAt(const std::string& text, int pixelSize, bool probing) const {
    if (text.empty()) {
        return nullptr;
    }
    FontCache& fonts = FontCache::instance();
    TTF_Font* font = probing ? fonts.probe(m_fontFile, pixelSize) : fonts.font(m_fontFile, pixelSize);
    if (!font) {
        return nullptr;
    }
    // Per-line alignment inside the rendering; the rendering itself is placed in the box later.
    int align = m_hAlign == TextHAlignment::Center  ? TTF_WRAPPED_ALIGN_CENTER
                : m_hAlign == TextHAlignment::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                    : TTF_WRAPPED_ALIGN_LEFT;
    TTF_SetFontWrappedAlign(font, align);
    // A wrap length of 0 breaks lines only at "\n".
    Uint32 wrapLength = 0;
    if (m_wrap == LabelWrap::On && m_dimensions.width >= 1) {
        wrapLength = Uint32(m_dimensions.width);
    }
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, wrapLength);
    if (!surface) {
        SDL_Log("Label text \"%s\" could not be rendered: %s", text.c_str(), TTF_GetError());
    }
    return surface;
}

// A side of 0 sets no limit, and half a pixel of slack absorbs fractional boxes: one 99.6 wide
// accepts a surface of 100. A null surface counts as fitting, so renderToFit() tests for null
// before it asks.
bool Label::fitsBox(const SDL_Surface* surface) const {
    if (!surface) {
        return true;
    }
    bool widthFits = m_dimensions.width <= 0 || float(surface->w) <= m_dimensions.width + 0.5f;
    bool heightFits = m_dimensions.height <= 0 || float(surface->h) <= m_dimensions.height + 0.5f;
    return widthFits && heightFits;
}

SDL_Surface* Label::renderToFit(int pixelSize, int& usedSize) const {
    // The largest size from `low` to `high` whose rendering fits the box, with every word whole
    // or with long words broken; text grows with the size, so a binary search finds it.
    auto largestFitting = [this](int low, int high, bool wholeWords, int& found) -> SDL_Surface* {
        SDL_Surface* best = nullptr;
        // Most texts fit at the size asked for: one rendering, and no font opened at sizes
        // nobody shows.
        float shrink = 0; // about how much smaller the text must get, from the size asked for
        const int asked = high;
        if (low <= high) {
            std::string text = breaksWords() ? brokenWords(high) : m_text;
            SDL_Surface* candidate = wholeWords && text != m_text ? nullptr : renderTextAt(text, high);
            if (candidate && fitsBox(candidate)) {
                found = high;
                return candidate;
            }
            if (candidate) {
                float w = m_dimensions.width > 0 ? m_dimensions.width / float(std::max(1, candidate->w)) : 1;
                float h =
                    m_dimensions.height > 0 ? m_dimensions.height / float(std::max(1, candidate->h)) : 1;
                shrink = std::min(w, h);
                SDL_FreeSurface(candidate);
            }
            --high;
        }
        // Text grows about in proportion to its size: the first sizes tried are the estimate and
        // its neighbour, so few sizes are tried (and few fonts opened); the search stays a
        // binary search over what is left, and finds the same size.
        int tries = 0;
        int lastTried = 0;
        bool lastFit = false;
        while (low <= high) {
            int mid = (low + high) / 2;
            if (shrink > 0 && tries == 0) {
                mid = std::clamp(int(float(asked) * shrink), low, high);
            } else if (shrink > 0 && tries == 1) {
                mid = std::clamp(lastFit ? lastTried + 1 : lastTried - 1, low, high);
            }
            ++tries;
            lastTried = mid;
            std::string text = breaksWords() ? brokenWords(mid, true) : m_text;
            SDL_Surface* candidate = wholeWords && text != m_text ? nullptr : renderTextAt(text, mid, true);
            lastFit = candidate && fitsBox(candidate);
            if (lastFit) {
                if (best) {
                    SDL_FreeSurface(best);
                }
                best = candidate;
                found = mid;
                low = mid + 1;
            } else {
                if (candidate) {
                    SDL_FreeSurface(candidate);
                }
                high = mid - 1;
            }
        }
        return best;
    };
    usedSize = 0;
    SDL_Surface* best = largestFitting(1, pixelSize, true, usedSize);
    // One long word ("Röstzwiebeln" in a narrow tile) would shrink the whole text far below the
    // size asked for; broken across lines it stays readable.
    if (breaksWords() && usedSize * 4 < pixelSize * 3) {
        int brokenSize = 0;
        if (SDL_Surface* broken = largestFitting(usedSize + 1, pixelSize, false, brokenSize)) {
            if (best) {
                SDL_FreeSurface(best);
            }
            best = broken;
            usedSize = brokenSize;
        }
    }
    if (!best) {
        // Nothing fits even at the smallest size: show the smallest rather than nothing.
        usedSize = 1;
        best = renderAt(1);
    }
    return best;
}

namespace {

// One character of a word: where it starts and its code point.
struct Letter {
    std::size_t start = 0;
    char32_t code = 0;
};

std::vector<Letter> lettersOf(const std::string& word) {
    std::vector<Letter> letters;
    for (std::size_t k = 0; k < word.size();) {
        const auto lead = static_cast<unsigned char>(word[k]);
        const std::size_t length = lead < 0x80    ? 1
                                   : lead >= 0xF0 ? 4
                                   : lead >= 0xE0 ? 3
                                   : lead >= 0xC0 ? 2
                                                  : 1;
        char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
        std::size_t next = k + 1;
        for (; next < word.size() && next < k + length &&
               (static_cast<unsigned char>(word[next]) & 0xC0) == 0x80;
             ++next) {
            code = (code << 6) | (static_cast<unsigned char>(word[next]) & 0x3F);
        }
        letters.push_back({k, code});
        k = next;
    }
    return letters;
}

// Vowels of the menus' languages: Latin with its accents, Vietnamese, Cyrillic.
bool isVowel(char32_t c) {
    if (c < 0x80) {
        return std::strchr("aeiouyAEIOUY", int(c)) != nullptr && c != 0;
    }
    if (c >= 0xC0 && c <= 0xFF) {
        return !(c == 0xC7 || c == 0xD0 || c == 0xD1 || c == 0xD7 || c == 0xDE || c == 0xDF || c == 0xE7 ||
                 c == 0xF0 || c == 0xF1 || c == 0xF7 || c == 0xFE);
    }
    if (c >= 0x1EA0 && c <= 0x1EF9) {
        return true; // Vietnamese vowels with their tone marks
    }
    // ă ơ ư œ and the Cyrillic vowels, small and capital.
    constexpr std::u32string_view others = U"ăĂơƠưƯœŒаеёиоуыэюяАЕЁИОУЫЭЮЯ";
    return others.find(c) != std::u32string_view::npos;
}

// A letter that can start a syllable: any letter but a vowel, and not the Cyrillic signs and
// short i, which close the syllable before them.
bool startsSyllable(char32_t c) {
    if (isVowel(c)) {
        return false;
    }
    if (c < 0x80) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    }
    constexpr std::u32string_view signs = U"йЙъЪьЬ";
    return c >= 0xC0 && c != 0xD7 && c != 0xF7 && signs.find(c) == std::u32string_view::npos;
}

} // namespace

std::string Label::getLaidOutText() const {
    const_cast<Label*>(this)->updateContent();
    return breaksWords() ? brokenWords(int(m_renderedFontSize)) : m_text;
}

std::string Label::brokenWords(int pixelSize, bool probing) const {
    FontCache& fonts = FontCache::instance();
    TTF_Font* font = probing ? fonts.probe(m_fontFile, pixelSize) : fonts.font(m_fontFile, pixelSize);
    if (!font) {
        return m_text;
    }
    const float limit = m_dimensions.width;
    auto width = [font](const std::string& piece) {
        int w = 0;
        int h = 0;
        return TTF_SizeUTF8(font, piece.c_str(), &w, &h) == 0 ? float(w) : 0.0f;
    };
    // A piece without hyphens of its own, too wide for the box: cut between syllables, each
    // line ending in "-" but the last, as much on a line as fits. A cut falls before the last
    // consonant ahead of a vowel ("Röstzwie-beln", "Nudel-suppe", "Ос-новное"), with a vowel
    // before it on the line and at least two letters on either side; a piece with no such place
    // that fits is cut after the last character that fits.
    auto breakPlain = [&](const std::string& word) {
        if (width(word) <= limit) {
            return word;
        }
        const std::vector<Letter> letters = lettersOf(word);
        const std::size_t n = letters.size();
        auto piece = [&](std::size_t from, std::size_t to) {
            const std::size_t end = to < n ? letters[to].start : word.size();
            return word.substr(letters[from].start, end - letters[from].start);
        };
        std::string out;
        std::size_t from = 0;
        while (from < n && width(piece(from, n)) > limit) {
            std::size_t cut = 0;
            bool vowelBefore = false;
            for (std::size_t k = from + 1; k + 2 <= n; ++k) {
                vowelBefore = vowelBefore || isVowel(letters[k - 1].code);
                if (k - from >= 2 && vowelBefore && startsSyllable(letters[k].code) &&
                    isVowel(letters[k + 1].code) && width(piece(from, k) + "-") <= limit) {
                    cut = k;
                }
            }
            if (cut == 0) {
                // No syllable fits: as many characters as fit, never a line that starts with a
                // hyphen.
                for (std::size_t k = from + 1; k < n && width(piece(from, k) + "-") <= limit; ++k) {
                    if (letters[k].code != '-') {
                        cut = k;
                    }
                }
            }
            if (cut == 0) {
                break;
            }
            out += piece(from, cut) + "-\n";
            from = cut;
        }
        return from < n ? out + piece(from, n) : out;
    };
    // A word with hyphens of its own ("Hühner-Nudelsuppe") breaks after them, with no hyphen
    // added, as many parts on a line as fit; only a part too wide by itself is cut further. So
    // no line starts with a hyphen and no break shows two.
    auto breakWord = [&](const std::string& word) {
        std::vector<std::string> parts;
        std::size_t from = 0;
        while (from < word.size()) {
            std::size_t at = word.find('-', from + 1);
            std::size_t to = at == std::string::npos || at + 1 >= word.size() ? word.size() : at + 1;
            parts.push_back(word.substr(from, to - from));
            from = to;
        }
        std::string out;
        std::string line;
        for (const std::string& part : parts) {
            if (!line.empty() && width(line + part) > limit) {
                out += breakPlain(line) + "\n";
                line.clear();
            }
            line += part;
        }
        return out + breakPlain(line);
    };
    auto isSpace = [](char c) { return c == ' ' || c == '\n'; };
    std::string out;
    std::size_t i = 0;
    while (i < m_text.size()) {
        if (isSpace(m_text[i])) {
            out += m_text[i++];
            continue;
        }
        std::size_t end = i;
        while (end < m_text.size() && !isSpace(m_text[end])) {
            ++end;
        }
        std::string word = m_text.substr(i, end - i);
        i = end;
        out += width(word) <= limit ? word : breakWord(word);
    }
    return out;
}

namespace {

// The smallest rectangle (from the top-left corner) holding every pixel of `surface` that is not
// fully transparent; empty when none is.
SDL_Rect inkOf(const SDL_Surface* surface) {
    const SDL_PixelFormat* f = surface->format;
    if (f->BytesPerPixel != 4 || f->Amask == 0 || SDL_MUSTLOCK(surface)) {
        return SDL_Rect{0, 0, surface->w, surface->h};
    }
    int x0 = surface->w;
    int x1 = -1;
    int y0 = surface->h;
    int y1 = -1;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          std::size_t(y) * std::size_t(surface->pitch));
        int first = -1;
        int last = -1;
        for (int x = 0; x < surface->w; ++x) {
            if (row[x] & f->Amask) {
                first = x;
                break;
            }
        }
        if (first < 0) {
            continue;
        }
        for (int x = surface->w - 1; x >= first; --x) {
            if (row[x] & f->Amask) {
                last = x;
                break;
            }
        }
        x0 = std::min(x0, first);
        x1 = std::max(x1, last);
        y0 = std::min(y0, y);
        y1 = y;
    }
    if (x1 < 0) {
        return SDL_Rect{0, 0, 0, 0};
    }
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// The `ink` part of `surface` as a surface of its own (null when SDL cannot make one).
SDL_Surface* cropTo(SDL_Surface* surface, const SDL_Rect& ink) {
    SDL_Surface* cropped = SDL_CreateRGBSurfaceWithFormat(0, ink.w, ink.h, 32, surface->format->format);
    if (!cropped) {
        return nullptr;
    }
    for (int y = 0; y < ink.h; ++y) {
        const auto* from = static_cast<const Uint8*>(surface->pixels) +
                           std::size_t(ink.y + y) * std::size_t(surface->pitch) + std::size_t(ink.x) * 4;
        auto* to = static_cast<Uint8*>(cropped->pixels) + std::size_t(y) * std::size_t(cropped->pitch);
        std::memcpy(to, from, std::size_t(ink.w) * 4);
    }
    return cropped;
}

} // namespace

void Label::updateContent() {
    if (!m_contentDirty) {
        return;
    }
    m_contentDirty = false;
    releaseSurface();
    m_texture = nullptr;

    int requested = pixelSizeOf(m_fontSize);
    int used = requested;
    bool boxLimits = m_dimensions.width > 0 || m_dimensions.height > 0;
    SDL_Surface* surface = (m_overflow == LabelOverflow::Shrink && boxLimits) ? renderToFit(requested, used)
                                                                              : renderAt(requested);
    m_renderedFontSize = float(used);
    if (surface) {
        ++m_renderCount;
    }
    m_textSize = surface ? Size(float(surface->w), float(surface->h)) : Size();
    m_ink = Rect();
    if (surface) {
        // Only the inked part is kept and drawn; the see-through rest would draw nothing.
        const SDL_Rect ink = inkOf(surface);
        m_ink = Rect(float(ink.x), float(ink.y), float(ink.w), float(ink.h));
        if (ink.w <= 0 || ink.h <= 0) {
            SDL_FreeSurface(surface);
            surface = nullptr;
        } else if (ink.w < surface->w || ink.h < surface->h) {
            if (SDL_Surface* cropped = cropTo(surface, ink)) {
                SDL_FreeSurface(surface);
                surface = cropped;
            } else {
                m_ink = Rect(0, 0, m_textSize.width, m_textSize.height);
            }
        }
    }
    m_surface = surface;

    Size content(m_dimensions.width > 0 ? m_dimensions.width : m_textSize.width,
                 m_dimensions.height > 0 ? m_dimensions.height : m_textSize.height);
    float freeX = content.width - m_textSize.width;
    float freeY = content.height - m_textSize.height;
    float x = m_hAlign == TextHAlignment::Left ? 0 : m_hAlign == TextHAlignment::Center ? freeX / 2 : freeX;
    float y = m_vAlign == TextVAlignment::Bottom ? 0 : m_vAlign == TextVAlignment::Center ? freeY / 2 : freeY;
    // Whole pixels keep the glyphs sharp.
    m_textOffset = Vec2(std::round(x), std::round(y));
    Node::setContentSize(content);
}

void Label::draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) {
    updateContent();
    if (m_surface) {
        m_texture = Texture::createFromSurface(renderer.sdl(), m_surface);
        releaseSurface();
    }
    uint8_t alpha = uint8_t(unsigned(m_textColor.a) * displayedOpacity / 255);
    if (!m_texture || alpha == 0) {
        return;
    }
    // The inked part, in the content box's bottom-up coordinates.
    Rect text(m_textOffset.x + m_ink.origin.x,
              m_textOffset.y + m_textSize.height - m_ink.origin.y - m_ink.size.height, m_ink.size.width,
              m_ink.size.height);
    Rect source;
    if (m_overflow == LabelOverflow::Clamp) {
        Size box = getContentSize();
        float x0 = std::max(text.minX(), 0.f);
        float y0 = std::max(text.minY(), 0.f);
        float x1 = std::min(text.maxX(), box.width);
        float y1 = std::min(text.maxY(), box.height);
        if (x1 <= x0 || y1 <= y0) {
            return;
        }
        // The source rectangle counts from the texture's top-left corner.
        source = Rect(x0 - text.minX(), text.maxY() - y1, x1 - x0, y1 - y0);
        text = Rect(x0, y0, x1 - x0, y1 - y0);
    }
    Color3B tint(m_textColor.r, m_textColor.g, m_textColor.b);
    renderer.drawTexture(m_texture, source, nodeToWorld.applyRect(text), tint, alpha);
}

} // namespace engine
