#include "screens/HomeViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

using namespace engine;

namespace {

constexpr float kKeypadHeight = 776;
constexpr float kBottomButtonY = 65;

// The columns of the user lookup, in the order they are read back.
const std::vector<std::string> kUserColumns = {"id",
                                               "username",
                                               "password",
                                               "DuocQuyenXoaMatHangTrongDonHang",
                                               "DuocQuyenXoaMatHangDaChonKhiDaInBep",
                                               "CoQuyenQuanLyToanHeThong",
                                               "tienbandau",
                                               "CoQuyenCauHinhThietBi",
                                               "DuocQuyenDatMonDum",
                                               "DuocQuyenLayBanVaThanhToan"};

std::string text(const Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

// "cmd1_1" to "cmd1_4" and "cmd2_1" to "cmd2_19": the order keypad's command captions.
bool isCaptionKey(const std::string& key) {
    for (const auto& [prefix, last] : {std::pair<std::string, int>{"cmd1_", 4}, {"cmd2_", 19}}) {
        for (int n = 1; n <= last; ++n) {
            if (key == prefix + std::to_string(n)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

RefPtr<Scene> HomeViewController::createScene() {
    return wrapInScene(createWith<HomeViewController>());
}

DBConfigurationObject* HomeViewController::getConfiguration() {
    return DatabaseUtils::configuration.get();
}

std::string HomeViewController::md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return {};
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        hex.push_back(kHex[digest[i] >> 4]);
        hex.push_back(kHex[digest[i] & 0x0f]);
    }
    return hex;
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
         {DatabaseUtils::QUERY_TYPE_SELECT,
          [] {
              return std::vector<std::string>{"SELECT * FROM configuration", "keyid", "value"};
          },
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
    btnExit = makeButton("images/icos/ico_home_exit.png", [this] { tapExit(); });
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
    return true;
}

RefPtr<Label> HomeViewController::makeCaption(ImageButton* button) {
    auto caption = Label::createWithTTF("", theme::FontCond, dy(21));
    caption->setAnchorPoint({0.5f, 1});
    float halfHeight = button->getContentSize().height * button->getScaleY() / 2;
    caption->setPosition(button->getPositionX(), button->getPositionY() - halfHeight);
    return caption;
}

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
    std::string stars = "*";
    for (std::size_t i = 1; i < typedPassword.size(); ++i) {
        stars += " *";
    }
    lblInputPassword->setString(stars);
    lblInputPassword->setColor(theme::AccentGreen);
}

void HomeViewController::updateBottomLayers() {
    lblExit->setString(localized("btn_exit"));
    lblSetting->setString(localized("btn_setting"));
    lblSupport->setString(localized("btn_support"));
}

void HomeViewController::onTapKeyKeyboardViewCallback(KeyboardView*, const std::string& key) {
    if (key.empty() || typedPassword.size() + key.size() > kMaxPasswordLength) {
        return;
    }
    typedPassword += key;
    updateLblInputPassword();
}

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
    executeQueryType(QueryType::UserLookup);
}

std::vector<std::string> HomeViewController::userLookupParams() {
    // Whoever was signed in before is signed out before the new lookup starts, so nothing of
    // that user survives a failed or refused sign-in.
    DataManager::getInstance()->clearSignedInUser();
    std::vector<std::string> params{"SELECT * FROM `users` WHERE `password` = '" +
                                    DatabaseUtils::escapeString(md5Hex(typedPassword)) + "'"};
    params.insert(params.end(), kUserColumns.begin(), kUserColumns.end());
    return params;
}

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
    if (!row.count("password") || text(row, "password").empty()) {
        OAPopup::showNotice("notification_not_allowed_to_access_database");
        return;
    }
    data->userPasswordHash = text(row, "password");
    // The rights, the opening cash (a NULL `tienbandau` leaves the cleared 0: such a waiter counts
    // the cash first) and the five options.
    data->applyUserPermissions(row);
    executeQueryType(QueryType::ConfigurationLoad);
}

void HomeViewController::handleConfiguration(const Rows& rows) {
    DataManager* data = DataManager::getInstance();
    DBConfigurationObject* configuration = getConfiguration();
    configuration->captions.clear();
    for (const Row& row : rows) {
        auto keyIt = row.find("keyid");
        if (keyIt == row.end()) {
            continue;
        }
        const std::string& key = keyIt->second;
        if (isCaptionKey(key)) {
            auto valueIt = row.find("value");
            configuration->captions.push_back(valueIt == row.end() ? std::string() : valueIt->second);
        } else {
            data->applyConfigurationValue(row);
        }
    }
    if (Money::toCents(data->openingCash) == 0) {
        Navigator::get().showCashCount(ENUM_GET_BACK_MONEY_TYPE_INIT);
    } else {
        Navigator::get().showTableOverview();
    }
}

void HomeViewController::tapExit() {
    Director::getInstance().end();
}

void HomeViewController::tapSetting() {
    Navigator::get().openSettings(typedPassword);
}

void HomeViewController::tapSupport() {
    OAPopup::showNotice("notification_under_construction");
}
