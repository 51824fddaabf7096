/*
 * Builds a screen of five amount rows and lets one of them be changed through a keypad sheet.
 * LoadValues fills the shared list in DataManager and redraws the fields; StoreValue sends one
 * amount, and handleStored copies it into the list and the field after the answer. From the tap on
 * a field until that answer, selectedValue and selectedField hold the row being edited. The keypad
 * callbacks build the amount in typedCents, and Enter copies it to enteredCents for sending. A
 * store that succeeds, fails or cannot start clears the selection.
 */
#include "screens/GutscheinViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/SettingsStatements.h"
#include "engine/Director.h"
#include "executor/OperationParameters.h"
#include "objects/Money.h"
#include "ui/OAPopup.h"
#include "ui/Theme.h"
#include "utils/NativeUtils.h"

#include <cstdio>

using namespace engine;

namespace {

// Both back button coordinates go to addBarButton unscaled, unlike the other constants here, which
// init runs through dx() or dy().
constexpr float kBackX = 71;
constexpr float kBackY = 65;
constexpr float kHeaderFontSize = 44;
// The five rows: their centres below the top bar, the caption ending at kCaptionRight, the field
// to its right.
constexpr float kRowCentres[GutscheinViewController::kValueCount] = {196, 326, 456, 586, 716};
constexpr float kCaptionFontSize = 40;
constexpr float kCaptionRight = 184;
constexpr float kFieldX = 200;
constexpr float kFieldWidth = 420;
constexpr float kFieldHeight = 95;
constexpr float kFieldFontSize = 50;
constexpr float kFieldMargin = 20;
// Handed to the fields at creation. A row for which the list has no entry gets no other text,
// because updateGutscheinAndRestaurantCheckLayers stops at the shorter of the two.
constexpr const char* kPlaceholders[GutscheinViewController::kValueCount] = {"2.50", "5.00", "10.00", "20.00",
                                                                             "40.00"};
// The amount keypad sheet: a title bar over the entry keypad.

std::string valueCaption(int position) {
    char caption[32];
    std::snprintf(caption, sizeof caption, "Value %i:", position);
    return caption;
}

// Used for the keypad entry and for the amount sent, so the database receives the same form the
// waiter saw.
std::string centsText(std::int64_t cents) {
    return Money::format2(Money::fromCents(cents));
}

} // namespace

RefPtr<Scene> GutscheinViewController::createScene(ENUM_GUTSCHEIN_TYPE type) {
    return wrapInScene(createWith<GutscheinViewController>(type));
}

// Returns the live list inside DataManager, not a copy, so what handleStored writes is seen by the
// other users of that list. A type other than GUTSCHEIN_RESTAURANT_CHECK selects the voucher
// values.
RefVector<GutscheinObject>& GutscheinViewController::editedValues() const {
    DataManager* data = DataManager::getInstance();
    return type == GUTSCHEIN_RESTAURANT_CHECK ? data->restaurantCheckValues : data->gutscheinValues;
}

bool GutscheinViewController::init(ENUM_GUTSCHEIN_TYPE valueType) {
    if (!BaseViewController::init()) {
        return false;
    }
    type = valueType;
    // The parameter lambdas read the members when a request is executed, not now, so storeParams
    // sees the selection and amount of that moment. The empty last handler of LoadValues leaves
    // the fields showing what they had.
    declareRequests({
        {QueryType::LoadValues,
         {DatabaseUtils::QUERY_TYPE_SELECT, [] { return SettingsStatements::voucherValues(); },
          [this](const Rows& rows) { handleValues(rows); }, [] {}}},
        {QueryType::StoreValue,
         {DatabaseUtils::QUERY_TYPE_SAVE_VOUCHER_VALUE, [this] { return storeParams(); },
          [this](const Rows& rows) { handleStored(rows); },
          [this] {
              // The field and the stored amount keep their old value.
              forgetSelection();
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
    // loadInterface writes to the button's caption without a null check, so init gives up when
    // there is no button.
    if (!back.button) {
        return false;
    }
    lblBack = back.caption;

    // Rows are measured downwards from the lower edge of the top bar while y grows upwards, hence
    // the subtraction: the first centre lies dy(196) below the bar, the second dy(326).
    const float barBottom = height - dy(theme::TopBarHeight);
    for (int i = 0; i < kValueCount; ++i) {
        const float centreY = barBottom - dy(kRowCentres[i]);
        auto caption = Label::createWithTTF(valueCaption(i + 1), theme::FontCond, dy(kCaptionFontSize));
        caption->setColor(theme::Black);
        // Anchored at its right edge, so captions of different widths all end at 184 and leave 16
        // design units before the field at 200.
        caption->setAnchorPoint({1, 0.5f});
        caption->setPosition(dx(kCaptionRight), centreY);
        addChild(caption, 1);

        auto field = OATextField::create(Size(dx(kFieldWidth), dy(kFieldHeight)), kPlaceholders[i],
                                         theme::FontCond, dy(kFieldFontSize));
        if (!field) {
            return false;
        }
        field->setColor(theme::LightGrey);
        field->setTextColor(Color4B(theme::Black, 255));
        field->setHorizontalAlignment(TextHAlignment::Left);
        field->setMarginLeft(dx(kFieldMargin));
        field->enableWrap(false);
        // Amounts come from the keypad only.
        field->keyboardEnabled = false;
        // The row's centre minus half the field's height: 95 / 2 puts the position 47.5 design
        // units below the centre.
        field->setPosition(dx(kFieldX), centreY - dy(kFieldHeight) / 2);
        // The callback is stored in the field itself, so it captures a plain pointer; capturing
        // the counted one would make the field keep itself alive.
        OATextField* raw = field.get();
        field->tapCallback = [this, raw] { tapTextField(raw); };
        addChild(field, 1);
        valueFields[static_cast<std::size_t>(i)] = field;
    }
    return true;
}

void GutscheinViewController::initInterface() {
    checkToInitInputKeyboardInterface();
}

void GutscheinViewController::loadData() {
    executeQueryType(QueryType::LoadValues);
}

// Draws whatever the list holds at this moment; handleValues draws the amounts again once
// LoadValues has answered.
void GutscheinViewController::loadInterface() {
    updateTopLayers();
    updateGutscheinAndRestaurantCheckLayers();
    lblBack->setString(localized("btn_back"));
}

void GutscheinViewController::releaseAll() {
    RequestViewController::releaseAll();
    forgetSelection();
}

// Only a store has a selection waiting for its answer; a failed load has nothing to undo.
void GutscheinViewController::onQueryFailed(QueryType failed) {
    if (failed == QueryType::StoreValue) {
        forgetSelection();
    }
}

void GutscheinViewController::forgetSelection() {
    selectedValue = nullptr;
    selectedField = nullptr;
}

void GutscheinViewController::updateTopLayers() {
    lblHeader->setString(
        localized(type == GUTSCHEIN_RESTAURANT_CHECK ? "header_restaurant_check" : "header_gutschein"));
}

// With three entries in the list, fields 0 to 2 are written and 3 and 4 stay as they are; an empty
// list changes nothing.
void GutscheinViewController::updateGutscheinAndRestaurantCheckLayers() {
    const RefVector<GutscheinObject>& values = editedValues();
    for (std::size_t i = 0; i < valueFields.size() && i < values.size(); ++i) {
        valueFields[i]->setString(NativeUtils::currencyWithFullFormat(values[i]->value));
    }
}

void GutscheinViewController::handleValues(const Rows& rows) {
    DataManager* data = DataManager::getInstance();
    for (const Row& row : rows) {
        data->applyConfigurationValue(row);
    }
    updateGutscheinAndRestaurantCheckLayers();
}

void GutscheinViewController::tapBack() {
    Navigator::get().back();
}

// --- Choosing a value ---

void GutscheinViewController::tapTextField(OATextField* field) {
    // The field has played the click.
    const RefVector<GutscheinObject>& values = editedValues();
    int position = -1;
    for (std::size_t i = 0; i < valueFields.size(); ++i) {
        if (valueFields[i].get() == field) {
            position = static_cast<int>(i);
        }
    }
    // A field past the end of the loaded list has no value behind it, so tapping it opens nothing.
    if (position < 0 || static_cast<std::size_t>(position) >= values.size()) {
        return;
    }
    // selectedValue holds a counted reference, so the object survives a reload of the list.
    // selectedField is a plain pointer to a field that valueFields owns.
    selectedValue = values[static_cast<std::size_t>(position)];
    selectedField = field;
    // Has to come before the sheet is shown: it resets typedCents, so digits typed for another row
    // do not carry over, and it prepares inputSheet, which is then used without a null check.
    checkToInitInputKeyboardInterface();
    char title[32];
    std::snprintf(title, sizeof title, "Value %i:", position + 1);
    // The current amount is only the placeholder and the entry starts empty, so Enter without
    // typing keeps the stored amount.
    showInputKeyboardInterface(title, "", Money::format2(selectedValue->value));
}

// --- The amount keypad ---

void GutscheinViewController::checkToInitInputKeyboardInterface() {
    // -1 marks an empty entry and differs from 0, which is what typing a single 0 gives.
    typedCents = -1;
    inputKeyboard = KeypadSheet::prepare<InputKeyboardView>(this, inputSheet, this, "",
                                                            [this] { tapDismissInputKeyboard(); });
    lblInputTitle = inputSheet ? inputSheet->getTitleLabel() : nullptr;
}

void GutscheinViewController::showInputKeyboardInterface(const std::string& title, const std::string& entry,
                                                         const std::string& placeholder) {
    inputSheet->show(title, entry, placeholder);
}

void GutscheinViewController::hideInputKeyboardInterface(ModalSheet::Animated animated) {
    if (inputSheet) {
        inputSheet->hide(animated);
    }
}

// Leaves typedCents and the selection as they are; opening a row overwrites both.
void GutscheinViewController::tapDismissInputKeyboard() {
    hideInputKeyboardInterface(ModalSheet::Animated::Yes);
}

void GutscheinViewController::showEntry(InputKeyboardView* view) {
    view->setInputText(typedCents < 0 ? std::string() : centsText(typedCents));
}

void GutscheinViewController::onTapKeyInputKeyboardViewCallback(InputKeyboardView* view,
                                                                const std::string& key) {
    // The system keyboard may report a whole piece of text: each digit shifts in from the right.
    bool changed = false;
    for (char c : key) {
        // Other characters are skipped without ending the entry, so "12.50" reads as 1250 cents.
        if (c < '0' || c > '9') {
            continue;
        }
        // Typing 2, 5, 0 runs through 2, 25 and 250 cents, that is 2.50.
        const std::int64_t current = typedCents < 0 ? 0 : typedCents;
        const std::int64_t next = current * 10 + (c - '0');
        // A digit that would pass the limit is dropped and the entry stays: 12345678 followed by 9
        // would be 123456789, above 99999999. The limit also keeps the multiplication far from
        // overflowing 64 bits.
        if (next > kMaxCents) {
            continue;
        }
        typedCents = next;
        changed = true;
    }
    if (changed) {
        showEntry(view);
    }
}

void GutscheinViewController::onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) {
    // Drops the last digit: 250 becomes 25, then 2, then -1, so the field ends up empty instead of
    // showing a zero amount.
    if (typedCents >= 0) {
        typedCents /= 10;
        if (typedCents < 1) {
            typedCents = -1;
        }
    }
    showEntry(view);
}

void GutscheinViewController::onTapClearInputKeyboardViewCallback(InputKeyboardView* view) {
    typedCents = -1;
    showEntry(view);
}

void GutscheinViewController::onTapEnterInputKeyboardViewCallback(InputKeyboardView*) {
    if (typedCents < 0 || !selectedValue) {
        hideInputKeyboardInterface(ModalSheet::Animated::Yes);
        return;
    }
    if (isRequestInFlight()) {
        // The amounts are still being read; the entry stays for another Enter.
        return;
    }
    // storeParams and handleStored both read enteredCents, so it is set before the request is
    // started.
    enteredCents = typedCents;
    hideInputKeyboardInterface(ModalSheet::Animated::Yes);
    // A request that did not start brings no answer to clear the selection, so that happens here.
    if (!executeQueryType(QueryType::StoreValue)) {
        forgetSelection();
    }
}

std::vector<std::string> GutscheinViewController::storeParams() const {
    if (!selectedValue) {
        return {};
    }
    // The amount is written by the code, never taken from typed text.
    return executor::SaveVoucherValueParameters{.key = selectedValue->valueKey,
                                                .amount = centsText(enteredCents)}
        .values();
}

void GutscheinViewController::handleStored(const Rows&) {
    if (!selectedValue) {
        return;
    }
    // The list may have been read again since the value was chosen: the entry of the same key
    // takes the amount.
    const double amount = Money::fromCents(enteredCents);
    selectedValue->value = amount;
    // If the list still holds the selected object itself, this only writes the same amount again.
    for (GutscheinObject* value : editedValues()) {
        if (value->valueKey == selectedValue->valueKey) {
            value->value = amount;
        }
    }
    if (selectedField) {
        selectedField->setString(NativeUtils::currencyWithFullFormat(amount));
    }
    // Comes last because the steps above still read the selected value and field.
    forgetSelection();
}
