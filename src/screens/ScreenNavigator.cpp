#include "screens/ScreenNavigator.h"

#include "engine/Director.h"
#include "screens/DetailReceiptViewController.h"
#include "screens/DisplayTypeViewController.h"
#include "screens/FreeDishViewController.h"
#include "screens/GeneralManagerViewController.h"
#include "screens/GetBackMoneyViewController.h"
#include "screens/GutscheinViewController.h"
#include "screens/HomeViewController.h"
#include "screens/MakeAPaymentViewController.h"
#include "screens/MenuManagerViewController.h"
#include "screens/OrderSequenceViewController.h"
#include "screens/OrderViewController.h"
#include "screens/ReceiptsViewController.h"
#include "screens/ShiftViewController.h"
#include "screens/SelectTableViewController.h"
#include "screens/ServerConnectionViewController.h"
#include "screens/SettingViewController.h"
#include "screens/SplitDishViewController.h"
#include "screens/TablesViewController.h"

#include <SDL.h>

using namespace engine;

namespace {

// Replace gives up the running scene, so there is no way back to it; Push keeps it underneath.
enum class Change { Replace, Push };

// The null test comes before the Director is touched, so a failed build costs the waiter nothing
// but a log entry. The text in what is used for that entry alone and is not shown on the screen.
bool go(RefPtr<Scene> scene, Change change, const char* what) {
    if (!scene) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "The %s screen could not be built; the waiter stays here.",
                     what);
        return false;
    }
    Director& director = Director::getInstance();
    // With no running scene there is nothing to replace or to lay a scene upon, so the first scene
    // starts the Director whichever change was asked for.
    if (!director.getRunningScene()) {
        director.runWithScene(scene);
    } else if (change == Change::Replace) {
        director.replaceScene(scene);
    } else {
        director.pushScene(scene);
    }
    return true;
}

} // namespace

bool ScreenNavigator::showSignIn() {
    return go(HomeViewController::createScene(), Change::Replace, "sign-in");
}

bool ScreenNavigator::showCashCount(ENUM_GET_BACK_MONEY_TYPE type) {
    return go(GetBackMoneyViewController::createScene(type), Change::Replace, "cash count");
}

bool ScreenNavigator::showTableOverview() {
    return go(TablesViewController::createScene(), Change::Replace, "table overview");
}

bool ScreenNavigator::openOrder(TableObject* table) {
    return go(OrderViewController::createScene(table), Change::Push, "order");
}

bool ScreenNavigator::openTableChooser(ENUM_SELECT_TABLE_TYPE type, const RefVector<TableObject>& sources,
                                       const RefVector<DishObject>& dishes) {
    RefPtr<Scene> scene = SelectTableViewController::createScene(type);
    // A null scene skips the filling and still goes to go(), which logs it and returns false.
    if (scene) {
        // The controller must sit in its scene under tag 1 and be of this type, as the cast checks
        // neither. It is filled before the scene is shown because the chooser works out its
        // candidates from the sources once the table list arrives.
        auto* chooser = static_cast<SelectTableViewController*>(scene->getChildByTag(1));
        chooser->setFromTableObjects(sources);
        chooser->setFromDishObjects(dishes);
    }
    return go(scene, Change::Push, "table chooser");
}

bool ScreenNavigator::openPayment(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type) {
    return go(MakeAPaymentViewController::createScene(table, type), Change::Push, "payment");
}

bool ScreenNavigator::openFreeDish(TableObject* table, int lineCount, CustomerObject* guest) {
    return go(FreeDishViewController::createScene(table, lineCount, guest), Change::Push, "free dish");
}

bool ScreenNavigator::openNotesAndSpices(const RefVector<DishObject>& lines, ENUM_DISPLAY_TYPE type) {
    return go(DisplayTypeViewController::createScene(lines, type), Change::Push, "notes and spices");
}

bool ScreenNavigator::openSplitReceipt(TableObject* table) {
    return go(SplitDishViewController::createScene(table), Change::Push, "split bill");
}

bool ScreenNavigator::openReceipts() {
    return go(ReceiptsViewController::createScene(), Change::Push, "receipts");
}

bool ScreenNavigator::openShift() {
    return go(ShiftViewController::createScene(), Change::Push, "my shift");
}

bool ScreenNavigator::openReceiptDetail(ReceiptObject* receipt) {
    return go(DetailReceiptViewController::createScene(receipt), Change::Push, "receipt detail");
}

bool ScreenNavigator::openSettings(const std::string& typedPassword) {
    return go(SettingViewController::createScene(typedPassword), Change::Push, "settings");
}

bool ScreenNavigator::openServerConnection() {
    return go(ServerConnectionViewController::createScene(), Change::Push, "server connection");
}

// The manager starts at its groups page, where neither a group nor an item has been chosen yet.
bool ScreenNavigator::openMenuManager() {
    return openMenuManagerPage(MENU_MANAGER_GROUPS, nullptr, nullptr);
}

bool ScreenNavigator::openMenuManagerPage(ENUM_MENU_MANAGER_TYPE type, DishGroupObject* group,
                                          DishObject* item) {
    RefPtr<Scene> scene = MenuManagerViewController::createScene(type);
    if (scene) {
        // As with the table chooser, the page is found by tag 1 through an unchecked cast. Group
        // and item may be null, as they are for the groups page.
        auto* page = static_cast<MenuManagerViewController*>(scene->getChildByTag(1));
        page->setCurrentGroup(group);
        page->setCurrentItem(item);
    }
    return go(scene, Change::Push, "menu manager");
}

// The list and the form of a course title are the same controller in different types; the list has
// no title to work on and passes null.
bool ScreenNavigator::openCourseTitlesManager() {
    return go(OrderSequenceViewController::createScene(ORDER_SEQUENCE_LIST, nullptr), Change::Push,
              "course titles");
}

bool ScreenNavigator::openCourseTitleForm(ENUM_ORDER_SEQUENCE_TYPE type, OrderSequenceObject* title) {
    return go(OrderSequenceViewController::createScene(type, title), Change::Push, "course title form");
}

bool ScreenNavigator::openPermissions(ENUM_GENERAL_MANAGER_ACCESS access) {
    return go(GeneralManagerViewController::createScene(access), Change::Push, "options and permissions");
}

bool ScreenNavigator::openVoucherValues(ENUM_GUTSCHEIN_TYPE type) {
    return go(GutscheinViewController::createScene(type), Change::Push, "voucher values");
}
