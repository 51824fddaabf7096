#pragma once

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"
#include "support/ScratchFolder.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace enginetest {

// A running scene on the software renderer, offscreen, with the pixels of the last frame at
// hand. World coordinates throughout: origin bottom-left, y up.
class HeadlessFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 200;

    void SetUp() override {
        m_surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        ASSERT_NE(m_surface, nullptr) << SDL_GetError();
        m_sdl = SDL_CreateSoftwareRenderer(m_surface);
        ASSERT_NE(m_sdl, nullptr) << SDL_GetError();
        m_renderer = std::make_unique<engine::Renderer>(m_sdl, kWidth, kHeight);
        engine::Director& director = engine::Director::getInstance();
        director.resetForTests();
        director.setRenderer(m_renderer.get());
        director.setVisibleSize(engine::Size(kWidth, kHeight));
        scene = engine::Scene::create();
        director.runWithScene(scene);
        director.frame(1 / 60.f);
    }

    void TearDown() override {
        engine::Director& director = engine::Director::getInstance();
        // Everything that holds a texture goes before the renderer that made it.
        director.resetForTests();
        scene = nullptr;
        engine::TextureCache::instance().removeAll();
        director.setRenderer(nullptr);
        m_renderer.reset();
        if (m_sdl) {
            SDL_DestroyRenderer(m_sdl);
        }
        if (m_surface) {
            SDL_FreeSurface(m_surface);
        }
        std::error_code ignored;
        std::filesystem::remove_all(imageFolder(), ignored);
    }

    // Draws a frame whether or not anything changed and keeps its pixels.
    void drawFrame() {
        engine::Director::getInstance().markDirty();
        engine::Director::getInstance().frame(1 / 60.f);
        int w = 0;
        int h = 0;
        ASSERT_TRUE(m_renderer->readPixels(m_pixels, w, h)) << SDL_GetError();
    }

    // The pixel at world (x, y) of the last frame drawn.
    engine::Color4B pixel(int x, int y) const {
        uint32_t value = m_pixels.at(std::size_t(kHeight - 1 - y) * kWidth + std::size_t(x));
        uint8_t bytes[4];
        std::memcpy(bytes, &value, 4);
        return engine::Color4B(bytes[0], bytes[1], bytes[2], bytes[3]);
    }

    // How many pixels inside the world rectangle differ from `background`.
    int pixelsDifferentFrom(engine::Color4B background, const engine::Rect& area) const {
        int count = 0;
        for (int y = std::max(0, int(area.minY())); y < std::min(kHeight, int(area.maxY())); ++y) {
            for (int x = std::max(0, int(area.minX())); x < std::min(kWidth, int(area.maxX())); ++x) {
                if (!(pixel(x, y) == background)) {
                    ++count;
                }
            }
        }
        return count;
    }

    // Writes a PNG whose pixel at (column, row from the top) is colourAt(column, row), and
    // returns its absolute path.
    std::string writeImage(const std::string& name, int width, int height,
                           const std::function<engine::Color4B(int, int)>& colourAt) {
        std::filesystem::create_directories(imageFolder());
        SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column) {
                engine::Color4B c = colourAt(column, row);
                uint8_t* p = static_cast<uint8_t*>(image->pixels) + row * image->pitch + column * 4;
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
        std::string path = (imageFolder() / name).string();
        EXPECT_EQ(IMG_SavePNG(image, path.c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(image);
        return path;
    }

    void tap(int id, engine::Vec2 began, engine::Vec2 ended) {
        engine::TouchDispatcher::instance().touchBegan(id, began);
        engine::TouchDispatcher::instance().touchEnded(id, ended);
    }

    static std::filesystem::path imageFolder() {
        return std::filesystem::path(testsupport::scratchBase()) /
               ("dunmo-engine-images-" + std::to_string(static_cast<long>(getpid())));
    }

    engine::RefPtr<engine::Scene> scene;

private:
    SDL_Surface* m_surface = nullptr;
    SDL_Renderer* m_sdl = nullptr;
    std::unique_ptr<engine::Renderer> m_renderer;
    std::vector<uint32_t> m_pixels;
};

} // namespace enginetest
