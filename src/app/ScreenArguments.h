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

// What the payment screen takes money for: every open line of the table, or the lines of the
// guest position chosen on the order screen (the table's open bill then holds only those).
enum ENUM_MAKE_A_PAYMENT_TYPE {
    MAKE_A_PAYMENT_WHOLE_TABLE = 0,
    MAKE_A_PAYMENT_GUEST = 1,
};
