#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "engine/Texture.h"

#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// A rectangle of whole pixels in world coordinates (origin bottom-left, y up), x0 and y0
// inclusive, x1 and y1 exclusive. Empty when it has no pixel.
struct PixelBox {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;

    bool empty() const { return x1 <= x0 || y1 <= y0; }
    // The whole pixels a world rectangle touches, one pixel more on every side for the
    // rounding of scaled copies and polygon edges.
    static PixelBox around(const Rect& world);
    PixelBox united(const PixelBox& other) const;
    PixelBox intersected(const PixelBox& other) const;
    bool contains(const PixelBox& other) const;
    bool operator==(const PixelBox&) const = default;
};

// The one seam between the scene graph and SDL drawing. Nodes hand it world coordinates
// (pixels, origin bottom-left, y up); it flips them for SDL and offsets them while a
// render target is pushed.
class Renderer {
public:
    // A renderer that draws into a surface of its own keeps each frame's pixels for the next,
    // and so does SDL's software renderer on a window, whose window surface stays as it was
    // drawn; one that draws on a window through the graphics driver keeps them in a canvas
    // texture it shows at every present (when the driver cannot make one, every frame is drawn
    // whole).
    explicit Renderer(SDL_Renderer* sdl, int width, int height);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    SDL_Renderer* sdl() const { return m_sdl; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height);

    void clear(Color4B color);

    // Partial frames: while a damage box is set, drawing on the frame (not into a pushed
    // target) is held inside it and clear() fills only the box. Needs the pixels of the last
    // frame, so only for a renderer that keeps them.
    bool keepsFrame() const;
    void setDamage(const PixelBox& box);
    void clearDamage();
    PixelBox screenBox() const { return {0, 0, m_width, m_height}; }

    // What the draws between begin and end cover on the frame: drawing into a pushed target
    // counts as the target's place on the frame, and the clip rectangle cuts it down. Nested
    // pairs each see their own draws; the outer pair sees the inner pair's too.
    PixelBox beginCoverage();
    PixelBox endCoverage(const PixelBox& outer);
    // Shows the frame drawn since the last clear (on the window; a no-op offscreen).
    void present();
    // The same when only the boxes given were drawn again: SDL's software renderer on a
    // window copies just them to the screen (an empty list shows the whole frame).
    void present(const std::vector<PixelBox>& changed);
    void fillRect(const Rect& world, Color4B color);
    // `source` is in texture pixels with the origin at the texture's top-left; an empty
    // source means the whole texture.
    void drawTexture(Texture* texture, const Rect& source, const Rect& world, Color3B tint, uint8_t alpha,
                     bool flipX = false, bool flipY = false);
    // Filled convex polygon (triangle fan from the first point).
    void fillConvexPolygon(const std::vector<Vec2>& world, Color4B color);
    // Lines of the given width along the points; closed joins the last point to the first.
    void drawPolyline(const std::vector<Vec2>& world, float width, Color4B color, bool closed);
    // Overwrites everything inside `bounds` that lies outside the convex polygon with
    // transparent pixels. Used by clipping nodes on their target texture.
    void clearOutsideConvexPolygon(const std::vector<Vec2>& world, const Rect& bounds);

    // Redirects drawing into `target`, whose bottom-left corner sits at `worldOrigin`.
    void pushTarget(Texture* target, Vec2 worldOrigin);
    void popTarget();

    // Restricts drawing to a world rectangle (intersected with the current clip) until
    // the matching pop. List views use it for rows cut by their edges.
    void pushClipRect(const Rect& world);
    void popClipRect();

    // Reads the current frame (RGBA, top row first); used for screenshots and tests.
    bool readPixels(std::vector<uint32_t>& out, int& width, int& height);
    bool saveScreenshot(const std::string& pngPath);

    // Counters for tests and benchmarks.
    int drawCalls() const { return m_drawCalls; }
    void resetCounters() { m_drawCalls = 0; }

private:
    struct TargetState {
        RefPtr<Texture> target;
        Vec2 origin;
        int height = 0;
    };
    float toSdlX(float x) const;
    float toSdlY(float y) const;
    void applyTarget();
    void applyClip();
    void cover(const Rect& world);
    void setDrawBlending(bool blend);
    void makeCanvas();
    // Puts the canvas on the window's back buffer, bars cleared.
    void showCanvas();
    bool readCurrentTarget(std::vector<uint32_t>& out, int& width, int& height);

    SDL_Renderer* m_sdl = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<TargetState> m_targets;
    std::vector<Rect> m_clips;
    int m_drawCalls = 0;
    // The window's kept frame; null for a surface renderer (which keeps its own pixels) or
    // when the driver has no render targets.
    SDL_Texture* m_canvas = nullptr;
    bool m_surfaceKeepsFrame = false;
    // SDL's software renderer drawing straight on the window's surface.
    bool m_onWindowSurface = false;
    bool m_hasDamage = false;
    PixelBox m_damage;
    PixelBox m_coverage;
    bool m_drawBlending = true;
};

} // namespace engine
