#pragma once

#include <string>
#include <vector>

// The statements that read the restaurant's menu: its groups (`menu`) and its items (`items`),
// both in the order the menu shows them (numbers by length first, so 9 comes before 10). Every
// text value goes through DatabaseUtils::escapeString into a quoted literal.
class MenuStatements {
public:
    MenuStatements() = delete;

    static constexpr const char* kGroupsStatement =
        "SELECT * FROM menu ORDER BY LENGTH(thutusapxepkhihienthi), thutusapxepkhihienthi asc";
    static const std::vector<std::string>& groupColumns();

    // Every item of the menu.
    static constexpr const char* kAllItemsStatement =
        "SELECT * FROM items ORDER BY LENGTH(items_id), items_id asc";
    // The items of the group whose id is `groupId`.
    static std::string groupItems(const std::string& groupId);
    // The item whose number is `itemNumber` (typed on the keypad).
    static std::string itemByNumber(const std::string& itemNumber);
    // The columns of an item, for all three.
    static const std::vector<std::string>& itemColumns();
};
