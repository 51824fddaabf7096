#include "screens/HomeViewController.h"

#include "app/Navigator.h"
#include "core/Log.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "database/SettingsStatements.h"
#include "database/UserStatements.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"

#include <algorithm>
#include <cstdio>
#include <memory>

using namespace engine;

namespace {

constexpr float kKeypadHeight = 776;
constexpr float kBottomButtonY = 65;
// The code field's and the captions' distance from the screen's sides.
constexpr float kCodeFieldMargin = 20;
constexpr float kCaptionMargin = 6;

// A missing column reads as an empty string, the same as a column that is present but empty. Where
// the difference matters, handleUserLookup() asks row.count() first.
std::string text(const Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

} // namespace

RefPtr<Scene> HomeViewController::createScene() {
    return wrapInScene(createWith<HomeViewController>());
}

// Points at the object held by DatabaseUtils, the same one handleConfiguration() passes on to be
// filled.
DBConfigurationObject* HomeViewController::getConfiguration() {
    return DatabaseUtils::configuration.get();
}

std::string HomeViewController::md5Hex(const std::string& text) {
    return DatabaseUtils::md5Hex(text);
}

bool HomeViewController::init() {
    if (!BaseViewController::init()) {
        return false;
    }
    declareRequests({
        {QueryType::UserLookup,
         {DatabaseUtils::QUERY_TYPE_SELECT, [this] { return userLookupParams(); },
          [this](const Rows& rows) { handleUserLookup(rows); }}},
        {QueryType::ConfigurationLoad,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return SettingsStatements::allSettings(); },
          [this](const Rows& rows) { handleConfiguration(rows); }}},
    });

    Size visible = Director::getInstance().getVisibleSize();
    float width = visible.width;
    float height = visible.height;

    addChild(LayerColor::create(Color4B(255, 255, 255, 255), width, height), 0);

    // Top bar with the logo and the version.
    auto topBar = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(theme::TopBarHeight));
    topBar->setPosition(0, height - dy(theme::TopBarHeight));
    addChild(topBar, 1);
    auto logo = Sprite::create("images/icos/ico_home_logo.png");
    logo->setScale(designScale.y);
    logo->setPosition(width / 2, dy(theme::TopBarHeight) / 2);
    topBar->addChild(logo);
    char version[32];
    std::snprintf(version, sizeof version, "VER %s", kVersion);
    lblVersion = Label::createWithTTF(version, theme::FontCond, dy(21));
    lblVersion->setAnchorPoint({1, 0.5f});
    lblVersion->setPosition(width - dx(20), dy(theme::TopBarHeight - 28));
    topBar->addChild(lblVersion);

    // Bottom bar: exit, settings and support with their captions.
    auto bottomBar = LayerColor::create(Color4B(theme::BarGrey, 255), width, dy(theme::BottomBarHeight));
    addChild(bottomBar, 1);
    btnExit = makeBackButton("images/icos/ico_home_exit.png", [this] { tapExit(); });
    btnSetting = makeButton("images/icos/ico_home_setting.png", [this] { tapSetting(); });
    btnSupport = makeButton("images/icos/ico_home_support.png", [this] { tapSupport(); });
    const std::pair<ImageButton*, float> placements[] = {
        {btnExit.get(), 71}, {btnSetting.get(), 443}, {btnSupport.get(), 587}};
    for (const auto& [button, x] : placements) {
        button->setScale(designScale.y);
        button->setPosition(dx(x), dy(kBottomButtonY));
        bottomBar->addChild(button);
    }
    lblExit = makeCaption(btnExit.get());
    lblSetting = makeCaption(btnSetting.get());
    lblSupport = makeCaption(btnSupport.get());
    for (Label* caption : {lblExit.get(), lblSetting.get(), lblSupport.get()}) {
        bottomBar->addChild(caption);
    }

    // Keypad area directly above the bottom bar.
    auto keypadArea = LayerColor::create(Color4B(255, 255, 255, 255), width, dy(kKeypadHeight));
    keypadArea->setPosition(0, dy(theme::BottomBarHeight));
    addChild(keypadArea, 1);
    keyboard = KeyboardView::create(Size(width, dy(kKeypadHeight)));
    if (!keyboard) {
        return false;
    }
    keyboard->setDelegate(this);
    keyboard->setPosition(width / 2, dy(kKeypadHeight) / 2);
    keypadArea->addChild(keyboard);

    // Password area: what is left between the keypad and the top bar.
    float passwordBottom = dy(theme::BottomBarHeight + kKeypadHeight);
    float passwordHeight = height - dy(theme::TopBarHeight) - passwordBottom;
    lblInputPassword = Label::createWithTTF("", theme::FontBoldCond, dy(125));
    lblInputPassword->setPosition(width / 2, passwordBottom + passwordHeight / 2 - dy(24));
    addChild(lblInputPassword, 2);

    // Shown under the code while a slow server keeps the sign-in waiting.
    lblBusy = Label::createWithTTF("", theme::FontCond, dy(34));
    lblBusy->setColor(theme::AccentGreen);
    lblBusy->setPosition(width / 2, passwordBottom + dy(22));
    lblBusy->setVisible(false);
    addChild(lblBusy, 2);
    return true;
}

RefPtr<Label> HomeViewController::makeCaption(ImageButton* button) {
    auto caption = Label::createWithTTF("", theme::FontCond, dy(21));
    caption->setAnchorPoint({0.5f, 1});
    float halfHeight = button->getContentSize().height * button->getScaleY() / 2;
    caption->setPosition(button->getPositionX(), button->getPositionY() - halfHeight);
    button->addTouchArea(caption.get());
    return caption;
}

// Starts with an empty entry, so digits typed earlier do not linger, and reads the captions again
// in the current language.
void HomeViewController::loadInterface() {
    typedPassword.clear();
    updateLblInputPassword();
    updateBottomLayers();
}

void HomeViewController::updateLblInputPassword() {
    if (typedPassword.empty()) {
        lblInputPassword->setString("* * * *");
        lblInputPassword->setColor(theme::PlaceholderGrey);
        return;
    }
    // One star a digit, spaced while the code fits the field: an eight- or nine-digit service
    // code closes the gaps rather than run past the screen's edges.
    const float fieldWidth = Director::getInstance().getVisibleSize().width - 2 * dx(kCodeFieldMargin);
    for (const char* gap : {" ", ""}) {
        std::string stars = "*";
        for (std::size_t i = 1; i < typedPassword.size(); ++i) {
            stars += gap;
            stars += "*";
        }
        lblInputPassword->setString(stars);
        if (lblInputPassword->getContentSize().width <= fieldWidth) {
            break;
        }
    }
    lblInputPassword->setColor(theme::AccentGreen);
}

void HomeViewController::updateBottomLayers() {
    lblExit->setString(localized("btn_exit"));
    lblSetting->setString(localized("btn_setting"));
    lblSupport->setString(localized("btn_support"));
    // A caption wider than its place ("Поддержка", "Assistance") moves in from the screen's side
    // rather than run past it; it stays under its button.
    const float width = Director::getInstance().getVisibleSize().width;
    const std::pair<Label*, ImageButton*> captions[] = {{lblExit.get(), btnExit.get()},
                                                        {lblSetting.get(), btnSetting.get()},
                                                        {lblSupport.get(), btnSupport.get()}};
    for (const auto& [caption, button] : captions) {
        const float half = caption->getContentSize().width / 2;
        const float low = dx(kCaptionMargin) + half;
        const float high = width - dx(kCaptionMargin) - half;
        caption->setPositionX(low <= high ? std::clamp(button->getPositionX(), low, high) : width / 2);
    }
}

// A key may carry more than one character and is taken whole or not at all. With 8 characters
// typed, "0" makes 9 and is accepted, while "00" would make 10 and is dropped.
void HomeViewController::onTapKeyKeyboardViewCallback(KeyboardView*, const std::string& key) {
    if (key.empty() || typedPassword.size() + key.size() > kMaxPasswordLength) {
        return;
    }
    typedPassword += key;
    updateLblInputPassword();
}

// Removes one character, not one key press: a key that added two characters takes two deletes.
void HomeViewController::onTapDeleteKeyboardViewCallback(KeyboardView*) {
    if (typedPassword.empty()) {
        return;
    }
    typedPassword.pop_back();
    updateLblInputPassword();
}

void HomeViewController::onTapEnterKeyboardViewCallback(KeyboardView*) {
    // One sign-in at a time: a second Enter while the lookup or the configuration is on its way
    // would only start the same road again (the base refuses it).
    if (executeQueryType(QueryType::UserLookup)) {
        // Reached only when the lookup was accepted, so a refused second Enter does not set the
        // waiting time back to zero.
        watchSignIn();
    }
}

void HomeViewController::watchSignIn() {
    // The lookup and the configuration follow one another; the sign stays up from the moment
    // the sign-in has waited kBusySignDelay until neither is on its way any more. The keypad
    // keeps working meanwhile.
    busyWaited = 0;
    schedule(
        [this](float dt) {
            busyWaited += dt;
            // Tested before the delay, so a sign-in that ends within kBusySignDelay never flashes
            // the sign. This is also where the timer removes itself, whether the sign-in succeeded
            // or failed.
            if (!isRequestInFlight()) {
                lblBusy->setVisible(false);
                unschedule(kBusyKey);
                return;
            }
            if (busyWaited >= kBusySignDelay && !lblBusy->isVisible()) {
                lblBusy->setString(localized("lbl_signing_in"));
                lblBusy->setVisible(true);
            }
        },
        kBusyKey);
}

std::vector<std::string> HomeViewController::userLookupParams() {
    // Whoever was signed in before is signed out before the new lookup starts, so nothing of
    // that user survives a failed or refused sign-in.
    DataManager::getInstance()->clearSignedInUser();
    return UserStatements::userByCode(typedPassword);
}

// Only the first row counts. A column missing from it leaves the matching field of DataManager as
// it was.
void HomeViewController::handleUserLookup(const Rows& rows) {
    if (rows.empty()) {
        OAPopup::showNotice("notification_wrong_password");
        return;
    }
    const Row& row = rows.front();
    DataManager* data = DataManager::getInstance();
    if (row.count("id")) {
        data->userId = text(row, "id");
    }
    if (row.count("username")) {
        data->userName = text(row, "username");
    }
    data->userDisplayName = data->userName;
    // Ends the sign-in before the rights are applied and the configuration is asked for, so no
    // other screen opens.
    if (!row.count("password") || text(row, "password").empty()) {
        OAPopup::showNotice("notification_not_allowed_to_access_database");
        return;
    }
    data->userPasswordHash = text(row, "password");
    // The rights, the opening cash (a NULL `tienbandau` leaves the cleared 0: such a waiter counts
    // the cash first) and the five options.
    data->applyUserPermissions(row);
    // Comes last because handleConfiguration() chooses the screen by the opening cash, which the
    // line above has just set.
    executeQueryType(QueryType::ConfigurationLoad);
}

void HomeViewController::handleConfiguration(const Rows& rows) {
    DataManager* data = DataManager::getInstance();
    data->applyConfiguration(rows, getConfiguration());
    // Compared in whole cents, so a stray fraction such as 0.001 still counts as no opening cash.
    if (Money::toCents(data->openingCash) == 0) {
        Navigator::get().showCashCount(ENUM_GET_BACK_MONEY_TYPE_INIT);
    } else {
        Navigator::get().showTableOverview();
    }
}

// Outside kiosk mode the tap ends the program at once, whatever has been typed.
void HomeViewController::tapExit() {
    // A dedicated device is left only by someone who knows the service code, typed on the keypad
    // before the tap.
    if (Application::instance().isKiosk()) {
        if (typedPassword.empty()) {
            OAPopup::showNotice("notification_kiosk_exit_needs_code");
            return;
        }
        if (!InstallationSettings::instance().isServiceCode(typedPassword)) {
            // A wrong code is wiped so that the next attempt starts from an empty entry.
            typedPassword.clear();
            updateLblInputPassword();
            OAPopup::showNotice("notification_wrong_password");
            return;
        }
        Log::info("kiosk left with the service code");
    }
    Director::getInstance().end();
}

// Hands over the digits typed so far, which may be none, and leaves the entry as it is.
void HomeViewController::tapSetting() {
    Navigator::get().openSettings(typedPassword);
}

void HomeViewController::tapSupport() {
    OAPopup::showNotice("notification_under_construction");
}
