/*
 * Checks how the id of a just-added order line is worked out from two readings of the order. Each
 * round runs in a fixed order: expect() gets the lines before the add, added() the dish sent and
 * the id answered, if any, and find() the lines read afterwards. getLineId() then gives the
 * result, empty when no single line qualifies.
 */
#include "objects/AddedLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using engine::RefPtr;
using engine::RefVector;

namespace {

// Order lines as (id, item number); item number "1001" stands for a course title.
RefVector<DishObject> linesOf(const std::vector<std::pair<std::string, std::string>>& lines) {
    RefVector<DishObject> out;
    for (const auto& [id, item] : lines) {
        RefPtr<DishObject> line = DishObject::create();
        line->id = id;
        line->itemNumber = item;
        line->lineKind = item == "1001" ? LINE_KIND_COURSE_TITLE : LINE_KIND_DISH;
        out.pushBack(line);
    }
    return out;
}

// A line as it is before the order holds it: only the item number is set, since its id is what the
// tests look for.
RefPtr<DishObject> sent(const std::string& item) {
    RefPtr<DishObject> line = DishObject::create();
    line->itemNumber = item;
    return line;
}

} // namespace

TEST(AddedLineTest, TheNewLineIsTheAnsweredOneOrTheOnlyNewLineOfTheDish) {
    struct Case {
        const char* name;
        std::string answeredId;
        std::vector<std::pair<std::string, std::string>> after;
        std::string expected;
    };
    // Before the add the order holds lines 1 (item 12) and 2 (item 7).
    const std::vector<Case> cases = {
        {"named by the answer", "9", {{"1", "12"}, {"2", "7"}, {"3", "12"}}, "9"},
        {"one new line of the dish", "", {{"1", "12"}, {"2", "7"}, {"3", "12"}}, "3"},
        {"another tablet added it too", "", {{"1", "12"}, {"2", "7"}, {"3", "12"}, {"4", "12"}}, ""},
        {"only another dish is new", "", {{"1", "12"}, {"2", "7"}, {"3", "8"}}, ""},
        {"a new course title is no dish", "", {{"1", "12"}, {"2", "7"}, {"3", "1001"}, {"4", "12"}}, "4"},
        {"the line is gone", "", {{"2", "7"}}, ""},
    };
    for (const Case& c : cases) {
        AddedLine added;
        added.expect(linesOf({{"1", "12"}, {"2", "7"}}));
        // Held in a local because added() is handed a bare pointer.
        RefPtr<DishObject> line = sent("12");
        added.added(line.get(), c.answeredId);
        EXPECT_EQ(added.isLooking(), c.answeredId.empty()) << c.name;
        added.find(linesOf(c.after));
        EXPECT_EQ(added.getLineId(), c.expected) << c.name;
        EXPECT_FALSE(added.isLooking()) << c.name;
    }
}

TEST(AddedLineTest, TheFoundLineStaysUntilForgottenOrTheNextAdd) {
    AddedLine added;
    added.expect(linesOf({{"1", "12"}}));
    RefPtr<DishObject> line = sent("12");
    added.added(line.get(), "");
    added.find(linesOf({{"1", "12"}, {"2", "12"}}));
    ASSERT_EQ(added.getLineId(), "2");
    // Read again later, the order does not move the line found.
    added.find(linesOf({{"1", "12"}, {"2", "12"}, {"3", "12"}}));
    EXPECT_EQ(added.getLineId(), "2");
    added.forget();
    EXPECT_EQ(added.getLineId(), "");

    // The next add looks for a line of its own dish among the lines before it.
    added.expect(linesOf({{"1", "12"}, {"2", "12"}}));
    RefPtr<DishObject> other = sent("7");
    added.added(other.get(), "");
    added.find(linesOf({{"1", "12"}, {"2", "12"}, {"3", "7"}}));
    EXPECT_EQ(added.getLineId(), "3");
}
