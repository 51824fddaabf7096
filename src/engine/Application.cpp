#include "engine/Application.h"

#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "engine/Audio.h"
#include "engine/AutomationDriver.h"
#include "engine/Director.h"
#include "engine/FontCache.h"
#include "engine/FrameLoop.h"
#include "engine/Keyboard.h"
#include "engine/ListView.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TextInput.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {

static constexpr float kFrameSeconds = 1.f / 60.f;
static constexpr int kMouseTouchId = 0;
// While an answer is read on the main thread, the longest wait on its socket before the loop
// looks at touches and keys again.
static constexpr Uint32 kSocketSliceMs = 4;

Application& Application::instance() {
    static Application app;
    return app;
}

bool Application::openHeadless(int width, int height) {
    close();
    m_mode = DisplayMode::Headless;
    if (width <= 0 || height <= 0) {
        width = 640;
        height = 1136;
    }
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_TIMER);
    }
    if (!TTF_WasInit()) {
        TTF_Init();
    }
    IMG_Init(IMG_INIT_PNG);
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!m_surface) {
        SDL_Log("Could not create an offscreen surface of %d x %d: %s", width, height, SDL_GetError());
        return false;
    }
    m_sdlRenderer = SDL_CreateSoftwareRenderer(m_surface);
    if (!m_sdlRenderer) {
        SDL_Log("Could not create the software renderer: %s", SDL_GetError());
        return false;
    }
    m_renderer = std::make_unique<Renderer>(m_sdlRenderer, width, height);
    Director& director = Director::getInstance();
    director.setRenderer(m_renderer.get());
    director.setVisibleSize(Size(float(width), float(height)));
    return true;
}

bool Application::openWindow(const EngineOptions& options) {
    close();
    m_mode = DisplayMode::Window;
    // One touch path: the mouse is finger 0, fingers are fingers; SDL must not synthesise
    // one from the other, or a tap would arrive twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Which OpenGL the display offers is asked in a process of its own, so that a rasteriser
    // on the CPU (whose libraries alone are some 50 MB) never loads into this one.
    auto probe = std::make_unique<OpenGlProbe>();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        SDL_Log("Could not start the video system: %s", SDL_GetError());
        return false;
    }
    // The answer kept from an earlier start on this display lets the window open without waiting
    // for the child (some 40 to 100 ms); the child's answer is checked beside the first frames.
    const std::string displayName = displayKey();
    const std::string kept =
        options.keptRendererAnswer ? options.keptRendererAnswer(displayName) : std::string();
    if (!TTF_WasInit()) {
        TTF_Init();
    }
    IMG_Init(IMG_INIT_PNG);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

    // The design frame's shape: the --size given, otherwise portrait 640 x 1136.
    const bool sized = options.width > 0 && options.height > 0;
    const float frameW = sized ? float(options.width) : 640.f;
    const float frameH = sized ? float(options.height) : 1136.f;
    int width = options.width;
    int height = options.height;
    if (!sized) {
        // Portrait 640 x 1136, shrunk to fit the screen.
        SDL_Rect usable{0, 0, 640, 1136};
        SDL_GetDisplayUsableBounds(0, &usable);
        float scale = std::min(1.f, std::min(usable.w / 640.f, (usable.h - 40) / 1136.f));
        width = int(640 * scale);
        height = int(1136 * scale);
    }
    // A dedicated device fills its display without decorations; a PC gets a normal window the
    // user may resize. Both draw at the display's own pixel density.
    Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.kiosk ? SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS : SDL_WINDOW_RESIZABLE;
    int x = SDL_WINDOWPOS_CENTERED;
    int y = SDL_WINDOWPOS_CENTERED;
    SDL_Rect display{0, 0, 0, 0};
    if (options.kiosk && SDL_GetDisplayBounds(0, &display) == 0 && display.w > 0 && display.h > 0) {
        // The window is made as large as the display where it stands: without a window manager
        // (a common kiosk set-up) nobody answers the request for full screen, and the window
        // would keep the portrait size it was made with.
        x = display.x;
        y = display.y;
        width = display.w;
        height = display.h;
    }
    m_window = SDL_CreateWindow(options.title.c_str(), x, y, width, height, flags);
    if (!m_window) {
        Log::error(std::string("Could not open the window: ") + SDL_GetError());
        return false;
    }
    if (!options.kiosk) {
        SDL_SetWindowMinimumSize(m_window, 160, 284);
    }
    // A window resized away from its first size shows the frame scaled smoothly.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The probe's answer (it ran while this window was made); without one, OpenGL is tried here.
    std::string rasteriser;
    bool probed = false;
    if (kept.rfind("ok ", 0) == 0) {
        probed = true;
        rasteriser = kept.substr(3);
        Log::info("the display's OpenGL as kept from an earlier start: " +
                  (rasteriser.empty() ? std::string("on a graphics card") : rasteriser));
        checkKeptAnswer(std::move(probe), displayName, kept, options.keepRendererAnswer);
    } else {
        probed = probe->answer(rasteriser);
        if (probed && options.keepRendererAnswer) {
            options.keepRendererAnswer(displayName, "ok " + rasteriser);
        }
    }
    if (!probed || rasteriser.empty()) {
        m_sdlRenderer =
            SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (!probed && m_sdlRenderer) {
            rasteriser = softwareRasteriser(m_sdlRenderer);
        }
    }
    if (!rasteriser.empty()) {
        // OpenGL drawn by the CPU costs several times what SDL's own software renderer does:
        // draw in software straight into the window's pixels instead, which SDL then copies to
        // the screen where they changed.
        Log::info("the accelerated renderer draws on the CPU (" + rasteriser +
                  "): using SDL's software renderer without framebuffer acceleration");
        if (m_sdlRenderer) {
            SDL_DestroyRenderer(m_sdlRenderer);
        }
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
        if (!m_sdlRenderer) {
            // Some displays (a Wayland compositor, for one) give a window its pixels only
            // through OpenGL: there the CPU-drawn OpenGL is the one way to the screen.
            Log::info(std::string("the window has no pixels of its own (") + SDL_GetError() +
                      "): drawing with the accelerated renderer after all");
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
            m_sdlRenderer =
                SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        }
    }
    if (!m_sdlRenderer) {
        Log::warning(std::string("No accelerated renderer (") + SDL_GetError() + "); drawing in software");
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_sdlRenderer) {
        Log::error(std::string("Could not create a renderer: ") + SDL_GetError());
        return false;
    }
    int outW = width;
    int outH = height;
    SDL_GetRendererOutputSize(m_sdlRenderer, &outW, &outH);
    // The screens are laid out once for the frame: the largest of its shape that fits the
    // drawable pixels. When the window's shape differs (a kiosk display, a resized window) SDL
    // keeps the frame's shape and shows bars beside it, and maps the pointer into the frame.
    float fit = std::min(float(outW) / frameW, float(outH) / frameH);
    int visibleW = std::max(1, int(std::lround(frameW * fit)));
    int visibleH = std::max(1, int(std::lround(frameH * fit)));
    SDL_RenderSetLogicalSize(m_sdlRenderer, visibleW, visibleH);
    m_renderer = std::make_unique<Renderer>(m_sdlRenderer, visibleW, visibleH);
    Director& director = Director::getInstance();
    director.setRenderer(m_renderer.get());
    director.setVisibleSize(Size(float(visibleW), float(visibleH)));
    int windowW = 0;
    int windowH = 0;
    SDL_GetWindowSize(m_window, &windowW, &windowH);
    Log::info("window " + std::to_string(windowW) + " x " + std::to_string(windowH) + ", drawable " +
              std::to_string(outW) + " x " + std::to_string(outH) + ", frame " + std::to_string(visibleW) +
              " x " + std::to_string(visibleH) + (options.kiosk ? ", kiosk" : "") + ", renderer " +
              rendererName() + (isAccelerated() ? " (accelerated)" : " (software)"));
    return true;
}

// Forked before this process opens its display: the child opens its own, makes a hidden OpenGL
// window and writes the name of the rasteriser it got when that draws on the CPU (an empty line
// otherwise), then leaves without running anything of the parent's.
Application::OpenGlProbe::OpenGlProbe() {
    int fds[2];
    if (pipe(fds) != 0) {
        return;
    }
    m_pid = fork();
    if (m_pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return;
    }
    if (m_pid == 0) {
        ::close(fds[0]);
        std::string name;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
            SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
            SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
            if (context) {
                name = glRasteriserOnCpu();
                SDL_GL_DeleteContext(context);
            }
            if (window) {
                SDL_DestroyWindow(window);
            }
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            name = (context ? "ok " : "none ") + name + "\n";
        }
        const char* p = name.c_str();
        std::size_t left = name.size();
        while (left > 0) {
            ssize_t n = write(fds[1], p, left);
            if (n <= 0) {
                break;
            }
            p += n;
            left -= std::size_t(n);
        }
        _exit(0);
    }
    ::close(fds[1]);
    m_fd = fds[0];
}

Application::OpenGlProbe::~OpenGlProbe() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (m_pid > 0) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

void Application::OpenGlProbe::stop() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pid > 0) {
        // Its end closes the pipe, which ends a wait for the answer.
        kill(m_pid, SIGKILL);
    }
}

bool Application::OpenGlProbe::answer(std::string& rasteriser) {
    if (m_fd < 0) {
        return false;
    }
    // A display that does not answer within 3 s is tried in this process instead.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd pfd{m_fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&pfd, 1, int(left.count())) <= 0) {
            return false;
        }
        char buffer[256];
        ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n <= 0) {
            return false;
        }
        line.append(buffer, std::size_t(n));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }
    line.erase(line.find('\n'));
    if (line.rfind("ok ", 0) != 0) {
        return false; // no OpenGL context there: let SDL choose here
    }
    rasteriser = line.substr(3);
    return true;
}

std::string Application::displayKey() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    const char* where = std::getenv(name == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
    return name + " " + (where ? where : "");
}

void Application::checkKeptAnswer(std::unique_ptr<OpenGlProbe> probe, const std::string& display,
                                  const std::string& kept,
                                  std::function<void(const std::string&, const std::string&)> keep) {
    stopAnswerCheck();
    m_lateProbe = std::shared_ptr<OpenGlProbe>(std::move(probe));
    std::shared_ptr<OpenGlProbe> late = m_lateProbe;
    m_answerCheck = std::thread([late, display, kept, keep = std::move(keep)] {
        std::string rasteriser;
        if (!late->answer(rasteriser)) {
            return;
        }
        const std::string answer = "ok " + rasteriser;
        if (answer != kept && keep) {
            MainThreadQueue::instance().post([display, answer, keep] {
                Log::info("the display's OpenGL changed since it was kept (" + answer.substr(3) +
                          "): the next start draws accordingly");
                keep(display, answer);
            });
        }
    });
}

void Application::stopAnswerCheck() {
    if (m_lateProbe) {
        m_lateProbe->stop();
    }
    if (m_answerCheck.joinable()) {
        m_answerCheck.join();
    }
    m_lateProbe.reset();
}

// The name of the software rasteriser drawing the current OpenGL context (Mesa's llvmpipe,
// softpipe or swrast), empty for one on a graphics card.
std::string Application::glRasteriserOnCpu() {
    using GetString = const unsigned char* (*)(unsigned);
    constexpr unsigned kGlRenderer = 0x1F01;
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
    if (!text) {
        return "";
    }
    std::string name(reinterpret_cast<const char*>(text));
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* software : {"llvmpipe", "softpipe", "swrast"}) {
        if (lower.find(software) != std::string::npos) {
            return name.find('\n') == std::string::npos ? name : "";
        }
    }
    return "";
}

// The name of the software rasteriser behind an OpenGL renderer (Mesa's llvmpipe, softpipe or
// swrast), empty for one on a graphics card or a renderer that is not OpenGL.
std::string Application::softwareRasteriser(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string(info.name).rfind("opengl", 0) != 0) {
        return "";
    }
    return glRasteriserOnCpu();
}

bool Application::resizeWindow(int width, int height) {
    if (!m_window || m_kiosk || width <= 0 || height <= 0) {
        return false;
    }
    SDL_SetWindowSize(m_window, width, height);
    // The window system answers in its own time (a busy machine may take a while): wait for the
    // new size, so its events are handled before the next frame.
    bool resized = false;
    for (int i = 0; i < 500 && !resized; ++i) {
        SDL_PumpEvents();
        int w = 0;
        int h = 0;
        SDL_GetWindowSize(m_window, &w, &h);
        resized = w == width && h == height;
        if (!resized) {
            SDL_Delay(10);
        }
    }
    pollEvents();
    Director::getInstance().markDirty();
    return resized;
}

std::string Application::rendererName() const {
    SDL_RendererInfo info{};
    if (!m_sdlRenderer || SDL_GetRendererInfo(m_sdlRenderer, &info) != 0 || !info.name) {
        return "";
    }
    return info.name;
}

bool Application::isAccelerated() const {
    SDL_RendererInfo info{};
    return m_sdlRenderer && SDL_GetRendererInfo(m_sdlRenderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_ACCELERATED) != 0;
}

void Application::addReleaseStep(const std::string& name, std::function<void()> release) {
    for (auto& step : m_releaseSteps) {
        if (step.first == name) {
            step.second = std::move(release);
            return;
        }
    }
    m_releaseSteps.emplace_back(name, std::move(release));
}

void Application::close() {
    stopAnswerCheck();
    // Textures belong to the renderer that made them: whatever holds them goes before it.
    for (auto it = m_releaseSteps.rbegin(); it != m_releaseSteps.rend(); ++it) {
        it->second();
    }
    Director& director = Director::getInstance();
    director.releaseScenes();
    TextureCache::instance().removeAll();
    if (director.getRenderer() == m_renderer.get()) {
        director.setRenderer(nullptr);
    }
    m_renderer.reset();
    if (m_sdlRenderer) {
        // SDL frees the renderer's textures with it; one still held lets go without freeing.
        Texture::rendererDestroyed(m_sdlRenderer);
        SDL_DestroyRenderer(m_sdlRenderer);
        m_sdlRenderer = nullptr;
    }
    if (m_surface) {
        SDL_FreeSurface(m_surface);
        m_surface = nullptr;
    }
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
}

Vec2 Application::windowToWorld(float x, float y) const {
    // The renderer's logical size maps pointer positions into the frame's pixels already.
    Size visible = Director::getInstance().getVisibleSize();
    return {x, visible.height - y};
}

void Application::scrollListAt(Vec2 world, float wheelY) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene || wheelY == 0) {
        return;
    }
    // The front-most shown list under the pointer, and what a finger would reach there: a list
    // scrolls unless something that takes touches (a popup, a sheet) lies over it. Nodes that
    // only fill a box (a hidden popup's frame) do not stop the wheel.
    ListView* list = nullptr;
    std::size_t listIndex = 0;
    std::unordered_map<const Node*, std::size_t> drawIndex;
    scene->walkDrawOrder([&](Node* node) {
        drawIndex.emplace(node, drawIndex.size());
        auto* candidate = dynamic_cast<ListView*>(node);
        if (candidate && candidate->isVisibleInTree() && candidate->getWorldBoundingBox().containsPoint(world) &&
            TouchDispatcher::pointReachesNode(candidate, world)) {
            list = candidate;
            listIndex = drawIndex.size() - 1;
        }
    });
    if (!list || list->isDragging()) {
        return;
    }
    if (Node* front = TouchDispatcher::instance().frontMostSwallowingOwnerAt(world)) {
        bool inList = false;
        for (Node* node = front; node; node = node->getParent()) {
            inList = inList || node == list;
        }
        auto found = drawIndex.find(front);
        if (!inList && found != drawIndex.end() && found->second > listIndex) {
            return;
        }
    }
    // One notch moves a twentieth of the design height; the wheel turned up (or two fingers
    // moved up on a touchpad, unless the system flips it) shows the rows above.
    float step = 57.f * Director::getInstance().getVisibleSize().height / 1136.f;
    Vec2 offset = list->getContentOffset();
    list->setContentOffset({offset.x, offset.y - wheelY * step}, ListView::Animated::No);
    Director::getInstance().markDirty();
}

void Application::handleKey(const SDL_Event& event) {
    SDL_Keycode key = event.key.keysym.sym;
    TextInput& text = TextInput::instance();
    // While a message box is shown the keys are its own, not the text field's behind it.
    if (text.isActive() && !KeyboardDispatcher::instance().modalShown()) {
        // An attached field gets its digits as typed text; Backspace and Enter edit it.
        if (key == SDLK_BACKSPACE) {
            text.deleteBackward();
            return;
        }
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            text.insertText("\n");
            return;
        }
        if (key != SDLK_ESCAPE) {
            return;
        }
    }
    KeyPress press;
    if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
        press.kind = KeyPress::Kind::Escape;
    } else if (key >= SDLK_0 && key <= SDLK_9) {
        press.digit = char('0' + (key - SDLK_0));
    } else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
        press.digit = char('1' + (key - SDLK_KP_1));
    } else if (key == SDLK_KP_0) {
        press.digit = '0';
    } else if (key == SDLK_BACKSPACE || key == SDLK_DELETE) {
        press.kind = KeyPress::Kind::Backspace;
    } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
        press.kind = KeyPress::Kind::Enter;
    } else {
        return;
    }
    if (KeyboardDispatcher::instance().dispatch(press)) {
        Director::getInstance().markDirty();
    }
}

void Application::enterBackground() {
    Director::getInstance().stopAnimation();
}

void Application::enterForeground() {
    Director& director = Director::getInstance();
    director.startAnimation();
    director.markDirty();
}

void Application::handleEvent(const SDL_Event& event) {
    TouchDispatcher& touches = TouchDispatcher::instance();
    switch (event.type) {
    case SDL_QUIT:
        m_quit = true;
        break;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
            enterForeground();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            Director::getInstance().markDirty();
            break;
        default:
            break;
        }
        break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
        // The kept frame is gone with the driver's textures: draw everything again.
        Director::getInstance().markDirty();
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        enterBackground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        enterForeground();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
            m_mouseDown = true;
            m_mouseWorld = windowToWorld(float(event.button.x), float(event.button.y));
            touches.touchBegan(kMouseTouchId, m_mouseWorld);
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID) {
            m_mouseWorld = windowToWorld(float(event.motion.x), float(event.motion.y));
            if (m_mouseDown) {
                touches.touchMoved(kMouseTouchId, m_mouseWorld);
            }
        }
        break;
    case SDL_MOUSEWHEEL:
        if (event.wheel.which != SDL_TOUCH_MOUSEID) {
            float y = event.wheel.preciseY;
            if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
                y = -y;
            }
            scrollListAt(m_mouseWorld, y);
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && m_mouseDown &&
            event.button.which != SDL_TOUCH_MOUSEID) {
            m_mouseDown = false;
            touches.touchEnded(kMouseTouchId, windowToWorld(float(event.button.x), float(event.button.y)));
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Size visible = Director::getInstance().getVisibleSize();
        Vec2 world{event.tfinger.x * visible.width, visible.height - event.tfinger.y * visible.height};
        int id = int(event.tfinger.fingerId % 100000) + 1;
        if (event.type == SDL_FINGERDOWN) {
            touches.touchBegan(id, world);
        } else if (event.type == SDL_FINGERMOTION) {
            touches.touchMoved(id, world);
        } else {
            touches.touchEnded(id, world);
        }
        break;
    }
    case SDL_TEXTINPUT:
        if (!KeyboardDispatcher::instance().modalShown()) {
            TextInput::instance().insertText(event.text.text);
        }
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    default:
        break;
    }
}

bool Application::pollEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    return !m_quit;
}

// SDL's own messages and the SDL_Log calls of the engine become lines of the application's
// log. The engine calls SDL_Log for things that went wrong (a missing image or font), so its
// plain priority counts as a warning.
static void logFromSdl(void*, int category, SDL_LogPriority priority, const char* message) {
    if (priority <= SDL_LOG_PRIORITY_DEBUG) {
        return;
    }
    Log::write(priority >= SDL_LOG_PRIORITY_ERROR ? Log::Level::Error : Log::Level::Warning, message);
}

void Application::routeSdlLog() {
    SDL_LogSetOutputFunction(logFromSdl, nullptr);
}

// The window's frame loop on the wall clock: SDL's events wake its sleep, and so does an answer
// read on this thread (its socket is watched a short while at a time, so touches are still
// taken up at once).
class Application::WindowLoopHost final : public FrameLoop::Host {
public:
    explicit WindowLoopHost(Application& app) : m_app(app) {}
    double now() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
    bool pollEvents() override { return m_app.pollEvents(); }
    void waitForWork(double seconds) override {
        const auto ms = std::chrono::milliseconds(std::lround(std::max(0.0, seconds) * 1000.0));
        MainThreadQueue& queue = MainThreadQueue::instance();
        if (queue.watchingSocket()) {
            queue.waitForWork(
                std::min<std::chrono::milliseconds>(ms, std::chrono::milliseconds(kSocketSliceMs)));
            return;
        }
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, int(ms.count()))) {
            m_app.handleEvent(event);
        }
    }
    void pause(double seconds) override {
        const auto ms = std::chrono::milliseconds(std::lround(std::max(0.0, seconds) * 1000.0));
        MainThreadQueue& queue = MainThreadQueue::instance();
        if (queue.watchingSocket()) {
            queue.waitForWork(ms);
        } else {
            SDL_Delay(Uint32(ms.count()));
        }
    }

private:
    Application& m_app;
};

int Application::run(const EngineOptions& options, const std::function<bool()>& launched) {
    m_quit = false;
    m_kiosk = options.kiosk;
    routeSdlLog();
    bool opened = options.mode == DisplayMode::Headless ? openHeadless(options.width, options.height)
                                                        : openWindow(options);
    if (!opened) {
        close();
        return 2;
    }
    if (!launched()) {
        close();
        return 3;
    }
    Director& director = Director::getInstance();
    int exitCode = 0;
    if (!options.scriptPath.empty()) {
        AutomationDriver driver(options.shotsDir, options.mode == DisplayMode::Headless
                                                      ? AutomationDriver::Clock::Simulated
                                                      : AutomationDriver::Clock::Real);
        std::string error;
        if (!driver.runFile(options.scriptPath, error)) {
            Log::error(error);
            exitCode = driver.stopRequested() ? 130 : 1;
        }
    } else if (options.mode == DisplayMode::Headless) {
        // Nothing to drive: run the launch frames and stop.
        director.frame(kFrameSeconds);
    } else {
        // Work posted from another thread (a database answer) wakes the sleeping loop at once.
        Uint32 wakeEvent = SDL_RegisterEvents(1);
        if (wakeEvent != Uint32(-1)) {
            MainThreadQueue::instance().setWakeHandler([wakeEvent] {
                SDL_Event e{};
                e.type = wakeEvent;
                SDL_PushEvent(&e);
            });
        }
        WindowLoopHost host(*this);
        FrameLoop(host).run();
        MainThreadQueue::instance().setWakeHandler(nullptr);
    }
    director.end();
    director.applyPendingSceneChanges();
    teardown();
    return exitCode;
}

void Application::teardown() {
    // Answers and timers that arrive after the last screen closed have nobody to show them to;
    // they may hold screens, which must go while the renderer still exists.
    MainThreadQueue::instance().discardPending();
    close();
    Audio::instance().shutdown();
    FontCache::instance().removeAll();
    if (TTF_WasInit() > 0) {
        TTF_Quit();
    }
    IMG_Quit();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
}

} // namespace engine
