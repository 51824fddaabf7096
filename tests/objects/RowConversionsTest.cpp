/*
 * Pins down how RowConversions turns the text columns of database rows into order lines, tables,
 * menu items and menu groups. dishRow supplies a plain order line to which a test adds the columns
 * it is about, tableAt supplies a table whose location and bill discount influence the result, and
 * kindsOf reduces sub-lines to their kinds. Given a table, orderLineFromRow also appends the line
 * to its current receipt, and loadOpenOrder refills that receipt from a whole order and sums it.
 * Captions depend on the LocalizedText lookup, shared state that the fixture sets before a test
 * and resets afterwards.
 */
#include "objects/RowConversions.h"
#include "objects/LocalizedText.h"
#include "objects/Money.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A plain printed dish line of table "5": 2 x 12.50, stored total 25.00, 19 % VAT, eaten in.
engine::Row dishRow(const engine::Row& overrides = {}) {
    // Both orig_price columns hold 12.50 and the discount is 0, so the unchanged row yields no
    // option, extra or note lines. Changing these defaults would add sub-lines to tests that count
    // them.
    engine::Row row{{"id", "77"},
                    {"items_id", "12"},
                    {"tenhang", "Pho Bo"},
                    {"soluong", "2"},
                    {"orig_price_from_item", "12.50"},
                    {"orig_price_no_extra", "12.50"},
                    {"giatien", "12.50"},
                    {"phantramgiam", "0"},
                    {"daprintchua", "Y"},
                    {"danhdaubixoa", "N"},
                    {"banso", "5"},
                    {"thue", "19"},
                    {"taichohaymangve", "TaiCho"},
                    {"thanhtien", "25.00"},
                    {"thutukhachtrenban", "3"}};
    // An override replaces a column or adds a new one. It cannot remove one, so a test for a
    // missing column has to erase it from the returned row.
    for (const auto& [column, value] : overrides) {
        row[column] = value;
    }
    return row;
}

engine::RefPtr<TableObject> tableAt(const std::string& location, double discountRate = 0) {
    engine::Row row{{"id", "9"},
                    {"name", "5"},
                    {"vitri", "Saal"},
                    {"vitritronghayngoainha", location},
                    {"trangthai", "busy"}};
    auto table = RowConversions::tableFromRow(row);
    table->currentReceipt->discountRate = discountRate;
    return table;
}

// Keeps the order of the lines, so one comparison covers their number, kinds and sequence.
std::vector<int> kindsOf(const engine::RefVector<DishObject>& lines) {
    std::vector<int> kinds;
    for (const DishObject* line : lines) {
        kinds.push_back(line->lineKind);
    }
    return kinds;
}

// Replaces the text lookup with a stub that translates one key and returns any other key
// unchanged, so expected captions do not depend on a language file.
class RowConversionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        LocalizedText::setLookup(
            [](const std::string& key) { return key == "text_sale_off_for_dish" ? "Rabatt" : key; });
    }
    // The lookup is static and outlives the test object, so without this reset the stub would
    // still answer in later tests.
    void TearDown() override { LocalizedText::setLookup({}); }
};

// The comparison is exact and case-sensitive: "y", an empty value and a missing column all count
// as not yet printed.
TEST_F(RowConversionsTest, OnlyYMarksALinePrinted) {
    struct Case {
        const char* flag; // nullptr: column missing
        bool unprinted;
    } cases[] = {{"Y", false}, {"N", true}, {nullptr, true}, {"y", true}, {"", true}};
    for (const Case& c : cases) {
        engine::Row row = dishRow();
        if (c.flag) {
            row["daprintchua"] = c.flag;
        } else {
            row.erase("daprintchua");
        }
        EXPECT_EQ(RowConversions::orderLineFromRow(row, nullptr)->isUnprinted, c.unprinted)
            << (c.flag ? c.flag : "(missing)");
    }
}

// The item number 1001 makes the row a course title. The row is loaded with a discount, an extra,
// a note and a hand-set price to show that none of them, nor the base row's quantity and total,
// reaches the line.
TEST_F(RowConversionsTest, CourseTitleLineCarriesNothing) {
    auto table = tableAt("TrongNha");
    auto line = RowConversions::orderLineFromRow(dishRow({{"items_id", "1001"},
                                                          {"tenhang", "2. Gang"},
                                                          {"phantramgiam", "10"},
                                                          {"phanangomco", "Kaese"},
                                                          {"phanangomco_value", "1.50"},
                                                          {"ghichu", "scharf"},
                                                          {"orig_price_no_extra", "9"}}),
                                                 table);
    EXPECT_EQ(line->lineKind, LINE_KIND_COURSE_TITLE);
    EXPECT_EQ(line->name, "2. Gang");
    EXPECT_EQ(line->quantity, 0);
    EXPECT_EQ(line->price, 0);
    EXPECT_EQ(line->lineTotal, 0);
    EXPECT_EQ(line->grossAmount, 0);
    EXPECT_TRUE(line->optionLines.empty());
    EXPECT_TRUE(line->extraLines.empty());
    EXPECT_TRUE(line->noteLines.empty());
    // The title is still appended to the table's receipt, as the very object that was returned,
    // and leaves the amount at 0.
    ASSERT_EQ(table->currentReceipt->lines.size(), 1u);
    EXPECT_EQ(table->currentReceipt->lines[0], line.get());
    EXPECT_EQ(table->currentReceipt->amount, 0);
}

// The stored 12.50 includes the additions, so the dish itself keeps 12.50 - 1.50 - 0.50 = 10.50,
// while the gross amount stays at 2 x 12.50. Extras come before spices, and an extra takes over
// the dish's id and quantity: 2 x 1.50 = 3.00.
TEST_F(RowConversionsTest, ExtrasAndSpicesComeOffTheDishPrice) {
    auto line = RowConversions::orderLineFromRow(dishRow({{"phanangomco", "Kaese"},
                                                          {"phanangomco_value", "1.50"},
                                                          {"giavi_text_3", "Chili"},
                                                          {"giavi_price_3", "0.50"}}),
                                                 nullptr);
    EXPECT_DOUBLE_EQ(line->price, 10.50);
    EXPECT_DOUBLE_EQ(line->grossAmount, 2 * 12.50);
    ASSERT_EQ(kindsOf(line->extraLines), (std::vector<int>{LINE_KIND_EXTRA, LINE_KIND_SPICE}));
    const DishObject& extra = *line->extraLines[0];
    EXPECT_EQ(extra.name, "Kaese");
    EXPECT_EQ(extra.id, "77");
    EXPECT_EQ(extra.quantity, 2);
    EXPECT_DOUBLE_EQ(extra.price, 1.50);
    EXPECT_DOUBLE_EQ(extra.lineTotal, 3.00);
    EXPECT_DOUBLE_EQ(extra.grossAmount, 3.00);
    EXPECT_EQ(line->extraLines[1]->name, "Chili");
    EXPECT_DOUBLE_EQ(line->extraLines[1]->price, 0.50);
}

// A slot counts when its text is filled. The 2.00 without a text is ignored and does not lower the
// dish price, and "Ei" without a value becomes an extra costing 0. An empty first slot does not
// end the search, since slot 9 is still found.
TEST_F(RowConversionsTest, ExtraSlotsNeedATextButNotAValue) {
    auto line = RowConversions::orderLineFromRow(dishRow({{"phanangomco", ""},
                                                          {"phanangomco_value", "2.00"},
                                                          {"phanangomco9", "Ei"},
                                                          {"giavi_text", "Koriander"}}),
                                                 nullptr);
    ASSERT_EQ(line->extraLines.size(), 2u);
    EXPECT_EQ(line->extraLines[0]->name, "Ei");
    EXPECT_EQ(line->extraLines[0]->price, 0);
    EXPECT_EQ(line->extraLines[1]->name, "Koriander");
    EXPECT_DOUBLE_EQ(line->price, 12.50);
}

// The column holds a percentage and discountRate a fraction. The sub-line carries the reduction as
// a negative unit price from the exact rate, 12.50 x 0.125 = 1.5625 without rounding, and only the
// caption is cut to 12%.
TEST_F(RowConversionsTest, SaleOffShowsTheTruncatedWholePercent) {
    struct Case {
        const char* stored;
        double rate;
        const char* caption;
        double price;
    } cases[] = {{"10", 0.1, "Rabatt 10%", -1.25},
                 {"12.5", 0.125, "Rabatt 12%", -1.5625},
                 {"53", 0.53, "Rabatt 53%", -6.625}};
    for (const Case& c : cases) {
        auto line = RowConversions::orderLineFromRow(dishRow({{"phantramgiam", c.stored}}), nullptr);
        EXPECT_DOUBLE_EQ(line->discountRate, c.rate);
        ASSERT_EQ(kindsOf(line->optionLines), (std::vector<int>{LINE_KIND_SALE_OFF})) << c.stored;
        const DishObject& sale = *line->optionLines[0];
        EXPECT_EQ(sale.name, c.caption);
        EXPECT_DOUBLE_EQ(sale.price, c.price);
        EXPECT_DOUBLE_EQ(sale.grossAmount, 2 * c.price);
    }
}

// 9.90 differs from the 12.50 in orig_price_from_item, which adds the sub-line; its gross amount
// is 2 x 9.90. The name is the bare text key because the stub lookup returns unknown keys.
TEST_F(RowConversionsTest, HandSetPriceAddsAFreePriceLine) {
    auto line = RowConversions::orderLineFromRow(dishRow({{"orig_price_no_extra", "9.90"}}), nullptr);
    ASSERT_EQ(kindsOf(line->optionLines), (std::vector<int>{LINE_KIND_FREE_PRICE}));
    EXPECT_EQ(line->optionLines[0]->name, "text_free_price_for_dish");
    EXPECT_DOUBLE_EQ(line->optionLines[0]->price, 9.90);
    EXPECT_DOUBLE_EQ(line->optionLines[0]->grossAmount, 19.80);
}

// A blank place follows the table: eaten in when inside, to go when outside. The mark is a
// sub-line of its own and appears for to-go dishes at an inside table, so isToGo can be true
// without it.
TEST_F(RowConversionsTest, ToGoMarkOnlyInside) {
    struct Case {
        const char* location;
        const char* place;
        bool toGo;
        bool marked;
    } cases[] = {
        {"TrongNha", "MangVe", true, true},   {"TrongNha", "GiaoHang", true, true},
        {"TrongNha", "TaiCho", false, false}, {"TrongNha", "", false, false},
        {"NgoaiNha", "MangVe", true, false},  {"NgoaiNha", "", true, false},
        {"NgoaiNha", "TaiCho", false, false},
    };
    for (const Case& c : cases) {
        auto table = tableAt(c.location);
        auto line = RowConversions::orderLineFromRow(dishRow({{"taichohaymangve", c.place}}), table);
        SCOPED_TRACE(std::string(c.location) + " / " + c.place);
        EXPECT_EQ(line->isToGo, c.toGo);
        EXPECT_EQ(kindsOf(line->optionLines),
                  c.marked ? std::vector<int>{LINE_KIND_TO_GO} : std::vector<int>{});
    }
}

// The two note columns become two separate lines in column order, free of charge and tied to the
// dish by its id.
TEST_F(RowConversionsTest, TwoNotesCarryTheParentId) {
    auto line = RowConversions::orderLineFromRow(
        dishRow({{"ghichu", "ohne Zwiebeln"}, {"ghichu2", "extra scharf"}}), nullptr);
    ASSERT_EQ(kindsOf(line->noteLines), (std::vector<int>{LINE_KIND_NOTE, LINE_KIND_NOTE}));
    EXPECT_EQ(line->noteLines[0]->name, "ohne Zwiebeln");
    EXPECT_EQ(line->noteLines[1]->name, "extra scharf");
    EXPECT_EQ(line->noteLines[0]->id, "77");
    EXPECT_EQ(line->noteLines[1]->id, "77");
    EXPECT_EQ(line->noteLines[1]->price, 0);
}

// The receipt starts with a stale line and amount, which loading must replace rather than add to.
// Of the three rows only the first counts towards the bill: the second is deleted, and the third
// is a course title whose stored 4.00 is ignored.
TEST_F(RowConversionsTest, OpenOrderTotalSkipsDeletedLinesAndTakesTheBillDiscount) {
    auto table = tableAt("TrongNha", 0.1);
    table->currentReceipt->lines.pushBack(DishObject::create()); // left over from an earlier load
    table->currentReceipt->amount = 99;
    const engine::Rows rows = {
        dishRow({{"id", "1"}, {"thanhtien", "12.35"}, {"soluong", "1"}, {"giatien", "12.35"}}),
        dishRow({{"id", "2"},
                 {"danhdaubixoa", "Y"},
                 {"phantramgiam", "10"},
                 {"phanangomco", "Kaese"},
                 {"phanangomco_value", "1.50"},
                 {"orig_price_no_extra", "11"}}),
        dishRow({{"id", "3"}, {"items_id", "1001"}, {"thanhtien", "4.00"}}),
    };
    RowConversions::loadOpenOrder(rows, table);

    const ReceiptObject& bill = *table->currentReceipt;
    // The leftover line is gone, while the deleted dish and the title stay listed although they
    // add nothing. The assertion also guards the indexing below.
    ASSERT_EQ(bill.lines.size(), 3u);
    EXPECT_EQ(bill.lines[0]->id, "1");
    // 12.35 less 10 % is 11.115 and shows as 11.12.
    EXPECT_EQ(Money::formatFull(bill.amount), "11.12");

    // Deletion spreads to the sub-lines: the dish, its options and its extra all have a gross
    // amount of 0, so summing any of them cannot bring the dish back into the bill.
    const DishObject& deleted = *bill.lines[1];
    EXPECT_TRUE(deleted.isDeleted);
    EXPECT_EQ(deleted.grossAmount, 0);
    for (const DishObject* sub : deleted.optionLines) {
        EXPECT_TRUE(sub->isDeleted);
        EXPECT_EQ(sub->grossAmount, 0);
    }
    // The 10 % discount and the hand-set 11 against the original 12.50 give one option line each.
    EXPECT_EQ(deleted.optionLines.size(), 2u);
    ASSERT_EQ(deleted.extraLines.size(), 1u);
    EXPECT_EQ(deleted.extraLines[0]->grossAmount, 0);
}

TEST_F(RowConversionsTest, MenuItemSizes) {
    struct Case {
        const char* prices[3];
        const char* toGoPrices[3];
        const char* location;
        const char* sizeCode;
        double chosenPrice;
    } cases[] = {
        {{"12.00", "0", "0"}, {"0", "0", "0"}, "TrongNha", "Lon", 12.00},
        {{"0", "4.00", "0"}, {"0", "0", "0"}, "TrongNha", "Trung", 4.00},
        {{"0", "0", "3.50"}, {"0", "0", "0"}, "TrongNha", "Nho", 3.50},
        {{"5", "4", "3"}, {"0", "0", "0"}, "TrongNha", "", 0},
        {{"0", "0", "0"}, {"0", "0", "0"}, "TrongNha", "", 0},
        {{"5", "4", "3"}, {"0", "4.50", "0"}, "NgoaiNha", "Trung", 4.50},
    };
    for (const Case& c : cases) {
        engine::Row row{{"items_id", "42"}, {"tenhang", "Bier"}, {"nhomhang", "7"}};
        // Column names count from 1, so the array positions 0, 1 and 2 belong to the codes "Lon",
        // "Trung" and "Nho".
        for (int size = 0; size < 3; ++size) {
            row["giale" + std::to_string(size + 1)] = c.prices[size];
            row["gialemangve" + std::to_string(size + 1)] = c.toGoPrices[size];
        }
        auto table = tableAt(c.location);
        auto item = RowConversions::menuItemFromRow(row, table);
        SCOPED_TRACE(std::string(c.prices[0]) + "/" + c.prices[1] + "/" + c.prices[2] + " " + c.location);
        EXPECT_EQ(item->sizeCode, c.sizeCode);
        EXPECT_DOUBLE_EQ(item->chosenPrice, c.chosenPrice);
        EXPECT_EQ(item->quantity, 1);
        EXPECT_EQ(item->id, "42");
        EXPECT_EQ(item->itemNumber, "42");
        EXPECT_EQ(item->groupId, "7");
        EXPECT_DOUBLE_EQ(item->lineTotal, item->price);
    }
}

// Without a colour column, items fall back to grey and groups to green, so the two defaults must
// not be merged.
TEST_F(RowConversionsTest, MenuColoursFallBackPerKind) {
    engine::Row row{{"items_id", "1"}, {"id", "3"}};
    EXPECT_EQ(RowConversions::menuItemFromRow(row, nullptr)->color, engine::Color3B(128, 128, 128));
    EXPECT_EQ(RowConversions::menuGroupFromRow(row)->color, engine::Color3B(138, 197, 86));
    // The colour is stored as a signed 32-bit ARGB number: -16776961 is 0xFF0000FF, which is full
    // alpha, no red, no green and full blue.
    row["color"] = "-16776961";
    EXPECT_EQ(RowConversions::menuItemFromRow(row, nullptr)->color, engine::Color3B(0, 0, 255));
    auto group =
        RowConversions::menuGroupFromRow({{"id", "3"}, {"name", "Vorspeisen"}, {"loai_mon_an", "KhaiVi"}});
    EXPECT_EQ(group->groupKey, "3");
    EXPECT_EQ(group->courseType, "KhaiVi");
    EXPECT_TRUE(group->items.empty());
}

// Covers a table outside with an open order and an empty one. Being outside alone sets the place
// code to "MangVe" and makes the table to go, as the row names no place itself.
TEST_F(RowConversionsTest, TableRow) {
    auto busy = RowConversions::tableFromRow({{"id", "4"},
                                              {"name", "12"},
                                              {"vitri", "Terrasse"},
                                              {"vitritronghayngoainha", "NgoaiNha"},
                                              {"thoigian", "2015-03-05 18:42:07"},
                                              {"giam", "12.5"},
                                              {"soghengoi", "2"},
                                              {"daprintchua", "N"},
                                              {"username", "anna"}});
    EXPECT_FALSE(busy->isEmpty); // a NULL `trangthai` is busy
    EXPECT_DOUBLE_EQ(busy->discountRate, 0.125);
    EXPECT_EQ(busy->seatCount, 2);
    EXPECT_TRUE(busy->isOutside);
    EXPECT_EQ(busy->placeCode, "MangVe");
    EXPECT_TRUE(busy->isToGo);
    EXPECT_TRUE(busy->hasUnprintedLines);
    // CalendarTime runs from seconds up to the year: 18:42:07 on 5 March 2015 is {7, 42, 18, 5, 3,
    // 2015}, with March as 3 and the year in full, unlike std::tm.
    EXPECT_EQ(busy->openTime, (CalendarTime{7, 42, 18, 5, 3, 2015}));
    const ReceiptObject& bill = *busy->currentReceipt;
    // The row has no receipt columns, so the receipt gets zero placeholders, while name, time and
    // discount are copied from the table.
    EXPECT_EQ(bill.receiptNumber, "0000");
    EXPECT_EQ(bill.orderBatch, "0");
    EXPECT_EQ(bill.shortId, "0000");
    EXPECT_EQ(bill.tableName, "12");
    EXPECT_EQ(bill.receiptTime, busy->openTime);
    EXPECT_DOUBLE_EQ(bill.discountRate, 0.125);

    // An empty table drops the stored opening time. The missing daprintchua leaves
    // hasUnprintedLines false here, whereas orderLineFromRow takes a missing flag as unprinted.
    auto free = RowConversions::tableFromRow(
        {{"name", "3"}, {"trangthai", "empty"}, {"thoigian", "2015-03-05 18:42:07"}});
    EXPECT_TRUE(free->isEmpty);
    EXPECT_EQ(free->openTime, CalendarTime{});
    EXPECT_EQ(free->placeCode, "TaiCho");
    EXPECT_FALSE(free->hasUnprintedLines);
}

} // namespace
