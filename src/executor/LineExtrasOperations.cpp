#include "executor/LineExtrasOperations.h"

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

using Value = PreparedStatement::Value;

// The slots of one order line: nine included options (`phanangomco`...) and ten spices or
// extras (`giavi_text`...), each a text with its price.
constexpr std::size_t OptionSlots = 9;
constexpr std::size_t SpiceSlots = 10;

std::string optionText(std::size_t slot) {
    return slot == 1 ? "phanangomco" : "phanangomco" + std::to_string(slot);
}
std::string optionPrice(std::size_t slot) {
    return optionText(slot) + "_value";
}
std::string spiceText(std::size_t slot) {
    return slot == 1 ? "giavi_text" : "giavi_text_" + std::to_string(slot);
}
std::string spicePrice(std::size_t slot) {
    return slot == 1 ? "giavi_price" : "giavi_price_" + std::to_string(slot);
}

struct Entry {
    std::string text;
    std::int64_t cents = 0;
};

// The priced entries a line shows: slots with a text, in slot order. A slot without a text is
// not shown and its price counts for nothing, as on the tablet.
std::optional<std::vector<Entry>> storedEntries(const engine::Row& line, std::size_t slots,
                                                std::string (*text)(std::size_t),
                                                std::string (*price)(std::size_t)) {
    std::vector<Entry> entries;
    for (std::size_t slot = 1; slot <= slots; ++slot) {
        auto found = line.find(text(slot));
        if (found == line.end() || found->second.empty()) {
            continue;
        }
        auto priced = line.find(price(slot));
        auto cents = priced == line.end() ? std::optional<std::int64_t>(0) : parseSignedCents(priced->second);
        if (!cents) {
            return std::nullopt;
        }
        entries.push_back({found->second, *cents});
    }
    return entries;
}

std::int64_t sum(const std::vector<Entry>& entries) {
    std::int64_t total = 0;
    for (const Entry& entry : entries) {
        total += entry.cents;
    }
    return total;
}

// quantity x unit price x (1 - discount), rounded to the cent, halves away from zero.
const std::array<const char*, 10> VoucherKeys{
    "GouponValue1",          "GouponValue2",          "GouponValue3",          "GouponValue4",
    "GouponValue5",          "RestaurantCheckValue1", "RestaurantCheckValue2", "RestaurantCheckValue3",
    "RestaurantCheckValue4", "RestaurantCheckValue5",
};

} // namespace

OperationOutcome setSpices(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = static_cast<int>(RequestKind::SetSpices);
    if (params.size() < 3 || (params.size() - 3) % 2 != 0) {
        return invalid(kind,
                       "expected the table name, the new price, the line id and text and price pairs, got " +
                           std::to_string(params.size()) + " values");
    }
    if (params[0].empty()) {
        return invalid(kind, "the table name is empty");
    }
    auto sentPrice = parseSignedCents(params[1]);
    if (!sentPrice) {
        return invalid(kind,
                       "the new price must be an amount with at most two decimals, not '" + params[1] + "'");
    }
    auto lineId = parseId(params[2]);
    if (!lineId) {
        return invalid(kind, "the line id must be a whole positive number, not '" + params[2] + "'");
    }
    std::vector<Entry> sent;
    for (std::size_t i = 3; i < params.size(); i += 2) {
        auto cents = parseSignedCents(params[i + 1]);
        if (params[i].empty() || !cents) {
            return invalid(kind, "entry " + std::to_string((i - 1) / 2) +
                                     " needs a text and a price with at most two decimals");
        }
        sent.push_back({params[i], *cents});
    }
    // More entries than the line has slots for can never be stored.
    if (sent.size() > OptionSlots + SpiceSlots) {
        return OperationOutcome::nothingChanged();
    }

    OperationOutcome failure;
    Transaction transaction(connection.handle());
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    engine::Rows table;
    if (!lockTable(connection, params[0], failure, table)) {
        return failure;
    }
    if (table.empty()) {
        return OperationOutcome::nothingChanged();
    }
    std::string columns = "`id`, `soluong`, `giatien`, `phantramgiam`, `daprintchua`, `danhdaubixoa`";
    for (std::size_t slot = 1; slot <= SpiceSlots; ++slot) {
        columns += ", `" + spiceText(slot) + "`, `" + spicePrice(slot) + "`";
    }
    for (std::size_t slot = 1; slot <= OptionSlots; ++slot) {
        columns += ", `" + optionText(slot) + "`, `" + optionPrice(slot) + "`";
    }
    engine::Rows lines;
    if (!run(connection,
             "SELECT " + columns + " FROM `orders_temp` WHERE `id` = ? AND `banso` = ? FOR UPDATE",
             {std::to_string(*lineId), table.front().at("name")}, failure, &lines)) {
        return failure;
    }
    // Only an open line of this table that the kitchen does not have yet and that is not
    // deleted takes new entries.
    if (lines.empty()) {
        return OperationOutcome::nothingChanged();
    }
    const engine::Row& line = lines.front();
    auto text = [&](const char* name) {
        auto found = line.find(name);
        return found == line.end() ? std::string() : found->second;
    };
    // A line the kitchen already has may still get its spices and extras (they are charged with
    // it); a deleted line takes none.
    if (text("danhdaubixoa") == "Y") {
        return OperationOutcome::nothingChanged();
    }
    auto quantity = parseCount(text("soluong"));
    auto unitPrice = parseSignedCents(text("giatien"));
    auto discount = parsePercentHundredths(text("phantramgiam"));
    auto options = storedEntries(line, OptionSlots, optionText, optionPrice);
    auto spices = storedEntries(line, SpiceSlots, spiceText, spicePrice);
    if (!quantity || !unitPrice || !discount || !options || !spices) {
        return invalid(kind, "the line's stored quantity, prices or discount cannot be read");
    }

    // The tablet lists the included options first, then the spices. Options it still lists
    // stay in their own slots (with the price it sends); every other entry is a spice. Any
    // entry the tablet no longer lists is gone, so no entry is ever stored twice.
    std::vector<Entry> keptOptions;
    std::vector<Entry> newSpices;
    std::size_t nextOption = 0;
    for (const Entry& entry : sent) {
        std::size_t match = nextOption;
        while (match < options->size() && (*options)[match].text != entry.text) {
            ++match;
        }
        if (match < options->size()) {
            keptOptions.push_back(entry);
            nextOption = match + 1;
        } else {
            newSpices.push_back(entry);
        }
    }
    if (newSpices.size() > SpiceSlots) {
        return OperationOutcome::nothingChanged();
    }
    // The dish's own price is what remains of the unit price without its entries; the new unit
    // price adds the new entries to it. A tablet that computed another price read the line
    // before it changed, and changes nothing.
    std::int64_t dishCents = *unitPrice - sum(*options) - sum(*spices);
    std::int64_t newUnitCents = dishCents + sum(keptOptions) + sum(newSpices);
    if (newUnitCents != *sentPrice) {
        return OperationOutcome::nothingChanged();
    }
    std::int64_t totalCents = lineTotalCents(*quantity, newUnitCents, *discount);

    std::string assignments = "`giatien` = ?, `thanhtien` = ?";
    std::vector<Value> values{centsText(newUnitCents), centsText(totalCents)};
    for (std::size_t slot = 1; slot <= SpiceSlots; ++slot) {
        assignments += ", `" + spiceText(slot) + "` = ?, `" + spicePrice(slot) + "` = ?";
        bool used = slot <= newSpices.size();
        values.push_back(used ? Value(newSpices[slot - 1].text) : Value());
        values.push_back(used ? Value(centsText(newSpices[slot - 1].cents)) : Value());
    }
    for (std::size_t slot = 1; slot <= OptionSlots; ++slot) {
        assignments += ", `" + optionText(slot) + "` = ?, `" + optionPrice(slot) + "` = ?";
        bool used = slot <= keptOptions.size();
        values.push_back(used ? Value(keptOptions[slot - 1].text) : Value());
        values.push_back(used ? Value(centsText(keptOptions[slot - 1].cents)) : Value());
    }
    values.emplace_back(std::to_string(*lineId));
    if (!run(connection, "UPDATE `orders_temp` SET " + assignments + " WHERE `id` = ?", values, failure)) {
        return failure;
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the line's entries");
    }
    return OperationOutcome::answer({{{"id", std::to_string(*lineId)},
                                      {"giatien", centsText(newUnitCents)},
                                      {"thanhtien", centsText(totalCents)}}});
}

OperationOutcome saveVoucherValue(MariaDbConnection& connection, const std::vector<std::string>& params) {
    constexpr int kind = static_cast<int>(RequestKind::SaveVoucherValue);
    if (params.size() != 3) {
        return invalid(kind, "expected \"1\", the configuration key and the amount, got " +
                                 std::to_string(params.size()) + " values");
    }
    if (params[0] != "1") {
        return invalid(kind, "the first value must be \"1\", not '" + params[0] + "'");
    }
    auto cents = parseCents(params[2]);
    if (!cents) {
        return invalid(kind, "the amount must be a non-negative amount with at most two decimals, not '" +
                                 params[2] + "'");
    }
    // Only the five voucher and five restaurant-check values are kept this way; any other
    // setting of the restaurant is out of reach of this request.
    bool known = false;
    for (const char* key : VoucherKeys) {
        known = known || params[1] == key;
    }
    if (!known) {
        return OperationOutcome::nothingChanged();
    }

    OperationOutcome failure;
    Transaction transaction(connection.handle());
    if (!transaction.started()) {
        return connection.statementFailure("starting the transaction");
    }
    engine::Rows existing;
    if (!run(connection, "SELECT `id` FROM `configuration` WHERE `keyid` = ? FOR UPDATE", {params[1]},
             failure, &existing)) {
        return failure;
    }
    std::string amount = centsText(*cents);
    std::uint64_t changed = 0;
    bool stored = existing.empty()
                      ? run(connection, "INSERT INTO `configuration` (`keyid`, `value`) VALUES (?, ?)",
                            {params[1], amount}, failure, nullptr, &changed)
                      : run(connection, "UPDATE `configuration` SET `value` = ? WHERE `keyid` = ?",
                            {amount, params[1]}, failure, nullptr, &changed);
    if (!stored) {
        return failure;
    }
    if (changed == 0) {
        return OperationOutcome::nothingChanged();
    }
    if (!transaction.commit()) {
        return connection.statementFailure("committing the face value");
    }
    return OperationOutcome::answer({{{"keyid", params[1]}, {"value", amount}}});
}

} // namespace executor
