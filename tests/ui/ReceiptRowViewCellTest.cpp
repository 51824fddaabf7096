#include "ui/ReceiptRowViewCell.h"
#include "UiTestFixture.h"
#include "objects/DishObject.h"
#include "objects/ReceiptObject.h"
#include "ui/Theme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};

// Relative luminance of an sRGB colour, and the contrast ratio of two colours (1 to 21), as
// accessibility guidelines define them.
double luminance(Color3B c) {
    auto linear = [](std::uint8_t v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
}

double contrast(Color3B a, Color3B b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct DeleteRecorder : ReceiptRowViewCellDelegate {
    std::vector<ReceiptRowViewCell*> taps;
    void tapDeleteReceiptRowViewCellCallback(ReceiptRowViewCell* cell) override { taps.push_back(cell); }
};

// Rows of an order list in the design frame: 640 x 60, a quantity, a name and an amount column.
class ReceiptRowTest : public uitest::UiTestFixture {
protected:
    // The unit is a pair of scale factors and not a size: the visible width over 640 and the
    // visible height over 1136. Expected positions are design numbers multiplied by it.
    void SetUp() override {
        UiTestFixture::SetUp();
        Size visible = Director::getInstance().getVisibleSize();
        unit = Size(visible.width / 640, visible.height / 1136);
    }
    // Fewer columns are made by cutting the list from the right, so 2 leaves the quantity and the
    // name. The tests pass 1 to 3. The last width given to create is the margin between columns,
    // 10 design units.
    RefPtr<ReceiptRowViewCell> makeRow(int columns = 3) {
        std::vector<Size> sizes = {{60 * unit.width, 60 * unit.height},
                                   {380 * unit.width, 60 * unit.height},
                                   {140 * unit.width, 60 * unit.height}};
        sizes.resize(static_cast<std::size_t>(columns));
        return ReceiptRowViewCell::create(Size(640 * unit.width, 60 * unit.height), sizes, 10 * unit.width,
                                          unit);
    }
    // An unprinted dish is what the tests call an unsent line, and the deleted flag decides about
    // the strike line.
    static RefPtr<DishObject> dish(int lineKind, bool deleted, bool unprinted) {
        RefPtr<DishObject> d = DishObject::create();
        d->lineKind = lineKind;
        d->isDeleted = deleted;
        d->isUnprinted = unprinted;
        return d;
    }
    Size unit;
};

// The columns stand side by side inside the row, the same gap from the row's left edge and
// between neighbours, each centred on the row's middle; the amount is bold and right-aligned, and
// the colour swatch of a menu row sits past the name, inside the row.
TEST_F(ReceiptRowTest, ColumnsStandSideBySideInsideTheRow) {
    RefPtr<ReceiptRowViewCell> row = makeRow();
    const Size rowSize = row->getContentSize();
    std::vector<Rect> boxes;
    for (int column = 0; column < 3; ++column) {
        ASSERT_NE(row->getColumnLabel(column), nullptr);
        boxes.push_back(row->getColumnLabel(column)->getBoundingBox());
    }
    EXPECT_EQ(row->getColumnLabel(3), nullptr);
    const float firstGap = boxes[0].minX();
    EXPECT_GT(firstGap, 0);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_LE(boxes[i].maxX(), rowSize.width) << i;
        EXPECT_FLOAT_EQ(boxes[i].midY(), rowSize.height / 2) << i;
        if (i > 0) {
            EXPECT_NEAR(boxes[i].minX() - boxes[i - 1].maxX(), firstGap, 0.01f) << i;
        }
    }
    EXPECT_LT(boxes[0].size.width, boxes[1].size.width); // the name has the widest column
    EXPECT_EQ(row->getColumnLabel(2)->getHorizontalAlignment(), TextHAlignment::Right);
    EXPECT_EQ(row->getColumnLabel(0)->getHorizontalAlignment(), TextHAlignment::Left);
    EXPECT_EQ(row->getColumnLabel(2)->getFontFile(), "fonts/MyriadPro-BoldCond.ttf");

    row->loadSelectionColor(2);
    row->setSelectionColor(Color3B(7, 114, 183));
    const Rect swatch = row->getSelectionSwatch()->getBoundingBox();
    EXPECT_GE(swatch.minX(), boxes[1].maxX());
    EXPECT_LE(swatch.maxX(), rowSize.width);
    EXPECT_GT(swatch.minY(), 0);
    EXPECT_LT(swatch.maxY(), rowSize.height);
    EXPECT_FLOAT_EQ(swatch.midY(), rowSize.height / 2);
    EXPECT_EQ(row->getSelectionSwatch()->getColor(), Color3B(7, 114, 183));
}

TEST_F(ReceiptRowTest, SetTitleFillsOneColumnAndHidesTheRowTitle) {
    RefPtr<ReceiptRowViewCell> row = makeRow();
    row->setTitle("2", 0);
    row->setTitle("Pho Bo", 1);
    // Valid columns are 0 to 2 here, and an index on either side of them is ignored without
    // touching the other labels.
    row->setTitle("12.50", 3); // one past the last column: nothing changes
    row->setTitle("12.50", -1);
    EXPECT_EQ(row->getColumnLabel(0)->getString(), "2");
    EXPECT_EQ(row->getColumnLabel(1)->getString(), "Pho Bo");
    EXPECT_EQ(row->getColumnLabel(2)->getString(), "");

    // A reused cell: a header row first, then an order line.
    row->setHeaderTitle("Vorspeisen", Color3B(255, 255, 255), Color3B(77, 77, 77));
    ASSERT_TRUE(row->getRowTitleLabel()->isVisible());
    EXPECT_EQ(row->getBgColor(), Color3B(77, 77, 77));
    EXPECT_EQ(row->getRowTitleLabel()->getHorizontalAlignment(), TextHAlignment::Center);
    // Header and row title share one label, so this call has to turn the centred alignment left by
    // the header back to the left.
    row->setRowTitle("Table 5");
    EXPECT_EQ(row->getRowTitleLabel()->getHorizontalAlignment(), TextHAlignment::Left);
    // Filling a column turns the cell back into an order line, so the title left from its former
    // use must disappear.
    row->setTitle("Pho Ga", 1);
    EXPECT_FALSE(row->getRowTitleLabel()->isVisible());
}

// The unsent case comes first, so the cases after it also prove that the red goes away again when
// the same row gets another record.
TEST_F(ReceiptRowTest, UnsentOrderLineIsRed) {
    struct Case {
        std::string name;
        RefPtr<Ref> record;
        Color4B colour;
    };
    const std::vector<Case> cases = {
        {"unsent line", dish(LINE_KIND_DISH, false, true), kRed},
        {"sent line", dish(LINE_KIND_DISH, false, false), kBlack},
        {"no record", nullptr, kBlack},
        // A screen's own record is no order line, whatever its memory holds.
        {"receipt", ReceiptObject::create(), kBlack},
    };
    RefPtr<ReceiptRowViewCell> row = makeRow();
    for (const Case& c : cases) {
        row->record = c.record;
        for (int column = 0; column < 3; ++column) {
            // The text is set again for each record, and the colour is read only after that.
            row->setTitle("x", column);
            EXPECT_EQ(row->getColumnLabel(column)->getTextColor(), c.colour)
                << c.name << " column " << column;
        }
    }
}

// The formula itself against known pairs, then the pair a selected unsent line is drawn in.
TEST(ThemeContrast, SelectedUnsentLineReadsAtFourAndAHalfToOne) {
    EXPECT_NEAR(contrast(theme::Black, theme::White), 21.0, 1e-9);
    EXPECT_NEAR(contrast(theme::White, theme::White), 1.0, 1e-9);
    // Red on the plain selection blue is what could not be read.
    EXPECT_LT(contrast(theme::UnsentRed, theme::SelectionBlue), 1.5);
    EXPECT_GE(contrast(theme::UnsentSelectedText, theme::UnsentSelectionBlue), 4.5);
    // The light red still reads as red: its red leads its green and blue.
    EXPECT_GT(theme::UnsentSelectedText.r, theme::UnsentSelectedText.g + 60);
}

// Selecting and letting go of a line, in either order with filling it, shows the unsent pair
// only on the blue highlight of an unsent line.
TEST_F(ReceiptRowTest, SelectedUnsentLineShowsTheReadablePair) {
    struct Case {
        std::string name;
        bool unprinted;
        void (ReceiptRowViewCell::*highlight)();
        bool highlightFirst;
        Color3B background;
        Color3B text;
    };
    const Color3B black(0, 0, 0);
    const std::vector<Case> cases = {
        {"unsent, selected", true, &ReceiptRowViewCell::setOn2, false, theme::UnsentSelectionBlue,
         theme::UnsentSelectedText},
        {"unsent, selected before filling", true, &ReceiptRowViewCell::setOn2, true, theme::UnsentSelectionBlue,
         theme::UnsentSelectedText},
        {"sent, selected", false, &ReceiptRowViewCell::setOn2, false, ReceiptRowViewCell::kOn2Color, black},
        {"unsent, let go", true, &ReceiptRowViewCell::setOff, false, ReceiptRowViewCell::kOddColor,
         theme::UnsentRed},
        {"unsent, green", true, &ReceiptRowViewCell::setOn, false, ReceiptRowViewCell::kOnColor, theme::UnsentRed},
    };
    for (const Case& c : cases) {
        RefPtr<ReceiptRowViewCell> row = makeRow();
        row->setIndex(1);
        (row.get()->*(&ReceiptRowViewCell::setOn2))(); // a reused cell that was selected
        row->setIndex(1);
        row->record = dish(LINE_KIND_DISH, false, c.unprinted);
        if (c.highlightFirst) {
            (row.get()->*c.highlight)();
        }
        for (int column = 0; column < 3; ++column) {
            row->setTitle("x", column);
        }
        if (!c.highlightFirst) {
            (row.get()->*c.highlight)();
        }
        EXPECT_EQ(row->getBgColor(), c.background) << c.name;
        for (int column = 0; column < 3; ++column) {
            EXPECT_EQ(row->getColumnLabel(column)->getTextColor(), Color4B(c.text, 255)) << c.name << column;
        }
    }
}

// A sub-line gets the short line, but with a single column it falls back to the full one. With
// onlyIfDeleted set, a line that is not deleted shows neither; without it, the line is struck
// whatever its deleted flag says.
TEST_F(ReceiptRowTest, StrikeLineFollowsTheRecord) {
    struct Case {
        std::string name;
        int columns;
        RefPtr<DishObject> record;
        bool onlyIfDeleted;
        bool full;
        bool shortLine;
    };
    const std::vector<Case> cases = {
        {"dish line", 3, dish(LINE_KIND_DISH, false, false), false, true, false},
        {"sub-line", 2, dish(LINE_KIND_EXTRA, false, false), false, false, true},
        {"sub-line, one column", 1, dish(LINE_KIND_EXTRA, false, false), false, true, false},
        {"kept line", 3, dish(LINE_KIND_DISH, false, false), true, false, false},
        {"deleted line", 3, dish(LINE_KIND_DISH, true, false), true, true, false},
        {"deleted sub-line", 3, dish(LINE_KIND_SPICE, true, false), true, false, true},
    };
    for (const Case& c : cases) {
        // Each case gets a new row, so a visible line cannot come from the case before it.
        RefPtr<ReceiptRowViewCell> row = makeRow(c.columns);
        row->record = c.record;
        row->checkToShowHLine(c.onlyIfDeleted);
        EXPECT_EQ(row->getFullStrikeLine()->isVisible(), c.full) << c.name;
        // A row may have no short line at all, so the pointer is tested before its visibility, and
        // null counts as not shown.
        EXPECT_EQ(row->getShortStrikeLine() && row->getShortStrikeLine()->isVisible(), c.shortLine) << c.name;
    }
    // Without a record nothing changes.
    RefPtr<ReceiptRowViewCell> row = makeRow();
    row->record = dish(LINE_KIND_DISH, false, false);
    row->checkToShowHLine(false);
    row->record = nullptr;
    // Asking for deleted lines only would clear the strike of a kept dish, but with no record the
    // call leaves the line from the earlier call visible.
    row->checkToShowHLine(true);
    EXPECT_TRUE(row->getFullStrikeLine()->isVisible());
}

// Off rows alternate by index: odd ones are white and even ones grey. Both highlights replace that
// colour and count as on, and a later setOff must bring the striping back.
TEST_F(ReceiptRowTest, BackgroundFollowsIndexAndHighlight) {
    RefPtr<ReceiptRowViewCell> row = makeRow();
    struct Case {
        int index;
        void (ReceiptRowViewCell::*highlight)();
        Color3B colour;
        bool on;
    };
    const std::vector<Case> cases = {
        {3, &ReceiptRowViewCell::setOff, {255, 255, 255}, false},
        {4, &ReceiptRowViewCell::setOff, {204, 204, 204}, false},
        {4, &ReceiptRowViewCell::setOn, {138, 197, 86}, true},
        {3, &ReceiptRowViewCell::setOn2, {7, 114, 183}, true},
    };
    for (const Case& c : cases) {
        // The index is set before the highlight, so the colour checked is the one chosen for this
        // index.
        row->setIndex(c.index);
        (row.get()->*c.highlight)();
        EXPECT_EQ(row->getBgColor(), c.colour) << c.index;
        EXPECT_EQ(row->isOn(), c.on) << c.index;
    }
}

TEST_F(ReceiptRowTest, DeleteButtonTellsTheDelegate) {
    RefPtr<ReceiptRowViewCell> row = makeRow();
    row->loadDeleteButton();
    // The second call must not add another button, as a reused cell may ask for it again.
    row->loadDeleteButton();
    int buttons = 0;
    for (const auto& child : row->getChildren()) {
        buttons += dynamic_cast<ImageButton*>(child.get()) ? 1 : 0;
    }
    EXPECT_EQ(buttons, 1);
    row->setPosition(0, 0); // the bottom row of the screen: design y 1076 to 1136
    scene->addChild(row.get());
    frame();

    // Design y 1106 is the middle of the row, and x 612 is near its right end, where the button
    // sits.
    tapDesign(612, 1106); // no delegate: nothing happens
    DeleteRecorder recorder;
    row->setDelegate(&recorder);
    tapDesign(612, 1106);
    tapDesign(300, 1106); // the row itself, not the button
    // Exactly one entry is expected: the tap before the delegate was set is not delivered later,
    // and the tap at x 300 misses the button.
    EXPECT_EQ(recorder.taps, std::vector<ReceiptRowViewCell*>{row.get()});
}

} // namespace
