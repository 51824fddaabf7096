/*
 * Fixes the rounding, formatting, percent and parsing rules of Money on doubles that are not exact
 * in binary. One table of amounts drives the cent conversion and both text forms, so these have to
 * agree on the same rounding.
 */
#include "objects/Money.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// One amount with its expected cents and texts: `plain` is the format2 form without grouping,
// `full` the formatFull form with thousands commas.
struct CentCase {
    double amount;
    int64_t cents;
    const char* plain;
    const char* full;
};

// Amounts as the bill arithmetic produces them, not as literals: 12.35 x 0.9 is 11.115 on paper and
// must show 11.12, which single precision turned into 11.11.
const CentCase kCentCases[] = {
    {12.35 * 0.9, 1112, "11.12", "11.12"},
    {0.1 + 0.2, 30, "0.30", "0.30"},
    {1.005, 101, "1.01", "1.01"},
    {-1.005, -101, "-1.01", "-1.01"},
    {2.675, 268, "2.68", "2.68"},
    {1234567.5, 123456750, "1234567.50", "1,234,567.50"},
    {999.999, 100000, "1000.00", "1,000.00"},
    {0.05, 5, "0.05", "0.05"},
    {-12.3, -1230, "-12.30", "-12.30"},
    {0, 0, "0.00", "0.00"},
    {100, 10000, "100.00", "100.00"},
    {1000, 100000, "1000.00", "1,000.00"},
    {-0.004, 0, "0.00", "-0.00"},
    {0.3 - 0.1 - 0.2, 0, "0.00", "0.00"}, // a hair below zero: noise, not a negative amount
};

TEST(MoneyTest, RoundsHalfAwayFromZeroToTheCent) {
    for (const CentCase& c : kCentCases) {
        SCOPED_TRACE(c.full);
        EXPECT_EQ(Money::toCents(c.amount), c.cents);
        EXPECT_EQ(Money::format2(c.amount), c.plain);
        EXPECT_EQ(Money::formatFull(c.amount), c.full);
        EXPECT_DOUBLE_EQ(Money::roundCents(c.amount), c.cents / 100.0);
    }
}

// 0.29 * 100 is 28.999999999999996 in doubles, so plain truncation would give 28. Real fractions
// are still cut towards zero: 0.999 gives 99 and -0.125 gives -12.
TEST(MoneyTest, WholePercentTruncatesAfterRemovingNoise) {
    struct Case {
        double fraction;
        int percent;
    } cases[] = {{53 / 100.0, 53},   {0.53, 53},    {0.29, 29},      {0.57, 57},
                 {12.5 / 100.0, 12}, {0.1, 10},     {0.999, 99},     {0, 0},
                 {1, 100},           {-0.125, -12}, {1e30, INT_MAX}, {-1e30, INT_MIN}}; // bad data saturates
    for (const Case& c : cases) {
        EXPECT_EQ(Money::wholePercent(c.fraction), c.percent) << c.fraction;
    }
}

TEST(MoneyTest, VatRatesCompareAsWholePercents) {
    EXPECT_TRUE(Money::isPercent(7 / 100.0, 7));
    EXPECT_TRUE(Money::isPercent(0.07f, 7)); // a rate that went through single precision once
    // 7.01 % must not pass as 7 %, though wholePercent would cut it to 7. The tolerance that
    // admits 0.07f has to stay below a hundredth of a percent.
    EXPECT_FALSE(Money::isPercent(0.0701, 7));
    EXPECT_FALSE(Money::isPercent(0.19, 7));
    EXPECT_TRUE(Money::isPercent(0, 0));
}

// Text without a usable number counts as 0. That includes "nan", which strtod would accept and
// which would then spoil every sum it enters.
TEST(MoneyTest, ParsesRowDecimals) {
    EXPECT_DOUBLE_EQ(Money::parse("12.50"), 12.5);
    EXPECT_DOUBLE_EQ(Money::parse(" -3"), -3);
    EXPECT_DOUBLE_EQ(Money::parse("+7.25"), 7.25);
    EXPECT_DOUBLE_EQ(Money::parse(""), 0);
    EXPECT_DOUBLE_EQ(Money::parse("abc"), 0);
    EXPECT_DOUBLE_EQ(Money::parse("nan"), 0);
}

} // namespace
