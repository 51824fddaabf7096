/*
 * Writes the SELECTs for a waiter's day as text and turns their answers into ShiftFigures; running
 * them is the caller's part. Each statement belongs with a column list and a function that reads
 * its rows, and the three agree only through the column aliases. For the receipt figures, kGroups
 * supplies those names to the list and the reader, while the SELECT spells them out again. The
 * dated statements come back empty when the year has no table or the date is out of range, so
 * callers must check for that.
 */
#include "database/ShiftStatements.h"

#include "database/DatabaseUtils.h"
#include "database/ReceiptStatements.h"
#include "objects/Money.h"
#include "objects/RowConversions.h"

#include <cstdio>
#include <utility>

namespace {

std::string quoted(const std::string& text) {
    return "'" + DatabaseUtils::escapeString(text) + "'";
}

// The date written from its checked numbers, never from an answer's text; empty when unknown.
std::string dateLiteral(const CalendarTime& date) {
    if (date.year < 1 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
        return {};
    }
    // The longest int year has ten digits, which makes 18 characters with dashes and quotes, so 40
    // bytes hold every date that passes the check.
    char text[40];
    std::snprintf(text, sizeof text, "'%04d-%02d-%02d'", date.year, date.month, date.day);
    return text;
}

// Amounts become whole cents as soon as they are read, so the figures hold integers.
std::int64_t cents(const engine::Row& row, const std::string& column) {
    return Money::toCents(RowConversions::decimal(row, column));
}

std::int64_t count(const engine::Row& row, const std::string& column) {
    return RowConversions::integer(row, column);
}

// How a receipt row was paid and printed. Print type "None" is cash without a printed receipt;
// a hospitality bill is one printed as such or marked so when it was paid.
constexpr const char* kCash = "`cachtra` = 'TienMat'";
constexpr const char* kCard = "`cachtra` <> 'TienMat'";
// A missing print type counts as 'None', so such a cash receipt falls under "without receipt"
// instead of dropping out of both cash groups.
constexpr const char* kPrinted = "(COALESCE(`loaiin`, 'None') <> 'None')";
// The outer parentheses are needed: group() appends " AND ..." to the condition, which would
// otherwise bind to the second half of the OR only.
constexpr const char* kHospitality = "(COALESCE(`loaiin`, '') = 'BON_BS' OR COALESCE(`bewirtung`, '') = 'Y')";
// COALESCE keeps the test from being NULL; NOT NULL is NULL again, and a row without the mark
// would be neither settled nor unsettled.
constexpr const char* kSettled = "(COALESCE(`dathanhtoantienvoinhanvienchua`, '') = 'Y')";
constexpr const char* kTip = "COALESCE(`tientip`, 0)";
// A receipt written without the money handed over was paid exactly: amount, tip and change.
constexpr const char* kGiven = "COALESCE(`tienkhachdua`, `giatien` + COALESCE(`tientip`, 0) + `tienthoilai`)";

// The count and sum columns of one group: receipts matching `condition`, summing `amount`.
std::string group(const std::string& name, const std::string& condition, const std::string& amount,
                  const std::string& counted) {
    // A condition is worth 1 or 0 in MySQL, so its SUM is a count. `counted` narrows the count
    // only: for "voucher", receipts of 0, 5 and 10 give a count of 2 and a sum of 15.
    return "SUM(" + condition + " AND " + counted + ") AS `" + name + "_count`, SUM(IF(" + condition + ", " +
           amount + ", 0)) AS `" + name + "_sum`";
}

// Ties an alias prefix to the ShiftFigures member it fills; the member pointer lets one loop fill
// every group.
struct GroupColumn {
    const char* name;
    ShiftFigures::Group ShiftFigures::*group;
};
// A new group needs an entry here and a group() call with the same name in receiptFigures(); with
// only one of them, the columns asked for and the columns selected no longer match.
constexpr GroupColumn kGroups[] = {
    {"receipt", &ShiftFigures::all},
    {"cash_receipt", &ShiftFigures::cashWithReceipt},
    {"cash_no_receipt", &ShiftFigures::cashWithoutReceipt},
    {"card", &ShiftFigures::card},
    {"voucher", &ShiftFigures::vouchers},
    {"check", &ShiftFigures::checks},
    {"hospitality", &ShiftFigures::hospitality},
    {"card_tip", &ShiftFigures::cardTips},
    {"change", &ShiftFigures::change},
    {"settled", &ShiftFigures::settled},
    {"unsettled", &ShiftFigures::unsettled},
};

} // namespace

std::string ShiftStatements::openingCash(const std::string& waiter) {
    return "SELECT `tienbandau` FROM `users` WHERE `username` = " + quoted(waiter);
}

void ShiftStatements::applyOpeningCash(const engine::Rows& rows, ShiftFigures& figures) {
    figures.openingCents = rows.empty() ? 0 : cents(rows.front(), "tienbandau");
}

// Aggregates without GROUP BY answer one row even when no receipt matches, so a day without
// receipts needs no statement of its own.
std::string ShiftStatements::receiptFigures(const std::string& waiter, const CalendarTime& serverDate,
                                            int currentYear) {
    const std::string table = ReceiptStatements::yearTable("orders", serverDate.year, currentYear);
    const std::string date = dateLiteral(serverDate);
    if (table.empty() || date.empty()) {
        return {};
    }
    // Stands in for "no condition" where a group takes in every receipt or counts every one it
    // sums.
    const std::string always = "TRUE";
    const std::string cash = kCash;
    const std::string card = kCard;
    const std::string printed = kPrinted;
    const std::string tip = kTip;
    const std::string given = kGiven;
    // Groups overlap on purpose: a card receipt with a tip counts in "receipt", "card" and
    // "card_tip". The cash handed over leaves out vouchers and checks: 50 given with a voucher of
    // 10 adds 40.
    return "SELECT " + group("receipt", always, "`giatien`", always) + ", " +
           group("cash_receipt", cash + " AND " + printed, "`giatien`", always) + ", " +
           group("cash_no_receipt", cash + " AND NOT " + printed, "`giatien`", always) + ", " +
           group("card", card, "`giatien`", always) + ", " +
           group("voucher", always, "`tiengutschein`", "`tiengutschein` <> 0") + ", " +
           group("check", always, "`tiencheck`", "`tiencheck` <> 0") + ", " +
           group("hospitality", kHospitality, "`giatien`", always) + ", " +
           group("card_tip", card, tip, tip + " <> 0") + ", " +
           group("change", cash, "`tienthoilai`", "`tienthoilai` <> 0") + ", " +
           group("settled", kSettled, "`giatien`", always) + ", " +
           group("unsettled", std::string("NOT ") + kSettled, "`giatien`", always) + ", " + "SUM(IF(" + cash +
           ", " + given + " - `tiengutschein` - `tiencheck`, 0)) AS `cash_handed_over` FROM `" + table +
           "` WHERE `nhanvien` = " + quoted(waiter) + " AND `ngaymua` = " + date;
}

void ShiftStatements::applyReceiptFigures(const engine::Rows& rows, ShiftFigures& figures) {
    // Stands in when no row came, since front() on an empty list is undefined; the loop then reads
    // its columns from a row without values.
    const engine::Row empty;
    const engine::Row& row = rows.empty() ? empty : rows.front();
    for (const GroupColumn& column : kGroups) {
        ShiftFigures::Group& target = figures.*(column.group);
        target.count = count(row, std::string(column.name) + "_count");
        target.cents = cents(row, std::string(column.name) + "_sum");
    }
    figures.cashHandedOverCents = cents(row, "cash_handed_over");
}

// The LEFT JOIN keeps an occupied table that has no lines, with a gross of 0. Sorting by name
// length first puts table "2" before "10".
std::string ShiftStatements::openTables(const std::string& waiter) {
    // Lines marked deleted, lines of no portions and course titles are not charged.
    return "SELECT t.`name` AS `name`, t.`giam` AS `giam`, COALESCE(SUM(IF(COALESCE(d.`danhdaubixoa`, '') <> 'Y' "
           "AND d.`soluong` <> 0 AND d.`items_id` <> '1001', d.`thanhtien`, 0)), 0) AS `gross` FROM `table` t "
           "LEFT JOIN `orders_temp` d ON d.`banso` = t.`name` WHERE t.`username` = " +
           quoted(waiter) +
           " AND COALESCE(t.`trangthai`, '') <> 'empty' GROUP BY t.`id`, t.`name`, t.`giam` "
           "ORDER BY LENGTH(t.`name`), t.`name`";
}

// The discount is taken before the single rounding: 1999 cents less 15 per cent is 16.9915, which
// gives 1699.
std::int64_t ShiftStatements::dueCents(std::int64_t grossCents, double discountPercent) {
    return Money::toCents(Money::fromCents(grossCents) * (100 - discountPercent) / 100);
}

void ShiftStatements::applyOpenTables(const engine::Rows& rows, ShiftFigures& figures) {
    // Cleared first, so applying a second answer replaces the tables instead of adding to them.
    figures.openTables.clear();
    for (const engine::Row& row : rows) {
        ShiftFigures::OpenTable table;
        table.name = RowConversions::text(row, "name");
        table.dueCents = dueCents(cents(row, "gross"), RowConversions::decimal(row, "giam"));
        figures.openTables.push_back(std::move(table));
    }
}

// UNION drops duplicates, so a waiter found in several sources appears once; the first SELECT
// names the column `waiter` for all three. The opening-cash time uses a half-open range, from
// midnight of the date up to but not including the next midnight.
std::string ShiftStatements::waitersOfDay(const CalendarTime& serverDate, int currentYear) {
    const std::string table = ReceiptStatements::yearTable("orders", serverDate.year, currentYear);
    const std::string date = dateLiteral(serverDate);
    if (table.empty() || date.empty()) {
        return {};
    }
    return "SELECT `waiter` FROM (SELECT `nhanvien` AS `waiter` FROM `" + table + "` WHERE `ngaymua` = " + date +
           " UNION SELECT `username` FROM `table` WHERE COALESCE(`trangthai`, '') <> 'empty' UNION SELECT "
           "`username` FROM `users` WHERE `tienbandau_thoigian` >= " +
           date + " AND `tienbandau_thoigian` < " + date +
           " + INTERVAL 1 DAY) w WHERE `waiter` IS NOT NULL AND `waiter` <> '' ORDER BY `waiter`";
}

std::vector<std::string> ShiftStatements::waitersFromRows(const engine::Rows& rows) {
    std::vector<std::string> waiters;
    for (const engine::Row& row : rows) {
        std::string name = RowConversions::text(row, "waiter");
        if (!name.empty()) {
            waiters.push_back(std::move(name));
        }
    }
    return waiters;
}

const std::vector<std::string>& ShiftStatements::openingCashColumns() {
    static const std::vector<std::string> columns = {"tienbandau"};
    return columns;
}

const std::vector<std::string>& ShiftStatements::receiptFigureColumns() {
    // Built once, on the first call, from kGroups: eleven groups give a count and a sum each, and
    // the cash handed over makes 23 names.
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names;
        for (const GroupColumn& column : kGroups) {
            names.push_back(std::string(column.name) + "_count");
            names.push_back(std::string(column.name) + "_sum");
        }
        names.push_back("cash_handed_over");
        return names;
    }();
    return columns;
}

// These names must stay equal to the aliases in openTables(), which applyOpenTables() reads by
// name.
const std::vector<std::string>& ShiftStatements::openTableColumns() {
    static const std::vector<std::string> columns = {"name", "giam", "gross"};
    return columns;
}

const std::vector<std::string>& ShiftStatements::waiterColumns() {
    static const std::vector<std::string> columns = {"waiter"};
    return columns;
}
