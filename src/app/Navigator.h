#pragma once

#include "app/ScreenArguments.h"
#include "core/Ref.h"

#include <memory>
#include <string>

#include "objects/CustomerObject.h"
#include "objects/DishGroupObject.h"
#include "objects/DishObject.h"
#include "objects/OrderSequenceObject.h"
#include "objects/ReceiptObject.h"
#include "objects/TableObject.h"

// The one way from a screen to another: a typed call per destination ("open the order of this
// table"), so that no screen needs to know how another is built. The start-up installs the
// navigator that builds the real screens; tests install one that records where a screen went.
//
// Each call returns true when the destination was built and its change queued on the scene
// stack; a destination that does not exist in this build, or whose set-up failed, changes
// nothing and returns false.
class Navigator {
public:
    virtual ~Navigator() = default;

    // The installed navigator; one that goes nowhere until the start-up installs another.
    static Navigator& get();
    // Installs `navigator` (nullptr: the one that goes nowhere) and returns the previous one.
    static std::unique_ptr<Navigator> install(std::unique_ptr<Navigator> navigator);

    // --- The bottom of the stack: these replace the running screen ---
    // A new sign-in screen (signing out, the sign-in guard, leaving the cash count).
    virtual bool showSignIn() { return false; }
    // The cash count, after a sign-in whose opening cash is not counted yet.
    virtual bool showCashCount(ENUM_GET_BACK_MONEY_TYPE type) { return false; }
    // The table overview, after a sign-in or a recorded opening cash.
    virtual bool showTableOverview() { return false; }

    // --- Pushed over the running screen ---
    virtual bool openOrder(TableObject* table) { return false; }
    // The table chooser for `type`, with the tables chosen in a first step (or the order
    // screen's table) and the order lines to move.
    virtual bool openTableChooser(ENUM_SELECT_TABLE_TYPE type,
                                  const engine::RefVector<TableObject>& sources = {},
                                  const engine::RefVector<DishObject>& dishes = {}) {
        return false;
    }
    // The receipt preview and payment of the table's open bill: every open line of the table,
    // or (MAKE_A_PAYMENT_GUEST) the lines of one guest position, which the open bill then holds.
    virtual bool openPayment(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type) { return false; }
    // A dish that is not on the menu, for `table`'s guest position `guest`; `lineCount` is the
    // number of lines the order screen shows.
    virtual bool openFreeDish(TableObject* table, int lineCount, CustomerObject* guest) { return false; }
    // Spices and extras for one line, or kitchen notes for lines not yet sent.
    virtual bool openNotesAndSpices(const engine::RefVector<DishObject>& lines, ENUM_DISPLAY_TYPE type) {
        return false;
    }
    // Paying `table` in parts.
    virtual bool openSplitReceipt(TableObject* table) { return false; }
    virtual bool openReceipts() { return false; }
    // The signed-in waiter's day at a glance (a manager may look at any waiter's).
    virtual bool openShift() { return false; }
    // The lines of one of the day's receipts, from the receipts list.
    virtual bool openReceiptDetail(ReceiptObject* receipt) { return false; }
    // The settings, given what was typed on the sign-in keypad (the service code check).
    virtual bool openSettings(const std::string& typedPassword) { return false; }
    // From the settings: the tablet's server addresses.
    virtual bool openServerConnection() { return false; }
    // From the settings: the menu groups and items, the course titles, the tablet options and
    // table permissions.
    virtual bool openMenuManager() { return false; }
    virtual bool openCourseTitlesManager() { return false; }
    // From the menu manager: another of its pages, for `group` and `item` where the page needs them.
    virtual bool openMenuManagerPage(ENUM_MENU_MANAGER_TYPE type, DishGroupObject* group, DishObject* item) {
        return false;
    }
    virtual bool openPermissions(ENUM_GENERAL_MANAGER_ACCESS access) { return false; }
    // From the course titles: the form for a new title (no title) or for `title`.
    virtual bool openCourseTitleForm(ENUM_ORDER_SEQUENCE_TYPE type, OrderSequenceObject* title) {
        return false;
    }
    // From the permissions: the five voucher or restaurant-check face values.
    virtual bool openVoucherValues(ENUM_GUTSCHEIN_TYPE type) { return false; }

    // --- Going back ---
    // Closes the running screen.
    virtual bool back();
    // Back to the bottom of the stack (the table overview) after the work on a table ended.
    virtual bool backToTables();
};
