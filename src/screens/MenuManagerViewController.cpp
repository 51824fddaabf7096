#include "screens/MenuManagerViewController.h"

#include "app/Navigator.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "data/PalettesManager.h"
#include "database/DatabaseUtils.h"
#include "database/MenuAdminStatements.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "objects/Money.h"
#include "objects/RowConversions.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace engine;

namespace {

// Design-frame layout.
constexpr float kRowHeight = 65;
constexpr float kColumnGap = 13;
constexpr float kGroupColumnUnits[] = {0.7f, 4, 0.7f, 1.6f};
constexpr const char* kGroupColumnKeys[] = {"lbl_order", "lbl_name", "lbl_color", "lbl_course_type"};
constexpr int kGroupSwatchColumn = 2;
constexpr float kItemColumnUnits[] = {0.7f, 3, 1, 0.7f, 1.6f};
constexpr const char* kItemColumnKeys[] = {"lbl_item_index", "lbl_name", "lbl_price", "lbl_color",
                                           "lbl_service_department"};
constexpr int kItemSwatchColumn = 3;
constexpr float kListTitleFontSize = 36;
constexpr float kFormTitleFontSize = 44;
constexpr float kHeadFontSize = 26;
constexpr float kBackX = 71;
constexpr float kViewDetailX = 217;
constexpr float kCreateNewX = 332;
constexpr float kEditX = 443;
constexpr float kDeleteX = 557;
constexpr float kOkX = 557;

// The forms: one caption and one field a row, from the top bar down.
constexpr float kFormTop = 40;
constexpr float kFormRowHeight = 110;
constexpr float kFormFieldHeight = 80;
constexpr float kFormCaptionX = 20;
constexpr float kFormCaptionWidth = 185;
constexpr float kFormFieldX = 215;
constexpr float kFormFieldWidth = 405;
constexpr float kFormCaptionFontSize = 30;
constexpr float kFormFieldFontSize = 36;
constexpr float kFieldMargin = 20;
constexpr float kColorButtonWidth = 210;
constexpr const char* kChooserIcon = "images/icos/ico_scroll_panel_down.png";

// What the columns of the menu tables hold at most.
constexpr std::size_t kMaxNameCharacters = 255;
constexpr std::size_t kMaxItemNumberCharacters = 20;
constexpr std::size_t kMaxOrderCharacters = 5;
constexpr std::size_t kMaxPriceCharacters = 12;

// Below what `items` prices (DECIMAL(10,2)) can hold.
constexpr double kPriceLimit = 100000000.0;

std::size_t utf8Length(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        count += (c & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

} // namespace

RefPtr<Scene> MenuManagerViewController::createScene(ENUM_MENU_MANAGER_TYPE type) {
    return wrapInScene(createWith<MenuManagerViewController>(type));
}

bool MenuManagerViewController::init(ENUM_MENU_MANAGER_TYPE pageType) {
    if (!BaseViewController::init()) {
        return false;
    }
    if (pageType < MENU_MANAGER_GROUPS || pageType > MENU_MANAGER_EDIT_ITEM) {
        return false;
    }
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
        buildListInterface(visible);
    } else {
        btnOk = addAdminBarButton(bottomBar, "images/icos/ico_check_finish.png", "btn_ok", kOkX,
                                  [this] { tapOk(); });
        buildFormInterface(visible);
    }
    return true;
}

BaseViewController::BarButton MenuManagerViewController::addAdminBarButton(Node* bar, const char* icon,
                                                                           const char* captionKey, float x,
                                                                           std::function<void()> action) {
    return addBarButton(bar, icon, localized(captionKey), x, std::move(action), theme::Black);
}

void MenuManagerViewController::buildListInterface(Size visible) {
    const bool groupList = type == MENU_MANAGER_GROUPS;
    const float* units = groupList ? kGroupColumnUnits : kItemColumnUnits;
    const std::size_t count = groupList ? std::size(kGroupColumnUnits) : std::size(kItemColumnUnits);
    columnGap = dx(kColumnGap);
    // u = (width - gaps) / 7, with a gap before, between and after the columns.
    const float unit = (visible.width - static_cast<float>(count + 1) * columnGap) / 7;
    for (std::size_t i = 0; i < count; ++i) {
        columnSizes.emplace_back(units[i] * unit, dy(kRowHeight));
    }

    Node* topBar = lblTitle->getParent();
    float x = columnGap;
    for (std::size_t i = 0; i < count; ++i) {
        const bool last = i + 1 == count;
        auto head = Label::createWithTTF(
            "", theme::FontRegular, dy(kHeadFontSize), Size(columnSizes[i].width, dy(30)),
            last ? TextHAlignment::Right : TextHAlignment::Left, TextVAlignment::Center);
        head->setOverflow(LabelOverflow::Shrink);
        head->setWrap(LabelWrap::Off);
        head->setColor(theme::Black);
        head->setAnchorPoint({0, 0.5f});
        head->setPosition(x, dy(18));
        topBar->addChild(head);
        columnHeads.push_back(head);
        x += columnSizes[i].width + columnGap;
    }

    const float listHeight = visible.height - dy(theme::TopBarHeight) - dy(theme::BottomBarHeight);
    list = ListView::create(this, Size(visible.width, listHeight));
    list->setDelegate(this);
    list->setPosition(0, dy(theme::BottomBarHeight));
    addChild(list, 1);
}

Node* MenuManagerViewController::addCaptionRow(Node* parent, int row, const char* captionKey) {
    const float centreY =
        parent->getContentSize().height - dy(kFormTop + kFormRowHeight * row + kFormRowHeight / 2);
    auto caption = Label::createWithTTF(localized(captionKey), theme::FontCond, dy(kFormCaptionFontSize),
                                        Size(dx(kFormCaptionWidth), dy(kFormFieldHeight)),
                                        TextHAlignment::Left, TextVAlignment::Center);
    caption->setOverflow(LabelOverflow::Shrink);
    caption->setWrap(LabelWrap::Off);
    caption->setColor(theme::Black);
    caption->setAnchorPoint({0, 0.5f});
    caption->setPosition(dx(kFormCaptionX), centreY);
    parent->addChild(caption, 1);
    // The row's field goes here, its bottom-left corner at this node's position.
    auto slot = Node::create();
    slot->setPosition(dx(kFormFieldX), centreY - dy(kFormFieldHeight) / 2);
    parent->addChild(slot, 1);
    return slot;
}

RefPtr<OATextField> MenuManagerViewController::addFieldRow(Node* parent, int row, const char* captionKey,
                                                           const std::string& placeholder,
                                                           std::size_t maxCharacters) {
    Node* slot = addCaptionRow(parent, row, captionKey);
    auto field = OATextField::create(Size(dx(kFormFieldWidth), dy(kFormFieldHeight)), placeholder,
                                     theme::FontCond, dy(kFormFieldFontSize));
    field->setColor(Color4B(theme::LightGrey, 255));
    field->setTextColor(Color4B(theme::Black, 255));
    field->setHorizontalAlignment(TextHAlignment::Left);
    field->enableWrap(false);
    field->setMarginLeft(dx(kFieldMargin));
    field->setAnchorPoint({0, 0.5f});
    OATextField* raw = field.get();
    // The typed text goes in here, so each change refreshes OK and nothing runs past what the
    // column holds.
    field->insertTextCallback = [this, raw, maxCharacters](const std::string& inserted, int) {
        if (inserted.find('\n') != std::string::npos) {
            return false; // Enter closes the keyboard
        }
        std::string next = raw->getString() + inserted;
        if (utf8Length(next) > maxCharacters) {
            return true;
        }
        raw->setString(next);
        updateBottomLayers();
        return true;
    };
    field->deleteBackwardCallback = [this, raw](const std::string& deleted, int length) {
        std::string text = raw->getString();
        if (!text.empty()) {
            text.erase(text.size() - std::min<std::size_t>(text.size(), static_cast<std::size_t>(length)));
            raw->setString(text);
        }
        updateBottomLayers();
        return true;
    };
    slot->addChild(field);
    return field;
}

void MenuManagerViewController::buildFormInterface(Size visible) {
    RefPtr<Node> form = Node::create();
    form->setContentSize(Size(visible.width, visible.height - dy(theme::TopBarHeight)));
    addChild(form, 1);
    int row = 0;
    if (isGroupForm()) {
        nameField = addFieldRow(form.get(), row++, "lbl_name", "Cola group", kMaxNameCharacters);
        numberField = addFieldRow(form.get(), row++, "lbl_order", "999", kMaxOrderCharacters);
    } else {
        numberField = addFieldRow(form.get(), row++, "lbl_item_index", "999", kMaxItemNumberCharacters);
        nameField = addFieldRow(form.get(), row++, "lbl_name", "Cola", kMaxNameCharacters);
        priceField = addFieldRow(form.get(), row++, "lbl_price", "2.50", kMaxPriceCharacters);
    }

    Node* colorSlot = addCaptionRow(form.get(), row++, "lbl_color");
    colorButton = tap::area(Size(dx(kColorButtonWidth), dy(kFormFieldHeight)), [this] { tapInputColor(); });
    colorSlot->addChild(colorButton);

    Node* chooserSlot =
        addCaptionRow(form.get(), row++, isGroupForm() ? "lbl_course_type" : "lbl_service_department");
    const Size chooserSize(dx(kFormFieldWidth), dy(kFormFieldHeight));
    chooserButton = tap::area(chooserSize, [this] {
        if (isGroupForm()) {
            tapCourseType();
        } else {
            tapServiceDept();
        }
    });
    chooserButton->setColor(theme::LightGrey);
    chooserSlot->addChild(chooserButton);
    auto icon = Sprite::create(kChooserIcon);
    icon->setScale(designScale.y);
    icon->setPosition(chooserSize.width - dx(kFieldMargin) - icon->getContentSize().width * designScale.y / 2,
                      chooserSize.height / 2);
    chooserButton->addChild(icon, 2);
    const float textWidth =
        chooserSize.width - 3 * dx(kFieldMargin) - icon->getContentSize().width * designScale.y;
    lblChooser =
        Label::createWithTTF("", theme::FontCond, dy(kFormFieldFontSize), Size(textWidth, chooserSize.height),
                             TextHAlignment::Left, TextVAlignment::Center);
    lblChooser->setOverflow(LabelOverflow::Shrink);
    lblChooser->setWrap(LabelWrap::Off);
    lblChooser->setColor(theme::Black);
    lblChooser->setAnchorPoint({0, 0.5f});
    lblChooser->setPosition(dx(kFieldMargin), chooserSize.height / 2);
    chooserButton->addChild(lblChooser, 2);

    // The picker: two thirds of the screen high, in the panel's proportions, centred.
    const float pickerHeight = visible.height * 2 / 3;
    const float pickerWidth = std::min(visible.width, pickerHeight * PalettesTableView::kDesignWidth /
                                                          PalettesTableView::kDesignHeight);
    palettePicker = PalettesTableView::create(Size(pickerWidth, pickerHeight),
                                              Vec2(visible.width / 2, visible.height / 2));
    palettePicker->setDelegate(this);
    palettePicker->setVisible(false);
    addChild(palettePicker, 3);
}

void MenuManagerViewController::initData() {
    DishesManager* catalogue = DishesManager::getInstance();
    courseTypes = catalogue->courseTypes;
    serviceDepartments = catalogue->serviceDepartments;
    if (!isList()) {
        // The colour starts as the one chosen last, or the record's own.
        const Color4B current = PalettesManager::sharedInstance()->getCurrentColor();
        chosenColor = Color3B(current.r, current.g, current.b);
        if (type == MENU_MANAGER_EDIT_GROUP && currentGroup) {
            chosenColor = currentGroup->color;
        } else if (type == MENU_MANAGER_EDIT_ITEM && currentItem) {
            chosenColor = currentItem->color;
        } else if (type == MENU_MANAGER_NEW_ITEM && currentGroup) {
            chosenColor = currentGroup->color;
        }
    }
    if (!courseTypes.empty()) {
        selectedCourseType = courseTypes[0];
        if (type == MENU_MANAGER_EDIT_GROUP && currentGroup) {
            for (CourseTypeObject* course : courseTypes) {
                if (course->code == currentGroup->courseType) {
                    selectedCourseType = course;
                    break;
                }
            }
        }
    }
    if (!serviceDepartments.empty()) {
        selectedServiceDepartment = serviceDepartments[0];
        if (type == MENU_MANAGER_EDIT_ITEM && currentItem) {
            for (ServiceDeptObject* department : serviceDepartments) {
                if (department->code == currentItem->serviceDepartment) {
                    selectedServiceDepartment = department;
                    break;
                }
            }
        }
    }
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
    if (lblTitle->getTextSize().width > maxTitleWidth) {
        lblTitle->setScale(maxTitleWidth / lblTitle->getTextSize().width);
    }
    const bool groupList = type == MENU_MANAGER_GROUPS;
    for (std::size_t i = 0; i < columnHeads.size(); ++i) {
        columnHeads[i]->setString(localized(groupList ? kGroupColumnKeys[i] : kItemColumnKeys[i]));
    }
    if (isList()) {
        for (BarButton* entry : {&btnViewDetail, &btnEdit, &btnDelete}) {
            entry->setOffered(false, false);
        }
        return;
    }

    if (type == MENU_MANAGER_NEW_GROUP) {
        numberField->setString("999");
    } else if (type == MENU_MANAGER_EDIT_GROUP && currentGroup) {
        nameField->setString(currentGroup->name);
        numberField->setString(currentGroup->displayOrder);
    } else if (type == MENU_MANAGER_EDIT_ITEM && currentItem) {
        numberField->setString(currentItem->id);
        nameField->setString(currentItem->name);
        // A plain amount, as the field takes it back: "1234.50".
        priceField->setString(Money::format2(currentItem->price));
    }
    paintColorButton(chosenColor);

    std::vector<std::string> courseNames;
    for (CourseTypeObject* course : courseTypes) {
        courseNames.push_back(course->name);
    }
    std::vector<std::string> departmentNames;
    for (ServiceDeptObject* department : serviceDepartments) {
        departmentNames.push_back(department->name);
    }
    if (isGroupForm()) {
        courseTypePopup = OATablePopup::create();
        courseTypePopup->setDelegate(this);
        courseTypePopup->reloadData(TABLE_POPUP_TEXT_LIST, {}, courseNames);
        addChild(courseTypePopup, OATablePopup::kZOrder);
    } else {
        serviceDeptPopup = OATablePopup::create();
        serviceDeptPopup->setDelegate(this);
        serviceDeptPopup->reloadData(TABLE_POPUP_TEXT_LIST, {}, departmentNames);
        addChild(serviceDeptPopup, OATablePopup::kZOrder);
    }
    btnOk.setOffered(false, false);
}

void MenuManagerViewController::loadData() {
    reloadList();
}

void MenuManagerViewController::reloadList() {
    if (type == MENU_MANAGER_GROUPS) {
        executeQueryType(QueryType::LoadGroups);
    } else if (type == MENU_MANAGER_ITEMS && currentGroup) {
        executeQueryType(QueryType::LoadItems);
    }
}

void MenuManagerViewController::loadInterface() {
    if (isList()) {
        if (type == MENU_MANAGER_GROUPS) {
            groups = DishesManager::getInstance()->menuGroups;
        } else if (currentGroup) {
            items = currentGroup->items;
        }
        // The selection follows its record (by id) into the new list, and ends with a record that is gone.
        if (selectedGroup) {
            RefPtr<DishGroupObject> match;
            for (DishGroupObject* group : groups) {
                if (group->id == selectedGroup->id) {
                    match = group;
                    break;
                }
            }
            selectedGroup = match;
        }
        if (selectedItem) {
            RefPtr<DishObject> match;
            for (DishObject* item : items) {
                if (item->id == selectedItem->id) {
                    match = item;
                    break;
                }
            }
            selectedItem = match;
        }
        if (!selectedGroup && !selectedItem) {
            selectedCell = nullptr;
        }
        list->reloadData(ListView::ReloadOffset::Keep);
    }
    updateBottomLayers();
}

void MenuManagerViewController::releaseAll() {
    BaseViewController::releaseAll();
    if (selectedCell) {
        selectedCell->releaseAll();
    }
}

// --- Bottom bar ---

void MenuManagerViewController::updateBottomLayers() {
    if (isList()) {
        const bool selected = selectedGroup || selectedItem;
        rowActionsShown = selected;
        for (BarButton* entry : {&btnViewDetail, &btnEdit, &btnDelete}) {
            entry->setOffered(selected, isRunning());
        }
        return;
    }
    bool complete = !nameField->getString().empty() && !trimmed(numberField->getString()).empty();
    if (isItemForm()) {
        complete = complete && !priceField->getString().empty();
    }
    if (chooserButton) {
        const std::string chosen =
            isGroupForm() ? (selectedCourseType ? selectedCourseType->name : std::string())
                          : (selectedServiceDepartment ? selectedServiceDepartment->name : std::string());
        lblChooser->setString(chosen);
    }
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
    if (type != MENU_MANAGER_GROUPS || !selectedGroup || !rowActionsShown) {
        return;
    }
    Navigator::get().openMenuManagerPage(MENU_MANAGER_ITEMS, selectedGroup, nullptr);
}

void MenuManagerViewController::tapCreateNew() {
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
    if (selectedGroup) {
        Navigator::get().openMenuManagerPage(MENU_MANAGER_EDIT_GROUP, selectedGroup, nullptr);
    } else if (selectedItem) {
        Navigator::get().openMenuManagerPage(MENU_MANAGER_EDIT_ITEM, currentGroup, selectedItem);
    }
}

void MenuManagerViewController::tapDelete() {
    if (!isList() || !rowActionsShown || (!selectedGroup && !selectedItem)) {
        return;
    }
    OAPopup::showWithOptions(localized("notification_title"), localized("notification_delete_confirmation"));
    OAPopup::getInstance()->okCallback = [this] {
        executeQueryType(type == MENU_MANAGER_GROUPS ? QueryType::DeleteGroup : QueryType::DeleteItem);
    };
}

void MenuManagerViewController::tapOk() {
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
        std::optional<double> price = parsePrice(priceField->getString());
        if (!price) {
            OAPopup::showNotice("notification_invalid_price");
            return;
        }
        typedPrice = *price;
        typedNumber = trimmed(numberField->getString());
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

void MenuManagerViewController::saveItemAfterNumberCheck() {
    executeQueryType(type == MENU_MANAGER_NEW_ITEM ? QueryType::InsertItem : QueryType::UpdateItem);
}

void MenuManagerViewController::tapInputColor() {
    if (!palettePicker || palettePicker->isVisible()) {
        return;
    }
    palettePicker->setVisible(true);
    palettePicker->refresh();
}

void MenuManagerViewController::tapCourseType() {
    if (courseTypePopup && !courseTypes.empty()) {
        courseTypePopup->show();
    }
}

void MenuManagerViewController::tapServiceDept() {
    if (serviceDeptPopup && !serviceDepartments.empty()) {
        serviceDeptPopup->show();
    }
}

void MenuManagerViewController::paintColorButton(Color3B color) {
    chosenColor = color;
    if (colorButton) {
        colorButton->setColor(color);
    }
}

// --- Choosers and the colour picker ---

void MenuManagerViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void MenuManagerViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    if (index < 0) {
        return;
    }
    const auto row = static_cast<std::size_t>(index);
    if (popup == courseTypePopup.get() && row < courseTypes.size()) {
        selectedCourseType = courseTypes[row];
    } else if (popup == serviceDeptPopup.get() && row < serviceDepartments.size()) {
        selectedServiceDepartment = serviceDepartments[row];
    } else {
        return;
    }
    popup->hide(OATablePopup::Animated::Yes);
    updateBottomLayers();
}

void MenuManagerViewController::onTapPaletteItemPalettesTableViewCallback(PalettesTableView* view,
                                                                          PaletteRowViewCell* row,
                                                                          PaletteItemView* item) {
    tap::run([this, view, rowIndex = row->rowIndex, colorIndex = item->colorIndex] {
        view->setVisible(false);
        PalettesManager* palettes = PalettesManager::sharedInstance();
        palettes->selectedPaletteId = rowIndex;
        palettes->selectedColorId = colorIndex;
        palettes->saveData();
        const Color4B colour = palettes->getCurrentColor();
        paintColorButton(Color3B(colour.r, colour.g, colour.b));
    });
}

void MenuManagerViewController::onTapDismissPalettesTableViewCallback(PalettesTableView* view) {
    tap::run([view] { view->setVisible(false); });
}

// --- List ---

std::size_t MenuManagerViewController::numberOfRows(ListView*) {
    return (type == MENU_MANAGER_GROUPS ? groups.size() : items.size()) + 1;
}

Size MenuManagerViewController::sizeForRow(ListView* view, std::size_t) {
    return Size(view->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> MenuManagerViewController::cellForRow(ListView* view, std::size_t position) {
    const std::size_t row = numberOfRows(view) - 1 - position;
    RefPtr<ReceiptRowViewCell> cell = static_cast<ReceiptRowViewCell*>(view->dequeueCell());
    if (!cell) {
        cell = ReceiptRowViewCell::create(Size(view->getViewSize().width, dy(kRowHeight)), columnSizes,
                                          columnGap, Size(designScale.x, designScale.y));
        cell->loadSelectionColor(type == MENU_MANAGER_GROUPS ? kGroupSwatchColumn : kItemSwatchColumn);
    }
    cell->setIndex(static_cast<int>(row));
    if (cell == selectedCell) {
        selectedCell = nullptr; // the cell now shows another row
    }
    const std::size_t recordCount = type == MENU_MANAGER_GROUPS ? groups.size() : items.size();
    if (row >= recordCount) {
        cell->record = nullptr;
        for (int column = 0; column < cell->getColumnCount(); ++column) {
            cell->setTitle("", column);
        }
        cell->getSelectionSwatch()->setVisible(false);
        cell->setOff();
        cell->setBgColor(theme::White);
        return cell;
    }
    cell->getSelectionSwatch()->setVisible(true);
    bool selected = false;
    if (type == MENU_MANAGER_GROUPS) {
        DishGroupObject* group = groups[row];
        cell->record = group;
        cell->setTitle(group->displayOrder, 0);
        cell->setTitle(group->name, 1);
        cell->setTitle("", 2);
        cell->setSelectionColor(group->color);
        cell->setTitle(group->courseTypeName, 3);
        selected = selectedGroup && selectedGroup->id == group->id;
        if (selected) {
            selectedGroup = group;
        }
    } else {
        DishObject* item = items[row];
        cell->record = item;
        cell->setTitle(item->id, 0);
        cell->setTitle(item->name, 1);
        cell->setTitle(NativeUtils::currencyWithFullFormat(item->price), 2);
        cell->setTitle("", 3);
        cell->setSelectionColor(item->color);
        cell->setTitle(item->serviceDepartmentName, 4);
        selected = selectedItem && selectedItem->id == item->id;
        if (selected) {
            selectedItem = item;
        }
    }
    if (selected) {
        selectedCell = cell;
        cell->setOn();
    } else {
        cell->setOff();
    }
    return cell;
}

void MenuManagerViewController::onCellTouched(ListView*, ListViewCell* cell, Vec2) {
    auto* row = static_cast<ReceiptRowViewCell*>(cell);
    if (!row->record) {
        return; // the spacer row
    }
    tap::run([this, row] { tapRowViewCell(row); });
}

void MenuManagerViewController::tapRowViewCell(ReceiptRowViewCell* cell) {
    if (!cell || !isList()) {
        return;
    }
    const int index = cell->getIndex();
    const std::size_t recordCount = type == MENU_MANAGER_GROUPS ? groups.size() : items.size();
    if (selectedCell && selectedCell.get() != cell) {
        selectedCell->setOff();
    }
    if (cell->isOn() || index < 0 || static_cast<std::size_t>(index) >= recordCount) {
        cell->setOff();
        selectedGroup = nullptr;
        selectedItem = nullptr;
        selectedCell = nullptr;
    } else {
        if (type == MENU_MANAGER_GROUPS) {
            selectedGroup = groups[static_cast<std::size_t>(index)];
        } else {
            selectedItem = items[static_cast<std::size_t>(index)];
        }
        selectedCell = cell;
        cell->setOn();
    }
    updateBottomLayers();
}

// --- Requests ---

std::optional<double> MenuManagerViewController::parsePrice(const std::string& raw) {
    const std::string text = trimmed(raw);
    std::size_t digits = 0;
    std::size_t decimals = 0;
    bool point = false;
    for (char c : text) {
        if (c == '.') {
            if (point) {
                return std::nullopt;
            }
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c))) {
            ++(point ? decimals : digits);
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || (point && decimals == 0) || decimals > 2) {
        return std::nullopt;
    }
    const double value = Money::parse(text);
    if (value >= kPriceLimit) {
        return std::nullopt;
    }
    return Money::roundCents(value);
}

int MenuManagerViewController::clampDisplayOrder(const std::string& raw) {
    const std::string text = trimmed(raw);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = std::min(100000L, value * 10 + (text[i] - '0'));
    }
    if (negative) {
        value = -value;
    }
    return static_cast<int>(std::clamp(value, 1L, 999L));
}

std::vector<std::string> MenuManagerViewController::groupStatement(bool update) const {
    if (update && !currentGroup) {
        return {};
    }
    MenuAdminStatements::Group group;
    group.name = nameField->getString();
    group.displayOrder = clampDisplayOrder(numberField->getString());
    group.colorIndex = DishesManager::getColorIndex(chosenColor);
    group.courseType = selectedCourseType ? selectedCourseType->code : std::string();
    return update ? MenuAdminStatements::updateGroup(currentGroup->id, group)
                  : MenuAdminStatements::insertGroup(group);
}

std::vector<std::string> MenuManagerViewController::itemStatement(bool update) const {
    if (!currentGroup || (update && !currentItem)) {
        return {};
    }
    MenuAdminStatements::Item item;
    item.number = typedNumber;
    item.name = nameField->getString();
    item.price = typedPrice;
    item.colorIndex = DishesManager::getColorIndex(chosenColor);
    item.serviceDepartment = selectedServiceDepartment ? selectedServiceDepartment->code : std::string();
    return update ? MenuAdminStatements::updateItem(currentItem->id, item)
                  : MenuAdminStatements::insertItem(currentGroup->id, currentGroup->courseType, item);
}

void MenuManagerViewController::declareMenuRequests() {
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
              if (!selectedGroup) {
                  return std::vector<std::string>{};
              }
              return MenuAdminStatements::deleteGroup(selectedGroup->id);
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
              if (!selectedItem) {
                  return std::vector<std::string>{};
              }
              return MenuAdminStatements::deleteItem(selectedItem->id);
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
    const RefVector<DishGroupObject> old = catalogue->menuGroups;
    catalogue->menuGroups.clear();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        RefPtr<DishGroupObject> group = RowConversions::menuGroupFromRow(rows[i]);
        group->courseTypeName = DishesManager::getCourseTypeName(group->courseType);
        // A group in the same place with the same key keeps the items already loaded for it.
        if (i < old.size() && old[i]->groupKey == group->groupKey) {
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
    currentGroup->items.clear();
    for (const Row& row : rows) {
        RefPtr<DishObject> item = RowConversions::menuItemFromRow(row, nullptr);
        item->serviceDepartment = RowConversions::text(row, "bophanphucvu");
        item->serviceDepartmentName = DishesManager::getServiceDepartmentName(item->serviceDepartment);
        currentGroup->items.pushBack(item);
    }
    loadInterface();
}

void MenuManagerViewController::onQueryFailed(QueryType failed) {
    // The bridge has shown why. A form keeps what was typed; a list shows what the database holds.
    if (failed == QueryType::DeleteGroup || failed == QueryType::DeleteItem) {
        reloadList();
    }
}

void MenuManagerViewController::handleSaved() {
    Navigator::get().back();
}

void MenuManagerViewController::handleSaveFailed(const char* messageKey) {
    // The form stays open with what was typed.
    OAPopup::showNotice(messageKey);
}

void MenuManagerViewController::handleDeleteAnswer(bool deleted) {
    if (deleted) {
        selectedGroup = nullptr;
        selectedItem = nullptr;
        selectedCell = nullptr;
    } else {
        // Another tablet may have deleted it already: the list shows what the database holds.
        OAPopup::showNotice("notification_update_database_failed");
    }
    reloadList();
}
