/*
 * Checks that the engine's cheaper ways of drawing give the same pixels as the plain ones. Two
 * tests change a scene, let Director::frame redraw the changed part, read the frame, then force a
 * whole redraw and compare. The test between them repeats the engine's picture with direct SDL
 * calls that blend the draws. All of them go through the Director singleton, whose renderer
 * framePixels reads, so a frame has to be read before the next drawing replaces it.
 */
#include "HeadlessFixture.h"

#include "engine/ClippingNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

#include <SDL.h>

#include <functional>
#include <string>

using namespace engine;

namespace {

const char* kFont = "fonts/MyriadPro-BoldCond.ttf";

// EXPECT_TRUE is used because ASSERT_TRUE needs a function that returns void. After a failed read
// the caller still gets a vector, but the test is already marked as failed, so two equally empty
// results cannot pass.
std::vector<uint32_t> framePixels() {
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    EXPECT_TRUE(Director::getInstance().getRenderer()->readPixels(pixels, w, h)) << SDL_GetError();
    return pixels;
}

// Rounded tiles as the table overview draws them: a clipped square with a state colour, an
// alert layer that blinks, and the table's name.
struct Tile {
    RefPtr<ClippingNode> clip;
    RefPtr<LayerColor> alert;
    RefPtr<Label> name;
};

Tile addTile(Scene* scene, Vec2 at, const std::string& text) {
    // A 40 x 40 square with its corners cut by 8 units, in the clip node's own coordinates. The
    // children are added from back to front: the fill, the hidden alert over it, then the name,
    // which stays readable while the alert shows.
    std::vector<Vec2> octagon{{8, 0}, {32, 0}, {40, 8}, {40, 32}, {32, 40}, {8, 40}, {0, 32}, {0, 8}};
    Tile t;
    t.clip = ClippingNode::create();
    t.clip->setStencilPolygon(octagon);
    t.clip->setPosition(at);
    t.clip->addChild(LayerColor::create(Color4B(138, 197, 86, 255), 40, 40));
    t.alert = LayerColor::create(Color4B(242, 94, 13, 255), 40, 40);
    t.alert->setVisible(false);
    t.clip->addChild(t.alert);
    t.name = Label::createWithTTF(text, kFont, 18, {40, 40}, TextHAlignment::Center, TextVAlignment::Center);
    t.name->setPosition(20, 20);
    t.clip->addChild(t.name);
    scene->addChild(t.clip);
    return t;
}

} // namespace

class PartialRedrawTest : public enginetest::HeadlessFixture {};

// A frame after a small change draws only a box around it, and the frame it leaves is the
// frame a whole redraw makes.
TEST_F(PartialRedrawTest, ABoxRedrawLeavesTheSamePixelsAsAWholeFrame) {
    scene->addChild(LayerColor::create(Color4B(229, 229, 229, 255)), -1);
    std::vector<Tile> tiles;
    // Four columns and three rows, 48 units apart. Tile 5 lands at (1 * 48 + 4, 1 * 48 + 4) = (52,
    // 52), which leaves a gap of 8 between neighbours.
    for (int i = 0; i < 12; ++i) {
        tiles.push_back(
            addTile(scene, Vec2(float(i % 4) * 48 + 4, float(i / 4) * 48 + 4), std::to_string(i + 1)));
    }
    // Half-transparent pixels make a box redraw harder: drawing the sprite again over its own old
    // pixels would darken it, so what lies beneath has to be drawn again first.
    auto see =
        Sprite::create(writeImage("half.png", 30, 30, [](int, int) { return Color4B(0, 0, 255, 128); }));
    see->setPosition(150, 170);
    scene->addChild(see);
    auto free = Label::createWithTTF("Aa", kFont, 20);
    free->setPosition(100, 170);
    scene->addChild(free);
    // The cases need a complete frame on the canvas to start from, since a box redraw leaves the
    // rest of it as it was.
    drawFrame();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool small; // the box stays well inside the screen
    };
    // The cases build on each other, so their order matters: blinking off needs the blink before
    // it. Tiles 0 and 11 sit at (4, 4) and (148, 100), so a single box around both covers much of
    // the screen and that case is not small. Tile 2 moves to (101, 57), onto tile 6 at (100, 52),
    // which tests the drawing order of overlapping nodes.
    const Case cases[] = {
        {"a tile blinks on", [&] { tiles[5].alert->setVisible(true); }, true},
        {"the tile blinks off", [&] { tiles[5].alert->setVisible(false); }, true},
        {"two tiles blink at once",
         [&] {
             tiles[0].alert->setVisible(true);
             tiles[11].alert->setVisible(true);
         },
         false},
        {"a name grows", [&] { tiles[6].name->setString("1234"); }, true},
        {"a tile moves", [&] { tiles[2].clip->setPosition(101, 57); }, false},
        {"a label wider than its node", [&] { free->setString("A much longer text"); }, false},
        {"a see-through sprite fades", [&] { see->setOpacity(60); }, true},
        {"a tile leaves", [&] { tiles[3].clip->removeFromParent(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        ASSERT_TRUE(Director::getInstance().frame(1 / 60.f));
        // Both this read and the count of drawn pixels below belong to the partial frame, so they
        // come before drawFrame draws over it.
        std::vector<uint32_t> partial = framePixels();
        if (c.small) {
            EXPECT_LT(Director::getInstance().lastDrawnPixels(), kWidth * kHeight / 4);
        }
        drawFrame();
        // Comparing inside EXPECT_TRUE keeps a failure short, where EXPECT_EQ would print pixel
        // values.
        EXPECT_TRUE(partial == framePixels());
    }
}

// Opaque fills and opaque images are written without blending; the picture is the one the
// blended draws make.
TEST_F(PartialRedrawTest, OpaqueDrawsWithoutBlendingMatchBlendedDraws) {
    std::string opaque = writeImage("opaque.png", 16, 16, [](int c, int r) {
        return Color4B(uint8_t(c * 15), uint8_t(r * 15), 90, 255);
    });
    // Alternate pixels have alpha 255 and 40, so this image cannot take the unblended path even at
    // full opacity.
    std::string holes = writeImage("holes.png", 16, 16, [](int c, int r) {
        return Color4B(200, 30, 30, uint8_t((c + r) % 2 ? 255 : 40));
    });
    scene->addChild(LayerColor::create(Color4B(40, 80, 120, 255)), -1);
    struct Item {
        Rect box;
        Color4B fill;
        std::string image;
        uint8_t opacity;
    };
    // The sizes with fractions put edges between pixels, where the two ways of drawing could round
    // differently. Items that overlap, such as the second over the first, show whether blending
    // sees the right pixels beneath. An opaque image at opacity 100 still has to blend.
    const Item items[] = {
        {Rect(10, 10, 60.5f, 40.25f), Color4B(242, 94, 13, 255), "", 255},
        {Rect(30, 30, 50, 50), Color4B(10, 200, 10, 128), "", 255},
        {Rect(90, 20, 33.3f, 47.7f), Color4B(), opaque, 255},
        {Rect(100, 60, 32, 32), Color4B(), opaque, 100},
        {Rect(120, 120, 48, 48), Color4B(), holes, 255},
        {Rect(20, 120, 16, 16), Color4B(), opaque, 255},
    };
    for (const Item& item : items) {
        RefPtr<Node> node;
        if (item.image.empty()) {
            node = LayerColor::create(item.fill, item.box.size.width, item.box.size.height);
        } else {
            auto sprite = Sprite::create(item.image);
            // With the anchor in the corner, the node's position is the box's origin, as it
            // already is for the colour layers.
            sprite->setAnchorPoint({0, 0});
            sprite->setScale(item.box.size.width / 16, item.box.size.height / 16);
            sprite->setOpacity(item.opacity);
            node = sprite;
        }
        node->setPosition(item.box.origin);
        scene->addChild(node);
    }
    drawFrame();
    std::vector<uint32_t> engine = framePixels();

    // The same picture with every draw blended.
    Renderer* renderer = Director::getInstance().getRenderer();
    SDL_Renderer* sdl = renderer->sdl();
    SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_SetRenderDrawColor(sdl, 40, 80, 120, 255);
    SDL_RenderFillRect(sdl, nullptr);
    for (const Item& item : items) {
        // The engine counts y upwards from the bottom and SDL downwards from the top. The first
        // box ends at y = 10 + 40.25, so its top edge in SDL is kHeight - 50.25.
        SDL_FRect dst{item.box.minX(), float(kHeight) - item.box.maxY(), item.box.size.width,
                      item.box.size.height};
        if (item.image.empty()) {
            SDL_SetRenderDrawColor(sdl, item.fill.r, item.fill.g, item.fill.b, item.fill.a);
            SDL_RenderFillRectF(sdl, &dst);
            continue;
        }
        SDL_Texture* t = TextureCache::instance().addImage(item.image)->sdlTexture();
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        // Blend mode and alpha stay set on a texture, and the cache shares one texture per image.
        // The opaque image is drawn at 255, 100 and 255 again, so the alpha is set before each
        // copy.
        SDL_SetTextureAlphaMod(t, item.opacity);
        SDL_RenderCopyF(sdl, t, nullptr, &dst);
    }
    std::vector<uint32_t> blended = framePixels();
    EXPECT_TRUE(engine == blended);
    // The SDL calls changed the canvas behind the engine's back, so its next frame must not rely
    // on what is there.
    Director::getInstance().markDirty();
}

// SDL's software renderer on a window draws into the window's own surface, which keeps the frame
// between presents (a present copies only the boxes drawn again); box redraws there leave the
// same pixels as whole frames too.
TEST(PartialRedrawOnAWindowTest, TheCanvasKeepsTheFrameBetweenPresents) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("test", 0, 0, 120, 120, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_Renderer* sdl = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    ASSERT_NE(sdl, nullptr) << SDL_GetError();
    {
        // The inner block ends the Renderer's life before SDL_DestroyRenderer frees the SDL
        // renderer it was built on.
        Renderer renderer(sdl, 120, 120);
        EXPECT_TRUE(renderer.keepsFrame());
        Director& director = Director::getInstance();
        director.resetForTests();
        director.setRenderer(&renderer);
        director.setVisibleSize(Size(120, 120));
        auto scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(229, 229, 229, 255)), -1);
        Tile a = addTile(scene, Vec2(4, 4), "1");
        Tile b = addTile(scene, Vec2(64, 64), "2");
        director.runWithScene(scene);
        director.frame(0);
        for (bool on : {true, false}) {
            b.alert->setVisible(on);
            ASSERT_TRUE(director.frame(0));
            // A tile is 40 x 40 = 1600 pixels of the 14400 on the canvas, so a box around one
            // stays well under the limit of 7200.
            EXPECT_LT(director.lastDrawnPixels(), 120 * 120 / 2);
            std::vector<uint32_t> partial = framePixels();
            director.markDirty();
            director.frame(0);
            EXPECT_TRUE(partial == framePixels());
        }
        // The order of the teardown matters. The nodes and tiles let go of their textures, then
        // the cache drops its own while the SDL renderer that made them still exists. The Director
        // loses its pointer last, before the local Renderer goes out of scope.
        director.resetForTests();
        scene = nullptr;
        a = {};
        b = {};
        TextureCache::instance().removeAll();
        director.setRenderer(nullptr);
    }
    SDL_DestroyRenderer(sdl);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
