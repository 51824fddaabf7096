/*
 * Lists on/off options and carries out their switching along two paths. Local options flip, are
 * saved and are redrawn within the tap, while permissions go to the database first and flip in
 * handlePermissionChanged. Between the request and its answer the option waits in pendingOption
 * and pendingIndex, which must be set before the request starts and are cleared on each way out.
 * The list counts its rows from the bottom, so cellForRow and rowForIndex convert between list
 * position and option index and have to stay each other's inverse.
 */
#include "screens/GeneralManagerViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/UserStatements.h"
#include "engine/Director.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"

using namespace engine;

namespace {

constexpr float kBackX = 71;
constexpr float kBackY = 65;
constexpr float kHeaderFontSize = 44;

} // namespace

RefPtr<Scene> GeneralManagerViewController::createScene(ENUM_GENERAL_MANAGER_ACCESS access) {
    return wrapInScene(createWith<GeneralManagerViewController>(access));
}

// The header and back captions stay empty here and get their texts in loadInterface. The screen
// does not open without a back button, whose caption loadInterface writes to.
bool GeneralManagerViewController::init(ENUM_GENERAL_MANAGER_ACCESS openedBy) {
    if (!BaseViewController::init()) {
        return false;
    }
    access = openedBy;
    // The parameters are read from pendingOption when the request is built. Success flips the
    // option, failure only forgets it.
    declareRequests({
        {QueryType::ChangePermission,
         {DatabaseUtils::QUERY_TYPE_UPDATE, [this] { return permissionParams(); },
          [this](const Rows&) { handlePermissionChanged(); },
          [this] {
              // The option keeps its value.
              forgetPendingOption();
              OAPopup::showNotice("notification_update_database_failed");
          }}},
    });

    Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;
    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), 0);

    LayerColor* topBar = addTopBar(theme::AdminBarLight);
    lblHeader = Label::createWithTTF("", theme::FontCond, dy(kHeaderFontSize));
    lblHeader->setColor(theme::Black);
    lblHeader->setPosition(width / 2, dy(theme::TopBarHeight) / 2);
    topBar->addChild(lblHeader);

    LayerColor* bottomBar = addBottomBar(theme::AdminBarLight);
    BarButton back = addBarButton(
        bottomBar, "images/icos/ico_back.png", "", kBackX, [this] { tapBack(); }, theme::Black, kBackY);
    if (!back.button) {
        return false;
    }
    lblBack = back.caption;

    // The list fills exactly the space between the two bars, starting at the top edge of the lower
    // one.
    const float listHeight = height - dy(theme::TopBarHeight + theme::BottomBarHeight);
    optionList = ListView::create(this, Size(width, listHeight));
    optionList->setDelegate(this);
    optionList->setPosition(0, dy(theme::BottomBarHeight));
    addChild(optionList, 1);
    return true;
}

// Chooses the rows from who opened the screen. A user with only canManageSystem sees the
// permissions but no local options, canConfigureDevice gives the reverse, and the service code
// passes both tests. The options are shared with DataManager, not copied, so a flip here is seen
// there too.
void GeneralManagerViewController::initData() {
    DataManager* data = DataManager::getInstance();
    const bool serviceCode = access == ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE;
    if (serviceCode && data->generalManagerObjects.empty()) {
        // Nobody was looked up: the tablet options as stored here, the permissions of nobody.
        data->rebuildGeneralManagerObjects(Row{});
    }
    // Cleared first, so that running this again does not list options twice.
    shownOptions.clear();
    for (GeneralManagerObject* option : data->generalManagerObjects) {
        const bool shown = option->isLocalSetting ? (serviceCode || data->canConfigureDevice)
                                                  : (serviceCode || data->canManageSystem);
        if (shown) {
            shownOptions.pushBack(option);
        }
    }
}

// Writes all texts again from the current language and refills the rows, keeping the scroll
// position.
void GeneralManagerViewController::loadInterface() {
    lblHeader->setString(localized("header_general_manager"));
    lblBack->setString(localized("btn_back"));
    optionList->reloadData(ListView::ReloadOffset::Keep);
}

// Drops the pending permission as well, so no option stays marked as being changed after the
// release.
void GeneralManagerViewController::releaseAll() {
    RequestViewController::releaseAll();
    forgetPendingOption();
}

void GeneralManagerViewController::onQueryFailed(QueryType) {
    forgetPendingOption();
}

// Both fields are reset together, since an index without its option means nothing. Calling it
// twice does no harm, so several failure paths may end here.
void GeneralManagerViewController::forgetPendingOption() {
    pendingOption = nullptr;
    pendingIndex = -1;
}

bool GeneralManagerViewController::hasUser() const {
    return !DataManager::getInstance()->userName.empty();
}

void GeneralManagerViewController::tapBack() {
    Navigator::get().back();
}

// --- The list ---

std::size_t GeneralManagerViewController::numberOfRows(ListView*) {
    // The extra row is the spacer, which exists even when no option is shown.
    return shownOptions.size() + 1;
}

Size GeneralManagerViewController::sizeForRow(ListView* list, std::size_t) {
    return Size(list->getViewSize().width, dy(kRowHeight));
}

RefPtr<ListViewCell> GeneralManagerViewController::cellForRow(ListView* list, std::size_t position) {
    RefPtr<GeneralManagerRowViewCell> cell = static_cast<GeneralManagerRowViewCell*>(list->dequeueCell());
    if (!cell) {
        cell = GeneralManagerRowViewCell::create(Size(list->getViewSize().width, dy(kRowHeight)),
                                                 designScale.x, designScale.y);
        cell->setDelegate(this);
    }
    // Turns the position round: with three options there are four rows, so position 3 gives index
    // 0 and position 0 gives index 3, which is past the options and therefore the spacer.
    const int index = static_cast<int>(numberOfRows(list) - 1 - position);
    if (static_cast<std::size_t>(index) >= shownOptions.size()) {
        // The spacer under the last option.
        cell->setIndex(-1);
        // Index -1 makes onCellTouched ignore the hidden row.
        cell->setVisible(false);
        return cell;
    }
    // A reused cell may have been the spacer before, so it has to be made visible again.
    cell->setVisible(true);
    cell->setIndex(index);
    fillRow(cell.get(), shownOptions[static_cast<std::size_t>(index)]);
    return cell;
}

// Draws a row from the option's current state alone, so a reused cell shows nothing of its former
// option. A permission without a signed-in user gets a note, and an option with a detail screen
// shows as editable instead of on or off.
void GeneralManagerViewController::fillRow(GeneralManagerRowViewCell* cell,
                                           const GeneralManagerObject* option) const {
    // Read again on every fill, so a language chosen meanwhile shows.
    cell->setName(LanguageManager::getStringForKey(option->key));
    const bool unchangeable = !option->isLocalSetting && !hasUser();
    cell->setNote(unchangeable ? localized("lbl_no_user_signed_in") : std::string());
    if (option->hasDetailScreen) {
        cell->setEditable();
    } else if (option->isOn) {
        cell->setOn();
    } else {
        cell->setOff();
    }
}

// A touch beside the switch does nothing; a touch on it goes through the cell, which calls back
// into this class.
void GeneralManagerViewController::onCellTouched(ListView*, ListViewCell* cell, Vec2 pointInCell) {
    auto* row = static_cast<GeneralManagerRowViewCell*>(cell);
    if (row->getIndex() < 0 || !row->isOnSwitch(pointInCell)) {
        return;
    }
    row->tapCheck();
}

// Undoes the conversion of cellForRow: with four rows, index 0 is at position 3. The + 1 keeps the
// spacer from being returned for an index just past the last option.
GeneralManagerRowViewCell* GeneralManagerViewController::rowForIndex(int index) const {
    const std::size_t rows = optionList->numberOfRows();
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= rows) {
        return nullptr;
    }
    return static_cast<GeneralManagerRowViewCell*>(
        optionList->cellAtRow(rows - 1 - static_cast<std::size_t>(index)));
}

// --- Switching ---

void GeneralManagerViewController::tapCheckGeneralManagerRowViewCellCallback(
    GeneralManagerRowViewCell* cell) {
    const int index = cell->getIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= shownOptions.size()) {
        return;
    }
    GeneralManagerObject* option = shownOptions[static_cast<std::size_t>(index)];
    if (!option->isLocalSetting) {
        if (!hasUser()) {
            // The service code belongs to nobody: there is no user row to change.
            OAPopup::showNotice("notification_no_user_signed_in");
            return;
        }
        if (isRequestInFlight()) {
            // One change at a time; the switch shows what the database has confirmed.
            return;
        }
        // Set before the request starts, because permissionParams reads pendingOption while it is
        // being built.
        pendingOption = option;
        pendingIndex = index;
        // A request that did not start brings no answer to clean up after, so the pending option
        // is dropped here.
        if (!executeQueryType(QueryType::ChangePermission)) {
            forgetPendingOption();
        }
        return;
    }
    if (!option->hasDetailScreen) {
        // Nothing has to be confirmed for a local option, so it flips, is saved and is redrawn at
        // once.
        option->isOn = !option->isOn;
        DataManager::saveGeneralManagerObject(option);
        fillRow(cell, option);
        return;
    }
    // Rows with a detail screen open their voucher values and leave isOn alone; another key does
    // nothing here.
    if (option->key == DataManager::kOptionGutschein) {
        Navigator::get().openVoucherValues(GUTSCHEIN_VOUCHER);
    } else if (option->key == DataManager::kOptionRestaurantCheck) {
        Navigator::get().openVoucherValues(GUTSCHEIN_RESTAURANT_CHECK);
    }
}

std::vector<std::string> GeneralManagerViewController::permissionParams() const {
    const DataManager* data = DataManager::getInstance();
    // The statement takes only a column of the fixed pair; the user is the one who opened the
    // settings.
    if (!pendingOption) {
        return {};
    }
    // Sends the opposite of the current value. The option itself stays unchanged until the answer,
    // so a failure has nothing to undo.
    return UserStatements::setOption(pendingOption->columnName, !pendingOption->isOn, data->userName);
}

void GeneralManagerViewController::handlePermissionChanged() {
    // Option and index are copied out before the pending state is cleared, and the RefPtr keeps
    // the option alive meanwhile.
    RefPtr<GeneralManagerObject> option = pendingOption;
    const int index = pendingIndex;
    forgetPendingOption();
    if (!option) {
        return;
    }
    option->isOn = !option->isOn;
    // A row that is out of sight needs no redraw; cellForRow fills it from the new value when it
    // scrolls back in.
    if (GeneralManagerRowViewCell* row = rowForIndex(index)) {
        fillRow(row, option.get());
    }
}
