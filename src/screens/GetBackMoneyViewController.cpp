/*
 * Counts the cash in a drawer by denomination and either records it as opening cash or saves it as
 * one of several templates, depending on `mode`. All counting happens on workingTemplate, a
 * private copy of the selected template, so DataManager's list changes only through loaded rows or
 * a successful save. The keypad edits one MoneyObject of that copy at a time, and its typed digits
 * take effect on Enter. The template chooser covers the screen, selects the template to count from
 * and, through its checkbox, sets the mode when it closes. After a change to the counts the totals
 * must be brought up to date before updateMoneyLayers draws them.
 */
#include "screens/GetBackMoneyViewController.h"

#include "app/Navigator.h"
#include "core/CashDenominations.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/CashStatements.h"
#include "database/DatabaseUtils.h"
#include "engine/Action.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cstdio>
#include <cstdlib>

using namespace engine;

namespace {

constexpr const char* kCheckboxOff = "images/icos/ico_box_unchecked.png";
constexpr const char* kCheckboxOn = "images/icos/ico_box_checked.png";

// Design heights of the bands, from the top of the screen.
constexpr float kHeaderHeight = 40;
// The heights of the summary and the bottom bar also fix where the denomination area begins; the
// area takes whatever the header leaves above them.
constexpr float kSummaryHeight = 144;
constexpr float kBottomBarHeight = 90;
constexpr float kLineHeight = 2;
constexpr float kDefaultInitWidth = 128;
constexpr float kInputTitleHeight = 90;
constexpr float kInputKeypadHeight = 572;

// The denominations with a button, upper row of coins first, then the notes.
constexpr ENUM_MONEY_TYPE kButtonTypes[GetBackMoneyViewController::kButtonCount] = {
    ENUM_MONEY_TYPE_CENT_1,   ENUM_MONEY_TYPE_CENT_2,  ENUM_MONEY_TYPE_CENT_5,  ENUM_MONEY_TYPE_CENT_10,
    ENUM_MONEY_TYPE_CENT_20,  ENUM_MONEY_TYPE_CENT_50, ENUM_MONEY_TYPE_EURO_1,  ENUM_MONEY_TYPE_EURO_2,
    ENUM_MONEY_TYPE_EURO_5,   ENUM_MONEY_TYPE_EURO_10, ENUM_MONEY_TYPE_EURO_20, ENUM_MONEY_TYPE_EURO_50,
    ENUM_MONEY_TYPE_EURO_100, ENUM_MONEY_TYPE_EURO_200};
// The first eight entries of kButtonTypes are the coins, and the layout tells coins from notes by
// this position alone. A new coin needs this number and the grid changed with it.
constexpr std::size_t kCoinCount = 8;

// Columns of `users_tienbandau_template`, in the order they are read back.
std::string totalText(double amount) {
    return NativeUtils::currencyWithFullFormat(amount) + " \xE2\x82\xAC";
}

// A missing column counts as 0, as does text without a leading number. Text after the digits is
// ignored, so "12 pcs" reads as 12.
int leadingInteger(const Row& row, const std::string& column) {
    auto it = row.find(column);
    return it == row.end() ? 0 : std::atoi(it->second.c_str());
}

} // namespace

RefPtr<Scene> GetBackMoneyViewController::createScene(ENUM_GET_BACK_MONEY_TYPE type) {
    return wrapInScene(createWith<GetBackMoneyViewController>(type));
}

// The enum value is the index into CashDenominations, so the order of that table has to follow the
// enum. A type outside the range gives an empty name instead of reading past the table.
std::string GetBackMoneyViewController::columnOf(ENUM_MONEY_TYPE type) {
    if (type < 0 || type >= ENUM_MONEY_TYPE_COUNT) {
        return {};
    }
    return CashDenominations[type].column;
}

// Turns one database row into a template. The denominations are added in enum order and all of
// them are present, with 0 for a missing column, so such a template needs no completing later.
RefPtr<MoneyTemplateObject> GetBackMoneyViewController::templateFromRow(const Row& row) {
    auto moneyTemplate = MoneyTemplateObject::create();
    auto id = row.find("id");
    if (id != row.end()) {
        moneyTemplate->templateId = id->second;
    }
    for (int type = 0; type < ENUM_MONEY_TYPE_COUNT; ++type) {
        auto moneyType = static_cast<ENUM_MONEY_TYPE>(type);
        // A negative count in the row is raised to 0, since a drawer cannot hold fewer than no
        // pieces.
        int count = std::max(0, leadingInteger(row, columnOf(moneyType)));
        moneyTemplate->moneyObjects.pushBack(DataManager::getNewMoneyObject(moneyType, count));
    }
    // The totals come from the pieces just read, so they cannot disagree with them.
    recountTotals(moneyTemplate.get());
    return moneyTemplate;
}

// Adds up in whole cents and converts once at the end, because sums of doubles drift: three pieces
// of 0.10 make 30 cents and so 0.30, where adding the doubles gives slightly more. The count is
// widened before the multiplication so that the product is not limited to int.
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

// Stores the mode, which later decides the captions and what tapOk does, and leaves the rest to
// the common init.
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
    // An empty template stands in until the stored ones arrive, so the labels, the keypad and the
    // requests have something to work on from the start.
    workingTemplate = DataManager::getEmptyMoneyTemplateObject();
    // The parameter functions run when a request is built, not here, so they pick up the counts
    // and the selected template of that moment.
    declareRequests({
        {QueryType::LoadTemplates,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return CashStatements::cashTemplates(); },
          [this](const Rows& rows) { handleTemplates(rows); }}},
        {QueryType::RecordOpeningCash,
         {DatabaseUtils::QUERY_TYPE_RECORD_OPENING_CASH,
          [this] {
              return executor::RecordOpeningCashParameters{DataManager::getInstance()->userName,
                                                           cashCountParams()}
                  .values();
          },
          [this](const Rows& rows) { handleRecordedCash(rows); }}},
        {QueryType::SaveTemplate,
         {DatabaseUtils::QUERY_TYPE_SAVE_CASH_TEMPLATE,
          [this] {
              DataManager* data = DataManager::getInstance();
              // What is written, and where: the answer may come after the waiter has chosen
              // another template or changed a count.
              savingTemplate = DataManager::getCopyMoneyTemplateObject(workingTemplate.get());
              savingTemplateIndex = data->selectedMoneyTemplateIndex;
              // Stored templates are numbered from 1 and the list from 0, so index 0 is sent as
              // "1". handleTemplates takes the 1 off again when reading.
              return executor::SaveCashTemplateParameters{
                  data->userName, workingTemplate->templateId,
                  std::to_string(data->selectedMoneyTemplateIndex + 1), cashCountParams()}
                  .values();
          },
          [this](const Rows& rows) { handleSavedTemplate(rows); }, [this] { handleSavedTemplate({}); }}},
    });

    // Header.
    auto header = LayerColor::create(Color4B(theme::AccentGreen, 255), width, dy(kHeaderHeight));
    header->setPosition(0, height - dy(kHeaderHeight));
    addChild(header, 1);
    lblHeader = Label::createWithTTF("", theme::FontCond, dy(32));
    lblHeader->setPosition(width / 2, dy(kHeaderHeight) / 2);
    header->addChild(lblHeader);

    // Denominations: coins on dark grey above, notes on black below.
    float areaBottom = dy(kBottomBarHeight + kSummaryHeight);
    // What remains between the header and the summary band. The coins get the upper half and the
    // notes the lower, and buildMoneyButtons divides it the same way.
    float areaHeight = height - dy(kHeaderHeight) - areaBottom;
    auto area = Node::create();
    area->setPosition(0, areaBottom);
    area->setContentSize(Size(width, areaHeight));
    addChild(area, 1);
    auto notesBackground = LayerColor::create(Color4B(theme::NoteBlack, 255), width, areaHeight / 2);
    area->addChild(notesBackground, 0);
    auto coinsBackground =
        LayerColor::create(Color4B(theme::CoinGrey, 255), width, areaHeight - areaHeight / 2);
    coinsBackground->setPosition(0, areaHeight / 2);
    area->addChild(coinsBackground, 0);
    // The buttons lie one level above the two backgrounds, which are children of the same node.
    buildMoneyButtons(area, areaHeight);

    // Summary band: the template chooser button, the caption and the total.
    auto summary = LayerColor::create(Color4B(theme::NoteBlack, 255), width, dy(kSummaryHeight));
    summary->setPosition(0, dy(kBottomBarHeight));
    addChild(summary, 1);
    auto summaryLine = LayerColor::create(Color4B(255, 255, 255, 255), width, dy(kLineHeight));
    summaryLine->setPosition(0, dy(kSummaryHeight - kLineHeight));
    summary->addChild(summaryLine, 2);
    auto defaultInit =
        tap::area(Size(dx(kDefaultInitWidth), dy(kSummaryHeight)), [this] { tapMoneyTemplate(); });
    defaultInit->setColor(theme::SelectionBlue);
    summary->addChild(defaultInit, 1);
    lblDefaultInit = Label::createWithTTF("", theme::FontCond, dy(30),
                                          Size(dx(kDefaultInitWidth - 12), dy(kSummaryHeight - 12)),
                                          TextHAlignment::Center, TextVAlignment::Center);
    // A long translation is made smaller on one line so that it stays inside the blue area.
    lblDefaultInit->setOverflow(LabelOverflow::Shrink);
    lblDefaultInit->setWrap(LabelWrap::Off);
    lblDefaultInit->setPosition(dx(kDefaultInitWidth) / 2, dy(kSummaryHeight) / 2);
    defaultInit->addChild(lblDefaultInit, 2);
    lblSumCaption = Label::createWithTTF("SUMME:", theme::FontCond, dy(16));
    lblSumCaption->setAnchorPoint({0, 1});
    lblSumCaption->setPosition(dx(kDefaultInitWidth + 14), dy(kSummaryHeight - 12));
    summary->addChild(lblSumCaption, 1);
    float totalWidth = width - dx(kDefaultInitWidth) - dx(24);
    // The box takes the width left beside the template button, and a large total shrinks to fit it
    // instead of running over the edge.
    lblTotal =
        Label::createWithTTF(totalText(0), theme::FontBold, dy(80), Size(totalWidth, dy(kSummaryHeight - 30)),
                             TextHAlignment::Center, TextVAlignment::Center);
    lblTotal->setOverflow(LabelOverflow::Shrink);
    lblTotal->setWrap(LabelWrap::Off);
    lblTotal->setPosition(dx(kDefaultInitWidth + 256), dy(kSummaryHeight) / 2 - dy(6));
    summary->addChild(lblTotal, 1);

    // Bottom bar: exit on the left, enter or save on the right.
    auto bottom = LayerColor::create(Color4B(theme::AccentGreen, 255), width, dy(kBottomBarHeight));
    addChild(bottom, 1);
    auto bottomLine = LayerColor::create(Color4B(255, 255, 255, 255), width, dy(kLineHeight));
    bottomLine->setPosition(0, dy(kBottomBarHeight - kLineHeight));
    bottom->addChild(bottomLine, 2);
    auto divider = LayerColor::create(Color4B(255, 255, 255, 255), dx(kLineHeight), dy(kBottomBarHeight));
    divider->setPosition(width / 2 - dx(kLineHeight) / 2, 0);
    bottom->addChild(divider, 2);
    // Each half stops below the white line, so the line is not part of a tap area.
    Size half(width / 2, dy(kBottomBarHeight - kLineHeight));
    auto exitArea = tap::area(half, [this] { tapCancel(); });
    setBackButton(exitArea.get(), [this] { tapCancel(); });
    bottom->addChild(exitArea, 1);
    // The same area serves both modes: updateBottomLayers changes its caption and tapOk its
    // effect.
    auto okArea = tap::area(half, [this] { tapOk(); });
    okArea->setPosition(width / 2, 0);
    bottom->addChild(okArea, 1);
    lblExit = Label::createWithTTF("", theme::FontCond, dy(48));
    lblExit->setPosition(half.width / 2, half.height / 2);
    exitArea->addChild(lblExit, 2);
    lblOk = Label::createWithTTF("", theme::FontCond, dy(48));
    lblOk->setPosition(half.width / 2, half.height / 2);
    okArea->addChild(lblOk, 2);
    return true;
}

// Lays out the buttons from their position in kButtonTypes and fills moneyButtons, which
// getCountLabel and updateMoneyLayers search later. Coins form two rows of four and notes three
// rows of two, each grid filling its half of the area completely.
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
            // The y axis points up, so the first row is the highest and the origin is the lower
            // left corner of the cell. For i = 5, row 1 and column 1 give x = one cell width and y
            // = areaHeight - 2 cells, which is the bottom of the upper half.
            origin = Vec2(cell.width * float(column), areaHeight - cell.height * float(row + 1));
        } else {
            // Three rows of two in the lower half, upper row first.
            std::size_t index = i - kCoinCount;
            cell = Size(width / 2, halfHeight / 3);
            std::size_t row = index / 2;
            std::size_t column = index % 2;
            // Counts down from the middle of the area. For i = 10 the index is 2, so row 1 and
            // column 0: the left button of the second row of notes.
            origin = Vec2(cell.width * float(column), halfHeight - cell.height * float(row + 1));
        }
        // A copy of the type goes into the tap callback, so the callback does not depend on the
        // entry.
        ENUM_MONEY_TYPE type = entry.type;
        entry.button = tap::area(cell, [this, type] { tapMoneyObject(type); });
        entry.button->setPosition(origin);
        area->addChild(entry.button, 1);

        auto icon = Sprite::create(MoneyObject::iconPathOf(type));
        icon->setScale(designScale.y);
        if (isCoin) {
            // A coin has its count centred below the picture, so the picture moves up a little to
            // make room.
            icon->setPosition(cell.width / 2, cell.height / 2 + dy(22));
            entry.count = Label::createWithTTF("0", theme::FontBoldCond, dy(40));
            entry.count->setPosition(cell.width / 2, dy(34));
        } else {
            // Notes have the count beside the picture, so the label starts after the picture's
            // width as drawn, that is, after scaling.
            float iconWidth = icon->getContentSize().width * designScale.y;
            icon->setPosition(dx(20) + iconWidth / 2, cell.height / 2);
            entry.count = Label::createWithTTF("0", theme::FontBoldCond, dy(80));
            entry.count->setAnchorPoint({0, 0.5f});
            entry.count->setPosition(dx(40) + iconWidth, cell.height / 2 - dy(4));
        }
        entry.button->addChild(icon, 2);
        entry.button->addChild(entry.count, 2);
    }
}

// Only asks for the templates; the answer reaches the screen through handleTemplates and
// loadInterface.
void GetBackMoneyViewController::initData() {
    executeQueryType(QueryType::LoadTemplates);
}

void GetBackMoneyViewController::initInterface() {
    buildInputInterface();
    buildTemplateInterface();
}

// Builds the count keypad once, with a title bar on top of the keys. showInputKeyboard sets its
// texts anew for each denomination.
void GetBackMoneyViewController::buildInputInterface() {
    Size visible = Director::getInstance().getVisibleSize();
    inputSheet = ModalSheet::create(Size(visible.width, dy(kInputTitleHeight + kInputKeypadHeight)),
                                    ModalSheet::Edge::Bottom);
    // Every tap outside the sheet closes the keypad, and nothing reaches the screen.
    inputSheet->dismissCallback = [this] { tapDismissInputKeyboard(); };
    addChild(inputSheet, ModalSheet::kZOrder);
    Node* sheet = inputSheet->getSheet();

    auto titleBar =
        LayerColor::create(Color4B(theme::AccentGreen, 255), visible.width, dy(kInputTitleHeight));
    // The keys take the lower part of the sheet, so the title bar starts where they end and the
    // two heights add up to the sheet's.
    titleBar->setPosition(0, dy(kInputKeypadHeight));
    sheet->addChild(titleBar, 0);
    lblInputTitle =
        Label::createWithTTF("", theme::FontBold, dy(50), Size(visible.width - dx(20), dy(kInputTitleHeight)),
                             TextHAlignment::Center, TextVAlignment::Center);
    lblInputTitle->setOverflow(LabelOverflow::Shrink);
    lblInputTitle->setWrap(LabelWrap::Off);
    lblInputTitle->setPosition(visible.width / 2, dy(kInputTitleHeight) / 2);
    titleBar->addChild(lblInputTitle, 1);

    inputKeyboard = InputKeyboardView::create(Size(visible.width, dy(kInputKeypadHeight)), "0");
    // The keypad keeps no count of its own: its keys come back through the delegate methods, which
    // hold the digits in typedCount.
    inputKeyboard->setDelegate(this);
    inputKeyboard->setPosition(visible.width / 2, dy(kInputKeypadHeight) / 2);
    sheet->addChild(inputKeyboard, 0);
}

// Builds the chooser once with empty texts; updateMoneyTemplateLayers fills in amounts, captions
// and the highlighted selection before each showing.
void GetBackMoneyViewController::buildTemplateInterface() {
    Size visible = Director::getInstance().getVisibleSize();
    float width = visible.width;
    float height = visible.height;
    // A full-screen chooser over the count: it appears at once and covers everything.
    templateSheet = ModalSheet::create(visible, ModalSheet::Edge::None, 0);
    // One level above the keypad sheet, so the chooser covers it as well.
    addChild(templateSheet, ModalSheet::kZOrder + 1);
    Node* templateLayer = templateSheet->getSheet();
    templateLayer->addChild(LayerColor::create(Color4B(theme::BarGrey, 255), width, height), 0);

    auto header = LayerColor::create(Color4B(theme::AccentGreen, 255), width, dy(kHeaderHeight));
    header->setPosition(0, height - dy(kHeaderHeight));
    templateLayer->addChild(header, 1);
    lblTemplateHeader = Label::createWithTTF("", theme::FontCond, dy(32));
    lblTemplateHeader->setPosition(width / 2, dy(kHeaderHeight) / 2);
    header->addChild(lblTemplateHeader);

    // Two by two, first template at the top left.
    Size buttonSize(dx(270), dy(130));
    // These are the centres of the columns and rows. Two of each give four places, so
    // kMoneyTemplateCount must not exceed four without a further row here.
    const float columns[2] = {dx(168), dx(472)};
    const float rows[2] = {dy(760), dy(600)};
    for (int i = 0; i < DataManager::kMoneyTemplateCount; ++i) {
        auto button = tap::area(buttonSize, [this, i] { tapMoneyTemplateObject(i); });
        // Converts from the centre of a place to the button's lower left corner. Template 2 has
        // column 0 and row 1 and so lies at the left of the lower row.
        button->setPosition(columns[i % 2] - buttonSize.width / 2, rows[i / 2] - buttonSize.height / 2);
        templateLayer->addChild(button, 1);
        auto amount = Label::createWithTTF("", theme::FontBold, dy(80),
                                           Size(buttonSize.width - dx(12), buttonSize.height),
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
    auto checkbox = tap::area(checkboxSize, [this] { tapCheckbox(); });
    checkbox->setPosition(width / 2 - checkboxSize.width / 2, dy(410));
    templateLayer->addChild(checkbox, 1);
    checkboxIcon = Sprite::create(kCheckboxOff);
    checkboxIcon->setScale(designScale.y);
    checkboxIcon->setPosition(dx(40), checkboxSize.height / 2);
    checkbox->addChild(checkboxIcon, 2);
    lblCheckbox = Label::createWithTTF("", theme::FontCond, dy(44));
    lblCheckbox->setAnchorPoint({0, 0.5f});
    // Starts to the right of the icon's centre; the second part uses dy because the icon is scaled
    // by the vertical factor.
    lblCheckbox->setPosition(dx(40) + dy(40), checkboxSize.height / 2);
    checkbox->addChild(lblCheckbox, 2);

    auto bottom = LayerColor::create(Color4B(theme::AccentGreen, 255), width, dy(kBottomBarHeight));
    templateLayer->addChild(bottom, 1);
    auto bottomLine = LayerColor::create(Color4B(255, 255, 255, 255), width, dy(kLineHeight));
    bottomLine->setPosition(0, dy(kBottomBarHeight - kLineHeight));
    bottom->addChild(bottomLine, 2);
    auto back =
        tap::area(Size(width, dy(kBottomBarHeight - kLineHeight)), [this] { tapCancelInMoneyTemplate(); });
    bottom->addChild(back, 1);
    lblTemplateBack = Label::createWithTTF("", theme::FontCond, dy(48));
    lblTemplateBack->setPosition(width / 2, dy(kBottomBarHeight - kLineHeight) / 2);
    back->addChild(lblTemplateBack, 2);
}

// Brings the whole screen in line with DataManager, and runs again when templates arrive. The
// working template is chosen first, since every layer below draws from it; counts entered but not
// saved are replaced by those of the selected template.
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
            // The keypad's placeholder shows the count that stays if nothing is typed, so it has
            // to follow the new template. Digits already typed are kept.
            inputKeyboard->setPlaceHolder(std::to_string(editedMoney->count));
        }
    }
    updateTopLayers();
    updateBottomLayers();
    updateMoneyLayers();
    updateMoneyTemplateLayers();
}

// Works on a copy, so counts changed on this screen do not reach the stored template until it is
// saved. No source gives an empty count.
void GetBackMoneyViewController::chooseWorkingTemplateFrom(MoneyTemplateObject* source) {
    workingTemplate =
        source ? DataManager::getCopyMoneyTemplateObject(source) : DataManager::getEmptyMoneyTemplateObject();
    // A template always carries every denomination, so the lists sent hold fifteen counts.
    if (workingTemplate->moneyObjects.size() != ENUM_MONEY_TYPE_COUNT) {
        // Starts from a template with every denomination and puts the known counts over it, so a
        // missing one stays at its empty value.
        auto complete = DataManager::getEmptyMoneyTemplateObject();
        complete->templateId = workingTemplate->templateId;
        for (MoneyObject* money : workingTemplate->moneyObjects) {
            // The type is used as an index just below, so entries outside the enum's range are
            // left out.
            if (money->moneyType >= 0 && money->moneyType < ENUM_MONEY_TYPE_COUNT) {
                complete->moneyObjects.storage()[money->moneyType] =
                    DataManager::getNewMoneyObject(money->moneyType, money->count);
            }
        }
        workingTemplate = complete;
    }
    // The source's own totals are not relied on; they are worked out again from the pieces.
    recountTotals(workingTemplate.get());
}

// Finds a denomination by its type, not by its place in the list. The pointer belongs to the
// current workingTemplate, so it has to be looked up again whenever that is replaced.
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

void GetBackMoneyViewController::updateTopLayers() {
    lblHeader->setString(localized(
        mode == ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE ? "header_setting" : "header_money_get_back_initial"));
}

void GetBackMoneyViewController::updateBottomLayers() {
    lblExit->setString(localized("btn_exit"));
    lblOk->setString(localized(mode == ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE ? "btn_save" : "btn_enter"));
    lblDefaultInit->setString(localized("btn_default_init"));
}

// Redraws counts and total from workingTemplate. Denominations with pieces show in green and the
// rest as a white 0, so the filled ones stand out.
void GetBackMoneyViewController::updateMoneyLayers() {
    for (MoneyButton& entry : moneyButtons) {
        MoneyObject* money = moneyObjectOf(entry.type);
        int count = money ? money->count : 0;
        if (count < 1) {
            entry.count->setString("0");
            entry.count->setColor(Color3B::WHITE);
        } else {
            entry.count->setString(std::to_string(count));
            entry.count->setColor(theme::AccentGreen);
        }
    }
    lblTotal->setString(totalText(workingTemplate->totalMoney));
    // Compared in cents, so a tiny remainder in the double does not colour a total that reads as
    // zero.
    lblTotal->setColor(Money::toCents(workingTemplate->totalMoney) > 0 ? theme::AccentGreen : Color3B::WHITE);
}

void GetBackMoneyViewController::updateMoneyTemplateLayers() {
    // The screen can be refreshed before the chooser exists; its labels are created together with
    // the sheet, so without the sheet there is nothing to fill.
    if (!templateSheet) {
        return;
    }
    lblTemplateHeader->setString(localized("header_default_init"));
    lblCheckbox->setString(localized("btn_setting"));
    lblTemplateBack->setString(localized("btn_back"));
    checkboxIcon->setTexture(templateCheckboxOn ? kCheckboxOn : kCheckboxOff);
    int selected = DataManager::getInstance()->selectedMoneyTemplateIndex;
    for (int i = 0; i < DataManager::kMoneyTemplateCount; ++i) {
        // A template that is absent from the list or null shows as 0, so each button has an
        // amount.
        double amount = std::size_t(i) < templates.size() && templates[i] ? templates[i]->totalMoney : 0;
        templateLabels[i]->setString(NativeUtils::currencyWithFullFormat(amount));
        // The highlight follows DataManager's selection, which may differ from what is on the
        // buttons since the last showing.
        templateButtons[i]->setColor(i == selected ? theme::AccentGreen : theme::LightGrey);
    }
}

// --- Requests ---

executor::CashCountValues GetBackMoneyViewController::cashCountParams() {
    // The totals always follow the pieces, so what is recorded is what the drawer holds.
    recountTotals(workingTemplate.get());
    executor::CashCountValues count;
    for (int type = 0; type < ENUM_MONEY_TYPE_COUNT; ++type) {
        // Looked up by type, so each count lands in the place of its own denomination whatever the
        // order of the template's list. A missing one is sent as "0".
        MoneyObject* money = moneyObjectOf(static_cast<ENUM_MONEY_TYPE>(type));
        count.pieces[static_cast<std::size_t>(type)] = std::to_string(money ? money->count : 0);
    }
    count.totalPieces = std::to_string(workingTemplate->totalNumbers);
    count.total = Money::format2(workingTemplate->totalMoney);
    return count;
}

// Puts each loaded row in its place in DataManager's list and then refreshes the screen. Places
// without a row keep what they had, and an empty answer still leads to the refresh.
void GetBackMoneyViewController::handleTemplates(const Rows& rows) {
    DataManager* data = DataManager::getInstance();
    for (const Row& row : rows) {
        int offset = leadingInteger(row, "offset");
        // The stored offset counts from 1: offset 1 goes to index 0. A row without a usable offset
        // reads as 0 and is skipped, as is one beyond the list.
        if (offset < 1 || offset > DataManager::kMoneyTemplateCount ||
            std::size_t(offset) > data->moneyTemplates.size()) {
            continue;
        }
        data->moneyTemplates.storage()[offset - 1] = templateFromRow(row);
    }
    loadInterface();
}

// Handles both outcomes of a save, since the failure callback passes an empty list. It works on
// the copy taken when the request was built, so neither a count nor a selection changed meanwhile
// ends up in the wrong template.
void GetBackMoneyViewController::handleSavedTemplate(const Rows& rows) {
    DataManager* data = DataManager::getInstance();
    RefPtr<MoneyTemplateObject> saved = savingTemplate ? savingTemplate : workingTemplate;
    int index = savingTemplate ? savingTemplateIndex : data->selectedMoneyTemplateIndex;
    // Cleared before the first way out, so a failed save leaves no copy behind for the next
    // answer.
    savingTemplate = nullptr;
    savingTemplateIndex = -1;
    if (rows.empty()) {
        OAPopup::showNotice("notification_update_database_failed");
        return;
    }
    // A template written for the first time gets its row's id.
    auto id = rows.front().find("id");
    // An answer without an id, or with an empty one, leaves the template the id it already had.
    if (id != rows.front().end() && !id->second.empty()) {
        saved->templateId = id->second;
    }
    if (index >= 0 && std::size_t(index) < data->moneyTemplates.size()) {
        data->moneyTemplates.storage()[index] = saved;
    }
    templates = data->moneyTemplates;
    // The waiter goes on from the saved template, unless another one was chosen meanwhile.
    if (index == data->selectedMoneyTemplateIndex) {
        // Copied again, because `saved` now sits in the shared list and further typing must not
        // change it there.
        workingTemplate = DataManager::getCopyMoneyTemplateObject(saved.get());
    }
    // Opens the chooser so that the new amount is seen on its button.
    showTemplateChooser();
}

void GetBackMoneyViewController::handleRecordedCash(const Rows& rows) {
    // An empty answer means nothing was recorded: the waiter stays here with the counts intact and
    // can try again.
    if (rows.empty()) {
        OAPopup::showNotice("notification_update_database_failed");
        return;
    }
    DataManager::getInstance()->openingCash = workingTemplate->totalMoney;
    Navigator::get().showTableOverview();
}

// --- Taps ---

void GetBackMoneyViewController::tapCancel() {
    // Leaving the count signs the waiter out: the next sign-in starts from nobody.
    DataManager::getInstance()->clearSignedInUser();
    // Goes to the sign-in screen and not back, whichever mode the screen is in.
    Navigator::get().showSignIn();
}

// The one confirm button for both modes. A template may be saved with a total of zero, while
// opening cash must be more than zero. The in-flight check keeps a second tap from sending the
// same count twice.
void GetBackMoneyViewController::tapOk() {
    if (isRequestInFlight()) {
        return;
    }
    if (mode == ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE) {
        executeQueryType(QueryType::SaveTemplate);
        return;
    }
    // Recounted before the test, so it judges the pieces themselves and not a total carried along
    // by the keypad.
    recountTotals(workingTemplate.get());
    if (Money::toCents(workingTemplate->totalMoney) <= 0) {
        OAPopup::showNotice("notification_update_money_default_init_failed");
        return;
    }
    executeQueryType(QueryType::RecordOpeningCash);
}

// Opens the keypad for one denomination. editedMoney has to be set first, as showInputKeyboard
// takes the placeholder from it; the count itself stays unchanged until Enter.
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

// Counts on from another template. The selection is stored first because getSelectedMoneyTemplate
// reads it back, and counts not saved before are given up for those of the chosen template.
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

// Closes the chooser without touching the selection or the counts. The checkbox still applies, so
// this can also switch between saving a template and entering the opening cash.
void GetBackMoneyViewController::tapCancelInMoneyTemplate() {
    mode = templateCheckboxOn ? ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE : ENUM_GET_BACK_MONEY_TYPE_INIT;
    hideTemplateChooser();
    updateTopLayers();
    updateBottomLayers();
}

void GetBackMoneyViewController::tapCheckbox() {
    // Only the flag and the picture change now; the mode follows when the chooser closes, by
    // either route.
    templateCheckboxOn = !templateCheckboxOn;
    checkboxIcon->setTexture(templateCheckboxOn ? kCheckboxOn : kCheckboxOff);
}

// --- Count keypad ---

void GetBackMoneyViewController::showInputKeyboard() {
    char title[256];
    std::snprintf(title, sizeof title, "%s:", localized("lbl_quantity").c_str());
    lblInputTitle->setString(title);
    inputKeyboard->setInputText("");
    // The field starts empty with the present count behind it as a placeholder, so confirming
    // without typing keeps that count.
    inputKeyboard->setPlaceHolder(std::to_string(editedMoney ? editedMoney->count : 0));
    inputSheet->show();
}

// Forgets the edited denomination as well as the digits. loadInterface takes a set editedMoney to
// mean that the keypad is open, so it must not outlast the sheet.
void GetBackMoneyViewController::hideInputKeyboard() {
    editedMoney = nullptr;
    editedCountLabel = nullptr;
    typedCount.clear();
    inputSheet->hide(ModalSheet::Animated::Yes);
}

void GetBackMoneyViewController::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view,
                                                                   const std::string& key) {
    // Accepts single digits only, so a key with a longer text or a decimal sign has no effect.
    // Further digits are ignored once the limit is reached.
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

// Takes the typed count into the working template, then closes the keypad. The new number replaces
// the old one; it is not added to it.
void GetBackMoneyViewController::onTapEnterInputKeyboardViewCallback(InputKeyboardView*) {
    // No digits means no change. To bring a count to nothing the waiter has to type a 0.
    if (typedCount.empty() || !editedMoney) {
        hideInputKeyboard();
        return;
    }
    int newCount = std::max(0, std::atoi(typedCount.c_str()));
    // The totals move by the difference instead of being added up anew: going from 5 to 8 pieces
    // of 0.50 gives a delta of 3 and raises the total by 1.50. It has to be taken before the count
    // is overwritten.
    int delta = newCount - editedMoney->count;
    editedMoney->count = newCount;
    editedMoney->totalValue = Money::roundCents(editedMoney->unitValue * newCount);
    workingTemplate->totalNumbers += delta;
    // Rounded to cents after each step so that small errors of the doubles do not build up over
    // many entries.
    workingTemplate->totalMoney =
        Money::roundCents(workingTemplate->totalMoney + delta * editedMoney->unitValue);
    updateMoneyLayers();
    hideInputKeyboard();
}

void GetBackMoneyViewController::showTemplateChooser() {
    // Refreshed before showing, so amounts, selection and checkbox are current when the sheet
    // appears.
    updateMoneyTemplateLayers();
    templateSheet->show();
}

void GetBackMoneyViewController::hideTemplateChooser() {
    templateSheet->hide(ModalSheet::Animated::No);
}
