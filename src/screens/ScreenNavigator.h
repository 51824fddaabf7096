#pragma once

#include "app/Navigator.h"

// The navigator of the application: builds the real screens and changes the scene stack.
// A destination this build does not have yet goes nowhere.
class ScreenNavigator : public Navigator {
public:
    bool showSignIn() override;
    bool showCashCount(ENUM_GET_BACK_MONEY_TYPE type) override;
    bool showTableOverview() override;
    bool openOrder(TableObject* table) override;
    bool openTableChooser(ENUM_SELECT_TABLE_TYPE type, const engine::RefVector<TableObject>& sources,
                          const engine::RefVector<DishObject>& dishes) override;
    bool openPayment(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type) override;
    bool openFreeDish(TableObject* table, int lineCount, CustomerObject* guest) override;
    bool openNotesAndSpices(const engine::RefVector<DishObject>& lines, ENUM_DISPLAY_TYPE type) override;
    bool openSplitReceipt(TableObject* table) override;
    bool openReceipts() override;
    bool openShift() override;
    bool openReceiptDetail(ReceiptObject* receipt) override;
    bool openSettings(const std::string& typedPassword) override;
    bool openServerConnection() override;
    bool openMenuManager() override;
    bool openMenuManagerPage(ENUM_MENU_MANAGER_TYPE type, DishGroupObject* group, DishObject* item) override;
    bool openCourseTitlesManager() override;
    bool openPermissions(ENUM_GENERAL_MANAGER_ACCESS access) override;
    bool openCourseTitleForm(ENUM_ORDER_SEQUENCE_TYPE type, OrderSequenceObject* title) override;
    bool openVoucherValues(ENUM_GUTSCHEIN_TYPE type) override;
};
