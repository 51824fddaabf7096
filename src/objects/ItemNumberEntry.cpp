/*
 * Edits and reads one text made of an item number, an "x" and a quantity. The first "x" is the
 * dividing point wherever the text is split. The key methods only rewrite the text; the upper
 * limit on the quantity is applied in `order`.
 */
#include "objects/ItemNumberEntry.h"

#include <algorithm>
#include <charconv>

namespace {

bool isDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The leading whole number of a text, 0 when there is none (as the quantity part is read).
int leadingInt(const std::string& text) {
    // `from_chars` leaves the value untouched when it fails, so an empty or overflowing text
    // yields this 0.
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

void ItemNumberEntry::press(const std::string& key) {
    if (key.empty()) {
        return;
    }
    // After the "x" only digits may follow; captions go into the item number.
    if (text.find('x') == std::string::npos || isDigits(key)) {
        text += key;
    }
}

void ItemNumberEntry::erase() {
    if (text.empty()) {
        return;
    }
    std::size_t end = text.size() - 1;
    // Steps back over UTF-8 continuation bytes (10xxxxxx) to the lead byte, so no half letter
    // remains.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    text.erase(end);
}

void ItemNumberEntry::multiply() {
    if (!text.empty() && text.find('x') == std::string::npos) {
        text += "x";
    }
}

void ItemNumberEntry::plus() {
    if (text.empty()) {
        return;
    }
    const std::size_t x = text.find('x');
    if (x == std::string::npos) {
        // A missing quantity means one, so one more is two: "12" becomes "12x2". A bare "12x" goes
        // on below and becomes "12x1".
        text += "x2";
        return;
    }
    const int next = leadingInt(text.substr(x + 1)) + 1;
    text = text.substr(0, x) + "x" + std::to_string(next);
}

void ItemNumberEntry::minus() {
    const std::size_t x = text.find('x');
    if (text.empty() || x == std::string::npos) {
        return;
    }
    const int next = leadingInt(text.substr(x + 1)) - 1;
    // "12x3" becomes "12x2", then "12"; a bare "12x" also falls back to "12".
    text = next > 1 ? text.substr(0, x) + "x" + std::to_string(next) : text.substr(0, x);
}

ItemNumberEntry::Order ItemNumberEntry::order() const {
    Order entry;
    const std::size_t x = text.find('x');
    // Without an "x" the position is `npos`, and `substr` takes the whole text.
    entry.itemNumber = text.substr(0, x);
    const std::string quantity = x == std::string::npos ? std::string("1") : text.substr(x + 1);
    if (entry.itemNumber.empty()) {
        entry.problemKey = "notification_order_enter_item_number";
        return entry;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(quantity.data(), quantity.data() + quantity.size(), value);
    // `isDigits` turns away the empty quantity of "12x"; a number too large for an int shows up in
    // `error`.
    if (!isDigits(quantity) || error != std::errc() || end != quantity.data() + quantity.size() ||
        value < 1 || value > kMaxQuantity) {
        entry.problemKey = "notification_order_enter_quantity";
        return entry;
    }
    entry.quantity = value;
    return entry;
}
