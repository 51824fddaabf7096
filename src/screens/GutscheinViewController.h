#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/GutscheinObject.h"
#include "ui/InputKeyboardView.h"
#include "ui/KeypadSheet.h"
#include "ui/ModalSheet.h"
#include "ui/OATextField.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class GutscheinQueryType { None, LoadValues, StoreValue };

// The five face values of vouchers, or the five of restaurant checks, that the payment offers as
// quick amounts; opened from the options screen. Tapping a value opens the amount keypad; Enter
// stores the typed amount for that value's configuration key in the restaurant database, and
// only once the database has confirmed it does the tablet take it over.
//
// The amounts are read from the restaurant's configuration on every entry, so the screen shows
// what is stored even when nobody's sign-in has read it (the service code).
class GutscheinViewController : public RequestViewController<GutscheinQueryType>,
                                public InputKeyboardViewDelegate {
public:
    static constexpr int kValueCount = 5;
    // The largest amount the keypad takes: 999,999.99.
    static constexpr std::int64_t kMaxCents = 99999999;

    static engine::RefPtr<engine::Scene> createScene(ENUM_GUTSCHEIN_TYPE type);

    void tapBack();
    void tapTextField(OATextField* field);
    void tapDismissInputKeyboard();

    void updateTopLayers();
    void updateGutscheinAndRestaurantCheckLayers();

    // InputKeyboardViewDelegate: the amount keypad, cash-register style.
    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) override;
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) override;

    // Read by tests.
    OATextField* getValueField(int position) const {
        return valueFields[static_cast<std::size_t>(position)].get();
    }
    bool isInputKeyboardShown() const { return inputSheet && inputSheet->isShown(); }
    InputKeyboardView* getInputKeyboard() const { return inputKeyboard; }
    engine::Label* getInputTitleLabel() const { return lblInputTitle; }
    engine::Label* getHeaderLabel() const { return lblHeader.get(); }
    // The list this screen edits (the voucher or the restaurant-check values).
    engine::RefVector<GutscheinObject>& editedValues() const;

protected:
    GutscheinViewController() = default;
    friend class engine::Node;

    bool init(ENUM_GUTSCHEIN_TYPE type);
    void initInterface() override;
    void loadData() override;
    void loadInterface() override;
    void releaseAll() override;
    void onQueryFailed(QueryType type) override;

private:
    std::vector<std::string> storeParams() const;
    void handleValues(const engine::Rows& rows);
    void handleStored(const engine::Rows& rows);
    void forgetSelection();
    void checkToInitInputKeyboardInterface();
    void showInputKeyboardInterface(const std::string& title, const std::string& entry,
                                    const std::string& placeholder);
    void hideInputKeyboardInterface(ModalSheet::Animated animated);
    void showEntry(InputKeyboardView* view);

    ENUM_GUTSCHEIN_TYPE type = GUTSCHEIN_VOUCHER;
    engine::RefPtr<engine::Label> lblHeader;
    engine::RefPtr<engine::Label> lblBack;
    std::array<engine::RefPtr<OATextField>, kValueCount> valueFields;

    // The value being edited and its field; the amount typed (cents, -1 while the entry is empty)
    // and the amount sent.
    engine::RefPtr<GutscheinObject> selectedValue;
    OATextField* selectedField = nullptr;
    std::int64_t typedCents = -1;
    std::int64_t enteredCents = 0;

    engine::RefPtr<KeypadSheet> inputSheet;
    engine::Label* lblInputTitle = nullptr;
    InputKeyboardView* inputKeyboard = nullptr;
};
