#pragma once

#include <optional>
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

    // Whether the database counts the menu's version (`menu_changes`): one row, `kept` 1 or 0.
    static std::vector<std::string> versionSupportRequest();
    // The menu's version (`menu_version`) with the groups joined to it, in menu order, when it is
    // not `kept`; when it is, one row with the version alone. No row: the version row is missing.
    static std::vector<std::string> groupsIfChangedRequest(std::optional<long long> kept);
    static constexpr const char* kVersionColumn = "menu_version";
};
