#include "executor/OrderLineOperations.h"

#include "executor/MariaDbConnection.h"
#include "executor/OperationSupport.h"
#include "executor/PreparedStatement.h"
#include "executor/RequestKind.h"
#include "executor/Transaction.h"

#include <array>
#include <cstdint>
#include <optional>

namespace executor {

namespace {

// Item numbers with a meaning of their own: a course-title line and a dish not on the menu.
const std::string CourseTitleItem = "1001";
const std::string FreeDishItem = "1003";

// Guest positions run from 0 (the whole table) through the seats to the spare chairs.
constexpr std::int64_t MaxGuestPosition = 999;
// The most portions one line may hold; far above any table's order, far below what would
// overflow the stored line total.
constexpr std::int64_t MaxQuantity = 9999;
// The largest line total `orders_temp`.`thanhtien` holds, in cents.
constexpr std::int64_t MaxLineTotalCents = 999999999999;

// The three sizes of a menu item in the order the tablet names them.
constexpr std::array<const char*, 3> SizeCodes{"Lon", "Trung", "Nho"};

enum class Place { EatIn, TakeAway };

constexpr int kindNumber(RequestKind kind) {
    return static_cast<int>(kind);
}

std::optional<Place> parsePlace(const std::string& text) {
    if (text == "TaiCho") {
        return Place::EatIn;
    }
    if (text == "MangVe") {
        return Place::TakeAway;
    }
    return std::nullopt;
}

const char* placeText(Place place) {
    return place == Place::EatIn ? "TaiCho" : "MangVe";
}

std::string valueOf(const engine::Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

// The price column of a menu item for one size (1 to 3) and place.
std::string priceColumn(int size, Place place) {
    return std::string(place == Place::EatIn ? "giale" : "gialemangve") + std::to_string(size);
}

// The size a line of `item` is served in: the one asked for, when the item sells it at that
// place; without a size code the item's only size, or its first (at 0.00) when it has no
// price at all. nullopt when the size is not sold there or must still be chosen.
std::optional<int> chooseSize(const engine::Row& item, Place place, const std::string& code) {
    if (!code.empty()) {
        for (int size = 1; size <= 3; ++size) {
            if (code == SizeCodes[size - 1]) {
                auto price = parseSignedCents(valueOf(item, priceColumn(size, place)));
                return price && *price != 0 ? std::optional(size) : std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<int> only;
    int offered = 0;
    for (int size = 1; size <= 3; ++size) {
        auto price = parseSignedCents(valueOf(item, priceColumn(size, place)));
        if (price && *price != 0) {
            only = size;
            ++offered;
        }
    }
    if (offered == 0) {
        return 1;
    }
    return offered == 1 ? only : std::nullopt;
}

// The locked row of a restaurant table. `round` (`dotdat`) counts the rounds of ordering
// since the table was opened.
struct TableState {
    std::string id;
    std::string name;
    bool free = false;
    std::int64_t round = 0;
};

std::optional<TableState> readTable(const engine::Rows& tableRow) {
    if (tableRow.empty()) {
        return std::nullopt;
    }
    const engine::Row& row = tableRow.front();
    TableState state;
    state.id = valueOf(row, "id");
    state.name = valueOf(row, "name");
    state.free = valueOf(row, "trangthai") == "empty";
    state.round = parseCount(valueOf(row, "dotdat")).value_or(0);
    return state;
}

// Whether `table` has a line not marked deleted (with `unsentOnly`, one not yet sent to the
// kitchen either). A plain read: every operation that changes a table's lines holds the
// table's row, and the read sees what was committed before that lock was taken. Locking the
// range instead would also lock the gap next to a neighbouring table's lines, so two tablets
// on two tables could block each other.
bool hasOpenLine(MariaDbConnection& connection, const std::string& tableName, bool unsentOnly, bool& found,
                 OperationOutcome& failure) {
    engine::Rows rows;
    if (!run(connection,
             std::string("SELECT `id` FROM `orders_temp` WHERE `banso` = ? AND `danhdaubixoa` <> 'Y'") +
                 (unsentOnly ? " AND `daprintchua` <> 'Y'" : "") + " LIMIT 1",
             {tableName}, failure, &rows)) {
        return false;
    }
    found = !rows.empty();
    return true;
}

// Opens a free table for `waiter` on `tablet`, or brings an open one to the round a new line
// joins, and returns that round (nullopt after a failure). A table opened by the line starts
// round 1; on a table whose open lines were all sent to the kitchen, a new line starts the
// next round; otherwise it joins the round not sent yet. The table is already locked.
std::optional<std::int64_t> openForNewLine(MariaDbConnection& connection, const TableState& table,
                                           const std::string& waiter, const std::string& tablet,
                                           OperationOutcome& failure) {
    if (table.free) {
        if (!run(connection,
                 "UPDATE `table` SET `trangthai` = 'occupied', `username` = ?, `thoigian` = NOW(), "
                 "`tablet` = ?, `dotdat` = 1, `is_selling_on_tablet` = 'Y' WHERE `id` = ?",
                 {waiter, tablet, table.id}, failure)) {
            return std::nullopt;
        }
        return 1;
    }
    bool unsent = false;
    if (!hasOpenLine(connection, table.name, true, unsent, failure)) {
        return std::nullopt;
    }
    std::int64_t round = table.round < 1 ? 1 : (unsent ? table.round : table.round + 1);
    // A table someone opened without an owner gets the waiter who orders on it.
    if (!run(connection,
             "UPDATE `table` SET `dotdat` = ?, `is_selling_on_tablet` = 'Y', "
             "`username` = IF(`username` = '', ?, `username`) WHERE `id` = ?",
             {std::to_string(round), waiter, table.id}, failure)) {
        return std::nullopt;
    }
    return round;
}

// After lines were deleted or cancelled: a table without any line that is not marked deleted
// is free again, ready for the next guests. Sets `nowFree` accordingly.
bool freeTableWithoutOpenLines(MariaDbConnection& connection, const TableState& table, bool& nowFree,
                               OperationOutcome& failure) {
    bool open = false;
    if (!hasOpenLine(connection, table.name, false, open, failure)) {
        return false;
    }
    nowFree = !open;
    if (!nowFree) {
        return true;
    }
    return freeTableRow(connection, table.id, failure);
}

// Which lines an operation may change.
enum class LineState { Unsent, Sent };

// Locks the lines `ids` of `table` and checks that every one of them exists there, is not
// marked deleted, is in `state` and, for operations on prices and quantities, is not a
// course title. False in `usable` when any is not: the whole request then changes nothing.
bool lockLines(MariaDbConnection& connection, const TableState& table, const std::vector<std::int64_t>& ids,
               LineState state, bool dishesOnly, engine::Rows& lines, bool& usable,
               OperationOutcome& failure) {
    std::vector<PreparedStatement::Value> values{table.name};
    for (std::int64_t id : ids) {
        values.emplace_back(std::to_string(id));
    }
    if (!run(connection,
             "SELECT `id`, `items_id`, `soluong`, `orig_price_from_item`, `orig_price_no_extra`, `giatien`, "
             "`phantramgiam`, `thanhtien`, `daprintchua`, `danhdaubixoa`, `kichco`, `taichohaymangve` "
             "FROM `orders_temp` "
             "WHERE `banso` = ? AND `id` IN (" +
                 placeholders(ids.size()) + ") ORDER BY `id` FOR UPDATE",
             values, failure, &lines)) {
        return false;
    }
    usable = lines.size() == ids.size();
    for (const engine::Row& line : lines) {
        bool sent = valueOf(line, "daprintchua") == "Y";
        if (valueOf(line, "danhdaubixoa") == "Y" || sent != (state == LineState::Sent) ||
            (dishesOnly && valueOf(line, "items_id") == CourseTitleItem)) {
            usable = false;
        }
    }
    return true;
}

// The money of one stored line, in cents and hundredths of a percent.
struct LineMoney {
    std::int64_t quantity = 0;
    std::int64_t itemPrice = 0;
    std::int64_t priceAlone = 0;
    std::int64_t unitPrice = 0;
    std::int64_t discount = 0;
    // What the line's extras and spices add to the dish's own price.
    std::int64_t extras() const { return unitPrice - priceAlone; }
};

std::optional<LineMoney> readMoney(const engine::Row& line) {
    auto quantity = parseCount(valueOf(line, "soluong"));
    auto itemPrice = parseSignedCents(valueOf(line, "orig_price_from_item"));
    auto priceAlone = parseSignedCents(valueOf(line, "orig_price_no_extra"));
    auto unitPrice = parseSignedCents(valueOf(line, "giatien"));
    auto discount = parsePercentHundredths(valueOf(line, "phantramgiam"));
    if (!quantity || !itemPrice || !priceAlone || !unitPrice || !discount) {
        return std::nullopt;
    }
    return LineMoney{*quantity, *itemPrice, *priceAlone, *unitPrice, *discount};
}

// Writes the prices, quantity and discount of one line with its total worked out anew.
bool writeMoney(MariaDbConnection& connection, const std::string& lineId, const LineMoney& money,
                OperationOutcome& failure, std::string& total) {
    std::int64_t cents = lineTotalCents(money.quantity, money.unitPrice, money.discount);
    total = centsText(cents);
    return run(
        connection,
        "UPDATE `orders_temp` SET `soluong` = ?, `orig_price_from_item` = ?, `orig_price_no_extra` = ?, "
        "`giatien` = ?, `phantramgiam` = ?, `thanhtien` = ? WHERE `id` = ?",
        {std::to_string(money.quantity), centsText(money.itemPrice), centsText(money.priceAlone),
         centsText(money.unitPrice), centsText(money.discount), total, lineId},
        failure);
}

bool totalFits(const LineMoney& money) {
    std::int64_t total = lineTotalCents(money.quantity, money.unitPrice, money.discount);
    return total <= MaxLineTotalCents && total >= -MaxLineTotalCents;
}

// The values every new line carries, read from the tablet's request.
struct NewLine {
    std::string tableName;
    std::string tablet;
    std::string guestCount;
    std::string waiter;
    std::string deliveryPerson;
    std::string guestPosition;
};

std::optional<std::string> readCommon(const std::vector<std::string>& params, std::size_t table,
                                      std::size_t tablet, std::size_t batch, std::size_t guests,
                                      std::size_t waiter, std::size_t delivery, std::size_t rowCount,
                                      std::size_t position, NewLine& line) {
    if (params[table].empty()) {
        return std::string("the table name is empty");
    }
    if (params[waiter].empty()) {
        return std::string("the waiter's name is empty");
    }
    // The tablet's order batch and row count tell what it showed; the table's own round
    // decides, because another tablet may have added lines since.
    if (!parseCount(params[batch]) || !parseCount(params[rowCount])) {
        return "the order batch and the row count must be whole numbers, not '" + params[batch] + "' and '" +
               params[rowCount] + "'";
    }
    auto guestPosition = parseCount(params[position]);
    if (!guestPosition || *guestPosition > MaxGuestPosition) {
        return "the guest position must be a whole number of 0 to 999, not '" + params[position] + "'";
    }
    line = {params[table],  params[tablet],   params[guests],
            params[waiter], params[delivery], std::to_string(*guestPosition)};
    return std::nullopt;
}

// Starts the transaction of a new line by locking its table, before anything else is read,
// so that what follows sees every line another tablet committed first. nullopt in `table`
// when there is no such table.
bool lockForNewLine(MariaDbConnection& connection, Transaction& transaction, const std::string& tableName,
                    std::optional<TableState>& table, OperationOutcome& failure) {
    if (!transaction.started()) {
        failure = connection.statementFailure("starting the transaction");
        return false;
    }
    engine::Rows tableRow;
    if (!lockTable(connection, tableName, failure, tableRow)) {
        return false;
    }
    table = readTable(tableRow);
    return true;
}

// Inserts one new line of the locked table, opening it when it was free, and answers the
// round the line joined.
OperationOutcome insertLine(MariaDbConnection& connection, Transaction& transaction, const TableState& table,
                            const NewLine& line,
                            const std::vector<std::pair<std::string, PreparedStatement::Value>>& columns) {
    OperationOutcome failure;
    auto round = openForNewLine(connection, table, line.waiter, line.tablet, failure);
    if (!round) {
        return failure;
    }
    std::string names = "`banso`, `thutukhachtrenban`, `nhanvien`, `tablet`, `sokhachhang`, `nguoigiaohang`, "
                        "`dotdat`, `daprintchua`, `inlaimonfromtablet`, `danhdaubixoa`, `thoigian`";
    std::vector<PreparedStatement::Value> values{
        table.name,      line.guestPosition,  line.waiter,           line.tablet,
        line.guestCount, line.deliveryPerson, std::to_string(*round)};
    for (const auto& [column, value] : columns) {
        names += ", `" + column + "`";
        values.push_back(value);
    }
    PreparedStatement::PrepareError prepareError;
    auto statement = PreparedStatement::create(
        connection.handle(),
        "INSERT INTO `orders_temp` (" + names + ") VALUES (" + placeholders(7) + ", 'N', 'N', 'N', NOW()" +
            (columns.empty() ? "" : ", " + placeholders(columns.size())) + ")",
        &prepareError);
    if (!statement) {
        return connection.failureFor("preparing a statement", prepareError.number, prepareError.text);
    }
    if (!statement->execute(values)) {
        return connection.failureFor("a statement", statement->errorNumber(), statement->errorText());
    }
    if (!stillInTransaction(connection, failure)) {
        return failure;
    }
    std::string lineId = std::to_string(statement->insertId());
    if (!transaction.commit()) {
        return connection.statementFailure("committing the new line");
    }
    return OperationOutcome::answer(
        {{{"dotdat", std::to_string(*round)}, {"id", lineId}, {"banso", table.name}}});
}

} // namespace

// Kind 4. From the menu: item number, place, size code, table, tablet, order batch, guest
// count, waiter, size text, delivery person, row count, quantity, guest position. A dish that
// is not on the menu adds its service department, course, name and price.
OperationOutcome addOrderLine(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::AddOrderLine);
    if (params.size() != 13 && params.size() != 17) {
        return invalid(kind,
                       "expected 13 values for a dish of the menu or 17 for a dish that is not on it, got " +
                           std::to_string(params.size()));
    }
    bool freeDish = params.size() == 17;
    if (freeDish != (params[0] == FreeDishItem)) {
        return invalid(kind, freeDish ? "a dish that is not on the menu has the item number " + FreeDishItem
                                      : "the item number " + FreeDishItem + " needs its name and price");
    }
    if (params[0].empty()) {
        return invalid(kind, "the item number is empty");
    }
    auto place = parsePlace(params[1]);
    if (!place) {
        return invalid(kind, "the place must be TaiCho or MangVe, not '" + params[1] + "'");
    }
    NewLine line;
    if (auto problem = readCommon(params, 3, 4, 5, 6, 7, 9, 10, 12, line)) {
        return invalid(kind, *problem);
    }
    auto quantity = parseCount(params[11]);
    if (!quantity) {
        return invalid(kind, "the quantity must be a whole number, not '" + params[11] + "'");
    }
    std::optional<std::int64_t> freePrice;
    if (freeDish) {
        if (params[15].empty()) {
            return invalid(kind, "the dish has no name");
        }
        // Waiters type prices with a decimal comma as often as with a point.
        std::string typed = params[16];
        if (auto comma = typed.find(',');
            comma != std::string::npos && typed.find('.') == std::string::npos) {
            typed[comma] = '.';
        }
        freePrice = parseCents(typed);
        if (!freePrice || *freePrice > MaxLineTotalCents) {
            return invalid(kind, "the price '" + params[16] + "' is not an amount such as 2.50");
        }
    }
    // No portion, or more than a line can hold: nothing to add.
    if (*quantity < 1 || *quantity > MaxQuantity) {
        return OperationOutcome::nothingChanged();
    }

    Transaction transaction(connection.handle());
    OperationOutcome failure;
    std::optional<TableState> table;
    if (!lockForNewLine(connection, transaction, line.tableName, table, failure)) {
        return failure;
    }
    if (!table) {
        return OperationOutcome::nothingChanged();
    }
    std::vector<std::pair<std::string, PreparedStatement::Value>> columns;
    std::string quantityText = std::to_string(*quantity);
    if (freeDish) {
        // Taxed like the menu's dishes of the same department and course; the column's own
        // rate when the menu has none.
        engine::Rows like;
        if (!run(connection,
                 "SELECT `thue`, `thuemangve` FROM `items` WHERE `bophanphucvu` = ? AND `loai_mon_an` = ? "
                 "ORDER BY LENGTH(`items_id`), `items_id` LIMIT 1",
                 {params[13], params[14]}, failure, &like)) {
            return failure;
        }
        PreparedStatement::Value tax =
            like.empty() ? std::nullopt
                         : PreparedStatement::Value(
                               valueOf(like.front(), *place == Place::EatIn ? "thue" : "thuemangve"));
        std::string price = centsText(*freePrice);
        columns = {{"items_id", FreeDishItem},
                   {"tenhang", params[15]},
                   {"bonname", params[15]},
                   {"soluong", quantityText},
                   {"orig_price_from_item", price},
                   {"orig_price_no_extra", price},
                   {"giatien", price},
                   {"thanhtien", centsText(lineTotalCents(*quantity, *freePrice, 0))},
                   {"taichohaymangve", placeText(*place)},
                   {"bophanphucvu", params[13].empty() ? std::nullopt : PreparedStatement::Value(params[13])},
                   {"loai_mon_an", params[14].empty() ? std::nullopt : PreparedStatement::Value(params[14])}};
        if (tax) {
            columns.emplace_back("thue", tax);
        }
    } else {
        engine::Rows items;
        if (!run(connection,
                 "SELECT `tenhang`, `bonname`, `giale1`, `giale2`, `giale3`, `gialemangve1`, `gialemangve2`, "
                 "`gialemangve3`, `ghichugia1`, `ghichugia2`, `ghichugia3`, `thue`, `thuemangve`, "
                 "`loai_mon_an`, "
                 "`bophanphucvu` FROM `items` WHERE `items_id` = ?",
                 {params[0]}, failure, &items)) {
            return failure;
        }
        if (items.empty()) {
            return OperationOutcome::nothingChanged();
        }
        const engine::Row& item = items.front();
        auto size = chooseSize(item, *place, params[2]);
        if (!size) {
            return OperationOutcome::nothingChanged();
        }
        auto unit = parseSignedCents(valueOf(item, priceColumn(*size, *place))).value_or(0);
        std::int64_t total = lineTotalCents(*quantity, unit, 0);
        if (total > MaxLineTotalCents || total < -MaxLineTotalCents) {
            return OperationOutcome::nothingChanged();
        }
        std::string price = centsText(unit);
        std::string name = valueOf(item, "tenhang");
        std::string kitchenName = valueOf(item, "bonname");
        std::string sizeLabel = valueOf(item, "ghichugia" + std::to_string(*size));
        auto orNull = [](const std::string& text) {
            return text.empty() ? std::nullopt : PreparedStatement::Value(text);
        };
        columns = {{"items_id", params[0]},
                   {"tenhang", name},
                   {"bonname", kitchenName.empty() ? name : kitchenName},
                   {"soluong", quantityText},
                   {"orig_price_from_item", price},
                   {"orig_price_no_extra", price},
                   {"giatien", price},
                   {"thanhtien", centsText(total)},
                   {"thue", valueOf(item, *place == Place::EatIn ? "thue" : "thuemangve")},
                   {"kichco", SizeCodes[*size - 1]},
                   {"kichcomonanngonngu", sizeLabel},
                   {"taichohaymangve", placeText(*place)},
                   {"bophanphucvu", orNull(valueOf(item, "bophanphucvu"))},
                   {"loai_mon_an", orNull(valueOf(item, "loai_mon_an"))}};
    }
    return insertLine(connection, transaction, *table, line, columns);
}

// Kind 5: table name, quantity, line id. Only a dish line not yet sent to the kitchen.
OperationOutcome setLineQuantity(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::SetLineQuantity);
    if (params.size() != 3) {
        return invalid(kind, "expected the table name, the quantity and the line id, got " +
                                 std::to_string(params.size()) + " values");
    }
    auto quantity = parseCount(params[1]);
    auto id = parseId(params[2]);
    if (params[0].empty() || !quantity || !id) {
        return invalid(kind, "expected a table name, a whole quantity and a line id, not '" + params[0] +
                                 "', '" + params[1] + "', '" + params[2] + "'");
    }
    // The last portion goes only through deleting the line.
    if (*quantity < 1 || *quantity > MaxQuantity) {
        return OperationOutcome::nothingChanged();
    }
    Transaction transaction(connection.handle());
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    OperationOutcome failure;
    engine::Rows tableRow;
    if (!lockTable(connection, params[0], failure, tableRow)) {
        return failure;
    }
    auto table = readTable(tableRow);
    if (!table) {
        return OperationOutcome::nothingChanged();
    }
    engine::Rows lines;
    bool usable = false;
    if (!lockLines(connection, *table, {*id}, LineState::Unsent, true, lines, usable, failure)) {
        return failure;
    }
    auto money = usable ? readMoney(lines.front()) : std::nullopt;
    if (!money) {
        return OperationOutcome::nothingChanged();
    }
    money->quantity = *quantity;
    if (!totalFits(*money)) {
        return OperationOutcome::nothingChanged();
    }
    std::string total;
    if (!writeMoney(connection, std::to_string(*id), *money, failure, total)) {
        return failure;
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the quantity");
    }
    return OperationOutcome::answer(
        {{{"id", std::to_string(*id)}, {"soluong", std::to_string(*quantity)}, {"thanhtien", total}}});
}

namespace {

// Kinds 6 and 7 share their end: the lines are gone or marked, and a table left without an
// open line is free again. One answer row per line.
OperationOutcome finishRemoval(MariaDbConnection& connection, Transaction& transaction,
                               const TableState& table, const std::vector<std::int64_t>& ids) {
    OperationOutcome failure;
    bool nowFree = false;
    if (!freeTableWithoutOpenLines(connection, table, nowFree, failure)) {
        return failure;
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the removed lines");
    }
    engine::Rows rows;
    for (std::int64_t id : ids) {
        rows.push_back({{"id", std::to_string(id)}, {"trangthai", nowFree ? "empty" : "occupied"}});
    }
    return OperationOutcome::answer(std::move(rows));
}

// Starts a line operation: the transaction, the table's lock and the lines' locks. Answers
// nullopt when the operation may go on; otherwise the outcome to give back.
std::optional<OperationOutcome> beginOnLines(MariaDbConnection& connection, Transaction& transaction,
                                             const std::string& tableName,
                                             const std::vector<std::int64_t>& ids, LineState state,
                                             bool dishesOnly, TableState& table, engine::Rows& lines) {
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    OperationOutcome failure;
    engine::Rows tableRow;
    if (!lockTable(connection, tableName, failure, tableRow)) {
        return failure;
    }
    auto found = readTable(tableRow);
    if (!found) {
        return OperationOutcome::nothingChanged();
    }
    table = *found;
    bool usable = false;
    if (!lockLines(connection, table, ids, state, dishesOnly, lines, usable, failure)) {
        return failure;
    }
    if (!usable) {
        return OperationOutcome::nothingChanged();
    }
    return std::nullopt;
}

std::vector<PreparedStatement::Value> idValues(const std::vector<std::int64_t>& ids) {
    std::vector<PreparedStatement::Value> values;
    for (std::int64_t id : ids) {
        values.emplace_back(std::to_string(id));
    }
    return values;
}

} // namespace

// Kind 6: table name, ids of lines not yet sent to the kitchen. The lines are removed.
OperationOutcome deleteUnsentLines(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::DeleteUnsentLines);
    auto ids = readIds(params, 1);
    if (params.size() < 2 || params[0].empty() || !ids) {
        return invalid(kind, "expected the table name and at least one line id");
    }
    Transaction transaction(connection.handle());
    TableState table;
    engine::Rows lines;
    if (auto stop =
            beginOnLines(connection, transaction, params[0], *ids, LineState::Unsent, false, table, lines)) {
        return *stop;
    }
    OperationOutcome failure;
    if (!run(connection, "DELETE FROM `orders_temp` WHERE `id` IN (" + placeholders(ids->size()) + ")",
             idValues(*ids), failure)) {
        return failure;
    }
    return finishRemoval(connection, transaction, table, *ids);
}

// Kind 7: table name, reason, ids of lines already sent to the kitchen. The lines stay,
// marked deleted with the reason, so the restaurant's system can tell the kitchen.
OperationOutcome cancelSentLines(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::CancelSentLines);
    auto ids = readIds(params, 2);
    if (params.size() < 3 || params[0].empty() || !ids) {
        return invalid(kind, "expected the table name, the reason and at least one line id");
    }
    if (params[1].empty()) {
        return invalid(kind, "a line sent to the kitchen is cancelled only with a reason");
    }
    Transaction transaction(connection.handle());
    TableState table;
    engine::Rows lines;
    if (auto stop =
            beginOnLines(connection, transaction, params[0], *ids, LineState::Sent, false, table, lines)) {
        return *stop;
    }
    std::vector<PreparedStatement::Value> values{params[1]};
    for (auto& value : idValues(*ids)) {
        values.push_back(value);
    }
    OperationOutcome failure;
    if (!run(connection,
             "UPDATE `orders_temp` SET `danhdaubixoa` = 'Y', `lydohuyxoa` = ? WHERE `id` IN (" +
                 placeholders(ids->size()) + ")",
             values, failure)) {
        return failure;
    }
    return finishRemoval(connection, transaction, table, *ids);
}

// Kind 12: table name, "TaiCho" or "MangVe", ids of unsent lines. A dish of the menu takes
// the item's price and VAT for its size at the new place; a price set by hand stays.
OperationOutcome setEatInOrTakeAway(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::SetEatInOrTakeAway);
    auto ids = readIds(params, 2);
    if (params.size() < 3 || params[0].empty() || !ids) {
        return invalid(kind, "expected the table name, the place and at least one line id");
    }
    auto place = parsePlace(params[1]);
    if (!place) {
        return invalid(kind, "the place must be TaiCho or MangVe, not '" + params[1] + "'");
    }
    Transaction transaction(connection.handle());
    TableState table;
    engine::Rows lines;
    if (auto stop =
            beginOnLines(connection, transaction, params[0], *ids, LineState::Unsent, false, table, lines)) {
        return *stop;
    }
    OperationOutcome failure;
    engine::Rows answer;
    for (const engine::Row& line : lines) {
        std::string lineId = valueOf(line, "id");
        std::string itemNumber = valueOf(line, "items_id");
        auto money = readMoney(line);
        engine::Rows items;
        if (money && itemNumber != CourseTitleItem && itemNumber != FreeDishItem &&
            !run(connection,
                 "SELECT `giale1`, `giale2`, `giale3`, `gialemangve1`, `gialemangve2`, `gialemangve3`, "
                 "`thue`, "
                 "`thuemangve` FROM `items` WHERE `items_id` = ?",
                 {itemNumber}, failure, &items)) {
            return failure;
        }
        std::optional<std::string> tax;
        if (!items.empty()) {
            const engine::Row& item = items.front();
            tax = valueOf(item, *place == Place::EatIn ? "thue" : "thuemangve");
            std::string code = valueOf(line, "kichco");
            auto size = chooseSize(item, *place, code);
            auto price = size ? parseSignedCents(valueOf(item, priceColumn(*size, *place))) : std::nullopt;
            // A size the item does not sell at the new place keeps the line's price.
            if (price && *price != 0) {
                bool setByHand = money->priceAlone != money->itemPrice;
                std::int64_t extras = money->extras();
                money->itemPrice = *price;
                if (!setByHand) {
                    money->priceAlone = *price;
                }
                money->unitPrice = money->priceAlone + extras;
            }
        }
        if (!run(connection,
                 tax ? "UPDATE `orders_temp` SET `taichohaymangve` = ?, `thue` = ? WHERE `id` = ?"
                     : "UPDATE `orders_temp` SET `taichohaymangve` = ? WHERE `id` = ?",
                 tax ? std::vector<PreparedStatement::Value>{placeText(*place), *tax, lineId}
                     : std::vector<PreparedStatement::Value>{placeText(*place), lineId},
                 failure)) {
            return failure;
        }
        std::string total = valueOf(line, "thanhtien");
        if (money) {
            if (!totalFits(*money)) {
                return OperationOutcome::nothingChanged();
            }
            if (!writeMoney(connection, lineId, *money, failure, total)) {
                return failure;
            }
        }
        answer.push_back({{"id", lineId}, {"taichohaymangve", placeText(*place)}, {"thanhtien", total}});
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the place of the lines");
    }
    return OperationOutcome::answer(std::move(answer));
}

// Kind 13: table name, unit price of the dish alone, the same with its extras, line id. The
// line's own extras are added to the new price: the tablet's sum may be older than the line.
OperationOutcome setManualPrice(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::SetManualPrice);
    if (params.size() != 4) {
        return invalid(kind, "expected the table name, two prices and the line id, got " +
                                 std::to_string(params.size()) + " values");
    }
    auto alone = parseCents(params[1]);
    auto withExtras = parseSignedCents(params[2]);
    auto id = parseId(params[3]);
    if (params[0].empty() || !alone || !withExtras || !id) {
        return invalid(kind, "expected a table name, two amounts such as 12.50 and a line id, not '" +
                                 params[1] + "', '" + params[2] + "', '" + params[3] + "'");
    }
    Transaction transaction(connection.handle());
    TableState table;
    engine::Rows lines;
    if (auto stop =
            beginOnLines(connection, transaction, params[0], {*id}, LineState::Unsent, true, table, lines)) {
        return *stop;
    }
    auto money = readMoney(lines.front());
    if (!money) {
        return OperationOutcome::nothingChanged();
    }
    std::int64_t extras = money->extras();
    money->priceAlone = *alone;
    money->unitPrice = *alone + extras;
    if (!totalFits(*money)) {
        return OperationOutcome::nothingChanged();
    }
    OperationOutcome failure;
    std::string total;
    if (!writeMoney(connection, std::to_string(*id), *money, failure, total)) {
        return failure;
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the manual price");
    }
    return OperationOutcome::answer({{{"id", std::to_string(*id)},
                                      {"orig_price_no_extra", centsText(*alone)},
                                      {"giatien", centsText(money->unitPrice)},
                                      {"thanhtien", total}}});
}

// Kind 14: table name, sale-off percentage, ids of unsent dish lines.
OperationOutcome setLineDiscount(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::SetLineDiscount);
    auto ids = readIds(params, 2);
    auto percent = params.size() >= 2 ? parsePercentHundredths(params[1]) : std::nullopt;
    if (params.size() < 3 || params[0].empty() || !ids || !percent) {
        return invalid(kind, "expected the table name, a percentage of 0 to 100 and at least one line id");
    }
    Transaction transaction(connection.handle());
    TableState table;
    engine::Rows lines;
    if (auto stop =
            beginOnLines(connection, transaction, params[0], *ids, LineState::Unsent, true, table, lines)) {
        return *stop;
    }
    OperationOutcome failure;
    engine::Rows answer;
    for (const engine::Row& line : lines) {
        auto money = readMoney(line);
        if (!money) {
            return OperationOutcome::nothingChanged();
        }
        money->discount = *percent;
        std::string total;
        if (!writeMoney(connection, valueOf(line, "id"), *money, failure, total)) {
            return failure;
        }
        answer.push_back(
            {{"id", valueOf(line, "id")}, {"phantramgiam", centsText(*percent)}, {"thanhtien", total}});
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the sale-off");
    }
    return OperationOutcome::answer(std::move(answer));
}

// Kind 15: table name, whole-bill discount percentage. Only a table with an open order.
OperationOutcome setTableDiscount(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::SetTableDiscount);
    auto percent = params.size() == 2 ? parsePercentHundredths(params[1]) : std::nullopt;
    if (params.size() != 2 || params[0].empty() || !percent) {
        return invalid(kind, "expected the table name and a percentage of 0 to 100");
    }
    Transaction transaction(connection.handle());
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    OperationOutcome failure;
    engine::Rows tableRow;
    if (!lockTable(connection, params[0], failure, tableRow)) {
        return failure;
    }
    auto table = readTable(tableRow);
    if (!table) {
        return OperationOutcome::nothingChanged();
    }
    // A discount on a table without an open order would be given to the next guests.
    bool open = false;
    if (!hasOpenLine(connection, table->name, false, open, failure)) {
        return failure;
    }
    if (!open) {
        return OperationOutcome::nothingChanged();
    }
    std::string discount = centsText(*percent);
    if (!run(connection, "UPDATE `table` SET `giam` = ? WHERE `id` = ?", {discount, table->id}, failure)) {
        return failure;
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the discount");
    }
    return OperationOutcome::answer({{{"banso", table->name}, {"giam", discount}}});
}

// Kind 24: title, table, tablet, order batch, guest count, waiter, delivery person, row
// count, guest position. The title heads the lines ordered after it.
OperationOutcome addCourseTitle(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = kindNumber(RequestKind::AddCourseTitle);
    if (params.size() != 9) {
        return invalid(kind,
                       "expected the title, the table, the tablet, the order batch, the guest count, the "
                       "waiter, the delivery person, the row count and the guest position, got " +
                           std::to_string(params.size()) + " values");
    }
    if (params[0].empty()) {
        return invalid(kind, "the course title is empty");
    }
    NewLine line;
    if (auto problem = readCommon(params, 1, 2, 3, 4, 5, 6, 7, 8, line)) {
        return invalid(kind, *problem);
    }
    Transaction transaction(connection.handle());
    OperationOutcome failure;
    std::optional<TableState> table;
    if (!lockForNewLine(connection, transaction, line.tableName, table, failure)) {
        return failure;
    }
    if (!table) {
        return OperationOutcome::nothingChanged();
    }
    return insertLine(connection, transaction, *table, line,
                      {{"items_id", CourseTitleItem},
                       {"tenhang", params[0]},
                       {"bonname", params[0]},
                       {"soluong", "1"},
                       {"orig_price_from_item", "0.00"},
                       {"orig_price_no_extra", "0.00"},
                       {"giatien", "0.00"},
                       {"thanhtien", "0.00"}});
}

} // namespace executor
