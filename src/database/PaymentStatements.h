#pragma once

#include <string>
#include <vector>

// The statements the payment screen reads before it pays a table: the shop's name for the
// receipt and the day's highest receipt number, from which the next one follows.
class PaymentStatements {
public:
    PaymentStatements() = delete;

    // The shop's name (`thongtincuahang`).
    static std::vector<std::string> shop();
    // The server's time and year, and which of the tables holding the day's receipt numbers
    // exist (as a list separated by ","): the first receipt of a year creates that year's table.
    static std::vector<std::string> receiptTables();
    // The table of a year's receipts, as the payment writes them: `orders` up to 2012, then
    // `orders_<year>`.
    static std::string receiptTableOfYear(long long year);
    // The day's highest receipt number as `receipt_index` and the server's time, from the
    // answer of receiptTables(): the greater of the payments' counter and the receipts already
    // written (by any tablet or the restaurant's own system), read as a whole number so 10000
    // follows 9999. Empty when neither table exists yet: the first receipt of the year.
    static std::string highestReceiptNumber(long long serverYear, const std::string& existingTables);
    static const std::vector<std::string>& receiptNumberColumns();
};
