/*
 * Runs the pages for managing dish groups and their items, as a list or as a form depending on the
 * type given to init. The database steps are declared in declareMenuRequests as statement builders
 * with answer handlers, and the tap handlers start them by QueryType. Loaded rows go into the
 * catalogue or currentGroup and reach the list through loadInterface, while a save ends in going
 * back and a delete in a reload. initData has to run before initInterface, because the chooser is
 * built from the choices handed over there. A page has either list or form, so isList is asked
 * before using one.
 */
#include "screens/MenuManagerViewController.h"

#include "app/Navigator.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "data/PalettesManager.h"
#include "database/DatabaseUtils.h"
#include "database/MenuAdminStatements.h"
#include "database/MenuKeeper.h"
#include "engine/Director.h"
#include "objects/Money.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"

using namespace engine;

namespace {

// Design-frame layout.
constexpr float kColumnGap = 13;
constexpr float kListTitleFontSize = 36;
constexpr float kFormTitleFontSize = 44;
constexpr float kBackX = 71;
constexpr float kViewDetailX = 217;
constexpr float kCreateNewX = 332;
constexpr float kEditX = 443;
constexpr float kDeleteX = 557;
// Shares its place with the delete button, which is on list pages only, while this one is on forms
// only.
constexpr float kOkX = 557;

} // namespace

RefPtr<Scene> MenuManagerViewController::createScene(ENUM_MENU_MANAGER_TYPE type) {
    return wrapInScene(createWith<MenuManagerViewController>(type));
}

bool MenuManagerViewController::init(ENUM_MENU_MANAGER_TYPE pageType) {
    if (!BaseViewController::init()) {
        return false;
    }
    // Goes by the order of the enum: MENU_MANAGER_GROUPS has to stay its first value and
    // MENU_MANAGER_EDIT_ITEM its last, or a valid page is refused here.
    if (pageType < MENU_MANAGER_GROUPS || pageType > MENU_MANAGER_EDIT_ITEM) {
        return false;
    }
    // Only the page type is known at this point; what depends on currentGroup or currentItem waits
    // for initData and the later steps.
    type = pageType;
    declareMenuRequests();

    const Size visible = Director::getInstance().getVisibleSize();
    addChild(LayerColor::create(Color4B(theme::White, 255), visible.width, visible.height), 0);

    LayerColor* topBar = addTopBar(theme::AdminBarLight);
    if (isList()) {
        // Lists keep the lower part of the bar for their column captions.
        lblTitle = Label::createWithTTF("", theme::FontBoldCond, dy(kListTitleFontSize));
        lblTitle->setColor(theme::AccentGreen);
        lblTitle->setPosition(visible.width / 2, dy(theme::TopBarHeight) * 3 / 4);
        topBar->addChild(lblTitle);
    } else {
        lblTitle = addBarTitle(topBar, "", theme::FontBoldCond, kFormTitleFontSize, theme::Black);
    }

    LayerColor* bottomBar = addBottomBar(theme::AdminBarLight);
    btnBack =
        addAdminBarButton(bottomBar, "images/icos/ico_back.png", "btn_back", kBackX, [this] { tapBack(); });
    if (!btnBack.button) {
        return false;
    }
    if (isList()) {
        if (type == MENU_MANAGER_GROUPS) {
            btnViewDetail = addAdminBarButton(bottomBar, "images/icos/ico_view_detail.png", "btn_view_detail",
                                              kViewDetailX, [this] { tapViewDetail(); });
        }
        btnCreateNew = addAdminBarButton(bottomBar, "images/icos/ico_setting_add.png", "btn_create_new",
                                         kCreateNewX, [this] { tapCreateNew(); });
        btnEdit = addAdminBarButton(bottomBar, "images/icos/ico_setting_edit.png", "btn_edit", kEditX,
                                    [this] { tapEdit(); });
        btnDelete = addAdminBarButton(bottomBar, "images/icos/ico_setting_delete.png", "btn_delete", kDeleteX,
                                      [this] { tapDelete(); });
        list = MenuListPanel::create(type == MENU_MANAGER_GROUPS ? MenuListPanel::Kind::Groups
                                                                 : MenuListPanel::Kind::Items,
                                     visible, Vec2(designScale.x, designScale.y), topBar);
        if (!list) {
            return false;
        }
        // MenuListPanel reports only taps this way; after a reload loadInterface updates the
        // buttons itself.
        list->selectionCallback = [this] { updateBottomLayers(); };
        addChild(list, 1);
    } else {
        btnOk = addAdminBarButton(bottomBar, "images/icos/ico_check_finish.png", "btn_ok", kOkX,
                                  [this] { tapOk(); });
        form = MenuFormPanel::create(isGroupForm() ? MenuFormPanel::Kind::Group : MenuFormPanel::Kind::Item,
                                     visible, Vec2(designScale.x, designScale.y));
        if (!form) {
            return false;
        }
        form->changeCallback = [this] { updateBottomLayers(); };
        addChild(form, 1);
        // A child of the page instead of the form, because the form sits at order 1 and the picker
        // has to cover the bars as well.
        addChild(form->getPalettePicker(), 3);
    }
    return true;
}

BaseViewController::BarButton MenuManagerViewController::addAdminBarButton(Node* bar, const char* icon,
                                                                           const char* captionKey, float x,
                                                                           std::function<void()> action) {
    return addBarButton(bar, icon, localized(captionKey), x, std::move(action), theme::Black);
}

void MenuManagerViewController::initData() {
    if (isList()) {
        return;
    }
    // The colour starts as the one chosen last, or the record's own.
    const Color4B current = PalettesManager::sharedInstance()->getCurrentColor();
    Color3B colour(current.r, current.g, current.b);
    if (type == MENU_MANAGER_EDIT_GROUP && currentGroup) {
        colour = currentGroup->color;
    } else if (type == MENU_MANAGER_EDIT_ITEM && currentItem) {
        colour = currentItem->color;
    } else if (type == MENU_MANAGER_NEW_ITEM && currentGroup) {
        // A new item has no colour of its own yet and starts with its group's, not with the one
        // chosen last.
        colour = currentGroup->color;
    }
    form->setChosenColor(colour);
    DishesManager* catalogue = DishesManager::getInstance();
    // Each code stays unset unless a record of that kind is being edited, and setChoices then
    // falls back to the first entry of the list.
    std::optional<std::string> courseCode;
    if (type == MENU_MANAGER_EDIT_GROUP && currentGroup) {
        courseCode = currentGroup->courseType;
    }
    std::optional<std::string> departmentCode;
    if (type == MENU_MANAGER_EDIT_ITEM && currentItem) {
        departmentCode = currentItem->serviceDepartment;
    }
    form->setChoices(catalogue->courseTypes, catalogue->serviceDepartments, courseCode, departmentCode);
}

void MenuManagerViewController::initInterface() {
    switch (type) {
    case MENU_MANAGER_GROUPS:
        lblTitle->setString(localized("header_list_of_dish_groups"));
        break;
    case MENU_MANAGER_ITEMS: {
        const std::string title =
            localized("lbl_menu_manager") + ": " + (currentGroup ? currentGroup->name : std::string());
        lblTitle->setString(title);
        break;
    }
    case MENU_MANAGER_NEW_GROUP:
    case MENU_MANAGER_NEW_ITEM:
        lblTitle->setString(localized("header_create_new"));
        break;
    case MENU_MANAGER_EDIT_GROUP:
    case MENU_MANAGER_EDIT_ITEM:
        lblTitle->setString(localized("header_edit"));
        break;
    }
    // A long group name in the title gets smaller instead of running off the bar.
    const float maxTitleWidth = getContentSize().width - 2 * dx(kColumnGap);
    // With a content width of 1024 and a scale of 1 the title may take 998, so one that is 1247.5
    // wide is scaled by 0.8. Shorter titles keep their size.
    if (lblTitle->getTextSize().width > maxTitleWidth) {
        lblTitle->setScale(maxTitleWidth / lblTitle->getTextSize().width);
    }
    if (isList()) {
        list->localizeHeads();
        for (BarButton* entry : {&btnViewDetail, &btnEdit, &btnDelete}) {
            entry->setOffered(false, false);
        }
        return;
    }

    if (type == MENU_MANAGER_NEW_GROUP) {
        form->getNumberField()->setString("999");
    } else if (type == MENU_MANAGER_EDIT_GROUP && currentGroup) {
        form->getNameField()->setString(currentGroup->name);
        form->getNumberField()->setString(currentGroup->displayOrder);
    } else if (type == MENU_MANAGER_EDIT_ITEM && currentItem) {
        // The item's id is the number the user sees and may change here, which is why
        // itemStatement passes the old id separately from the typed number.
        form->getNumberField()->setString(currentItem->id);
        form->getNameField()->setString(currentItem->name);
        // A plain amount, as the field takes it back: "1234.50".
        form->getPriceField()->setString(Money::format2(currentItem->price));
    }
    form->setChosenColor(form->getChosenColor());
    addChild(form->makeChooser(), OATablePopup::kZOrder);
    btnOk.setOffered(false, false);
}

void MenuManagerViewController::loadData() {
    reloadList();
}

// Form pages fall through without a request, and so does an item list without a group, as there is
// no id to ask for.
void MenuManagerViewController::reloadList() {
    if (type == MENU_MANAGER_GROUPS) {
        executeQueryType(QueryType::LoadGroups);
    } else if (type == MENU_MANAGER_ITEMS && currentGroup) {
        executeQueryType(QueryType::LoadItems);
    }
}

void MenuManagerViewController::loadInterface() {
    if (isList()) {
        // The selection follows its record (by id) into the new list, and ends with a record that is gone.
        if (type == MENU_MANAGER_GROUPS) {
            list->showGroups(DishesManager::getInstance()->menuGroups);
        } else if (currentGroup) {
            list->showItems(currentGroup->items);
        } else {
            list->showItems(list->getItems());
        }
    }
    // Comes after the list has its records, because a selection that ended with a vanished record
    // must take the row buttons away too.
    updateBottomLayers();
}

void MenuManagerViewController::releaseAll() {
    BaseViewController::releaseAll();
    if (list) {
        list->releaseSelection();
    }
}

// --- Bottom bar ---

void MenuManagerViewController::updateBottomLayers() {
    // The flags kept in this method, rowActionsShown and okShown, are what the tap handlers check,
    // so an edit, delete or OK tap does nothing while its button is not offered.
    if (isList()) {
        const bool selected = list->hasSelection();
        rowActionsShown = selected;
        for (BarButton* entry : {&btnViewDetail, &btnEdit, &btnDelete}) {
            entry->setOffered(selected, isRunning());
        }
        return;
    }
    const bool complete = form->isComplete();
    form->showChosen();
    okShown = complete;
    btnOk.setOffered(complete, isRunning());
}

bool MenuManagerViewController::isOkShown() const {
    return okShown;
}

bool MenuManagerViewController::isRowActionShown() const {
    return rowActionsShown;
}

void MenuManagerViewController::tapBack() {
    Navigator::get().back();
}

void MenuManagerViewController::tapViewDetail() {
    if (type != MENU_MANAGER_GROUPS || !getSelectedGroup() || !rowActionsShown) {
        return;
    }
    Navigator::get().openMenuManagerPage(MENU_MANAGER_ITEMS, getSelectedGroup(), nullptr);
}

void MenuManagerViewController::tapCreateNew() {
    // Creating needs no selected row. A new group is opened without a record, while a new item is
    // passed the group it goes into, whose id and course type itemStatement uses.
    if (type == MENU_MANAGER_GROUPS) {
        Navigator::get().openMenuManagerPage(MENU_MANAGER_NEW_GROUP, nullptr, nullptr);
    } else if (type == MENU_MANAGER_ITEMS && currentGroup) {
        Navigator::get().openMenuManagerPage(MENU_MANAGER_NEW_ITEM, currentGroup, nullptr);
    }
}

void MenuManagerViewController::tapEdit() {
    if (!isList() || !rowActionsShown) {
        return;
    }
    // MenuListPanel::tapRow changes only the selection of its own kind, so a selected group means
    // the group list and a selected item the item list, where currentGroup is the group being
    // shown.
    if (getSelectedGroup()) {
        Navigator::get().openMenuManagerPage(MENU_MANAGER_EDIT_GROUP, getSelectedGroup(), nullptr);
    } else if (getSelectedItem()) {
        Navigator::get().openMenuManagerPage(MENU_MANAGER_EDIT_ITEM, currentGroup, getSelectedItem());
    }
}

void MenuManagerViewController::tapDelete() {
    if (!isList() || !rowActionsShown || !list->hasSelection()) {
        return;
    }
    OAPopup::showWithOptions(localized("notification_title"), localized("notification_delete_confirmation"));
    // The request starts only on confirmation, and its builder reads the selection then instead of
    // keeping the record selected now.
    OAPopup::getInstance()->okCallback = [this] {
        executeQueryType(type == MENU_MANAGER_GROUPS ? QueryType::DeleteGroup : QueryType::DeleteItem);
    };
}

void MenuManagerViewController::tapOk() {
    // A request still under way blocks a second tap, which could otherwise insert the same record
    // twice.
    if (isList() || !okShown || isRequestInFlight()) {
        return;
    }
    switch (type) {
    case MENU_MANAGER_NEW_GROUP:
        executeQueryType(QueryType::InsertGroup);
        break;
    case MENU_MANAGER_EDIT_GROUP:
        executeQueryType(QueryType::UpdateGroup);
        break;
    case MENU_MANAGER_NEW_ITEM:
    case MENU_MANAGER_EDIT_ITEM: {
        // Nothing is written unless the price is an amount and the number is free.
        std::optional<double> price = parsePrice(form->getPriceField()->getString());
        if (!price) {
            OAPopup::showNotice("notification_invalid_price");
            return;
        }
        // Price and number are kept in members because the insert or update may come only after
        // the answer to CheckItemNumber; itemStatement then writes the number that was checked,
        // whatever the field holds by then.
        typedPrice = *price;
        typedNumber = MenuFormPanel::trimmed(form->getNumberField()->getString());
        // An item that keeps its number skips the check, which would find the item itself and
        // report the number as in use. For an item with id 12, typing 12 with a space after it is
        // trimmed and saved at once, while 15 is looked up first.
        if (type == MENU_MANAGER_EDIT_ITEM && currentItem && typedNumber == currentItem->id) {
            saveItemAfterNumberCheck();
        } else {
            executeQueryType(QueryType::CheckItemNumber);
        }
        break;
    }
    default:
        break;
    }
}

// Reached in two ways: straight from tapOk when an edited item keeps its number, or from
// CheckItemNumber when no row has the typed number.
void MenuManagerViewController::saveItemAfterNumberCheck() {
    executeQueryType(type == MENU_MANAGER_NEW_ITEM ? QueryType::InsertItem : QueryType::UpdateItem);
}

void MenuManagerViewController::tapInputColor() {
    if (form) {
        form->tapInputColor();
    }
}

void MenuManagerViewController::tapCourseType() {
    // tapChooser opens whichever list the form was built with, so the kind is checked here to keep
    // a call for course types from opening the departments.
    if (isGroupForm()) {
        form->tapChooser();
    }
}

void MenuManagerViewController::tapServiceDept() {
    if (isItemForm()) {
        form->tapChooser();
    }
}

void MenuManagerViewController::tapRowViewCell(ReceiptRowViewCell* cell) {
    if (isList()) {
        list->tapRow(cell);
    }
}

void MenuManagerViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    if (form) {
        form->onTapCellOATablePopupCallback(popup, index);
    }
}

// --- Requests ---

std::optional<double> MenuManagerViewController::parsePrice(const std::string& text) {
    return MenuFormPanel::parsePrice(text);
}

int MenuManagerViewController::clampDisplayOrder(const std::string& text) {
    return MenuFormPanel::clampDisplayOrder(text);
}

std::vector<std::string> MenuManagerViewController::groupStatement(bool update) const {
    if (update && !currentGroup) {
        return {};
    }
    MenuAdminStatements::Group group;
    group.name = form->getNameField()->getString();
    // Stored within 1 to 999 whatever was typed: 0 becomes 1 and 1500 becomes 999.
    group.displayOrder = clampDisplayOrder(form->getNumberField()->getString());
    group.colorIndex = DishesManager::getColorIndex(form->getChosenColor());
    group.courseType = form->getSelectedCourseType() ? form->getSelectedCourseType()->code : std::string();
    return update ? MenuAdminStatements::updateGroup(currentGroup->id, group)
                  : MenuAdminStatements::insertGroup(group);
}

std::vector<std::string> MenuManagerViewController::itemStatement(bool update) const {
    if (!currentGroup || (update && !currentItem)) {
        return {};
    }
    MenuAdminStatements::Item item;
    item.number = typedNumber;
    item.name = form->getNameField()->getString();
    item.price = typedPrice;
    item.colorIndex = DishesManager::getColorIndex(form->getChosenColor());
    item.serviceDepartment =
        form->getSelectedServiceDepartment() ? form->getSelectedServiceDepartment()->code : std::string();
    // currentItem->id is still the number from before the edit and item.number the typed one, so
    // changing 12 to 15 passes both 12 and 15.
    return update ? MenuAdminStatements::updateItem(currentItem->id, item)
                  : MenuAdminStatements::insertItem(currentGroup->id, currentGroup->courseType, item);
}

void MenuManagerViewController::declareMenuRequests() {
    // Each entry holds the statement type, a builder, a handler for the answer and a handler for
    // an answer with nothing in it. The builders are functions because init declares them before
    // list or form exists; they read both when called. On an empty answer the loads show an empty
    // list, so old rows disappear, and the writes report a failure. CheckItemNumber turns this
    // round: a row found means the number is taken, and an empty answer lets the save go on.
    declareRequests({
        {QueryType::LoadGroups,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return MenuAdminStatements::groups(); },
          [this](const Rows& rows) { applyGroupRows(rows); }, [this] { applyGroupRows({}); }}},
        {QueryType::LoadItems,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] {
              if (!currentGroup) {
                  return std::vector<std::string>{};
              }
              return MenuAdminStatements::itemsOf(currentGroup->id);
          },
          [this](const Rows& rows) { applyItemRows(rows); }, [this] { applyItemRows({}); }}},
        {QueryType::InsertGroup,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return groupStatement(false); },
          [this](const Rows&) { handleSaved(); },
          [this] { handleSaveFailed("notification_update_database_failed"); }}},
        {QueryType::UpdateGroup,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return groupStatement(true); },
          [this](const Rows&) { handleSaved(); },
          [this] { handleSaveFailed("notification_update_database_failed"); }}},
        {QueryType::DeleteGroup,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              if (!getSelectedGroup()) {
                  return std::vector<std::string>{};
              }
              return MenuAdminStatements::deleteGroup(getSelectedGroup()->id);
          },
          [this](const Rows&) { handleDeleteAnswer(true); }, [this] { handleDeleteAnswer(false); }}},
        {QueryType::InsertItem,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return itemStatement(false); },
          [this](const Rows&) { handleSaved(); },
          [this] { handleSaveFailed("notification_add_menu_dish_failed"); }}},
        {QueryType::UpdateItem,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return itemStatement(true); },
          [this](const Rows&) { handleSaved(); },
          [this] { handleSaveFailed("notification_add_menu_dish_failed"); }}},
        {QueryType::DeleteItem,
         {DatabaseUtils::QUERY_TYPE_UPDATE,
          [this] {
              if (!getSelectedItem()) {
                  return std::vector<std::string>{};
              }
              return MenuAdminStatements::deleteItem(getSelectedItem()->id);
          },
          [this](const Rows&) { handleDeleteAnswer(true); }, [this] { handleDeleteAnswer(false); }}},
        {QueryType::CheckItemNumber,
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [this] { return MenuAdminStatements::itemWithNumber(typedNumber); },
          [](const Rows&) { OAPopup::showNotice("notification_item_number_in_use"); },
          [this] { saveItemAfterNumberCheck(); }}},
    });
}

void MenuManagerViewController::applyGroupRows(const Rows& rows) {
    DishesManager* catalogue = DishesManager::getInstance();
    // Copied before the clear, as the copy's references keep the old groups alive for the
    // comparison below.
    const RefVector<DishGroupObject> old = catalogue->menuGroups;
    catalogue->menuGroups.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RefPtr<DishGroupObject> group = RowConversions::menuGroupFromRow(rows[i]);
        group->courseTypeName = DishesManager::getCourseTypeName(group->courseType);
        // A group in the same place with the same key keeps the items already loaded for it.
        if (i < old.size() && old[i]->groupKey == group->groupKey) {
            // Place and key must both match: with A, B, C before and A, C after, A keeps its
            // items, but C now stands where B was and does not get its own back here.
            group->items = old[i]->items;
        }
        catalogue->menuGroups.pushBack(group);
    }
    loadInterface();
}

void MenuManagerViewController::applyItemRows(const Rows& rows) {
    if (!currentGroup) {
        return;
    }
    // The items are replaced inside the group object itself, so other holders of that same group
    // see the new ones too.
    currentGroup->items.clear();
    for (const Row& row : rows) {
        RefPtr<DishObject> item = RowConversions::menuItemFromRow(row, nullptr);
        // The code is kept along with the name because the list shows the name, while the edit
        // form chooses its department by the code.
        item->serviceDepartment = RowConversions::text(row, "bophanphucvu");
        item->serviceDepartmentName = DishesManager::getServiceDepartmentName(item->serviceDepartment);
        currentGroup->items.pushBack(item);
    }
    loadInterface();
}

void MenuManagerViewController::onQueryFailed(QueryType failed) {
    // The bridge has shown why. A form keeps what was typed; a list shows what the database holds.
    if (failed == QueryType::DeleteGroup || failed == QueryType::DeleteItem) {
        // Only deletes lead to a reload. Repeating a failed load here could go on without end
        // while the database stays out of reach.
        reloadList();
    }
}

void MenuManagerViewController::handleSaved() {
    // The order screens read the menu again.
    MenuKeeper::instance().forget();
    // Leaves only after forget, so the page returned to cannot start from the menu kept before the
    // save.
    Navigator::get().back();
}

void MenuManagerViewController::handleSaveFailed(const char* messageKey) {
    // The form stays open with what was typed.
    OAPopup::showNotice(messageKey);
}

void MenuManagerViewController::handleDeleteAnswer(bool deleted) {
    if (deleted) {
        MenuKeeper::instance().forget();
        // Cleared before the reload, so the deleted record is not looked for among the new rows.
        // The buttons follow in loadInterface, as clearSelection makes no callback.
        list->clearSelection();
    } else {
        // Another tablet may have deleted it already: the list shows what the database holds.
        OAPopup::showNotice("notification_update_database_failed");
    }
    // Needed in both cases: after a delete that changed nothing, the reload is also what ends the
    // selection of a record that is already gone.
    reloadList();
}
