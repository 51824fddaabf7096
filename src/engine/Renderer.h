#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "engine/Texture.h"

#include <string>
#include <vector>

struct SDL_Renderer;

namespace engine {

// The one seam between the scene graph and SDL drawing. Nodes hand it world coordinates
// (pixels, origin bottom-left, y up); it flips them for SDL and offsets them while a
// render target is pushed.
class Renderer {
public:
    explicit Renderer(SDL_Renderer* sdl, int width, int height);

    SDL_Renderer* sdl() const { return m_sdl; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    void setSize(int width, int height);

    void clear(Color4B color);
    // Shows the frame drawn since the last clear (on the window; a no-op offscreen).
    void present();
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

    SDL_Renderer* m_sdl = nullptr;
    int m_width = 0;
    int m_height = 0;
    std::vector<TargetState> m_targets;
    std::vector<Rect> m_clips;
    int m_drawCalls = 0;
};

} // namespace engine
