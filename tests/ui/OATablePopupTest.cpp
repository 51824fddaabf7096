/*
 * Checks the chooser that slides up from the bottom edge with a list of rows, in its text, header
 * and icon looks. Each test loads titles with reloadData, shows the popup, runs frames until the
 * slide is over, and then reads sizes, labels or pixels, or taps rows. Taps come back through a
 * recording delegate as positions in the title list, and the popup stays open until hide is
 * called. Most expected numbers come from one unit, a row plus its separator, which is 134.8 + 2 =
 * 136.8 on the 640 x 1136 display. World y grows upwards from the bottom edge, where the list
 * stands.
 */
#include "ui/OATablePopup.h"

#include "engine/Application.h"
#include "engine/AutomationDriver.h"
#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/Sprite.h"
#include "engine/Touch.h"
#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Keeps the taps in the order they arrive, so a test can compare the whole sequence and also
// notice an unwanted extra call.
struct RecordingDelegate : OATablePopupDelegate {
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override { ++dismissed; }
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override { tapped.push_back(index); }
    int dismissed = 0;
    std::vector<int> tapped;
};

// The texts count from 1 while the delegate's indexes count from 0: "Dish 1" is row 0.
std::vector<std::string> names(int count) {
    std::vector<std::string> list;
    for (int i = 1; i <= count; ++i) {
        list.push_back("Dish " + std::to_string(i));
    }
    return list;
}

// A screen layer holding the chooser at z-order 3, as the screens do, on a 640 x 1136 display
// (both factors 1).
class OATablePopupTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = testsupport::scratchFolder("dunmo-table-popup");
        ASSERT_FALSE(root.empty());
        KeyValueStore::instance().setProfileDirectory(root.string());
        ASSERT_TRUE(Application::instance().openHeadless(640, 1136));
        Director& director = Director::getInstance();
        director.resetForTests();
        auto scene = Scene::create();
        auto layer = Layer::create();
        scene->addChild(layer, 0, 1);
        popup = OATablePopup::create();
        popup->setDelegate(&delegate);
        layer->addChild(popup, OATablePopup::kZOrder);
        director.runWithScene(scene);
        frame();
    }
    // The director lets go of the scene first, then the fixture drops its own reference to the
    // popup, and the folder is removed at the end.
    void TearDown() override {
        Director::getInstance().resetForTests();
        popup = nullptr;
        fs::remove_all(root);
    }

    static void frame(float dt = 1 / 60.f) { Director::getInstance().frame(dt); }
    void showRows(TABLE_POPUP_TYPE type, const std::vector<std::string>& titles,
                  const std::vector<std::string>& icons = {}) {
        popup->reloadData(type, icons, titles);
        popup->show();
        // Twelve frames of 1/60 s make 0.2 s. The slide is over after 0.175 s at the latest, as
        // the first test checks, so the rows stand still when this returns.
        for (int i = 0; i < 12; ++i) {
            frame();
        }
    }
    void tapWorld(Vec2 world) {
        TouchDispatcher::instance().touchBegan(++touchId, world);
        TouchDispatcher::instance().touchEnded(touchId, world);
        frame();
    }
    // Taps the label showing `text`; false when no such label is in sight.
    bool tapText(const std::string& text) {
        Label* label = AutomationDriver::findVisibleLabel(text);
        if (!label) {
            return false;
        }
        Rect box = label->getWorldBoundingBox();
        tapWorld({box.midX(), box.midY()});
        return true;
    }
    // Returns the titles whose labels are found with their upper edge at 684 or lower, in the
    // order given. 684 is 5 x 136.8, the top of a five-row list on the 640 x 1136 display, so a
    // row that has scrolled past that edge is left out. The limit holds for this display size
    // only.
    static std::vector<std::string> shownOf(const std::vector<std::string>& titles) {
        std::vector<std::string> shown;
        for (const std::string& t : titles) {
            Label* label = AutomationDriver::findVisibleLabel(t);
            // Fully inside the visible part of the list.
            if (label && label->getWorldBoundingBox().maxY() <= 684) {
                shown.push_back(t);
            }
        }
        return shown;
    }
    float unit() const { return popup->getRowHeight() + popup->getSeparatorHeight(); }

    fs::path root;
    RecordingDelegate delegate;
    RefPtr<OATablePopup> popup;
    int touchId = 0;
};

TEST_F(OATablePopupTest, StartsHiddenBelowTheBottomEdgeAndSlidesInOverTheDim) {
    EXPECT_FALSE(popup->getPanel()->isVisible());
    EXPECT_FALSE(popup->getDimLayer()->isVisible());
    // The panel's upper edge is at or under the screen's bottom edge, so nothing of it would show
    // even if it were visible.
    EXPECT_LE(popup->getPanel()->getWorldBoundingBox().maxY(), 0);
    EXPECT_FLOAT_EQ(popup->getRowHeight(), 134.8f);

    popup->reloadData(TABLE_POPUP_TEXT_LIST, {}, names(3));
    popup->show();
    // Stops in the middle of the slide, where the panel is still below its final place and the dim
    // is only partly there. The next step brings the total to 0.175 s, by which time both have
    // arrived.
    frame(0.075f);
    EXPECT_LT(popup->getPanel()->getPositionY(), 0);
    EXPECT_GT(popup->getDimLayer()->getOpacity(), 0);
    EXPECT_LT(popup->getDimLayer()->getOpacity(), OATablePopup::kDimOpacity);
    frame(0.1f);
    EXPECT_EQ(popup->getPanel()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(popup->getDimLayer()->getOpacity(), OATablePopup::kDimOpacity);

    popup->hide(OATablePopup::Animated::Yes);
    frame(0.2f);
    frame();
    EXPECT_FALSE(popup->getPanel()->isVisible());
    EXPECT_FALSE(popup->getDimLayer()->isVisible());
    // At rest the panel is lowered by exactly its own height, so its upper edge touches the bottom
    // of the screen.
    EXPECT_EQ(popup->getPanel()->getPositionY(), -popup->getPanel()->getContentSize().height);
}

TEST_F(OATablePopupTest, SevenTextsShowFiveRowsAndScroll) {
    const auto titles = names(7);
    showRows(TABLE_POPUP_TEXT_LIST, titles);
    EXPECT_EQ(shownOf(titles), (std::vector<std::string>{"Dish 1", "Dish 2", "Dish 3", "Dish 4", "Dish 5"}));
    // Seven rows would need 957.6, but the view stops at five, 684, and the other two are reached
    // by scrolling.
    EXPECT_FLOAT_EQ(popup->getCurrentList()->getViewSize().height, 5 * unit());

    ASSERT_TRUE(tapText("Dish 1"));
    ASSERT_TRUE(tapText("Dish 5"));
    EXPECT_EQ(delegate.tapped, (std::vector<int>{0, 4}));

    AutomationDriver driver(root.string(), AutomationDriver::Clock::Simulated);
    std::string error;
    // The finger moves up by 400, more than the 2 x 136.8 = 273.6 that the list can scroll, so it
    // comes to rest at its end with the last five rows in view.
    ASSERT_TRUE(driver.runLines({"drag 320 1000 320 600 0.4", "settle"}, error)) << error;
    EXPECT_EQ(shownOf(titles), (std::vector<std::string>{"Dish 3", "Dish 4", "Dish 5", "Dish 6", "Dish 7"}));
    ASSERT_TRUE(tapText("Dish 7"));
    // The index is the place in the titles, 6, and not the place on the screen, where this is the
    // fifth row.
    EXPECT_EQ(delegate.tapped.back(), 6);
    // The popup never closes itself.
    EXPECT_TRUE(popup->isShowing());
}

TEST_F(OATablePopupTest, ThreeTextsShowExactlyThreeRows) {
    showRows(TABLE_POPUP_TEXT_LIST, names(3));
    EXPECT_FLOAT_EQ(popup->getCurrentList()->getViewSize().height, 3 * unit());
    // The panel is one separator higher than its list, 410.4 + 2 = 412.4, which leaves a strip of
    // panel colour above the top row.
    EXPECT_FLOAT_EQ(popup->getPanel()->getContentSize().height, 3 * unit() + popup->getSeparatorHeight());
    EXPECT_EQ(shownOf(names(3)).size(), 3u);
    EXPECT_FALSE(popup->getHeaderBar()->isVisible());

    // No titles: ignored, the rows stay.
    popup->reloadData(TABLE_POPUP_ICON_LIST, {}, {});
    // An empty title list must leave the type alone as well as the rows, although the call asked
    // for another look.
    EXPECT_EQ(popup->getTitles(), names(3));
    EXPECT_EQ(popup->getPopupType(), TABLE_POPUP_TEXT_LIST);
}

TEST_F(OATablePopupTest, TheHeaderLookShowsTheHeaderAndFourRows) {
    const auto titles = names(6);
    popup->setHeaderString("Delete reasons:");
    showRows(TABLE_POPUP_HEADER_LIST, titles);
    EXPECT_TRUE(popup->getHeaderBar()->isVisible());
    EXPECT_NE(AutomationDriver::findVisibleLabel("Delete reasons:"), nullptr);
    EXPECT_EQ(shownOf(titles), (std::vector<std::string>{"Dish 1", "Dish 2", "Dish 3", "Dish 4"}));
    const float listHeight = 4 * unit();
    // 547.2 + 134.8 + 4 = 686, the same height as a panel of five plain rows: the header takes the
    // place of the fifth row. One separator lies between list and header, the other above the
    // header.
    EXPECT_FLOAT_EQ(popup->getPanel()->getContentSize().height,
                    listHeight + popup->getRowHeight() + 2 * popup->getSeparatorHeight());
    EXPECT_FLOAT_EQ(popup->getHeaderBar()->getPositionY(), listHeight + popup->getSeparatorHeight());
    // The header is above the rows, not over them.
    EXPECT_GE(popup->getHeaderBar()->getWorldBoundingBox().minY(),
              AutomationDriver::findVisibleLabel("Dish 1")->getWorldBoundingBox().maxY());
    ASSERT_TRUE(tapText("Dish 1"));
    // The header does not count as a row, so the first dish is still index 0.
    EXPECT_EQ(delegate.tapped, std::vector<int>{0});
}

TEST_F(OATablePopupTest, RowsAreSeparatedByGapsOfPanelColourAndHighlightedWhenOn) {
    // Two flags for three rows: row 0 is off, row 1 is on, and row 2 has no flag of its own.
    popup->setOnOffPositions({false, true});
    showRows(TABLE_POPUP_TEXT_LIST, names(3));
    popup->setOnOffPositions({false, true});
    Director::getInstance().markDirty();
    frame();
    std::vector<uint32_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(Application::instance().renderer()->readPixels(pixels, w, h));
    auto at = [&](int x, float y) {
        uint8_t b[4];
        std::memcpy(b, &pixels.at(std::size_t(h - 1 - int(y)) * std::size_t(w) + std::size_t(x)), 4);
        return Color3B(b[0], b[1], b[2]);
    };
    const float top = 3 * unit(); // top edge of the list (factors are 1 here)
    const float row = popup->getRowHeight();
    const float gap = popup->getSeparatorHeight();
    EXPECT_EQ(at(5, top - 5), Color3B(138, 197, 86));                     // row 0: off
    // 410.4 - 134.8 - 1 = 274.6 is cut to pixel 274, which lies wholly inside the gap from 273.6
    // to 275.6. The other gap samples are also taken at mid-gap, so that no row colour mixes in.
    EXPECT_EQ(at(5, top - row - gap / 2), Color3B(255, 255, 255));        // gap above row 1
    EXPECT_EQ(at(5, top - row - gap - 5), Color3B(7, 114, 183));          // row 1: on
    EXPECT_EQ(at(5, top - 2 * row - 1.5f * gap), Color3B(255, 255, 255)); // gap above row 2
    EXPECT_EQ(at(5, top + gap / 2), Color3B(255, 255, 255));              // panel edge above the top row
}

TEST_F(OATablePopupTest, IconLooksDrawTheirBlockDividerAndRowColours) {
    // The colours expected from left to right in a row: the block behind the icon, the thin
    // divider, and the row's background when off or on. The green that means off in the first look
    // means on in the grey one, so the two cannot share a check.
    struct Case {
        TABLE_POPUP_TYPE type;
        Color3B block, divider, off, on;
    };
    const Case cases[] = {
        {TABLE_POPUP_ICON_LIST, {255, 255, 255}, {77, 77, 77}, {138, 197, 86}, {7, 114, 183}},
        {TABLE_POPUP_ICON_LIST_GREY, {128, 128, 128}, {255, 255, 255}, {128, 128, 128}, {138, 197, 86}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Hides at once, so the second look starts from a closed popup just as the first does.
        popup->hide(OATablePopup::Animated::No);
        popup->setOnOffPositions({false, true});
        // No icons are passed, so the block and the divider must be drawn even for rows without an
        // image.
        showRows(c.type, {"A", "B"});
        Director::getInstance().markDirty();
        frame();
        std::vector<uint32_t> pixels;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(Application::instance().renderer()->readPixels(pixels, w, h));
        auto at = [&](int x, float y) {
            uint8_t b[4];
            std::memcpy(b, &pixels.at(std::size_t(h - 1 - int(y)) * std::size_t(w) + std::size_t(x)), 4);
            return Color3B(b[0], b[1], b[2]);
        };
        const float top = 2 * unit(); // factors are 1 here
        const float row0 = top - 10;
        // One row and one separator further down: 273.6 - 136.8 - 10 = 126.8, again 10 below the
        // upper edge of its row.
        const float row1 = top - popup->getRowHeight() - popup->getSeparatorHeight() - 10;
        EXPECT_EQ(at(10, row0), c.block);
        EXPECT_EQ(at(163, row0), c.divider);
        EXPECT_EQ(at(630, row0), c.off);
        EXPECT_EQ(at(10, row1), c.block);
        EXPECT_EQ(at(630, row1), c.on);
    }
}

TEST_F(OATablePopupTest, IconRowsShowWhatLoadsAndStillShowTheRowWithoutAnImage) {
    showRows(TABLE_POPUP_ICON_LIST, {"English", "Deutsch"},
             {"images/icos/ico_ok.png", "images/icos/no_such.png"});
    EXPECT_EQ(popup->getPanel()->getColor(), Color3B(77, 77, 77));
    ListView* list = popup->getCurrentList();
    // The list numbers its rows from the bottom, so the title index is turned round: with two
    // titles, title 0 is list row 1. Gives null when the list has no cell for that row. The cast
    // relies on the child with this tag being a Sprite.
    auto iconOf = [&](std::size_t row) {
        ListViewCell* cell = list->cellAtRow(popup->getTitles().size() - 1 - row);
        return cell ? static_cast<Sprite*>(cell->getChildByTag(OATablePopup::kTagIcon)) : nullptr;
    };
    ASSERT_NE(iconOf(0), nullptr);
    ASSERT_NE(iconOf(1), nullptr);
    EXPECT_TRUE(iconOf(0)->hasTexture());
    // A path that cannot be loaded leaves the icon node in place without a texture, and the row
    // keeps its text and still takes taps.
    EXPECT_FALSE(iconOf(1)->hasTexture());
    EXPECT_NE(AutomationDriver::findVisibleLabel("Deutsch"), nullptr);
    ASSERT_TRUE(tapText("Deutsch"));
    EXPECT_EQ(delegate.tapped, std::vector<int>{1});
}

TEST_F(OATablePopupTest, ATapOutsideTheRowsReportsADismissal) {
    showRows(TABLE_POPUP_TEXT_LIST, names(2));
    // Design y 100 is world y 1036, far above the two-row panel, which ends at 275.6.
    tapWorld(AutomationDriver::designToWorld(320, 100));
    EXPECT_EQ(delegate.dismissed, 1);
    EXPECT_TRUE(delegate.tapped.empty());
    EXPECT_TRUE(popup->isShowing()); // the delegate decides

    popup->hide(OATablePopup::Animated::No);
    // Without animation the panel is gone straight away; no frame has to run first.
    EXPECT_FALSE(popup->getPanel()->isVisible());
    tapWorld(AutomationDriver::designToWorld(320, 100));
    // A hidden popup must not take the tap, so the count stays at 1.
    EXPECT_EQ(delegate.dismissed, 1);

    // From here on the popup has nobody to tell. Taps outside and on a row must pass without a
    // call, and the old delegate must hear nothing more.
    popup->setDelegate(nullptr);
    showRows(TABLE_POPUP_TEXT_LIST, names(2));
    tapWorld(AutomationDriver::designToWorld(320, 100)); // only the click
    ASSERT_TRUE(tapText("Dish 1"));
    EXPECT_EQ(delegate.dismissed, 1);
    EXPECT_TRUE(delegate.tapped.empty());
}

TEST_F(OATablePopupTest, WidthsFollowTheScreenAndHeightsTheYFactor) {
    ASSERT_TRUE(Application::instance().openHeadless(720, 1280));
    Director::getInstance().resetForTests();
    auto scene = Scene::create();
    // A new popup is made after the display has changed, since the fixture's own was created for
    // 640 x 1136.
    auto wide = OATablePopup::create();
    scene->addChild(wide, OATablePopup::kZOrder);
    Director::getInstance().runWithScene(scene);
    wide->reloadData(TABLE_POPUP_TEXT_LIST, {}, names(2));
    wide->show();
    // One long step is enough to finish the slide before the positions are read.
    frame(0.2f);
    const float yf = 1280.0f / 1136.0f;
    EXPECT_FLOAT_EQ(wide->getRowHeight(), 134.8f * yf);
    EXPECT_FLOAT_EQ(wide->getSeparatorHeight(), 2 * yf);
    EXPECT_EQ(wide->getPanel()->getContentSize().width, 720);
    EXPECT_EQ(wide->getDismissButton()->getWorldBoundingBox(), Rect(0, 0, 720, 1280));
    Label* text = AutomationDriver::findVisibleLabel("Dish 1");
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->getFontSize(), 45 * yf);
    // The margin follows the width factor, 720 / 640 = 1.125, giving 720 - 6.75 = 713.25, while
    // the row height, separator and font size above follow the height factor of about 1.127.
    EXPECT_FLOAT_EQ(text->getDimensions().width, 720 - 6 * (720.0f / 640.0f));
}

} // namespace
