/*
 * Checks the palette picker against a palette manager filled with known data: where the list
 * opens, which swatch carries the mark, and what a tap reports. A test sets the selected ids on
 * the manager first and then calls showPicker, since the picker takes its starting row and mark
 * from them. Taps are sent at swatch centres and arrive in the recorder as pairs of row and
 * colour. The manager is a singleton, so it is destroyed around each test to keep selections from
 * leaking into the next one.
 */
#include "UiTestFixture.h"

#include "data/PalettesManager.h"
#include "ui/PalettesTableView.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// The red part is 10 times the index, so the colours of a palette all differ. The largest palette
// here has 12 colours, which ends at red 110 and fits into eight bits.
RefPtr<PaletteObject> palette(const std::string& title, int colours) {
    auto object = PaletteObject::create();
    object->title = title;
    for (int n = 0; n < colours; ++n) {
        object->colors.emplace_back(static_cast<uint8_t>(10 * n), 40, 80, 255);
    }
    return object;
}

// Stores plain indices instead of the row and item pointers, so the record does not depend on the
// cells staying alive.
struct Recorder : PalettesTableViewDelegate {
    void onTapPaletteItemPalettesTableViewCallback(PalettesTableView*, PaletteRowViewCell* row,
                                                   PaletteItemView* item) override {
        taps.emplace_back(row->rowIndex, item->colorIndex);
    }
    void onTapDismissPalettesTableViewCallback(PalettesTableView*) override { ++dismissals; }
    std::vector<std::pair<int, int>> taps;
    int dismissals = 0;
};

class PalettesTableViewTest : public uitest::UiTestFixture {
protected:
    void SetUp() override {
        UiTestFixture::SetUp();
        PalettesManager::destroyInstance();
        manager = PalettesManager::sharedInstance();
        // Whatever the new instance starts with is removed, so the row numbers in the tests match
        // the palettes added here. P4 gets five colours and the other five palettes nine.
        manager->palettes.clear();
        for (int n = 0; n < 6; ++n) {
            manager->palettes.pushBack(palette("P" + std::to_string(n), n == 4 ? 5 : 9));
        }
    }
    void TearDown() override {
        PalettesManager::destroyInstance();
        UiTestFixture::TearDown();
    }

    // The picker takes two thirds of the visible height, keeps a 584 to 1040 shape and is centred.
    // That leaves a free margin around it for taps beside the panel. Half a second is run before
    // it is returned.
    PalettesTableView* showPicker() {
        const Size visible = Director::getInstance().getVisibleSize();
        const float height = visible.height * 2 / 3;
        picker = PalettesTableView::create(Size(height * 584 / 1040, height),
                                           Vec2(visible.width / 2, visible.height / 2));
        picker->setDelegate(&recorder);
        scene->addChild(picker, 3);
        advance(0.5f);
        return picker.get();
    }

    // The centre is converted from the swatch's own coordinates to world coordinates, so the tap
    // hits it wherever the list has scrolled to.
    void tapSwatch(PaletteItemView* item) {
        const Size size = item->getContentSize();
        tapWorld(item->convertToWorldSpace(Vec2(size.width / 2, size.height / 2)));
    }

    PalettesManager* manager = nullptr;
    RefPtr<PalettesTableView> picker;
    Recorder recorder;
};

TEST_F(PalettesTableViewTest, OpensAtTheChosenPaletteWithItsColourMarked) {
    manager->selectedPaletteId = 2;
    manager->selectedColorId = 7;
    PalettesTableView* view = showPicker();

    // Palette 2 is the top row in sight.
    const float unit = view->getRowHeight() + view->getRowGap();
    // Six palettes less the two above the chosen one leave 4 rows from its top edge down to the
    // end of the content. An offset of the view height minus 4 rows therefore puts palette 2 at
    // the top of the view.
    EXPECT_NEAR(view->getList()->getContentOffset().y, view->getList()->getViewSize().height - 4 * unit,
                0.5f);
    PaletteRowViewCell* row = view->visibleRow(2);
    ASSERT_NE(row, nullptr);
    const Vec2 top = row->convertToWorldSpace(Vec2(0, row->getContentSize().height));
    const Vec2 listTop = view->getList()->convertToWorldSpace(Vec2(0, view->getList()->getViewSize().height));
    EXPECT_NEAR(top.y, listTop.y, 1.f);
    for (int index = 0; index < PaletteRowViewCell::kSwatchCount; ++index) {
        EXPECT_EQ(row->getPaletteItemView(index)->isMarked(), index == 7) << index;
    }
    EXPECT_EQ(row->selectedIndex, 7);
    ASSERT_NE(view->visibleRow(3), nullptr);
    // -1 stands for a row without a chosen colour, and a row other than the chosen one must have
    // it.
    EXPECT_EQ(view->visibleRow(3)->selectedIndex, -1);
}

TEST_F(PalettesTableViewTest, ATapMarksOneSwatchAndTellsTheOwnerWithoutStoringIt) {
    manager->selectedPaletteId = 2;
    manager->selectedColorId = 7;
    PalettesTableView* view = showPicker();
    PaletteRowViewCell* next = view->visibleRow(3);
    ASSERT_NE(next, nullptr);
    tapSwatch(next->getPaletteItemView(4));
    EXPECT_EQ(recorder.taps, (std::vector<std::pair<int, int>>{{3, 4}}));
    EXPECT_EQ(next->selectedIndex, 4);
    EXPECT_TRUE(next->getPaletteItemView(4)->isMarked());
    // The mark moves between rows: choosing in row 3 has to clear both the index and the marked
    // swatch of row 2.
    EXPECT_EQ(view->visibleRow(2)->selectedIndex, -1);
    EXPECT_FALSE(view->visibleRow(2)->getPaletteItemView(7)->isMarked());
    // The manager still holds the old choice, so storing the new one is left to the delegate.
    EXPECT_EQ(manager->selectedPaletteId, 2);
    EXPECT_EQ(manager->selectedColorId, 7);

    // The title band and the gaps between swatches choose nothing; beside the panel dismisses.
    tapWorld(next->convertToWorldSpace(Vec2(next->getContentSize().width / 2, 2)));
    EXPECT_EQ(recorder.taps.size(), 1u);
    EXPECT_EQ(recorder.dismissals, 0);
    // The panel leaves a sixth of the screen height free below it, so this corner point is outside
    // it.
    tapWorld(Vec2(2, 2));
    EXPECT_EQ(recorder.dismissals, 1);
}

TEST_F(PalettesTableViewTest, ShortPalettesShowTheirColoursOnlyAndLongOnesNine) {
    manager->selectedPaletteId = 4;
    manager->selectedColorId = 0;
    // The extra palette becomes row 6, and opening at palette 4 brings both rows under test into
    // sight. It has to be added before the picker is created.
    manager->palettes.pushBack(palette("Long", 12));
    PalettesTableView* view = showPicker();
    PaletteRowViewCell* five = view->visibleRow(4);
    ASSERT_NE(five, nullptr);
    for (int index = 0; index < PaletteRowViewCell::kSwatchCount; ++index) {
        EXPECT_EQ(five->getPaletteItemView(index)->isVisible(), index < 5) << index;
    }
    // Index 9 is one past the last swatch and gives null instead of an item.
    EXPECT_EQ(five->getPaletteItemView(9), nullptr);
    PaletteRowViewCell* longRow = view->visibleRow(6);
    ASSERT_NE(longRow, nullptr);
    // All nine swatches are in use, and colours 9 to 11 of the long palette have no swatch.
    for (int index = 0; index < PaletteRowViewCell::kSwatchCount; ++index) {
        EXPECT_TRUE(longRow->getPaletteItemView(index)->isVisible()) << index;
    }
    // The upper row holds colours 0 to 4, the lower one 5 to 8.
    EXPECT_GT(longRow->getPaletteItemView(0)->getPositionY(), longRow->getPaletteItemView(5)->getPositionY());
    EXPECT_EQ(longRow->getPaletteItemView(0)->getPositionY(), longRow->getPaletteItemView(4)->getPositionY());
}

} // namespace
