#include "screens/OrderViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/DishesManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "engine/Director.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"
#include "utils/SoundUtils.h"

#include <cmath>
#include <cstdio>
#include <utility>

using namespace engine;

namespace {

// Design-frame layout (640 x 1136).
constexpr float kMenuHeight = 572;
constexpr float kMenuTop = theme::BottomBarHeight + kMenuHeight; // 684
constexpr float kRowHeight = 65;
constexpr float kOrderMargin = 13;

constexpr int kZContent = 0;
constexpr int kZMenu = 1;
constexpr int kZKeypad = 2;
constexpr int kZSwipe = 3;
constexpr int kZBars = 4;

Color4B opaque(Color3B c) {
    return Color4B(c.r, c.g, c.b, 255);
}

// A line for the add request: the item's number, chosen size and the quantity, apart from the
// menu's own record so that the catalogue never carries a line's values.
RefPtr<DishObject> lineFor(const DishObject* item, int quantity) {
    auto line = DishObject::create();
    line->id = item->itemNumber;
    line->itemNumber = item->itemNumber;
    line->name = item->name;
    line->sizeCode = item->sizeCode;
    line->chosenSizeText = item->chosenSizeText;
    line->chosenPrice = item->chosenPrice;
    line->quantity = quantity;
    return line;
}

} // namespace

// --- Creation and layout ---

RefPtr<Scene> OrderViewController::createScene(TableObject* table) {
    return wrapInScene(createWith<OrderViewController>(table));
}

bool OrderViewController::init(TableObject* shownTable) {
    if (!shownTable || !BaseViewController::init()) {
        return false;
    }
    table = shownTable;
    const Size visible = Director::getInstance().getVisibleSize();

    container = Node::create();
    container->setContentSize(visible);
    addChild(container, 0);
    container->addChild(LayerColor::create(opaque(theme::White), visible.width, visible.height), kZContent);

    buildMenu(visible);
    bars = OrderBarsPanel::create(visible, Vec2(designScale.x, designScale.y));
    bars->exitCallback = [this] { tapExit(); };
    bars->optionsCallback = [this] { tapOptions(); };
    bars->paymentCallback = [this] { tapMakeAPayment(); };
    bars->orderCallback = [this] { tapMakeAnOrder(); };
    bars->guestCallback = [this] { tapCustomers(); };
    bars->uncheckCallback = [this] { tapUncheck(); };
    container->addChild(bars, kZBars);
    setBackButton(bars->getExitButton(), [this] { tapExit(); });

    // The order lines, between the header and the menu.
    const float listHeight = std::trunc(visible.height - dy(kMenuTop) - dy(OrderBarsPanel::kHeaderHeight + OrderBarsPanel::kHeaderStrip));
    linesPanel = OrderLinesPanel::create(Size(std::trunc(visible.width), listHeight), dy(kRowHeight),
                                         dy(kOrderMargin), Vec2(designScale.x, designScale.y));
    linesPanel->setPosition(0, dy(kMenuTop));
    linesPanel->selectionCallback = [this] { onLinesSelected(); };
    linesPanel->courseTitleCallback = [this](DishObject* title) { onCourseTitleTapped(title); };
    container->addChild(linesPanel, kZContent);
    return true;
}

void OrderViewController::buildMenu(Size visible) {
    const float menuHeight = dy(kMenuHeight);
    menuPanel = MenuPanel::create(Size(visible.width, menuHeight), Vec2(designScale.x, designScale.y), this);
    menuPanel->setPosition(0, dy(theme::BottomBarHeight));
    menuPanel->tileCallback = [this](MenuDishItemView* tile) { tapMenuDishItemView(tile); };
    menuPanel->sizeCallback = [this](DishObject* sized) {
        addDishToTable(sized);
        updateTopLayers();
        updateBottomLayers();
    };
    menuPanel->sizeDismissCallback = [this] { tapDismissMenuDishPopup(); };
    container->addChild(menuPanel, kZMenu);

    // A swipe over the menu brings the order keypad in (left) or out (right). The recogniser lies
    // over the menu and passes every touch on to the tiles.
    swipe = SwipeGestureRecognizer::create();
    swipe->setContentSize(Size(visible.width, menuHeight));
    swipe->setPosition(0, dy(theme::BottomBarHeight));
    swipe->swipeCallback = [this](SwipeGestureRecognizer* recognizer) { onSwipe(recognizer); };
    container->addChild(swipe, kZSwipe);
}

void OrderViewController::initData() {
    guests.reset(DishesManager::getCustomerObjects(table.get()));
}

void OrderViewController::initInterface() {
    declareOrderRequests();
    customerPopup = CustomerPopup::create();
    customerPopup->setDelegate(this);
    char header[256];
    std::snprintf(header, sizeof header, "%s:", localized("lbl_customer_position").c_str());
    customerPopup->setHeaderString(header);
    addChild(customerPopup, ModalSheet::kZOrder);
    orderSequencePopup =
        OrderSequencePopup::create(Size(Director::getInstance().getVisibleSize().width, dy(kMenuTop)));
    orderSequencePopup->setDelegate(this);
    addChild(orderSequencePopup, ModalSheet::kZOrder);
    priceEntry.enteredCallback = [this](PriceEntry::Mode mode, long long cents, int percent) {
        takeEnteredValue(mode, cents, percent);
    };
    reasonPopup = OATablePopup::create();
    reasonPopup->setDelegate(this);
    addChild(reasonPopup, ModalSheet::kZOrder + 1);
}


void OrderViewController::loadData() {
    scrollToBottom = true;
    executeQueryType(QueryType::LoadOrder);
}

void OrderViewController::loadInterface() {
    linesPanel->setLines(table->currentReceipt.get(), guests.shownCode());
    menuPanel->setGroups(DishesManager::getInstance()->menuGroups);

    linesPanel->reload(scrollToBottom ? ListView::ReloadOffset::Reset : ListView::ReloadOffset::Keep);
    if (scrollToBottom) {
        linesPanel->scrollToEnd();
    }
    menuPanel->reload();
    if (customerPopup) {
        customerPopup->reloadData(table.get(), guests.all());
    }
    if (keypad && DatabaseUtils::configuration) {
        keypad->setCaptions(DatabaseUtils::configuration->captions);
    }
    updateTopLayers();
    updateBottomLayers();
}

void OrderViewController::releaseAll() {
    menuPanel->forgetRecentAdd();
    waitingTaps.clear();
    BaseViewController::releaseAll();
}

// --- Header and bottom bar ---

void OrderViewController::updateTopLayers() {
    bars->setTableName(table->tableName);
    bars->setAmount(table->currentReceipt ? table->currentReceipt->amount : 0);
    if (const CustomerObject* guest = guests.shown()) {
        bars->setGuestLabel(guest->isWholeTable ? kWholeTableLabel : guest->positionLabel);
    }
    bars->setUncheckShown(!getSelectedLines().empty() && !firstEntry);
}

void OrderViewController::updateBottomLayers() {
    // The open order decides, not the lines of the guest shown. Opened to order for another
    // waiter, the payment shows dimmed (its check says why it refuses).
    const bool hasLines = table->currentReceipt && !table->currentReceipt->lines.empty();
    bars->showLines(!getDisplayedLines().empty(), hasLines, table->accessMode == TABLE_ACCESS_ORDER_FOR_OTHER);
    // Escape on a keyboard leaves the screen as the exit does; while make-a-payment has the
    // exit's place, the options button (whose sheet offers the exit) stands for it.
    if (hasLines && bars->getOptionsButton()) {
        setBackButton(bars->getOptionsButton(), [this] { tapExit(); });
    } else if (bars->getExitButton()) {
        setBackButton(bars->getExitButton(), [this] { tapExit(); });
    }
}

void OrderViewController::tapMakeAPayment() {
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        return;
    }
    Navigator::get().openPayment(table.get(), guests.isWholeTableShown() ? MAKE_A_PAYMENT_WHOLE_TABLE
                                                                          : MAKE_A_PAYMENT_GUEST);
    // Back from the payment, the order shows the whole table again.
    guests.showWholeTable();
}

// --- Dish actions sheet ---

void OrderViewController::showDishPopupInterface() {
    if (!dishSheet) {
        dishSheet = DishActionsSheet::create(Director::getInstance().getVisibleSize(), dy(kMenuTop),
                                             Vec2(designScale.x, designScale.y));
        dishSheet->dismissCallback = [this] { tapDismissDishPopup(); };
        dishSheet->actionCallback = [this](DishActionsSheet::Action action) { runDishAction(action); };
        addChild(dishSheet, ModalSheet::kZOrder);
    }
    dishSheet->showFor(getSelectedLines(), table->isOutside);
}

void OrderViewController::hideDishPopupInterface(ModalSheet::Animated animated) {
    if (dishSheet && dishSheet->isShown()) {
        dishSheet->hide(animated);
    }
}

void OrderViewController::tapDismissDishPopup() {
    // The selection stays; tapping a line again brings the sheet back.
    hideDishPopupInterface(ModalSheet::Animated::Yes);
}

void OrderViewController::runDishAction(DishActionsSheet::Action action) {
    using Handler = void (OrderViewController::*)();
    static constexpr std::pair<DishActionsSheet::Action, Handler> kHandlers[] = {
        {DishActionsSheet::Delete, &OrderViewController::tapDelete},
        {DishActionsSheet::Decrease, &OrderViewController::tapDecrease},
        {DishActionsSheet::Increase, &OrderViewController::tapIncrease},
        {DishActionsSheet::Print, &OrderViewController::tapPrint},
        {DishActionsSheet::FreePrice, &OrderViewController::tapFreePrice},
        {DishActionsSheet::SaleOff, &OrderViewController::tapSaleOffDish},
        {DishActionsSheet::ChangeTable, &OrderViewController::tapChangeTable},
        {DishActionsSheet::ForHereOrToGo, &OrderViewController::tapMarkAsForHereOrToGo},
        {DishActionsSheet::Note, &OrderViewController::tapNote},
        {DishActionsSheet::Spice, &OrderViewController::tapSpice},
    };
    for (const auto& [each, handler] : kHandlers) {
        if (each == action) {
            (this->*handler)();
            return;
        }
    }
}

void OrderViewController::reloadAfterLineChange(bool keepSelection) {
    if (!keepSelection) {
        clearAndUnselectDishes(ModalSheet::Animated::Yes);
    }
    pendingDish = nullptr;
    scrollToBottom = false;
    executeQueryType(QueryType::LoadOrder);
}

void OrderViewController::confirmDeleteUnsent() {
    OAPopup::showWithOptions(localized("notification_title"), localized("notification_delete_confirmation"));
    OAPopup::getInstance()->okCallback = [this] { executeQueryType(QueryType::DeleteLines); };
}

void OrderViewController::deletePrinted() {
    const DataManager* data = DataManager::getInstance();
    if (data->canDeleteOrderLines || data->canDeletePrintedLines || data->canManageSystem) {
        executeQueryType(QueryType::LoadDeleteReasons);
    } else {
        OAPopup::showNotice("notification_not_allowed_to_delete_dish");
    }
}

bool OrderViewController::allows(const SelectedLineRules::Step& step) {
    if (step.kind == SelectedLineRules::Step::Refused) {
        OAPopup::showNotice(step.noticeKey);
    }
    return step.kind == SelectedLineRules::Step::Allowed;
}

void OrderViewController::changeSelectedLines(const SelectedLineRules::Step& step) {
    switch (step.kind) {
    case SelectedLineRules::Step::SetQuantity: {
        const DishObject* line = getSelectedLines().front();
        pendingDish = lineFor(line, step.quantity);
        pendingDish->id = line->id;
        executeQueryType(QueryType::SetSelectedQuantity);
        break;
    }
    case SelectedLineRules::Step::DeleteUnsent:
        confirmDeleteUnsent();
        break;
    case SelectedLineRules::Step::DeletePrinted:
        deletePrinted();
        break;
    default:
        allows(step);
        break;
    }
}

void OrderViewController::tapDelete() {
    const SelectedLineRules rules(getSelectedLines());
    if (!rules.isEmpty() && mayOrder()) {
        changeSelectedLines(rules.deleting());
    }
}

void OrderViewController::tapDecrease() {
    const SelectedLineRules rules(getSelectedLines());
    if (!rules.isEmpty() && mayOrder()) {
        changeSelectedLines(rules.decreasing());
    }
}

void OrderViewController::tapIncrease() {
    const SelectedLineRules rules(getSelectedLines());
    if (!rules.isEmpty() && mayOrder()) {
        changeSelectedLines(rules.increasing());
    }
}

void OrderViewController::tapPrint() {
    SoundUtils::playClick();
    if (mayOrder() && allows(SelectedLineRules(getSelectedLines()).printing())) {
        executeQueryType(QueryType::PrintLines);
    }
}

void OrderViewController::tapChangeTable() {
    const RefVector<DishObject>& selectedLines = getSelectedLines();
    SoundUtils::playClick();
    if (!checkPermission("lbl_allow_to_change_table_for_dish_for_private_table",
                         DataManager::getInstance()->userName)) {
        return;
    }
    if (!table->currentReceipt || table->currentReceipt->lines.empty() || selectedLines.empty()) {
        hideDishPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    RefVector<TableObject> sources;
    sources.pushBack(table.get());
    const RefVector<DishObject> lines = selectedLines;
    Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_MOVE_DISHES, sources, lines);
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

void OrderViewController::tapMarkAsForHereOrToGo() {
    SoundUtils::playClick();
    if (!mayOrder()) {
        return;
    }
    executeQueryType(QueryType::SetForHereOrToGo);
}

void OrderViewController::tapNote() {
    SoundUtils::playClick();
    if (mayOrder() && allows(SelectedLineRules(getSelectedLines()).writingNote())) {
        openNotesAndSpices(DISPLAY_TYPE_NOTE);
    }
}

void OrderViewController::tapSpice() {
    SoundUtils::playClick();
    if (mayOrder() && allows(SelectedLineRules(getSelectedLines()).addingSpice())) {
        openNotesAndSpices(DISPLAY_TYPE_SPICE);
    }
}

void OrderViewController::openNotesAndSpices(ENUM_DISPLAY_TYPE displayType) {
    const RefVector<DishObject> lines = getSelectedLines();
    Navigator::get().openNotesAndSpices(lines, displayType);
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

void OrderViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void OrderViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    if (popup != reasonPopup.get()) {
        return;
    }
    if (index >= 0 && static_cast<std::size_t>(index) < deleteReasons.size()) {
        chosenDeleteReason = deleteReasons[static_cast<std::size_t>(index)];
        executeQueryType(QueryType::DeleteLinesWithReason);
    }
    popup->hide(OATablePopup::Animated::Yes);
}

// --- Entry keypad panel: prices and discounts ---

void OrderViewController::tapFreePrice() {
    SoundUtils::playClick();
    if (mayOrder() && allows(SelectedLineRules(getSelectedLines()).settingPrice())) {
        priceEntry.open(PriceEntry::Price, localized("lbl_manual_price") + ":",
                        NativeUtils::currencyWithFullFormat(getSelectedLines().front()->price));
    }
}

void OrderViewController::tapSaleOffDish() {
    SoundUtils::playClick();
    if (mayOrder() && allows(SelectedLineRules(getSelectedLines()).settingDiscount())) {
        priceEntry.open(PriceEntry::SaleOff, localized("lbl_discount_percent") + ":",
                        std::to_string(Money::wholePercent(getSelectedLines().front()->discountRate)));
    }
}

void OrderViewController::tapDiscountReceipt() {
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        hideReceiptPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
    priceEntry.open(PriceEntry::ReceiptDiscount, localized("lbl_discount_percent") + ":",
                    std::to_string(Money::wholePercent(table->currentReceipt->discountRate)));
}

void OrderViewController::takeEnteredValue(PriceEntry::Mode mode, long long cents, int percent) {
    if (mode == PriceEntry::Price) {
        enteredCents = cents;
        enteredValue = static_cast<float>(Money::fromCents(cents));
    } else {
        enteredValue = static_cast<float>(percent);
    }
    executeQueryType(mode == PriceEntry::Price     ? QueryType::SetFreePrice
                     : mode == PriceEntry::SaleOff ? QueryType::SetSaleOff
                                                   : QueryType::SetReceiptDiscount);
}

// --- Course titles ---

void OrderViewController::tapOrderSequence() {
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
    courseTitleMode = 0;
    selectedCourseTitle = nullptr;
    orderSequencePopup->show("");
    executeQueryType(QueryType::LoadCourseTitles);
}

void OrderViewController::onTapEnterOrderSequencePopupCallback(OrderSequencePopup* popup) {
    if (popup != orderSequencePopup.get() || !mayOrder()) {
        return;
    }
    const std::string text = popup->getInputText();
    if (courseTitleMode == 0) {
        if (text.empty()) {
            popup->hide(ModalSheet::Animated::Yes);
            return;
        }
        selectedCourseTitle = DishObject::create();
        selectedCourseTitle->name = text;
        executeQueryType(QueryType::AddCourseTitle);
    } else if (selectedCourseTitle) {
        if (text.empty()) {
            executeQueryType(QueryType::DeleteCourseTitle);
        } else {
            selectedCourseTitle->name = text;
            executeQueryType(QueryType::RenameCourseTitle);
        }
    }
}

// --- Options sheet ---

void OrderViewController::hideReceiptPopupInterface(ModalSheet::Animated animated) {
    if (optionsSheet) {
        optionsSheet->hide(animated);
    }
}

void OrderViewController::tapOptions() {
    if (!optionsSheet) {
        optionsSheet = OrderOptionsSheet::create(Director::getInstance().getVisibleSize(), dy(kMenuTop),
                                                 Vec2(designScale.x, designScale.y));
        optionsSheet->dismissCallback = [this] { tapDismissReceiptPopup(); };
        optionsSheet->optionCallback = [this](OrderOptionsSheet::Option option) { runReceiptOption(option); };
        addChild(optionsSheet, ModalSheet::kZOrder);
    }
    optionsSheet->showRows();
}

void OrderViewController::tapDismissReceiptPopup() {
    hideReceiptPopupInterface(ModalSheet::Animated::Yes);
}

void OrderViewController::runReceiptOption(OrderOptionsSheet::Option option) {
    SoundUtils::playClick();
    switch (option) {
    case OrderOptionsSheet::FreeDish:
        tapFreeDish();
        break;
    case OrderOptionsSheet::DiscountReceipt:
        tapDiscountReceipt();
        break;
    case OrderOptionsSheet::SplitReceipt:
        tapSplitReceipt();
        break;
    case OrderOptionsSheet::SplitTable:
        tapSplitTable();
        break;
    case OrderOptionsSheet::CourseTitle:
        tapOrderSequence();
        break;
    case OrderOptionsSheet::Exit:
        hideReceiptPopupInterface(ModalSheet::Animated::No);
        tapExit();
        break;
    }
}

void OrderViewController::tapFreeDish() {
    if (!mayOrder()) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::No);
    Navigator::get().openFreeDish(table.get(), static_cast<int>(getDisplayedLines().size()),
                                  guests.shown());
}

void OrderViewController::tapSplitReceipt() {
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        hideReceiptPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (!checkPermission(DataManager::kOptionPaymentForPrivateTable, DataManager::getInstance()->userName)) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::No);
    Navigator::get().openSplitReceipt(table.get());
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

void OrderViewController::tapSplitTable() {
    if (!table->currentReceipt || table->currentReceipt->lines.empty()) {
        hideReceiptPopupInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (!checkPermission("lbl_allow_to_change_table_for_dish_for_private_table",
                         DataManager::getInstance()->userName)) {
        return;
    }
    hideReceiptPopupInterface(ModalSheet::Animated::No);
    RefVector<TableObject> sources;
    sources.pushBack(table.get());
    Navigator::get().openTableChooser(ENUM_SELECT_TABLE_TYPE_MOVE_GUEST, sources);
    clearAndUnselectDishes(ModalSheet::Animated::No);
}

// --- Handing the table over ---

void OrderViewController::tapMakeAnOrder() {
    if (!mayOrder()) {
        return;
    }
    GeneralManagerObject* automation =
        DataManager::getInstance()->getGeneralManagerObject(DataManager::kOptionPrintAutomation);
    if (automation && automation->isOn) {
        executeQueryType(QueryType::ReleaseTable);
    } else {
        Navigator::get().back();
    }
}

// --- Permission ---

bool OrderViewController::checkPermission(const std::string& key, const std::string&) {
    const int mode = table->accessMode;
    if (key == DataManager::kOptionPaymentForPrivateTable && mode == TABLE_ACCESS_ORDER_FOR_OTHER) {
        OAPopup::showNotice("notification_make_a_payment_for_private_table_failed");
        return false;
    }
    if (key == "lbl_allow_to_change_table_for_dish_for_private_table" && mode != TABLE_ACCESS_NORMAL) {
        OAPopup::showNotice("notification_change_table_for_dish_for_private_table_failed");
        return false;
    }
    // A table opened only to take payment is ordered on only by a waiter who may also order on
    // other waiters' tables.
    if (key == DataManager::kOptionOrderForPrivateTable && mode == TABLE_ACCESS_PAYMENT_FOR_OTHER &&
        !DataManager::getInstance()->checkPermission(DataManager::kOptionOrderForPrivateTable,
                                                     table->ownerName)) {
        OAPopup::showNotice("notification_not_allowed_to_do_something_for_this_function");
        return false;
    }
    return true;
}

bool OrderViewController::mayOrder() {
    return checkPermission(DataManager::kOptionOrderForPrivateTable, DataManager::getInstance()->userName);
}

// --- Leaving and guest positions ---

void OrderViewController::tapExit() {
    Navigator::get().back();
}

void OrderViewController::tapCustomers() {
    customerPopup->reloadData(table.get(), guests.all());
    customerPopup->show();
    executeQueryType(QueryType::LoadGuestPositions);
}

void OrderViewController::onTapDismissCustomerPopupCallback(CustomerPopup* popup) {
    popup->hide(ModalSheet::Animated::Yes);
}

void OrderViewController::onTapCellCustomerPopupCallback(CustomerPopup* popup, CustomerItemView* item) {
    if (popup != customerPopup.get() || !item || !item->getCustomerObject()) {
        return;
    }
    if (!guests.choose(item->getCustomerObject())) {
        return;
    }
    // Another position's lines: the quick raise starts afresh.
    menuPanel->forgetRecentAdd();
    loadData();
    popup->hide(ModalSheet::Animated::Yes);
}

// --- Menu ---

void OrderViewController::tapMenuDishItemView(MenuDishItemView* tile) {
    if (!tile || isKeypadShown()) {
        return;
    }
    if (!mayOrder()) {
        return;
    }
    if (tile->getType() == MENU_DISH_ITEM_GROUP) {
        if (!tile->group) {
            return;
        }
        menuPanel->openGroup(tile->group);
        executeQueryType(QueryType::LoadGroupItems);
    } else if (tile->index < 0) {
        menuPanel->showGroups();
    } else if (tile->dish) {
        // A tapped dish is one portion, whatever was typed on the keypad before.
        keypadEntry = nullptr;
        if (isRequestInFlight()) {
            // Carried out as soon as the answer on its way is in.
            waitingTaps.push_back(tile->dish);
        } else {
            checkToAddOrUpdateQuantity(tile->dish);
        }
    }
    updateTopLayers();
    updateBottomLayers();
}

void OrderViewController::checkToAddOrUpdateQuantity(DishObject* item) {
    if (!item) {
        return;
    }
    RefPtr<DishObject> keepItem(item);
    const RefVector<DishObject>& lines = getDisplayedLines();
    DishObject* last = lines.empty() ? nullptr : lines.back();
    if (menuPanel->raises(last, addedLine.getLineId(), item)) {
        pendingDish = lineFor(item, last->quantity + 1);
        pendingDish->id = last->id;
        executeQueryType(QueryType::SetAddedQuantity);
    } else if (MenuPanel::offeredSizesOf(item, table->isToGo).size() < 2) {
        addDishToTable(item);
    } else {
        menuPanel->chooseSize(item, table->isToGo);
    }
    menuPanel->restartRecentAdd();
}

void OrderViewController::addDishToTable(DishObject* item) {
    if (!item) {
        return;
    }
    int quantity = 1;
    if (keypadEntry) {
        quantity = keypadEntry->quantity;
        keypadEntry = nullptr;
    }
    pendingDish = lineFor(item, quantity);
    addedLine.expect(table->currentReceipt->lines);
    if (!executeQueryType(QueryType::AddLine)) {
        pendingDish = nullptr;
    }
}

// --- Size chooser ---

void OrderViewController::tapDismissMenuDishPopup() {
    // The dish waits for a size; nothing is added, and a quantity typed for it is forgotten so
    // that it never lands on the next dish tapped.
    keypadEntry = nullptr;
    menuPanel->hideSizes(ModalSheet::Animated::Yes);
}

void OrderViewController::tapSizeRow(int sizeIndex) {
    menuPanel->takeSize(sizeIndex);
}

// --- Order keypad ---

void OrderViewController::showOrderKeyboardInterface() {
    if (isKeypadShown()) {
        return;
    }
    if (!keypad) {
        const Size visible = Director::getInstance().getVisibleSize();
        keypad = OrderKeypadPanel::create(Size(visible.width, dy(kMenuHeight)));
        keypad->setPosition(visible.width, dy(theme::BottomBarHeight));
        if (DatabaseUtils::configuration) {
            keypad->setCaptions(DatabaseUtils::configuration->captions);
        }
        keypad->orderCallback = [this](const ItemNumberEntry::Order& entry) { orderByNumber(entry); };
        container->addChild(keypad, kZKeypad);
    }
    keypad->slideIn();
    menuPanel->setTilesTakeTaps(false);
}

void OrderViewController::hideOrderKeyboardInterface(ModalSheet::Animated animated) {
    if (!isKeypadShown()) {
        return;
    }
    keypad->slideOut(animated);
    menuPanel->setTilesTakeTaps(true);
}

void OrderViewController::onSwipe(SwipeGestureRecognizer* recognizer) {
    if (recognizer != swipe.get() || recognizer->getGestureStatus() != GESTURE_RECOGNIZED) {
        return;
    }
    if (recognizer->getSwipeDirection() == SWIPE_LEFT) {
        showOrderKeyboardInterface();
    } else if (recognizer->getSwipeDirection() == SWIPE_RIGHT) {
        hideOrderKeyboardInterface(ModalSheet::Animated::Yes);
    }
}

void OrderViewController::orderByNumber(const ItemNumberEntry::Order& entry) {
    if (!mayOrder()) {
        return;
    }
    if (!keypadEntry) {
        keypadEntry = DishObject::create();
    }
    keypadEntry->id = entry.itemNumber;
    keypadEntry->name = entry.itemNumber;
    keypadEntry->quantity = entry.quantity;
    if (!executeQueryType(QueryType::FindItem)) {
        keypadEntry = nullptr;
    }
}

// --- Order list selection ---

void OrderViewController::onCourseTitleTapped(DishObject* title) {
    // A course title is renamed or removed in its popup.
    selectedCourseTitle = title;
    courseTitleMode = 1;
    orderSequencePopup->show(title->name);
    executeQueryType(QueryType::LoadCourseTitles);
}

void OrderViewController::onLinesSelected() {
    if (getSelectedLines().empty()) {
        hideDishPopupInterface(ModalSheet::Animated::Yes);
    } else {
        showDishPopupInterface();
    }
    updateTopLayers();
    updateBottomLayers();
}

void OrderViewController::clearAndUnselectDishes(ModalSheet::Animated animated) {
    linesPanel->clearSelection();
    hideDishPopupInterface(animated);
}

void OrderViewController::tapUncheck() {
    clearAndUnselectDishes(ModalSheet::Animated::Yes);
    updateTopLayers();
}
