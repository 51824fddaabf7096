#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "objects/CalendarTime.h"
#include "objects/DishObject.h"
#include "objects/ReceiptObject.h"

#include <optional>
#include <string>

// The statements of the receipts screens and the names of the tables they read. Paid receipts
// live in one pair of tables per year (`orders_2015`, `orders_detail_2015`); receipts of 2012
// and before in the plain `orders` and `orders_detail`. A receipt is always looked up in the
// tables of its own year, never in those of the tablet's clock, so a receipt paid at 23:59 on
// 31 December is still found after midnight.
//
// A year becomes part of a table name only as a number checked here: 2013 up to the year after
// the tablet's current year. Every text value goes through DatabaseUtils::escapeString into a
// quoted literal. A statement that cannot be built safely comes back empty, and the screens
// send nothing.
class ReceiptStatements {
public:
    ReceiptStatements() = delete;

    static constexpr int kFirstYearWithOwnTables = 2013;

    // How a change of payment type records itself in `lichsudoicachthanhtoantien`: the list
    // replaces the history with the one change, the detail screen appends it after a ";".
    enum class History { Replace, Append };

    // The year of the tablet's local clock.
    static int tabletYear();

    // `base` ("orders" or "orders_detail") for `year`: the plain name up to 2012, the name with
    // "_" and the year from 2013 to `currentYear` + 1; empty for any other year (an unknown
    // receipt time, a clock far off).
    static std::string yearTable(const std::string& base, int year, int currentYear);

    // A server date "YYYY-MM-DD" (the answer of kServerDateStatement); nothing when the text is
    // not a real date.
    static std::optional<CalendarTime> parseDate(const std::string& text);

    // The server's date, the start of the day's receipts: the tablet's clock may be off.
    static constexpr const char* kServerDateStatement = "SELECT CURDATE() AS today";
    static constexpr const char* kServerDateColumn = "today";

    // The receipts of `waiter` dated `serverDate`, from that date's year, in the order they were
    // paid (receipt ids of several tablets do not sort by time).
    static std::string todaysReceipts(const std::string& waiter, const CalendarTime& serverDate,
                                      int currentYear);
    // The lines of `receipt`, oldest first.
    static std::string receiptLines(const ReceiptObject& receipt, int currentYear);
    // The receipt's row as it is now: whether it is settled and how it was paid.
    static std::string receiptState(const ReceiptObject& receipt, int currentYear);
    // Sets the payment type of the receipt's row to `newCode`, marks the row as changed and records
    // "<old>-><new>" from the row's own payment code. A receipt settled with the house is left as it
    // is (the statement then matches nothing), also when the screen still shows it unsettled.
    // Amounts, tip and money given stay as they are.
    static std::string changePaymentType(const ReceiptObject& receipt, const std::string& newCode,
                                         History history, int currentYear);

    // One receipt line row (`orders_detail`) as a line with its total worked out.
    static engine::RefPtr<DishObject> receiptLineFromRow(const engine::Row& row);

    // The columns each statement answers.
    static const std::vector<std::string>& receiptColumns();
    static const std::vector<std::string>& lineColumns();
    static const std::vector<std::string>& stateColumns();
};
