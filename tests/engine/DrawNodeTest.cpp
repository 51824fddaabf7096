/*
 * Draws a polygon, a circle and a segment with a DrawNode in the running scene and checks fill,
 * border and position by reading single pixels. pixel() reads the copy kept by the last
 * drawFrame(), so a change to the node shows up only after another frame is drawn.
 */
#include "HeadlessFixture.h"

#include "engine/DrawNode.h"

using namespace engine;

namespace {

const Color4B kBlack(0, 0, 0, 255);
const Color4B kFill(0, 200, 0, 255);
const Color4B kBorder(255, 255, 0, 255);

} // namespace

class DrawNodeTest : public enginetest::HeadlessFixture {};

TEST_F(DrawNodeTest, PolygonIsFilledAndOutlinedInTheNodesCoordinates) {
    auto shapes = DrawNode::create();
    shapes->setPosition(50, 50);
    shapes->drawPolygon({{0, 0}, {100, 0}, {100, 60}, {0, 60}}, kFill, 4, kBorder);
    scene->addChild(shapes);
    drawFrame();
    EXPECT_EQ(pixel(100, 80), kFill);
    EXPECT_EQ(pixel(100, 50), kBorder) << "the border runs along the bottom edge";
    EXPECT_EQ(pixel(150, 80), kBorder) << "and the right edge";
    EXPECT_EQ(pixel(100, 40), kBlack);
    EXPECT_EQ(pixel(100, 120), kBlack);
}

TEST_F(DrawNodeTest, CircleSegmentAndClear) {
    auto shapes = DrawNode::create();
    shapes->drawSolidCircle({60, 60}, 30, 30, kFill);
    shapes->drawSegment({120, 20}, {180, 20}, 6, kBorder);
    scene->addChild(shapes);
    drawFrame();
    EXPECT_EQ(pixel(60, 60), kFill);
    EXPECT_EQ(pixel(60, 88), kFill);
    // (83, 83) is 23 off the centre both ways, about 32.5 away and so beyond the radius of 30,
    // while (60, 88) is only 28 away.
    EXPECT_EQ(pixel(83, 83), kBlack) << "the square's corner lies outside the circle";
    EXPECT_EQ(pixel(150, 20), kBorder);
    EXPECT_EQ(pixel(150, 26), kBlack);

    shapes->setOpacity(0);
    drawFrame();
    EXPECT_EQ(pixel(60, 60), kBlack);
    // Full opacity comes back before clear(), so the black frame at the end is due to the clearing
    // and not to the opacity.
    shapes->setOpacity(255);
    shapes->clear();
    EXPECT_TRUE(shapes->isEmpty());
    drawFrame();
    EXPECT_EQ(pixelsDifferentFrom(kBlack, Rect(0, 0, kWidth, kHeight)), 0);
}
