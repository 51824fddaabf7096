/*
 * Turns rows into one length-prefixed text and back. Encoding appends to a single string, while
 * decoding works on a view that each successful read shortens from the front, so the reads must
 * follow the order of the writes. A malformed piece ends decoding with nullopt, never with partial
 * rows.
 */
#include "executor/RecordedAnswer.h"

#include <cstddef>

namespace executor {

namespace {

// No recorded answer comes near this: it bounds what a damaged text can make us allocate.
constexpr std::size_t MaxCount = 1u << 20;

// The end character keeps the number apart from text that itself starts with a digit: the value
// "7" becomes "1:7".
void writeNumber(std::string& out, std::size_t number, char end) {
    out += std::to_string(number);
    out += end;
}

void writeText(std::string& out, const std::string& text) {
    writeNumber(out, text.size(), ':');
    out += text;
}

// Reads digits up to `end`; at most nine digits, so the number always fits.
std::optional<std::size_t> readNumber(std::string_view& text, char end) {
    std::size_t number = 0;
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        number = number * 10 + static_cast<std::size_t>(text[digits] - '0');
        if (++digits > 9) {
            return std::nullopt;
        }
    }
    // The view is left untouched on failure; on success the number and its end character are both
    // consumed.
    if (digits == 0 || digits >= text.size() || text[digits] != end) {
        return std::nullopt;
    }
    text.remove_prefix(digits + 1);
    return number;
}

std::optional<std::string> readText(std::string_view& text) {
    auto length = readNumber(text, ':');
    if (!length || *length > text.size()) {
        return std::nullopt;
    }
    std::string value(text.substr(0, *length));
    text.remove_prefix(*length);
    return value;
}

} // namespace

// One row with id = 7 becomes "1;1;2:id1:7", and no rows at all become "0;".
std::string encodeAnswer(const engine::Rows& rows) {
    std::string out;
    writeNumber(out, rows.size(), ';');
    for (const engine::Row& row : rows) {
        writeNumber(out, row.size(), ';');
        for (const auto& [name, value] : row) {
            writeText(out, name);
            writeText(out, value);
        }
    }
    return out;
}

std::optional<engine::Rows> decodeAnswer(std::string_view text) {
    auto rowCount = readNumber(text, ';');
    if (!rowCount || *rowCount > MaxCount) {
        return std::nullopt;
    }
    engine::Rows rows;
    for (std::size_t r = 0; r < *rowCount; ++r) {
        auto columns = readNumber(text, ';');
        // Even an empty name and value take four characters ("0:0:"), so a column count above the
        // remaining length cannot be genuine.
        if (!columns || *columns > text.size()) {
            return std::nullopt;
        }
        engine::Row row;
        for (std::size_t c = 0; c < *columns; ++c) {
            auto name = readText(text);
            auto value = name ? readText(text) : std::nullopt;
            // A name twice would lose a value: not something encodeAnswer writes.
            if (!value || !row.emplace(std::move(*name), std::move(*value)).second) {
                return std::nullopt;
            }
        }
        rows.push_back(std::move(row));
    }
    // Bytes left after the last row mean the counts do not match the text.
    if (!text.empty()) {
        return std::nullopt;
    }
    return rows;
}

} // namespace executor
