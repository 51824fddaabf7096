#pragma once

#include "engine/Node.h"
#include "engine/Texture.h"

#include <string>

struct SDL_Surface;

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };
enum class LabelOverflow { None, Shrink, Clamp };
enum class LabelWrap { Off, On };

// A TrueType text label. With no box (dimensions 0 x 0) its content size is the text's
// size; with a box the text is aligned inside it, wrapped when wrap is on and, in Shrink
// overflow, made smaller until it fits (Clamp cuts what lies outside the box). A box with
// one side 0 leaves that side to the text. "\n" starts a new line, each line aligned on its
// own. The text is rendered only when text, font, size, box, alignment, wrap or overflow
// change, and right away, so the content size is current after every setter; the colour
// and opacity tint the rendering and cost nothing. The anchor point defaults to the centre.
class Label : public Node {
public:
    // `fontFile` is an asset path such as "fonts/MyriadPro-Cond.ttf". A missing font gives a
    // label that draws nothing (and logs which file was missing) rather than no label.
    static RefPtr<Label> createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                       Size dimensions = {}, TextHAlignment hAlign = TextHAlignment::Left,
                                       TextVAlignment vAlign = TextVAlignment::Top);
    ~Label() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return m_fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    // The size actually used after shrinking.
    float getRenderedFontSize();
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return m_textColor; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return m_hAlign; }
    TextVAlignment getVerticalAlignment() const { return m_vAlign; }
    void setOverflow(LabelOverflow overflow);
    LabelOverflow getOverflow() const { return m_overflow; }
    void setWrap(LabelWrap wrap);
    LabelWrap getWrap() const { return m_wrap; }

    // The node's colour is the text's red, green and blue (the alpha stays the text colour's).
    void setColor(Color3B color) override;
    // The size of the rendered text itself (the content size is the box when there is one).
    Size getTextSize() const { return m_textSize; }
    // The part of it that has ink, which alone is kept and drawn; tests use it.
    Size getInkSize() const { return m_ink.size; }

    // How many times the text texture has been rendered; tests use it. Colour and opacity
    // changes tint the texture and render nothing.
    int renderCount() const { return m_renderCount; }
    // The text as it is laid out at the size drawn: words too wide for the box broken across
    // lines (after a hyphen of their own first, else with one "-" added).
    std::string getLaidOutText() const;
    // Brings the texture and content size up to date now (drawing does it lazily).
    void updateContent();

    void draw(Renderer& renderer, const Transform& nodeToWorld, uint8_t displayedOpacity) override;

protected:
    Label();
    bool init(const std::string& text, const std::string& fontFile, float fontSize, Size dimensions,
              TextHAlignment hAlign, TextVAlignment vAlign);
    friend class Node;

private:
    void markContentDirty();
    // Renders the text at `pixelSize` in white (the colour tints it when drawn); null when the
    // font is missing or the text is empty. The caller owns the surface.
    SDL_Surface* renderAt(int pixelSize) const;
    // `probing`: a size tried while shrinking to fit, drawn with the font cache's probe font.
    SDL_Surface* renderTextAt(const std::string& text, int pixelSize, bool probing = false) const;
    // The text with every word too wide for the box at `pixelSize` broken across lines, each
    // piece but the last ending in "-"; the text itself when every word fits.
    std::string brokenWords(int pixelSize, bool probing = false) const;
    // True when long words are broken: the text wraps inside a box of some width.
    bool breaksWords() const;
    // Shrink overflow: the largest size up to `pixelSize` whose rendering fits the box.
    SDL_Surface* renderToFit(int pixelSize, int& usedSize) const;
    bool fitsBox(const SDL_Surface* surface) const;
    void releaseSurface();

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 12;
    float m_renderedFontSize = 12;
    Color4B m_textColor{255, 255, 255, 255};
    Size m_dimensions;
    TextHAlignment m_hAlign = TextHAlignment::Left;
    TextVAlignment m_vAlign = TextVAlignment::Top;
    LabelOverflow m_overflow = LabelOverflow::None;
    LabelWrap m_wrap = LabelWrap::On;
    bool m_contentDirty = true;
    RefPtr<Texture> m_texture;
    Vec2 m_textOffset; // where the rendered text sits inside the content box
    // The part of the rendering that has ink, in its pixels from the top-left corner: only that
    // is kept (a wrapped line is rendered as wide as its box, mostly see-through).
    Rect m_ink;
    int m_renderCount = 0;
    Size m_textSize;
    // The latest rendering, waiting for a renderer to upload it (tests without one keep it).
    SDL_Surface* m_surface = nullptr;
};

} // namespace engine
