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

// What the payment screen takes money for: every open line of the table, or the lines of the
// guest position chosen on the order screen (the table's open bill then holds only those).
enum ENUM_MAKE_A_PAYMENT_TYPE {
    MAKE_A_PAYMENT_WHOLE_TABLE = 0,
    MAKE_A_PAYMENT_GUEST = 1,
};

// What the notes and spices screen attaches to order lines.
enum ENUM_DISPLAY_TYPE {
    DISPLAY_TYPE_SPICE = 0,
    DISPLAY_TYPE_NOTE = 1,
};

// Who opened the options and permissions: a user found by the code typed at the sign-in (the
// permissions shown follow that user's rights), or the holder of the service code (everything
// is shown, and the permission rows say that no user is signed in).
enum ENUM_GENERAL_MANAGER_ACCESS {
    ENUM_GENERAL_MANAGER_ACCESS_USER = 0,
    ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE = 1,
};

// Which five face values the voucher values screen edits.
enum ENUM_GUTSCHEIN_TYPE {
    GUTSCHEIN_VOUCHER = 0,
    GUTSCHEIN_RESTAURANT_CHECK = 1,
};

// What the course titles manager shows: the list, or the form for a new or an existing title.
enum ENUM_ORDER_SEQUENCE_TYPE {
    ORDER_SEQUENCE_LIST = 0,
    ORDER_SEQUENCE_NEW = 1,
    ORDER_SEQUENCE_EDIT = 2,
};
