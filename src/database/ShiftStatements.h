#pragma once

#include "core/Rows.h"
#include "objects/CalendarTime.h"
#include "objects/ShiftFigures.h"

#include <string>
#include <vector>

// The statements of the "My shift" screen: one read per group of figures, each answering a
// single row or one row per open table, however many receipts the day has. They only read.
//
// The day is the server's date, and its receipts are read from that date's year table, as the
// receipts list reads them: a receipt paid on 31 December stays in that day. Text values go
// through DatabaseUtils::escapeString into quoted literals; a statement that cannot be built
// safely (a year without receipt tables) comes back empty and nothing is sent.
class ShiftStatements {
public:
    ShiftStatements() = delete;

    // The waiter's opening cash as the cash count recorded it (`users`.`tienbandau`).
    static std::string openingCash(const std::string& waiter);
    static void applyOpeningCash(const engine::Rows& rows, ShiftFigures& figures);

    // Every receipt figure of the waiter's day in one row.
    static std::string receiptFigures(const std::string& waiter, const CalendarTime& serverDate, int currentYear);
    static void applyReceiptFigures(const engine::Rows& rows, ShiftFigures& figures);

    // The occupied tables held by the waiter, one row each with the sum of its charged open lines
    // and its discount, ordered as the overview orders tables.
    static std::string openTables(const std::string& waiter);
    static void applyOpenTables(const engine::Rows& rows, ShiftFigures& figures);

    // Everyone who worked on the date: took a receipt, holds an open table or counted an
    // opening cash that day; sorted by name.
    static std::string waitersOfDay(const CalendarTime& serverDate, int currentYear);
    static std::vector<std::string> waitersFromRows(const engine::Rows& rows);

    // What an open table still comes to: its charged lines' sum less the table's discount in per
    // cent, rounded to the cent once.
    static std::int64_t dueCents(std::int64_t grossCents, double discountPercent);

    // The columns each statement answers.
    static const std::vector<std::string>& openingCashColumns();
    static const std::vector<std::string>& receiptFigureColumns();
    static const std::vector<std::string>& openTableColumns();
    static const std::vector<std::string>& waiterColumns();
};
