#pragma once

namespace engine {

// `a / b` rounded half away from zero, for b > 0: 5 / 2 is 3, -5 / 2 is -3, 7 / 3 is 2. Money is
// rounded this way everywhere: a line's total less its sale-off, a share of a line's total, the
// VAT a bill contains and an amount of euros in cents. The 128-bit operands hold a product of a
// line's total, its portions and a percentage without overflowing.
constexpr __int128 roundedDivision(__int128 a, __int128 b) {
    return a >= 0 ? (a + b / 2) / b : -((-a + b / 2) / b);
}

} // namespace engine
