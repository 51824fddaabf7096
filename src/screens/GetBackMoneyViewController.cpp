#include "screens/GetBackMoneyViewController.h"

#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "objects/Money.h"
#include "screens/HomeViewController.h"
#include "ui/OAPopup.h"
#include "utils/NativeUtils.h"
#include "utils/SoundUtils.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

constexpr Color3B kAccentGreen{138, 197, 86};
constexpr Color3B kSelectionBlue{7, 114, 183};
constexpr Color3B kCoinGrey{51, 51, 51};
constexpr Color3B kNoteBlack{26, 26, 26};
constexpr Color3B kChooserGrey{77, 77, 77};
constexpr Color3B kLightGrey{229, 229, 229};
constexpr const char* kFontCond = "fonts/MyriadPro-Cond.ttf";
constexpr const char* kFontBoldCond = "fonts/MyriadPro-BoldCond.ttf";
constexpr const char* kFontBold = "fonts/MyriadPro-Bold.ttf";
constexpr const char* kCheckboxOff = "images/icos/ico_box_unchecked.png";
constexpr const char* kCheckboxOn = "images/icos/ico_box_checked.png";

// Design heights of the bands, from the top of the screen.
constexpr float kHeaderHeight = 40;
constexpr float kSummaryHeight = 144;
constexpr float kBottomBarHeight = 90;
constexpr float kLineHeight = 2;
constexpr float kDefaultInitWidth = 128;
constexpr float kInputTitleHeight = 90;
constexpr float kInputKeypadHeight = 572;
constexpr float kSlideSeconds = 0.15f;
constexpr uint8_t kSheetDim = 127;

// The denominations with a button, upper row of coins first, then the notes.
constexpr ENUM_MONEY_TYPE kButtonTypes[GetBackMoneyViewController::kButtonCount] = {
    ENUM_MONEY_TYPE_CENT_1,   ENUM_MONEY_TYPE_CENT_2,  ENUM_MONEY_TYPE_CENT_5,  ENUM_MONEY_TYPE_CENT_10,
    ENUM_MONEY_TYPE_CENT_20,  ENUM_MONEY_TYPE_CENT_50, ENUM_MONEY_TYPE_EURO_1,  ENUM_MONEY_TYPE_EURO_2,
    ENUM_MONEY_TYPE_EURO_5,   ENUM_MONEY_TYPE_EURO_10, ENUM_MONEY_TYPE_EURO_20, ENUM_MONEY_TYPE_EURO_50,
    ENUM_MONEY_TYPE_EURO_100, ENUM_MONEY_TYPE_EURO_200};
constexpr std::size_t kCoinCount = 8;

// Columns of `users_tienbandau_template`, in the order they are read back.
const std::vector<std::string> kTemplateColumns = {
    "id",     "500eur", "200eur", "100eur", "50eur", "20eur", "10eur",        "5eur",       "2eur",  "1eur",
    "50cent", "20cent", "10cent", "5cent",  "2cent", "1cent", "totalnumbers", "totalmoney", "offset"};

std::string localized(const std::string& key) {
    return LanguageManager::getInstance()->getStringForKey(key);
}

void showNotice(const std::string& messageKey) {
    OAPopup::show(localized("notification_title"), localized(messageKey));
}

std::string totalText(double amount) {
    return NativeUtils::currencyWithFullFormat(amount) + " \xE2\x82\xAC";
}

int leadingInteger(const Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? 0 : std::atoi(it->second.c_str());
}

} // namespace

RefPtr<Scene> GetBackMoneyViewController::createScene(ENUM_GET_BACK_MONEY_TYPE type) {
    return wrapInScene(createWith<GetBackMoneyViewController>(type));
}

std::string GetBackMoneyViewController::columnOf(ENUM_MONEY_TYPE type) {
    switch (type) {
    case ENUM_MONEY_TYPE_CENT_1:
        return "1cent";
    case ENUM_MONEY_TYPE_CENT_2:
        return "2cent";
    case ENUM_MONEY_TYPE_CENT_5:
        return "5cent";
    case ENUM_MONEY_TYPE_CENT_10:
        return "10cent";
    case ENUM_MONEY_TYPE_CENT_20:
        return "20cent";
    case ENUM_MONEY_TYPE_CENT_50:
        return "50cent";
    case ENUM_MONEY_TYPE_EURO_1:
        return "1eur";
    case ENUM_MONEY_TYPE_EURO_2:
        return "2eur";
    case ENUM_MONEY_TYPE_EURO_5:
        return "5eur";
    case ENUM_MONEY_TYPE_EURO_10:
        return "10eur";
    case ENUM_MONEY_TYPE_EURO_20:
        return "20eur";
    case ENUM_MONEY_TYPE_EURO_50:
        return "50eur";
    case ENUM_MONEY_TYPE_EURO_100:
        return "100eur";
    case ENUM_MONEY_TYPE_EURO_200:
        return "200eur";
    case ENUM_MONEY_TYPE_EURO_500:
        return "500eur";
    case ENUM_MONEY_TYPE_COUNT:
        break;
    }
    return {};
}

RefPtr<MoneyTemplateObject> GetBackMoneyViewController::templateFromRow(const Row& row) {
    auto moneyTemplate = MoneyTemplateObject::create();
    auto id = row.find("id");
    if (id != row.end()) {
        moneyTemplate->templateId = id->second;
    }
    for (int type = 0; type < ENUM_MONEY_TYPE_COUNT; ++type) {
        auto moneyType = static_cast<ENUM_MONEY_TYPE>(type);
        int count = std::max(0, leadingInteger(row, columnOf(moneyType)));
        moneyTemplate->moneyObjects.pushBack(DataManager::getNewMoneyObject(moneyType, count));
    }
    recountTotals(moneyTemplate.get());
    return moneyTemplate;
}

void GetBackMoneyViewController::recountTotals(MoneyTemplateObject* moneyTemplate) {
    int pieces = 0;
    int64_t cents = 0;
    for (MoneyObject* money : moneyTemplate->moneyObjects) {
        pieces += money->count;
        cents += int64_t(money->count) * Money::toCents(money->unitValue);
    }
    moneyTemplate->totalNumbers = pieces;
    moneyTemplate->totalMoney = Money::fromCents(cents);
}

bool GetBackMoneyViewController::init(ENUM_GET_BACK_MONEY_TYPE type) {
    mode = type;
    return init();
}

bool GetBackMoneyViewController::init() {
    if (!BaseViewController::init()) {
        return false;
    }
    Size visible = Director::getInstance().getVisibleSize();
    float width = visible.width;
    float height = visible.height;
    workingTemplate = DataManager::getEmptyMoneyTemplateObject();

    // Header.
    auto header = LayerColor::create(Color4B(kAccentGreen, 255), width, dy(kHeaderHeight));
    header->setPosition(0, height - dy(kHeaderHeight));
    addChild(header, 1);
    lblHeader = Label::createWithTTF("", kFontCond, dy(32));
    lblHeader->setPosition(width / 2, dy(kHeaderHeight) / 2);
    header->addChild(lblHeader);

    // Denominations: coins on dark grey above, notes on black below.
    float areaBottom = dy(kBottomBarHeight + kSummaryHeight);
    float areaHeight = height - dy(kHeaderHeight) - areaBottom;
    auto area = Node::create();
    area->setPosition(0, areaBottom);
    area->setContentSize(Size(width, areaHeight));
    addChild(area, 1);
    auto notesBackground = LayerColor::create(Color4B(kNoteBlack, 255), width, areaHeight / 2);
    area->addChild(notesBackground, 0);
    auto coinsBackground = LayerColor::create(Color4B(kCoinGrey, 255), width, areaHeight - areaHeight / 2);
    coinsBackground->setPosition(0, areaHeight / 2);
    area->addChild(coinsBackground, 0);
    buildMoneyButtons(area, areaHeight);

    // Summary band: the template chooser button, the caption and the total.
    auto summary = LayerColor::create(Color4B(kNoteBlack, 255), width, dy(kSummaryHeight));
    summary->setPosition(0, dy(kBottomBarHeight));
    addChild(summary, 1);
    auto summaryLine = LayerColor::create(Color4B(255, 255, 255, 255), width, dy(kLineHeight));
    summaryLine->setPosition(0, dy(kSummaryHeight - kLineHeight));
    summary->addChild(summaryLine, 2);
    auto defaultInit =
        makeTapArea(Size(dx(kDefaultInitWidth), dy(kSummaryHeight)), [this] { tapMoneyTemplate(); });
    defaultInit->setColor(kSelectionBlue);
    summary->addChild(defaultInit, 1);
    lblDefaultInit =
        Label::createWithTTF("", kFontCond, dy(30), Size(dx(kDefaultInitWidth - 12), dy(kSummaryHeight - 12)),
                             TextHAlignment::Center, TextVAlignment::Center);
    lblDefaultInit->setOverflow(LabelOverflow::Shrink);
    lblDefaultInit->setWrap(LabelWrap::Off);
    lblDefaultInit->setPosition(dx(kDefaultInitWidth) / 2, dy(kSummaryHeight) / 2);
    defaultInit->addChild(lblDefaultInit, 2);
    lblSumCaption = Label::createWithTTF("SUMME:", kFontCond, dy(16));
    lblSumCaption->setAnchorPoint({0, 1});
    lblSumCaption->setPosition(dx(kDefaultInitWidth + 14), dy(kSummaryHeight - 12));
    summary->addChild(lblSumCaption, 1);
    float totalWidth = width - dx(kDefaultInitWidth) - dx(24);
    lblTotal =
        Label::createWithTTF(totalText(0), kFontBold, dy(80), Size(totalWidth, dy(kSummaryHeight - 30)),
                             TextHAlignment::Center, TextVAlignment::Center);
    lblTotal->setOverflow(LabelOverflow::Shrink);
    lblTotal->setWrap(LabelWrap::Off);
    lblTotal->setPosition(dx(kDefaultInitWidth + 256), dy(kSummaryHeight) / 2 - dy(6));
    summary->addChild(lblTotal, 1);

    // Bottom bar: exit on the left, enter or save on the right.
    auto bottom = LayerColor::create(Color4B(kAccentGreen, 255), width, dy(kBottomBarHeight));
    addChild(bottom, 1);
    auto bottomLine = LayerColor::create(Color4B(255, 255, 255, 255), width, dy(kLineHeight));
    bottomLine->setPosition(0, dy(kBottomBarHeight - kLineHeight));
    bottom->addChild(bottomLine, 2);
    auto divider = LayerColor::create(Color4B(255, 255, 255, 255), dx(kLineHeight), dy(kBottomBarHeight));
    divider->setPosition(width / 2 - dx(kLineHeight) / 2, 0);
    bottom->addChild(divider, 2);
    Size half(width / 2, dy(kBottomBarHeight - kLineHeight));
    auto exitArea = makeTapArea(half, [this] { tapCancel(); });
    bottom->addChild(exitArea, 1);
    auto okArea = makeTapArea(half, [this] { tapOk(); });
    okArea->setPosition(width / 2, 0);
    bottom->addChild(okArea, 1);
    lblExit = Label::createWithTTF("", kFontCond, dy(48));
    lblExit->setPosition(half.width / 2, half.height / 2);
    exitArea->addChild(lblExit, 2);
    lblOk = Label::createWithTTF("", kFontCond, dy(48));
    lblOk->setPosition(half.width / 2, half.height / 2);
    okArea->addChild(lblOk, 2);
    return true;
}

RefPtr<OAButton> GetBackMoneyViewController::makeTapArea(Size size, std::function<void()> action) {
    auto button = OAButton::create(size);
    button->tapCallback = [action = std::move(action)] {
        SoundUtils::playClick();
        action();
    };
    return button;
}

void GetBackMoneyViewController::buildMoneyButtons(Node* area, float areaHeight) {
    float width = area->getContentSize().width;
    float halfHeight = areaHeight / 2;
    for (std::size_t i = 0; i < kButtonCount; ++i) {
        MoneyButton& entry = moneyButtons[i];
        entry.type = kButtonTypes[i];
        bool isCoin = i < kCoinCount;
        Size cell;
        Vec2 origin;
        if (isCoin) {
            // Two rows of four in the upper half, upper row first.
            cell = Size(width / 4, halfHeight / 2);
            std::size_t row = i / 4;
            std::size_t column = i % 4;
            origin = Vec2(cell.width * float(column), areaHeight - cell.height * float(row + 1));
        } else {
            // Three rows of two in the lower half, upper row first.
            std::size_t index = i - kCoinCount;
            cell = Size(width / 2, halfHeight / 3);
            std::size_t row = index / 2;
            std::size_t column = index % 2;
            origin = Vec2(cell.width * float(column), halfHeight - cell.height * float(row + 1));
        }
        ENUM_MONEY_TYPE type = entry.type;
        entry.button = makeTapArea(cell, [this, type] { tapMoneyObject(type); });
        entry.button->setPosition(origin);
        area->addChild(entry.button, 1);

        auto icon = Sprite::create(MoneyObject::iconPathOf(type));
        icon->setScale(designScale.y);
        if (isCoin) {
            icon->setPosition(cell.width / 2, cell.height / 2 + dy(22));
            entry.count = Label::createWithTTF("0", kFontBoldCond, dy(40));
            entry.count->setPosition(cell.width / 2, dy(34));
        } else {
            float iconWidth = icon->getContentSize().width * designScale.y;
            icon->setPosition(dx(20) + iconWidth / 2, cell.height / 2);
            entry.count = Label::createWithTTF("0", kFontBoldCond, dy(80));
            entry.count->setAnchorPoint({0, 0.5f});
            entry.count->setPosition(dx(40) + iconWidth, cell.height / 2 - dy(4));
        }
        entry.button->addChild(icon, 2);
        entry.button->addChild(entry.count, 2);
    }
}

void GetBackMoneyViewController::initData() {
    executeQueryType(QueryType::LoadTemplates);
}

void GetBackMoneyViewController::initInterface() {
    buildInputInterface();
    buildTemplateInterface();
}

void GetBackMoneyViewController::buildInputInterface() {
    Size visible = Director::getInstance().getVisibleSize();
    inputLayer = LayerColor::create(Color4B(0, 0, 0, 0), visible.width, visible.height);
    inputLayer->setVisible(false);
    addChild(inputLayer, 10);
    // Under the sheet: every tap outside it closes the keypad, and nothing reaches the screen.
    auto dismiss = OAButton::createTransparentButton(visible);
    dismiss->setPosition(visible.width / 2, visible.height / 2);
    dismiss->addTouchEventListener([this](Ref*, TouchEventType type) {
        if (type == TouchEventType::Ended) {
            SoundUtils::playClick();
            tapDismissInputKeyboard();
        }
    });
    inputLayer->addChild(dismiss, 0);

    inputSheetHeight = dy(kInputTitleHeight + kInputKeypadHeight);
    inputSheet = Node::create();
    inputSheet->setAnchorPoint({0, 0});
    inputSheet->setContentSize(Size(visible.width, inputSheetHeight));
    inputSheet->setPosition(0, -inputSheetHeight);
    inputLayer->addChild(inputSheet, 1);

    auto titleBar = LayerColor::create(Color4B(kAccentGreen, 255), visible.width, dy(kInputTitleHeight));
    titleBar->setPosition(0, dy(kInputKeypadHeight));
    inputSheet->addChild(titleBar, 0);
    // The title bar is part of the sheet: a tap on it keeps the keypad open.
    auto titleBlocker = OAButton::createTransparentButton(titleBar->getContentSize());
    titleBlocker->setPosition(visible.width / 2, dy(kInputTitleHeight) / 2);
    titleBar->addChild(titleBlocker, 0);
    lblInputTitle =
        Label::createWithTTF("", kFontBold, dy(50), Size(visible.width - dx(20), dy(kInputTitleHeight)),
                             TextHAlignment::Center, TextVAlignment::Center);
    lblInputTitle->setOverflow(LabelOverflow::Shrink);
    lblInputTitle->setWrap(LabelWrap::Off);
    lblInputTitle->setPosition(visible.width / 2, dy(kInputTitleHeight) / 2);
    titleBar->addChild(lblInputTitle, 1);

    inputKeyboard = InputKeyboardView::create(Size(visible.width, dy(kInputKeypadHeight)), "0");
    inputKeyboard->setDelegate(this);
    inputKeyboard->setPosition(visible.width / 2, dy(kInputKeypadHeight) / 2);
    inputSheet->addChild(inputKeyboard, 0);
}

void GetBackMoneyViewController::buildTemplateInterface() {
    Size visible = Director::getInstance().getVisibleSize();
    float width = visible.width;
    float height = visible.height;
    templateLayer = LayerColor::create(Color4B(kChooserGrey, 255), width, height);
    templateLayer->setVisible(false);
    addChild(templateLayer, 20);
    auto blocker = OAButton::createTransparentButton(visible);
    blocker->setPosition(width / 2, height / 2);
    templateLayer->addChild(blocker, 0);

    auto header = LayerColor::create(Color4B(kAccentGreen, 255), width, dy(kHeaderHeight));
    header->setPosition(0, height - dy(kHeaderHeight));
    templateLayer->addChild(header, 1);
    lblTemplateHeader = Label::createWithTTF("", kFontCond, dy(32));
    lblTemplateHeader->setPosition(width / 2, dy(kHeaderHeight) / 2);
    header->addChild(lblTemplateHeader);

    // Two by two, first template at the top left.
    Size buttonSize(dx(270), dy(130));
    const float columns[2] = {dx(168), dx(472)};
    const float rows[2] = {dy(760), dy(600)};
    for (int i = 0; i < DataManager::kMoneyTemplateCount; ++i) {
        auto button = makeTapArea(buttonSize, [this, i] { tapMoneyTemplateObject(i); });
        button->setPosition(columns[i % 2] - buttonSize.width / 2, rows[i / 2] - buttonSize.height / 2);
        templateLayer->addChild(button, 1);
        auto amount =
            Label::createWithTTF("", kFontBold, dy(80), Size(buttonSize.width - dx(12), buttonSize.height),
                                 TextHAlignment::Center, TextVAlignment::Center);
        amount->setOverflow(LabelOverflow::Shrink);
        amount->setWrap(LabelWrap::Off);
        amount->setColor(Color3B::BLACK);
        amount->setPosition(buttonSize.width / 2, buttonSize.height / 2);
        button->addChild(amount, 2);
        templateButtons[i] = button;
        templateLabels[i] = amount;
    }

    // The checkbox: its icon and caption form one tap area.
    Size checkboxSize(dx(360), dy(90));
    auto checkbox = makeTapArea(checkboxSize, [this] { tapCheckbox(); });
    checkbox->setPosition(width / 2 - checkboxSize.width / 2, dy(410));
    templateLayer->addChild(checkbox, 1);
    checkboxIcon = Sprite::create(kCheckboxOff);
    checkboxIcon->setScale(designScale.y);
    checkboxIcon->setPosition(dx(40), checkboxSize.height / 2);
    checkbox->addChild(checkboxIcon, 2);
    lblCheckbox = Label::createWithTTF("", kFontCond, dy(44));
    lblCheckbox->setAnchorPoint({0, 0.5f});
    lblCheckbox->setPosition(dx(40) + dy(40), checkboxSize.height / 2);
    checkbox->addChild(lblCheckbox, 2);

    auto bottom = LayerColor::create(Color4B(kAccentGreen, 255), width, dy(kBottomBarHeight));
    templateLayer->addChild(bottom, 1);
    auto bottomLine = LayerColor::create(Color4B(255, 255, 255, 255), width, dy(kLineHeight));
    bottomLine->setPosition(0, dy(kBottomBarHeight - kLineHeight));
    bottom->addChild(bottomLine, 2);
    auto back =
        makeTapArea(Size(width, dy(kBottomBarHeight - kLineHeight)), [this] { tapCancelInMoneyTemplate(); });
    bottom->addChild(back, 1);
    lblTemplateBack = Label::createWithTTF("", kFontCond, dy(48));
    lblTemplateBack->setPosition(width / 2, dy(kBottomBarHeight - kLineHeight) / 2);
    back->addChild(lblTemplateBack, 2);
}

void GetBackMoneyViewController::loadInterface() {
    DataManager* data = DataManager::getInstance();
    templates = data->moneyTemplates;
    chooseWorkingTemplateFrom(data->getSelectedMoneyTemplate());
    // Templates that arrive while the count keypad is open replace the working template: the
    // keypad goes on changing the same denomination of the new one, so the count typed lands
    // where the total is kept.
    if (editedMoney) {
        editedMoney = moneyObjectOf(editedMoney->moneyType);
        if (editedMoney) {
            inputKeyboard->setPlaceHolder(std::to_string(editedMoney->count));
        }
    }
    updateTopLayers();
    updateBottomLayers();
    updateMoneyLayers();
    updateMoneyTemplateLayers();
}

void GetBackMoneyViewController::releaseAll() {
    BaseViewController::releaseAll();
    pendingQueryType = QueryType::None;
}

void GetBackMoneyViewController::chooseWorkingTemplateFrom(MoneyTemplateObject* source) {
    workingTemplate =
        source ? DataManager::getCopyMoneyTemplateObject(source) : DataManager::getEmptyMoneyTemplateObject();
    // A template always carries every denomination, so the lists sent hold fifteen counts.
    if (workingTemplate->moneyObjects.size() != ENUM_MONEY_TYPE_COUNT) {
        auto complete = DataManager::getEmptyMoneyTemplateObject();
        complete->templateId = workingTemplate->templateId;
        for (MoneyObject* money : workingTemplate->moneyObjects) {
            if (money->moneyType >= 0 && money->moneyType < ENUM_MONEY_TYPE_COUNT) {
                complete->moneyObjects.storage()[money->moneyType] =
                    DataManager::getNewMoneyObject(money->moneyType, money->count);
            }
        }
        workingTemplate = complete;
    }
    recountTotals(workingTemplate.get());
}

MoneyObject* GetBackMoneyViewController::moneyObjectOf(ENUM_MONEY_TYPE type) const {
    for (MoneyObject* money : workingTemplate->moneyObjects) {
        if (money->moneyType == type) {
            return money;
        }
    }
    return nullptr;
}

Label* GetBackMoneyViewController::getCountLabel(ENUM_MONEY_TYPE type) const {
    for (const MoneyButton& entry : moneyButtons) {
        if (entry.type == type) {
            return entry.count.get();
        }
    }
    return nullptr;
}

bool GetBackMoneyViewController::isBusy() const {
    return pendingQueryType != QueryType::None && DatabaseUtils::isQuerying;
}

void GetBackMoneyViewController::updateTopLayers() {
    lblHeader->setString(localized(
        mode == ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE ? "header_setting" : "header_money_get_back_initial"));
}

void GetBackMoneyViewController::updateBottomLayers() {
    lblExit->setString(localized("btn_exit"));
    lblOk->setString(localized(mode == ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE ? "btn_save" : "btn_enter"));
    lblDefaultInit->setString(localized("btn_default_init"));
}

void GetBackMoneyViewController::updateMoneyLayers() {
    for (MoneyButton& entry : moneyButtons) {
        MoneyObject* money = moneyObjectOf(entry.type);
        int count = money ? money->count : 0;
        if (count < 1) {
            entry.count->setString("0");
            entry.count->setColor(Color3B::WHITE);
        } else {
            entry.count->setString(std::to_string(count));
            entry.count->setColor(kAccentGreen);
        }
    }
    lblTotal->setString(totalText(workingTemplate->totalMoney));
    lblTotal->setColor(Money::toCents(workingTemplate->totalMoney) > 0 ? kAccentGreen : Color3B::WHITE);
}

void GetBackMoneyViewController::updateMoneyTemplateLayers() {
    if (!templateLayer) {
        return;
    }
    lblTemplateHeader->setString(localized("header_default_init"));
    lblCheckbox->setString(localized("btn_setting"));
    lblTemplateBack->setString(localized("btn_back"));
    checkboxIcon->setTexture(templateCheckboxOn ? kCheckboxOn : kCheckboxOff);
    int selected = DataManager::getInstance()->selectedMoneyTemplateIndex;
    for (int i = 0; i < DataManager::kMoneyTemplateCount; ++i) {
        double amount = std::size_t(i) < templates.size() && templates[i] ? templates[i]->totalMoney : 0;
        templateLabels[i]->setString(NativeUtils::currencyWithFullFormat(amount));
        templateButtons[i]->setColor(i == selected ? kAccentGreen : kLightGrey);
    }
}

// --- Requests ---

void GetBackMoneyViewController::executeQueryType(QueryType type) {
    DataManager* data = DataManager::getInstance();
    int kind = DatabaseUtils::QUERY_TYPE_SELECT;
    std::vector<std::string> params;
    auto appendCounts = [&] {
        for (int type = 0; type < ENUM_MONEY_TYPE_COUNT; ++type) {
            MoneyObject* money = moneyObjectOf(static_cast<ENUM_MONEY_TYPE>(type));
            params.push_back(std::to_string(money ? money->count : 0));
        }
        params.push_back(std::to_string(workingTemplate->totalNumbers));
        params.push_back(Money::format2(workingTemplate->totalMoney));
    };
    switch (type) {
    case QueryType::LoadTemplates:
        params.push_back("SELECT * FROM users_tienbandau_template");
        params.insert(params.end(), kTemplateColumns.begin(), kTemplateColumns.end());
        break;
    case QueryType::RecordOpeningCash:
        kind = DatabaseUtils::QUERY_TYPE_RECORD_OPENING_CASH;
        recountTotals(workingTemplate.get());
        params.push_back(data->userName);
        appendCounts();
        break;
    case QueryType::SaveTemplate:
        kind = DatabaseUtils::QUERY_TYPE_SAVE_CASH_TEMPLATE;
        recountTotals(workingTemplate.get());
        // What is written, and where: the answer may come after the waiter has chosen another
        // template or changed a count.
        savingTemplate = DataManager::getCopyMoneyTemplateObject(workingTemplate.get());
        savingTemplateIndex = data->selectedMoneyTemplateIndex;
        params.push_back(data->userName);
        params.push_back(workingTemplate->templateId);
        params.push_back(std::to_string(data->selectedMoneyTemplateIndex + 1));
        appendCounts();
        break;
    case QueryType::None:
        return;
    }
    pendingQueryType = type;
    if (!sendRequest(kind, params)) {
        pendingQueryType = QueryType::None;
    }
}

void GetBackMoneyViewController::onFinishExecutingQueryCallback(const Rows& rows) {
    QueryType answered = pendingQueryType;
    pendingQueryType = QueryType::None;
    switch (answered) {
    case QueryType::LoadTemplates:
        handleTemplates(rows);
        break;
    case QueryType::RecordOpeningCash:
        handleRecordedCash(rows);
        break;
    case QueryType::SaveTemplate:
        handleSavedTemplate(rows);
        break;
    case QueryType::None:
        break;
    }
}

void GetBackMoneyViewController::onFailConnectingDatabaseCallback(int, const std::string&) {
    // The bridge shows the failure; counts and mode stay as they are.
    pendingQueryType = QueryType::None;
}

void GetBackMoneyViewController::onFailExecutingQueryCallback(int, const std::string&) {
    pendingQueryType = QueryType::None;
}

void GetBackMoneyViewController::handleTemplates(const Rows& rows) {
    DataManager* data = DataManager::getInstance();
    for (const Row& row : rows) {
        int offset = leadingInteger(row, "offset");
        if (offset < 1 || offset > DataManager::kMoneyTemplateCount ||
            std::size_t(offset) > data->moneyTemplates.size()) {
            continue;
        }
        data->moneyTemplates.storage()[offset - 1] = templateFromRow(row);
    }
    loadInterface();
}

void GetBackMoneyViewController::handleSavedTemplate(const Rows& rows) {
    DataManager* data = DataManager::getInstance();
    RefPtr<MoneyTemplateObject> saved = savingTemplate ? savingTemplate : workingTemplate;
    int index = savingTemplate ? savingTemplateIndex : data->selectedMoneyTemplateIndex;
    savingTemplate = nullptr;
    savingTemplateIndex = -1;
    if (rows.empty()) {
        showNotice("notification_update_database_failed");
        return;
    }
    // A template written for the first time gets its row's id.
    auto id = rows.front().find("id");
    if (id != rows.front().end() && !id->second.empty()) {
        saved->templateId = id->second;
    }
    if (index >= 0 && std::size_t(index) < data->moneyTemplates.size()) {
        data->moneyTemplates.storage()[index] = saved;
    }
    templates = data->moneyTemplates;
    // The waiter goes on from the saved template, unless another one was chosen meanwhile.
    if (index == data->selectedMoneyTemplateIndex) {
        workingTemplate = DataManager::getCopyMoneyTemplateObject(saved.get());
    }
    showTemplateChooser();
}

void GetBackMoneyViewController::handleRecordedCash(const Rows& rows) {
    if (rows.empty()) {
        showNotice("notification_update_database_failed");
        return;
    }
    DataManager::getInstance()->openingCash = workingTemplate->totalMoney;
    if (auto scene = HomeViewController::createTablesScene()) {
        Director::getInstance().replaceScene(scene);
    } else {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "The table overview could not be built.");
    }
}

// --- Taps ---

void GetBackMoneyViewController::tapCancel() {
    // Leaving the count signs the waiter out: the next sign-in starts from nobody.
    DataManager::getInstance()->clearSignedInUser();
    if (auto scene = HomeViewController::createScene()) {
        Director::getInstance().replaceScene(scene);
    }
}

void GetBackMoneyViewController::tapOk() {
    if (isBusy()) {
        return;
    }
    if (mode == ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE) {
        executeQueryType(QueryType::SaveTemplate);
        return;
    }
    recountTotals(workingTemplate.get());
    if (Money::toCents(workingTemplate->totalMoney) <= 0) {
        showNotice("notification_update_money_default_init_failed");
        return;
    }
    executeQueryType(QueryType::RecordOpeningCash);
}

void GetBackMoneyViewController::tapMoneyObject(ENUM_MONEY_TYPE type) {
    MoneyObject* money = moneyObjectOf(type);
    if (!money) {
        return;
    }
    editedMoney = money;
    editedCountLabel = getCountLabel(type);
    typedCount.clear();
    showInputKeyboard();
}

void GetBackMoneyViewController::tapDismissInputKeyboard() {
    hideInputKeyboard();
}

void GetBackMoneyViewController::tapMoneyTemplate() {
    showTemplateChooser();
}

void GetBackMoneyViewController::tapMoneyTemplateObject(int index) {
    DataManager* data = DataManager::getInstance();
    data->setSelectedMoneyTemplate(index);
    mode = templateCheckboxOn ? ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE : ENUM_GET_BACK_MONEY_TYPE_INIT;
    chooseWorkingTemplateFrom(data->getSelectedMoneyTemplate());
    updateMoneyLayers();
    hideTemplateChooser();
    updateTopLayers();
    updateBottomLayers();
}

void GetBackMoneyViewController::tapCancelInMoneyTemplate() {
    mode = templateCheckboxOn ? ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE : ENUM_GET_BACK_MONEY_TYPE_INIT;
    hideTemplateChooser();
    updateTopLayers();
    updateBottomLayers();
}

void GetBackMoneyViewController::tapCheckbox() {
    templateCheckboxOn = !templateCheckboxOn;
    checkboxIcon->setTexture(templateCheckboxOn ? kCheckboxOn : kCheckboxOff);
}

// --- Count keypad ---

void GetBackMoneyViewController::showInputKeyboard() {
    char title[256];
    std::snprintf(title, sizeof title, "%s:", localized("lbl_quantity").c_str());
    lblInputTitle->setString(title);
    inputKeyboard->setInputText("");
    inputKeyboard->setPlaceHolder(std::to_string(editedMoney ? editedMoney->count : 0));
    inputLayer->stopAllActions();
    inputSheet->stopAllActions();
    inputLayer->setVisible(true);
    inputLayer->setOpacity(0);
    inputLayer->runAction(FadeTo::create(kSlideSeconds, kSheetDim));
    inputSheet->setPosition(0, -inputSheetHeight);
    inputSheet->runAction(MoveTo::create(kSlideSeconds, Vec2(0, 0)));
}

void GetBackMoneyViewController::hideInputKeyboard() {
    editedMoney = nullptr;
    editedCountLabel = nullptr;
    typedCount.clear();
    if (!inputLayer->isVisible()) {
        return;
    }
    inputSheet->stopAllActions();
    inputLayer->stopAllActions();
    inputSheet->runAction(MoveTo::create(kSlideSeconds, Vec2(0, -inputSheetHeight)));
    RefPtr<LayerColor> layer = inputLayer;
    inputLayer->runAction(Sequence::create(
        {FadeTo::create(kSlideSeconds, 0), CallFunc::create([layer] { layer->setVisible(false); })}));
}

void GetBackMoneyViewController::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view,
                                                                   const std::string& key) {
    if (key.size() != 1 || key[0] < '0' || key[0] > '9' || typedCount.size() >= kMaxCountDigits) {
        return;
    }
    typedCount += key;
    view->setInputText(typedCount);
}

void GetBackMoneyViewController::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    if (!typedCount.empty()) {
        typedCount.pop_back();
    }
    view->setInputText(typedCount);
}

void GetBackMoneyViewController::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    typedCount.clear();
    view->setInputText(typedCount);
}

void GetBackMoneyViewController::onTapEnterInputKeyboardViewCallback(InputKeyboardView*) {
    if (typedCount.empty() || !editedMoney) {
        hideInputKeyboard();
        return;
    }
    int newCount = std::max(0, std::atoi(typedCount.c_str()));
    int delta = newCount - editedMoney->count;
    editedMoney->count = newCount;
    editedMoney->totalValue = Money::roundCents(editedMoney->unitValue * newCount);
    workingTemplate->totalNumbers += delta;
    workingTemplate->totalMoney =
        Money::roundCents(workingTemplate->totalMoney + delta * editedMoney->unitValue);
    updateMoneyLayers();
    hideInputKeyboard();
}

void GetBackMoneyViewController::showTemplateChooser() {
    updateMoneyTemplateLayers();
    templateLayer->setVisible(true);
}

void GetBackMoneyViewController::hideTemplateChooser() {
    templateLayer->setVisible(false);
}
