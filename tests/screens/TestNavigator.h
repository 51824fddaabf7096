/*
 * Stands in for the application's navigator so that screen tests can follow where a screen leads
 * without building the next one. Each override notes the arguments of interest, then either hands
 * over to ScreenNavigator, when the destination's name is in `real`, or calls place(), which shows
 * an empty scene of that name. Sign-in, cash count and the table overview replace the running
 * scene, while the other destinations are pushed on top, so a test can pop them and return to the
 * screen under test. The recorded values stay until a later call overwrites them.
 */
#pragma once

#include "engine/Director.h"
#include "engine/Scene.h"
#include "objects/ReceiptObject.h"
#include "objects/TableObject.h"
#include "screens/ScreenNavigator.h"

#include <set>
#include <string>

namespace screentest {

// The navigator of screen tests: every destination becomes an empty scene named after it, so a
// test sees where a screen went and with what, except the destinations listed in `real`, which
// are built as the application builds them.
class TestNavigator : public ScreenNavigator {
public:
    // Holds the names used in the overrides, such as "sign-in" or "table-chooser". They are
    // matched exactly, so a misspelt name has no effect and the placeholder appears.
    std::set<std::string> real;
    // Set when a placeholder is shown. A destination handed to ScreenNavigator does not change it
    // here.
    std::string lastDestination;
    // Shared by the order, payment, free dish and split receipt destinations, so it holds the
    // table of whichever was called last. The RefPtr keeps the table alive after the screen has
    // dropped it.
    engine::RefPtr<TableObject> lastTable;
    engine::RefPtr<ReceiptObject> lastReceipt;
    // Read from the table by openOrder. It is -1 before the first call and also after a call with
    // a null table.
    int lastAccessMode = -1;
    // For this and the other type fields, -1 means that the destination has not been asked for
    // yet.
    int lastChooserType = -1;
    int lastPaymentType = -1;
    int lastDisplayType = -1;
    // A list of its own that holds references, so the tables can still be checked after the
    // calling screen is gone.
    engine::RefVector<TableObject> lastChooserSources;
    std::string lastTypedPassword;
    int lastMenuManagerType = -1;
    engine::RefPtr<DishGroupObject> lastMenuGroup;
    engine::RefPtr<DishObject> lastMenuItem;
    int lastPermissionsAccess = -1;
    int lastVoucherType = -1;
    int lastCourseTitleFormType = -1;
    engine::RefPtr<OrderSequenceObject> lastCourseTitle;

    bool showSignIn() override {
        // Replaces the scene: the screen that led here is given up and popping does not bring it
        // back.
        return real.count("sign-in") ? ScreenNavigator::showSignIn() : place("sign-in", Change::Replace);
    }
    bool showCashCount(ENUM_GET_BACK_MONEY_TYPE type) override {
        return real.count("cash-count") ? ScreenNavigator::showCashCount(type)
                                        : place("cash-count", Change::Replace);
    }
    bool showTableOverview() override {
        return real.count("tables") ? ScreenNavigator::showTableOverview() : place("tables", Change::Replace);
    }
    bool openOrder(TableObject* table) override {
        // Recorded before the choice between real and placeholder, so tests can read the table in
        // both cases.
        lastTable = table;
        lastAccessMode = table ? table->accessMode : -1;
        // Pushed, so the calling screen stays underneath and popScene returns to it, as the
        // overview test does.
        return real.count("order") ? ScreenNavigator::openOrder(table) : place("order", Change::Push);
    }
    bool openTableChooser(ENUM_SELECT_TABLE_TYPE type, const engine::RefVector<TableObject>& sources,
                          const engine::RefVector<DishObject>& dishes) override {
        // The type and the source tables are kept. The dishes are only passed on to the real
        // screen.
        lastChooserType = type;
        lastChooserSources = sources;
        return real.count("table-chooser") ? ScreenNavigator::openTableChooser(type, sources, dishes)
                                           : place("table-chooser", Change::Push);
    }
    bool openPayment(TableObject* table, ENUM_MAKE_A_PAYMENT_TYPE type) override {
        lastTable = table;
        lastPaymentType = type;
        return real.count("payment") ? ScreenNavigator::openPayment(table, type)
                                     : place("payment", Change::Push);
    }
    bool openFreeDish(TableObject* table, int lineCount, CustomerObject* guest) override {
        // Only the table is recorded; the line count and the guest matter to the real screen
        // alone.
        lastTable = table;
        return real.count("free-dish") ? ScreenNavigator::openFreeDish(table, lineCount, guest)
                                       : place("free-dish", Change::Push);
    }
    bool openNotesAndSpices(const engine::RefVector<DishObject>& lines, ENUM_DISPLAY_TYPE type) override {
        // Keeps the display type but not the lines, so a test that cares about those has to look
        // at them elsewhere.
        lastDisplayType = type;
        return real.count("notes-and-spices") ? ScreenNavigator::openNotesAndSpices(lines, type)
                                              : place("notes-and-spices", Change::Push);
    }
    bool openSplitReceipt(TableObject* table) override {
        lastTable = table;
        return real.count("split") ? ScreenNavigator::openSplitReceipt(table) : place("split", Change::Push);
    }
    bool openReceipts() override {
        return real.count("receipts") ? ScreenNavigator::openReceipts() : place("receipts", Change::Push);
    }
    bool openShift() override {
        return real.count("shift") ? ScreenNavigator::openShift() : place("shift", Change::Push);
    }
    bool openReceiptDetail(ReceiptObject* receipt) override {
        // Held by a RefPtr, so the receipt outlives the list it was picked from.
        lastReceipt = receipt;
        return real.count("receipt-detail") ? ScreenNavigator::openReceiptDetail(receipt)
                                            : place("receipt-detail", Change::Push);
    }
    bool openSettings(const std::string& typedPassword) override {
        // Lets a test see which password text the caller handed over.
        lastTypedPassword = typedPassword;
        return real.count("settings") ? ScreenNavigator::openSettings(typedPassword)
                                      : place("settings", Change::Push);
    }

    bool openServerConnection() override {
        return real.count("server-connection") ? ScreenNavigator::openServerConnection()
                                               : place("server-connection", Change::Push);
    }
    bool openMenuManager() override {
        return real.count("menu-manager") ? ScreenNavigator::openMenuManager()
                                          : place("menu-manager", Change::Push);
    }
    bool openMenuManagerPage(ENUM_MENU_MANAGER_TYPE type, DishGroupObject* group, DishObject* item) override {
        lastMenuManagerType = type;
        // Group and item are overwritten on each call, also with null, so nothing from an earlier
        // page is left over.
        lastMenuGroup = group;
        lastMenuItem = item;
        return real.count("menu-manager-page") ? ScreenNavigator::openMenuManagerPage(type, group, item)
                                               : place("menu-manager-page", Change::Push);
    }
    bool openCourseTitlesManager() override {
        return real.count("course-titles") ? ScreenNavigator::openCourseTitlesManager()
                                           : place("course-titles", Change::Push);
    }
    bool openCourseTitleForm(ENUM_ORDER_SEQUENCE_TYPE type, OrderSequenceObject* title) override {
        lastCourseTitleFormType = type;
        // A null title is stored as null and replaces the one from an earlier call.
        lastCourseTitle = title;
        return real.count("course-title-form") ? ScreenNavigator::openCourseTitleForm(type, title)
                                               : place("course-title-form", Change::Push);
    }
    bool openPermissions(ENUM_GENERAL_MANAGER_ACCESS access) override {
        lastPermissionsAccess = access;
        return real.count("permissions") ? ScreenNavigator::openPermissions(access)
                                         : place("permissions", Change::Push);
    }
    bool openVoucherValues(ENUM_GUTSCHEIN_TYPE type) override {
        lastVoucherType = type;
        return real.count("voucher-values") ? ScreenNavigator::openVoucherValues(type)
                                            : place("voucher-values", Change::Push);
    }

    // The name of the running scene's placeholder, or "" for a real screen.
    static std::string runningPlaceholder() {
        // There may be no running scene, for example before the first one is shown; that gives an
        // empty name as well.
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        return scene ? scene->getName() : std::string();
    }

private:
    // Tells place() whether the current scene is given up or kept below the new one.
    enum class Change { Replace, Push };

    bool record(const std::string& name, bool went) {
        lastDestination = name;
        return went;
    }

    // Shows an empty scene carrying the destination's name, which tests then find through the
    // running scene.
    bool place(const std::string& name, Change change) {
        lastDestination = name;
        auto scene = engine::Scene::create();
        // Named before it is handed to the Director, so the name is there as soon as the scene
        // runs.
        scene->setName(name);
        engine::Director& director = engine::Director::getInstance();
        if (change == Change::Replace) {
            director.replaceScene(scene);
        } else {
            director.pushScene(scene);
        }
        // Reports success each time, so the calling screen behaves as if the destination had
        // really opened. A refused navigation cannot be tested through a placeholder.
        return true;
    }
};

} // namespace screentest
