/*
 * Checks sprites by drawing small generated images and reading pixels back, together with the
 * texture cache that sprites load from. Many images have a different colour in each half, so a
 * pixel on either side shows position, scale, flip and cropping. A sprite has to be in the
 * fixture's scene, and drawFrame has to run, before pixel can see it. The cache is one shared
 * instance: textures that nothing holds any more count against a budget, which is enforced when
 * another image loads or the scenes change.
 */
#include "HeadlessFixture.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {

const Color4B kRed(255, 0, 0, 255);
const Color4B kBlue(0, 0, 255, 255);
const Color4B kWhite(255, 255, 255, 255);
const Color4B kBlack(0, 0, 0, 255);

} // namespace

class SpriteTest : public enginetest::HeadlessFixture {
protected:
    // 20 x 10: the left half red, the right half blue.
    std::string halves() {
        return writeImage("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
    }
};

TEST_F(SpriteTest, DrawsItsImageCentredOnItsPositionAndScaled) {
    auto sprite = Sprite::create(halves());
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    sprite->setPosition(100, 100);
    // Scaling turns 20 x 10 into 40 x 20 around (100, 100), so the image covers x from 80 to 120
    // and y from 90 to 110. The pixels at 82 and 118 are just inside, those at x = 78 and y = 112
    // just outside.
    sprite->setScale(2);
    scene->addChild(sprite);
    drawFrame();
    EXPECT_EQ(pixel(82, 100), kRed);
    EXPECT_EQ(pixel(118, 100), kBlue);
    EXPECT_EQ(pixel(78, 100), kBlack) << "nothing outside the scaled image";
    EXPECT_EQ(pixel(100, 112), kBlack);
}

TEST_F(SpriteTest, TextureRectangleFlipTintAndOpacity) {
    struct Case {
        const char* what;
        std::function<void(Sprite&)> change;
        Size size;
        Color4B left;
        Color4B right;
    };
    // A tint multiplies the image's colours, so black gives black. Opacity 128 over white keeps
    // about half of each: red's green channel becomes 255 * 127 / 255 = 127, while its red channel
    // stays at 255.
    const std::vector<Case> cases = {
        {"right half only", [](Sprite& s) { s.setTextureRect(Rect(10, 0, 10, 10)); }, {10, 10}, kBlue, kBlue},
        {"flipped", [](Sprite& s) { s.setFlippedX(true); }, {20, 10}, kBlue, kRed},
        {"tinted", [](Sprite& s) { s.setColor(Color3B(0, 0, 0)); }, {20, 10}, kBlack, kBlack},
        {"half transparent over white",
         [](Sprite& s) { s.setOpacity(128); },
         {20, 10},
         Color4B(255, 127, 127, 255),
         Color4B(127, 127, 255, 255)},
    };
    auto backdrop = LayerColor::create(kWhite);
    scene->addChild(backdrop, -1);
    for (const Case& c : cases) {
        auto sprite = Sprite::create(halves());
        c.change(*sprite);
        // With the anchor in the corner, the left edge stays at x = 50 whatever width the change
        // gives the sprite.
        sprite->setAnchorPoint({0, 0});
        sprite->setPosition(50, 50);
        scene->addChild(sprite);
        drawFrame();
        EXPECT_EQ(sprite->getContentSize(), c.size) << c.what;
        Color4B left = pixel(51, 55);
        // Two pixels in from the right edge: 68 for a width of 20, and 58 when the texture
        // rectangle has cut the width to 10.
        Color4B right = pixel(50 + int(c.size.width) - 2, 55);
        // The tolerance of 2 allows for rounding in the blend.
        for (auto [got, want] : {std::pair{left, c.left}, std::pair{right, c.right}}) {
            EXPECT_NEAR(got.r, want.r, 2) << c.what;
            EXPECT_NEAR(got.g, want.g, 2) << c.what;
            EXPECT_NEAR(got.b, want.b, 2) << c.what;
        }
        // The next sprite is drawn at the same place, and a half-transparent one would show this
        // one through it instead of the white backdrop.
        sprite->removeFromParent();
    }
}

TEST_F(SpriteTest, AnImageDrawnAtTwiceItsSizeShowsAtItsDesignSize) {
    // 40 x 20 pixels for a 20 x 10 image: the left half red, the right half blue.
    std::string doubled =
        writeImage("sharp@2x.png", 40, 20, [](int x, int) { return x < 20 ? kRed : kBlue; });
    // Cuts the "@2x.png" ending and puts ".png" back, which names a file this test never writes.
    // The cache has to find the doubled image from the plain name and halve its 40 x 20 pixels.
    std::string asked = doubled.substr(0, doubled.size() - std::string("@2x.png").size()) + ".png";
    EXPECT_EQ(TextureCache::instance().imageSize(asked), Size(20, 10));
    auto sprite = Sprite::create(asked);
    EXPECT_EQ(sprite->getContentSize(), Size(20, 10));
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->density(), 2.f);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    drawFrame();
    EXPECT_EQ(pixel(92, 100), kRed);
    EXPECT_EQ(pixel(108, 100), kBlue);
    EXPECT_EQ(pixel(88, 100), kBlack) << "nothing outside the design size";

    // A texture rectangle counts in design units: the right half is all blue.
    sprite->setTextureRect(Rect(10, 0, 10, 10));
    // The cropped sprite is 10 x 10 and still centred on x = 100, so it covers 95 to 105. Pixel
    // 93, inside the full image a moment ago, is now black.
    drawFrame();
    EXPECT_EQ(pixel(97, 100), kBlue);
    EXPECT_EQ(pixel(103, 100), kBlue);
    EXPECT_EQ(pixel(93, 100), kBlack);
}

TEST_F(SpriteTest, MissingImageGivesASpriteThatDrawsNothing) {
    auto sprite = Sprite::create("images/icos/no_such_icon.png");
    ASSERT_NE(sprite, nullptr);
    EXPECT_FALSE(sprite->hasTexture());
    EXPECT_EQ(sprite->getContentSize(), Size(0, 0));
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    drawFrame();
    EXPECT_EQ(pixelsDifferentFrom(kBlack, Rect(0, 0, kWidth, kHeight)), 0);

    std::string image = halves();
    EXPECT_TRUE(sprite->setTexture(image));
    // The order of the two calls matters: only after a successful change is there an image that
    // the failing one could lose.
    EXPECT_FALSE(sprite->setTexture("images/icos/no_such_icon.png"));
    EXPECT_EQ(sprite->getImagePath(), image) << "a failed change keeps the image shown";
    drawFrame();
    // The sprite began with size 0 x 0, so a red pixel here also shows that setTexture gave it the
    // size of the new image.
    EXPECT_EQ(pixel(95, 100), kRed);
}

TEST_F(SpriteTest, ImagesAreSharedThroughTheCacheAndKnownWithoutARenderer) {
    std::string image = halves();
    auto first = Sprite::create(image);
    auto second = Sprite::create(image);
    EXPECT_NE(first->getTexture(), nullptr);
    EXPECT_EQ(first->getTexture(), second->getTexture());

    Director::getInstance().setRenderer(nullptr);
    // Without emptying the cache, the texture loaded above could be handed out again. The size
    // then has to be known from the image alone, as no texture can be made without a renderer.
    TextureCache::instance().removeAll();
    auto offscreen = Sprite::create(image);
    EXPECT_EQ(offscreen->getContentSize(), Size(20, 10));
    EXPECT_EQ(offscreen->getTexture(), nullptr);
}

TEST_F(SpriteTest, ImagesNothingDrawsAnyMoreAreDroppedBeyondTheCachesBudget) {
    TextureCache& cache = TextureCache::instance();
    // Pictures of 1 MB each: a screen's worth is shown, then the screen is left.
    std::vector<std::string> images;
    for (int i = 0; i < 8; ++i) {
        // At 4 bytes a pixel, 512 * 512 is 1048576 bytes. The left half is red in all eight, which
        // the last check relies on.
        images.push_back(writeImage("big" + std::to_string(i) + ".png", 512, 512,
                                    [i](int x, int) { return x < 256 ? kRed : (i % 2 ? kBlue : kWhite); }));
    }
    std::vector<RefPtr<Sprite>> shown;
    for (const std::string& image : images) {
        shown.push_back(Sprite::create(image));
    }
    EXPECT_EQ(cache.unusedBytes(), 0u) << "pictures on screen stay";
    const std::size_t whileShown = cache.size();
    // The vector held the last sprites using these textures. Letting them go makes the textures
    // unused, but it is the next load that is expected to trim the cache.
    shown.clear();
    // The next screen loads its own picture: the old ones beyond the budget go, oldest first.
    auto next = Sprite::create(halves());
    EXPECT_LE(cache.unusedBytes(), TextureCache::kUnusedBytes);
    EXPECT_LT(cache.size(), whileShown);
    // The first picture is gone and the last is still there, so the budget holds at least one of
    // them but not all eight.
    EXPECT_EQ(cache.getTextureForKey(images.front()), nullptr);
    EXPECT_NE(cache.getTextureForKey(images.back()), nullptr);
    // A dropped picture loads again when it is shown again, and draws.
    auto again = Sprite::create(images.front());
    ASSERT_TRUE(again->hasTexture());
    again->setPosition(100, 100);
    scene->addChild(again);
    drawFrame();
    // The picture is 512 wide around x = 100, so pixel 95 lies just inside its red left half.
    EXPECT_EQ(pixel(95, 100), kRed);
}

TEST_F(SpriteTest, PicturesOfAScreenLeftGoWhenTheScreensChange) {
    TextureCache& cache = TextureCache::instance();
    Director& director = Director::getInstance();
    RefPtr<Scene> screen = Scene::create();
    for (int i = 0; i < 8; ++i) {
        screen->addChild(Sprite::create(
            writeImage("left" + std::to_string(i) + ".png", 512, 512, [](int, int) { return kBlue; })));
    }
    director.pushScene(screen);
    drawFrame();
    EXPECT_EQ(cache.unusedBytes(), 0u);
    director.popScene();
    // Popping the scene is not enough, because this reference would keep the scene, its sprites
    // and their textures in use.
    screen = nullptr;
    drawFrame();
    EXPECT_LE(cache.unusedBytes(), TextureCache::kUnusedBytes) << "no picture had to load for it";
}

TEST_F(SpriteTest, AScaledSpriteKeepsThePixelsItIsDrawnWithAndDrawsInPlace) {
    // A picture at twice its size, 40 x 20 design units: red left, blue right.
    writeImage("big@2x.png", 80, 40, [](int x, int) { return x < 40 ? kRed : kBlue; });
    // The plain file is a single white pixel, a decoy. A content size of 40 x 20 shows that the
    // doubled file was chosen.
    const std::string image = writeImage("big.png", 1, 1, [](int, int) { return kWhite; });
    for (float detail : {1.f, 0.5f}) {
        // The content size stays at 40 x 20 while the sprite is drawn at half of that, from x = 90
        // to 110. Detail changes only the pixels kept: 40 * 0.5 * 1 = 20 across, or 10 at detail
        // 0.5, stretched over the same place.
        auto sprite = Sprite::createScaled(image, 0.5f, detail);
        EXPECT_EQ(sprite->getContentSize(), Size(40, 20)) << detail;
        sprite->setPosition(100, 100);
        scene->addChild(sprite);
        drawFrame();
        ASSERT_NE(sprite->getTexture(), nullptr);
        EXPECT_EQ(sprite->getTexture()->width(), int(40 * 0.5f * detail)) << detail;
        EXPECT_EQ(pixel(91, 100), kRed) << detail;
        EXPECT_EQ(pixel(109, 100), kBlue) << detail;
        EXPECT_EQ(pixel(89, 100), kBlack) << detail << ": nothing outside the drawn size";
        sprite->removeFromParent();
    }
}

TEST_F(SpriteTest, AFullySeeThroughPictureIsNotDrawn) {
    const std::string clear =
        writeImage("clear.png", 8, 8, [](int, int) { return Color4B(255, 255, 255, 0); });
    auto sprite = Sprite::create(clear);
    sprite->setPosition(100, 100);
    // Enlarged to 160 x 160, the picture covers 20 to 180 both ways, well within the area searched
    // below.
    sprite->setScale(20);
    scene->addChild(sprite);
    drawFrame();
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_TRUE(sprite->getTexture()->isInvisible());
    // The opposite case: an image with visible pixels must not be marked, or it would vanish from
    // the screen.
    EXPECT_FALSE(Sprite::create(halves())->getTexture()->isInvisible());
    EXPECT_EQ(pixelsDifferentFrom(kBlack, Rect(0, 0, 200, 200)), 0);
}
