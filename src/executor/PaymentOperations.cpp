#include "executor/PaymentOperations.h"

#include "core/Rounding.h"

#include "executor/MariaDbConnection.h"
#include "executor/OperationParameters.h"
#include "executor/OperationSupport.h"
#include "executor/PreparedStatement.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>

namespace executor {

namespace {

using Values = std::vector<PreparedStatement::Value>;

// Percentages in hundredths: 100 % is 10000.
constexpr std::int64_t WholePercent = 10000;
// The VAT rate the receipt shows on its own line (7 %); every other rate counts to the second.
constexpr std::int64_t ReducedVat = 700;

const std::vector<std::string> PaymentCodes{"TienMat", "EC", "Visa", "Master", "CreditCard"};
const std::vector<std::string> PrintCodes{"BON", "BON_BS"};

bool oneOf(const std::string& text, const std::vector<std::string>& allowed) {
    return std::find(allowed.begin(), allowed.end(), text) != allowed.end();
}

bool digitsOnly(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A whole number as the database holds it, possibly negative.
std::optional<std::int64_t> storedInteger(const std::string& text) {
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    if (!digitsOnly(digits) || digits.size() > 12) {
        return std::nullopt;
    }
    std::int64_t value = std::stoll(digits);
    return negative ? -value : value;
}

// An amount the tablet sends ("%.2f" of a figure that is never negative). The tablet's float
// arithmetic can print a zero change as "-0.00"; that reads as 0, any other negative amount is
// refused.
std::optional<std::int64_t> sentCents(const std::string& text) {
    if (!text.empty() && text[0] == '-') {
        auto value = parseCents(text.substr(1));
        return value && *value == 0 ? std::optional<std::int64_t>(0) : std::nullopt;
    }
    return parseCents(text);
}

// The receipt tables of one year: the plain `orders` and `orders_detail` up to 2012, a pair of
// its own for every later year. The year is a checked integer, and it is the only thing that
// ever becomes part of a table name.
struct ReceiptTables {
    std::string receipts;
    std::string lines;
};

std::optional<ReceiptTables> receiptTablesOf(std::int64_t year) {
    if (year < 1000 || year > 9999) {
        return std::nullopt;
    }
    if (year <= 2012) {
        return ReceiptTables{"orders", "orders_detail"};
    }
    std::string suffix = "_" + std::to_string(year);
    return ReceiptTables{"orders" + suffix, "orders_detail" + suffix};
}

// The server's date and time, read once so that a payment at midnight writes one day
// everywhere (receipt table, receipt id, `ngaymua`, number).
struct ServerDay {
    std::string now;
    std::string today;
    std::string dayMonthYear;
    std::int64_t year = 0;
};

bool readServerDay(MariaDbConnection& connection, ServerDay& day, OperationOutcome& failure) {
    engine::Rows rows;
    if (!run(connection,
             "SELECT NOW() AS `now_time`, CURDATE() AS `today`, DATE_FORMAT(CURDATE(), '%d%m%Y') AS `dmy`, "
             "YEAR(CURDATE()) AS `year`",
             {}, failure, &rows)) {
        return false;
    }
    auto year = rows.empty() ? std::nullopt : storedInteger(text(rows[0], "year"));
    if (!year) {
        failure =
            OperationOutcome::failure(ExecutorCode::StatementFailed, "the server did not tell its date");
        return false;
    }
    day.now = text(rows[0], "now_time");
    day.today = text(rows[0], "today");
    day.dayMonthYear = text(rows[0], "dmy");
    day.year = *year;
    return true;
}

// The names among `names` that are tables of this database.
bool existingTables(MariaDbConnection& connection, const std::vector<std::string>& names,
                    std::vector<std::string>& existing, OperationOutcome& failure) {
    engine::Rows rows;
    Values values(names.begin(), names.end());
    if (!run(connection,
             "SELECT `TABLE_NAME` AS `name` FROM information_schema.`TABLES` WHERE `TABLE_SCHEMA` = "
             "DATABASE() "
             "AND `TABLE_NAME` IN (" +
                 placeholders(names.size()) + ")",
             values, failure, &rows)) {
        return false;
    }
    existing.clear();
    for (const auto& row : rows) {
        existing.push_back(text(row, "name"));
    }
    return true;
}

// The first receipt of a new year creates that year's tables from the plain ones, and a
// database set up before receipt numbers were counted gets its counter. This runs before the
// payment's transaction: creating a table would end a transaction that is open.
bool ensureReceiptTables(MariaDbConnection& connection, const ReceiptTables& tables,
                         OperationOutcome& failure) {
    std::vector<std::string> existing;
    if (!existingTables(connection, {tables.receipts, tables.lines, "receipt_numbers"}, existing, failure)) {
        return false;
    }
    auto missing = [&](const std::string& name) { return !oneOf(name, existing); };
    if (missing(tables.receipts) &&
        !run(connection, "CREATE TABLE IF NOT EXISTS `" + tables.receipts + "` LIKE `orders`", {}, failure)) {
        return false;
    }
    if (missing(tables.lines) &&
        !run(connection, "CREATE TABLE IF NOT EXISTS `" + tables.lines + "` LIKE `orders_detail`", {},
             failure)) {
        return false;
    }
    if (missing("receipt_numbers") &&
        !run(connection,
             "CREATE TABLE IF NOT EXISTS `receipt_numbers` (`ngay` DATE NOT NULL, `last_number` INT NOT NULL "
             "DEFAULT 0, PRIMARY KEY (`ngay`)) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
             {}, failure)) {
        return false;
    }
    return true;
}

// The values of a payment request, checked.
struct Payment {
    std::string table;
    std::string tablet;
    std::string printCode;
    bool hospitality = false;
    std::string user;
    std::string paymentCode;
    std::string guests;
    std::string place;
    std::string delivery;
    std::int64_t given = 0;
    std::int64_t tip = 0;
    std::int64_t change = 0;
    std::int64_t vouchers = 0;
    std::int64_t checks = 0;

    // What the bill came to on the tablet: the money handed over (vouchers and checks
    // included) less the change and the tip. This holds for cash, for card (where an
    // overpayment became tip) and for vouchers above the bill (paid out as change).
    std::int64_t charged() const { return given - change - tip; }
};

std::optional<std::string> readPayment(const PaymentParameters& p, Payment& payment) {
    payment.table = p.table;
    if (payment.table.empty()) {
        return std::string("the table name is empty");
    }
    // The receipt discount is the table's own, read under the lock; the value sent is only
    // checked for its form.
    if (!parsePercentHundredths(p.discount)) {
        return "the receipt discount '" + p.discount + "' is not a percentage from 0 to 100";
    }
    payment.tablet = p.tablet;
    if (payment.tablet.empty() || payment.tablet.size() > 10 ||
        payment.tablet.find('-') != std::string::npos) {
        return "the tablet id '" + payment.tablet + "' must be 1 to 10 characters without '-'";
    }
    if ((p.withoutPrint != "true" && p.withoutPrint != "false") ||
        (p.hospitality != "true" && p.hospitality != "false")) {
        return std::string("the print and hospitality flags must be \"true\" or \"false\"");
    }
    if (!oneOf(p.printType, PrintCodes)) {
        return "the print type '" + p.printType + "' is neither BON nor BON_BS";
    }
    payment.hospitality = p.hospitality == "true";
    payment.printCode = p.withoutPrint == "true" ? "None" : payment.hospitality ? "BON_BS" : p.printType;
    // The receipt number the tablet previewed; the number written is drawn by the payment.
    if (!digitsOnly(p.receiptNumber) || p.receiptNumber.size() > 10) {
        return "the previewed receipt number '" + p.receiptNumber + "' is not a number";
    }
    payment.user = p.user;
    if (payment.user.empty()) {
        return std::string("the user name is empty");
    }
    payment.paymentCode = p.paymentCode;
    if (!oneOf(payment.paymentCode, PaymentCodes)) {
        return "the payment type '" + payment.paymentCode + "' is not known";
    }
    payment.guests = p.guestCount;
    payment.place = p.place;
    payment.delivery = p.deliveryPerson;
    const char* names[] = {"money handed over", "tip", "change", "voucher total", "restaurant check total"};
    const std::string* sent[] = {&p.given, &p.tip, &p.change, &p.vouchers, &p.checks};
    std::int64_t* amounts[] = {&payment.given, &payment.tip, &payment.change, &payment.vouchers,
                               &payment.checks};
    for (std::size_t i = 0; i < 5; ++i) {
        auto value = sentCents(*sent[i]);
        if (!value) {
            return std::string("the ") + names[i] + " '" + *sent[i] +
                   "' is not an amount of euros with at most two decimals";
        }
        *amounts[i] = *value;
    }
    if (payment.given < payment.vouchers + payment.checks) {
        return std::string("the money handed over is less than the vouchers and checks it includes");
    }
    if (payment.charged() < 0) {
        return std::string("the change and the tip are more than the money handed over");
    }
    return std::nullopt;
}

// One open line as the payment reads it.
struct OpenLine {
    std::string id;
    std::int64_t quantity = 0;
    std::int64_t totalCents = 0;
    std::int64_t vatHundredths = 0;
    bool counts = false;
};

constexpr const char* LineColumns = "`id`, `items_id`, `soluong`, `thanhtien`, `thue`, `danhdaubixoa`";

std::optional<OpenLine> readLine(const engine::Row& row) {
    OpenLine line;
    line.id = text(row, "id");
    auto quantity = storedInteger(text(row, "soluong"));
    auto total = parseSignedCents(text(row, "thanhtien"));
    auto vat = parsePercentHundredths(text(row, "thue"));
    if (line.id.empty() || !quantity || !total || !vat) {
        return std::nullopt;
    }
    line.quantity = *quantity;
    line.totalCents = *total;
    line.vatHundredths = *vat;
    // Lines marked deleted, lines of no portions and course titles are kept on the receipt
    // for the record but are not charged, as the tablet shows them.
    line.counts = text(row, "danhdaubixoa") != "Y" && line.quantity != 0 && text(row, "items_id") != "1001";
    return line;
}

// What a set of lines comes to after the table's discount: the exact amount in ten-thousandths
// of a cent and the VAT it contains, in cents.
struct Bill {
    __int128 exactDue = 0;
    std::int64_t vatReduced = 0;
    std::int64_t vatOther = 0;
};

constexpr __int128 ExactUnitsPerCent = WholePercent;

Bill billOf(const std::vector<OpenLine>& lines, std::int64_t discountHundredths) {
    std::map<std::int64_t, std::int64_t> grossByVat;
    for (const OpenLine& line : lines) {
        if (line.counts) {
            grossByVat[line.vatHundredths] += line.totalCents;
        }
    }
    Bill bill;
    for (const auto& [vat, gross] : grossByVat) {
        __int128 net = static_cast<__int128>(gross) * (WholePercent - discountHundredths);
        bill.exactDue += net;
        // Prices include VAT: the VAT contained in net is net x t / (100 % + t).
        auto contained = static_cast<std::int64_t>(
            engine::roundedDivision(net * vat, (WholePercent + vat) * ExactUnitsPerCent));
        (vat == ReducedVat ? bill.vatReduced : bill.vatOther) += contained;
    }
    return bill;
}

// The tablet's amount is right when it is the exact amount rounded to a cent (either way when
// the exact amount lies between two cents: the tablet rounds float figures).
bool chargedRight(std::int64_t charged, const Bill& bill) {
    __int128 difference = static_cast<__int128>(charged) * ExactUnitsPerCent - bill.exactDue;
    return difference > -ExactUnitsPerCent && difference < ExactUnitsPerCent;
}

// Draws the next receipt number of the day for all tablets: the day's counter row stays locked
// until the receipt is written, and the number also stays above every receipt of the day that
// is already there (written before the counter existed, or by the restaurant's own system).
std::optional<std::int64_t> drawReceiptNumber(MariaDbConnection& connection, const ReceiptTables& tables,
                                              const ServerDay& day, OperationOutcome& failure) {
    // Inserting or matching the row takes its exclusive lock at once, so two payments never
    // both hold a shared lock they then both wait to raise.
    if (!run(connection,
             "INSERT INTO `receipt_numbers` (`ngay`, `last_number`) VALUES (?, 0) "
             "ON DUPLICATE KEY UPDATE `last_number` = `last_number`",
             {day.today}, failure)) {
        return std::nullopt;
    }
    engine::Rows counter;
    engine::Rows written;
    if (!run(connection, "SELECT `last_number` FROM `receipt_numbers` WHERE `ngay` = ? FOR UPDATE",
             {day.today}, failure, &counter) ||
        !run(connection,
             "SELECT MAX(CAST(SUBSTRING_INDEX(`id`, '-', -1) AS UNSIGNED)) AS `last_number` FROM `" +
                 tables.receipts + "` WHERE `ngaymua` = ? LOCK IN SHARE MODE",
             {day.today}, failure, &written)) {
        return std::nullopt;
    }
    std::int64_t last = 0;
    for (const engine::Rows* rows : {&counter, &written}) {
        if (!rows->empty()) {
            last = std::max(last, storedInteger(text(rows->front(), "last_number")).value_or(0));
        }
    }
    std::int64_t next = last + 1;
    if (!run(connection, "UPDATE `receipt_numbers` SET `last_number` = ? WHERE `ngay` = ?",
             {std::to_string(next), day.today}, failure)) {
        return std::nullopt;
    }
    return next;
}

std::string receiptNumberText(std::int64_t number) {
    std::string text = std::to_string(number);
    return std::string(text.size() < 4 ? 4 - text.size() : 0, '0') + text;
}

// What pay() does once the table is locked.
OperationOutcome payOnLockedTable(MariaDbConnection& connection, const Payment& payment,
                                  const std::vector<std::int64_t>* listed, const ServerDay& day,
                                  const ReceiptTables& receiptTables, const TableState& table) {
    OperationOutcome failure;
    auto discount = parsePercentHundredths(table.discount.value_or(""));
    if (!discount) {
        return OperationOutcome::nothingChanged();
    }

    // The lines as they are now that the table is ours: a line another tablet paid, moved or
    // added meanwhile shows here.
    engine::Rows rows;
    if (!lockLines(connection, payment.table, {listed ? *listed : std::vector<std::int64_t>{}, std::nullopt},
                   LineColumns, failure, rows)) {
        return failure;
    }
    // Nothing left to pay (paid already, by this tablet's earlier try or by another), or a
    // listed line that is no longer open at this table.
    if (rows.empty() || (listed && rows.size() != listed->size())) {
        return OperationOutcome::nothingChanged();
    }
    std::vector<OpenLine> lines;
    for (const auto& row : rows) {
        auto line = readLine(row);
        if (!line) {
            return OperationOutcome::nothingChanged();
        }
        lines.push_back(*line);
    }
    Bill bill = billOf(lines, *discount);
    if (!chargedRight(payment.charged(), bill)) {
        return OperationOutcome::nothingChanged();
    }

    auto number = drawReceiptNumber(connection, receiptTables, day, failure);
    if (!number) {
        return failure;
    }
    std::string numberText = receiptNumberText(*number);
    std::string receiptId = payment.tablet + "-" + day.dayMonthYear + "-" + numberText;
    std::string charged = centsText(payment.charged());
    if (!run(connection,
             "INSERT INTO `" + receiptTables.receipts +
                 "` (`id`, `ngaymua`, `nhanvien`, `banso`, `thoigian`, `cachtra`, `giatien`, `tienkhachdua`, "
                 "`tientip`, `phantramgiam`, `tablet`, `linktodetails`, `loaiin`, `tienthoilai`, "
                 "`tiengutschein`, "
                 "`tiencheck`, `bewirtung`, `thue7`, `thue19`, `sokhachhang`, `taichohaymangve`, "
                 "`nguoigiaohang`) "
                 "VALUES (" +
                 placeholders(22) + ")",
             {receiptId,
              day.today,
              payment.user,
              payment.table,
              day.now,
              payment.paymentCode,
              charged,
              centsText(payment.given),
              centsText(payment.tip),
              centsText(*discount),
              payment.tablet,
              receiptId,
              payment.printCode,
              centsText(payment.change),
              centsText(payment.vouchers),
              centsText(payment.checks),
              std::string(payment.hospitality ? "Y" : "N"),
              centsText(bill.vatReduced),
              centsText(bill.vatOther),
              payment.guests,
              payment.place,
              payment.delivery},
             failure)) {
        return failure;
    }

    Values lineIds;
    for (const OpenLine& line : lines) {
        lineIds.emplace_back(line.id);
    }
    Values copyValues{receiptId};
    copyValues.insert(copyValues.end(), lineIds.begin(), lineIds.end());
    std::uint64_t copied = 0;
    std::uint64_t removed = 0;
    if (!run(connection,
             "INSERT INTO `" + receiptTables.lines +
                 "` (`linktodetails`, `id`, `items_id`, `tenhang`, `soluong`, `giatien`, `phantramgiam`, "
                 "`thue`, "
                 "`danhdaubixoa`, `thoigian`, `thanhtien`) SELECT ?, `id`, `items_id`, `tenhang`, `soluong`, "
                 "`giatien`, `phantramgiam`, `thue`, `danhdaubixoa`, `thoigian`, `thanhtien` FROM "
                 "`orders_temp` "
                 "WHERE `id` IN (" +
                 placeholders(lineIds.size()) + ") ORDER BY `thoigian`, `id`",
             copyValues, failure, nullptr, &copied) ||
        !run(connection, "DELETE FROM `orders_temp` WHERE `id` IN (" + placeholders(lineIds.size()) + ")",
             lineIds, failure, nullptr, &removed)) {
        return failure;
    }
    if (copied != lines.size() || removed != lines.size()) {
        return OperationOutcome::failure(ExecutorCode::StatementFailed,
                                         "the paid lines changed while the table was locked");
    }

    // The table is free once no open line is left on it. Lines cancelled earlier are not open:
    // when only they are left, the last part's receipt takes them along, struck out, as paying the
    // whole table would, so the table does not stay busy with lines nobody can pay.
    engine::Rows left;
    if (listed &&
        !run(connection,
             "SELECT `id` FROM `orders_temp` WHERE `banso` = ? AND `danhdaubixoa` <> 'Y' LIMIT 1 FOR UPDATE",
             {payment.table}, failure, &left)) {
        return failure;
    }
    if (listed && left.empty() &&
        (!run(
             connection,
             "INSERT INTO `" + receiptTables.lines +
                 "` (`linktodetails`, `id`, `items_id`, `tenhang`, `soluong`, `giatien`, `phantramgiam`, "
                 "`thue`, `danhdaubixoa`, `thoigian`, `thanhtien`) SELECT ?, `id`, `items_id`, `tenhang`, "
                 "`soluong`, `giatien`, `phantramgiam`, `thue`, `danhdaubixoa`, `thoigian`, `thanhtien` FROM "
                 "`orders_temp` WHERE `banso` = ? AND `danhdaubixoa` = 'Y' ORDER BY `thoigian`, `id`",
             {receiptId, payment.table}, failure) ||
         !run(connection, "DELETE FROM `orders_temp` WHERE `banso` = ? AND `danhdaubixoa` = 'Y'",
              {payment.table}, failure))) {
        return failure;
    }
    bool freed = left.empty();
    if (freed && !freeTableRow(connection, table.id, failure)) {
        return failure;
    }
    return OperationOutcome::answer({{{"id", receiptId},
                                      {"receipt_number", numberText},
                                      {"linktodetails", receiptId},
                                      {"giatien", charged},
                                      {"banso", payment.table},
                                      {"table_free", freed ? "Y" : "N"}}});
}

// Kinds 17 and 18: pays the table's open lines (listed == nullptr) or exactly the listed ones.
OperationOutcome pay(const OperationRequest& request, const Payment& payment,
                     const std::vector<std::int64_t>* listed) {
    MariaDbConnection& connection = request.connection;
    OperationOutcome failure;
    ServerDay day;
    if (!readServerDay(connection, day, failure)) {
        return failure;
    }
    auto tables = receiptTablesOf(day.year);
    if (!tables) {
        return OperationOutcome::failure(ExecutorCode::StatementFailed, "the server's year " +
                                                                            std::to_string(day.year) +
                                                                            " has no receipt tables");
    }
    if (!ensureReceiptTables(connection, *tables, failure)) {
        return failure;
    }

    return onLockedTable(request, payment.table, "the payment", [&](const TableState& table) {
        return payOnLockedTable(connection, payment, listed, day, *tables, table);
    });
}

// The column names of `orders_temp` that a split copies, quoted; the key is drawn anew.
bool copiedLineColumns(MariaDbConnection& connection, std::vector<std::string>& columns,
                       OperationOutcome& failure) {
    engine::Rows rows;
    if (!run(connection,
             "SELECT `COLUMN_NAME` AS `name` FROM information_schema.`COLUMNS` WHERE `TABLE_SCHEMA` = "
             "DATABASE() "
             "AND `TABLE_NAME` = 'orders_temp' AND `IS_GENERATED` = 'NEVER' ORDER BY `ORDINAL_POSITION`",
             {}, failure, &rows)) {
        return false;
    }
    columns.clear();
    for (const auto& row : rows) {
        std::string name = text(row, "name");
        if (name.empty() || name == "id") {
            continue;
        }
        std::string quoted = "`";
        for (char c : name) {
            quoted += c == '`' ? std::string("``") : std::string(1, c);
        }
        columns.push_back(quoted + "`");
    }
    return true;
}

} // namespace

// Kind 17: the seventeen payment values.
OperationOutcome payTable(const OperationRequest& request, const std::vector<std::string>& params) {
    PaymentParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    Payment payment;
    if (auto problem = readPayment(p, payment)) {
        return request.invalid(*problem);
    }
    return pay(request, payment, nullptr);
}

// Kind 18: the seventeen payment values, then the ids of the lines to pay. Empty entries stand
// for rows the tablet shows without a line of their own (sub-lines, vouchers, checks).
OperationOutcome payLines(const OperationRequest& request, const std::vector<std::string>& params) {
    PayPartParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    Payment payment;
    if (auto problem = readPayment(p.payment, payment)) {
        return request.invalid(*problem);
    }
    std::vector<std::string> named;
    std::copy_if(p.lineIds.begin(), p.lineIds.end(), std::back_inserter(named),
                 [](const std::string& id) { return !id.empty(); });
    auto ids = readIds(named, 0);
    if (!ids) {
        return request.invalid("the lines to pay must be given by their ids, at least one");
    }
    return pay(request, payment, &*ids);
}

// Kind 19: print type, receipt link and optionally "Y". Marks the receipt for the restaurant's
// printer; a receipt the waiter has settled with the house is marked only when "Y" says so (the
// receipt detail's reprint).
OperationOutcome reprintReceipt(const OperationRequest& request, const std::vector<std::string>& params) {
    ReprintReceiptParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    const std::string& printCode = p.printType;
    const std::string& link = p.receiptLink;
    if (!oneOf(printCode, PrintCodes)) {
        return request.invalid("the print type '" + printCode + "' is neither BON nor BON_BS");
    }
    if (link.empty()) {
        return request.invalid("the receipt link is empty");
    }
    MariaDbConnection& connection = request.connection;
    OperationOutcome failure;
    ServerDay day;
    if (!readServerDay(connection, day, failure)) {
        return failure;
    }
    // Where the receipt can be: the year its id names ("<tablet>-<DDMMYYYY>-<number>"), this
    // year and last year (a receipt paid before midnight on 31 December).
    std::vector<std::int64_t> years;
    std::size_t first = link.find('-');
    std::size_t last = link.rfind('-');
    if (first != std::string::npos && last > first && last - first == 9 &&
        digitsOnly(link.substr(first + 1, 8))) {
        years.push_back(std::stoll(link.substr(first + 5, 4)));
    }
    years.push_back(day.year);
    years.push_back(day.year - 1);
    std::vector<std::string> candidates;
    for (std::int64_t year : years) {
        auto tables = receiptTablesOf(year);
        if (tables && year <= day.year && !oneOf(tables->receipts, candidates)) {
            candidates.push_back(tables->receipts);
        }
    }
    std::vector<std::string> existing;
    if (!existingTables(connection, candidates, existing, failure)) {
        return failure;
    }

    return inTransaction(request, "the reprint", [&] {
        for (const std::string& table : candidates) {
            if (!oneOf(table, existing)) {
                continue;
            }
            engine::Rows receipts;
            if (!run(connection,
                     "SELECT `id`, `dathanhtoantienvoinhanvienchua` AS `settled` FROM `" + table +
                         "` WHERE `linktodetails` = ? FOR UPDATE",
                     {link}, failure, &receipts)) {
                return failure;
            }
            if (receipts.empty()) {
                continue;
            }
            for (const auto& receipt : receipts) {
                if (text(receipt, "settled") == "Y" && !p.settledToo) {
                    return OperationOutcome::nothingChanged();
                }
            }
            std::uint64_t changed = 0;
            const std::string unsettledOnly = p.settledToo ? "" : " AND `dathanhtoantienvoinhanvienchua` <> 'Y'";
            if (!run(connection,
                     "UPDATE `" + table + "` SET `loaiin` = ?, `inlai` = 'Y' WHERE `linktodetails` = ?" +
                         unsettledOnly,
                     {printCode, link}, failure, nullptr, &changed)) {
                return failure;
            }
            if (changed == 0) {
                return OperationOutcome::nothingChanged();
            }
            return OperationOutcome::answer(
                {{{"id", text(receipts[0], "id")}, {"linktodetails", link}, {"loaiin", printCode}}});
        }
        return OperationOutcome::nothingChanged();
    });
}

// Kind 20: table name, tablet id, count, then per line its id, the quantity that stays and the
// quantity paid now. Each line keeps the portions that stay; a new line with the same dish,
// prices, discount, extras, spices and notes takes the others, with its share of the line's
// total, so paying in parts comes to what paying at once would, to the cent.
OperationOutcome splitLines(const OperationRequest& request, const std::vector<std::string>& params) {
    SplitLinesParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    const std::string& tableName = p.table;
    if (tableName.empty() || p.tablet.empty()) {
        return request.invalid("the table name and the tablet id must not be empty");
    }
    struct Split {
        std::int64_t id;
        std::int64_t stays;
        std::int64_t moves;
    };
    std::vector<Split> splits;
    for (const SplitLinesParameters::Line& sent : p.lines) {
        auto id = parseId(sent.lineId);
        auto stays = parseCount(sent.stays);
        auto moves = parseCount(sent.moves);
        if (!id || !stays || !moves || *stays < 1 || *moves < 1) {
            return request.invalid(
                "line " + std::to_string(splits.size()) +
                ": the id and both quantities must be whole numbers, the quantities at least 1");
        }
        if (std::any_of(splits.begin(), splits.end(), [&](const Split& s) { return s.id == *id; })) {
            return request.invalid("line " + sent.lineId + " is named twice");
        }
        splits.push_back({*id, *stays, *moves});
    }

    MariaDbConnection& connection = request.connection;
    OperationOutcome failure;
    std::vector<std::string> columns;
    if (!copiedLineColumns(connection, columns, failure)) {
        return failure;
    }
    return onLockedTable(request, tableName, "the split", [&](const TableState&) {
        std::vector<std::int64_t> ids;
        for (const Split& split : splits) {
            ids.push_back(split.id);
        }
        engine::Rows rows;
        if (!lockLines(connection, tableName, {ids, std::nullopt}, LineColumns, failure, rows)) {
            return failure;
        }
        std::map<std::string, OpenLine> found;
        for (const auto& row : rows) {
            auto line = readLine(row);
            if (!line) {
                return OperationOutcome::nothingChanged();
            }
            // A deleted line is not split: it is never charged.
            if (text(row, "danhdaubixoa") == "Y") {
                return OperationOutcome::nothingChanged();
            }
            found[line->id] = *line;
        }

        // The copy names every column but the key; quantity and total are the moved part's.
        std::string insertColumns;
        std::string selectColumns;
        std::vector<std::string> replaced;
        for (const std::string& column : columns) {
            bool isReplaced = column == "`soluong`" || column == "`thanhtien`";
            insertColumns += (insertColumns.empty() ? "" : ", ") + column;
            selectColumns += (selectColumns.empty() ? "" : ", ") + (isReplaced ? std::string("?") : column);
            if (isReplaced) {
                replaced.push_back(column);
            }
        }
        if (replaced.size() != 2) {
            return OperationOutcome::failure(ExecutorCode::StatementFailed,
                                             "the open lines have no quantity or total to split");
        }
        PreparedStatement::PrepareError prepareError;
        auto copyStatement =
            PreparedStatement::create(connection.handle(),
                                      "INSERT INTO `orders_temp` (" + insertColumns + ") SELECT " +
                                          selectColumns + " FROM `orders_temp` WHERE `id` = ?",
                                      &prepareError);
        if (!copyStatement) {
            return connection.failureFor("preparing a statement", prepareError.number, prepareError.text);
        }

        engine::Rows answer;
        for (std::size_t index = 0; index < splits.size(); ++index) {
            const Split& split = splits[index];
            auto it = found.find(std::to_string(split.id));
            // A line that is gone, at another table, or whose quantity changed since the tablet
            // read it is not split on a guess.
            if (it == found.end() || it->second.quantity != split.stays + split.moves) {
                return OperationOutcome::nothingChanged();
            }
            const OpenLine& line = it->second;
            auto movedTotal = static_cast<std::int64_t>(
                engine::roundedDivision(static_cast<__int128>(line.totalCents) * split.moves, line.quantity));
            std::string moves = std::to_string(split.moves);
            std::string movedText = centsText(movedTotal);
            std::string staysText = centsText(line.totalCents - movedTotal);
            std::uint64_t changed = 0;
            if (!run(connection, "UPDATE `orders_temp` SET `soluong` = ?, `thanhtien` = ? WHERE `id` = ?",
                     {std::to_string(split.stays), staysText, line.id}, failure, nullptr, &changed)) {
                return failure;
            }
            Values copy;
            for (const std::string& column : replaced) {
                copy.emplace_back(column == "`soluong`" ? moves : movedText);
            }
            copy.emplace_back(line.id);
            if (!copyStatement->execute(copy)) {
                return connection.failureFor("a statement", copyStatement->errorNumber(),
                                             copyStatement->errorText());
            }
            if (!stillInTransaction(connection, failure)) {
                return failure;
            }
            if (changed != 1 || copyStatement->affectedRows() != 1) {
                return OperationOutcome::failure(ExecutorCode::StatementFailed,
                                                 "line " + line.id + " changed while the table was locked");
            }
            answer.push_back({{"index", std::to_string(index)},
                              {"id", std::to_string(copyStatement->insertId())},
                              {"source_id", line.id},
                              {"soluong", moves},
                              {"thanhtien", movedText},
                              {"remaining_thanhtien", staysText}});
        }
        return OperationOutcome::answer(std::move(answer));
    });
}

} // namespace executor
