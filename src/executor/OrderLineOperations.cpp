#include "executor/OrderLineOperations.h"

#include "executor/MariaDbConnection.h"
#include "executor/OperationParameters.h"
#include "executor/OperationSupport.h"
#include "executor/PreparedStatement.h"

#include <array>
#include <cstdint>
#include <optional>

namespace executor {

namespace {

// Item numbers with a meaning of their own: a course-title line and a dish not on the menu.
const std::string CourseTitleItem = "1001";
const std::string FreeDishItem = "1003";

// The most portions one line may hold; far above any table's order, far below what would
// overflow the stored line total.
constexpr std::int64_t MaxQuantity = 9999;
// The largest line total `orders_temp`.`thanhtien` holds, in cents.
constexpr std::int64_t MaxLineTotalCents = 999999999999;

// The three sizes of a menu item in the order the tablet names them.
constexpr std::array<const char*, 3> SizeCodes{"Lon", "Trung", "Nho"};

enum class Place { EatIn, TakeAway };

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
                auto price = parseSignedCents(text(item, priceColumn(size, place)));
                return price && *price != 0 ? std::optional(size) : std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<int> only;
    int offered = 0;
    for (int size = 1; size <= 3; ++size) {
        auto price = parseSignedCents(text(item, priceColumn(size, place)));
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
    if (!table.busy()) {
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
    std::int64_t round = table.round() < 1 ? 1 : (unsent ? table.round() : table.round() + 1);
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

// The columns of a line that operations on its quantity, price, place and sale-off read.
const char* const LineColumns = "`id`, `items_id`, `soluong`, `orig_price_from_item`, `orig_price_no_extra`, "
                                "`giatien`, `phantramgiam`, `thanhtien`, `daprintchua`, `danhdaubixoa`, "
                                "`kichco`, `taichohaymangve`";

// Whether the locked `lines` are all `wanted` lines, none marked deleted, each in `state` and,
// for operations on prices and quantities, none a course title. When not, the whole request
// changes nothing.
bool usableLines(const engine::Rows& lines, std::size_t wanted, LineState state, bool dishesOnly) {
    if (lines.size() != wanted) {
        return false;
    }
    for (const engine::Row& line : lines) {
        bool sent = text(line, "daprintchua") == "Y";
        if (text(line, "danhdaubixoa") == "Y" || sent != (state == LineState::Sent) ||
            (dishesOnly && text(line, "items_id") == CourseTitleItem)) {
            return false;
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
    auto quantity = parseCount(text(line, "soluong"));
    auto itemPrice = parseSignedCents(text(line, "orig_price_from_item"));
    auto priceAlone = parseSignedCents(text(line, "orig_price_no_extra"));
    auto unitPrice = parseSignedCents(text(line, "giatien"));
    auto discount = parsePercentHundredths(text(line, "phantramgiam"));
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

// What a new line's request says about where it goes, checked. The tablet's order batch and
// row count tell what it showed; the table's own round decides, because another tablet may
// have added lines since.
std::optional<std::string> checkNewLine(const NewLineValues& line) {
    if (line.table.empty()) {
        return std::string("the table name is empty");
    }
    if (line.waiter.empty()) {
        return std::string("the waiter's name is empty");
    }
    if (!parseCount(line.orderBatch) || !parseCount(line.rowCount)) {
        return "the order batch and the row count must be whole numbers, not '" + line.orderBatch +
               "' and '" + line.rowCount + "'";
    }
    auto guestPosition = parseCount(line.guestPosition);
    if (!guestPosition || *guestPosition > MaxGuestPosition) {
        return "the guest position must be a whole number of 0 to 999, not '" + line.guestPosition + "'";
    }
    return std::nullopt;
}

// Inserts one new line of the locked table, opening it when it was free, and answers the
// round the line joined.
OperationOutcome insertLine(MariaDbConnection& connection, const TableState& table, const NewLineValues& line,
                            const std::vector<std::pair<std::string, PreparedStatement::Value>>& columns) {
    OperationOutcome failure;
    auto round = openForNewLine(connection, table, line.waiter, line.tablet, failure);
    if (!round) {
        return failure;
    }
    std::string names = "`banso`, `thutukhachtrenban`, `nhanvien`, `tablet`, `sokhachhang`, `nguoigiaohang`, "
                        "`dotdat`, `daprintchua`, `inlaimonfromtablet`, `danhdaubixoa`, `thoigian`";
    std::vector<PreparedStatement::Value> values{table.name,
                                                 std::to_string(*parseCount(line.guestPosition)),
                                                 line.waiter,
                                                 line.tablet,
                                                 line.guestCount,
                                                 line.deliveryPerson,
                                                 std::to_string(*round)};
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
    return OperationOutcome::answer(
        {{{"dotdat", std::to_string(*round)}, {"id", lineId}, {"banso", table.name}}});
}

// The lines `ids` of the locked table `table`, locked and checked (see usableLines()); the body
// gets them. Lines that cannot be used change nothing.
OperationOutcome
onLockedLines(const OperationRequest& request, const std::string& tableName,
              const std::vector<std::int64_t>& ids, LineState state, bool dishesOnly, const std::string& what,
              const std::function<OperationOutcome(const TableState&, const engine::Rows&)>& body) {
    return onLockedTable(request, tableName, what, [&](const TableState& table) {
        OperationOutcome failure;
        engine::Rows lines;
        if (!lockLines(request.connection, table.name, {ids, std::nullopt}, LineColumns, failure, lines)) {
            return failure;
        }
        if (!usableLines(lines, ids.size(), state, dishesOnly)) {
            return OperationOutcome::nothingChanged();
        }
        return body(table, lines);
    });
}

// Kinds 6 and 7 share their end: the lines are gone or marked, and a table left without an
// open line is free again. One answer row per line.
OperationOutcome finishRemoval(MariaDbConnection& connection, const TableState& table,
                               const std::vector<std::int64_t>& ids) {
    OperationOutcome failure;
    bool nowFree = false;
    if (!freeTableWithoutOpenLines(connection, table, nowFree, failure)) {
        return failure;
    }
    engine::Rows rows;
    for (std::int64_t id : ids) {
        rows.push_back({{"id", std::to_string(id)}, {"trangthai", nowFree ? "empty" : "occupied"}});
    }
    return OperationOutcome::answer(std::move(rows));
}

std::vector<PreparedStatement::Value> idValues(const std::vector<std::int64_t>& ids) {
    std::vector<PreparedStatement::Value> values;
    for (std::int64_t id : ids) {
        values.emplace_back(std::to_string(id));
    }
    return values;
}

} // namespace

// Kind 4. From the menu: item number, place, size code, table, tablet, order batch, guest
// count, waiter, size text, delivery person, row count, quantity, guest position. A dish that
// is not on the menu adds its service department, course, name and price.
OperationOutcome addOrderLine(const OperationRequest& request, const std::vector<std::string>& params) {
    AddOrderLineParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    const bool freeDish = p.freeDish.has_value();
    if (freeDish != (p.itemNumber == FreeDishItem)) {
        return request.invalid(freeDish ? "a dish that is not on the menu has the item number " + FreeDishItem
                                        : "the item number " + FreeDishItem + " needs its name and price");
    }
    if (p.itemNumber.empty()) {
        return request.invalid("the item number is empty");
    }
    auto place = parsePlace(p.place);
    if (!place) {
        return request.invalid("the place must be TaiCho or MangVe, not '" + p.place + "'");
    }
    if (auto problem = checkNewLine(p.line)) {
        return request.invalid(*problem);
    }
    auto quantity = parseCount(p.quantity);
    if (!quantity) {
        return request.invalid("the quantity must be a whole number, not '" + p.quantity + "'");
    }
    std::optional<std::int64_t> freePrice;
    if (freeDish) {
        if (p.freeDish->name.empty()) {
            return request.invalid("the dish has no name");
        }
        // Waiters type prices with a decimal comma as often as with a point.
        std::string typed = p.freeDish->price;
        if (auto comma = typed.find(',');
            comma != std::string::npos && typed.find('.') == std::string::npos) {
            typed[comma] = '.';
        }
        freePrice = parseCents(typed);
        if (!freePrice || *freePrice > MaxLineTotalCents) {
            return request.invalid("the price '" + p.freeDish->price + "' is not an amount such as 2.50");
        }
    }
    // No portion, or more than a line can hold: nothing to add.
    if (*quantity < 1 || *quantity > MaxQuantity) {
        return OperationOutcome::nothingChanged();
    }

    MariaDbConnection& connection = request.connection;
    // An empty department or course is stored as none.
    auto orNull = [](const std::string& value) {
        return value.empty() ? std::nullopt : PreparedStatement::Value(value);
    };
    return onLockedTable(request, p.line.table, "the new line", [&](const TableState& table) {
        OperationOutcome failure;
        std::vector<std::pair<std::string, PreparedStatement::Value>> columns;
        std::string quantityText = std::to_string(*quantity);
        if (freeDish) {
            const AddOrderLineParameters::FreeDish& dish = *p.freeDish;
            // Taxed like the menu's dishes of the same department and course; the column's own
            // rate when the menu has none.
            engine::Rows like;
            if (!run(
                    connection,
                    "SELECT `thue`, `thuemangve` FROM `items` WHERE `bophanphucvu` = ? AND `loai_mon_an` = ? "
                    "ORDER BY LENGTH(`items_id`), `items_id` LIMIT 1",
                    {dish.serviceDepartment, dish.course}, failure, &like)) {
                return failure;
            }
            PreparedStatement::Value tax =
                like.empty() ? std::nullopt
                             : PreparedStatement::Value(
                                   text(like.front(), *place == Place::EatIn ? "thue" : "thuemangve"));
            std::string price = centsText(*freePrice);
            columns = {{"items_id", FreeDishItem},
                       {"tenhang", dish.name},
                       {"bonname", dish.name},
                       {"soluong", quantityText},
                       {"orig_price_from_item", price},
                       {"orig_price_no_extra", price},
                       {"giatien", price},
                       {"thanhtien", centsText(lineTotalCents(*quantity, *freePrice, 0))},
                       {"taichohaymangve", placeText(*place)},
                       {"bophanphucvu", orNull(dish.serviceDepartment)},
                       {"loai_mon_an", orNull(dish.course)}};
            if (tax) {
                columns.emplace_back("thue", tax);
            }
        } else {
            engine::Rows items;
            if (!run(connection,
                     "SELECT `tenhang`, `bonname`, `giale1`, `giale2`, `giale3`, `gialemangve1`, "
                     "`gialemangve2`, `gialemangve3`, `ghichugia1`, `ghichugia2`, `ghichugia3`, `thue`, "
                     "`thuemangve`, `loai_mon_an`, `bophanphucvu` FROM `items` WHERE `items_id` = ?",
                     {p.itemNumber}, failure, &items)) {
                return failure;
            }
            if (items.empty()) {
                return OperationOutcome::nothingChanged();
            }
            const engine::Row& item = items.front();
            auto size = chooseSize(item, *place, p.sizeCode);
            if (!size) {
                return OperationOutcome::nothingChanged();
            }
            auto unit = parseSignedCents(text(item, priceColumn(*size, *place))).value_or(0);
            std::int64_t total = lineTotalCents(*quantity, unit, 0);
            if (total > MaxLineTotalCents || total < -MaxLineTotalCents) {
                return OperationOutcome::nothingChanged();
            }
            std::string price = centsText(unit);
            std::string name = text(item, "tenhang");
            std::string kitchenName = text(item, "bonname");
            std::string sizeLabel = text(item, "ghichugia" + std::to_string(*size));
            columns = {{"items_id", p.itemNumber},
                       {"tenhang", name},
                       {"bonname", kitchenName.empty() ? name : kitchenName},
                       {"soluong", quantityText},
                       {"orig_price_from_item", price},
                       {"orig_price_no_extra", price},
                       {"giatien", price},
                       {"thanhtien", centsText(total)},
                       {"thue", text(item, *place == Place::EatIn ? "thue" : "thuemangve")},
                       {"kichco", SizeCodes[*size - 1]},
                       {"kichcomonanngonngu", sizeLabel},
                       {"taichohaymangve", placeText(*place)},
                       {"bophanphucvu", orNull(text(item, "bophanphucvu"))},
                       {"loai_mon_an", orNull(text(item, "loai_mon_an"))}};
        }
        return insertLine(connection, table, p.line, columns);
    });
}

// Kind 5: table name, quantity, line id. Only a dish line not yet sent to the kitchen.
OperationOutcome setLineQuantity(const OperationRequest& request, const std::vector<std::string>& params) {
    SetLineQuantityParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    auto quantity = parseCount(p.quantity);
    auto id = parseId(p.lineId);
    if (p.table.empty() || !quantity || !id) {
        return request.invalid("expected a table name, a whole quantity and a line id, not '" + p.table +
                               "', '" + p.quantity + "', '" + p.lineId + "'");
    }
    // The last portion goes only through deleting the line.
    if (*quantity < 1 || *quantity > MaxQuantity) {
        return OperationOutcome::nothingChanged();
    }
    return onLockedLines(
        request, p.table, {*id}, LineState::Unsent, true, "the quantity",
        [&](const TableState&, const engine::Rows& lines) {
            auto money = readMoney(lines.front());
            if (!money) {
                return OperationOutcome::nothingChanged();
            }
            money->quantity = *quantity;
            if (!totalFits(*money)) {
                return OperationOutcome::nothingChanged();
            }
            OperationOutcome failure;
            std::string total;
            if (!writeMoney(request.connection, std::to_string(*id), *money, failure, total)) {
                return failure;
            }
            return OperationOutcome::answer({{{"id", std::to_string(*id)},
                                              {"soluong", std::to_string(*quantity)},
                                              {"thanhtien", total}}});
        });
}

// Kind 6: table name, ids of lines not yet sent to the kitchen. The lines are removed.
OperationOutcome deleteUnsentLines(const OperationRequest& request, const std::vector<std::string>& params) {
    DeleteUnsentLinesParameters p;
    auto problem = p.read(params);
    auto ids = problem ? std::nullopt : readIds(p.lineIds, 0);
    if (problem || p.table.empty() || !ids) {
        return request.invalid("expected the table name and at least one line id");
    }
    return onLockedLines(
        request, p.table, *ids, LineState::Unsent, false, "the removed lines",
        [&](const TableState& table, const engine::Rows&) {
            OperationOutcome failure;
            if (!run(request.connection,
                     "DELETE FROM `orders_temp` WHERE `id` IN (" + placeholders(ids->size()) + ")",
                     idValues(*ids), failure)) {
                return failure;
            }
            return finishRemoval(request.connection, table, *ids);
        });
}

// Kind 7: table name, reason, ids of lines already sent to the kitchen. The lines stay,
// marked deleted with the reason, so the restaurant's system can tell the kitchen.
OperationOutcome cancelSentLines(const OperationRequest& request, const std::vector<std::string>& params) {
    CancelSentLinesParameters p;
    auto problem = p.read(params);
    auto ids = problem ? std::nullopt : readIds(p.lineIds, 0);
    if (problem || p.table.empty() || !ids) {
        return request.invalid("expected the table name, the reason and at least one line id");
    }
    if (p.reason.empty()) {
        return request.invalid("a line sent to the kitchen is cancelled only with a reason");
    }
    return onLockedLines(request, p.table, *ids, LineState::Sent, false, "the removed lines",
                         [&](const TableState& table, const engine::Rows&) {
                             std::vector<PreparedStatement::Value> values{p.reason};
                             for (auto& value : idValues(*ids)) {
                                 values.push_back(value);
                             }
                             OperationOutcome failure;
                             if (!run(request.connection,
                                      "UPDATE `orders_temp` SET `danhdaubixoa` = 'Y', `lydohuyxoa` = ? WHERE "
                                      "`id` IN (" +
                                          placeholders(ids->size()) + ")",
                                      values, failure)) {
                                 return failure;
                             }
                             return finishRemoval(request.connection, table, *ids);
                         });
}

// Kind 12: table name, "TaiCho" or "MangVe", ids of unsent lines. A dish of the menu takes
// the item's price and VAT for its size at the new place; a price set by hand stays.
OperationOutcome setEatInOrTakeAway(const OperationRequest& request, const std::vector<std::string>& params) {
    SetEatInOrTakeAwayParameters p;
    auto problem = p.read(params);
    auto ids = problem ? std::nullopt : readIds(p.lineIds, 0);
    if (problem || p.table.empty() || !ids) {
        return request.invalid("expected the table name, the place and at least one line id");
    }
    auto place = parsePlace(p.place);
    if (!place) {
        return request.invalid("the place must be TaiCho or MangVe, not '" + p.place + "'");
    }
    MariaDbConnection& connection = request.connection;
    return onLockedLines(
        request, p.table, *ids, LineState::Unsent, false, "the place of the lines",
        [&](const TableState&, const engine::Rows& lines) {
            OperationOutcome failure;
            engine::Rows answer;
            for (const engine::Row& line : lines) {
                std::string lineId = text(line, "id");
                std::string itemNumber = text(line, "items_id");
                auto money = readMoney(line);
                engine::Rows items;
                if (money && itemNumber != CourseTitleItem && itemNumber != FreeDishItem &&
                    !run(connection,
                         "SELECT `giale1`, `giale2`, `giale3`, `gialemangve1`, `gialemangve2`, "
                         "`gialemangve3`, `thue`, `thuemangve` FROM `items` WHERE `items_id` = ?",
                         {itemNumber}, failure, &items)) {
                    return failure;
                }
                std::optional<std::string> tax;
                if (!items.empty()) {
                    const engine::Row& item = items.front();
                    tax = text(item, *place == Place::EatIn ? "thue" : "thuemangve");
                    std::string code = text(line, "kichco");
                    auto size = chooseSize(item, *place, code);
                    auto price =
                        size ? parseSignedCents(text(item, priceColumn(*size, *place))) : std::nullopt;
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
                std::string total = text(line, "thanhtien");
                if (money) {
                    if (!totalFits(*money)) {
                        return OperationOutcome::nothingChanged();
                    }
                    if (!writeMoney(connection, lineId, *money, failure, total)) {
                        return failure;
                    }
                }
                answer.push_back(
                    {{"id", lineId}, {"taichohaymangve", placeText(*place)}, {"thanhtien", total}});
            }
            return OperationOutcome::answer(std::move(answer));
        });
}

// Kind 13: table name, unit price of the dish alone, the same with its extras, line id. The
// line's own extras are added to the new price: the tablet's sum may be older than the line.
OperationOutcome setManualPrice(const OperationRequest& request, const std::vector<std::string>& params) {
    SetManualPriceParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    auto alone = parseCents(p.priceAlone);
    auto withExtras = parseSignedCents(p.priceWithExtras);
    auto id = parseId(p.lineId);
    if (p.table.empty() || !alone || !withExtras || !id) {
        return request.invalid("expected a table name, two amounts such as 12.50 and a line id, not '" +
                               p.priceAlone + "', '" + p.priceWithExtras + "', '" + p.lineId + "'");
    }
    return onLockedLines(
        request, p.table, {*id}, LineState::Unsent, true, "the manual price",
        [&](const TableState&, const engine::Rows& lines) {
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
            if (!writeMoney(request.connection, std::to_string(*id), *money, failure, total)) {
                return failure;
            }
            return OperationOutcome::answer({{{"id", std::to_string(*id)},
                                              {"orig_price_no_extra", centsText(*alone)},
                                              {"giatien", centsText(money->unitPrice)},
                                              {"thanhtien", total}}});
        });
}

// Kind 14: table name, sale-off percentage, ids of unsent dish lines.
OperationOutcome setLineDiscount(const OperationRequest& request, const std::vector<std::string>& params) {
    SetLineDiscountParameters p;
    auto problem = p.read(params);
    auto ids = problem ? std::nullopt : readIds(p.lineIds, 0);
    auto percent = problem ? std::nullopt : parsePercentHundredths(p.percent);
    if (problem || p.table.empty() || !ids || !percent) {
        return request.invalid("expected the table name, a percentage of 0 to 100 and at least one line id");
    }
    return onLockedLines(
        request, p.table, *ids, LineState::Unsent, true, "the sale-off",
        [&](const TableState&, const engine::Rows& lines) {
            OperationOutcome failure;
            engine::Rows answer;
            for (const engine::Row& line : lines) {
                auto money = readMoney(line);
                if (!money) {
                    return OperationOutcome::nothingChanged();
                }
                money->discount = *percent;
                std::string total;
                if (!writeMoney(request.connection, text(line, "id"), *money, failure, total)) {
                    return failure;
                }
                answer.push_back(
                    {{"id", text(line, "id")}, {"phantramgiam", centsText(*percent)}, {"thanhtien", total}});
            }
            return OperationOutcome::answer(std::move(answer));
        });
}

// Kind 15: table name, whole-bill discount percentage. Only a table with an open order.
OperationOutcome setTableDiscount(const OperationRequest& request, const std::vector<std::string>& params) {
    SetTableDiscountParameters p;
    auto problem = p.read(params);
    auto percent = problem ? std::nullopt : parsePercentHundredths(p.percent);
    if (problem || p.table.empty() || !percent) {
        return request.invalid("expected the table name and a percentage of 0 to 100");
    }
    return onLockedTable(request, p.table, "the discount", [&](const TableState& table) {
        // A discount on a table without an open order would be given to the next guests.
        OperationOutcome failure;
        bool open = false;
        if (!hasOpenLine(request.connection, table.name, false, open, failure)) {
            return failure;
        }
        if (!open) {
            return OperationOutcome::nothingChanged();
        }
        std::string discount = centsText(*percent);
        if (!run(request.connection, "UPDATE `table` SET `giam` = ? WHERE `id` = ?", {discount, table.id},
                 failure)) {
            return failure;
        }
        return OperationOutcome::answer({{{"banso", table.name}, {"giam", discount}}});
    });
}

// Kind 24: title, table, tablet, order batch, guest count, waiter, delivery person, row
// count, guest position. The title heads the lines ordered after it.
OperationOutcome addCourseTitle(const OperationRequest& request, const std::vector<std::string>& params) {
    AddCourseTitleParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    if (p.title.empty()) {
        return request.invalid("the course title is empty");
    }
    if (auto problem = checkNewLine(p.line)) {
        return request.invalid(*problem);
    }
    return onLockedTable(request, p.line.table, "the new line", [&](const TableState& table) {
        return insertLine(request.connection, table, p.line,
                          {{"items_id", CourseTitleItem},
                           {"tenhang", p.title},
                           {"bonname", p.title},
                           {"soluong", "1"},
                           {"orig_price_from_item", "0.00"},
                           {"orig_price_no_extra", "0.00"},
                           {"giatien", "0.00"},
                           {"thanhtien", "0.00"}});
    });
}

} // namespace executor
