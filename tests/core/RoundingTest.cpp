#include "core/Rounding.h"

#include <gtest/gtest.h>

#include <cstdint>

using engine::roundedDivision;

TEST(RoundingTest, HalvesGoAwayFromZeroAndTheRestToTheNearest) {
    struct Case {
        std::int64_t a;
        std::int64_t b;
        std::int64_t rounded;
    };
    const Case cases[] = {
        {5, 2, 3},
        {-5, 2, -3},
        {7, 3, 2},
        {-7, 3, -2},
        {8, 3, 3},
        {-8, 3, -3},
        {0, 7, 0},
        {4, 2, 2},
        {-4, 2, -2},
        {1, 3, 0},
        {-1, 3, 0},
        {3, 2, 2},
        // 18.90 less 15 %: 16065000 ten-thousandths of a cent are 1606.5 cents, so 16.07.
        {16065000, 10000, 1607},
        {-16065000, 10000, -1607},
        // A third of a 10.00 line is 3.33, two thirds 6.67.
        {1000, 3, 333},
        {2000, 3, 667},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(static_cast<std::int64_t>(roundedDivision(c.a, c.b)), c.rounded) << c.a << " / " << c.b;
    }
}

TEST(RoundingTest, ProductsBeyondSixtyFourBitsStayExact) {
    // The largest stored line total times the most portions and 100 % in hundredths.
    const __int128 exact = static_cast<__int128>(999999999999) * 9999 * 10000;
    EXPECT_EQ(static_cast<std::int64_t>(roundedDivision(exact, static_cast<__int128>(9999) * 10000)),
              999999999999);
    EXPECT_EQ(static_cast<std::int64_t>(roundedDivision(-exact - 1, static_cast<__int128>(9999) * 10000 * 2)),
              -500000000000);
}
