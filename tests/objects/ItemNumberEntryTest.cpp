/*
 * Checks the text that keypad keys build and the order such a text stands for. typed() replays a
 * list of keys on a fresh entry and returns its text, while the second test starts from a finished
 * text and asks order() for the number, the quantity and a problem key. An empty problem key means
 * that the order is accepted.
 */
#include "objects/ItemNumberEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keys as the order keypad sends them: a caption, or "del", "x", "+", "-", "clear".
std::string typed(const std::vector<std::string>& keys) {
    ItemNumberEntry entry;
    for (const std::string& key : keys) {
        if (key == "del") {
            entry.erase();
        } else if (key == "x") {
            entry.multiply();
        } else if (key == "+") {
            entry.plus();
        } else if (key == "-") {
            entry.minus();
        } else if (key == "clear") {
            entry.clear();
        } else {
            entry.press(key);
        }
    }
    return entry.getText();
}

TEST(ItemNumberEntryTest, KeysBuildTheEntry) {
    struct Case {
        std::vector<std::string> keys;
        std::string expected;
    };
    // On a plain number the first "+" gives quantity 2 and the next 3, so "12" becomes "12x3"; "-"
    // at "12x2" drops the quantity altogether. "del" takes off one character, not one byte: "1Phở"
    // becomes "1Ph".
    const std::vector<Case> cases = {
        {{"1", "2", "x", "3"}, "12x3"},
        {{"1", "2", "+", "+"}, "12x3"},
        {{"1", "2", "+", "-"}, "12"},
        {{"1", "2", "x", "-"}, "12"},
        {{"1", "2", "x", "+"}, "12x1"},
        {{"1", "2", "x", "x", "5"}, "12x5"},
        {{"x", "+", "-", "del"}, ""},
        {{"Gà", "1", "x", "Gà", "2"}, "Gà1x2"},
        {{"1", "Phở", "del"}, "1Ph"},
        {{"2", "00", "x", "00"}, "200x00"},
        {{"1", "2", "x", "9", "clear", "7"}, "7"},
    };
    for (const Case& c : cases) {
        std::string keys;
        for (const std::string& key : c.keys) {
            keys += "[" + key + "]";
        }
        EXPECT_EQ(typed(c.keys), c.expected) << keys;
    }
}

TEST(ItemNumberEntryTest, WhatTheEntryOrders) {
    struct Case {
        std::string text;
        std::string itemNumber;
        int quantity;
        std::string problemKey;
    };
    // Quantities run from 1 to 9999, and a text without "x" orders one.
    const std::vector<Case> cases = {
        {"12x3", "12", 3, ""},
        {"B7", "B7", 1, ""},
        {"12x9999", "12", 9999, ""},
        {"12x10000", "12", 0, "notification_order_enter_quantity"},
        {"12x00", "12", 0, "notification_order_enter_quantity"},
        {"12x", "12", 0, "notification_order_enter_quantity"},
        {"x4", "", 0, "notification_order_enter_item_number"},
        {"", "", 0, "notification_order_enter_item_number"},
    };
    for (const Case& c : cases) {
        const ItemNumberEntry::Order order = ItemNumberEntry(c.text).order();
        EXPECT_EQ(order.problemKey, c.problemKey) << c.text;
        // Number and quantity are compared for accepted orders only.
        if (c.problemKey.empty()) {
            EXPECT_EQ(order.itemNumber, c.itemNumber) << c.text;
            EXPECT_EQ(order.quantity, c.quantity) << c.text;
        }
    }
}

} // namespace
