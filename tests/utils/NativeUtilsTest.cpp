/*
 * Checks the currency text, the hex colours and the rounded-rectangle helpers of NativeUtils. Most
 * tests only compare returned values or polygon points. The last one opens the application
 * offscreen, draws a red layer through a mask and reads the pixels back, and it resets the
 * director before and after so that no scene carries over.
 */
#include "utils/NativeUtils.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace engine;

namespace {

struct CurrencyCase {
    double amount;
    const char* text;
};

class CurrencyFormatTest : public ::testing::TestWithParam<CurrencyCase> {};

TEST_P(CurrencyFormatTest, FormatsWithGroupsAndTwoDecimals) {
    EXPECT_EQ(NativeUtils::currencyWithFullFormat(GetParam().amount), GetParam().text);
}

// Besides grouping and padding, the cases pin down the rounding: 999.999 carries into a new group
// and gives 1,000.00, while -0.004 rounds to zero but keeps its minus sign.
INSTANTIATE_TEST_SUITE_P(Amounts, CurrencyFormatTest,
                         ::testing::Values(CurrencyCase{0, "0.00"}, CurrencyCase{100, "100.00"},
                                           CurrencyCase{1000, "1,000.00"},
                                           CurrencyCase{1234567.5, "1,234,567.50"},
                                           CurrencyCase{0.05, "0.05"}, CurrencyCase{-12.3, "-12.30"},
                                           CurrencyCase{999.999, "1,000.00"}, CurrencyCase{-0.004, "-0.00"},
                                           // 12.35 x 0.9 is a hair below 11.115 as a double.
                                           CurrencyCase{12.35 * 0.9, "11.12"}));

TEST(NativeUtilsTest, ColourFromSixHexDigits) {
    EXPECT_EQ(NativeUtils::color3BFromHexString("8ac556"), Color3B(138, 197, 86));
    EXPECT_EQ(NativeUtils::color3BFromHexString("0772B7"), Color3B(7, 114, 183));
    // Only the first six characters count.
    EXPECT_EQ(NativeUtils::color3BFromHexString("f25e0d99"), Color3B(242, 94, 13));
    // Text that holds no hex digits, or no text at all, gives black instead of an error.
    EXPECT_EQ(NativeUtils::color3BFromHexString("zzzzzz"), Color3B(0, 0, 0));
    EXPECT_EQ(NativeUtils::color3BFromHexString(""), Color3B(0, 0, 0));
}

// With one segment a corner adds only the point where its curve starts. For 100 x 60 and radius 10
// these are (0, 10), (90, 0), (100, 50) and (10, 60), and the first one is repeated to close the
// outline.
TEST(NativeUtilsTest, OneSegmentMaskHasTheFirstPointOfEachCornerAndTheClosingPoint) {
    auto mask = NativeUtils::createRoundedRectMaskNode(Size(100, 60), 10, 1, Color4B(0, 0, 0, 255), 1);
    ASSERT_TRUE(mask);
    const std::vector<Vec2> points = mask->stencilPolygon();
    const std::vector<Vec2> expected = {{0, 10}, {90, 0}, {100, 50}, {10, 60}, {0, 10}};
    ASSERT_EQ(points.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(points[i].x, expected[i].x, 1e-4) << i;
        EXPECT_NEAR(points[i].y, expected[i].y, 1e-4) << i;
    }
}

TEST(NativeUtilsTest, CornersAreSampledAlongTheCurve) {
    const float r = 20;
    const std::vector<Vec2> points = NativeUtils::roundedRectPolygon(Size(200, 100), r, 8);
    // Four corners of 8 points each and the closing point make 33.
    ASSERT_EQ(points.size(), 4u * 8 + 1);
    EXPECT_EQ(points.front(), points.back());
    // Half way along the bottom-left corner: B(1/2) of (0,r), (0,c), (c,0), (r,0).
    const float c = r * 0.44777155f;
    // Point 4 of 8 is t = 1/2, where a cubic curve weighs its four points 1, 3, 3 and 1 eighths.
    // With r = 20, c is about 8.96 and the result about 5.86. The corner is symmetric, so y has
    // the same value.
    const float half = (0 + 3 * 0 + 3 * c + r) / 8;
    EXPECT_NEAR(points[4].x, half, 1e-3);
    EXPECT_NEAR(points[4].y, half, 1e-3);
    // The curve may not bulge past the straight edges at any sampled point.
    for (const Vec2& p : points) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, 200);
        EXPECT_GE(p.y, 0);
        EXPECT_LE(p.y, 100);
    }
}

TEST(NativeUtilsTest, MaskShowsContentOnlyInsideTheRoundedRectangle) {
    ASSERT_TRUE(Application::instance().openHeadless(640, 1136));
    Director& director = Director::getInstance();
    director.resetForTests();
    auto scene = Scene::create();
    // The mask covers 100 to 300 on both axes once it is placed, and the red layer fills that
    // square completely, so any missing red is due to the mask.
    auto mask = NativeUtils::createRoundedRectMaskNode(Size(200, 200), 60, 0, Color4B(0, 0, 0, 0), 16);
    mask->setPosition(100, 100);
    mask->addChild(LayerColor::create(Color4B(255, 0, 0, 255), 200, 200));
    scene->addChild(mask);
    director.runWithScene(scene);
    director.markDirty();
    director.frame(1 / 60.f);

    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(Application::instance().renderer()->readPixels(pixels, w, h));
    // The pixel rows run from the top down while scene y grows upwards, hence h - 1 - y: with h =
    // 1136, y = 103 is row 1032. Copying the four bytes reads the channels in memory order. The
    // limits of 200 and 50 leave room for slight blending.
    auto redAt = [&](int x, int y) {
        uint8_t bytes[4];
        std::memcpy(bytes, &pixels.at(std::size_t(h - 1 - y) * std::size_t(w) + std::size_t(x)), 4);
        return bytes[0] > 200 && bytes[1] < 50 && bytes[2] < 50;
    };
    EXPECT_TRUE(redAt(200, 200));  // the middle
    EXPECT_TRUE(redAt(200, 103));  // the middle of an edge
    EXPECT_FALSE(redAt(103, 103)); // the very corner is cut off
    EXPECT_FALSE(redAt(296, 296)); // and the opposite one
    director.resetForTests();
}

} // namespace
