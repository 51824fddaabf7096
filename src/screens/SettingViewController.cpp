/*
 * Shows a grid of settings tiles that depends on the code typed at sign-in, and runs the action
 * behind a touched tile. initData tests the code against the service code first and otherwise
 * looks up a user, whose row sets the rights and starts the configuration load that rebuilds the
 * tiles. checkToUpdateSettingObjects fills settingObjects, cellForRow draws from it and
 * onCellTouched maps touches back to it, so both must use the same row arithmetic. The signed-in
 * user is saved in init, before a lookup can overwrite it, and restored in tapBack.
 */
#include "screens/SettingViewController.h"

#include "app/Navigator.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "database/SettingsStatements.h"
#include "database/UserStatements.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

#include <algorithm>
#include <array>
#include <cstdio>

using namespace engine;

namespace {

constexpr float kBackX = 71;
constexpr float kBackY = 65;
constexpr float kHeaderFontSize = 44;
constexpr float kTileFontSize = 24;
// Design units; init scales it with dy(). The same value is the strip below each row and the line
// between neighbouring columns.
constexpr float kTileGap = 2;
constexpr float kCaptionCentreY = 33.6f;
// A tile with a detail line (the server in use) lifts its icon and caption to make room for it.
constexpr float kDetailFontSize = 18;
constexpr float kDetailCentreY = 15;
// Example: with a detail line the caption centre rises from 33.6 to 43.6 design units, while the
// detail line itself stays centred at 15.
constexpr float kDetailLift = 10;
// Room kept between a tile's caption and its sides, so long captions do not touch the lines.
constexpr float kCaptionMargin = 8;
// The tablet number sheet: a title bar over the entry keypad.
// Longest tablet number typed before Enter clamps it; more digits are not taken.
constexpr long long kMaxTypedTabletNumber = 99999;

// One entry of the fixed tile list. The rights decide at run time which entries become a
// SettingObject, so a tile's place in the grid can differ from its place here.
struct TileKind {
    ENUM_SETTING_TYPE type;
    // A key rather than a text: it goes through localized() each time the tiles are rebuilt, which
    // is how a change of language reaches the captions.
    const char* captionKey;
    const char* icon;
};

// In the order the tiles are listed.
constexpr std::array<TileKind, 6> kTiles = {{
    {ENUM_SETTING_TYPE_LANGUAGE, "btn_language", "images/icos/ico_setting_language.png"},
    {ENUM_SETTING_TYPE_MENU_MANAGER, "btn_menu_manager", "images/icos/ico_setting_dish.png"},
    {ENUM_SETTING_TYPE_ORDER_SEQUENCE_TITLE_MANAGER, "btn_order_sequence_title_manager",
     "images/icos/ico_setting_order_sequence_title.png"},
    {ENUM_SETTING_TYPE_INDEX_TABLET, "btn_index_tablet", "images/icos/ico_setting_index_tablet.png"},
    {ENUM_SETTING_TYPE_GENERAL_MANAGER, "btn_general_manager", "images/icos/ico_setting_controls.png"},
    {ENUM_SETTING_TYPE_CONNECT_SERVER, "btn_connect_server", "images/icos/ico_setting_connect_server.png"},
}};

// A missing column reads as an empty string, so callers cannot tell it from an empty value.
// handleUserLookup relies on this for the digest and uses row.count() where the difference
// matters.
std::string text(const Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

// One row of three settings tiles, reused for every grid row. A tile beyond the list is blank.
class SettingTileRowCell : public ListViewCell {
public:
    static RefPtr<SettingTileRowCell> create(Size tileSize, float gap, float scale) {
        return createWith<SettingTileRowCell>(tileSize, gap, scale);
    }

    // Fills one of the row's tiles; column must lie in 0 to kTileColumns - 1, as it indexes the
    // array unchecked. A null setting blanks the tile, which a reused cell needs because it still
    // carries the content of the row it showed before.
    void setTile(int column, const SettingObject* setting) {
        Tile& tile = tiles[static_cast<std::size_t>(column)];
        if (!setting) {
            tile.icon->setVisible(false);
            tile.caption->setString("");
            tile.detail->setString("");
            return;
        }
        tile.icon->setTexture(setting->iconPath);
        tile.icon->setVisible(true);
        tile.caption->setString(setting->title);
        tile.detail->setString(setting->detail);
        // Worked out anew on each call, also when it is 0: a reused cell may have been lifted for
        // a tile with a detail line and has to come back down.
        const float lift = setting->detail.empty() ? 0 : kDetailLift * scale;
        tile.icon->setPosition(tile.centreX, iconY + lift);
        tile.caption->setPosition(tile.centreX, captionY + lift);
    }

protected:
    SettingTileRowCell() = default;
    friend class Node;

    // Builds the row's sprites and labels once; later calls of setTile change only their content
    // and position. The cell is one gap taller than its tiles, and the tiles stand on top of that
    // gap, so the strip below them stays uncovered and the grid's grey shows through.
    bool init(Size tileSize, float gap, float designScale) {
        scale = designScale;
        iconY = gap + tileSize.height / 2;
        captionY = gap + kCaptionCentreY * scale;
        setContentSize(Size(tileSize.width * SettingViewController::kTileColumns, tileSize.height + gap));
        for (int column = 0; column < SettingViewController::kTileColumns; ++column) {
            Tile& tile = tiles[static_cast<std::size_t>(column)];
            const float left = tileSize.width * static_cast<float>(column);
            // A thin grey line (the grid's own colour) between neighbouring tiles.
            const bool last = column + 1 == SettingViewController::kTileColumns;
            auto background = LayerColor::create(Color4B(theme::White, 255),
                                                 tileSize.width - (last ? 0 : gap), tileSize.height);
            background->setPosition(left, gap);
            addChild(background, 0);
            tile.centreX = left + tileSize.width / 2;
            tile.icon = Sprite::create();
            tile.icon->setScale(scale);
            tile.icon->setPosition(tile.centreX, iconY);
            addChild(tile.icon, 1);
            // One line of text across the tile that shrinks rather than spill over its edges.
            auto line = [&](float fontSize, Color3B colour, float y) {
                // The box is narrower than the tile by the margin on both sides and 1.4 times the
                // font size high. Shrinking needs such a fixed box, and wrapping is off so that a
                // long caption gets smaller instead of breaking into a second line.
                auto label = Label::createWithTTF(
                    "", theme::FontCond, fontSize * scale,
                    Size(tileSize.width - 2 * kCaptionMargin * scale, fontSize * scale * 1.4f),
                    TextHAlignment::Center, TextVAlignment::Center);
                label->setOverflow(LabelOverflow::Shrink);
                label->setWrap(LabelWrap::Off);
                label->setColor(colour);
                label->setPosition(tile.centreX, y);
                addChild(label, 1);
                return label;
            };
            tile.caption = line(kTileFontSize, theme::Black, captionY);
            tile.detail = line(kDetailFontSize, theme::BarGrey, gap + kDetailCentreY * scale);
        }
        return true;
    }

private:
    // The parts of one tile that setTile changes. centreX is kept because the icon and caption are
    // positioned again with every new content.
    struct Tile {
        float centreX = 0;
        RefPtr<Sprite> icon;
        RefPtr<Label> caption;
        RefPtr<Label> detail;
    };
    std::array<Tile, SettingViewController::kTileColumns> tiles;
    float scale = 1;
    float iconY = 0;
    float captionY = 0;
};

} // namespace

// The typed code is passed on to init, which stores it; it is not judged until initData runs.
RefPtr<Scene> SettingViewController::createScene(const std::string& typedPassword) {
    return wrapInScene(createWith<SettingViewController>(typedPassword));
}

bool SettingViewController::init(const std::string& typedText) {
    if (!BaseViewController::init()) {
        return false;
    }
    typedPassword = typedText;
    // Has to happen before the first request: handleUserLookup overwrites the user's id, names and
    // rights in the shared DataManager, and tapBack can put back only what was saved here.
    signedInBefore = DataManager::getInstance()->saveSignedInUser();
    // The parameters come from functions, so the lookup statement is built when the request is
    // made and not here. The configuration request is started by the lookup's handler, never on
    // its own.
    declareRequests({
        {QueryType::UserLookup,
         {DatabaseUtils::QUERY_TYPE_SELECT, [this] { return userLookupParams(); },
          [this](const Rows& rows) { handleUserLookup(rows); }}},
        {QueryType::ConfigurationLoad,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return SettingsStatements::allSettings(); },
          [this](const Rows& rows) { handleConfiguration(rows); }}},
    });

    Size visible = Director::getInstance().getVisibleSize();
    const float width = visible.width;
    const float height = visible.height;
    addChild(LayerColor::create(Color4B(theme::White, 255), width, height), 0);
    auto content = Node::create();
    addChild(content, 1);

    auto topBar = LayerColor::create(Color4B(theme::AdminBarLight, 255), width, dy(theme::TopBarHeight));
    topBar->setPosition(0, height - dy(theme::TopBarHeight));
    content->addChild(topBar, 1);
    lblHeader = Label::createWithTTF("", theme::FontCond, dy(kHeaderFontSize));
    lblHeader->setColor(theme::Black);
    lblHeader->setPosition(width / 2, dy(theme::TopBarHeight) / 2);
    topBar->addChild(lblHeader);

    auto bottomBar =
        LayerColor::create(Color4B(theme::AdminBarLight, 255), width, dy(theme::BottomBarHeight));
    content->addChild(bottomBar, 1);
    BarButton back = addBarButton(
        bottomBar, "images/icos/ico_back.png", "", kBackX, [this] { tapBack(); }, theme::Black, kBackY);
    // The screen is not created without its back button, since tapBack is also where the sign-in
    // state is restored.
    if (!back.button) {
        return false;
    }
    // The button is made with an empty caption; updateBottomLayers fills it, at first and after a
    // change of language.
    lblBack = back.caption;

    // The tile grid between the bars; its light grey shows as the lines between the tiles.
    const float gridHeight = height - dy(theme::TopBarHeight + theme::BottomBarHeight);
    auto grid = LayerColor::create(Color4B(theme::LightGrey, 255), width, gridHeight);
    grid->setPosition(0, dy(theme::BottomBarHeight));
    content->addChild(grid, 0);
    tileGap = dy(kTileGap);
    // Divides the height so that the rows with their gaps fill the grid exactly. Example: a grid
    // height of 1010 and a gap of 2 give (1010 - 10) / 5 = 200, and five rows of 202 make 1010
    // again.
    tileHeight = (gridHeight - tileGap * kTileRows) / kTileRows;
    tileList = ListView::create(this, Size(width, gridHeight));
    tileList->setDelegate(this);
    tileList->setPosition(0, dy(theme::BottomBarHeight));
    content->addChild(tileList, 2);

    languagePopup = OATablePopup::create();
    languagePopup->setDelegate(this);
    content->addChild(languagePopup, OATablePopup::kZOrder);
    return true;
}

void SettingViewController::initData() {
    // The names keep the order of getLanguageObjects(). tapLanguage and
    // onTapCellOATablePopupCallback count on it, as the popup knows a language only by its
    // position.
    std::vector<std::string> names;
    for (const LanguageObject* language : LanguageManager::getInstance()->getLanguageObjects()) {
        names.push_back(language->languageName);
    }
    // The languages have no icons: the text look, without the icon blocks, which would stay blank.
    languagePopup->reloadData(TABLE_POPUP_TEXT_LIST, {}, names);

    // The service code is tried first and ends the check, so hasServiceAccess and the rights from
    // a user row are not set together. A code that is neither empty nor the service code leads to
    // the user lookup; until that is answered the language tile is the only one.
    if (InstallationSettings::instance().isServiceCode(typedPassword)) {
        hasServiceAccess = true;
        // The technician who opens the settings with the service code hears it once per run.
        if (InstallationSettings::instance().takeFactoryPasswordNotice()) {
            OAPopup::showNotice("notification_factory_database_password");
        }
    } else if (!typedPassword.empty()) {
        executeQueryType(QueryType::UserLookup);
    }
}

void SettingViewController::initInterface() {
    checkToInitInputKeyboardInterface();
}

void SettingViewController::loadInterface() {
    updateTopLayers();
    updateSettingLayers();
    updateBottomLayers();
}

std::vector<std::string> SettingViewController::userLookupParams() const {
    // The typed code itself never appears in a statement, only its digest.
    return UserStatements::userByCode(typedPassword);
}

void SettingViewController::handleUserLookup(const Rows& rows) {
    // No user has this code: no right is set and no further request starts, which leaves the
    // language tile.
    if (rows.empty()) {
        return;
    }
    const Row& row = rows.front();
    DataManager* data = DataManager::getInstance();
    // Columns missing from the row leave the present id and names as they are instead of emptying
    // them.
    if (row.count("id")) {
        data->userId = text(row, "id");
    }
    if (row.count("username")) {
        data->userName = text(row, "username");
        data->userDisplayName = data->userName;
    }
    // A row without a stored digest grants nothing here either.
    if (text(row, "password").empty()) {
        return;
    }
    // The rights and options for the administration screens; the sign-in digest stays empty.
    data->applyUserPermissions(row);
    // Copied into the screen's own flags, which the tile list is built from. The new tiles come
    // into view once handleConfiguration has run and rebuilt the list.
    managerAccess = data->canManageSystem;
    deviceConfigAccess = data->canConfigureDevice;
    executeQueryType(QueryType::ConfigurationLoad);
}

void SettingViewController::handleConfiguration(const Rows& rows) {
    DataManager::getInstance()->applyConfiguration(rows, DatabaseUtils::configuration.get());
    // By now the rights from the lookup are known, so this rebuild is the one that adds the tiles
    // they open.
    updateSettingLayers();
}

// --- Tiles ---

void SettingViewController::checkToUpdateSettingObjects() {
    // The list is rebuilt from nothing each time, so changed rights, a new language and the
    // current server address are all picked up together.
    settingObjects.clear();
    const bool full = hasServiceAccess || managerAccess;
    for (const TileKind& kind : kTiles) {
        // Skipped kinds leave no hole, because the present ones are appended in order. Example: a
        // user with only the device-configuration right gets the language tile at index 0 and the
        // general manager tile at index 1, although the latter is fifth in kTiles.
        bool present = kind.type == ENUM_SETTING_TYPE_LANGUAGE || full ||
                       (kind.type == ENUM_SETTING_TYPE_GENERAL_MANAGER && deviceConfigAccess);
        if (!present) {
            continue;
        }
        auto setting = SettingObject::create();
        setting->title = localized(kind.captionKey);
        setting->iconPath = kind.icon;
        setting->settingType = kind.type;
        if (kind.type == ENUM_SETTING_TYPE_CONNECT_SERVER) {
            // The server the tablet works with now; it changes when a server stops answering.
            setting->detail = DatabaseUtils::addressInUse();
            if (setting->detail.empty()) {
                setting->detail = localized("lbl_no_server_selected");
            } else if (std::string state = DatabaseUtils::nodeStateLine(); !state.empty()) {
                // On a cluster: whether the node takes requests, and how many members it sees.
                setting->detail += " · " + state;
            }
        }
        settingObjects.pushBack(setting);
    }
}

void SettingViewController::updateSettingLayers() {
    // The objects come before the reload, since cellForRow reads them while the list is being
    // filled.
    checkToUpdateSettingObjects();
    tileList->reloadData(ListView::ReloadOffset::Reset);
}

void SettingViewController::updateTopLayers() {
    lblHeader->setString(localized("header_setting"));
}

void SettingViewController::updateBottomLayers() {
    lblBack->setString(localized("btn_back"));
}

std::size_t SettingViewController::numberOfRows(ListView*) {
    // Constant, whatever the number of settings: rows without settings are drawn as blank white
    // tiles, so the grid keeps its shape.
    return kTileRows;
}

Size SettingViewController::sizeForRow(ListView* list, std::size_t) {
    return Size(list->getViewSize().width, tileHeight + tileGap);
}

RefPtr<ListViewCell> SettingViewController::cellForRow(ListView* list, std::size_t position) {
    // The cast holds because this list is given no other type of cell. A null result means there
    // is none to reuse, and a new row is built.
    RefPtr<SettingTileRowCell> cell = static_cast<SettingTileRowCell*>(list->dequeueCell());
    if (!cell) {
        cell = SettingTileRowCell::create(Size(list->getViewSize().width / kTileColumns, tileHeight), tileGap,
                                          designScale.y);
    }
    // The list counts from the bottom and the settings from the top. Position 4 gives row 0 with
    // indexes 0 to 2, position 3 gives row 1 with indexes 3 to 5, and lower positions lie past the
    // six kinds and stay blank. The subtraction is unsigned, so position must stay below
    // kTileRows.
    const std::size_t row = kTileRows - 1 - position;
    for (int column = 0; column < kTileColumns; ++column) {
        const std::size_t index = row * kTileColumns + static_cast<std::size_t>(column);
        cell->setTile(column, index < settingObjects.size() ? settingObjects[index] : nullptr);
    }
    return cell;
}

void SettingViewController::onCellTouched(ListView* list, ListViewCell* cell, Vec2 pointInCell) {
    const float tileWidth = list->getViewSize().width / kTileColumns;
    // The lowest strip of a cell is the line between two rows and belongs to no tile.
    if (pointInCell.y < tileGap || pointInCell.x < 0) {
        return;
    }
    // A touch exactly on the right edge would give column 3, so it is held to the last one.
    // Example: with a list 1500 wide, x = 1200 gives 1200 / 500, column 2, and x = 1500 is brought
    // down to 2 as well.
    const int column = std::min(kTileColumns - 1, static_cast<int>(pointInCell.x / tileWidth));
    const std::size_t row = kTileRows - 1 - cell->getRow();
    const std::size_t index = row * kTileColumns + static_cast<std::size_t>(column);
    if (index >= settingObjects.size()) {
        return;
    }
    // The type is copied, so the action does not depend on settingObjects, which may be cleared
    // and refilled. The type is also what identifies the tile, because its index changes with the
    // rights.
    const int type = settingObjects[index]->settingType;
    tap::run([this, type] { runSetting(type); });
}

void SettingViewController::runSetting(int settingType) {
    switch (settingType) {
    case ENUM_SETTING_TYPE_LANGUAGE:
        tapLanguage();
        break;
    case ENUM_SETTING_TYPE_MENU_MANAGER:
        tapMenuManager();
        break;
    case ENUM_SETTING_TYPE_ORDER_SEQUENCE_TITLE_MANAGER:
        tapOrderSequenceTitleManager();
        break;
    case ENUM_SETTING_TYPE_INDEX_TABLET:
        tapIndexTablet();
        break;
    case ENUM_SETTING_TYPE_CONNECT_SERVER:
        tapServerConnection();
        break;
    case ENUM_SETTING_TYPE_GENERAL_MANAGER:
        tapGeneralManager();
        break;
    default:
        break;
    }
}

// --- Tile actions ---

void SettingViewController::tapBack() {
    // Whatever the lookup filled goes: the sign-in screen finds the state it left.
    DataManager::getInstance()->restoreSignedInUser(signedInBefore);
    Navigator::get().back();
}

// Builds one mark per language, in the popup's order, by comparing file paths: code "de" is marked
// when the loaded path is "files/de.json". If no path matches, the chooser opens with nothing
// marked.
void SettingViewController::tapLanguage() {
    const auto& languages = LanguageManager::getInstance()->getLanguageObjects();
    std::vector<bool> chosen;
    const std::string& loaded = LanguageManager::getLoadedPath();
    for (const LanguageObject* language : languages) {
        chosen.push_back(loaded == "files/" + language->languageCode + ".json");
    }
    languagePopup->setOnOffPositions(chosen);
    languagePopup->show();
}

// Takes the answer of a Navigator call that has already been made, so this only has to deal with a
// screen that did not open.
void SettingViewController::openAdministration(bool opened) {
    if (!opened) {
        // This build has no such screen yet: say so instead of doing nothing.
        OAPopup::showNotice("notification_under_construction");
    }
}

void SettingViewController::tapMenuManager() {
    openAdministration(Navigator::get().openMenuManager());
}

void SettingViewController::tapOrderSequenceTitleManager() {
    openAdministration(Navigator::get().openCourseTitlesManager());
}

void SettingViewController::tapServerConnection() {
    openAdministration(Navigator::get().openServerConnection());
}

// Tells the permissions screen on whose authority it is opened: the service code if that was
// typed, otherwise the user found by the lookup.
void SettingViewController::tapGeneralManager() {
    openAdministration(Navigator::get().openPermissions(
        hasServiceAccess ? ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE : ENUM_GENERAL_MANAGER_ACCESS_USER));
}

void SettingViewController::tapIndexTablet() {
    char title[256];
    std::snprintf(title, sizeof title, "%s: 1-99", localized("lbl_index_tablet").c_str());
    // Run before each showing, because it sets the entry back to 0; digits left from an earlier
    // visit would otherwise be continued.
    checkToInitInputKeyboardInterface();
    // The entry starts empty and the present tablet id is handed over as the placeholder.
    showInputKeyboardInterface(title, "", DataManager::getInstance()->tabletId);
}

// --- Language chooser ---

void SettingViewController::onTapDismissOATablePopupCallback(OATablePopup* popup) {
    popup->hide(OATablePopup::Animated::Yes);
}

void SettingViewController::onTapCellOATablePopupCallback(OATablePopup* popup, int index) {
    const auto& languages = LanguageManager::getInstance()->getLanguageObjects();
    // An index outside the list changes nothing and leaves the popup open.
    if (index < 0 || static_cast<std::size_t>(index) >= languages.size()) {
        return;
    }
    LanguageManager::setLanguageObject(languages[static_cast<std::size_t>(index)]);
    popup->hide(OATablePopup::Animated::Yes);
    // The texts were fetched in the old language, so the header, the tiles and the back caption
    // are each set again. A new text on this screen needs its update here too.
    updateTopLayers();
    updateSettingLayers();
    updateBottomLayers();
}

// --- Tablet number sheet ---

void SettingViewController::checkToInitInputKeyboardInterface() {
    typedTabletNumber = 0;
    inputKeyboard = KeypadSheet::prepare<InputKeyboardView>(this, inputSheet, this, "",
                                                            [this] { tapDismissInputKeyboard(); });
    // Read after prepare, which is handed inputSheet. The label is a plain pointer taken from the
    // sheet, so it must not be used once the sheet is gone.
    lblInputTitle = inputSheet ? inputSheet->getTitleLabel() : nullptr;
}

void SettingViewController::showInputKeyboardInterface(const std::string& title, const std::string& entry,
                                                       const std::string& placeholder) {
    // Does not test the sheet: checkToInitInputKeyboardInterface has to run first, as
    // tapIndexTablet does.
    inputSheet->show(title, entry, placeholder);
}

void SettingViewController::hideInputKeyboardInterface(ModalSheet::Animated animated) {
    if (inputSheet) {
        inputSheet->hide(animated);
    }
}

void SettingViewController::tapDismissInputKeyboard() {
    hideInputKeyboardInterface(ModalSheet::Animated::Yes);
}

void SettingViewController::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view,
                                                              const std::string& key) {
    // Takes single digits only. The limit is tested before the digit is added: 9999 still accepts
    // one and becomes at most 99999, while 10000 is above 99999 / 10 and accepts no more. This
    // also keeps the number far from overflowing.
    if (key.size() != 1 || key[0] < '0' || key[0] > '9' || typedTabletNumber > kMaxTypedTabletNumber / 10) {
        return;
    }
    // 0 stands for an empty entry, so a 0 typed first becomes 1. Otherwise digits are appended: 4
    // followed by 2 gives 42.
    typedTabletNumber = std::max(1LL, typedTabletNumber * 10 + (key[0] - '0'));
    view->setInputText(std::to_string(typedTabletNumber));
}

void SettingViewController::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    // Integer division drops the last digit: 57 becomes 5, then 0, which is shown as an empty
    // entry and not as "0".
    typedTabletNumber /= 10;
    view->setInputText(typedTabletNumber == 0 ? std::string() : std::to_string(typedTabletNumber));
}

void SettingViewController::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    typedTabletNumber = 0;
    view->setInputText("");
}

void SettingViewController::onTapEnterInputKeyboardViewCallback(InputKeyboardView*) {
    // Enter on an empty entry just closes the sheet and keeps the tablet's present number.
    if (typedTabletNumber == 0) {
        hideInputKeyboardInterface(ModalSheet::Animated::Yes);
        return;
    }
    // Brings the entry into the range named in the title: 250 is stored as 99. Clamping first also
    // makes the narrowing to int harmless.
    const int number = static_cast<int>(std::clamp(typedTabletNumber, 1LL, 99LL));
    tabletIndex = static_cast<float>(number);
    hideInputKeyboardInterface(ModalSheet::Animated::Yes);
    // Kept on the tablet only; the restaurant database is not asked.
    DataManager::getInstance()->updateTabletId(std::to_string(number));
}
