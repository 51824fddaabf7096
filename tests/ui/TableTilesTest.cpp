/*
 * Runs table tiles, room tiles and the row cells that hold them on a headless scene and compares
 * their look with the data they were given. A test builds a table or room object, hands it to a
 * tile and reads back colours, labels, icon and alert. Where a test changes a table's fields after
 * the tile has it, reloadData() follows, and the checks describe the look after that call. The
 * blinking alert is stepped by frames of a chosen length, not by waiting. The last test checks row
 * layout and which tile, if any, answers a point.
 */
#include "engine/HeadlessFixture.h"

#include "ui/RoomItemView.h"
#include "ui/RoomRowViewCell.h"
#include "ui/TableItemView.h"
#include "ui/TableRowViewCell.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

constexpr Color3B kGrey{128, 128, 128};
constexpr Color3B kGreen{138, 197, 86};
constexpr Color3B kBlue{7, 114, 183};

// The flag is stored inverted, as isEmpty. A free table keeps the default owner and opening time,
// while a busy one gets fixed values, so the tests can expect the waiter's name and "18:07" from
// 18:07:41.
RefPtr<TableObject> makeTable(const std::string& name, bool outside, bool busy) {
    auto table = TableObject::create();
    table->tableName = name;
    table->isOutside = outside;
    table->isEmpty = !busy;
    if (busy) {
        table->ownerName = "Minh Nguyễn";
        table->openTime = CalendarTime::parse("2024-05-17 18:07:41");
    }
    return table;
}

class TableTilesTest : public enginetest::HeadlessFixture {
protected:
    // The tile joins the scene before its first reload, so tests can look at the blink timer as
    // soon as this returns. The null check is an EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    RefPtr<TableItemView> addTile(TableObject* table) {
        auto tile = TableItemView::create(Size(122, 122));
        EXPECT_TRUE(tile);
        tile->setTableObject(table);
        scene->addChild(tile);
        tile->reloadData();
        return tile;
    }
    // Runs a single frame of the given length, however long, so one call with the blink interval
    // amounts to one step of the alert.
    static void advance(float seconds) { Director::getInstance().frame(seconds); }
};

// One expected look. `what` also ends the generated test's name, so it must be unique and hold
// only letters, digits and underscores.
struct TileCase {
    const char* what;
    bool outside;
    bool busy;
    Color3B colour;
};

// Cases print as their description in test output.
void PrintTo(const TileCase& c, std::ostream* os) {
    *os << c.what;
}

// TEST_P needs the parameter interface on its fixture. Keeping it in a subclass leaves the TEST_F
// tests below free of parameters.
class TableTileStateTest : public TableTilesTest, public ::testing::WithParamInterface<TileCase> {};

} // namespace

// The background depends on both flags, the door icon on `outside` alone, and the owner and time
// labels on `busy` alone.
TEST_P(TableTileStateTest, ColourDoorOwnerAndTimeFollowTheTable) {
    const TileCase& c = GetParam();
    auto table = makeTable("12", c.outside, c.busy);
    auto tile = addTile(table);

    EXPECT_EQ(tile->getBackgroundColor(), c.colour);
    EXPECT_EQ(tile->getNameLabel()->getString(), "12");
    EXPECT_EQ(tile->isOutsideIconShown(), c.outside);
    EXPECT_EQ(tile->getOwnerLabel()->isVisible(), c.busy);
    EXPECT_EQ(tile->getTimeLabel()->isVisible(), c.busy);
    if (c.busy) {
        EXPECT_EQ(tile->getOwnerLabel()->getString(), "Minh Nguyễn");
        EXPECT_EQ(tile->getTimeLabel()->getString(), "18:07");
    }
    // makeTable() does not touch hasUnprintedLines, so the reload must neither show the alert nor
    // start its timer.
    EXPECT_FALSE(tile->isAlertShown());
    EXPECT_FALSE(tile->isBlinkScheduled());
}

// The four rows are all combinations of the two flags, each with a colour of its own. The lambda
// returns the row's description as the test name's suffix.
INSTANTIATE_TEST_SUITE_P(States, TableTileStateTest,
                         ::testing::Values(TileCase{"inside_empty", false, false, {128, 128, 128}},
                                           TileCase{"inside_busy", false, true, {138, 197, 86}},
                                           TileCase{"outside_empty", true, false, {77, 124, 142}},
                                           TileCase{"outside_busy_at_18_07", true, true, {42, 172, 221}}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(TableTilesTest, TheDoorIconOfABusyOutsideTableCoversNeitherTheWaiterNorTheTime) {
    for (float height : {122.f, 206.f}) {
        auto tile = TableItemView::create({height, height});
        auto busy = makeTable("26", true, true);
        tile->setTableObject(busy);
        Director::getInstance().getRunningScene()->addChild(tile);
        tile->reloadData();
        // A frame of zero length lets the scene run once before world boxes are read, without
        // moving time on.
        advance(0);
        // An ASSERT, because the geometry checks below mean nothing for a hidden icon.
        ASSERT_TRUE(tile->isOutsideIconShown());
        const Rect icon = tile->getOutsideIcon()->getWorldBoundingBox();
        EXPECT_FALSE(icon.intersects(tile->getOwnerLabel()->getWorldBoundingBox())) << height;
        EXPECT_FALSE(icon.intersects(tile->getTimeLabel()->getWorldBoundingBox())) << height;
        const Rect whole = tile->getWorldBoundingBox();
        // Two opposite corners are enough: if both lie in the upright tile box, the whole icon
        // does.
        EXPECT_TRUE(whole.containsPoint(icon.origin) && whole.containsPoint({icon.maxX(), icon.maxY()}))
            << height;

        // Free again, the icon goes back to its corner at full size.
        busy->isEmpty = true;
        tile->reloadData();
        // The icon's full scale grows with the tile: 1 at height 122 and about 1.69 at 206 (206 /
        // 122).
        EXPECT_FLOAT_EQ(tile->getOutsideIcon()->getScaleX(), height / 122);
        tile->removeFromParent();
    }
}

TEST_F(TableTilesTest, ATileReusedForAnotherTableDropsTheOldLook) {
    auto busyOutside = makeTable("Terrasse-Ecke-Lang-Name", true, true);
    auto tile = addTile(busyOutside);
    // The long name has to shrink first. Otherwise the check for size 60 at the end would pass
    // even if the size were never reset.
    EXPECT_LT(tile->getNameLabel()->getRenderedFontSize(), 60);
    auto emptyInside = makeTable("7", false, false);
    tile->setTableObject(emptyInside);
    tile->setTableObject(nullptr); // ignored: the tile keeps table 7
    tile->reloadData();

    EXPECT_EQ(tile->getTableObject(), emptyInside.get());
    EXPECT_EQ(tile->getNameLabel()->getString(), "7");
    EXPECT_EQ(tile->getBackgroundColor(), kGrey);
    EXPECT_FALSE(tile->isOutsideIconShown());
    EXPECT_FALSE(tile->getOwnerLabel()->isVisible());
    // The name shrinks for a long name and starts from the full size again for a short one.
    EXPECT_FLOAT_EQ(tile->getNameLabel()->getRenderedFontSize(), 60);
}

TEST_F(TableTilesTest, UnsentLinesBlinkEveryHalfSecondUntilTheyAreSent) {
    auto table = makeTable("12", false, true);
    table->hasUnprintedLines = true;
    auto tile = addTile(table);
    ASSERT_TRUE(tile->isBlinkScheduled());
    // Scheduling alone does not show the alert; it appears when the first interval has passed.
    EXPECT_FALSE(tile->isAlertShown());

    std::vector<bool> phases;
    for (int i = 0; i < 4; ++i) {
        advance(TableItemView::kBlinkInterval);
        phases.push_back(tile->isAlertShown());
    }
    EXPECT_EQ(phases, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(tile->getBackgroundColor(), kGreen); // the orange lies over the tile's own colour

    // A second reload does not start a second timer.
    tile->reloadData();
    // After four steps the alert is hidden, so a fifth must show it. With two timers both would
    // toggle in this frame and cancel out, leaving it hidden.
    advance(TableItemView::kBlinkInterval);
    EXPECT_TRUE(tile->isAlertShown());

    // The lines were sent: the next reload hides the alert for good, although the timer runs on.
    table->hasUnprintedLines = false;
    tile->reloadData();
    EXPECT_FALSE(tile->isAlertShown());
    // Three intervals cover both phases of the blink, so an alert that merely happened to be in
    // its hidden phase would be caught.
    for (int i = 0; i < 3; ++i) {
        advance(TableItemView::kBlinkInterval);
        EXPECT_FALSE(tile->isAlertShown());
    }
    EXPECT_TRUE(tile->isBlinkScheduled());

    // Leaving the screen stops the timer.
    tile->removeFromParent();
    EXPECT_FALSE(tile->isBlinkScheduled());
}

// setOn() and setOff() are checked through the border, setOn2() and setOff2() through the
// background colour.
TEST_F(TableTilesTest, SelectionLooks) {
    auto busy = makeTable("3", false, true);
    auto tile = addTile(busy);
    tile->setOn();
    EXPECT_TRUE(tile->isOn());
    EXPECT_TRUE(tile->getBorder()->isVisible());
    tile->setOff();
    EXPECT_FALSE(tile->getBorder()->isVisible());

    tile->setOn2();
    EXPECT_TRUE(tile->isOn());
    EXPECT_EQ(tile->getBackgroundColor(), (Color3B{242, 94, 13}));
    tile->setOff2();
    EXPECT_FALSE(tile->isOn());
    EXPECT_EQ(tile->getBackgroundColor(), kGreen);

    // setOff2() must take its colour from the table the tile holds now: after the switch to a free
    // table it gives grey, not the green of the busy one.
    auto empty = makeTable("4", false, false);
    tile->setTableObject(empty);
    tile->setOff2();
    EXPECT_EQ(tile->getBackgroundColor(), kGrey);
}

TEST_F(TableTilesTest, RoomTileTextAndColours) {
    auto tile = RoomItemView::create(Size(158, 102));
    scene->addChild(tile);
    auto untitled = RoomObject::create();
    tile->setRoomObject(untitled);
    EXPECT_EQ(tile->getLabel()->getString(), "#NONAME#");

    auto room = RoomObject::create();
    room->roomTitle = "Wintergarten";
    tile->setRoomObject(room);
    tile->setRoomObject(nullptr); // ignored
    EXPECT_EQ(tile->getRoomObject(), room.get());
    EXPECT_EQ(tile->getLabel()->getString(), "Wintergarten");

    // `plain` is the colour after setOn()/setOff() with setValid(), `second` the one after
    // setOn2()/setOff2() with setValid2(). Only a tile that is both valid and on gets the stronger
    // colour, green or blue; losing either flag gives grey or green.
    struct Case {
        bool valid;
        bool on;
        Color3B plain;
        Color3B second;
        bool textShown;
    };
    const Case cases[] = {
        {true, true, kGreen, kBlue, true},
        {true, false, kGrey, kGreen, true},
        {false, true, kGrey, kGreen, false},
        {false, false, kGrey, kGreen, false},
    };
    // One tile goes through all cases, so each also shows that nothing of the previous state is
    // left over.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "valid " << c.valid << ", on " << c.on);
        // Whichever order a screen calls them in, the look is the same.
        c.on ? tile->setOn() : tile->setOff();
        tile->setValid(c.valid);
        EXPECT_EQ(tile->getBackgroundColor(), c.plain);
        tile->setValid(c.valid);
        c.on ? tile->setOn() : tile->setOff();
        EXPECT_EQ(tile->getBackgroundColor(), c.plain);
        EXPECT_EQ(tile->isOn(), c.on);
        EXPECT_EQ(tile->getLabel()->isVisible(), c.textShown);

        c.on ? tile->setOn2() : tile->setOff2();
        tile->setValid2(c.valid);
        EXPECT_EQ(tile->getBackgroundColor(), c.second);
    }

    // The same tile class can show a service department, whose name goes into the label that held
    // the room title.
    auto kitchen = ServiceDeptObject::create();
    kitchen->name = "Küche";
    tile->setServiceDeptObject(kitchen);
    EXPECT_EQ(tile->getServiceDeptObject(), kitchen.get());
    EXPECT_EQ(tile->getLabel()->getString(), "Küche");
}

TEST_F(TableTilesTest, RowsPlaceTheirTilesWithTheGaps) {
    auto tables = TableRowViewCell::create(3, Size(122, 122), Vec2(30, 14));
    ASSERT_TRUE(tables);
    // Valid indices run from 0 to 2 here; the neighbours on both sides give null.
    EXPECT_EQ(tables->getTableItemView(-1), nullptr);
    EXPECT_EQ(tables->getTableItemView(3), nullptr);
    // The tiles stand in one line from the left, a tile apart from the row's edge by the margin
    // and from each other by the same gap, none past the row's end.
    std::vector<Rect> tiles;
    for (int i = 0; i < 3; ++i) {
        TableItemView* tile = tables->getTableItemView(i);
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(tile->getTag(), i);
        tiles.push_back(tile->getBoundingBox());
    }
    EXPECT_GT(tiles[0].minX(), 0);
    // The first gap is measured and then serves as the yardstick for the others, so the test
    // demands even spacing without fixing its width.
    const float gap = tiles[1].minX() - tiles[0].maxX();
    EXPECT_GT(gap, 0);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_FLOAT_EQ(tiles[i].minY(), tiles[0].minY()) << i;
        EXPECT_GT(tiles[i].minY(), 0) << i;
        if (i > 0) {
            EXPECT_NEAR(tiles[i].minX() - tiles[i - 1].maxX(), gap, 0.01f) << i;
        }
    }
    // The right-hand limit is checked only if the cell reports a width.
    if (tables->getContentSize().width > 0) {
        EXPECT_LE(tiles.back().maxX(), tables->getContentSize().width);
    }
    // Only a visible tile with a table takes a tap.
    Vec2 insideSecond(tiles[1].midX(), tiles[1].midY());
    EXPECT_EQ(tables->tileAtPoint(insideSecond), nullptr);
    auto table = makeTable("8", false, false);
    tables->getTableItemView(1)->setTableObject(table);
    EXPECT_EQ(tables->tileAtPoint(insideSecond), tables->getTableItemView(1));
    // Half the first tile's left edge is a point inside the row's margin.
    EXPECT_EQ(tables->tileAtPoint(Vec2(tiles[0].minX() / 2, tiles[0].midY())),
              nullptr); // before the first tile
    // Unlike setTableObject(nullptr), which is ignored, this call really takes the table away, and
    // the tile stops answering taps.
    tables->getTableItemView(1)->clearTableObject();
    EXPECT_EQ(tables->tileAtPoint(insideSecond), nullptr);

    // With a width of 158.5 and a gap of 2, the tiles start at 0, 160.5, 321 and 481.5.
    auto rooms = RoomRowViewCell::create(4, Size(158.5f, 102), 2);
    ASSERT_TRUE(rooms);
    EXPECT_EQ(rooms->getRoomItemView(4), nullptr);
    // Room tiles fill the row from its left edge, touching neighbours but for the gap.
    std::vector<Rect> roomTiles;
    for (int i = 0; i < 4; ++i) {
        RoomItemView* tile = rooms->getRoomItemView(i);
        ASSERT_NE(tile, nullptr);
        roomTiles.push_back(tile->getBoundingBox());
    }
    EXPECT_FLOAT_EQ(roomTiles[0].minX(), 0);
    for (std::size_t i = 1; i < roomTiles.size(); ++i) {
        EXPECT_NEAR(roomTiles[i].minX() - roomTiles[i - 1].maxX(), 2, 0.01f) << i;
        EXPECT_FLOAT_EQ(roomTiles[i].minY(), roomTiles[0].minY()) << i;
    }
    // Only slot 2 is made valid, so a point in slot 0 finds a tile's area but no tile.
    rooms->getRoomItemView(2)->setValid(true);
    EXPECT_EQ(rooms->tileAtPoint(Vec2(roomTiles[2].minX() + 10, roomTiles[2].midY())),
              rooms->getRoomItemView(2));
    EXPECT_EQ(rooms->tileAtPoint(Vec2(roomTiles[0].minX() + 10, roomTiles[0].midY())),
              nullptr); // an invalid slot
}
