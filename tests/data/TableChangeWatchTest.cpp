/*
 * Feeds hand-made rows to a TableChangeWatch and checks when it reports movement, which tables it
 * names and when it asks for a full read. The path under test has two steps: figuresMoved compares
 * summary figures with the slots held, and takeSlots compares the slots themselves and returns a
 * Reading. What takeSlots saw becomes the state held only after commit, and forget drops that
 * state.
 */
#include "data/TablesManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Row;
using engine::Rows;

namespace {

// Without prevNo the key is left out of the row altogether, which the watch treats differently
// from a previous number of "0".
Row slot(const char* number, const char* name, const char* changeNo, const char* prevNo = nullptr) {
    Row row{{"slot", number}, {"name", name}, {"change_no", changeNo}};
    if (prevNo) {
        row["prev_no"] = prevNo;
    }
    return row;
}

// A watch holding slot 0 at number 1024 (table "1") and slot 1 at number 1025 (table "2").
TableChangeWatch heldWatch() {
    TableChangeWatch watch;
    watch.takeSlots({slot("0", "1", "1024", "0"), slot("1", "2", "1025", "1")});
    watch.commit();
    return watch;
}

} // namespace

// The figures of the slots held mean nothing moved; any other answer means the slots are read.
TEST(TableChangeWatchRowsTest, FiguresOtherThanTheHeldOnesAreReadAsMoved) {
    // A watch that has taken nothing yet reports movement even for all-zero figures, so an empty
    // log still leads to a first read.
    EXPECT_TRUE(TableChangeWatch().figuresMoved({Row{{"slots", "0"}, {"total", "0"}, {"mixed", "0"}}}));
    const TableChangeWatch watch = heldWatch();
    // The figures follow from the held numbers: 2 slots, the sum 1024 + 1025 = 2049, and their
    // bitwise exclusive or, 1.
    EXPECT_FALSE(watch.figuresMoved({Row{{"slots", "2"}, {"total", "2049"}, {"mixed", "1"}}}));
    // A different total, a figure that is not a number, a missing figure, no row, and one row too
    // many.
    const Rows moved[] = {
        {Row{{"slots", "2"}, {"total", "2050"}, {"mixed", "1"}}},
        {Row{{"slots", "2"}, {"total", "2049"}, {"mixed", "x"}}},
        {Row{{"slots", "2"}, {"total", "2049"}}},
        {},
        {Row{{"slots", "2"}, {"total", "2049"}, {"mixed", "1"}}, Row{{"slots", "2"}}},
    };
    for (const Rows& rows : moved) {
        EXPECT_TRUE(watch.figuresMoved(rows)) << rows.size();
    }
}

// A slot written once since names its table; one written more often, a slot gone, or rows that
// are not the log's mean the whole list.
TEST(TableChangeWatchRowsTest, SlotsNameTheirTablesOrAskForTheWholeList) {
    // The held numbers are 1024 and 1025. A slot now at 2048 with previous number 1024 was written
    // once since, so its table is known. At 3072 with previous number 2048 the name written by
    // 2048 is gone, and only a full read can make up for it. For a slot not held yet, a previous
    // number means the same: an earlier write was missed.
    const struct {
        const char* what;
        Rows rows;
        bool full;
        std::vector<std::string> names;
    } cases[] = {
        {"nothing new", {slot("0", "1", "1024", "0"), slot("1", "2", "1025", "1")}, false, {}},
        {"one slot again", {slot("0", "5", "2048", "1024"), slot("1", "2", "1025", "1")}, false, {"5"}},
        {"a new slot",
         {slot("0", "1", "1024", "0"), slot("1", "2", "1025", "1"), slot("2", "3", "2")},
         false,
         {"3"}},
        {"two tables, one twice",
         {slot("0", "7", "2048", "1024"), slot("1", "7", "2049", "1025"), slot("2", "8", "2")},
         false,
         {"7", "8"}},
        {"a write overwritten", {slot("0", "5", "3072", "2048"), slot("1", "2", "1025", "1")}, true, {}},
        {"a new slot written twice",
         {slot("0", "1", "1024", "0"), slot("1", "2", "1025", "1"), slot("2", "3", "1026", "2")},
         true,
         {}},
        {"a slot without its previous number",
         {slot("0", "5", "2048"), slot("1", "2", "1025", "1")},
         true,
         {}},
        {"a slot gone", {slot("1", "2", "1025", "1")}, true, {}},
        {"slots out of order", {slot("1", "2", "1025", "1"), slot("0", "1", "1024", "0")}, true, {}},
        {"not a number", {slot("0", "1", "ten", "0"), slot("1", "2", "1025", "1")}, true, {}},
        {"no name",
         {Row{{"slot", "0"}, {"change_no", "2048"}, {"prev_no", "1024"}}, slot("1", "2", "1025", "1")},
         true,
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TableChangeWatch watch = heldWatch();
        const TableChangeWatch::Reading reading = watch.takeSlots(c.rows);
        EXPECT_EQ(reading.fullRead, c.full);
        // A table written through two slots is named once, and a full read comes with no names.
        EXPECT_EQ(reading.names, c.names);
    }
}

// What a look read is the watch's own only once committed; forgetting starts from nothing.
TEST(TableChangeWatchRowsTest, OnlyACommittedLookMovesTheWatch) {
    TableChangeWatch watch = heldWatch();
    const Rows later = {slot("0", "5", "2048", "1024"), slot("1", "2", "1025", "1")};
    EXPECT_EQ(watch.takeSlots(later).names, std::vector<std::string>{"5"});
    // A repeated look returns the same names, so a caller whose reading of the tables failed can
    // try again without losing a change.
    EXPECT_EQ(watch.takeSlots(later).names, std::vector<std::string>{"5"}); // not committed: again
    watch.commit();
    EXPECT_TRUE(watch.takeSlots(later).names.empty());
    // The committed numbers are now 2048 and 1025, whose sum and exclusive or are both 3073, as
    // they share no bits.
    EXPECT_FALSE(watch.figuresMoved({Row{{"slots", "2"}, {"total", "3073"}, {"mixed", "3073"}}}));
    watch.forget();
    EXPECT_FALSE(watch.synced());
    EXPECT_TRUE(watch.takeSlots(later).fullRead);
}
