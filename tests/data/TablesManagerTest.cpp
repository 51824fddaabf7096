/*
 * Checks which tables are offered as source and as target when a waiter changes, merges or moves
 * lines between tables. The fixture fills the catalogue singleton with six small tables before a
 * test and empties it afterwards, because the same object lives on through the whole test program.
 * The checks pass a waiter's name, for targets also a list of tables, and compare the names that
 * come back, including their order.
 */
#include "data/TablesManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Comparing names rather than pointers lets a failed check print both lists in readable form.
std::vector<std::string> namesOf(const engine::RefVector<TableObject>& tables) {
    std::vector<std::string> names;
    for (const TableObject* table : tables) {
        names.push_back(table->tableName);
    }
    return names;
}

// Tables 1-6 in row order: 1 busy (anna), 2 busy (ben), 3 free, 4 free but still marked for ben,
// 5 busy (anna), 6 free (anna).
class TablesManagerTest : public ::testing::Test {
protected:
    // Clears first, since the singleton may still hold tables that another test left in it.
    void SetUp() override {
        const struct {
            const char* name;
            const char* owner;
            bool busy;
        } tables[] = {{"1", "anna", true}, {"2", "ben", true},  {"3", "", false},
                      {"4", "ben", false}, {"5", "anna", true}, {"6", "anna", false}};
        clear();
        for (const auto& t : tables) {
            auto table = TableObject::create();
            table->tableName = t.name;
            table->ownerName = t.owner;
            table->isEmpty = !t.busy;
            // A busy table is put into both lists as the same object, so busyTables holds 1, 2 and
            // 5 while allTables holds all six.
            if (t.busy) {
                catalogue.busyTables.pushBack(table);
            }
            catalogue.allTables.pushBack(table);
        }
    }
    void TearDown() override { clear(); }
    void clear() {
        catalogue.rooms.clear();
        catalogue.busyTables.clear();
        catalogue.allTables.clear();
    }
    // A name that no table has gives an empty list, which then acts like none.
    engine::RefVector<TableObject> only(const std::string& name) const {
        engine::RefVector<TableObject> list;
        for (TableObject* table : catalogue.allTables) {
            if (table->tableName == name) {
                list.pushBack(table);
            }
        }
        return list;
    }

    TablesManager& catalogue = *TablesManager::getInstance();
    const engine::RefVector<TableObject> none;
};

TEST_F(TablesManagerTest, CandidateLists) {
    using Names = std::vector<std::string>;
    // Being the owner is not enough to be a source: 6 is anna's too, but it is free and so missing
    // here.
    EXPECT_EQ(namesOf(catalogue.getChangeTableObjects_From("anna")), (Names{"1", "5"}));
    EXPECT_EQ(namesOf(catalogue.getMergeTableObjects_From("anna")), (Names{"1", "5"}));
    EXPECT_EQ(namesOf(catalogue.getChangeTableObjects_From("carl")), Names{});
    // Owners are matched with regard to case, so "Anna" gets none of anna's tables.
    EXPECT_EQ(namesOf(catalogue.getMergeTableObjects_From("Anna")), Names{});

    // Merge targets: any table nobody else holds, busy or not.
    EXPECT_EQ(namesOf(catalogue.getMergeTableObjects_To("anna", only("1"))), (Names{"1", "3", "5", "6"}));
    // Change targets: free tables nobody else holds; never a busy one, never a source.
    EXPECT_EQ(namesOf(catalogue.getChangeTableObjects_To("anna", only("6"))), (Names{"3"}));
    // With no source to leave out, 6 comes back for anna. Ben gets 3 and his own free 4, but not
    // 2, which is his and busy.
    EXPECT_EQ(namesOf(catalogue.getChangeTableObjects_To("anna", none)), (Names{"3", "6"}));
    EXPECT_EQ(namesOf(catalogue.getChangeTableObjects_To("ben", none)), (Names{"3", "4"}));
    // Moving lines: busy tables of the waiter stay in, the tables left out go.
    EXPECT_EQ(namesOf(catalogue.getChangeTableObjects_ToForDish("anna", only("1"))), (Names{"3", "5", "6"}));
    // Table 2 belongs to ben and was not on offer to anna, so leaving it out takes nothing away.
    EXPECT_EQ(namesOf(catalogue.getChangeTableObjects_ToForDish("anna", only("2"))),
              (Names{"1", "3", "5", "6"}));
    // The answers are new lists.
    EXPECT_EQ(catalogue.allTables.size(), 6u);
    EXPECT_EQ(catalogue.busyTables.size(), 3u);
}

// SetUp has already filled the catalogue, so it is emptied again here; each question must then
// give an empty list.
TEST_F(TablesManagerTest, NothingLoadedAnswersNothing) {
    clear();
    EXPECT_TRUE(catalogue.getChangeTableObjects_From("anna").empty());
    EXPECT_TRUE(catalogue.getMergeTableObjects_From("anna").empty());
    EXPECT_TRUE(catalogue.getMergeTableObjects_To("anna", none).empty());
    EXPECT_TRUE(catalogue.getChangeTableObjects_To("anna", none).empty());
    EXPECT_TRUE(catalogue.getChangeTableObjects_ToForDish("anna", none).empty());
}

} // namespace
