// Draws every image the application ships under assets/images/ and writes them as PNG files.
//
// Usage: make_images <assets dir>
//   The fonts are Debian's DejaVu fonts (fonts-dejavu-core, fonts-dejavu-extra) under the names the
//   screens give them; the images are written below <assets dir>/images/.
//
// All images share one flat look: action icons are coloured discs (green to confirm or add, blue to
// navigate or inspect, orange to leave or delete) with a white symbol, so they read on the dark grey
// bars of the service screens and on the light bars of the administration screens alike; symbols that
// sit on a known background of their own (keys, tile corners, the order screen's header) are plain
// white or dark glyphs on transparent. Sizes are in design units of the 640 x 1136 frame, which the
// application scales by the screen's y factor.
//
// Every image is written at twice its design size, as "<name>@2x.png": the engine shows it at its design
// size and the extra pixels keep it sharp up to the largest screens (a y factor of 1.7 at 1200 x 1920).
// Shapes are drawn with SDL_RenderGeometry on a software renderer at four times the written size and
// reduced afterwards, which gives smooth edges without a GPU.

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;
// Samples per written pixel along each axis, 16 in all. One design unit spans 8 buffer pixels, so
// a 64-unit icon is drawn at 512 x 512 and written at 128 x 128.
constexpr int kSupersample = 4;
// Written pixels per design unit.
constexpr int kDensity = 2;
// Drawing units (design units) to supersampled pixels.
constexpr float kToBuffer = float(kSupersample * kDensity);

// Straight alpha, as callers think of a colour; a colour given by three values is opaque.
struct Rgba {
    Uint8 r = 0, g = 0, b = 0, a = 255;
};

constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kGreen{138, 197, 86, 255};
constexpr Rgba kBlue{7, 114, 183, 255};
constexpr Rgba kOrange{242, 94, 13, 255};
constexpr Rgba kGrey{128, 128, 128, 255};
constexpr Rgba kDarkGrey{77, 77, 77, 255};
// As a symbol's background this cuts real holes, because triangles() overwrites instead of
// blending when alpha is 0.
constexpr Rgba kClear{0, 0, 0, 0};

struct Pt {
    float x = 0, y = 0;
};

// Set in main() before anything is drawn; Canvas::text() reads it.
std::string gFontDir;

// A drawing surface in design units (y grows downwards), kDensity written pixels each. It accumulates
// premultiplied colour: SDL's blend rule dst = src * a + dst * (1 - a) applied to a buffer that starts fully
// transparent is exactly "source over" in premultiplied form, which the reduction in save() undoes.
class Canvas {
public:
    // Takes design units and allocates the much larger sample buffer, so a 100 x 100 canvas holds
    // 800 x 800 samples.
    Canvas(int width, int height)
        : w_(width * kDensity), h_(height * kDensity), designW_(width), designH_(height) {
        // RGBA32 puts the bytes in memory as R, G, B, A on any byte order. save() relies on this
        // when it reads them by index.
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w_ * kSupersample, h_ * kSupersample, 32,
                                                  SDL_PIXELFORMAT_RGBA32);
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
        // The buffer must start as transparent black: the blend rule gives premultiplied colour
        // only from that state.
        SDL_RenderClear(renderer_);
    }
    ~Canvas() {
        // The renderer draws into the surface, so it goes first.
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    // A copy would share the surface and the renderer, and both would be freed twice.
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return designW_; }
    int height() const { return designH_; }

    // Paints with the given colour; a fully transparent colour punches a hole instead of doing nothing.
    void triangles(const std::vector<Pt>& pts, Rgba c) {
        std::vector<SDL_Vertex> v;
        v.reserve(pts.size());
        for (const Pt& p : pts) {
            v.push_back(SDL_Vertex{SDL_FPoint{p.x * kToBuffer, p.y * kToBuffer},
                                   SDL_Color{c.r, c.g, c.b, c.a}, SDL_FPoint{0, 0}});
        }
        // Blending with alpha 0 would leave the buffer unchanged. With blending off, the zeros
        // replace what is there and open a hole.
        SDL_SetRenderDrawBlendMode(renderer_, c.a == 0 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        // No index list is passed, so each three consecutive points form one triangle.
        SDL_RenderGeometry(renderer_, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }

    // A polygon that is star-shaped around its vertex average (every shape used here is).
    void polygon(const std::vector<Pt>& pts, Rgba c) {
        // The average of the corners becomes the hub of a fan.
        Pt m;
        for (const Pt& p : pts) {
            m.x += p.x / pts.size();
            m.y += p.y / pts.size();
        }
        std::vector<Pt> tri;
        // Each edge forms a triangle with the hub, and the modulo closes the last edge: a
        // rectangle gives 4 triangles, 12 points. An edge the hub cannot see directly would make
        // triangles overlap or spill over the outline.
        for (size_t i = 0; i < pts.size(); ++i) {
            tri.push_back(m);
            tri.push_back(pts[i]);
            tri.push_back(pts[(i + 1) % pts.size()]);
        }
        triangles(tri, c);
    }

    void ellipse(float cx, float cy, float rx, float ry, Rgba c) {
        std::vector<Pt> pts;
        // With 96 edges the outline looks round: at a radius of 50 units, 400 buffer pixels, an
        // edge strays from the true curve by only about 0.2 buffer pixels.
        const int n = 96;
        for (int i = 0; i < n; ++i) {
            const float a = 2 * kPi * i / n;
            pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        polygon(pts, c);
    }
    void circle(float cx, float cy, float r, Rgba c) { ellipse(cx, cy, r, r, c); }

    // A band between two ellipses from angle a0 to a1 (radians, 0 = right, growing clockwise on screen).
    void arc(float cx, float cy, float rx, float ry, float width, float a0, float a1, Rgba c) {
        // Segments in proportion to the angle: 96 for a full turn, about 24 for a quarter. At
        // least 8 keep short arcs smooth.
        const int n = std::max(8, static_cast<int>(96 * (a1 - a0) / (2 * kPi)));
        std::vector<Pt> tri;
        for (int i = 0; i < n; ++i) {
            // The end of one slice and the start of the next come from the same formula, so
            // neighbours share their edge exactly and leave no seam.
            const float t0 = a0 + (a1 - a0) * i / n, t1 = a0 + (a1 - a0) * (i + 1) / n;
            // The radius runs along the middle of the band, with half the width on either side:
            // radius 24 and width 9 cover 19.5 to 28.5.
            const Pt o0{cx + (rx + width / 2) * std::cos(t0), cy + (ry + width / 2) * std::sin(t0)};
            const Pt o1{cx + (rx + width / 2) * std::cos(t1), cy + (ry + width / 2) * std::sin(t1)};
            const Pt i0{cx + (rx - width / 2) * std::cos(t0), cy + (ry - width / 2) * std::sin(t0)};
            const Pt i1{cx + (rx - width / 2) * std::cos(t1), cy + (ry - width / 2) * std::sin(t1)};
            tri.insert(tri.end(), {o0, o1, i1, o0, i1, i0});
        }
        triangles(tri, c);
    }
    void ring(float cx, float cy, float r, float width, Rgba c) { arc(cx, cy, r, r, width, 0, 2 * kPi, c); }

    // A straight stroke with round ends.
    void line(Pt a, Pt b, float width, Rgba c) {
        const float dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Two equal points have no direction to divide by the length. The quad is skipped and the
        // end circles alone leave a round dot.
        if (len > 0) {
            // The stroke's direction turned by a right angle and cut to half the width, so the
            // quad's corners lie on both sides of the centre line.
            const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
            polygon({{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}},
                    c);
        }
        // The end circles overlap the quad. That does not show with opaque or fully clear colours,
        // which is what the symbols pass; a translucent colour would add up there.
        circle(a.x, a.y, width / 2, c);
        circle(b.x, b.y, width / 2, c);
    }
    void polyline(const std::vector<Pt>& pts, float width, Rgba c) {
        // Written as i + 1 < size because size() is unsigned: size() - 1 would wrap round for an
        // empty list. The round ends of the strokes also fill the corners between them.
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            line(pts[i], pts[i + 1], width, c);
        }
    }

    void rect(float x, float y, float w, float h, Rgba c) {
        polygon({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}, c);
    }

    void roundRect(float x, float y, float w, float h, float r, Rgba c) {
        // A radius above half the shorter side would make the corners cross, so 60 x 10 with
        // radius 8 is drawn with 5.
        r = std::min({r, w / 2, h / 2});
        std::vector<Pt> pts;
        // Top right, bottom right, bottom left, top left: the order in which the angle below moves
        // on, so that the points go round the outline once.
        const Pt centres[4] = {
            {x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
        for (int corner = 0; corner < 4; ++corner) {
            for (int i = 0; i <= 12; ++i) {
                // Corner 0 runs from -90 to 0 degrees, corner 1 from 0 to 90, and so on. Each
                // gives 13 points, 52 in all, and the straight sides arise between the last point
                // of one corner and the first of the next.
                const float a = -kPi / 2 + corner * kPi / 2 + (kPi / 2) * i / 12;
                pts.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
            }
        }
        polygon(pts, c);
    }

    // The outline of a rounded rectangle, the stroke lying inside the given bounds.
    void roundRectStroke(float x, float y, float w, float h, float r, float width, Rgba c) {
        // arc() wants the radius of the band's middle. With r 10 and width 5 that is 7.5, so the
        // band covers 5 to 10 and its outer edge touches the bounds.
        const float rm = r - width / 2;
        // The strips stop where the corner arcs begin. Without overlaps, translucent strokes such
        // as those of the banknotes and the shadow keep an even tone. Unlike in roundRect(), r is
        // not limited, so twice r must fit into both w and h.
        rect(x + r, y, w - 2 * r, width, c);
        rect(x + r, y + h - width, w - 2 * r, width, c);
        rect(x, y + r, width, h - 2 * r, c);
        rect(x + w - width, y + r, width, h - 2 * r, c);
        arc(x + w - r, y + r, rm, rm, width, -kPi / 2, 0, c);
        arc(x + w - r, y + h - r, rm, rm, width, 0, kPi / 2, c);
        arc(x + r, y + h - r, rm, rm, width, kPi / 2, kPi, c);
        arc(x + r, y + r, rm, rm, width, kPi, 1.5f * kPi, c);
    }

    // Text centred on (cx, cy); the font is one of the application's four.
    void text(const std::string& utf8, const std::string& font, float size, float cx, float cy, Rgba c) {
        // Picks the font file that stands in for the requested name; any name not listed gets the
        // regular sans face.
        const std::string file = font == "MyriadPro-Bold.ttf"       ? "DejaVuSans-Bold.ttf"
                                 : font == "MyriadPro-BoldCond.ttf" ? "DejaVuSansCondensed-Bold.ttf"
                                 : font == "MyriadPro-Cond.ttf"     ? "DejaVuSansCondensed.ttf"
                                                                    : "DejaVuSans.ttf";
        // The font is opened at buffer scale, so a 42-unit text is rendered at 336 and reduced
        // with everything else.
        TTF_Font* f = TTF_OpenFont((gFontDir + "/" + file).c_str(), static_cast<int>(size * kToBuffer));
        // Only this text is left out; the caller carries on with its drawing.
        if (f == nullptr) {
            std::fprintf(stderr, "make_images: cannot open font %s: %s\n", font.c_str(), TTF_GetError());
            return;
        }
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{c.r, c.g, c.b, c.a});
        if (glyphs != nullptr) {
            SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, glyphs);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            // Centre on the ink rather than on the line box, so digits and symbols sit in the middle.
            int minY = 0, maxY = 0, ascent = TTF_FontAscent(f);
            inkRows(utf8, f, minY, maxY);
            // Glyph boxes are measured upwards from the baseline, surface rows downwards from the
            // top, and the baseline lies `ascent` rows down. With ascent 100 and ink from 0 to 70,
            // the middle of the ink is row 65.
            const float inkMid = ascent - (minY + maxY) / 2.0f;
            const SDL_FRect dst{cx * kToBuffer - glyphs->w / 2.0f, cy * kToBuffer - inkMid,
                                static_cast<float>(glyphs->w), static_cast<float>(glyphs->h)};
            SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
            SDL_DestroyTexture(tex);
            SDL_FreeSurface(glyphs);
        }
        TTF_CloseFont(f);
    }

    // Reduces the supersampled buffer to the final size (straight alpha) and writes it as PNG.
    bool save(const std::filesystem::path& path) {
        // SDL may hold draw calls back in a batch. They must reach the surface before its pixels
        // are read directly.
        SDL_RenderFlush(renderer_);
        SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w_, h_, 32, SDL_PIXELFORMAT_RGBA32);
        SDL_LockSurface(surface_);
        const auto* src = static_cast<const Uint8*>(surface_->pixels);
        auto* dst = static_cast<Uint8*>(out->pixels);
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                double sum[4] = {0, 0, 0, 0};
                for (int sy = 0; sy < kSupersample; ++sy) {
                    // Rows are stepped by pitch, in bytes, since a surface row can be longer than
                    // its pixels.
                    const Uint8* row = src + (y * kSupersample + sy) * surface_->pitch;
                    for (int sx = 0; sx < kSupersample; ++sx) {
                        const Uint8* p = row + (x * kSupersample + sx) * 4;
                        for (int k = 0; k < 4; ++k) {
                            sum[k] += p[k];
                        }
                    }
                }
                Uint8* q = dst + y * out->pitch + x * 4;
                // The sum of 16 samples, from 0 to 4080.
                const double alpha = sum[3];
                for (int k = 0; k < 3; ++k) {
                    // Dividing by alpha undoes the premultiplication. If half the samples are
                    // opaque white, colour and alpha both sum to 2040, so the colour comes out as
                    // full 255 rather than a grey fringe. The clamp catches rounding left by the
                    // 8-bit blending, and pixels without alpha get 0 instead of a division by
                    // zero.
                    q[k] = alpha > 0 ? static_cast<Uint8>(std::clamp(sum[k] * 255.0 / alpha, 0.0, 255.0)) : 0;
                }
                // Alpha is the plain average of the samples: 2040 / 16 = 127.5 is rounded to 128.
                q[3] = static_cast<Uint8>(std::lround(alpha / (kSupersample * kSupersample)));
            }
        }
        SDL_UnlockSurface(surface_);
        // Creates icos/, imgs/ and the like on first use and does nothing if they exist. This
        // overload throws if a folder cannot be made.
        std::filesystem::create_directories(path.parent_path());
        const bool ok = IMG_SavePNG(out, path.string().c_str()) == 0;
        if (!ok) {
            std::fprintf(stderr, "make_images: cannot write %s: %s\n", path.string().c_str(), IMG_GetError());
        }
        SDL_FreeSurface(out);
        return ok;
    }

private:
    // Gives the lowest and highest ink relative to the baseline, upwards positive. Text without a
    // measurable glyph gives 0 and 0.
    static void inkRows(const std::string& utf8, TTF_Font* f, int& minY, int& maxY) {
        // Walks the text's code points and takes the union of their glyph boxes.
        minY = 0;
        maxY = 0;
        bool first = true;
        for (size_t i = 0; i < utf8.size();) {
            Uint32 cp = static_cast<unsigned char>(utf8[i]);
            // The lead byte tells how many bytes follow, and the mask keeps its payload bits. "€"
            // is E2 82 AC: two follow, E2 leaves 2, then 82 and AC add six bits each, giving
            // 0x20AC.
            int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
            cp &= extra == 0 ? 0x7F : (0x3F >> extra);
            // The length check keeps a sequence cut off at the end from being read past the
            // string.
            for (int k = 1; k <= extra && i + k < utf8.size(); ++k) {
                cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
            }
            i += extra + 1;
            int gx0, gx1, gy0, gy1, adv;
            // Spaces have no ink and must not widen the range; a glyph the font cannot measure is
            // passed over.
            if (cp != ' ' && TTF_GlyphMetrics32(f, cp, &gx0, &gx1, &gy0, &gy1, &adv) == 0) {
                // The first glyph sets the range instead of widening 0 to 0. Otherwise a sign that
                // floats above the baseline would be centred as if its ink reached down to it.
                minY = first ? gy0 : std::min(minY, gy0);
                maxY = first ? gy1 : std::max(maxY, gy1);
                first = false;
            }
        }
    }

    int w_; // written pixels
    int h_;
    int designW_;
    int designH_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Symbols are drawn in a 100 x 100 unit box centred on (cx, cy); s converts units to pixels. `bg` is the
// colour behind the symbol, used to cut details out of a filled shape (Clear on a transparent image).
struct Pen {
    // A reference, so copies and sub-pens all paint on the same canvas, which must outlive them.
    Canvas& c;
    float cx, cy, s;
    Rgba fg, bg;
    // Positions are scaled and shifted. On a 64-unit disc the centre is 32 and s is 0.64, so (-24,
    // 2) lands at (16.64, 33.28).
    Pt p(float x, float y) const { return {cx + x * s, cy + y * s}; }
    // Lengths such as widths and radii are scaled only; shifting them by the centre would be
    // wrong.
    float u(float v) const { return v * s; }
    void line(float x0, float y0, float x1, float y1, float w, Rgba col) const {
        c.line(p(x0, y0), p(x1, y1), u(w), col);
    }
    void line(float x0, float y0, float x1, float y1, float w) const { line(x0, y0, x1, y1, w, fg); }
    void poly(std::initializer_list<Pt> unitPts, Rgba col) const {
        std::vector<Pt> pts;
        for (const Pt& q : unitPts) {
            pts.push_back(p(q.x, q.y));
        }
        c.polygon(pts, col);
    }
    void polyline(std::initializer_list<Pt> unitPts, float w) const {
        std::vector<Pt> pts;
        for (const Pt& q : unitPts) {
            pts.push_back(p(q.x, q.y));
        }
        c.polyline(pts, u(w), fg);
    }
    void circle(float x, float y, float r, Rgba col) const { c.circle(cx + x * s, cy + y * s, u(r), col); }
    void ring(float x, float y, float r, float w, Rgba col) const {
        c.ring(cx + x * s, cy + y * s, u(r), u(w), col);
    }
    // Draws circular bands only and leaves the angles unscaled. A symbol that needs an ellipse
    // calls the canvas directly, as globe() does.
    void arc(float x, float y, float r, float w, float a0, float a1) const {
        c.arc(cx + x * s, cy + y * s, u(r), u(r), u(w), a0, a1, fg);
    }
    void rrect(float x, float y, float w, float h, float r, Rgba col) const {
        c.roundRect(cx + x * s, cy + y * s, u(w), u(h), u(r), col);
    }
    void text(const std::string& t, const std::string& font, float size, float x, float y) const {
        c.text(t, font, u(size), cx + x * s, cy + y * s, fg);
    }
    // The same pen moved and shrunk, for symbols composed of smaller ones.
    Pen sub(float x, float y, float scale) const { return Pen{c, cx + x * s, cy + y * s, s * scale, fg, bg}; }
};

using Symbol = std::function<void(const Pen&)>;

// ---- symbols ----------------------------------------------------------------------------------------

void check(const Pen& g) {
    // As y grows downwards, (-8, 18) is the lowest point of the tick, where its short and long
    // strokes meet.
    g.polyline({{-24, 2}, {-8, 18}, {24, -16}}, 11);
}
void cross(const Pen& g) {
    g.line(-19, -19, 19, 19, 11);
    g.line(-19, 19, 19, -19, 11);
}
void plus(const Pen& g) {
    g.line(-24, 0, 24, 0, 11);
    g.line(0, -24, 0, 24, 11);
}
void minus(const Pen& g) {
    g.line(-24, 0, 24, 0, 11);
}
void multiply(const Pen& g) {
    g.line(-16, -16, 16, 16, 10);
    g.line(-16, 16, 16, -16, 10);
}
void arrowLeft(const Pen& g) {
    // The shaft stops at -22, just short of the head's tip at -24, so its round end at -27 stays
    // hidden behind the tip's at -29.
    g.line(26, 0, -22, 0, 10);
    g.polyline({{-2, -21}, {-24, 0}, {-2, 21}}, 10);
}
void arrowRight(const Pen& g) {
    g.line(-26, 0, 22, 0, 9);
    g.polyline({{2, -18}, {24, 0}, {2, 18}}, 9);
}
void chevronRight(const Pen& g) {
    g.polyline({{-9, -22}, {13, 0}, {-9, 22}}, 11);
}
void chevronDown(const Pen& g) {
    g.polyline({{-22, -9}, {0, 13}, {22, -9}}, 11);
}
void power(const Pen& g) {
    // The arc starts 0.75 radians after the top and ends as much before it. This leaves about 86
    // degrees open for the bar.
    g.arc(0, 3, 24, 9, -kPi / 2 + 0.75f, 1.5f * kPi - 0.75f);
    g.line(0, -30, 0, -2, 9);
}
void gear(const Pen& g) {
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4, ca = std::cos(a), sa = std::sin(a);
        // The teeth start at 20, inside the hub of radius 22, so no gap shows between them and the
        // hub.
        g.line(ca * 20, sa * 20, ca * 29, sa * 29, 12);
    }
    g.circle(0, 0, 22, g.fg);
    // Has to come last: painted in the background colour, it cuts the axle hole out of the
    // finished wheel.
    g.circle(0, 0, 9, g.bg);
}
void question(const Pen& g) {
    g.text("?", "MyriadPro-Bold.ttf", 66, 0, 0);
}
void euro(const Pen& g) {
    g.text("€", "MyriadPro-Bold.ttf", 58, -2, 0);
}
void percent(const Pen& g) {
    g.text("%", "MyriadPro-Bold.ttf", 54, 0, 0);
}
void table(const Pen& g) {
    g.rrect(-30, -12, 60, 10, 3, g.fg);
    // The legs start at -4, inside the top, which spans -12 to -2, so their round ends do not
    // show.
    g.line(-21, -4, -21, 24, 7);
    g.line(21, -4, 21, 24, 7);
}
void person(const Pen& g) {
    g.circle(0, -14, 12, g.fg);
    std::vector<Pt> body;
    for (int i = 0; i <= 24; ++i) {
        // From pi to 2 pi the sine is negative, which is up on screen. The points trace the upper
        // half of an ellipse from y 28 to its top at y 2, and the polygon closes along the flat
        // bottom.
        const float a = kPi + kPi * i / 24;
        body.push_back(g.p(24 * std::cos(a), 28 + 26 * std::sin(a)));
    }
    g.c.polygon(body, g.fg);
}
void changeTable(const Pen& g) {
    // sub() works in the outer pen's units: on a 64-unit disc the table moves down 10 * 0.64 = 6.4
    // units and its scale drops to 0.512.
    table(g.sub(0, 10, 0.8f));
    arrowRight(g.sub(0, -20, 0.7f));
}
void mergeTables(const Pen& g) {
    table(g.sub(-17, 12, 0.5f));
    table(g.sub(17, 12, 0.5f));
    g.line(-30, -18, -8, -18, 7);
    g.polyline({{-17, -27}, {-7, -18}, {-17, -9}}, 7);
    // The left arrow mirrored, with the sign of each x changed, so that the two point at each
    // other.
    g.line(30, -18, 8, -18, 7);
    g.polyline({{17, -27}, {7, -18}, {17, -9}}, 7);
}
void busyTables(const Pen& g) {
    person(g.sub(0, -10, 0.7f));
    g.rrect(-30, 12, 60, 9, 3, g.fg);
    g.line(-20, 18, -20, 30, 6);
    g.line(20, 18, 20, 30, 6);
}
void allTables(const Pen& g) {
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 2; ++k) {
            // Squares of 24 at steps of 30 leave a gap of 6 and span -27 to 27, centred on the
            // pen.
            g.rrect(-27 + k * 30, -27 + r * 30, 24, 24, 5, g.fg);
        }
    }
}
void receipt(const Pen& g) {
    g.poly({{-19, -28}, {19, -28}, {19, 26}, {13, 21}, {6, 26}, {0, 21}, {-6, 26}, {-13, 21}, {-19, 26}},
           g.fg);
    for (int i = 0; i < 3; ++i) {
        // Text rows at -16, -5 and 6, the last one cut short at x 2. The background colour makes
        // them look like gaps in the paper.
        g.line(-10, -16 + i * 11, i == 2 ? 2 : 10, -16 + i * 11, 4, g.bg);
    }
}
void receiptPercent(const Pen& g) {
    receipt(g.sub(-6, 0, 0.95f));
    g.circle(18, 14, 15, g.fg);
    Pen inner = g.sub(18, 14, 0.5f);
    // The smaller pen swaps its drawing colour for the background, so the percent sign appears cut
    // out of the badge. text() cannot punch holes as triangles() can, so this needs an opaque
    // background, such as the one disc() passes.
    inner.fg = g.bg;
    percent(inner);
}
void splitReceipt(const Pen& g) {
    receipt(g.sub(-13, -4, 0.72f));
    receipt(g.sub(14, 6, 0.72f));
}
void magnifier(const Pen& g) {
    g.ring(-6, -6, 17, 8, g.fg);
    // The handle starts at (7, 7), on the ring's band: radius 17 from (-6, -6) crosses the
    // diagonal at about 6.
    g.line(7, 7, 25, 25, 11);
}
void printer(const Pen& g) {
    g.rrect(-17, -29, 34, 16, 2, g.fg);
    g.rrect(-31, -11, 62, 28, 6, g.fg);
    // The slot is cut from the body first and the sheet laid over it. The sheet is 4 units
    // narrower on each side and starts 4 lower, so a rim of the slot stays visible around it.
    g.rrect(-20, 4, 40, 10, 1, g.bg);
    g.rrect(-16, 8, 32, 21, 1, g.fg);
    g.line(-10, 15, 10, 15, 3, g.bg);
    g.line(-10, 22, 6, 22, 3, g.bg);
    g.circle(22, -3, 3, g.bg);
}
void swapArrows(const Pen& g) {
    g.line(-26, -11, 20, -11, 8);
    g.polyline({{6, -24}, {22, -11}, {6, 2}}, 8);
    g.line(26, 13, -20, 13, 8);
    g.polyline({{-6, 0}, {-22, 13}, {-6, 26}}, 8);
}
void banknote(const Pen& g) {
    g.rrect(-33, -19, 66, 38, 5, g.fg);
    g.ring(0, 0, 10, 5, g.bg);
    g.circle(-22, 0, 3.5f, g.bg);
    g.circle(22, 0, 3.5f, g.bg);
}
void cloche(const Pen& g) {
    std::vector<Pt> dome;
    for (int i = 0; i <= 32; ++i) {
        const float a = kPi + kPi * i / 32;
        dome.push_back(g.p(27 * std::cos(a), 12 + 27 * std::sin(a)));
    }
    g.c.polygon(dome, g.fg);
    g.line(-33, 18, 33, 18, 6);
    // The knob reaches down to -14 and the dome's top lies at -15, so the two overlap and join.
    g.circle(0, -19, 5, g.fg);
}
void pencil(const Pen& g) {
    g.line(-13, 13, 17, -17, 15);
    // A background stroke as wide as the pencil separates the shaft from its end piece. The end is
    // drawn afterwards so that the cut does not eat into it.
    g.line(11, -11, 13, -13, 15, g.bg);
    g.line(17, -17, 21, -21, 15);
    g.poly({{-24, 24}, {-21, 11}, {-11, 21}}, g.fg);
}
void trash(const Pen& g) {
    g.line(-23, -20, 23, -20, 6);
    g.rrect(-8, -29, 16, 9, 3, g.fg);
    g.poly({{-18, -13}, {18, -13}, {14, 27}, {-14, 27}}, g.fg);
    for (int i = -1; i <= 1; ++i) {
        // The grooves lean inwards, from i * 8 at the top to i * 7 at the bottom, following the
        // can, which narrows from 18 to 14.
        g.line(i * 8, -6, i * 7, 19, 3.5f, g.bg);
    }
}
void server(const Pen& g) {
    for (int i = 0; i < 3; ++i) {
        // Units 15 high at steps of 20 start at -28, -8 and 12, with gaps of 5 between them.
        const float y = -28 + i * 20;
        g.rrect(-27, y, 54, 15, 4, g.fg);
        g.circle(18, y + 7.5f, 3, g.bg);
        g.line(-19, y + 7.5f, 2, y + 7.5f, 3, g.bg);
    }
}
void sliders(const Pen& g) {
    const float knob[3] = {-10, 13, -2};
    for (int i = 0; i < 3; ++i) {
        const float y = -18 + i * 18;
        g.line(-27, y, 27, y, 5);
        // The full disc covers the rail first; the hole is then cut through both.
        g.circle(knob[i], y, 8, g.fg);
        g.circle(knob[i], y, 3.5f, g.bg);
    }
}
void plateUtensils(const Pen& g) {
    g.ring(0, 0, 18, 6, g.fg);
    // The ring covers 15 to 21, so a gap of 6 separates it from this disc.
    g.circle(0, 0, 9, g.fg);
    g.line(-32, -26, -32, 28, 5); // fork handle
    g.line(-37, -26, -37, -12, 3);
    g.line(-27, -26, -27, -12, 3);
    g.line(-37, -12, -27, -12, 3);
    g.line(32, -26, 32, 28, 5); // knife
    g.poly({{30, -28}, {36, -20}, {36, 0}, {30, 0}}, g.fg);
}
void tabletNumber(const Pen& g) {
    g.rrect(-22, -30, 44, 60, 6, g.fg);
    g.rrect(-17, -24, 34, 44, 2, g.bg);
    g.circle(0, 25, 2.5f, g.bg);
    // At scale 1 the pen is only moved, by -2, to the middle of the screen, which spans -24 to 20.
    Pen digits = g.sub(0, -2, 1);
    digits.text("#", "MyriadPro-Bold.ttf", 30, 0, 0);
}
void globe(const Pen& g) {
    g.ring(0, 0, 27, 5, g.fg);
    // The meridian is an ellipse of 12 by 27, so this goes to the canvas and applies the pen's
    // centre and scale itself.
    g.c.arc(g.cx, g.cy, g.u(12), g.u(27), g.u(5), 0, 2 * kPi, g.fg);
    g.line(-27, 0, 27, 0, 4.5f);
    g.line(0, -27, 0, 27, 4.5f);
    g.line(-22, -13, 22, -13, 4);
    g.line(-22, 13, 22, 13, 4);
}
void numberedList(const Pen& g) {
    for (int i = 0; i < 3; ++i) {
        const float y = -19 + i * 19;
        g.circle(-22, y, 5.5f, g.fg);
        g.line(-9, y, 27, y, 7);
    }
}
void note(const Pen& g) {
    g.poly({{-21, -29}, {9, -29}, {22, -16}, {22, 29}, {-21, 29}}, g.fg);
    // The sheet's outline already lacks its top right corner. This cut lies on the paper's side of
    // that slant and reads as the folded flap.
    g.poly({{9, -29}, {9, -16}, {22, -16}}, g.bg);
    for (int i = 0; i < 3; ++i) {
        g.line(-12, -8 + i * 11, 12, -8 + i * 11, 4, g.bg);
    }
}
void bag(const Pen& g) {
    // From pi to 2 pi is the upper half circle, with both ends on the bag's top edge at y -11.
    g.arc(0, -11, 11, 5, kPi, 2 * kPi);
    g.poly({{-23, -11}, {23, -11}, {27, 29}, {-27, 29}}, g.fg);
    g.circle(-11, -3, 2.5f, g.bg);
    g.circle(11, -3, 2.5f, g.bg);
}
void shaker(const Pen& g) {
    g.rrect(-13, -28, 26, 13, 6, g.fg);
    g.rrect(-18, -12, 36, 41, 9, g.fg);
    g.circle(-5, -22, 2, g.bg);
    g.circle(5, -22, 2, g.bg);
    g.circle(0, -19, 2, g.bg);
    g.line(-8, 5, 8, 5, 4, g.bg);
}
void moveGuest(const Pen& g) {
    person(g.sub(-12, 2, 0.78f));
    arrowRight(g.sub(19, 0, 0.45f));
}
void plateAdd(const Pen& g) {
    g.ring(0, 0, 26, 6, g.fg);
    g.line(-12, 0, 12, 0, 7);
    g.line(0, -12, 0, 12, 7);
}
void sun(const Pen& g) {
    g.circle(0, 0, 14, g.fg);
    for (int i = 0; i < 8; ++i) {
        const float a = i * kPi / 4;
        // The rays' round ends begin at 19, leaving 5 units free around the disc of radius 14.
        g.line(std::cos(a) * 22, std::sin(a) * 22, std::cos(a) * 31, std::sin(a) * 31, 6);
    }
}
void hamburger(const Pen& g) {
    for (int i = -1; i <= 1; ++i) {
        g.line(-26, i * 17, 26, i * 17, 8);
    }
}
void dotsGrid(const Pen& g) {
    for (int r = -1; r <= 1; ++r) {
        for (int k = -1; k <= 1; ++k) {
            g.circle(k * 19, r * 19, 6, g.fg);
        }
    }
}
void backspace(const Pen& g) {
    g.poly({{-33, 0}, {-15, -22}, {31, -22}, {31, 22}, {-15, 22}}, g.fg);
    // The cross is drawn in the background colour, so on a transparent glyph it becomes a
    // see-through hole in the key shape.
    g.line(-4, -10, 16, 10, 6, g.bg);
    g.line(-4, 10, 16, -10, 6, g.bg);
}
void enterKey(const Pen& g) {
    g.polyline({{27, -24}, {27, 6}, {-14, 6}}, 8);
    g.poly({{-31, 6}, {-13, -9}, {-13, 21}}, g.fg);
}
void keyboard(const Pen& g) {
    g.rrect(-33, -21, 66, 42, 6, g.fg);
    for (int r = 0; r < 2; ++r) {
        for (int k = 0; k < 5; ++k) {
            // Five keys of 8 at steps of 11.5 run from -27 to 27, centred in the case.
            g.rrect(-27 + k * 11.5f, -15 + r * 11, 8, 7, 1.5f, g.bg);
        }
    }
    g.rrect(-16, 8, 32, 7, 1.5f, g.bg);
}
void clearCircle(const Pen& g) {
    g.ring(0, 0, 26, 6, g.fg);
    g.line(-10, -10, 10, 10, 7);
    g.line(-10, 10, 10, -10, 7);
}
// The stroke stays 7 wide for each radius while the inner disc shrinks along: r 40 gives a disc of
// 22, r 20 one of 11.
void sizeRing(const Pen& g, float r) {
    g.ring(0, 0, r, 7, g.fg);
    g.circle(0, 0, r * 0.55f, g.fg);
}

// ---- image makers -----------------------------------------------------------------------------------

std::filesystem::path gImages;
// Both totals are kept by write(); main() prints this one and derives the exit code from gFailed.
int gWritten = 0;
int gFailed = 0;

// `rel` is the name the application asks for; the file carries the density in its name.
void write(Canvas& c, const std::string& rel) {
    std::filesystem::path path = gImages / rel;
    path.replace_filename(path.stem().string() + "@" + std::to_string(kDensity) + "x" +
                          path.extension().string());
    if (c.save(path)) {
        ++gWritten;
    } else {
        ++gFailed;
    }
}

// A coloured disc of the given diameter with a white symbol.
void disc(const std::string& rel, int size, Rgba colour, const Symbol& symbol) {
    Canvas c(size, size);
    const float r = size / 2.0f;
    // One unit less than half the size leaves room for the smoothed edge inside the image.
    c.circle(r, r, r - 1, colour);
    // The symbol gets the disc's colour as its background, so its cut-outs blend into the disc.
    symbol(Pen{c, r, r, size / 100.0f, kWhite, colour});
    write(c, rel);
}

// A plain symbol on transparent; the symbol's 100-unit box spans `box` pixels.
void glyph(const std::string& rel, int size, Rgba colour, float box, const Symbol& symbol) {
    Canvas c(size, size);
    // `box` may exceed the image size because symbols do not fill their 100-unit box. The
    // backspace shape is 64 units wide, so a box of 120 makes it 76.8 wide in a 96-unit image.
    symbol(Pen{c, size / 2.0f, size / 2.0f, box / 100.0f, colour, kClear});
    write(c, rel);
}

void coin(const std::string& rel, int size, Rgba outer, Rgba inner, const std::string& value,
          const std::string& unit) {
    Canvas c(size, size);
    const float r = size / 2.0f;
    // Painted from the outside in: the rim, the core over it at 78 % of the radius, then a faint
    // light ring on the remaining rim.
    c.circle(r, r, r - 1, outer);
    c.circle(r, r, r * 0.78f, inner);
    c.ring(r, r, r * 0.9f, 2, Rgba{255, 255, 255, 90});
    // Text sizes and positions follow the diameter: a 100-unit coin has its value in size 42 at y
    // 44 and its unit in size 14 at y 75.
    c.text(value, "MyriadPro-BoldCond.ttf", size * 0.42f, r, r - size * 0.06f, kWhite);
    c.text(unit, "MyriadPro-BoldCond.ttf", size * 0.14f, r, r + size * 0.25f, kWhite);
    write(c, rel);
}

void banknoteImage(const std::string& rel, Rgba colour, const std::string& value) {
    const int w = 168, h = 90;
    Canvas c(w, h);
    c.roundRect(1, 1, w - 2, h - 2, 10, colour);
    c.roundRectStroke(7, 7, w - 14, h - 14, 6, 2, Rgba{255, 255, 255, 120});
    // A pale disc centred on the same point as the euro sign drawn below.
    c.circle(w - 36, h / 2.0f, 22, Rgba{255, 255, 255, 60});
    c.text(value, "MyriadPro-BoldCond.ttf", 46, 62, h / 2.0f, kWhite);
    c.text("€", "MyriadPro-BoldCond.ttf", 34, w - 36, h / 2.0f, kWhite);
    write(c, rel);
}

// A thin line whose ends fade out.
void fadedLine(const std::string& rel, int w, int h, Rgba colour) {
    Canvas c(w, h);
    // The longer side decides along which axis the line runs and fades.
    const bool horizontal = w >= h;
    const int len = horizontal ? w : h;
    const int fade = len / 6;
    for (int i = 0; i < len; ++i) {
        // Opacity rises over the first sixth and falls over the last; the smallest term wins. At
        // 580 units the fade is 96 long: slice 0 has about 0.5 % and slice 96 is full. Half a unit
        // is added to measure at the slice's middle, which makes both ends alike.
        const float k = std::min({1.0f, (i + 0.5f) / fade, (len - i - 0.5f) / fade});
        const Rgba col{colour.r, colour.g, colour.b, static_cast<Uint8>(colour.a * k)};
        if (horizontal) {
            c.rect(static_cast<float>(i), 0, 1, static_cast<float>(h), col);
        } else {
            c.rect(0, static_cast<float>(i), static_cast<float>(w), 1, col);
        }
    }
    write(c, rel);
}

void switcher(const std::string& rel, bool on) {
    const int w = 104, h = 58;
    Canvas c(w, h);
    // The radius is half the track's height of 48, which turns the track into a pill.
    c.roundRect(2, 5, w - 4, h - 10, (h - 10) / 2.0f, on ? kGreen : Rgba{190, 190, 190, 255});
    // The knob sits half the image height from its end: centre 75 when on, 29 when off.
    const float kx = on ? w - h / 2.0f : h / 2.0f;
    // A shadow 2 units larger than the knob goes underneath. The knob is drawn 1 unit higher, so
    // more of the shadow shows below it.
    c.circle(kx, h / 2.0f, h / 2.0f - 2, Rgba{0, 0, 0, 40});
    c.circle(kx, h / 2.0f - 1, h / 2.0f - 4, kWhite);
    write(c, rel);
}

void checkbox(const std::string& rel, bool checked) {
    const int s = 56;
    Canvas c(s, s);
    if (checked) {
        c.roundRect(3, 3, s - 6, s - 6, 10, kGreen);
        check(Pen{c, s / 2.0f, s / 2.0f, s / 100.0f * 0.95f, kWhite, kGreen});
    } else {
        // The stroke lies inside the same bounds as the filled box above, so ticking does not
        // change the size; its middle stays transparent.
        c.roundRectStroke(3, 3, s - 6, s - 6, 10, 5, kWhite);
    }
    write(c, rel);
}

// A soft shadow around a rounded panel: layered outlines whose opacity falls off outwards.
void panelShadow(const std::string& rel, int panelW, int panelH, int spread) {
    // The spread is added on every side: a panel of 584 x 1040 with spread 20 gives an image of
    // 624 x 1080.
    const int w = panelW + 2 * spread, h = panelH + 2 * spread;
    Canvas c(w, h);
    for (int i = spread; i >= 1; --i) {
        const float k = 1.0f - static_cast<float>(i) / spread;
        // Squaring makes the shadow fade quickly at first and then gently: with spread 20, alpha
        // is 54 next to the panel, 15 at distance 10 and 0 at the outermost outline.
        const Uint8 a = static_cast<Uint8>(60 * k * k);
        // Outline i lies i units outside the panel. Its corner radius grows by the same amount, so
        // all corners share one centre and the 1-unit outlines fit together without overlapping
        // along the sides.
        c.roundRectStroke(static_cast<float>(spread - i), static_cast<float>(spread - i), panelW + 2.0f * i,
                          panelH + 2.0f * i, 20.0f + i, 1.0f, Rgba{0, 0, 0, a});
    }
    c.roundRect(static_cast<float>(spread), static_cast<float>(spread), static_cast<float>(panelW),
                static_cast<float>(panelH), 20, Rgba{0, 0, 0, 60});
    write(c, rel);
}

void popupBackground(const std::string& rel, bool withButtonBand) {
    const int w = 600, h = 460;
    Canvas c(w, h);
    c.roundRect(0, 0, w, h, 28, Rgba{138, 197, 86, 255});
    // Inset by 3 with a radius smaller by 3, this leaves an even green border from the shape
    // below.
    c.roundRect(3, 3, w - 6, h - 6, 25, Rgba{51, 51, 51, 255});
    if (withButtonBand) {
        // The band behind the OK and Cancel buttons, which sit 105 units above the bottom edge.
        const float top = h - 145.0f;
        // With top at 315, a dividing line of 2 units comes first and the band starts beneath it.
        c.rect(3, top, w - 6, 2, Rgba{90, 90, 90, 255});
        c.roundRect(3, top + 2, w - 6, h - 5 - top - 2, 25, Rgba{64, 64, 64, 255});
        // Squares off the band's upper corners, which roundRect() has just rounded by 25; a height
        // of 30 is enough to cover them. The lower corners stay round to follow the panel.
        c.rect(3, top + 2, w - 6, 30, Rgba{64, 64, 64, 255});
    }
    write(c, rel);
}

void logo(const std::string& rel) {
    const int w = 380, h = 76;
    Canvas c(w, h);
    c.circle(38, 38, 34, kGreen);
    cloche(Pen{c, 38, 40, 0.62f, kWhite, kGreen});
    // Centres the name in the space right of the emblem, between x 82 and the right edge.
    c.text("Dunmo Order", "MyriadPro-BoldCond.ttf", 42, (82 + w) / 2.0f, 38, kWhite);
    write(c, rel);
}

// Each image has a canvas of its own, so the order of the calls does not matter. If save() returns
// false, the image is counted as failed and the drawing goes on.
void makeAll() {
    const std::string ico = "icos/", img = "imgs/", pal = "PalettesTableView/";
    constexpr int bar = 64;    // bottom bar buttons and the message box's OK and Cancel
    constexpr int sheet = 76;  // order screen option sheets
    constexpr int tile = 88;   // settings tiles
    constexpr int keyIco = 96; // keypad keys (the application scales by key height / 192)

    // Navigation and confirmation, bars and the message box.
    disc(ico + "ico_back.png", bar, kBlue, arrowLeft);
    disc(ico + "ico_exit.png", bar, kOrange, cross);
    disc(ico + "ico_ok.png", bar, kGreen, check);
    disc(ico + "ico_check_finish.png", bar, kGreen, check);
    disc(ico + "ico_change_table.png", bar, kBlue, changeTable);
    disc(ico + "ico_merge_table.png", bar, kGreen, mergeTables);
    disc(ico + "ico_view_detail.png", bar, kBlue, magnifier);
    disc(ico + "ico_shift_waiter.png", bar, kBlue, person);
    disc(ico + "ico_reprint_receipt.png", bar, kBlue, printer);
    disc(ico + "ico_change_bill_type.png", bar, kGreen, swapArrows);
    disc(ico + "ico_make_a_payment.png", bar, kGreen, banknote);
    disc(ico + "ico_make_an_order.png", bar, kGreen, cloche);
    disc(ico + "ico_setting_add.png", bar, kGreen, plus);
    disc(ico + "ico_setting_edit.png", bar, kBlue, pencil);
    disc(ico + "ico_setting_delete.png", bar, kOrange, trash);
    disc(ico + "ico_ip_add.png", bar, kGreen, plus);

    // Sign-in screen.
    logo(ico + "ico_home_logo.png");
    disc(ico + "ico_home_exit.png", bar, kOrange, power);
    disc(ico + "ico_home_setting.png", bar, kBlue, gear);
    disc(ico + "ico_home_support.png", bar, kGreen, question);

    // Table overview: menu button and side panel.
    glyph(ico + "ico_tables_menu.png", 56, kWhite, 80, hamburger);
    disc(ico + "ico_panel_change_table.png", bar, kBlue, changeTable);
    disc(ico + "ico_panel_merge_table.png", bar, kGreen, mergeTables);
    disc(ico + "ico_panel_busy_tables.png", bar, kOrange, busyTables);
    disc(ico + "ico_panel_all_tables.png", bar, kGreen, allTables);
    disc(ico + "ico_panel_my_shift.png", bar, kGreen, banknote);
    disc(ico + "ico_panel_all_receipts.png", bar, kBlue, receipt);
    disc(ico + "ico_panel_exit.png", bar, kOrange, power);

    // Table tiles.
    glyph(ico + "ico_out_door.png", 40, kWhite, 56, sun);
    {
        Canvas c(122, 122);
        // A blue frame 7 wide, then a white one from 7 to 9 directly inside it. The middle is left
        // transparent, so what lies under the border stays visible.
        c.roundRectStroke(0, 0, 122, 122, 15, 7, kBlue);
        c.roundRectStroke(7, 7, 108, 108, 9, 2, kWhite);
        write(c, img + "img_table_border2.png");
    }

    // Order screen: header, dish actions bar, option sheets, size chooser, items grid.
    glyph(ico + "ico_order_options.png", 56, kDarkGrey, 80, dotsGrid);
    glyph(ico + "ico_order_uncheck.png", 48, kWhite, 96, cross);
    glyph(ico + "ico_order_back.png", 72, kWhite, 110, arrowLeft);
    disc(ico + "ico_order_delete.png", bar, kOrange, trash);
    disc(ico + "ico_order_decrease.png", bar, kBlue, minus);
    disc(ico + "ico_order_increase.png", bar, kGreen, plus);
    disc(ico + "ico_order_change_table.png", sheet, kBlue, changeTable);
    disc(ico + "ico_order_free_price.png", sheet, kBlue, euro);
    disc(ico + "ico_order_sale_percent_off.png", sheet, kOrange, percent);
    disc(ico + "ico_order_outdoor.png", sheet, kGreen, bag);
    disc(ico + "ico_order_note_for_dish.png", sheet, kBlue, note);
    disc(ico + "ico_order_spice.png", sheet, kOrange, shaker);
    disc(ico + "ico_order_free_dish.png", sheet, kGreen, plateAdd);
    disc(ico + "ico_order_discount_receipt.png", sheet, kOrange, receiptPercent);
    disc(ico + "ico_order_split_receipt.png", sheet, kBlue, splitReceipt);
    disc(ico + "ico_order_split_table.png", sheet, kBlue, moveGuest);
    disc(ico + "ico_setting_order_sequence_title.png", tile, kBlue, numberedList);
    // The lambda fixes the radius, since a Symbol takes just a pen. The three images share one
    // size and differ only in their rings.
    glyph(ico + "ico_order_size_big.png", 100, kWhite, 100, [](const Pen& g) { sizeRing(g, 40); });
    glyph(ico + "ico_order_size_medium.png", 100, kWhite, 100, [](const Pen& g) { sizeRing(g, 30); });
    glyph(ico + "ico_order_size_small.png", 100, kWhite, 100, [](const Pen& g) { sizeRing(g, 20); });
    glyph(ico + "ico_order_clear.png", 64, kWhite, 100, clearCircle);

    // Keypads.
    glyph(ico + "ico_key_delete.png", keyIco, kWhite, 120, backspace);
    glyph(ico + "ico_key_enter.png", keyIco, kWhite, 120, enterKey);
    glyph(ico + "ico_key_delete2.png", 80, kWhite, 110, backspace);
    glyph(ico + "ico_key_enter2.png", 80, kWhite, 110, enterKey);
    glyph(ico + "ico_key_change_keyboard.png", keyIco, kWhite, 120, keyboard);
    glyph(ico + "ico_key_plus.png", keyIco, kWhite, 110, plus);
    glyph(ico + "ico_key_minus.png", keyIco, kWhite, 110, minus);
    glyph(ico + "ico_key_multiply.png", keyIco, kWhite, 110, multiply);

    // Lists, forms and switches.
    disc(ico + "ico_spice_delete.png", 52, kOrange, cross);
    glyph(ico + "ico_scroll_panel_down.png", 44, kDarkGrey, 80, chevronDown);
    disc(ico + "ico_right_edit.png", 56, kGrey, chevronRight);
    switcher(ico + "ico_switcher_on.png", true);
    switcher(ico + "ico_switcher_off.png", false);
    checkbox(ico + "ico_box_checked.png", true);
    checkbox(ico + "ico_box_unchecked.png", false);
    disc(ico + "ico_ip_checked.png", 56, kBlue, check);
    disc(ico + "ico_ip_checked_connected.png", 56, kGreen, check);
    disc(ico + "ico_ip_remove.png", 56, kOrange, minus);
    {
        Canvas c(56, 56);
        // Radius 24 and width 5 reach 26.5, within the 28 available.
        c.ring(28, 28, 24, 5, kGrey);
        write(c, ico + "ico_ip_unchecked.png");
    }

    // Settings tiles.
    disc(ico + "ico_setting_language.png", tile, kBlue, globe);
    disc(ico + "ico_setting_dish.png", tile, kGreen, plateUtensils);
    disc(ico + "ico_setting_index_tablet.png", tile, kBlue, tabletNumber);
    disc(ico + "ico_setting_controls.png", tile, kOrange, sliders);
    disc(ico + "ico_setting_connect_server.png", tile, kGreen, server);

    // Cash count: coins (copper, brass, two-tone euros) and notes in their usual colours.
    const Rgba copper{176, 98, 52, 255}, copperIn{196, 116, 66, 255};
    const Rgba brass{196, 160, 60, 255}, brassIn{214, 180, 78, 255};
    const Rgba silver{150, 152, 158, 255};
    coin(ico + "ico_cent_1.png", 92, copper, copperIn, "1", "CENT");
    coin(ico + "ico_cent_2.png", 100, copper, copperIn, "2", "CENT");
    coin(ico + "ico_cent_5.png", 108, copper, copperIn, "5", "CENT");
    // The diameters rank as the real coins do: ten cents is smaller than five, and fifty cents is
    // larger than one euro.
    coin(ico + "ico_cent_10.png", 104, brass, brassIn, "10", "CENT");
    coin(ico + "ico_cent_20.png", 112, brass, brassIn, "20", "CENT");
    coin(ico + "ico_cent_50.png", 120, brass, brassIn, "50", "CENT");
    // The two euro coins swap their metals: brass around silver here, silver around brass for the
    // next.
    coin(ico + "ico_euro_1.png", 116, brass, silver, "1", "EURO");
    coin(ico + "ico_euro_2.png", 124, silver, brass, "2", "EURO");
    banknoteImage(ico + "ico_euro_5.png", Rgba{120, 124, 130, 255}, "5");
    banknoteImage(ico + "ico_euro_10.png", Rgba{196, 64, 64, 255}, "10");
    banknoteImage(ico + "ico_euro_20.png", Rgba{48, 110, 186, 255}, "20");
    banknoteImage(ico + "ico_euro_50.png", Rgba{226, 128, 40, 255}, "50");
    banknoteImage(ico + "ico_euro_100.png", Rgba{56, 150, 90, 255}, "100");
    banknoteImage(ico + "ico_euro_200.png", Rgba{196, 160, 48, 255}, "200");

    // Message box and separators.
    popupBackground(img + "img_popup_bg.png", false);
    popupBackground(img + "img_popup_bg2.png", true);
    {
        // Nothing is painted, so the file holds 2 x 2 fully transparent pixels.
        Canvas c(1, 1);
        write(c, img + "img_pixel_transparent.png");
    }
    fadedLine(img + "img_semi_h_line_grey.png", 580, 2, Rgba{190, 190, 190, 255});
    fadedLine(img + "img_semi_h_line_white.png", 580, 2, kWhite);
    fadedLine(img + "img_semi_v_line_grey.png", 2, 100, Rgba{150, 150, 150, 255});

    // Colour picker: the swatch's rim shade, the panel's shadow and the shadow under its header.
    {
        Canvas c(100, 100);
        for (int i = 0; i < 8; ++i) {
            // Eight rings move inwards from radius 49.5 to 42.5 while alpha drops from 70 to 14,
            // which darkens the rim towards the edge.
            c.ring(50, 50, 49.5f - i, 1.2f, Rgba{0, 0, 0, static_cast<Uint8>(70 - i * 8)});
        }
        // From 198 to 288 degrees clockwise from the right: a highlight at the upper left.
        c.arc(50, 50, 40, 40, 5, kPi * 1.1f, kPi * 1.6f, Rgba{255, 255, 255, 70});
        write(c, pal + "colorCircleShadow.png");
    }
    panelShadow(pal + "palettesTableViewShadow.png", 584, 1040, 20);
    {
        Canvas c(584, 100);
        for (int i = 0; i < 12; ++i) {
            // Twelve strips in rows 88 to 99, fading downwards from alpha 50 to 6; the rows above
            // stay transparent.
            c.rect(0, 88.0f + i, 584, 1, Rgba{0, 0, 0, static_cast<Uint8>(50 - i * 4)});
        }
        write(c, pal + "palettesTopShadow.png");
    }
    {
        Canvas c(1, 1);
        write(c, pal + "palettesTransparentPixel.png");
    }
}

} // namespace

int main(int argc, char** argv) {
    // Exit codes: 2 for wrong usage, 1 for a failed set-up or image, 0 when every image was saved.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <assets dir>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path assets = argv[1];
    // Both paths must be set before makeAll(), since text() and write() read them.
    gFontDir = "/usr/share/fonts/truetype/dejavu";
    gImages = assets / "images";

    // The dummy driver needs no display. The final 0 keeps a value the caller has already set in
    // the environment.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    // No SDL subsystem is requested, because drawing goes to surfaces in memory. IMG_Init()
    // returns a bit mask, so the PNG bit is tested instead of comparing with 0.
    if (SDL_Init(0) != 0 || TTF_Init() != 0 || (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        std::fprintf(stderr, "make_images: SDL set-up failed: %s\n", SDL_GetError());
        return 1;
    }
    makeAll();
    // The libraries close in the reverse order of their set-up. Canvases and fonts live only
    // inside makeAll(), so none is still open here.
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
    std::printf("make_images: %d images written to %s\n", gWritten, gImages.string().c_str());
    return gFailed == 0 ? 0 : 1;
}
