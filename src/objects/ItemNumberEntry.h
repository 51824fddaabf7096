#pragma once

#include <string>

// What a waiter types on the order keypad to order by item number: the item's number, then
// optionally "x" and how many ("12x3": item 12, three times; "12": item 12 once). The keypad's
// keys change the text by these rules; `order` reads what the text asks for.
class ItemNumberEntry {
public:
    // More of one dish than a line holds is a typing slip.
    static constexpr int kMaxQuantity = 9999;

    // What an entry orders. An entry without an item number, or whose quantity is not a whole
    // number from 1 to kMaxQuantity, orders nothing: `problemKey` then names the notice that
    // says why.
    struct Order {
        std::string itemNumber;
        int quantity = 0;
        std::string problemKey;
    };

    ItemNumberEntry() = default;
    explicit ItemNumberEntry(std::string shown) : text(std::move(shown)) {}

    const std::string& getText() const { return text; }
    void clear() { text.clear(); }

    // A key's caption: digits anywhere; any other caption only into the item number.
    void press(const std::string& key);
    // Takes the last letter away (all bytes of a letter outside ASCII).
    void erase();
    // Starts the quantity, once, after an item number.
    void multiply();
    // One more, or one fewer, of the item; a quantity of 1 is written without the "x".
    void plus();
    void minus();

    Order order() const;

private:
    std::string text;
};
