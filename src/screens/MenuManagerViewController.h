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
//
// What the forms refuse: a price that is not a plain amount (digits, one point, at most two
// decimals) and an item number that another item already has, since the order keypad finds
// items by number. Every typed text reaches the database as an escaped literal.
class MenuManagerViewController : public RequestViewController<MenuManagerQueryType>,
                                  public OATablePopupDelegate,
                                  public PalettesTableViewDelegate,
                                  public engine::ListViewDataSource,
                                  public engine::ListViewDelegate {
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

    // OATablePopupDelegate: the course type and service department choosers.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;
    // PalettesTableViewDelegate: the colour picker.
    void onTapPaletteItemPalettesTableViewCallback(PalettesTableView* view, PaletteRowViewCell* row,
                                                   PaletteItemView* item) override;
    void onTapDismissPalettesTableViewCallback(PalettesTableView* view) override;

    // The list: one row per record and an empty spacer row at the bottom; record 0 on top.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // The amount typed on the item form, when it is one: digits with at most one point and two
    // decimals, below 100,000,000.
    static std::optional<double> parsePrice(const std::string& text);
    // The group's display order as stored: the typed integer, below 1 taken as 1, above 999 as 999.
    static int clampDisplayOrder(const std::string& text);

    // Read by tests.
    ENUM_MENU_MANAGER_TYPE getType() const { return type; }
    DishGroupObject* getCurrentGroup() const { return currentGroup.get(); }
    DishObject* getCurrentItem() const { return currentItem.get(); }
    DishGroupObject* getSelectedGroup() const { return selectedGroup.get(); }
    DishObject* getSelectedItem() const { return selectedItem.get(); }
    const engine::RefVector<DishGroupObject>& getGroups() const { return groups; }
    const engine::RefVector<DishObject>& getItems() const { return items; }
    OATextField* getNameField() const { return nameField.get(); }
    OATextField* getNumberField() const { return numberField.get(); }
    OATextField* getPriceField() const { return priceField.get(); }
    OAButton* getColorButton() const { return colorButton.get(); }
    engine::Color3B getChosenColor() const { return chosenColor; }
    CourseTypeObject* getSelectedCourseType() const { return selectedCourseType.get(); }
    ServiceDeptObject* getSelectedServiceDepartment() const { return selectedServiceDepartment.get(); }
    OATablePopup* getCourseTypePopup() const { return courseTypePopup.get(); }
    OATablePopup* getServiceDeptPopup() const { return serviceDeptPopup.get(); }
    PalettesTableView* getPalettePicker() const { return palettePicker.get(); }
    engine::ListView* getList() const { return list.get(); }
    engine::Label* getTitleLabel() const { return lblTitle.get(); }
    engine::Label* getChooserLabel() const { return lblChooser.get(); }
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
    void buildListInterface(engine::Size visible);
    void buildFormInterface(engine::Size visible);
    engine::RefPtr<OATextField> addFieldRow(engine::Node* parent, int row, const char* captionKey,
                                            const std::string& placeholder, std::size_t maxCharacters);
    engine::Node* addCaptionRow(engine::Node* parent, int row, const char* captionKey);
    void paintColorButton(engine::Color3B color);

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
    engine::RefVector<DishGroupObject> groups;
    engine::RefVector<DishObject> items;
    engine::RefPtr<DishGroupObject> selectedGroup;
    engine::RefPtr<DishObject> selectedItem;
    engine::RefPtr<ReceiptRowViewCell> selectedCell;
    engine::RefVector<CourseTypeObject> courseTypes;
    engine::RefVector<ServiceDeptObject> serviceDepartments;
    engine::RefPtr<CourseTypeObject> selectedCourseType;
    engine::RefPtr<ServiceDeptObject> selectedServiceDepartment;
    engine::Color3B chosenColor{138, 197, 86};
    // What the item form sends, read from the fields when OK is tapped.
    std::string typedNumber;
    double typedPrice = 0;
    // Whether OK (forms) and view detail, edit and delete (lists) take taps.
    bool okShown = false;
    bool rowActionsShown = false;

    std::vector<engine::Size> columnSizes;
    float columnGap = 0;
    engine::RefPtr<engine::Label> lblTitle;
    std::vector<engine::RefPtr<engine::Label>> columnHeads;
    engine::RefPtr<engine::ListView> list;
    BarButton btnBack;
    BarButton btnViewDetail;
    BarButton btnCreateNew;
    BarButton btnEdit;
    BarButton btnDelete;
    BarButton btnOk;

    engine::RefPtr<OATextField> nameField;
    engine::RefPtr<OATextField> numberField;
    engine::RefPtr<OATextField> priceField;
    engine::RefPtr<OAButton> colorButton;
    engine::RefPtr<OAButton> chooserButton;
    engine::RefPtr<engine::Label> lblChooser;
    engine::RefPtr<OATablePopup> courseTypePopup;
    engine::RefPtr<OATablePopup> serviceDeptPopup;
    engine::RefPtr<PalettesTableView> palettePicker;
};
