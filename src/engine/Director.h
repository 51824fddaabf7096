#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "engine/Renderer.h"

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Scene;
class Renderer;
class Scheduler;
class ActionManager;
class Node;

// Owns the scene stack and runs frames. Scene changes are queued and applied at the start
// of the next frame; the scene leaving runs its exit before the scene arriving runs its entry.
class Director {
public:
    static Director& getInstance();

    // The drawable area in pixels; every screen scales its 640 x 1136 layout to it.
    Size getVisibleSize() const { return m_visibleSize; }
    void setVisibleSize(Size size);
    // Null while no window or offscreen surface exists (pure logic tests).
    Renderer* getRenderer() const { return m_renderer; }
    void setRenderer(Renderer* renderer) {
        m_renderer = renderer;
        m_fullRedraw = true;
    }

    Scheduler& getScheduler();
    ActionManager& getActionManager();

    void runWithScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();
    void popToRootScene();
    void replaceScene(Scene* scene);
    // Pops every scene and asks the frame loop to stop.
    void end();

    Scene* getRunningScene() const;
    std::size_t getSceneCount() const { return m_stack.size(); }
    bool hasPendingSceneChange() const { return !m_pending.empty(); }
    bool isEnding() const { return m_ending; }

    // One frame: main-thread queue, pending scene changes, timers and actions advanced by
    // `dt` seconds, then drawing when something changed. Returns true when it drew.
    bool frame(float dt);
    // The same with the actions advanced by `animationStep` instead (the window's loop caps it
    // after a stall; timers always get the whole time).
    bool frame(float dt, float animationStep);
    // Applies queued scene changes now (frame() does this first).
    void applyPendingSceneChanges();
    // Draws the running scene if the picture changed since the last draw. When only some nodes
    // changed and the renderer keeps the last frame, only the box their old and new pictures
    // cover is drawn again; the pixels are the same as those of a whole frame.
    bool drawIfDirty();
    // Draws the whole running scene into the back buffer without presenting it (screenshots).
    void render();
    // The whole picture must be drawn again at the next frame.
    void markDirty() {
        m_dirty = true;
        m_fullRedraw = true;
    }
    bool isDirty() const { return m_dirty; }
    // Told by a node whose picture or placement changed: the next frame draws again, at least
    // where the node was and where it is now.
    void addDamage(Node* node);
    // A node that goes away before the frame is drawn.
    void forgetDamage(Node* node);
    // The box the last frame drew again (the whole frame for a full redraw); for tests and
    // benchmarks.
    PixelBox lastDrawnBox() const { return m_lastDrawnBox; }
    // How many pixels the last frame drew (each box counted once).
    long lastDrawnPixels() const { return m_lastDrawnPixels; }

    // Frame loop control for going to the background and back.
    void stopAnimation() { m_animating = false; }
    void startAnimation() { m_animating = true; }
    bool isAnimating() const { return m_animating; }
    double getTotalTime() const { return m_totalTime; }

    // Probes the automation driver asks before it calls the application idle (for example
    // "a database request is in flight").
    void addBusyProbe(std::function<bool()> probe) { m_busyProbes.push_back(std::move(probe)); }
    bool isBusy() const;
    // How long the frame loop may sleep before the next frame has anything to do: 0 while
    // something is to be drawn, moving or queued, otherwise the time to the next timer. Events
    // and answers from other threads wake the loop earlier.
    float secondsUntilWork() const;
    // True while one of those probes reports work outside the frame loop (a request in flight).
    bool isWaitingOnProbes() const;

    // Lets go of every scene, pending change and damaged node without lifecycle calls (the
    // application's teardown, before the renderer goes).
    void releaseScenes();
    // Drops every scene and pending change at once, without lifecycle calls; tests use it
    // between cases. Defined in the test support (tests/support/engine), not in this library,
    // so the application does not carry it.
    void resetForTests();

private:
    Director();
    struct PendingChange {
        enum class Kind { Run, Push, Pop, PopToRoot, Replace, End } kind;
        RefPtr<Scene> scene;
    };
    void enter(Scene* scene);
    void exit(Scene* scene);
    void renderBox(const PixelBox& box);
    void dropDamage();

    Size m_visibleSize{640, 1136};
    Renderer* m_renderer = nullptr;
    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::vector<RefPtr<Scene>> m_stack;
    std::vector<PendingChange> m_pending;
    std::vector<std::function<bool()>> m_busyProbes;
    bool m_dirty = true;
    bool m_fullRedraw = true;
    // Nodes changed since the last frame, each once (Node::m_damageQueued).
    std::vector<Node*> m_damaged;
    PixelBox m_lastDrawnBox;
    long m_lastDrawnPixels = 0;
    bool m_animating = true;
    bool m_ending = false;
    double m_totalTime = 0;
};

} // namespace engine
