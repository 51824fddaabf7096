/*
 * Checks clipping by reading pixels back from a software-rendered 200 x 200 screen: a child larger
 * than its tile may show, and take touches, only inside the stencil polygon. Most tests build the
 * same rounded tile, draw a frame and then probe single world points, since pixel() sees only what
 * the last drawFrame() stored. The later tests cover the picture a clipping node keeps between
 * frames, counting renders to tell a reused picture from a new one.
 */
#include "HeadlessFixture.h"

#include "engine/ClippingNode.h"
#include "engine/DrawNode.h"

using namespace engine;

namespace {

const Color4B kBackground(0, 0, 255, 255);
const Color4B kChild(255, 0, 0, 255);

// A w x h rectangle whose corners are cubic Bezier arcs of radius r, n points per corner,
// closed by repeating the first point (the shape the application's tiles use).
std::vector<Vec2> roundedRectangle(float w, float h, float r, int n) {
    // Distance of the Bezier control points from the square corner, chosen so that the cubic comes
    // close to a quarter circle: r = 30 gives about 13.4.
    float c = r * 0.44777155f;
    const Vec2 corners[4][4] = {{{0, r}, {0, c}, {c, 0}, {r, 0}},
                                {{w - r, 0}, {w - c, 0}, {w, c}, {w, r}},
                                {{w, h - r}, {w, h - c}, {w - c, h}, {w - r, h}},
                                {{r, h}, {c, h}, {0, h - c}, {0, h - r}}};
    std::vector<Vec2> points;
    for (const auto& p : corners) {
        // t stops short of 1, so a corner leaves out its own end point; n = 10 yields 40 points,
        // and the closing one makes 41.
        for (int i = 0; i < n; ++i) {
            float t = float(i) / float(n);
            float u = 1 - t;
            points.push_back(p[0] * (u * u * u) + p[1] * (3 * u * u * t) + p[2] * (3 * u * t * t) +
                             p[3] * (t * t * t));
        }
    }
    points.push_back(points.front());
    return points;
}

} // namespace

class ClippingNodeTest : public enginetest::HeadlessFixture {
protected:
    // A 100 x 100 rounded tile at (50, 50) whose child is larger than the tile.
    RefPtr<ClippingNode> tile(float radius) {
        auto stencil = DrawNode::create();
        stencil->drawPolygon(roundedRectangle(100, 100, radius, 10), Color4B(255, 255, 255, 255), 1,
                             Color4B(0, 0, 0, 255));
        auto clip = ClippingNode::create(stencil);
        clip->setPosition(50, 50);
        auto child = LayerColor::create(kChild, 140, 140);
        // In world coordinates the child covers 30 to 170 on both axes and the tile 50 to 150, so
        // 20 units stick out on each side for the clip to remove.
        child->setPosition(-20, -20);
        clip->addChild(child);
        scene->addChild(clip);
        return clip;
    }
};

TEST_F(ClippingNodeTest, ChildShowsOnlyInsideTheRoundedRectangle) {
    scene->addChild(LayerColor::create(kBackground), -1);
    auto clip = tile(30);
    // Checked before any frame is drawn: the size comes from the stencil at creation, and its
    // border of width 1 does not enlarge it.
    EXPECT_EQ(clip->getContentSize(), Size(100, 100));
    drawFrame();

    struct Probe {
        int x;
        int y;
        Color4B expected;
    };
    // The corner arc decides the diagonal probes. (52, 52) is (2, 2) in the tile, about 39.6 from
    // the arc's centre (30, 30) and so outside radius 30; (60, 60) is about 28.3 away and inside.
    // (40, 100) lies on the child but left of the tile.
    for (Probe p : {Probe{100, 100, kChild}, Probe{52, 100, kChild}, Probe{100, 147, kChild},
                    Probe{52, 52, kBackground}, Probe{147, 147, kBackground}, Probe{52, 147, kBackground},
                    Probe{147, 52, kBackground}, Probe{40, 100, kBackground}, Probe{100, 160, kBackground},
                    Probe{60, 60, kChild}}) {
        EXPECT_EQ(pixel(p.x, p.y), p.expected) << "at " << p.x << "," << p.y;
    }
    // Everything outside the tile's square is untouched.
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Leaves a margin of one pixel around the square for its edge. The assertion ends the
            // test at the first wrong pixel instead of reporting thousands.
            if (x < 49 || x > 150 || y < 49 || y > 150) {
                ASSERT_EQ(pixel(x, y), kBackground) << "at " << x << "," << y;
            }
        }
    }
}

TEST_F(ClippingNodeTest, FollowsTheStencilWhenItsSizeChanges) {
    scene->addChild(LayerColor::create(kBackground), -1);
    auto clip = tile(10);
    drawFrame();
    EXPECT_EQ(pixel(120, 120), kChild);
    // The square now ends at world 90, so (85, 85) is in and (120, 120) out; at scale 2 it reaches
    // 130 and takes (120, 120) in again.
    clip->setStencilPolygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}});
    drawFrame();
    EXPECT_EQ(pixel(85, 85), kChild);
    EXPECT_EQ(pixel(120, 120), kBackground);
    EXPECT_EQ(clip->getContentSize(), Size(40, 40));
    clip->setScale(2);
    drawFrame();
    EXPECT_EQ(pixel(120, 120), kChild) << "the clip scales with the node";
}

TEST_F(ClippingNodeTest, TouchesOutsideTheStencilMissTheChildren) {
    auto clip = tile(30);
    Node* child = clip->getChildren().front();
    EXPECT_EQ(scene->hitTest({100, 100}), child);
    EXPECT_TRUE(TouchDispatcher::pointReachesNode(child, {100, 100}));
    // (40, 100) is within the child's own rectangle, so only the clip can turn this touch away.
    EXPECT_FALSE(TouchDispatcher::pointReachesNode(child, {40, 100}));
    EXPECT_NE(scene->hitTest({40, 100}), child);
}

TEST_F(ClippingNodeTest, WithoutAStencilNothingShows) {
    auto clip = ClippingNode::create();
    clip->addChild(LayerColor::create(kChild, 100, 100));
    scene->addChild(clip);
    drawFrame();
    EXPECT_EQ(pixelsDifferentFrom(Color4B(0, 0, 0, 255), Rect(0, 0, kWidth, kHeight)), 0);
}

TEST_F(ClippingNodeTest, KeepsItsPictureUntilSomethingInsideChanges) {
    scene->addChild(LayerColor::create(kBackground), -1);
    auto clip = tile(30);
    auto* child = clip->getChildren().front().get();
    auto other = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    scene->addChild(other);
    drawFrame();
    ASSERT_EQ(clip->renderCount(), 1);

    struct Step {
        const char* what;
        std::function<void()> change;
        int expectedRenders;
        Color4B centre;
    };
    const Color4B green(0, 255, 0, 255);
    // The steps build on one another and expectedRenders is a running total, so their order
    // matters. After the move to x = 60, the probed point (110, 100) is the tile's centre.
    std::vector<Step> steps = {
        {"a change outside the tile", [&] { other->setPosition(5, 5); }, 1, kChild},
        {"a whole-pixel move of the tile", [&] { clip->setPosition(60, 50); }, 1, kChild},
        {"a child's colour",
         [&] {
             child->setColor({0, 255, 0});
         },
         2, green},
        {"a sub-pixel move", [&] { clip->setPosition(60.5f, 50); }, 3, green},
        {"a new child", [&] { clip->addChild(LayerColor::create(kChild, 140, 140)); }, 4, kChild},
    };
    for (const Step& step : steps) {
        step.change();
        drawFrame();
        EXPECT_EQ(clip->renderCount(), step.expectedRenders) << step.what;
        EXPECT_EQ(pixel(110, 100), step.centre) << step.what;
    }
}

TEST_F(ClippingNodeTest, ATileOffTheScreenKeepsNoPictureAndDrawsItAgainWhenBack) {
    auto clip = tile(30);
    drawFrame();
    ASSERT_TRUE(clip->keepsPicture());
    // The local reference keeps the node alive while it is detached; its render count carries on,
    // hence 2 after the redraw.
    clip->removeFromParent();
    EXPECT_FALSE(clip->keepsPicture());
    scene->addChild(clip);
    drawFrame();
    EXPECT_TRUE(clip->keepsPicture());
    EXPECT_EQ(clip->renderCount(), 2);
    EXPECT_EQ(pixel(100, 100), kChild);

    // Hidden in a panel for a while: the panel lets the pictures inside it go.
    ClippingNode::releasePictures(scene);
    EXPECT_FALSE(clip->keepsPicture());
}

TEST_F(ClippingNodeTest, ARedrawnStencilMovesTheTouchAreaWithIt) {
    auto clip = tile(10);
    Node* child = clip->getChildren().front();
    auto* stencil = static_cast<DrawNode*>(clip->getStencil());
    // Redraws the stencil directly rather than through setStencilPolygon(), so the clipping node
    // has to pick up the new shape by itself by the end of the next frame.
    stencil->clear();
    stencil->drawSolidRect({0, 0}, {40, 40}, Color4B(255, 255, 255, 255));
    drawFrame();
    EXPECT_EQ(clip->getContentSize(), Size(40, 40));
    EXPECT_FALSE(TouchDispatcher::pointReachesNode(child, {120, 120})) << "outside the smaller tile";
    // Calls frame() directly because drawFrame() marks the director dirty and would force a
    // redraw. The first result is ignored; the second must be false.
    Director::getInstance().frame(1 / 60.f);
    EXPECT_FALSE(Director::getInstance().frame(1 / 60.f)) << "a refitted tile settles";
}
