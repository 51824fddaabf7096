#include "engine/Application.h"

#include "engine/Audio.h"
#include "engine/AutomationDriver.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/TextInput.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdio>

namespace engine {

static constexpr float kFrameSeconds = 1.f / 60.f;
static constexpr int kMouseTouchId = 0;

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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        SDL_Log("Could not start the video system: %s", SDL_GetError());
        return false;
    }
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

    int width = options.width;
    int height = options.height;
    if (width <= 0 || height <= 0) {
        // Portrait 640 x 1136, shrunk to fit the screen.
        SDL_Rect usable{0, 0, 640, 1136};
        SDL_GetDisplayUsableBounds(0, &usable);
        float scale = std::min(1.f, std::min(usable.w / 640.f, (usable.h - 40) / 1136.f));
        width = int(640 * scale);
        height = int(1136 * scale);
    }
    m_window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                height, SDL_WINDOW_SHOWN);
    if (!m_window) {
        SDL_Log("Could not open the window: %s", SDL_GetError());
        return false;
    }
    m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!m_sdlRenderer) {
        m_sdlRenderer = SDL_CreateRenderer(m_window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!m_sdlRenderer) {
        SDL_Log("Could not create a renderer: %s", SDL_GetError());
        return false;
    }
    int outW = width;
    int outH = height;
    SDL_GetRendererOutputSize(m_sdlRenderer, &outW, &outH);
    m_renderer = std::make_unique<Renderer>(m_sdlRenderer, outW, outH);
    Director& director = Director::getInstance();
    director.setRenderer(m_renderer.get());
    director.setVisibleSize(Size(float(outW), float(outH)));
    return true;
}

void Application::close() {
    // Textures belong to the renderer that made them: drop them before it goes.
    TextureCache::instance().removeAll();
    Director& director = Director::getInstance();
    if (director.getRenderer() == m_renderer.get()) {
        director.setRenderer(nullptr);
    }
    m_renderer.reset();
    if (m_sdlRenderer) {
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
    Size visible = Director::getInstance().getVisibleSize();
    int w = int(visible.width);
    int h = int(visible.height);
    if (m_window) {
        SDL_GetWindowSize(m_window, &w, &h);
    }
    float sx = w > 0 ? visible.width / float(w) : 1;
    float sy = h > 0 ? visible.height / float(h) : 1;
    return {x * sx, visible.height - y * sy};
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
            Director::getInstance().markDirty();
            break;
        default:
            break;
        }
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
            touches.touchBegan(kMouseTouchId, windowToWorld(float(event.button.x), float(event.button.y)));
        }
        break;
    case SDL_MOUSEMOTION:
        if (m_mouseDown && event.motion.which != SDL_TOUCH_MOUSEID) {
            touches.touchMoved(kMouseTouchId, windowToWorld(float(event.motion.x), float(event.motion.y)));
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
        TextInput::instance().insertText(event.text.text);
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE) {
            TextInput::instance().deleteBackward();
        } else if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER) {
            TextInput::instance().insertText("\n");
        }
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

int Application::run(const EngineOptions& options, const std::function<bool()>& launched) {
    m_quit = false;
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
            // Printed once, on the error stream (the log goes there too).
            std::fprintf(stderr, "%s\n", error.c_str());
            exitCode = driver.stopRequested() ? 130 : 1;
        }
    } else if (options.mode == DisplayMode::Headless) {
        // Nothing to drive: run the launch frames and stop.
        director.frame(kFrameSeconds);
    } else {
        Uint64 last = SDL_GetTicks64();
        while (pollEvents() && !director.isEnding()) {
            Uint64 now = SDL_GetTicks64();
            float dt = std::min(0.25f, float(now - last) / 1000.f);
            last = now;
            if (!director.isAnimating()) {
                // In the background: no frames until the window comes back.
                SDL_WaitEventTimeout(nullptr, 200);
                last = SDL_GetTicks64();
                continue;
            }
            director.frame(dt);
            Uint64 spent = SDL_GetTicks64() - now;
            if (spent < 16) {
                SDL_Delay(Uint32(16 - spent));
            }
        }
    }
    director.end();
    director.applyPendingSceneChanges();
    close();
    Audio::instance().shutdown();
    return exitCode;
}

} // namespace engine
