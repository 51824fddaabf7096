/*
 * Builds the reads made before a payment. receiptTables() has to be answered first: its year and
 * table list are what highestReceiptNumber() needs, because naming a table that does not exist
 * would make the whole statement fail.
 */
#include "database/PaymentStatements.h"

#include "database/StatementText.h"

#include <cstdio>

std::vector<std::string> PaymentStatements::shop() {
    return statement_text::withColumns("SELECT * FROM thongtincuahang", {"tencuahang"});
}

std::vector<std::string> PaymentStatements::receiptTables() {
    return statement_text::withColumns(
        "SELECT NOW() AS thoigian, YEAR(CURDATE()) AS server_year, (SELECT GROUP_CONCAT(TABLE_NAME "
        "SEPARATOR ',') FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() AND "
        "TABLE_NAME IN ('orders', CONCAT('orders_', YEAR(CURDATE())), 'receipt_numbers')) AS "
        "receipt_tables",
        {"thoigian", "server_year", "receipt_tables"});
}

std::string PaymentStatements::receiptTableOfYear(long long year) {
    if (year <= 2012) {
        return "orders";
    }
    char name[32];
    // 2015 gives orders_2015. Even the longest year fits: 7 characters, 19 digits and the closing
    // zero make 27 of 32.
    std::snprintf(name, sizeof name, "%s_%lld", "orders", year);
    return name;
}

std::string PaymentStatements::highestReceiptNumber(long long serverYear, const std::string& existingTables) {
    // The table name is made here from the number; the server's list only says whether it exists.
    const std::string receipts = receiptTableOfYear(serverYear);
    // Commas at both ends let each name be searched as a whole entry, so `orders` is not found
    // inside `orders_2015`.
    const std::string tables = "," + existingTables + ",";
    std::vector<std::string> highest;
    if (tables.find("," + receipts + ",") != std::string::npos) {
        // Takes the part of the id after its last "-" and compares it as a number; as text, 9999
        // would rank above 10000.
        highest.push_back("(SELECT MAX(CAST(SUBSTRING_INDEX(`id`, '-', -1) AS UNSIGNED)) FROM `" + receipts +
                          "` WHERE `ngaymua` = CURDATE())");
    }
    if (tables.find(",receipt_numbers,") != std::string::npos) {
        highest.push_back("(SELECT MAX(`last_number`) FROM `receipt_numbers` WHERE `ngay` = CURDATE())");
    }
    if (highest.empty()) {
        return {};
    }
    // Nests one GREATEST per source around 0. MAX over no rows is NULL, and GREATEST with a NULL
    // is NULL, so COALESCE turns it into 0. With 41 from the receipts and 43 from the counter the
    // result is 43; before the day's first receipt it is 0.
    std::string greatest = "0";
    for (const std::string& number : highest) {
        greatest = "GREATEST(" + greatest + ", COALESCE(" + number + ", 0))";
    }
    return "SELECT " + greatest + " AS receipt_index, NOW() AS thoigian";
}

const std::vector<std::string>& PaymentStatements::receiptNumberColumns() {
    static const std::vector<std::string> columns = {"receipt_index", "thoigian"};
    return columns;
}
