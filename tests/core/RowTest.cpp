/*
 * Exercises engine::Row as a container of column texts that stays sorted by name and answers
 * lookups the way std::map does. The second test looks below that at engine::ColumnName, whose
 * text is stored once and shared between rows.
 */
#include "core/Rows.h"

#include <gtest/gtest.h>

using engine::Row;

TEST(RowTest, ReadsLikeAMapOfTextsInNameOrder) {
    Row row{{"name", "12"}, {"daprintchua", "N"}, {"name", "ignored"}};
    row.emplace_hint(row.end(), "vitri", "Gaststube"); // arrives in order: appended
    // The hint fits only a name that sorts last: "vitri" belongs at the end, while "banso" has to
    // go to the front in spite of it.
    row.emplace_hint(row.end(), "banso", "12");        // out of order: still sorted
    row["thoigian"] = "2026-12-23 18:07:00";

    std::vector<std::string> names;
    for (const auto& [name, value] : row) {
        names.push_back(name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"banso", "daprintchua", "name", "thoigian", "vitri"}));
    EXPECT_EQ(row.at("name"), "12") << "the first of two equal names wins";
    EXPECT_EQ(row.count("giam"), 0u) << "a NULL column is absent";
    EXPECT_EQ(row.find("giam"), row.end());
    EXPECT_THROW(row.at("giam"), std::out_of_range);
    EXPECT_EQ(row.erase("banso"), 1u);
    EXPECT_FALSE(row.contains("banso"));
    // The expected row is listed in reverse order, so equality depends on the sorted content and
    // not on the order of insertion.
    EXPECT_EQ(row, (Row{{"vitri", "Gaststube"},
                        {"thoigian", "2026-12-23 18:07:00"},
                        {"name", "12"},
                        {"daprintchua", "N"}}));
}

// Rows share one copy of each column name, whoever made them, and a name reads as its text.
TEST(RowTest, RowsShareTheirColumnNames) {
    Row first{{"orig_price_from_item", "9.90"}};
    Row second;
    second.appendInOrder(engine::ColumnName(std::string("orig_price_") + "from_item"), "4.50");
    // Compares addresses, not texts. The second name is put together at run time, so an equal
    // address shows that both rows refer to one stored string.
    EXPECT_EQ(&first.begin()->first.str(), &second.begin()->first.str());
    EXPECT_EQ(first.begin()->first, second.begin()->first);
    EXPECT_EQ(second.at("orig_price_from_item"), "4.50");
    const std::string text = "column " + second.begin()->first;
    EXPECT_EQ(text, "column orig_price_from_item");
    EXPECT_TRUE(engine::ColumnName("a") < engine::ColumnName("b"));
    EXPECT_FALSE(engine::ColumnName("b") < engine::ColumnName("b"));
}
