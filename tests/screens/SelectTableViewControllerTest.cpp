/*
 * Drives the table chooser through changing, merging, moving a guest and moving dishes against the
 * demo restaurant, and compares the screen with the rows stored afterwards. Accepting a change or
 * a merge opens a second chooser that holds the picked tables as its sources; accepting a move
 * shows seat popups on the same chooser. Requests finish in later frames, so a test calls
 * waitIdle() after an accept before it reads the result. The string helpers query `orders_temp`
 * and `table` directly and so show what was saved, not what the screen assumes.
 */
#include "screens/SelectTableViewController.h"

#include "app/Navigator.h"
#include "data/TablesManager.h"
#include "database/TableStatements.h"
#include "screens/ScreenTestFixture.h"
#include "ui/OAPopup.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Keeps the order of the list, so comparing with {"3", "5"} checks the order as well as the
// members.
std::vector<std::string> namesOf(const RefVector<TableObject>& tables) {
    std::vector<std::string> names;
    for (TableObject* table : tables) {
        names.push_back(table->tableName);
    }
    return names;
}

class SelectTableScreenTest : public screentest::ScreenTestFixture {
protected:
    void SetUp() override {
        ScreenTestFixture::SetUp();
        // A skip or a failed assertion in the base SetUp only returns from that function. Without
        // this check the lines below would use a database that was never created.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        TablesManager* catalogue = TablesManager::getInstance();
        // The catalogue is a singleton, so it is emptied by hand to keep rooms and tables of an
        // earlier test in the same process out of this one.
        catalogue->rooms.clear();
        catalogue->busyTables.clear();
        catalogue->allTables.clear();
        // The rooms as the overview loaded them; the tables the chooser reads itself.
        catalogue->applyRoomRows(database->query(TableStatements::kRoomList));
        signInAs("Minh Nguyễn");
        // The base SetUp installs a new navigator for each test, so this has to follow it. open()
        // relies on the real chooser becoming the running screen.
        navigator->real.insert("table-chooser");
    }

    // Waits until the chooser has read its tables. Returns null when another screen runs, so
    // callers assert the result; the pointer is borrowed from the running scene. The checks are
    // EXPECTs because an ASSERT can't be used in a function that returns a value.
    SelectTableViewController* open(ENUM_SELECT_TABLE_TYPE type, const RefVector<TableObject>& sources = {},
                                    const RefVector<DishObject>& dishes = {}) {
        EXPECT_TRUE(Navigator::get().openTableChooser(type, sources, dishes));
        EXPECT_TRUE(waitIdle());
        return runningScreen<SelectTableViewController>();
    }
    // Finds the table by name among the offered ones and taps the middle of its tile. A failed
    // ASSERT in here ends only this helper; the calling test goes on.
    void tapTable(SelectTableViewController* screen, const std::string& name) {
        TableObject* table = nullptr;
        for (TableObject* candidate : screen->getCandidates()) {
            if (candidate->tableName == name) {
                table = candidate;
            }
        }
        ASSERT_NE(table, nullptr) << name << " is not offered";
        TableItemView* tile = screen->getGrid()->tileForTable(table);
        ASSERT_NE(tile, nullptr) << name;
        // The box is already in world coordinates, so the touch goes straight to the dispatcher.
        // The base tap() expects design coordinates and would convert them again.
        Rect box = tile->getWorldBoundingBox();
        Vec2 world{box.midX(), box.midY()};
        int id = ++touchId;
        TouchDispatcher::instance().touchBegan(id, world);
        frame();
        TouchDispatcher::instance().touchEnded(id, world);
        frame();
    }
    // The table as the order screen holds it when it opens the chooser.
    RefVector<TableObject> orderTable(const std::string& name) {
        // Reads the table list as it is stored now, so a table changed earlier in the same test
        // comes back with its new state.
        TablesManager::getInstance()->applyTableRows(
            database->query(TableStatements::tableListRequest().front()));
        RefVector<TableObject> tables;
        tables.pushBack(TablesManager::getInstance()->tableNamed(name));
        return tables;
    }
    // The tile of guest position `code` (the whole table when `whole`) in `popup`.
    static CustomerItemView* positionTile(CustomerPopup* popup, const std::string& code, bool whole = false) {
        for (CustomerItemView* tile : popup->getVisibleTiles()) {
            CustomerObject* position = tile->getCustomerObject();
            // The code alone isn't enough: the tests look up both a seat and the whole table under
            // code "1", and only isWholeTable tells them apart.
            if (position && position->positionCode == code && position->isWholeTable == whole) {
                return tile;
            }
        }
        return nullptr;
    }
    // "position:count" of the open lines of a table, by position.
    std::string seatsOf(const std::string& name) {
        // "0:2 1:1 2:1" means two lines at position 0 and one each at positions 1 and 2. Rows are
        // counted, not portions, and a table without rows gives an empty string.
        Rows rows =
            database->query("SELECT CONCAT(thutukhachtrenban, ':', COUNT(*)) AS s FROM orders_temp WHERE "
                            "banso = '" +
                            name + "' GROUP BY thutukhachtrenban ORDER BY thutukhachtrenban");
        std::string seats;
        for (const Row& row : rows) {
            seats += (seats.empty() ? "" : " ") + row.at("s");
        }
        return seats;
    }
    // Gives state and user, as in "occupied/Minh Nguyễn". IFNULL is needed because CONCAT with a
    // NULL user would make the whole value NULL. An unknown table gives an empty string.
    std::string tableState(const std::string& name) {
        Rows rows = database->query("SELECT CONCAT(trangthai, '/', IFNULL(username, '')) AS s FROM `table` "
                                    "WHERE name = '" +
                                    name + "'");
        return rows.empty() ? "" : rows.front().at("s");
    }
    // Lines with danhdaubixoa 'Y' don't count. COUNT without GROUP BY yields one row even when
    // nothing matches, so a table without lines gives "0".
    std::string linesOf(const std::string& name) {
        Rows rows = database->query("SELECT COUNT(*) AS n FROM orders_temp WHERE banso = '" + name +
                                    "' AND danhdaubixoa <> 'Y'");
        return rows.front().at("n");
    }
};

TEST_F(SelectTableScreenTest, ChangingATableMovesItsOrderToTheFreeTableAndReturnsToTheTables) {
    SelectTableViewController* screen = open(ENUM_SELECT_TABLE_TYPE_CHANGE_FROM);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->getTitleLabel()->getString(), text("header_change_table"));
    // Only the waiter's own busy tables can be given up.
    EXPECT_EQ(namesOf(screen->getCandidates()), (std::vector<std::string>{"3", "5"}));
    EXPECT_FALSE(screen->isAcceptOffered());

    // One table at a time: tapping another moves the selection, tapping it again clears it.
    tapTable(screen, "3");
    tapTable(screen, "5");
    EXPECT_EQ(namesOf(screen->getSelectedTables()), (std::vector<std::string>{"5"}));
    tapTable(screen, "5");
    EXPECT_TRUE(screen->getSelectedTables().empty());
    EXPECT_FALSE(screen->isAcceptOffered());
    tapTable(screen, "3");
    ASSERT_TRUE(screen->isAcceptOffered());
    // isAcceptOffered() is true at once, but the opacity is read only after 0.2 s of simulated
    // clock, to leave time for a fade.
    advance(0.2f);
    EXPECT_EQ(screen->getAcceptButton()->getOpacity(), 255);
    // Read before the accept, because afterwards table 3 has no lines left to compare with those
    // of table 7.
    const std::string lines = linesOf("3");

    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    SelectTableViewController* target = runningScreen<SelectTableViewController>();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->getType(), ENUM_SELECT_TABLE_TYPE_CHANGE_TO);
    EXPECT_EQ(namesOf(target->getSourceTables()), (std::vector<std::string>{"3"}));
    // Only free tables are offered as the new table.
    for (TableObject* table : target->getCandidates()) {
        EXPECT_TRUE(table->isEmpty) << table->tableName;
    }
    tapTable(target, "7");
    target->tapAccept();
    ASSERT_TRUE(waitIdle());
    // Only the state word is compared; the user part after the slash is left open.
    EXPECT_EQ(tableState("3").substr(0, 5), "empty");
    EXPECT_EQ(tableState("7"), "occupied/Minh Nguyễn");
    EXPECT_EQ(linesOf("7"), lines);
    EXPECT_EQ(linesOf("3"), "0");
    // Back at the bottom of the stack.
    EXPECT_EQ(Director::getInstance().getSceneCount(), 1u);
}

TEST_F(SelectTableScreenTest, MergingNeedsTwoTablesAndPutsEveryLineOnTheTarget) {
    SelectTableViewController* screen = open(ENUM_SELECT_TABLE_TYPE_MERGE_FROM);
    ASSERT_NE(screen, nullptr);
    tapTable(screen, "3");
    EXPECT_FALSE(screen->isAcceptOffered());
    // Accepting with a single table must do nothing: the same chooser is still running afterwards.
    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(runningScreen<SelectTableViewController>(), screen);

    tapTable(screen, "5");
    ASSERT_TRUE(screen->isAcceptOffered());
    // Both counts are taken before the merge, which leaves one of the two tables empty.
    const int total = std::stoi(linesOf("3")) + std::stoi(linesOf("5"));
    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    SelectTableViewController* target = runningScreen<SelectTableViewController>();
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->getType(), ENUM_SELECT_TABLE_TYPE_MERGE_TO);
    // The target is itself one of the two sources, so its own lines have to stay while those of
    // table 3 join them.
    tapTable(target, "5");
    target->tapAccept();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(std::stoi(linesOf("5")), total);
    EXPECT_EQ(linesOf("3"), "0");
    EXPECT_EQ(Director::getInstance().getSceneCount(), 1u);
}

TEST_F(SelectTableScreenTest, ATargetTakenByAnotherTabletMeanwhileChangesNothing) {
    SelectTableViewController* screen = open(ENUM_SELECT_TABLE_TYPE_CHANGE_FROM);
    ASSERT_NE(screen, nullptr);
    tapTable(screen, "3");
    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    SelectTableViewController* target = runningScreen<SelectTableViewController>();
    ASSERT_NE(target, nullptr);
    tapTable(target, "7");
    // Another waiter opens table 7 before the accept.
    ASSERT_TRUE(database->exec("UPDATE `table` SET trangthai = 'occupied', username = 'Anna Schäfer', "
                               "thoigian = NOW() WHERE name = '7'"));
    // The target chooser read its list before the update above and let table 7 be picked as free.
    // The accept therefore has to notice the change in the database.
    const std::string lines = linesOf("3");
    target->tapAccept();
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_update_database_failed"));
    EXPECT_EQ(runningScreen<SelectTableViewController>(), target);
    EXPECT_EQ(linesOf("3"), lines);
    EXPECT_EQ(tableState("7"), "occupied/Anna Schäfer");
}

TEST_F(SelectTableScreenTest, MovingAGuestTakesThatSeatsLinesToTheChosenSeatOfTheTarget) {
    const std::string before5 = seatsOf("5");
    // The seat strings expected further down are derived from this demo order, so a different
    // start ends the test here.
    ASSERT_EQ(before5, "0:2 1:1 2:1");
    SelectTableViewController* screen = open(ENUM_SELECT_TABLE_TYPE_MOVE_GUEST, orderTable("5"));
    ASSERT_NE(screen, nullptr);
    // Tables nobody else holds, busy ones included, without the table itself.
    for (TableObject* table : screen->getCandidates()) {
        EXPECT_NE(table->tableName, "5");
        EXPECT_TRUE(table->ownerName.empty() || table->ownerName == "Minh Nguyễn") << table->tableName;
    }
    tapTable(screen, "7");
    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    CustomerPopup* from = screen->getSourcePopup();
    ASSERT_TRUE(from->isShown());
    // Seats 0 to 2 have lines, and so the whole table; seat 4 has none.
    ASSERT_NE(positionTile(from, "4"), nullptr);
    EXPECT_FALSE(positionTile(from, "4")->getCustomerObject()->isSelected);
    EXPECT_TRUE(positionTile(from, "2")->getCustomerObject()->isSelected);
    EXPECT_TRUE(positionTile(from, "1", true)->getCustomerObject()->isSelected);

    // A seat without lines can't be the source: the message appears, and the same popup takes the
    // next choice.
    screen->onTapCellCustomerPopupCallback(from, positionTile(from, "4"));
    EXPECT_TRUE(popupShows("notification_split_table_for_customer_invalid_params"));
    OAPopup::hide();

    screen->onTapCellCustomerPopupCallback(from, positionTile(from, "2"));
    ASSERT_TRUE(waitIdle());
    CustomerPopup* to = screen->getTargetPopup();
    ASSERT_TRUE(to->isShown());
    screen->onTapCellCustomerPopupCallback(to, positionTile(to, "3"));
    ASSERT_TRUE(waitIdle());
    // The line of seat 2 left table 5, so "2:1" is gone here and arrives on table 7 as "3:1",
    // under the seat chosen there.
    EXPECT_EQ(seatsOf("5"), "0:2 1:1");
    EXPECT_EQ(seatsOf("7"), "3:1");
    // Back to the order screen that opened the chooser.
    EXPECT_EQ(runningScreen<SelectTableViewController>(), nullptr);
}

TEST_F(SelectTableScreenTest, TheWholeTableAsSourceMovesTheOrderAndLinesMoveToOneSeat) {
    SelectTableViewController* screen = open(ENUM_SELECT_TABLE_TYPE_MOVE_GUEST, orderTable("5"));
    ASSERT_NE(screen, nullptr);
    tapTable(screen, "7");
    screen->tapAccept();
    ASSERT_TRUE(waitIdle());
    screen->onTapCellCustomerPopupCallback(screen->getSourcePopup(),
                                           positionTile(screen->getSourcePopup(), "1", true));
    ASSERT_TRUE(waitIdle());
    screen->onTapCellCustomerPopupCallback(screen->getTargetPopup(),
                                           positionTile(screen->getTargetPopup(), "2"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(seatsOf("5"), "");
    // With the whole table as source the lines keep their positions; the seat 2 tapped on the
    // target doesn't gather them.
    EXPECT_EQ(seatsOf("7"), "0:2 1:1 2:1");
    EXPECT_EQ(tableState("7"), "occupied/Minh Nguyễn");

    // Two of table 7's lines go to seat 3 of table 3.
    Rows lines = database->query("SELECT id FROM orders_temp WHERE banso = '7' AND thutukhachtrenban = '0'");
    ASSERT_EQ(lines.size(), 2u);
    RefVector<DishObject> dishes;
    for (const Row& row : lines) {
        auto dish = DishObject::create();
        // The id is all that is filled in, and it is enough for the move to find the stored line.
        dish->id = row.at("id");
        dishes.pushBack(dish);
    }
    SelectTableViewController* mover = open(ENUM_SELECT_TABLE_TYPE_MOVE_DISHES, orderTable("7"), dishes);
    ASSERT_NE(mover, nullptr);
    tapTable(mover, "3");
    mover->tapAccept();
    ASSERT_TRUE(waitIdle());
    // Moving dishes asks for no source seat, since the lines are already given; the target popup
    // comes directly after the accept.
    ASSERT_TRUE(mover->getTargetPopup()->isShown());
    mover->onTapCellCustomerPopupCallback(mover->getTargetPopup(),
                                          positionTile(mover->getTargetPopup(), "3"));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(seatsOf("7"), "1:1 2:1");
    // Table 3 has lines of its own, so only the part for seat 3 is looked for: the two moved lines
    // give "3:2".
    EXPECT_NE(seatsOf("3").find("3:2"), std::string::npos) << seatsOf("3");
}

} // namespace
