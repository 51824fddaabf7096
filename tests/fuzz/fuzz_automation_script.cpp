// The automation script reader: any script runs against an empty screen or stops at the first
// line that does not hold, naming it. Screenshots go to a folder of this process.
#include "FuzzFiles.h"
#include "engine/AutomationDriver.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <SDL.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr int Width = 64;
constexpr int Height = 114;

// A running scene on the software renderer, made once for the whole run.
void startHeadless() {
    static bool started = [] {
        // Kept for the whole run, as the application keeps its window.
        static SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, Width, Height, 32, SDL_PIXELFORMAT_RGBA32);
        static SDL_Renderer* sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!sdl) {
            std::abort();
        }
        static std::unique_ptr<engine::Renderer> renderer =
            std::make_unique<engine::Renderer>(sdl, Width, Height);
        engine::Director& director = engine::Director::getInstance();
        director.setRenderer(renderer.get());
        director.setVisibleSize(engine::Size(Width, Height));
        director.runWithScene(engine::Scene::create());
        director.frame(1 / 60.f);
        return true;
    }();
    (void)started;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    startHeadless();
    std::string folder = fuzzsupport::scratchFolder() + "/script";
    std::string path = fuzzsupport::writeInput(folder, "script.txt", data, size);
    engine::AutomationDriver driver(folder, engine::AutomationDriver::Clock::Simulated);
    std::string error;
    if (!driver.runFile(path, error) && error.empty()) {
        std::abort();
    }
    return 0;
}
