#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/CourseTypeObject.h"
#include "objects/DishGroupObject.h"
#include "objects/DishObject.h"
#include "objects/ServiceDeptObject.h"
#include "screens/MenuFormPanel.h"
#include "screens/MenuListPanel.h"
#include "ui/OAButton.h"
#include "ui/OATablePopup.h"
#include "ui/OATextField.h"
#include "ui/PalettesTableView.h"
#include "ui/ReceiptRowViewCell.h"

#include <optional>
#include <string>
#include <vector>

enum class MenuManagerQueryType {
    None,
    LoadGroups,
    LoadItems,
    InsertGroup,
    UpdateGroup,
    DeleteGroup,
    InsertItem,
    UpdateItem,
    DeleteItem,
    // Whether another item already has the number typed on the item form.
    CheckItemNumber,
};

// The restaurant's menu as the manager keeps it from the tablet: the dish groups (`menu`) and
// each group's items (`items`). One class shows six pages (ENUM_MENU_MANAGER_TYPE): the groups,
// one group's items, and the forms for a new or an existing group or item. Lists open forms and
// other lists; a form that saves closes itself and the list beneath reads the database again.
// The pages are two panels that report to the screen: the list (MenuListPanel) and the form
// (MenuFormPanel); the screen keeps the requests and the navigation.
//
// What the forms refuse: a price that is not a plain amount (digits, one point, at most two
// decimals) and an item number that another item already has, since the order keypad finds
// items by number. Every typed text reaches the database as an escaped literal.
class MenuManagerViewController : public RequestViewController<MenuManagerQueryType> {
public:
    static engine::RefPtr<engine::Scene> createScene(ENUM_MENU_MANAGER_TYPE type);

    // Set by the screen that opens this page, before it enters.
    void setCurrentGroup(DishGroupObject* group) { currentGroup = group; }
    void setCurrentItem(DishObject* item) { currentItem = item; }

    void tapBack();
    void tapViewDetail();
    void tapCreateNew();
    void tapEdit();
    void tapDelete();
    void tapOk();
    void tapInputColor();
    void tapCourseType();
    void tapServiceDept();
    void tapRowViewCell(ReceiptRowViewCell* cell);

    void updateBottomLayers();

    // A choice in the form's chooser (course type or service department).
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index);

    // The amount typed on the item form, when it is one: digits with at most one point and two
    // decimals, below 100,000,000.
    static std::optional<double> parsePrice(const std::string& text);
    // The group's display order as stored: the typed integer, below 1 taken as 1, above 999 as 999.
    static int clampDisplayOrder(const std::string& text);

    // Read by tests.
    ENUM_MENU_MANAGER_TYPE getType() const { return type; }
    DishGroupObject* getCurrentGroup() const { return currentGroup.get(); }
    DishObject* getCurrentItem() const { return currentItem.get(); }
    DishGroupObject* getSelectedGroup() const { return list ? list->selectedGroup() : nullptr; }
    DishObject* getSelectedItem() const { return list ? list->selectedItem() : nullptr; }
    const engine::RefVector<DishGroupObject>& getGroups() const {
        return list ? list->getGroups() : noGroups;
    }
    const engine::RefVector<DishObject>& getItems() const { return list ? list->getItems() : noItems; }
    OATextField* getNameField() const { return form ? form->getNameField() : nullptr; }
    OATextField* getNumberField() const { return form ? form->getNumberField() : nullptr; }
    OATextField* getPriceField() const { return form ? form->getPriceField() : nullptr; }
    OAButton* getColorButton() const { return form ? form->getColorButton() : nullptr; }
    engine::Color3B getChosenColor() const { return form ? form->getChosenColor() : engine::Color3B{}; }
    CourseTypeObject* getSelectedCourseType() const { return form ? form->getSelectedCourseType() : nullptr; }
    ServiceDeptObject* getSelectedServiceDepartment() const {
        return form ? form->getSelectedServiceDepartment() : nullptr;
    }
    OATablePopup* getCourseTypePopup() const { return isGroupForm() ? form->getChooserPopup() : nullptr; }
    OATablePopup* getServiceDeptPopup() const { return isItemForm() ? form->getChooserPopup() : nullptr; }
    PalettesTableView* getPalettePicker() const { return form ? form->getPalettePicker() : nullptr; }
    engine::ListView* getList() const { return list ? list->getList() : nullptr; }
    MenuListPanel* getListPanel() const { return list.get(); }
    engine::Label* getTitleLabel() const { return lblTitle.get(); }
    engine::Label* getChooserLabel() const { return form ? form->getChooserLabel() : nullptr; }
    bool isOkShown() const;
    bool isRowActionShown() const;

protected:
    MenuManagerViewController() : RequestViewController(SignInRequirement::None) {}
    friend class engine::Node;

    bool init(ENUM_MENU_MANAGER_TYPE type);
    void initData() override;
    void initInterface() override;
    void loadData() override;
    void loadInterface() override;
    void releaseAll() override;
    void onQueryFailed(QueryType failed) override;

private:
    bool isList() const { return type == MENU_MANAGER_GROUPS || type == MENU_MANAGER_ITEMS; }
    bool isGroupForm() const { return type == MENU_MANAGER_NEW_GROUP || type == MENU_MANAGER_EDIT_GROUP; }
    bool isItemForm() const { return type == MENU_MANAGER_NEW_ITEM || type == MENU_MANAGER_EDIT_ITEM; }

    BarButton addAdminBarButton(engine::Node* bar, const char* icon, const char* captionKey, float x,
                                std::function<void()> action);

    void declareMenuRequests();
    std::vector<std::string> groupStatement(bool update) const;
    std::vector<std::string> itemStatement(bool update) const;
    void applyGroupRows(const engine::Rows& rows);
    void applyItemRows(const engine::Rows& rows);
    void saveItemAfterNumberCheck();
    void handleSaved();
    void handleSaveFailed(const char* messageKey);
    void handleDeleteAnswer(bool deleted);
    void reloadList();

    ENUM_MENU_MANAGER_TYPE type = MENU_MANAGER_GROUPS;
    engine::RefPtr<DishGroupObject> currentGroup;
    engine::RefPtr<DishObject> currentItem;
    // What the item form sends, read from the fields when OK is tapped.
    std::string typedNumber;
    double typedPrice = 0;
    // Whether OK (forms) and view detail, edit and delete (lists) take taps.
    bool okShown = false;
    bool rowActionsShown = false;

    // One of the two: the list pages' panel or the forms' panel.
    engine::RefPtr<MenuListPanel> list;
    engine::RefPtr<MenuFormPanel> form;
    engine::RefVector<DishGroupObject> noGroups;
    engine::RefVector<DishObject> noItems;
    engine::RefPtr<engine::Label> lblTitle;
    BarButton btnBack;
    BarButton btnViewDetail;
    BarButton btnCreateNew;
    BarButton btnEdit;
    BarButton btnDelete;
    BarButton btnOk;
};
