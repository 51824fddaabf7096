#include "executor/LineExtrasOperations.h"

#include "executor/MariaDbConnection.h"
#include "executor/OperationParameters.h"
#include "executor/OperationSupport.h"
#include "executor/PreparedStatement.h"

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

OperationOutcome setSpices(const OperationRequest& request, const std::vector<std::string>& params) {
    SetSpicesParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    if (p.table.empty()) {
        return request.invalid("the table name is empty");
    }
    auto sentPrice = parseSignedCents(p.unitPrice);
    if (!sentPrice) {
        return request.invalid("the new price must be an amount with at most two decimals, not '" +
                               p.unitPrice + "'");
    }
    auto lineId = parseId(p.lineId);
    if (!lineId) {
        return request.invalid("the line id must be a whole positive number, not '" + p.lineId + "'");
    }
    std::vector<Entry> sent;
    for (const SetSpicesParameters::Entry& entry : p.entries) {
        auto cents = parseSignedCents(entry.price);
        if (entry.text.empty() || !cents) {
            return request.invalid("entry " + std::to_string(sent.size() + 1) +
                                   " needs a text and a price with at most two decimals");
        }
        sent.push_back({entry.text, *cents});
    }
    // More entries than the line has slots for can never be stored.
    if (sent.size() > OptionSlots + SpiceSlots) {
        return OperationOutcome::nothingChanged();
    }

    MariaDbConnection& connection = request.connection;
    return onLockedTable(request, p.table, "the line's entries", [&](const TableState& table) {
        std::string columns = "`id`, `soluong`, `giatien`, `phantramgiam`, `daprintchua`, `danhdaubixoa`";
        for (std::size_t slot = 1; slot <= SpiceSlots; ++slot) {
            columns += ", `" + spiceText(slot) + "`, `" + spicePrice(slot) + "`";
        }
        for (std::size_t slot = 1; slot <= OptionSlots; ++slot) {
            columns += ", `" + optionText(slot) + "`, `" + optionPrice(slot) + "`";
        }
        OperationOutcome failure;
        engine::Rows lines;
        if (!lockLines(connection, table.name, {{*lineId}, std::nullopt}, columns, failure, lines)) {
            return failure;
        }
        // Only an open line of this table takes new entries. A line the kitchen already has may
        // still get its spices and extras (they are charged with it); a deleted line takes none.
        if (lines.empty() || text(lines.front(), "danhdaubixoa") == "Y") {
            return OperationOutcome::nothingChanged();
        }
        const engine::Row& line = lines.front();
        auto quantity = parseCount(text(line, "soluong"));
        auto unitPrice = parseSignedCents(text(line, "giatien"));
        auto discount = parsePercentHundredths(text(line, "phantramgiam"));
        auto options = storedEntries(line, OptionSlots, optionText, optionPrice);
        auto spices = storedEntries(line, SpiceSlots, spiceText, spicePrice);
        if (!quantity || !unitPrice || !discount || !options || !spices) {
            return request.invalid("the line's stored quantity, prices or discount cannot be read");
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
        // The dish's own price is what remains of the unit price without its entries; the new
        // unit price adds the new entries to it. A tablet that computed another price read the
        // line before it changed, and changes nothing.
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
        if (!run(connection, "UPDATE `orders_temp` SET " + assignments + " WHERE `id` = ?", values,
                 failure)) {
            return failure;
        }
        return OperationOutcome::answer({{{"id", std::to_string(*lineId)},
                                          {"giatien", centsText(newUnitCents)},
                                          {"thanhtien", centsText(totalCents)}}});
    });
}

OperationOutcome saveVoucherValue(const OperationRequest& request, const std::vector<std::string>& params) {
    SaveVoucherValueParameters p;
    if (auto problem = p.read(params)) {
        return request.invalid(*problem);
    }
    if (p.marker != "1") {
        return request.invalid("the first value must be \"1\", not '" + p.marker + "'");
    }
    auto cents = parseCents(p.amount);
    if (!cents) {
        return request.invalid("the amount must be a non-negative amount with at most two decimals, not '" +
                               p.amount + "'");
    }
    // Only the five voucher and five restaurant-check values are kept this way; any other
    // setting of the restaurant is out of reach of this request.
    bool known = false;
    for (const char* key : VoucherKeys) {
        known = known || p.key == key;
    }
    if (!known) {
        return OperationOutcome::nothingChanged();
    }

    MariaDbConnection& connection = request.connection;
    return inTransaction(request, "the face value", [&] {
        OperationOutcome failure;
        engine::Rows existing;
        if (!run(connection, "SELECT `id` FROM `configuration` WHERE `keyid` = ? FOR UPDATE", {p.key},
                 failure, &existing)) {
            return failure;
        }
        std::string amount = centsText(*cents);
        std::uint64_t changed = 0;
        bool stored = existing.empty()
                          ? run(connection, "INSERT INTO `configuration` (`keyid`, `value`) VALUES (?, ?)",
                                {p.key, amount}, failure, nullptr, &changed)
                          : run(connection, "UPDATE `configuration` SET `value` = ? WHERE `keyid` = ?",
                                {amount, p.key}, failure, nullptr, &changed);
        if (!stored) {
            return failure;
        }
        if (changed == 0) {
            return OperationOutcome::nothingChanged();
        }
        return OperationOutcome::answer({{{"keyid", p.key}, {"value", amount}}});
    });
}

} // namespace executor
