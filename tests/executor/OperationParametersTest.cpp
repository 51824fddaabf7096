/*
 * Checks how the parameter structs of the operations become flat lists of strings and are read
 * back. values() flattens a struct; read() fills one from a list and returns a reason if the list
 * does not fit. The first test pins the order with literal lists, the second sends structs through
 * readBack, and the third feeds in lists of the wrong shape. The literal lists are needed because
 * two fields swapped in both directions would still survive a round trip.
 */
#include "executor/OperationParameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace executor;

namespace {

using Texts = std::vector<std::string>;

// What the tablet sends for `parameters` reads back into the same parameters.
template <typename Parameters> Texts readBack(const Parameters& parameters) {
    // Starts from a default struct, so a field that read() forgets shows up as a difference in the
    // returned values. An empty result means success, and the message is only evaluated when there
    // is a problem to dereference.
    Parameters read;
    auto problem = read.read(parameters.values());
    EXPECT_FALSE(problem) << *problem;
    return read.values();
}

NewLineValues tableFive() {
    return {"5", "T1", "2", "4", "Minh Nguyễn", "", "6", "1"};
}

// Exactly 17 values, the fixed part that comes before the line ids in a part payment.
PaymentParameters cashForTableFive() {
    return {"5", "0",      "T1", "false", "BON",  "false", "0042", "Minh Nguyễn", "TienMat",
            "4", "TaiCho", "",   "50.00", "1.50", "3.27",  "0.00", "0.00"};
}

} // namespace

TEST(OperationParametersTest, ValuesGoInTheOrderTheOperationsReadThem) {
    // The order sent is not the order of the fields. The first five table values follow the dish's
    // first three, then come the note "groß", the next two table values, the quantity "2" and the
    // last table value, 13 in all.
    AddOrderLineParameters menuDish{"12", "TaiCho", "Lon", "groß", "2", tableFive(), std::nullopt};
    EXPECT_EQ(menuDish.values(),
              (Texts{"12", "TaiCho", "Lon", "5", "T1", "2", "4", "Minh Nguyễn", "groß", "", "6", "2", "1"}));
    AddOrderLineParameters freeDish = menuDish;
    freeDish.itemNumber = "1003";
    freeDish.freeDish = AddOrderLineParameters::FreeDish{"K", "3", "Tagessuppe", "4,50"};
    Texts freeValues = freeDish.values();
    // The 13 values of a menu dish plus 4 for the free dish. The size is asserted first because
    // the next line steps back four from the end.
    ASSERT_EQ(freeValues.size(), 17u);
    EXPECT_EQ(Texts(freeValues.end() - 4, freeValues.end()), (Texts{"K", "3", "Tagessuppe", "4,50"}));

    PayPartParameters part{cashForTableFive(), {"101", "", "102"}};
    Texts values = part.values();
    // 17 payment values and three line ids. The empty id in the middle is sent too, so the later
    // ones keep their place.
    ASSERT_EQ(values.size(), 20u);
    EXPECT_EQ(values[0], "5");
    EXPECT_EQ(values[3], "false") << "the fourth value says whether the receipt is not printed";
    EXPECT_EQ(values[12], "50.00") << "the money handed over follows the delivery person";
    EXPECT_EQ(values[16], "0.00");
    EXPECT_EQ(Texts(values.begin() + 17, values.end()), (Texts{"101", "", "102"}));

    SplitLinesParameters split{"5", "T1", {{"101", "1", "2"}, {"102", "2", "1"}}};
    EXPECT_EQ(split.values(), (Texts{"5", "T1", "2", "101", "1", "2", "102", "2", "1"}))
        << "the count of lines travels before them";

    CashCountValues count;
    count.pieces.fill("0");
    count.pieces[14] = "1";
    count.totalPieces = "1";
    count.total = "500.00";
    Texts cash = SaveCashTemplateParameters{"Minh Nguyễn", "7", "2", count}.values();
    // Three leading values, 15 piece counts and two totals make 20. The last count, pieces[14],
    // therefore travels at index 3 + 14 = 17.
    ASSERT_EQ(cash.size(), 20u);
    EXPECT_EQ(cash[17], "1") << "the last denomination is 500 euros";
    EXPECT_EQ(Texts(cash.end() - 2, cash.end()), (Texts{"1", "500.00"}));
}

TEST(OperationParametersTest, EveryKindReadsBackWhatItSent) {
    AddOrderLineParameters freeDish{"1003",
                                    "MangVe",
                                    "",
                                    "",
                                    "1",
                                    tableFive(),
                                    AddOrderLineParameters::FreeDish{"K", "3", "Tagessuppe", "4.50"}};
    CashCountValues count;
    // Two of each of the 15 euro coins and notes make 30 pieces. One of each is worth 888.88, so
    // the total is 1777.76.
    count.pieces.fill("2");
    count.totalPieces = "30";
    count.total = "1777.76";
    const std::vector<std::pair<Texts, Texts>> cases{
        {freeDish.values(), readBack(freeDish)},
        {AddCourseTitleParameters{"Hauptgang", tableFive()}.values(),
         readBack(AddCourseTitleParameters{"Hauptgang", tableFive()})},
        {SetSpicesParameters{"5", "4.20", "101", {{"Zitrone", "0.30"}, {"Eis", "0.00"}}}.values(),
         readBack(SetSpicesParameters{"5", "4.20", "101", {{"Zitrone", "0.30"}, {"Eis", "0.00"}}})},
        {MergeTablesParameters{"Minh", "5", {"6", "7"}}.values(),
         readBack(MergeTablesParameters{"Minh", "5", {"6", "7"}})},
        {MoveLinesParameters{"Minh", "5", "6", "2", {"101", "102"}}.values(),
         readBack(MoveLinesParameters{"Minh", "5", "6", "2", {"101", "102"}})},
        {PayPartParameters{cashForTableFive(), {"101", ""}}.values(),
         readBack(PayPartParameters{cashForTableFive(), {"101", ""}})},
        {SplitLinesParameters{"5", "T1", {{"101", "1", "2"}}}.values(),
         readBack(SplitLinesParameters{"5", "T1", {{"101", "1", "2"}}})},
        {RecordOpeningCashParameters{"Minh", count}.values(),
         readBack(RecordOpeningCashParameters{"Minh", count})},
        {SaveVoucherValueParameters{.key = "GouponValue1", .amount = "10.00"}.values(),
         readBack(SaveVoucherValueParameters{.key = "GouponValue1", .amount = "10.00"})},
    };
    for (const auto& [sent, read] : cases) {
        EXPECT_EQ(read, sent) << sent.front();
    }
}

TEST(OperationParametersTest, AWrongNumberOfValuesIsRefusedWithTheReason) {
    struct Case {
        std::optional<std::string> problem;
        const char* says;
    };
    // Each list just misses a valid shape. A dish takes 13 or 17 values, so 14 fits neither. Four
    // spice values leave one without its partner after the three leading ones. A count of '2'
    // promises two lines of three values, but only three values follow, and 'x' is no number at
    // all.
    const Case cases[] = {
        {AddOrderLineParameters{}.read(Texts(14, "1")), "13 values"},
        {AddCourseTitleParameters{}.read(Texts(8, "1")), "got 8 values"},
        {SetSpicesParameters{}.read(Texts(4, "1")), "text and price pairs"},
        {PaymentParameters{}.read(Texts(18, "1")), "17 payment values, got 18"},
        {PayPartParameters{}.read(Texts(16, "1")), "17 payment values and line ids"},
        {SplitLinesParameters{}.read({"5", "T1", "2", "101", "1", "2"}), "the count '2'"},
        {SplitLinesParameters{}.read({"5", "T1", "x", "101", "1", "2"}), "the count 'x'"},
        {SaveCashTemplateParameters{}.read(Texts(19, "1")), "15 piece counts"},
        {DeleteUnsentLinesParameters{}.read({"5"}), "at least one line id"},
        {MoveGuestParameters{}.read(Texts(4, "1")), "two guest positions"},
    };
    for (const Case& c : cases) {
        // Has to be an ASSERT, because the next line dereferences the optional.
        ASSERT_TRUE(c.problem) << c.says;
        EXPECT_NE(c.problem->find(c.says), std::string::npos) << *c.problem;
    }
}
