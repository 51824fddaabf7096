/*
 * Drives the table overview screen through taps and time steps against a real test database, and
 * checks what it shows and where it leads. A test signs a waiter in, calls open(), then taps
 * design points that the helpers work out from the layout. Refreshes run when the clock is moved
 * past the screen's interval, and changes by other tablets are imitated with SQL sent through the
 * fixture's own connection. Results are read from the screen, from the shared TablesManager
 * catalogue and from the test navigator, which records the table handed to the next screen.
 * Signing in must come before open(), or the screen's guard turns the visitor away.
 */
#include "screens/TablesViewController.h"
#include "screens/ScreenTestFixture.h"

#include "data/TablesManager.h"
#include "database/TableStatements.h"
#include "objects/DishObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace engine;

namespace {

// Design-frame points (origin top left) of the 640 x 1136 layout.
constexpr Vec2 kMenuButton{49, 49};
// The panel entries can be hit only once the panel has slid in, so tests advance 0.2 seconds
// between tapping the menu button and tapping one of these.
constexpr Vec2 kPanelBusyTables{79, 311};
constexpr Vec2 kPanelAllTables{79, 456};
constexpr Vec2 kPanelExit{79, 1004};
// The top bar takes the first 98 points, and the centre of the first room row lies 51 below it, at
// 149.
constexpr float kRoomRowCentre = 98 + 51;
// With the room strip shown the grid starts 206 points below the top bar, at 304. Without the
// strip it starts at 98, which callers of tableTile pass themselves.
constexpr float kGridTop = 98 + 206;

// Row k of the options list popup showing n rows, slid up from the bottom edge.
Vec2 popupRow(int k, int n) {
    // Rows are 134.8 high with 2 between them, counted up from the bottom edge. With two rows, row
    // 1 has its centre at 1136 - 67.4 = 1068.6 and row 0 one unit higher, at 931.8. A wrong n
    // therefore taps the wrong row.
    const float rowUnit = 134.8f + 2;
    return {320, 1136 - rowUnit * static_cast<float>(n - 1 - k) - 134.8f / 2};
}

// Room tile i of the strip's top row.
Vec2 roomTile(int i) {
    // Tiles repeat every 160.5 points and the first has its centre at 79.25, so tile 2 is tapped
    // at x = 400.25.
    return {160.5f * static_cast<float>(i) + 79.25f, kRoomRowCentre};
}

// The grid tile showing table `index` of the room (4 columns at 640 wide).
Vec2 tableTile(std::size_t index, float gridTop = kGridTop) {
    // Tables fill the grid row by row, so index 11 falls in column 3 of row 2.
    const float column = static_cast<float>(index % 4);
    const float row = static_cast<float>(index / 4);
    // The width left by four 122 point tiles is shared by five gaps, the outer edges included: 152
    // / 5 = 30.4.
    const float gap = (640 - 4 * 122) / 5.f;
    // The first row carries 14 extra points above its tiles, which makes it 150 high, and later
    // rows are 136 high. Index 11 under the strip gives y = 304 + 150 + 136 + 61 = 651.
    const float centreY = row == 0 ? gridTop + 14 + 61 : gridTop + 150 + 136 * (row - 1) + 61;
    return {gap + 61 + (122 + gap) * column, centreY};
}

// Names are compared as text and in list order, so a comparison with this result checks the
// sorting as well as the contents.
std::vector<std::string> namesOf(const RefVector<TableObject>& tables) {
    std::vector<std::string> names;
    for (TableObject* table : tables) {
        names.push_back(table->tableName);
    }
    return names;
}

std::vector<std::string> titlesOf(const RefVector<RoomObject>& rooms) {
    std::vector<std::string> titles;
    for (RoomObject* room : rooms) {
        titles.push_back(room->roomTitle);
    }
    return titles;
}

// The room strip's tile in slot `i` (0 top left, four to a row), or null when out of sight.
RoomItemView* roomTileAt(TablesViewController* screen, std::size_t i) {
    // Each slot is a list cell of its own holding one tile, which is why the slot number goes in
    // as the row and the tile is item 0. The cast relies on the room list using RoomRowViewCell
    // throughout.
    auto* cell = static_cast<RoomRowViewCell*>(screen->getRoomList()->cellAtRow(i));
    return cell ? cell->getRoomItemView(0) : nullptr;
}

// Looks a table up by name, because a refresh may replace the object behind it. The result is a
// borrowed pointer, null when no table has that name, so look it up again after a refresh.
TableObject* tableNamed(const RefVector<TableObject>& tables, const std::string& name) {
    for (TableObject* table : tables) {
        if (table->tableName == name) {
            return table;
        }
    }
    return nullptr;
}

// Shared base of the plain and the parameterised tests. It starts each test with an empty
// catalogue and offers the steps they have in common: open the screen, tap, refresh and write to
// the database.
class TablesScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // A skip or fatal failure in the base SetUp only leaves that function, so it has to be
        // checked here before going on.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // Each test starts from a tablet that has loaded no tables yet.
        TablesManager* catalogue = TablesManager::getInstance();
        // The catalogue is a singleton and outlives a test. Without clearing, rooms and tables
        // read by an earlier test would still be there when the screen opens.
        catalogue->rooms.clear();
        catalogue->busyTables.clear();
        catalogue->allTables.clear();
    }
    void TearDown() override {
        // One test switches to a 720 x 1280 screen. The size belongs to the shared Director, so it
        // is put back for the tests that follow, whose tap points assume the usual layout.
        Director::getInstance().setVisibleSize(Size(kWidth, kHeight));
        ScreenTestFixture::TearDown();
    }

    // Shows the overview, waits for its queries to finish and keeps the running screen in
    // `screen`. It returns a value, so it can only use EXPECT; callers wrap it in ASSERT_NE to
    // stop when there is no screen.
    TablesViewController* open() {
        run(TablesViewController::createScene());
        EXPECT_TRUE(waitIdle());
        screen = runningScreen<TablesViewController>();
        EXPECT_NE(screen, nullptr);
        return screen;
    }

    void tapAt(Vec2 point) { tap(point.x, point.y); }
    // Compares scene names, which is how the navigator's placeholder scenes are told apart.
    static bool running(const std::string& name) {
        Scene* scene = Director::getInstance().getRunningScene();
        return scene && scene->getName() == name;
    }
    // Moves time just past one refresh interval so that the scheduled refresh fires, then waits
    // for its queries. A failed ASSERT here ends only this helper; the calling test runs on with
    // the failure recorded.
    void refreshOnce() {
        advance(TablesViewController::kRefreshInterval + 0.1f);
        ASSERT_TRUE(waitIdle());
    }
    // Writes past the screen and its catalogue, as another tablet would, so the screen learns of
    // it only through a refresh. The text may hold several statements separated by semicolons.
    void exec(const std::string& sql) {
        std::string error;
        ASSERT_TRUE(database->exec(sql, &error)) << error;
    }

    // Not owned: the scene holds the screen. It stays usable while another scene is pushed on top,
    // but not after the scene has been replaced, as on signing out.
    TablesViewController* screen = nullptr;
};

} // namespace

TEST_F(TablesScreenTest, TheDemoRestaurantByRoomWithItsTableStates) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(titlesOf(screen->getRooms()),
              (std::vector<std::string>{"Gaststube", "Wintergarten", "Terrasse"}));
    EXPECT_TRUE(screen->isRoomStripShown());
    EXPECT_EQ(screen->getUserLabel()->getString(), "Minh Nguyễn");
    EXPECT_EQ(screen->getSelectedRoom()->roomTitle, "Gaststube");
    // Numeric names come first in number order, so 2 stands before 10, and names starting with
    // letters follow.
    EXPECT_EQ(namesOf(screen->getShownTables()),
              (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13",
                                        "14", "15", "16", "Bar1", "Bar2", "Theke"}));
    // "Lager" has no room and appears nowhere.
    EXPECT_EQ(TablesManager::getInstance()->allTables.size(), 40u);
    EXPECT_EQ(namesOf(TablesManager::getInstance()->busyTables),
              (std::vector<std::string>{"3", "5", "12", "26", "A1"}));

    // Table 1 is free, table 3 is busy with everything sent, and table 12 has a line not yet sent,
    // which is what makes its tile blink.
    TableItemView* free = screen->tileForTable(tableNamed(screen->getShownTables(), "1"));
    TableItemView* busy = screen->tileForTable(tableNamed(screen->getShownTables(), "3"));
    TableItemView* unsent = screen->tileForTable(tableNamed(screen->getShownTables(), "12"));
    ASSERT_TRUE(free && busy && unsent);
    EXPECT_EQ(free->getBackgroundColor(), TableItemView::kColorEmptyInside);
    EXPECT_EQ(busy->getBackgroundColor(), TableItemView::kColorBusyInside);
    EXPECT_EQ(busy->getOwnerLabel()->getString(), "Minh Nguyễn");
    EXPECT_FALSE(busy->isBlinkScheduled());
    EXPECT_TRUE(unsent->isBlinkScheduled());
    // The phase of the blinking is not known here, so the test remembers the current state and
    // expects the opposite one interval later.
    bool shown = unsent->isAlertShown();
    advance(TableItemView::kBlinkInterval);
    EXPECT_NE(unsent->isAlertShown(), shown);

    // The terrace: outside tables, one of them busy.
    tapAt(roomTile(2));
    EXPECT_EQ(screen->getSelectedRoom()->roomTitle, "Terrasse");
    EXPECT_EQ(namesOf(screen->getShownTables()),
              (std::vector<std::string>{"25", "26", "27", "28", "29", "30", "T1", "T2"}));
    TableItemView* outside = screen->tileForTable(tableNamed(screen->getShownTables(), "26"));
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(outside->getBackgroundColor(), TableItemView::kColorBusyOutside);
    EXPECT_TRUE(outside->isOutsideIconShown());
}

// One set of tables and what the screen should make of it.
struct RoomCase {
    const char* what;
    // Pasted into the insert statement as it stands, so it must be valid SQL value rows, with NULL
    // as the room of a table that belongs to none.
    const char* tables; // rows for `table` (name, vitri, trangthai)
    std::vector<std::string> rooms;
    // Whether the room strip is expected. It also decides where the grid begins and so where the
    // test taps.
    bool strip;
    // Expected tables of the room selected on opening, in display order. It must not be empty,
    // since the test taps the first one.
    std::vector<std::string> shown;
};

// Cases print as their description in test output.
void PrintTo(const RoomCase& c, std::ostream* os) {
    *os << c.what;
}

class TablesRoomTest : public TablesScreenTest, public ::testing::WithParamInterface<RoomCase> {};

TEST_P(TablesRoomTest, RoomsAreOrderedByTheirSmallestTableName) {
    const RoomCase& c = GetParam();
    // Clears the demo tables together with their open lines, so that only the rows of the case are
    // left.
    exec("delete from orders_temp; delete from `table`;");
    exec(std::string("insert into `table` (name, vitri, trangthai) values ") + c.tables);
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(titlesOf(screen->getRooms()), c.rooms);
    EXPECT_EQ(screen->isRoomStripShown(), c.strip);
    EXPECT_EQ(namesOf(screen->getShownTables()), c.shown);
    // Without the strip the grid starts right below the top bar.
    const float gridTop = c.strip ? kGridTop : 98;
    // The tap also checks the layout: the first tile has its centre at y = 304 + 75 = 379 below
    // the strip, but at 98 + 75 = 173 without it.
    tapAt(tableTile(0, gridTop));
    ASSERT_TRUE(navigator->lastTable);
    EXPECT_EQ(navigator->lastTable->tableName, c.shown.front());
}

// In the first case B comes before A because its smallest table is 1 and A's is 10, although A was
// inserted first and sorts first by title. In the second, Lager has no room and drops out, which
// leaves one room, and 7 stands before 11 because numbers are not compared as text.
INSTANTIATE_TEST_SUITE_P(
    Rooms, TablesRoomTest,
    ::testing::Values(RoomCase{"room_b_before_room_a",
                               "('10', 'A', 'empty'), ('2', 'B', 'empty'), ('1', 'B', 'empty')",
                               {"B", "A"},
                               true,
                               {"1", "2"}},
                      RoomCase{"single_room_hides_the_strip",
                               "('Bar', 'Saal', 'empty'), ('7', 'Saal', 'empty'), ('Lager', NULL, 'empty'), "
                               "('11', 'Saal', 'occupied')",
                               {"Saal"},
                               false,
                               {"7", "11", "Bar"}}),
    [](const auto& info) { return std::string(info.param.what); });

// One combination of the two waiter permissions and what tapping a colleague's table then offers.
struct OptionCase {
    const char* what;
    const char* orderOption;
    const char* paymentOption;
    // The order matters, since the test taps the first row and compares the whole list.
    std::vector<std::string> offered; // option keys; none: the not-allowed notice
    // Mode expected after choosing the first option. With nothing offered the test returns before
    // reading it, so -1 is only a filler.
    int chosenAccessMode;
};

// Cases print as their description in test output.
void PrintTo(const OptionCase& c, std::ostream* os) {
    *os << c.what;
}

class TablesOptionTest : public TablesScreenTest, public ::testing::WithParamInterface<OptionCase> {};

// Minh taps a table that Seán serves. The tap alone must select the table without opening it; only
// a choice in the popup goes on to the next screen.
TEST_P(TablesOptionTest, AnotherWaitersTableOffersWhatThePermissionsAllow) {
    const OptionCase& c = GetParam();
    signInAs("Minh Nguyễn", c.orderOption, c.paymentOption);
    ASSERT_NE(open(), nullptr);
    const std::size_t index12 = 11; // Seán's table 12 in Gaststube
    ASSERT_EQ(screen->getShownTables()[index12]->tableName, "12");

    tapAt(tableTile(index12));
    EXPECT_EQ(screen->getSelectedTable()->tableName, "12");
    // No table has reached the navigator yet, which shows that the tap stopped at the popup or the
    // notice.
    EXPECT_FALSE(navigator->lastTable);
    std::vector<std::string> offered;
    for (GeneralManagerObject* option : screen->getTableOptions()) {
        offered.push_back(option->key);
    }
    EXPECT_EQ(offered, c.offered);
    // Without either permission there is no list to choose from, so the notice is checked and the
    // test ends here.
    if (c.offered.empty()) {
        EXPECT_TRUE(popupShows("notification_not_allowed_to_do_something_for_this_function"));
        EXPECT_FALSE(screen->getTablePopup()->isShowing());
        return;
    }
    ASSERT_TRUE(screen->getTablePopup()->isShowing());
    EXPECT_EQ(screen->getTablePopup()->getTitles().size(), c.offered.size());
    // The popup slides up from the bottom edge; popupRow gives the places of its rows at rest.
    advance(0.2f);
    // Row 0 moves with the number of options: its centre is at 1068.6 for one option and at 931.8
    // for two.
    tapAt(popupRow(0, static_cast<int>(c.offered.size())));
    ASSERT_TRUE(navigator->lastTable);
    EXPECT_EQ(navigator->lastTable->tableName, "12");
    EXPECT_EQ(navigator->lastAccessMode, c.chosenAccessMode);
}

INSTANTIATE_TEST_SUITE_P(Options, TablesOptionTest,
                         ::testing::Values(OptionCase{"neither_option", "N", "N", {}, -1},
                                           OptionCase{"payment_option_only",
                                                      "N",
                                                      "Y",
                                                      {DataManager::kOptionPaymentForPrivateTable},
                                                      TABLE_ACCESS_PAYMENT_FOR_OTHER},
                                           OptionCase{"both_options",
                                                      "Y",
                                                      "Y",
                                                      {DataManager::kOptionOrderForPrivateTable,
                                                       DataManager::kOptionPaymentForPrivateTable},
                                                      TABLE_ACCESS_ORDER_FOR_OTHER}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(TablesScreenTest, TheWaitersOwnAndFreeTablesOpenAtOnce) {
    // Both permissions are off, so opening table 3 shows that they do not matter for the waiter's
    // own tables.
    signInAs("Minh Nguyễn", "N", "N");
    ASSERT_NE(open(), nullptr);
    tapAt(tableTile(2)); // table 3, Minh's own
    ASSERT_TRUE(navigator->lastTable);
    EXPECT_EQ(navigator->lastTable->tableName, "3");
    EXPECT_EQ(navigator->lastAccessMode, TABLE_ACCESS_NORMAL);
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(running("order"));
    // A covered screen must stop refreshing, or it would go on sending queries behind the order
    // screen.
    EXPECT_FALSE(screen->isScheduled(TablesViewController::kRefreshKey));

    // Coming back redraws at once and asks for the tables again (first whether the database
    // keeps its change log, which the refresh then follows).
    Director::getInstance().popScene();
    // A single frame lets the screen return without finishing its query, so the pending query type
    // can still be read below. After waitIdle it would be gone.
    frame();
    EXPECT_EQ(runningScreen<TablesViewController>(), screen);
    EXPECT_TRUE(screen->isScheduled(TablesViewController::kRefreshKey));
    EXPECT_EQ(screen->getPendingQueryType(), TablesViewController::QueryType::ChangeSupport);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->getShownTables().size(), 19u);
}

// The panel filters reach across rooms, while tapping a room tile goes back to that room alone.
TEST_F(TablesScreenTest, BusyAndAllTablesOfEveryRoomFromThePanel) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    tapAt(kMenuButton);
    advance(0.2f);
    EXPECT_TRUE(screen->isPanelOpen());
    tapAt(kPanelBusyTables);
    advance(0.2f);
    EXPECT_FALSE(screen->isPanelOpen());
    EXPECT_EQ(screen->getFilter(), TablesFilter::BusyTablesOfAllRooms);
    EXPECT_EQ(namesOf(screen->getShownTables()), (std::vector<std::string>{"3", "5", "12", "26", "A1"}));
    // A filter over all rooms lights each of the three room tiles, as no single room is selected.
    for (std::size_t i = 0; i < 3; ++i) {
        RoomItemView* tile = roomTileAt(screen, i);
        ASSERT_NE(tile, nullptr);
        EXPECT_TRUE(tile->isOn()) << i;
    }

    // A refresh keeps the mode.
    refreshOnce();
    EXPECT_EQ(namesOf(screen->getShownTables()), (std::vector<std::string>{"3", "5", "12", "26", "A1"}));

    tapAt(kMenuButton);
    advance(0.2f);
    tapAt(kPanelAllTables);
    advance(0.2f);
    EXPECT_EQ(screen->getShownTables().size(), 40u);

    tapAt(roomTile(1));
    EXPECT_EQ(screen->getFilter(), TablesFilter::SelectedRoom);
    EXPECT_EQ(screen->getSelectedRoom()->roomTitle, "Wintergarten");
    EXPECT_EQ(screen->getShownTables().front()->tableName, "17");
    // The strip has four slots to a row but there are three rooms. The fourth slot still has a
    // tile, which must be marked as not valid.
    ASSERT_NE(roomTileAt(screen, 3), nullptr);
    EXPECT_FALSE(roomTileAt(screen, 0)->isOn());
    EXPECT_TRUE(roomTileAt(screen, 1)->isOn());
    EXPECT_FALSE(roomTileAt(screen, 2)->isOn());
    EXPECT_FALSE(roomTileAt(screen, 3)->isValid());
}

TEST_F(TablesScreenTest, ARefreshShowsASecondTabletsChangeAndKeepsWhatTheWaiterHad) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    // All tables, scrolled down a little, with an order loaded for table 3.
    tapAt(kMenuButton);
    advance(0.2f);
    tapAt(kPanelAllTables);
    advance(0.2f);
    ListView* grid = screen->getTableList();
    // The smallest container offset is the top of the list, so adding 300 scrolls 300 points down.
    grid->setContentOffset(Vec2(0, grid->minContainerOffset().y + 300), ListView::Animated::No);
    const float offset = grid->getContentOffset().y;
    TableObject* three = tableNamed(screen->getShownTables(), "3");
    // This line exists only in memory and not in the database. It can still be there after the
    // refresh only if the receipt is carried over to the new record.
    auto line = DishObject::create();
    line->name = "Phở Bò";
    three->currentReceipt->lines.pushBack(line);
    three->currentReceipt->amount = 12.5;

    // Another tablet opens table 1 and adds a line not yet sent to the kitchen.
    exec("update `table` set trangthai = 'occupied', thoigian = NOW(), username = 'Anna Schäfer' "
         "where name = '1';");
    // The 'N' in daprintchua marks the line as not yet sent, which the refresh must turn into
    // hasUnprintedLines on table 1.
    exec("insert into orders_temp (items_id, banso, tenhang, soluong, daprintchua, thoigian) "
         "values ('1', '1', 'Frühlingsrollen', 1, 'N', NOW());");
    // And changes table 3, whose record is then read again.
    exec("update `table` set sokhachhang = '5' where name = '3';");
    refreshOnce();

    TableObject* one = tableNamed(screen->getShownTables(), "1");
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->isEmpty);
    EXPECT_EQ(one->ownerName, "Anna Schäfer");
    EXPECT_TRUE(one->hasUnprintedLines);
    EXPECT_FLOAT_EQ(grid->getContentOffset().y, offset);

    TableObject* newThree = tableNamed(screen->getShownTables(), "3");
    // A different object proves that the record was read again, so the receipt checks below really
    // test the carrying over.
    ASSERT_NE(newThree, three);
    ASSERT_EQ(newThree->currentReceipt->lines.size(), 1u);
    EXPECT_EQ(newThree->currentReceipt->lines.front()->name, "Phở Bò");
    EXPECT_DOUBLE_EQ(newThree->currentReceipt->amount, 12.5);
}

// With nothing written the refresh reads only the change log's figures: the tables stay the
// very objects they were. A write by any other writer is shown at the next refresh, which
// replaces only the changed tables; the screen then holds what a full read shows.
TEST_F(TablesScreenTest, ARefreshReadsOnlyTheTablesThatChanged) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    tapAt(kMenuButton);
    advance(0.2f);
    tapAt(kPanelAllTables);
    advance(0.2f);
    TableObject* two = tableNamed(screen->getShownTables(), "2");
    TableObject* three = tableNamed(screen->getShownTables(), "3");
    ASSERT_NE(two, nullptr);
    // Nothing was written in between, so the same pointer must come back: the refresh did not
    // build the table again.
    refreshOnce();
    EXPECT_EQ(tableNamed(screen->getShownTables(), "2"), two);

    // The writes build on each other and their order matters: the line added to table 2 is the one
    // later moved to table 4.
    const struct {
        const char* what;
        const char* sql;
    } writes[] = {
        {"a table is opened", "update `table` set trangthai = 'occupied', username = 'Anna Schäfer' "
                              "where name = '2';"},
        {"a line not yet sent", "insert into orders_temp (items_id, banso, tenhang, soluong, daprintchua, "
                                "thoigian) values ('1', '2', 'Frühlingsrollen', 1, 'N', NOW());"},
        {"lines move to another table", "update orders_temp set banso = '4' where banso = '2';"},
        {"a table leaves its room", "update `table` set vitri = NULL where name = '7';"},
        {"a table is added", "insert into `table` (name, vitri) values ('10a', 'Gaststube');"},
        {"a table is renamed", "update `table` set name = '6a' where name = '6';"},
        {"a table moves to another room", "update `table` set vitri = 'Wintergarten' where name = '8';"},
    };
    for (const auto& write : writes) {
        SCOPED_TRACE(write.what);
        exec(write.sql);
        refreshOnce();
        // Compares addresses to recognise the first write, so the loop variable must stay a
        // reference.
        if (&write == &writes[0]) {
            // Table 3 was not written: the refresh kept its record.
            EXPECT_EQ(tableNamed(screen->getShownTables(), "3"), three);
            EXPECT_NE(tableNamed(screen->getShownTables(), "2"), two);
        }
        // What a full read gives.
        TablesManager* catalogue = TablesManager::getInstance();
        // These copies are taken before the full read below fills the catalogue again, so the
        // result of the refresh is still at hand to compare with.
        const RefVector<TableObject> shown = catalogue->allTables;
        const RefVector<RoomObject> rooms = catalogue->rooms;
        std::vector<std::vector<std::string>> byRoom;
        for (RoomObject* room : rooms) {
            // Kept as text, because the comparison below reads the table lists of these same room
            // objects again after the full read.
            byRoom.push_back(namesOf(room->allTables));
        }
        std::vector<std::string> states;
        for (TableObject* table : shown) {
            // Puts the visible state into one string, for example "2 busy Anna Schäfer unsent"
            // after the second write, so a mismatch is readable in the test output.
            states.push_back(table->tableName + (table->isEmpty ? " free" : " busy ") + table->ownerName +
                             (table->hasUnprintedLines ? " unsent" : ""));
        }
        // Runs the list statement directly and applies its rows, without the screen's change log,
        // to get a reference for the refresh.
        catalogue->applyTableRows(database->query(TableStatements::tableListRequest().front()));
        std::vector<std::string> fullStates;
        for (TableObject* table : catalogue->allTables) {
            fullStates.push_back(table->tableName + (table->isEmpty ? " free" : " busy ") + table->ownerName +
                                 (table->hasUnprintedLines ? " unsent" : ""));
        }
        EXPECT_EQ(states, fullStates);
        for (std::size_t i = 0; i < rooms.size(); ++i) {
            EXPECT_EQ(byRoom[i], namesOf(rooms[i]->allTables)) << rooms[i]->roomTitle;
        }
        EXPECT_EQ(namesOf(screen->getShownTables()), namesOf(catalogue->allTables));
    }
}

// A refresh that saw a change but could not read the changed tables loses nothing: a later one
// shows it, and everything written meanwhile.
TEST_F(TablesScreenTest, ARefreshThatFailsAfterSeeingAChangeShowsItNextTime) {
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    // One quiet refresh first, so that the failure falls into the running cycle and not on the
    // first refresh after opening.
    refreshOnce();
    ASSERT_TRUE(tableNamed(screen->getShownTables(), "1")->isEmpty);

    exec("update `table` set trangthai = 'occupied', username = 'Anna Schäfer' where name = '1';");
    // The table list is out of reach for one refresh: the log can be read, the tables cannot.
    exec("rename table `table` to `table_away`;");
    refreshOnce();
    // Clears a notice left by the failed read, so that it does not cover the screen for the rest
    // of the test.
    OAPopup::hide();
    // The failed refresh leaves the old state standing: table 1 is still shown as free and has not
    // vanished.
    EXPECT_TRUE(tableNamed(screen->getShownTables(), "1")->isEmpty);
    exec("rename table `table_away` to `table`;");
    // The doubled quote is SQL's way to write one quote inside a string, so the stored name is
    // Seán O'Brien.
    exec("update `table` set trangthai = 'occupied', username = 'Seán O''Brien' where name = '2';");

    // Two refreshes are allowed for catching up. Table 1 was changed before the failure and table
    // 2 after it, and both must show.
    refreshOnce();
    refreshOnce();
    TableObject* one = tableNamed(screen->getShownTables(), "1");
    TableObject* two = tableNamed(screen->getShownTables(), "2");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(one->ownerName, "Anna Schäfer");
    EXPECT_EQ(two->ownerName, "Seán O'Brien");
}

// A database without the change log (an installation whose schema was not loaded again): every
// refresh reads the whole list, and shows every change.
TEST_F(TablesScreenTest, WithoutTheChangeLogEveryRefreshReadsTheWholeList) {
    // Has to happen before the screen opens. The triggers go along with the table, since one left
    // behind that wrote to the missing table would make the update below fail.
    exec("drop trigger table_changes_table_insert; drop trigger table_changes_table_update; "
         "drop trigger table_changes_table_rename; drop trigger table_changes_table_delete; "
         "drop trigger table_changes_line_insert; drop trigger table_changes_line_update; "
         "drop trigger table_changes_line_move; drop trigger table_changes_line_delete; "
         "drop table table_changes;");
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    // A missing change log is a supported state, so the waiter must not see an error for it.
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    ASSERT_EQ(screen->getShownTables().size(), 19u);
    exec("update `table` set trangthai = 'occupied', username = 'Anna Schäfer' where name = '2';");
    refreshOnce();
    EXPECT_FALSE(OAPopup::getInstance()->isShowing());
    EXPECT_EQ(tableNamed(screen->getShownTables(), "2")->ownerName, "Anna Schäfer");
}

TEST_F(TablesScreenTest, TheRefreshWaitsForARequestOnItsWayAndAsksForMissingRooms) {
    signInAs("Minh Nguyễn");
    // The first connect fails: the screen has no rooms.
    InstallationSettings& settings = InstallationSettings::instance();
    const std::string port = settings.port();
    // The old port is kept in `port` and put back below. The settings object is shared, so
    // everything that connects later would use the wrong port otherwise.
    settings.set("port", "1");
    // The screen itself must open even when its first query fails; only its rooms and tables are
    // empty.
    ASSERT_NE(open(), nullptr);
    EXPECT_TRUE(screen->getRooms().empty());
    EXPECT_TRUE(screen->getShownTables().empty());
    OAPopup::hide();

    // Another request still on its way is never replaced by the refresh.
    settings.set("port", port);
    // Stands in for a request of some other part of the program. The flag is shared by all
    // queries, so it has to be cleared again before the real refresh below can send anything.
    DatabaseUtils::isQuerying = true;
    // Calls the timer directly, so that just this one tick is tested while the flag is set.
    screen->updateTablesTimer(TablesViewController::kRefreshInterval);
    EXPECT_EQ(screen->getPendingQueryType(), TablesViewController::QueryType::None);
    DatabaseUtils::isQuerying = false;

    // The next refresh asks for the rooms again, then for their tables.
    refreshOnce();
    EXPECT_EQ(titlesOf(screen->getRooms()),
              (std::vector<std::string>{"Gaststube", "Wintergarten", "Terrasse"}));
    EXPECT_EQ(screen->getShownTables().size(), 19u);
}

TEST_F(TablesScreenTest, SigningOutForgetsTheWaiterAndTheGuardLeadsBackToSignIn) {
    signInAs("Seán O'Brien");
    ASSERT_NE(open(), nullptr);
    tapAt(kMenuButton);
    advance(0.2f);
    tapAt(kPanelExit);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(running("sign-in"));
    DataManager* data = DataManager::getInstance();
    // Signing out must clear what belongs to the waiter, or the next person on the tablet would
    // inherit the name, the cash and the permissions.
    EXPECT_EQ(data->userName, "");
    EXPECT_EQ(data->userPasswordHash, "");
    EXPECT_EQ(data->openingCash, 0);
    EXPECT_FALSE(data->canDeletePrintedLines);
    EXPECT_TRUE(data->generalManagerObjects.empty());
    EXPECT_FALSE(data->checkPermission(DataManager::kOptionPaymentForPrivateTable, "Minh Nguyễn"));

    // An overview opened now sends nothing and leads back to the sign-in screen.
    run(TablesViewController::createScene());
    // Checked right after the scene starts and before time moves on, so a query sent on entry
    // would still be seen.
    EXPECT_FALSE(DatabaseUtils::isQuerying);
    EXPECT_EQ(runningScreen<TablesViewController>()->getPendingQueryType(),
              TablesViewController::QueryType::None);
    advance(0.2f);
    EXPECT_TRUE(popupShows("notification_not_allowed_to_access_database"));
    // The middle of the 640 x 1136 layout. The tap closes the notice, and only then does the
    // screen go to sign-in.
    tapAt(Vec2(320, 568));
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(running("sign-in"));
}

TEST_F(TablesScreenTest, A720By1280ScreenHasFourColumns) {
    signInAs("Minh Nguyễn");
    // The size must be set before the scene is created, because the tiles are laid out for it. The
    // scene is only built here and never run.
    Director::getInstance().setVisibleSize(Size(720, 1280));
    auto scene = TablesViewController::createScene();
    ASSERT_TRUE(scene);
    auto* tables = static_cast<TablesViewController*>(scene->getChildByTag(1));
    // Tiles of 137.5 pixels: five would fit, but not with six gaps of at least 30.4 pixels.
    EXPECT_NEAR(tables->getTileSize().width, 137.46f, 0.01f);
    EXPECT_EQ(tables->getColumnCount(), 4);
    // Four tiles take 549.84 of the 720 pixels, and the remaining 170.16 is shared by five gaps.
    EXPECT_NEAR(tables->getTileGap(), 34.03f, 0.01f);

    struct Case {
        float width;
        float side;
        float gap;
        int columns;
    };
    // At 640 wide, four tiles and five gaps of at least 27 need 623, while five tiles would need
    // 772. At 100 wide not even one tile fits, yet one column is expected.
    for (const Case& c : {Case{640, 122, 27, 4}, Case{1200, 206.2f, 45.6f, 4}, Case{1280, 122, 27, 9},
                          Case{100, 122, 27, 1}}) {
        EXPECT_EQ(TableTileGrid::columnCount(c.width, c.side, c.gap), c.columns) << c.width;
    }
}

TEST_F(TablesScreenTest, TheFirstTablesOfALongRoomShowAtTheTop) {
    // 40 tables in one room: ten rows, more than the grid shows at once.
    std::string values;
    // Builds one row per table, with a comma before each but the first: ('1', 'Saal', 'empty'),
    // ('2', 'Saal', 'empty') and so on.
    for (int i = 1; i <= 40; ++i) {
        values += (values.empty() ? "('" : ", ('") + std::to_string(i) + "', 'Saal', 'empty')";
    }
    exec("delete from orders_temp; delete from `table`;");
    exec("insert into `table` (name, vitri, trangthai) values " + values);
    signInAs("Minh Nguyễn");
    ASSERT_NE(open(), nullptr);
    ListView* grid = screen->getTableList();
    // If the rows fitted into the view there would be nothing to scroll and the checks below would
    // prove little.
    ASSERT_GT(grid->contentHeight(), grid->getViewSize().height);
    // The smallest offset is the top of the list, so the screen must open there and not at the end
    // of the room.
    EXPECT_FLOAT_EQ(grid->getContentOffset().y, grid->minContainerOffset().y);
    EXPECT_NE(screen->tileForTable(screen->getShownTables().front()), nullptr);

    // Later refreshes keep the place the waiter scrolled to.
    grid->setContentOffset(Vec2(0, grid->minContainerOffset().y + 300), ListView::Animated::No);
    refreshOnce();
    EXPECT_FLOAT_EQ(grid->getContentOffset().y, grid->minContainerOffset().y + 300);
}
