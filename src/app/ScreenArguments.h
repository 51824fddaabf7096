#pragma once

// What a screen is opened for, passed to its factory. They live here rather than with their
// screens, so that the navigator can be asked for any screen without knowing the screen.

// What the cash count screen is doing: counting the opening cash, or editing the chosen template.
enum ENUM_GET_BACK_MONEY_TYPE {
    ENUM_GET_BACK_MONEY_TYPE_INIT = 0,
    ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE = 1,
};

// What the table chooser chooses: the table to give up and the new one when changing a table,
// the target when moving lines or a guest, the tables to merge away and the one they merge into.
enum ENUM_SELECT_TABLE_TYPE {
    ENUM_SELECT_TABLE_TYPE_CHANGE_FROM = 0,
    ENUM_SELECT_TABLE_TYPE_CHANGE_TO = 1,
    ENUM_SELECT_TABLE_TYPE_MOVE_DISHES = 2,
    ENUM_SELECT_TABLE_TYPE_MOVE_GUEST = 3,
    ENUM_SELECT_TABLE_TYPE_MERGE_FROM = 4,
    ENUM_SELECT_TABLE_TYPE_MERGE_TO = 5,
};

// Which of the menu manager's six pages a screen shows: the groups, a group form, one group's
// items, an item form.
enum ENUM_MENU_MANAGER_TYPE {
    MENU_MANAGER_GROUPS = 0,
    MENU_MANAGER_NEW_GROUP = 1,
    MENU_MANAGER_EDIT_GROUP = 2,
    MENU_MANAGER_ITEMS = 3,
    MENU_MANAGER_NEW_ITEM = 4,
    MENU_MANAGER_EDIT_ITEM = 5,
};
