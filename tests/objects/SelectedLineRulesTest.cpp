/*
 * Checks, from tables of cases, what an action on the selected order lines leads to. linesOf()
 * turns short codes into lines, the rules object is built on that list, and one of its methods
 * answers with a Step: a kind, a notice key and a quantity. refused() and only() build the
 * expected steps, so that a refusal carries a notice and other steps an empty one. The last test
 * covers the switch between taking away and eating here, which answers with a string instead.
 */
#include "objects/SelectedLineRules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::RefPtr;
using engine::RefVector;
using Step = SelectedLineRules::Step;

namespace {

// A selected line in a few letters: "u" not yet in the kitchen, "k" in the kitchen, then the
// quantity; a trailing "d" for a deleted line and "t" for one taken away ("u2", "k1d", "u1t").
RefVector<DishObject> linesOf(const std::vector<std::string>& codes) {
    RefVector<DishObject> lines;
    for (const std::string& code : codes) {
        RefPtr<DishObject> line = DishObject::create();
        line->id = code;
        // Any first letter but "u" counts as sent, and the quantity is a single digit, so a code
        // needs at least two characters: "k1d" gives a sent, deleted line of quantity 1.
        line->isUnprinted = code[0] == 'u';
        line->quantity = code[1] - '0';
        line->isDeleted = code.find('d') != std::string::npos;
        line->isToGo = code.find('t') != std::string::npos;
        lines.pushBack(line);
    }
    return lines;
}

Step refused(const char* key) {
    return {Step::Refused, key, 0};
}
Step only(Step::Kind kind, int quantity = 0) {
    return {kind, "", quantity};
}

const Step kInKitchen = refused("notification_options_on_printed_dish");
// Several selected lines have two different refusals: this one for changing the quantity, the next
// for options such as price and spice.
const Step kManyForQuantity = refused("notification_inc_or_dec_many_dishes");
const Step kManyForOption = refused("notification_options_on_many_dishes");

} // namespace

TEST(SelectedLineRulesTest, EachActionDecidesFromTheSelectedLines) {
    using Action = Step (SelectedLineRules::*)() const;
    struct Case {
        const char* name;
        Action action;
        std::vector<std::string> lines;
        Step expected;
    };
    // In these rows an empty selection yields Nothing, except for the price, which is refused with
    // the in-kitchen notice. Lowering 3 sets 2 on an unsent line and does nothing on a sent one;
    // lowering 1 becomes a deletion of the matching kind, so no row sets a quantity of 0.
    const std::vector<Case> cases = {
        {"delete nothing", &SelectedLineRules::deleting, {}, only(Step::Nothing)},
        {"delete unsent", &SelectedLineRules::deleting, {"u1", "u3"}, only(Step::DeleteUnsent)},
        {"delete sent", &SelectedLineRules::deleting, {"k1", "k2"}, only(Step::DeletePrinted)},
        {"delete mixed", &SelectedLineRules::deleting, {"u1", "k1"}, refused("notification_delete_different_dishes")},
        {"fewer of two lines", &SelectedLineRules::decreasing, {"u2", "u2"}, kManyForQuantity},
        {"fewer unsent", &SelectedLineRules::decreasing, {"u3"}, only(Step::SetQuantity, 2)},
        {"fewer sent keeps portions", &SelectedLineRules::decreasing, {"k3"}, only(Step::Nothing)},
        {"fewer of last unsent", &SelectedLineRules::decreasing, {"u1"}, only(Step::DeleteUnsent)},
        {"fewer of last sent", &SelectedLineRules::decreasing, {"k1"}, only(Step::DeletePrinted)},
        {"more unsent", &SelectedLineRules::increasing, {"u1"}, only(Step::SetQuantity, 2)},
        {"more sent", &SelectedLineRules::increasing, {"k1"}, only(Step::Nothing)},
        {"more of two lines", &SelectedLineRules::increasing, {"u1", "k1"}, kManyForQuantity},
        {"more of nothing", &SelectedLineRules::increasing, {}, only(Step::Nothing)},
        {"print unsent", &SelectedLineRules::printing, {"u1", "u2"}, only(Step::Allowed)},
        {"print with a sent line", &SelectedLineRules::printing, {"u1", "k1"}, kInKitchen},
        {"price of one unsent", &SelectedLineRules::settingPrice, {"u2"}, only(Step::Allowed)},
        {"price of two", &SelectedLineRules::settingPrice, {"u1", "u1"}, kManyForOption},
        {"price of a sent line", &SelectedLineRules::settingPrice, {"k1"}, kInKitchen},
        {"price of nothing", &SelectedLineRules::settingPrice, {}, kInKitchen},
        {"discount of unsent", &SelectedLineRules::settingDiscount, {"u1", "u4"}, only(Step::Allowed)},
        {"discount with a sent line", &SelectedLineRules::settingDiscount, {"k1", "u1"}, kInKitchen},
        {"discount of nothing", &SelectedLineRules::settingDiscount, {}, only(Step::Nothing)},
        {"note on unsent", &SelectedLineRules::writingNote, {"u1"}, only(Step::Allowed)},
        {"note on a sent line", &SelectedLineRules::writingNote, {"k1"}, kInKitchen},
        {"spice on a sent line", &SelectedLineRules::addingSpice, {"k1"}, only(Step::Allowed)},
        {"spice on a deleted line", &SelectedLineRules::addingSpice, {"k1d"}, refused("notification_add_spice_to_deleted_dish")},
        {"spice on two", &SelectedLineRules::addingSpice, {"u1", "u1"}, kManyForOption},
        {"spice on nothing", &SelectedLineRules::addingSpice, {}, only(Step::Nothing)},
    };
    for (const Case& c : cases) {
        // A named list, so that the lines stay alive while the rules read them.
        const RefVector<DishObject> lines = linesOf(c.lines);
        // The outer parentheses are needed because a call binds tighter than ".*".
        const Step step = (SelectedLineRules(lines).*c.action)();
        EXPECT_EQ(step.kind, c.expected.kind) << c.name;
        EXPECT_EQ(step.noticeKey, c.expected.noticeKey) << c.name;
        // Rows without a quantity expect 0, so a stray quantity on another kind of step fails too.
        EXPECT_EQ(step.quantity, c.expected.quantity) << c.name;
    }
}

// One line without the to-go flag is enough for "MangVe": of "u1" and "u1t" the first decides.
// "TaiCho" comes when both lines carry the flag, sent or not.
TEST(SelectedLineRulesTest, TheSwitchTakesAwayWhenAnyLineIsEatenHere) {
    struct Case {
        std::vector<std::string> lines;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {{"u1", "u1t"}, "MangVe"},
        {{"k1"}, "MangVe"},
        {{"u1t", "k2t"}, "TaiCho"},
    };
    for (const Case& c : cases) {
        const RefVector<DishObject> lines = linesOf(c.lines);
        EXPECT_EQ(SelectedLineRules(lines).switchedPlace(), c.expected) << c.lines.size() << " lines";
    }
}
