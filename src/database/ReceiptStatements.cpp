/*
 * Builds the statements of the receipts screens and turns receipt line rows into dishes. Each
 * statement first gets its table from yearTable(), and a year refused there makes the whole
 * statement empty. The waiter's list uses the year of the server's date, as parseDate() reads it;
 * lines, state and payment changes use the receipt's own year and find their rows by its details
 * link. `currentYear` only sets the upper limit.
 */
#include "database/ReceiptStatements.h"

#include "database/StatementText.h"
#include "objects/RowConversions.h"

#include <cstdio>
#include <ctime>

using statement_text::quoted;

namespace {

// Full centuries are leap years only when divisible by 400: 2000 is one, 1900 is not.
bool isLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

int ReceiptStatements::tabletYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900, so 115 means 2015.
    return local.tm_year + 1900;
}

std::string ReceiptStatements::yearTable(const std::string& base, int year, int currentYear) {
    if (year >= 1 && year < kFirstYearWithOwnTables) {
        return base;
    }
    // Years 1 to 2012 have returned above, so the first test catches zero and negative years. With
    // `currentYear` 2015, 2016 still gets a table name and 2017 gets none.
    if (year < kFirstYearWithOwnTables || year > currentYear + 1) {
        return {};
    }
    char name[64];
    std::snprintf(name, sizeof name, "%s_%i", base.c_str(), year);
    return name;
}

std::optional<CalendarTime> ReceiptStatements::parseDate(const std::string& text) {
    int year = 0;
    int month = 0;
    int day = 0;
    char rest = 0;
    // The extra %c catches text after the day: "2015-02-3x" has ten characters but fills four
    // fields, so it is refused. A short "2015-02-3" fails on its length.
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3) {
        return std::nullopt;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (year < 1 || month < 1 || month > 12 || day < 1) {
        return std::nullopt;
    }
    // The month is checked before it indexes the table. February ends on 29 in 2016 and on 28 in
    // 2015, so 2015-02-29 gives no date.
    const int last = kDays[month - 1] + (month == 2 && isLeapYear(year) ? 1 : 0);
    if (day > last) {
        return std::nullopt;
    }
    CalendarTime date;
    date.year = year;
    date.month = month;
    date.day = day;
    return date;
}

std::string ReceiptStatements::todaysReceipts(const std::string& waiter, const CalendarTime& serverDate,
                                              int currentYear) {
    const std::string table = yearTable("orders", serverDate.year, currentYear);
    // yearTable() checks only the year; a date without a month or day would otherwise search for a
    // day such as 2015-00-00.
    if (table.empty() || serverDate.month < 1 || serverDate.day < 1) {
        return {};
    }
    // The date is written from the checked numbers, never from the answer's text.
    char date[40];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", serverDate.year, serverDate.month, serverDate.day);
    return "SELECT * FROM `" + table + "` WHERE `nhanvien` = " + quoted(waiter) + " AND `ngaymua` = '" +
           date + "' ORDER BY `thoigian` ASC, `id` ASC";
}

std::string ReceiptStatements::receiptLines(const ReceiptObject& receipt, int currentYear) {
    const std::string table = yearTable("orders_detail", receipt.receiptTime.year, currentYear);
    if (table.empty()) {
        return {};
    }
    // The lines are tied to their receipt by `linktodetails`, the same value that finds the
    // receipt's own row in receiptState() and changePaymentType().
    return "SELECT * FROM `" + table + "` WHERE `linktodetails` = " + quoted(receipt.detailsLink) +
           " ORDER BY `thoigian` ASC";
}

std::string ReceiptStatements::receiptState(const ReceiptObject& receipt, int currentYear) {
    const std::string table = yearTable("orders", receipt.receiptTime.year, currentYear);
    if (table.empty()) {
        return {};
    }
    return "SELECT `dathanhtoantienvoinhanvienchua`, `cachtra` FROM `" + table +
           "` WHERE `linktodetails` = " + quoted(receipt.detailsLink);
}

std::string ReceiptStatements::changePaymentType(const ReceiptObject& receipt, const std::string& newCode,
                                                 History history, int currentYear) {
    const std::string table = yearTable("orders", receipt.receiptTime.year, currentYear);
    // An empty code would wipe out how the receipt was paid, so it gives no statement.
    if (table.empty() || newCode.empty()) {
        return {};
    }
    // The history is assigned first: assignments run left to right, so `cachtra` is still the
    // code the receipt was paid with, whatever this tablet last read.
    const std::string entry = "CONCAT(`cachtra`, '->', " + quoted(newCode) + ")";
    // A receipt paid with A and changed to B, then to C, ends with "A->B;B->C" under Append and
    // "B->C" under Replace. CONCAT_WS skips NULL, so NULLIF keeps an empty history from leaving a
    // ";" in front.
    const std::string historyValue =
        history == History::Replace
            ? entry
            : "CONCAT_WS(';', NULLIF(`lichsudoicachthanhtoantien`, ''), " + entry + ")";
    // The settled test is part of the UPDATE itself, so a receipt settled after the last
    // receiptState() read is still left alone.
    return "UPDATE `" + table + "` SET `lichsudoicachthanhtoantien` = " + historyValue +
           ", `cachtra` = " + quoted(newCode) + ", `ladonhangcodoicachthanhtoantien` = 'Y'" +
           " WHERE `linktodetails` = " + quoted(receipt.detailsLink) +
           " AND `dathanhtoantienvoinhanvienchua` <> 'Y'";
}

engine::RefPtr<DishObject> ReceiptStatements::receiptLineFromRow(const engine::Row& row) {
    auto line = DishObject::create();
    line->id = RowConversions::text(row, "id");
    line->name = RowConversions::text(row, "tenhang");
    line->quantity = RowConversions::integer(row, "soluong");
    line->price = RowConversions::decimal(row, "giatien");
    // The column holds a percentage and the dish a fraction: 10 becomes 0.1.
    line->discountRate = RowConversions::decimal(row, "phantramgiam") / 100;
    line->isDeleted = RowConversions::text(row, "danhdaubixoa") == "Y";
    line->itemNumber = RowConversions::text(row, "items_id");
    // Needs quantity, price and discount set above: 2 at 9.50 with 10 percent off make 17.10. A
    // deleted line gets its full total too, so code adding up lines has to look at isDeleted.
    line->lineTotal = line->quantity * line->price * (1 - line->discountRate);
    return line;
}

const std::vector<std::string>& ReceiptStatements::receiptColumns() {
    static const std::vector<std::string> columns = {
        "id",      "banso",         "thoigian", "cachtra",
        "giatien", "linktodetails", "loaiin",   "dathanhtoantienvoinhanvienchua"};
    return columns;
}

// These are the names receiptLineFromRow() reads; a column added there has to be listed here as
// well.
const std::vector<std::string>& ReceiptStatements::lineColumns() {
    static const std::vector<std::string> columns = {"id",           "tenhang",      "soluong", "giatien",
                                                     "phantramgiam", "danhdaubixoa", "items_id"};
    return columns;
}

// Matches the two columns receiptState() selects; change both together.
const std::vector<std::string>& ReceiptStatements::stateColumns() {
    static const std::vector<std::string> columns = {"dathanhtoantienvoinhanvienchua", "cachtra"};
    return columns;
}
