#pragma once

#include <cstdint>
#include <string>

// Euro amounts and rates as the restaurant database keeps them (DECIMAL columns).
//
// Amounts and rates are held as double. Products such as 12.35 x 0.9 land a hair below or above
// the decimal value they stand for (11.114999...), so every place that shows, compares or sends an
// amount goes through these helpers: they first snap away that representation noise (anything
// finer than a millionth of a euro) and then round half away from zero to the cent.
class Money {
public:
    Money() = delete;

    // The amount in whole cents, halves away from zero: 11.115 -> 1112, -0.005 -> -1.
    static int64_t toCents(double amount);
    // The amount rounded to the cent, halves away from zero.
    static double roundCents(double amount);
    static double fromCents(int64_t cents) { return static_cast<double>(cents) / 100.0; }
    // True when both amounts are the same to the cent.
    static bool sameCents(double a, double b) { return toCents(a) == toCents(b); }

    // Plain two-decimal text for statements and named operations ("11.12", "-3.50", "0.00").
    // A result of zero cents is written without a sign.
    static std::string format2(double amount);
    // Display text: "," between groups of three digits, "." and two decimals, no currency sign
    // (1234567.5 -> "1,234,567.50", 999.999 -> "1,000.00", -12.3 -> "-12.30"). A negative amount
    // keeps its sign even when it rounds to zero (-0.004 -> "-0.00"); representation noise below a
    // millionth of a euro is no sign (0.3 - 0.1 - 0.2 -> "0.00").
    static std::string formatFull(double amount);

    // A fraction as a percentage with at most two decimals, as the database's two decimals hold
    // it, from 0 to 100 ("12.5", "10", "7.25").
    static std::string percentText(double fraction);

    // Whole per cent of a fraction, truncated toward zero after snapping to 1/10000 of a per cent:
    // 0.53 -> 53 (not 52), 0.125 -> 12, 0.999999999 -> 100.
    static int wholePercent(double fraction);
    // True when the fraction is exactly `percent` per cent once representation noise is removed
    // (0.07 read from "7" is 7 %, 0.0701 is not).
    static bool isPercent(double fraction, int percent);

    // Decimal text as delivered in a row ("12.50", "-3", " 7 "); text that does not start with a
    // number, and the empty text, give 0. Reading ignores the process locale.
    static double parse(const std::string& text);
};
