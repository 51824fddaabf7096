/*
 * Draws rectangles, textures, polygons and lines given in y-up world coordinates through SDL,
 * whose pixels run top-down. Each shape is first recorded in the running coverage box and then
 * converted for the current target: the innermost pushed texture, or else the frame. The target
 * stack, the clip stack and the damage box are shared state that applyTarget() and applyClip()
 * turn into SDL state, so a change to any of them is followed by those calls. Where SDL does not
 * keep the frame's pixels, drawing goes to a canvas texture that present() copies to the window.
 */
#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>

namespace engine {

// Rounds outward and adds one pixel on every side, so edges softened or rounded by drawing stay
// inside: x from 10.2 to 20.5 gives x0 = 9 and x1 = 22. A rectangle without area gives the default
// box, without that margin. The y values still grow upward.
PixelBox PixelBox::around(const Rect& world) {
    if (world.size.width <= 0 || world.size.height <= 0) {
        return {};
    }
    return {int(std::floor(world.minX())) - 1, int(std::floor(world.minY())) - 1,
            int(std::ceil(world.maxX())) + 1, int(std::ceil(world.maxY())) + 1};
}

// An empty box must not take part in the min and max, or its coordinates would stretch the result
// towards a place where nothing was drawn.
PixelBox PixelBox::united(const PixelBox& o) const {
    if (o.empty()) {
        return *this;
    }
    if (empty()) {
        return o;
    }
    return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

// Boxes that do not meet give crossed edges: 0..10 and 20..30 yield x0 = 20 and x1 = 10. Such a
// result is replaced by the default box, so callers never see the crossed values.
PixelBox PixelBox::intersected(const PixelBox& o) const {
    PixelBox r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    return r.empty() ? PixelBox{} : r;
}

bool PixelBox::contains(const PixelBox& o) const {
    return o.empty() || (o.x0 >= x0 && o.y0 >= y0 && o.x1 <= x1 && o.y1 <= y1);
}

Renderer::Renderer(SDL_Renderer* sdl, int width, int height) : m_sdl(sdl), m_width(width), m_height(height) {
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_BLEND);
    // A renderer on a surface of its own (offscreen) keeps the pixels between frames; a
    // window's back buffer does not, so the frame is kept in a canvas texture instead.
    SDL_RendererInfo info{};
    const bool software = SDL_GetRendererInfo(m_sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A software renderer with a window draws into the window's own surface, which stays between
    // frames. It therefore needs no canvas, and present() can copy out only the changed parts.
    m_onWindowSurface = SDL_RenderGetWindow(m_sdl) != nullptr && software;
    m_surfaceKeepsFrame = SDL_RenderGetWindow(m_sdl) == nullptr || m_onWindowSurface;
    if (!m_surfaceKeepsFrame) {
        makeCanvas();
    }
}

// The canvas is released through m_sdl, so the SDL renderer must still exist here. The target is
// unbound first, since the canvas may be the one in use.
Renderer::~Renderer() {
    if (m_canvas) {
        SDL_SetRenderTarget(m_sdl, nullptr);
        SDL_DestroyTexture(m_canvas);
    }
}

// Nothing is copied from an old canvas, so the picture has to be drawn again afterwards. On
// failure m_canvas stays null: drawing then goes straight to the window and keepsFrame() reports
// false.
void Renderer::makeCanvas() {
    if (m_canvas) {
        SDL_SetRenderTarget(m_sdl, nullptr);
        SDL_DestroyTexture(m_canvas);
        m_canvas = nullptr;
    }
    if (!SDL_RenderTargetSupported(m_sdl) || m_width <= 0 || m_height <= 0) {
        return;
    }
    m_canvas = SDL_CreateTexture(m_sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, m_width, m_height);
    if (!m_canvas) {
        return;
    }
    // Without blending, the copy in showCanvas() replaces the window's pixels whatever alpha the
    // canvas holds.
    SDL_SetTextureBlendMode(m_canvas, SDL_BLENDMODE_NONE);
    // SDL's clip rectangle does not carry over to a newly bound target, so the clip is set again
    // after the target, here and wherever else the target changes.
    applyTarget();
    applyClip();
}

void Renderer::setSize(int width, int height) {
    if (width == m_width && height == m_height) {
        return;
    }
    m_width = width;
    m_height = height;
    if (m_canvas) {
        makeCanvas();
    }
}

bool Renderer::keepsFrame() const {
    return m_surfaceKeepsFrame || m_canvas;
}

// The box is in frame pixels with y upward. It limits drawing on the frame only; a pushed target
// is drawn in full, because its pixels are not at frame positions.
void Renderer::setDamage(const PixelBox& box) {
    m_hasDamage = true;
    m_damage = box;
    applyClip();
}

void Renderer::clearDamage() {
    m_hasDamage = false;
    applyClip();
}

// Starts an empty measurement and hands the outer one to the caller, who must give it back to
// endCoverage(). If 0..10 was covered before and 20..30 is drawn between the two calls,
// endCoverage() returns 20..30 and the outer box becomes 0..30. Keeping the outer box with the
// caller lets measurements nest.
PixelBox Renderer::beginCoverage() {
    PixelBox outer = m_coverage;
    m_coverage = {};
    return outer;
}

PixelBox Renderer::endCoverage(const PixelBox& outer) {
    PixelBox mine = m_coverage;
    m_coverage = outer.united(mine);
    return mine;
}

// Records where a shape can show, in world pixels. Every pushed target crops it, since an inner
// texture reaches the frame only through the outer ones. For clips the innermost is enough, as
// pushClipRect() has already cut it to those around it. The damage box is left out on purpose of
// the sum: coverage describes the whole picture, not just the part repainted now.
void Renderer::cover(const Rect& world) {
    PixelBox box = PixelBox::around(world);
    for (const TargetState& t : m_targets) {
        if (t.target) {
            box = box.intersected(PixelBox::around(
                Rect(t.origin.x, t.origin.y, float(t.target->width()), float(t.target->height()))));
        }
    }
    if (!m_clips.empty()) {
        box = box.intersected(PixelBox::around(m_clips.back()));
    }
    m_coverage = m_coverage.united(box);
}

// SDL is called only when the mode differs from the remembered one. Code that sets SDL's draw
// blend mode directly must put it back, or m_drawBlending no longer matches.
void Renderer::setDrawBlending(bool blend) {
    if (blend != m_drawBlending) {
        SDL_SetRenderDrawBlendMode(m_sdl, blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
        m_drawBlending = blend;
    }
}

float Renderer::toSdlX(float x) const {
    return m_targets.empty() ? x : x - m_targets.back().origin.x;
}

// Flips y: on a frame 600 high, y = 100 becomes 500. In a target 200 high whose origin is at y =
// 50, the same point becomes 200 - (100 - 50) = 150.
float Renderer::toSdlY(float y) const {
    if (m_targets.empty()) {
        return float(m_height) - y;
    }
    const TargetState& t = m_targets.back();
    return float(t.height) - (y - t.origin.y);
}

void Renderer::clear(Color4B color) {
    SDL_SetRenderDrawColor(m_sdl, color.r, color.g, color.b, color.a);
    if (m_hasDamage && m_targets.empty()) {
        // Clearing ignores the clip rectangle: fill just the damaged box.
        setDrawBlending(false);
        // The upper edge y1 becomes the SDL top: on a frame 600 high, a box from y = 100 to 150
        // starts at row 450 and is 50 high. Blending is off so that a translucent colour replaces
        // the old pixels as a real clear does.
        SDL_Rect r{m_damage.x0, m_height - m_damage.y1, m_damage.x1 - m_damage.x0, m_damage.y1 - m_damage.y0};
        SDL_RenderFillRect(m_sdl, &r);
        return;
    }
    SDL_RenderClear(m_sdl);
}

void Renderer::present() {
    present({});
}

// The boxes matter only when drawing into a window's surface. With an empty list, or on another
// kind of renderer, the whole frame is presented.
void Renderer::present(const std::vector<PixelBox>& changed) {
    SDL_Window* window = m_onWindowSurface ? SDL_RenderGetWindow(m_sdl) : nullptr;
    if (window && !changed.empty()) {
        // The boxes in the window's pixels: the frame sits in the renderer's viewport, scaled
        // when the window is not the frame's size. A pixel more on every side for the scaling.
        float scaleX = 1;
        float scaleY = 1;
        SDL_RenderGetScale(m_sdl, &scaleX, &scaleY);
        SDL_Rect viewport{0, 0, m_width, m_height};
        SDL_RenderGetViewport(m_sdl, &viewport);
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        std::vector<SDL_Rect> rects;
        for (const PixelBox& box : changed) {
            const float top = float(m_height - box.y1);
            const float bottom = float(m_height - box.y0);
            int x0 = int(std::floor((float(viewport.x) + float(box.x0)) * scaleX)) - 1;
            int y0 = int(std::floor((float(viewport.y) + top) * scaleY)) - 1;
            int x1 = int(std::ceil((float(viewport.x) + float(box.x1)) * scaleX)) + 1;
            int y1 = int(std::ceil((float(viewport.y) + bottom) * scaleY)) + 1;
            if (surface) {
                x0 = std::max(0, x0);
                y0 = std::max(0, y0);
                x1 = std::min(surface->w, x1);
                y1 = std::min(surface->h, y1);
            }
            if (x1 > x0 && y1 > y0) {
                rects.push_back({x0, y0, x1 - x0, y1 - y0});
            }
        }
        // Draw what is queued into the window's surface, then copy only those pixels out.
        SDL_RenderFlush(m_sdl);
        // When no box is left inside the surface, or the partial update fails, the whole frame is
        // presented instead.
        if (rects.empty() || SDL_UpdateWindowSurfaceRects(window, rects.data(), int(rects.size())) != 0) {
            SDL_RenderPresent(m_sdl);
        }
        return;
    }
    if (!m_canvas) {
        SDL_RenderPresent(m_sdl);
        return;
    }
    // Showing the canvas binds the window and drops the clip, so both are restored after
    // presenting; otherwise the next frame would miss the canvas.
    showCanvas();
    SDL_RenderPresent(m_sdl);
    applyTarget();
    applyClip();
}

void Renderer::fillRect(const Rect& world, Color4B color) {
    if (color.a == 0 || world.size.width <= 0 || world.size.height <= 0) {
        return;
    }
    cover(world);
    SDL_FRect r{toSdlX(world.minX()), toSdlY(world.maxY()), world.size.width, world.size.height};
    // An opaque fill covers what is below it whatever the blend mode; without blending the
    // software renderer writes it at memory speed.
    setDrawBlending(color.a != 255);
    SDL_SetRenderDrawColor(m_sdl, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(m_sdl, &r);
    ++m_drawCalls;
}

void Renderer::drawTexture(Texture* texture, const Rect& source, const Rect& world, Color3B tint,
                           uint8_t alpha, bool flipX, bool flipY) {
    if (!texture || alpha == 0 || texture->isInvisible() || world.size.width <= 0 || world.size.height <= 0) {
        return;
    }
    cover(world);
    // Blending is skipped only when neither the texture nor the alpha lets anything show through.
    // Blend mode, tint and alpha are kept by the SDL texture, so each draw sets all three rather
    // than inherit those of the previous one.
    texture->setBlending(!(texture->isOpaque() && alpha == 255));
    SDL_Texture* t = texture->sdlTexture();
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, alpha);
    SDL_Rect src{int(std::lround(source.origin.x)), int(std::lround(source.origin.y)),
                 int(std::lround(source.size.width)), int(std::lround(source.size.height))};
    SDL_FRect dst{toSdlX(world.minX()), toSdlY(world.maxY()), world.size.width, world.size.height};
    // A source without width or height stands for the whole texture.
    bool whole = source.size.width <= 0 || source.size.height <= 0;
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (flip) {
        SDL_RenderCopyExF(m_sdl, t, whole ? nullptr : &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    } else {
        SDL_RenderCopyF(m_sdl, t, whole ? nullptr : &src, &dst);
    }
    ++m_drawCalls;
}

void Renderer::fillConvexPolygon(const std::vector<Vec2>& world, Color4B color) {
    if (world.size() < 3 || color.a == 0) {
        return;
    }
    float minX = world[0].x;
    float maxX = minX;
    float minY = world[0].y;
    float maxY = minY;
    for (const Vec2& p : world) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    cover(Rect(minX, minY, maxX - minX, maxY - minY));
    setDrawBlending(true);
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(world.size());
    SDL_Color c{color.r, color.g, color.b, color.a};
    for (const Vec2& p : world) {
        vertices.push_back({{toSdlX(p.x), toSdlY(p.y)}, c, {0, 0}});
    }
    std::vector<int> indices;
    // The corners form a fan around corner 0, which fills correctly only for a convex outline.
    // Five corners give three triangles, (0,1,2), (0,2,3) and (0,3,4), so nine indices.
    indices.reserve((world.size() - 2) * 3);
    for (int i = 1; i + 1 < int(world.size()); ++i) {
        indices.insert(indices.end(), {0, i, i + 1});
    }
    SDL_RenderGeometry(m_sdl, nullptr, vertices.data(), int(vertices.size()), indices.data(),
                       int(indices.size()));
    ++m_drawCalls;
}

void Renderer::drawPolyline(const std::vector<Vec2>& world, float width, Color4B color, bool closed) {
    if (world.size() < 2 || color.a == 0 || width <= 0) {
        return;
    }
    // Four points make three segments when open and four when closed; the modulo below leads the
    // last one back to the first point.
    std::size_t count = closed ? world.size() : world.size() - 1;
    for (std::size_t i = 0; i < count; ++i) {
        Vec2 a = world[i];
        Vec2 b = world[(i + 1) % world.size()];
        Vec2 d = b - a;
        float len = d.length();
        if (len <= 0) {
            continue;
        }
        // Half the width along the segment's normal. From (0,0) to (10,0) with width 4 this is
        // (0,2), so the quad spans y from -2 to 2. Points that coincide were skipped above, as
        // they would divide by zero.
        Vec2 n{-d.y / len * width / 2, d.x / len * width / 2};
        fillConvexPolygon({a + n, b + n, b - n, a - n}, color);
    }
}

// Clips `poly` to the half plane on the left of the directed edge a->b (inclusive).
static std::vector<Vec2> clipHalfPlane(const std::vector<Vec2>& poly, Vec2 a, Vec2 b, bool keepLeft) {
    // The cross product is positive left of a->b: for a = (0,0), b = (10,0) and p = (5,3) it is
    // 30. With keepLeft false the sign is turned, which keeps the right side instead.
    auto side = [&](Vec2 p) {
        float s = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        return keepLeft ? s : -s;
    };
    std::vector<Vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
        Vec2 p = poly[i];
        Vec2 q = poly[(i + 1) % poly.size()];
        float sp = side(p);
        float sq = side(q);
        if (sp >= 0) {
            out.push_back(p);
        }
        if ((sp >= 0) != (sq >= 0)) {
            // The crossing point lies in proportion to the two distances: sp = 30 and sq = -10
            // give t = 0.75. The divisor cannot be zero, since exactly one of the two is negative.
            float t = sp / (sp - sq);
            out.push_back(p + (q - p) * t);
        }
    }
    return out;
}

void Renderer::clearOutsideConvexPolygon(const std::vector<Vec2>& world, const Rect& bounds) {
    if (world.size() < 3) {
        return;
    }
    // Orientation of the polygon: the inside lies left of each edge for counter-clockwise.
    float area = 0;
    for (std::size_t i = 0; i < world.size(); ++i) {
        Vec2 p = world[i];
        Vec2 q = world[(i + 1) % world.size()];
        // Sums to twice the signed area: (0,0), (10,0), (10,10) gives 100, so counter-clockwise.
        area += p.x * q.y - q.x * p.y;
    }
    bool ccw = area > 0;
    cover(bounds);
    std::vector<Vec2> box{{bounds.minX(), bounds.minY()},
                          {bounds.maxX(), bounds.minY()},
                          {bounds.maxX(), bounds.maxY()},
                          {bounds.minX(), bounds.maxY()}};
    // This mode is set behind setDrawBlending()'s back and restored at the end, so the remembered
    // mode stays true.
    SDL_BlendMode previous;
    SDL_GetRenderDrawBlendMode(m_sdl, &previous);
    SDL_SetRenderDrawBlendMode(m_sdl, SDL_BLENDMODE_NONE);
    // The outside of a convex polygon is the union of the outer half planes of its edges.
    for (std::size_t i = 0; i < world.size(); ++i) {
        Vec2 a = world[i];
        Vec2 b = world[(i + 1) % world.size()];
        // A repeated point gives an edge without direction; every corner would count as outside
        // and the whole of the bounds would be cleared.
        if (a == b) {
            continue;
        }
        // Regions of neighbouring edges overlap, which does no harm because each writes the same
        // transparent pixels without blending.
        std::vector<Vec2> outside = clipHalfPlane(box, a, b, !ccw);
        if (outside.size() >= 3) {
            std::vector<SDL_Vertex> vertices;
            // Whole-pixel corners: the triangles of one region then agree on every edge, so a
            // straight edge at a fractional position does not step where two triangles meet.
            for (const Vec2& p : outside) {
                vertices.push_back(
                    {{std::round(toSdlX(p.x)), std::round(toSdlY(p.y))}, {0, 0, 0, 0}, {0, 0}});
            }
            std::vector<int> indices;
            for (int k = 1; k + 1 < int(outside.size()); ++k) {
                indices.insert(indices.end(), {0, k, k + 1});
            }
            SDL_RenderGeometry(m_sdl, nullptr, vertices.data(), int(vertices.size()), indices.data(),
                               int(indices.size()));
        }
    }
    SDL_SetRenderDrawBlendMode(m_sdl, previous);
    ++m_drawCalls;
}

void Renderer::applyTarget() {
    SDL_SetRenderTarget(m_sdl, m_targets.empty() ? m_canvas : m_targets.back().target->sdlTexture());
}

// worldOrigin is the world point at the target's bottom-left corner. The stack holds a reference
// to the texture until popTarget(). The target starts fully transparent, and clips already pushed
// stay in force inside it, as they are kept in world coordinates.
void Renderer::pushTarget(Texture* target, Vec2 worldOrigin) {
    m_targets.push_back({RefPtr<Texture>(target), worldOrigin, target ? target->height() : 0});
    applyTarget();
    applyClip();
    SDL_SetRenderDrawColor(m_sdl, 0, 0, 0, 0);
    SDL_RenderClear(m_sdl);
}

void Renderer::popTarget() {
    if (!m_targets.empty()) {
        m_targets.pop_back();
    }
    applyTarget();
    applyClip();
}

void Renderer::pushClipRect(const Rect& world) {
    Rect r = world;
    if (!m_clips.empty()) {
        const Rect& c = m_clips.back();
        float x0 = std::max(r.minX(), c.minX());
        float y0 = std::max(r.minY(), c.minY());
        float x1 = std::min(r.maxX(), c.maxX());
        float y1 = std::min(r.maxY(), c.maxY());
        // Clips that do not meet give a size of zero, not a negative one: 0..100 and 150..200 give
        // x0 = 150 and width 0. applyClip() then lets nothing through.
        r = Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
    }
    m_clips.push_back(r);
    applyClip();
}

void Renderer::popClipRect() {
    if (!m_clips.empty()) {
        m_clips.pop_back();
    }
    applyClip();
}

void Renderer::applyClip() {
    bool damage = m_hasDamage && m_targets.empty();
    if (m_clips.empty() && !damage) {
        SDL_RenderSetClipRect(m_sdl, nullptr);
        return;
    }
    SDL_Rect r{0, 0, 0, 0};
    if (!m_clips.empty()) {
        const Rect& c = m_clips.back();
        // Rounded outward so that partly covered pixels at the edges are still drawn: 10.4 to 20.2
        // becomes 10 to 21.
        int x0 = int(std::floor(toSdlX(c.minX())));
        int y0 = int(std::floor(toSdlY(c.maxY())));
        int x1 = int(std::ceil(toSdlX(c.maxX())));
        int y1 = int(std::ceil(toSdlY(c.minY())));
        r = SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    if (damage) {
        // The damaged box, in the frame's top-down pixels.
        SDL_Rect d{m_damage.x0, m_height - m_damage.y1, std::max(0, m_damage.x1 - m_damage.x0),
                   std::max(0, m_damage.y1 - m_damage.y0)};
        if (m_clips.empty()) {
            r = d;
        } else if (!SDL_IntersectRect(&r, &d, &r)) {
            r = SDL_Rect{0, 0, 0, 0};
        }
    }
    if (r.w == 0 || r.h == 0) {
        // An empty clip would mean "no clip" to SDL; use a rectangle off the surface.
        r = SDL_Rect{-10, -10, 1, 1};
    }
    SDL_RenderSetClipRect(m_sdl, &r);
}

bool Renderer::readPixels(std::vector<uint32_t>& out, int& width, int& height) {
    if (!m_canvas || !m_targets.empty()) {
        return readCurrentTarget(out, width, height);
    }
    // The frame lives in the canvas: read it as the window shows it (scaled, with its bars).
    showCanvas();
    bool ok = readCurrentTarget(out, width, height);
    applyTarget();
    applyClip();
    return ok;
}

// Leaves the window bound and unclipped; the caller must run applyTarget() and applyClip()
// afterwards.
void Renderer::showCanvas() {
    SDL_SetRenderTarget(m_sdl, nullptr);
    SDL_RenderSetClipRect(m_sdl, nullptr);
    SDL_SetRenderDrawColor(m_sdl, 0, 0, 0, 255);
    SDL_RenderClear(m_sdl);
    SDL_RenderCopy(m_sdl, m_canvas, nullptr, nullptr);
}

bool Renderer::readCurrentTarget(std::vector<uint32_t>& out, int& width, int& height) {
    int logicalW = 0;
    int logicalH = 0;
    SDL_RenderGetLogicalSize(m_sdl, &logicalW, &logicalH);
    if (logicalW > 0 && SDL_GetRenderTarget(m_sdl) == nullptr) {
        // A window showing the frame scaled: SDL reads the frame's area in the window's pixels,
        // which may be larger than the frame. Read into a buffer of the whole output, then keep
        // the frame's area.
        int outW = 0;
        int outH = 0;
        if (SDL_GetRendererOutputSize(m_sdl, &outW, &outH) != 0 || outW <= 0 || outH <= 0) {
            return false;
        }
        float scaleX = 1;
        float scaleY = 1;
        SDL_RenderGetScale(m_sdl, &scaleX, &scaleY);
        width = std::clamp(int(std::floor(float(m_width) * scaleX)), 1, outW);
        height = std::clamp(int(std::floor(float(m_height) * scaleY)), 1, outH);
        out.assign(std::size_t(outW) * std::size_t(outH), 0);
        if (SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), outW * 4) != 0) {
            return false;
        }
        // Closes the gaps between rows in place. With outW = 10 and width = 8, row 1 moves from 10
        // to 8 and row 2 from 20 to 16. Going from the first row on never overwrites one still to
        // be moved, and row 0 is already in place.
        for (int row = 1; row < height; ++row) {
            std::copy_n(out.begin() + std::ptrdiff_t(row) * outW, width,
                        out.begin() + std::ptrdiff_t(row) * width);
        }
        out.resize(std::size_t(width) * std::size_t(height));
        return true;
    }
    width = m_width;
    height = m_height;
    out.assign(std::size_t(width) * std::size_t(height), 0);
    return SDL_RenderReadPixels(m_sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width * 4) == 0;
}

bool Renderer::saveScreenshot(const std::string& pngPath) {
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    if (!readPixels(pixels, w, h)) {
        SDL_Log("Screenshot %s failed: %s", pngPath.c_str(), SDL_GetError());
        return false;
    }
    // The surface uses the vector's memory without copying it, so `pixels` must live until the
    // surface is freed. Freeing it leaves the vector's memory alone.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        return false;
    }
    bool ok = IMG_SavePNG(surface, pngPath.c_str()) == 0;
    if (!ok) {
        SDL_Log("Screenshot %s could not be written: %s", pngPath.c_str(), SDL_GetError());
    }
    SDL_FreeSurface(surface);
    return ok;
}

} // namespace engine
