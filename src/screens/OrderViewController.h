#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/Action.h"
#include "engine/ImageButton.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/AddedLine.h"
#include "objects/CustomerObject.h"
#include "objects/DeleteReasonObject.h"
#include "objects/DishGroupObject.h"
#include "objects/DishObject.h"
#include "objects/GuestPositions.h"
#include "objects/ItemNumberEntry.h"
#include "objects/OptionObject.h"
#include "objects/SelectedLineRules.h"
#include "objects/TableObject.h"
#include "screens/OrderSequencePopup.h"
#include "ui/CustomerPopup.h"
#include "ui/DishActionsSheet.h"
#include "ui/InputKeyboardView.h"
#include "ui/KeypadSheet.h"
#include "ui/ListSheet.h"
#include "ui/MenuDishItemView.h"
#include "ui/MenuPanel.h"
#include "ui/ModalSheet.h"
#include "ui/OATablePopup.h"
#include "ui/OrderBarsPanel.h"
#include "ui/OrderKeypadPanel.h"
#include "ui/OrderLinesPanel.h"
#include "ui/OrderOptionsSheet.h"
#include "ui/PriceEntry.h"
#include "ui/SwipeGestureRecognizer.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The order screen's requests. The line operations, prices, the kitchen hand-over and the
// course titles (8 to 17 and 19 to 22) are answered by the dish actions sheet, the options sheet,
// the entry keypad and the course title popup, which hang on the seams of this screen.
enum class OrderQueryType {
    None = 0,
    LoadOrder = 1,
    LoadMenuGroups = 2,
    LoadAllItems = 3,
    LoadGroupItems = 4,
    FindItem = 5,
    AddLine = 6,
    SetAddedQuantity = 7,
    SetSelectedQuantity = 8,
    DeleteLines = 9,
    LoadDeleteReasons = 10,
    DeleteLinesWithReason = 11,
    ReleaseTable = 12,
    PrintLines = 13,
    SetFreePrice = 14,
    SetSaleOff = 15,
    SetForHereOrToGo = 16,
    SetReceiptDiscount = 17,
    LoadGuestPositions = 18,
    LoadCourseTitles = 19,
    AddCourseTitle = 20,
    RenameCourseTitle = 21,
    DeleteCourseTitle = 22,
};

// The screen on which a waiter takes the order of one table: the table's open lines (of the
// whole table or of one guest position) at the top, the menu groups and their dishes below, and
// a keypad for ordering by item number that slides in over the menu on a swipe left.
//
// The lines panel and the menu panel own their lists, cells and selections and report taps; the
// screen wires them, sends the requests, checks what the waiter may do and moves on to other
// screens. Adding a dish sends one line to the executor, then reads the order again. The same
// dish tapped again within 3 seconds raises the quantity of the line this screen has just added,
// as long as that line is still the last one shown and not yet sent to the kitchen; otherwise a
// new line is added. A tap that arrives while the screen waits for the database is kept and
// carried out when the answer is in, so quick taps are never lost. The request table and what
// its answers do are in OrderRequests.cpp.
class OrderViewController : public RequestViewController<OrderQueryType>,
                            public OATablePopupDelegate,
                            public CustomerPopupDelegate,
                            public OrderSequencePopupDelegate {
public:
    static constexpr float kRecentAddSeconds = MenuPanel::kRecentAddSeconds;
    static constexpr const char* kWholeTableLabel = "ALL";

    static engine::RefPtr<engine::Scene> createScene(TableObject* table);

    // Text rules of the item-number entry ("12x3": item 12, three times), as the keypad applies
    // them. Each takes the shown text and gives the new one.
    static std::string entryAfterKey(const std::string& text, const std::string& key) {
        return entryAfter(text, [&key](ItemNumberEntry& entry) { entry.press(key); });
    }
    static std::string entryAfterDelete(const std::string& text) {
        return entryAfter(text, [](ItemNumberEntry& entry) { entry.erase(); });
    }
    static std::string entryAfterMultiply(const std::string& text) {
        return entryAfter(text, [](ItemNumberEntry& entry) { entry.multiply(); });
    }
    static std::string entryAfterPlus(const std::string& text) {
        return entryAfter(text, [](ItemNumberEntry& entry) { entry.plus(); });
    }
    static std::string entryAfterMinus(const std::string& text) {
        return entryAfter(text, [](ItemNumberEntry& entry) { entry.minus(); });
    }
    using ParsedEntry = ItemNumberEntry::Order;
    static ParsedEntry parseEntry(const std::string& text) { return ItemNumberEntry(text).order(); }

    // May the operation named by `key` be done on this table? Says why not when it may not.
    bool checkPermission(const std::string& key, const std::string& userName);

    // --- Taps ---
    void tapExit();
    void tapMakeAnOrder();
    void tapMakeAPayment();
    // The options sheet behind the top bar's options button, and its entries.
    void tapOptions();
    void tapDismissReceiptPopup();
    void tapFreeDish();
    void tapSplitReceipt();
    void tapSplitTable();
    // Course titles: a new one from the options, or the one tapped in the order list.
    void tapOrderSequence();
    void onTapEnterOrderSequencePopupCallback(OrderSequencePopup* popup) override;
    void tapCustomers();
    void tapUncheck();
    void tapMenuDishItemView(MenuDishItemView* tile);
    void tapSizeRow(int sizeIndex);
    void tapDismissMenuDishPopup();
    void checkToAddOrUpdateQuantity(DishObject* item);
    void addDishToTable(DishObject* item);
    void clearAndUnselectDishes(ModalSheet::Animated animated);

    // --- The dish actions sheet, for the selected lines ---
    void tapDismissDishPopup();
    void tapDelete();
    void tapDecrease();
    void tapIncrease();
    void tapPrint();
    void tapChangeTable();
    void tapMarkAsForHereOrToGo();
    void tapNote();
    void tapSpice();
    // Prices and discounts, entered on the entry keypad panel.
    void tapFreePrice();
    void tapSaleOffDish();
    void tapDiscountReceipt();
    // The entry's keys, passed on as its keypad does.
    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) {
        priceEntry.onTapKeyInputKeyboardViewCallback(view, key);
    }
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) {
        priceEntry.onTapEnterInputKeyboardViewCallback(view);
    }
    // The entry rules (PriceEntry's); `mode` is 0 for a price, 1 or 2 for a percentage.
    static std::string priceOrPercentAfterKey(int mode, const std::string& text, const std::string& key) {
        return PriceEntry::afterKey(static_cast<PriceEntry::Mode>(mode), text, key);
    }
    static std::string priceOrPercentAfterDelete(int mode, const std::string& text) {
        return PriceEntry::afterDelete(static_cast<PriceEntry::Mode>(mode), text);
    }
    // The delete reasons list.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    // --- Order keypad ---
    void showOrderKeyboardInterface();
    void hideOrderKeyboardInterface(ModalSheet::Animated animated);
    void onSwipe(SwipeGestureRecognizer* recognizer);
    // The keypad reports its keys to its panel; these pass a key on to it as the keypad does.
    void onTapKeyOrderKeyboardViewCallback(OrderKeyboardView* view, const std::string& key) {
        if (keypad) {
            keypad->onTapKeyOrderKeyboardViewCallback(view, key);
        }
    }
    void onTapPlusOrderKeyboardViewCallback(OrderKeyboardView* view) {
        if (keypad) {
            keypad->onTapPlusOrderKeyboardViewCallback(view);
        }
    }
    void onTapEnterOrderKeyboardViewCallback(OrderKeyboardView* view) {
        if (keypad) {
            keypad->onTapEnterOrderKeyboardViewCallback(view);
        }
    }

    // --- Guest positions ---
    void onTapDismissCustomerPopupCallback(CustomerPopup* popup) override;
    void onTapCellCustomerPopupCallback(CustomerPopup* popup, CustomerItemView* item) override;

    void onFinishExecutingQueryCallback(const engine::Rows& rows) override;

    // Read by tests and benchmarks.
    TableObject* getTable() const { return table.get(); }
    const engine::RefVector<DishObject>& getDisplayedLines() const { return linesPanel->getLines(); }
    const engine::RefVector<DishObject>& getSelectedLines() const { return linesPanel->getSelectedLines(); }
    const engine::RefVector<DishGroupObject>& getMenuGroups() const { return menuPanel->getGroups(); }
    const engine::RefVector<DishObject>& getGroupItems() const { return menuPanel->getGroupItems(); }
    DishGroupObject* getSelectedGroup() const { return menuPanel->getSelectedGroup(); }
    const engine::RefVector<CustomerObject>& getGuestPositions() const { return guests.all(); }
    CustomerObject* getSelectedGuest() const { return guests.shown(); }
    DishObject* getDishToSize() const { return menuPanel->getDishToSize(); }
    const std::vector<int>& getOfferedSizes() const { return menuPanel->getOfferedSizes(); }
    const std::string& getLastAddedLineId() const { return addedLine.getLineId(); }
    bool isRecentlyAdded() const { return menuPanel->isRecentlyAdded(); }
    bool isKeypadShown() const { return keypad && keypad->isShown(); }
    bool isSizeChooserShown() const { return menuPanel->isSizeChooserShown(); }
    bool isInputPanelShown() const { return priceEntry.isShown(); }
    InputKeyboardView* getInputKeyboard() const { return priceEntry.getKeyboard(); }
    bool isDishSheetShown() const { return dishSheet && dishSheet->isShown(); }
    const engine::RefVector<OptionObject>& getDishOptions() const {
        static const engine::RefVector<OptionObject> none;
        return dishSheet ? dishSheet->getOptions() : none;
    }
    OATablePopup* getReasonPopup() const { return reasonPopup.get(); }
    OrderSequencePopup* getOrderSequencePopup() const { return orderSequencePopup.get(); }
    bool isOptionsSheetShown() const { return optionsSheet && optionsSheet->isShown(); }
    bool isItemsPanelShown() const { return menuPanel->isItemsShown(); }
    engine::ListView* getOrderList() const { return linesPanel->getList(); }
    engine::ListView* getGroupsList() const { return menuPanel->getGroupsList(); }
    engine::ListView* getItemsList() const { return menuPanel->getItemsList(); }
    engine::ListView* getSizeList() const { return menuPanel->getSizeList(); }
    OrderKeyboardView* getOrderKeyboard() const { return keypad ? keypad->getKeyboard() : nullptr; }
    CustomerPopup* getCustomerPopup() const { return customerPopup.get(); }
    engine::Label* getAmountLabel() const { return bars->getAmountLabel(); }
    engine::Label* getTableNameLabel() const { return bars->getTableNameLabel(); }
    engine::Label* getGuestLabel() const { return bars->getGuestLabel(); }
    engine::LayerColor* getGuestBlock() const { return bars->getGuestBlock(); }
    engine::ImageButton* getExitButton() const { return bars->getExitButton(); }
    OAButton* getMakeAnOrderButton() const { return bars->getMakeAnOrderButton(); }
    OAButton* getMakeAPaymentButton() const { return bars->getMakeAPaymentButton(); }
    engine::Node* getUncheckButton() const { return bars->getUncheckButton(); }
    engine::Node* getKeypadPanel() const { return keypad.get(); }
    SwipeGestureRecognizer* getSwipeRecognizer() const { return swipe.get(); }
    // The order-list cell showing displayed line `index`, or null when it is out of sight.
    ReceiptRowViewCell* cellForLine(std::size_t index) const { return linesPanel->cellForLine(index); }

protected:
    OrderViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    bool init(TableObject* table);
    void initData() override;
    void initInterface() override;
    void loadData() override;
    void loadInterface() override;
    void releaseAll() override;
    void onQueryFailed(OrderQueryType type) override;

private:
    void declareOrderRequests();
    void buildMenu(engine::Size visible);
    void updateTopLayers();
    void updateBottomLayers();

    void applyOrderRows(const engine::Rows& rows);
    void applyMenuGroupRows(const engine::Rows& rows);
    void applyAllItemRows(const engine::Rows& rows);
    void applyGroupItemRows(const engine::Rows& rows);
    void applyGuestPositionRows(const engine::Rows& rows);
    engine::RefVector<DishObject> menuItemsOf(const engine::Rows& rows) const;
    void applyAddedLine(const engine::Rows& rows);
    // A changing request without rows: the notice, then the order again.
    void changeFailed();
    // Carries out taps kept while the screen waited for the database.
    void runWaitingTaps();
    bool mayOrder();
    void onLinesSelected();
    void onCourseTitleTapped(DishObject* title);

    void hideReceiptPopupInterface(ModalSheet::Animated animated);
    void runReceiptOption(OrderOptionsSheet::Option option);
    // The actions for the selected lines, offered as they stand.
    void showDishPopupInterface();
    void hideDishPopupInterface(ModalSheet::Animated animated);
    // A price or percentage entered: the request that sets it.
    void takeEnteredValue(PriceEntry::Mode mode, long long cents, int percent);
    void runDishAction(DishActionsSheet::Action action);
    // The selected lines' ids, in the order they were selected.
    std::vector<std::string> selectedIds() const { return linesPanel->selectedIds(); }
    // A refused step's notice; whether the step lets the action go ahead.
    bool allows(const SelectedLineRules::Step& step);
    // A quantity or delete step carried out on the selected lines.
    void changeSelectedLines(const SelectedLineRules::Step& step);
    void openNotesAndSpices(ENUM_DISPLAY_TYPE displayType);
    void confirmDeleteUnsent();
    void deletePrinted();
    // Success of a change to the selected lines: the order again, the selection cleared unless
    // only a quantity changed.
    void reloadAfterLineChange(bool keepSelection);
    // An item typed on the keypad, looked up before it is added.
    void orderByNumber(const ItemNumberEntry::Order& entry);
    static std::string entryAfter(const std::string& text, const std::function<void(ItemNumberEntry&)>& rule) {
        ItemNumberEntry entry(text);
        rule(entry);
        return entry.getText();
    }

    // --- The table and its order ---
    engine::RefPtr<TableObject> table;
    engine::RefPtr<DishObject> pendingDish;
    bool scrollToBottom = false;
    engine::RefVector<DeleteReasonObject> deleteReasons;
    engine::RefPtr<DeleteReasonObject> chosenDeleteReason;
    GuestPositions guests;
    engine::RefPtr<DishObject> selectedCourseTitle;
    engine::RefPtr<DishObject> keypadEntry;
    float enteredValue = 0;
    // The entered price exactly, in cents (a float cannot hold every price to the cent).
    long long enteredCents = 0;
    int courseTitleMode = 0;

    // The line this screen added last, for the quick raise.
    AddedLine addedLine;
    // Dish taps that came while the screen waited for the database.
    std::deque<engine::RefPtr<DishObject>> waitingTaps;

    engine::RefPtr<engine::Node> container;
    engine::RefPtr<OrderBarsPanel> bars;
    engine::RefPtr<OrderLinesPanel> linesPanel;
    engine::RefPtr<MenuPanel> menuPanel;
    engine::RefPtr<CustomerPopup> customerPopup;
    engine::RefPtr<SwipeGestureRecognizer> swipe;
    PriceEntry priceEntry{this};
    engine::RefPtr<DishActionsSheet> dishSheet;
    engine::RefPtr<OATablePopup> reasonPopup;
    engine::RefPtr<OrderSequencePopup> orderSequencePopup;
    engine::RefPtr<OrderOptionsSheet> optionsSheet;
    engine::RefPtr<OrderKeypadPanel> keypad;
};
