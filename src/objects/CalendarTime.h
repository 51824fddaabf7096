#pragma once

#include <string>

// A wall-clock time as the restaurant database writes it ("2015-03-05 18:42:07").
// The month is 1-12 and the year is the full year, as written; every part is 0 when unknown.
struct CalendarTime {
    int second = 0;
    int minute = 0;
    int hour = 0;
    int day = 0;
    int month = 0;
    int year = 0;

    bool operator==(const CalendarTime&) const = default;

    // Reads "%4d-%2d-%2d %2d:%2d:%2d". Parts missing from the text stay 0, so a bare date gives
    // midnight and unreadable text gives all zeros.
    static CalendarTime parse(const std::string& text);
};
