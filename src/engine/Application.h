#pragma once

#include "core/Geometry.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SDL_Window;
struct SDL_Surface;
struct SDL_Renderer;
union SDL_Event;

namespace engine {

class Renderer;

enum class DisplayMode { Window, Headless };

struct EngineOptions {
    DisplayMode mode = DisplayMode::Window;
    // Visible size in pixels; 0 x 0 picks a portrait window that fits the screen.
    int width = 0;
    int height = 0;
    std::string title = "Application";
    std::string scriptPath; // automation script to run, empty for none
    std::string shotsDir = ".";
    // A dedicated device: full screen on the whole display, no window decorations.
    bool kiosk = false;
    // Which OpenGL a display offers, kept from an earlier start (the tablet's profile): `kept`
    // gives the answer kept for a display (empty for none), `keep` keeps a new one. With a kept
    // answer the window opens at once and the display is asked again beside it; an answer that
    // changed is kept for the next start. Unset, every start waits for the display's answer.
    std::function<std::string(const std::string& display)> keptRendererAnswer;
    std::function<void(const std::string& display, const std::string& answer)> keepRendererAnswer;
};

// The platform side of the engine: the window (or an offscreen surface when headless), the
// frame loop at 60 frames per second, the one place that turns SDL events into touches and
// keyboard input, and the automation driver.
class Application {
public:
    static Application& instance();

    // Opens the display and runs `launched` once everything is ready (it runs the first
    // scene). Returns the process exit code: non-zero when the display could not be
    // opened or an automation script failed.
    int run(const EngineOptions& options, const std::function<bool()>& launched);
    // Asks the loop to stop after the current frame.
    void quit() { m_quit = true; }

    // Opens an offscreen display without running a loop; tests and benchmarks drive frames.
    bool openHeadless(int width, int height);
    // Closes the display. Everything that draws with the renderer goes first, in this order:
    // the holders added with addReleaseStep (last added first), the director's scenes, the
    // image cache; then the renderer, the offscreen surface and the window.
    void close();
    // A holder of nodes or textures outside the scenes (a popup kept for the whole run) lets go
    // of them in `release`, run by every close() before the renderer is destroyed. `name` keeps
    // a holder from being added twice.
    void addReleaseStep(const std::string& name, std::function<void()> release);
    bool isHeadless() const { return m_mode == DisplayMode::Headless; }
    Renderer* renderer() const { return m_renderer.get(); }

    // The name of the SDL renderer drawing the picture ("opengl", "software", ...); empty
    // before a display is open.
    std::string rendererName() const;
    // Whether that renderer draws on the graphics hardware.
    bool isAccelerated() const;
    // Resizes the window as a user dragging its corner would (the automation driver's
    // window-size); false headless or in the kiosk, where there is no window to resize, and when
    // the window system did not take the size within 5 s.
    bool resizeWindow(int width, int height);
    // A dedicated device's full-screen run (--kiosk).
    bool isKiosk() const { return m_kiosk; }
    void setKiosk(bool kiosk) { m_kiosk = kiosk; }
    // Sends SDL's log messages into the application's log (run() does it).
    static void routeSdlLog();

    // Called by the frame loop to go to the background and back.
    void enterBackground();
    void enterForeground();

    // The one place where SDL events become touches, text input and keys: the event loop
    // hands it every event it polls, and the automation driver the events it makes, so a
    // script drives the same path as a waiter's finger. The mouse is finger 0; an SDL finger
    // is touch (finger id % 100000) + 1 at its normalised position on the visible area. The
    // mouse wheel (and a touchpad's two-finger scroll) scrolls the list under the pointer;
    // Escape, digits, Backspace and Enter go to the KeyboardDispatcher while no text field
    // has the keyboard.
    void handleEvent(const SDL_Event& event);

private:
    class WindowLoopHost;
    Application() = default;
    static std::string softwareRasteriser(SDL_Renderer* renderer);
    static std::string glRasteriserOnCpu();
    // Asks a child process which OpenGL the display offers.
    class OpenGlProbe {
    public:
        OpenGlProbe();
        ~OpenGlProbe();
        OpenGlProbe(const OpenGlProbe&) = delete;
        OpenGlProbe& operator=(const OpenGlProbe&) = delete;
        // True with `rasteriser` set (empty: OpenGL on a graphics card) once the child answered;
        // false when it could not tell (no child, no answer within 3 s, no OpenGL context).
        bool answer(std::string& rasteriser);
        // Ends the child (an answer still awaited then fails); safe from another thread.
        void stop();

    private:
        std::mutex m_mutex; // the child's pid, between answer() and stop()
        int m_pid = -1;
        int m_fd = -1;
    };
    // The display's name for the kept answer: the video driver and the display it talks to.
    static std::string displayKey();
    // Waits (on a thread of its own) for the answer of a probe whose kept answer is in use; a
    // different one is handed to `keep` on the main thread.
    void checkKeptAnswer(std::unique_ptr<OpenGlProbe> probe, const std::string& display,
                         const std::string& kept,
                         std::function<void(const std::string&, const std::string&)> keep);
    void stopAnswerCheck();
    std::shared_ptr<OpenGlProbe> m_lateProbe;
    std::thread m_answerCheck;
    bool openWindow(const EngineOptions& options);
    bool pollEvents();
    Vec2 windowToWorld(float x, float y) const;
    void scrollListAt(Vec2 world, float wheelY);
    void handleKey(const SDL_Event& event);

    // The end of run(): work still queued, the display, sounds, fonts and SDL's libraries.
    void teardown();

    std::vector<std::pair<std::string, std::function<void()>>> m_releaseSteps;
    DisplayMode m_mode = DisplayMode::Window;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdlRenderer = nullptr;
    std::unique_ptr<Renderer> m_renderer;
    bool m_quit = false;
    bool m_mouseDown = false;
    bool m_kiosk = false;
    Vec2 m_mouseWorld;
};

} // namespace engine
