#include "objects/Money.h"

#include "core/Rounding.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Finer than any amount the restaurant stores (four decimals at most), coarse enough to absorb
// the error of a few double multiplications on amounts far beyond a day's takings.
constexpr double kMicrosPerEuro = 1e6;
// Micro-euros below this fit a 64-bit integer.
constexpr double kLargestMicros = 9e18;

} // namespace

int64_t Money::toCents(double amount) {
    if (!std::isfinite(amount)) {
        return 0;
    }
    // Whole micro-euros first, so that 11.114999... becomes the exact half 1111.5 cents; then
    // halves go away from zero as every other rounding of money does.
    const double micros = std::round(amount * kMicrosPerEuro);
    if (std::fabs(micros) < kLargestMicros) {
        return static_cast<int64_t>(engine::roundedDivision(static_cast<int64_t>(micros), 10000));
    }
    // Far beyond any amount (bad data): no whole number of micro-euros to divide.
    return static_cast<int64_t>(std::llround(micros / 10000.0));
}

double Money::roundCents(double amount) {
    return fromCents(toCents(amount));
}

std::string Money::format2(double amount) {
    const int64_t cents = toCents(amount);
    const uint64_t magnitude = cents < 0 ? static_cast<uint64_t>(-cents) : static_cast<uint64_t>(cents);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", cents < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100),
                  static_cast<unsigned long long>(magnitude % 100));
    return buffer;
}

std::string Money::formatFull(double amount) {
    const int64_t cents = toCents(std::fabs(amount));
    // The sign belongs to the amount the figure stands for: a difference that is zero but for
    // representation noise (20.00 less a due amount of 20.00 computed another way) shows "0.00".
    const bool negative = std::isfinite(amount) && std::round(amount * kMicrosPerEuro) < 0;
    std::string digits = std::to_string(cents / 100);
    for (long pos = static_cast<long>(digits.size()) - 3; pos > 0; pos -= 3) {
        digits.insert(static_cast<std::size_t>(pos), ",");
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, negative ? "-%s.%.2i" : "%s.%.2i", digits.c_str(),
                  static_cast<int>(cents % 100));
    return buffer;
}

int Money::wholePercent(double fraction) {
    if (!std::isfinite(fraction)) {
        return 0;
    }
    const double percent = std::trunc(std::round(fraction * 100.0 * 10000.0) / 10000.0);
    // A rate far outside any discount (bad data) saturates instead of overflowing the int.
    if (percent >= static_cast<double>(INT_MAX)) {
        return INT_MAX;
    }
    if (percent <= static_cast<double>(INT_MIN)) {
        return INT_MIN;
    }
    return static_cast<int>(percent);
}

bool Money::isPercent(double fraction, int percent) {
    if (!std::isfinite(fraction)) {
        return false;
    }
    return std::llround(fraction * 100.0 * 10000.0) == static_cast<long long>(percent) * 10000;
}

double Money::parse(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    if (start < text.size() && text[start] == '+') {
        ++start;
    }
    double value = 0;
    const char* first = text.data() + start;
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    if (error != std::errc() || end == first || !std::isfinite(value)) {
        return 0;
    }
    return value;
}

std::string Money::percentText(double fraction) {
    long long hundredths = std::llround(fraction * 10000);
    hundredths = std::max(0LL, std::min(10000LL, hundredths));
    char text[32];
    if (hundredths % 100 == 0) {
        std::snprintf(text, sizeof text, "%lld", hundredths / 100);
    } else if (hundredths % 10 == 0) {
        std::snprintf(text, sizeof text, "%lld.%lld", hundredths / 100, (hundredths % 100) / 10);
    } else {
        std::snprintf(text, sizeof text, "%lld.%02lld", hundredths / 100, hundredths % 100);
    }
    return text;
}
