#pragma once

#include <array>
#include <cstdint>

namespace engine {

// The coins and notes of the cash drawer, smallest first: the piece's position (the
// ENUM_MONEY_TYPE value of the records), its value in cents, its column in the cash tables
// (`users_tienbandau`, `users_tienbandau_template`) and its icon on the cash count. The
// records, the cash count screen and the executor all read this one table, so a count is
// never sent in one order and stored in another.
struct CashDenomination {
    int piece;
    std::int64_t cents;
    const char* column;
    // Empty for the 500-euro note, which is counted but has no button.
    const char* image;
};

inline constexpr std::array<CashDenomination, 15> CashDenominations{{
    {0, 1, "1cent", "images/icos/ico_cent_1.png"},
    {1, 2, "2cent", "images/icos/ico_cent_2.png"},
    {2, 5, "5cent", "images/icos/ico_cent_5.png"},
    {3, 10, "10cent", "images/icos/ico_cent_10.png"},
    {4, 20, "20cent", "images/icos/ico_cent_20.png"},
    {5, 50, "50cent", "images/icos/ico_cent_50.png"},
    {6, 100, "1eur", "images/icos/ico_euro_1.png"},
    {7, 200, "2eur", "images/icos/ico_euro_2.png"},
    {8, 500, "5eur", "images/icos/ico_euro_5.png"},
    {9, 1000, "10eur", "images/icos/ico_euro_10.png"},
    {10, 2000, "20eur", "images/icos/ico_euro_20.png"},
    {11, 5000, "50eur", "images/icos/ico_euro_50.png"},
    {12, 10000, "100eur", "images/icos/ico_euro_100.png"},
    {13, 20000, "200eur", "images/icos/ico_euro_200.png"},
    {14, 50000, "500eur", ""},
}};

} // namespace engine
