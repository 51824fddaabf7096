#pragma once

#include <string>
#include <vector>

// The statements of the menu manager: the dish groups (`menu`) and their items (`items`). Every
// text is an escaped literal; numbers are written from the values given here.
class MenuAdminStatements {
public:
    MenuAdminStatements() = delete;

    // What a group form saves.
    struct Group {
        std::string name;
        int displayOrder = 1;
        int colorIndex = 0;
        std::string courseType;
    };
    // What an item form saves. The name is both the menu's and the receipt's.
    struct Item {
        std::string number;
        std::string name;
        double price = 0;
        int colorIndex = 0;
        std::string serviceDepartment;
    };

    // Every group in display order ("2" before "10").
    static std::vector<std::string> groups();
    // The items of group `groupId` in number order ("2" before "10").
    static std::vector<std::string> itemsOf(const std::string& groupId);

    static std::vector<std::string> insertGroup(const Group& group);
    static std::vector<std::string> updateGroup(const std::string& groupId, const Group& group);
    // Deletes the group; its items stay in `items`.
    static std::vector<std::string> deleteGroup(const std::string& groupId);

    // A new item of group `groupId`, with the group's course type; empty without a number.
    static std::vector<std::string> insertItem(const std::string& groupId, const std::string& groupCourseType,
                                               const Item& item);
    // The item that had number `oldNumber`, which may change; empty without a number.
    static std::vector<std::string> updateItem(const std::string& oldNumber, const Item& item);
    static std::vector<std::string> deleteItem(const std::string& number);
    // A row when an item already has `number`, none otherwise; empty without a number.
    static std::vector<std::string> itemWithNumber(const std::string& number);
};
