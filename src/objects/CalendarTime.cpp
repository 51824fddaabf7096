/*
 * Fills the fields left to right with one sscanf that stops at the first mismatch: "2015-03" sets
 * year and month only.
 */
#include "objects/CalendarTime.h"

#include <cstdio>

CalendarTime CalendarTime::parse(const std::string& text) {
    CalendarTime time;
    std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &time.year, &time.month, &time.day, &time.hour,
                &time.minute, &time.second);
    return time;
}
