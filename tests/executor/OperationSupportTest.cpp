/*
 * Checks how texts are turned into whole cents, hundredths of a percent and ids, and cents back
 * into text.
 */
#include "executor/OperationSupport.h"

#include <gtest/gtest.h>

using namespace executor;

TEST(OperationSupportTest, MoneyAndPercentagesAreReadExactlyOrRefused) {
    EXPECT_EQ(parseCents("12.50"), 1250);
    EXPECT_EQ(parseCents("0.07"), 7);
    EXPECT_EQ(parseCents("3"), 300);
    EXPECT_EQ(parseCents("3.5"), 350);
    for (const char* bad : {"", "-1.00", "1.005", "1,00", "1e3", ".50", "12.5x"}) {
        EXPECT_FALSE(parseCents(bad)) << bad;
    }
    EXPECT_EQ(parsePercentHundredths("12.5"), 1250);
    // 100 percent is 10000 and the upper limit; 100.01 would be 10001.
    EXPECT_EQ(parsePercentHundredths("100"), 10000);
    EXPECT_FALSE(parsePercentHundredths("100.01"));
    EXPECT_EQ(centsText(1205), "12.05");
    EXPECT_EQ(centsText(0), "0.00");
    EXPECT_EQ(parseSignedCents("-2.00"), -200);
    EXPECT_EQ(parseSignedCents("0.50"), 50);
    EXPECT_FALSE(parseSignedCents("--2.00"));
    EXPECT_FALSE(parseSignedCents("-"));
    // In whole numbers -50 / 100 is 0, which has no sign, so the minus must be written separately.
    EXPECT_EQ(centsText(-50), "-0.50");
    EXPECT_EQ(centsText(-1205), "-12.05");
}

TEST(OperationSupportTest, IdListsAreWholePositiveNumbersNamedOnce) {
    std::vector<std::string> params{"T5", "7", "3", "7", "2147483647"};
    auto ids = readIds(params, 1);
    ASSERT_TRUE(ids);
    // T5 lies before the start index, and the second 7 is dropped.
    EXPECT_EQ(*ids, (std::vector<std::int64_t>{7, 3, 2147483647}));
    // Index 5 is past the last parameter: an empty list is refused.
    EXPECT_FALSE(readIds(params, 5));
    for (const char* bad : {"0", "-3", "3 OR 1=1", "2147483648", ""}) {
        EXPECT_FALSE(parseId(bad)) << bad;
    }
}
