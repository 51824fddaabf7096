#pragma once

#include "app/BaseViewController.h"
#include "app/ScreenArguments.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "executor/OperationParameters.h"
#include "objects/MoneyTemplateObject.h"
#include "ui/InputKeyboardView.h"
#include "ui/ModalSheet.h"
#include "ui/OAButton.h"

#include <array>
#include <string>
#include <vector>

enum class GetBackMoneyQueryType { None, LoadTemplates, RecordOpeningCash, SaveTemplate };

// The cash count: before the first table of the shift the waiter counts the change money in the
// drawer. The counts start from the cash template this tablet uses (one of four the restaurant
// keeps), each denomination is corrected on a keypad, and the total is recorded as the waiter's
// opening cash; the table overview follows. With the template checkbox ticked the same screen
// overwrites the chosen template with the counted pieces instead.
//
// Totals always follow the pieces: a template's number of pieces and amount are worked out from
// its counts, so what is shown and what is recorded can never disagree with the drawer.
class GetBackMoneyViewController : public RequestViewController<GetBackMoneyQueryType>,
                                   public InputKeyboardViewDelegate {
public:
    // Denominations with a button, in the order they are laid out: the coins in two rows of four,
    // then the notes in three rows of two. The 500-euro note is counted but has no button.
    static constexpr std::size_t kButtonCount = 14;
    // Longest count the keypad takes, in digits.
    static constexpr std::size_t kMaxCountDigits = 5;

    static engine::RefPtr<engine::Scene>
    createScene(ENUM_GET_BACK_MONEY_TYPE type = ENUM_GET_BACK_MONEY_TYPE_INIT);

    // The `users_tienbandau_template` column holding the pieces of `type`.
    static std::string columnOf(ENUM_MONEY_TYPE type);
    // A template from one `users_tienbandau_template` row; a missing count is 0 pieces.
    static engine::RefPtr<MoneyTemplateObject> templateFromRow(const engine::Row& row);
    // Sets the number of pieces and the amount from the counts.
    static void recountTotals(MoneyTemplateObject* moneyTemplate);

    // InputKeyboardViewDelegate: the count keypad.
    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) override;
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) override;

    void tapCancel();
    void tapOk();
    void tapMoneyObject(ENUM_MONEY_TYPE type);
    void tapMoneyTemplate();
    void tapMoneyTemplateObject(int index);
    void tapCancelInMoneyTemplate();
    void tapCheckbox();
    void tapDismissInputKeyboard();

    void updateTopLayers();
    void updateBottomLayers();
    void updateMoneyLayers();
    void updateMoneyTemplateLayers();

    // Read by tests.
    ENUM_GET_BACK_MONEY_TYPE getMode() const { return mode; }
    MoneyTemplateObject* getWorkingTemplate() const { return workingTemplate.get(); }
    const engine::RefVector<MoneyTemplateObject>& getTemplates() const { return templates; }
    bool isTemplateCheckboxOn() const { return templateCheckboxOn; }
    bool isTemplateChooserShown() const { return templateSheet && templateSheet->isShown(); }
    bool isInputKeyboardShown() const { return inputSheet && inputSheet->isShown(); }
    const std::string& getTypedCount() const { return typedCount; }
    engine::Label* getCountLabel(ENUM_MONEY_TYPE type) const;
    engine::Label* getTotalLabel() const { return lblTotal.get(); }
    engine::Label* getHeaderLabel() const { return lblHeader.get(); }
    engine::Label* getOkLabel() const { return lblOk.get(); }
    InputKeyboardView* getInputKeyboard() const { return inputKeyboard.get(); }

protected:
    GetBackMoneyViewController() : RequestViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    // The mode is stored before the layout is built.
    bool init(ENUM_GET_BACK_MONEY_TYPE type);
    bool init() override;
    void initData() override;
    void initInterface() override;
    void loadInterface() override;

private:
    struct MoneyButton {
        ENUM_MONEY_TYPE type = ENUM_MONEY_TYPE_CENT_1;
        engine::RefPtr<OAButton> button;
        engine::RefPtr<engine::Label> count;
    };

    // The pieces counted and their totals, as a cash count request carries them.
    executor::CashCountValues cashCountParams();
    void handleTemplates(const engine::Rows& rows);
    void handleSavedTemplate(const engine::Rows& rows);
    void handleRecordedCash(const engine::Rows& rows);
    void buildMoneyButtons(engine::Node* area, float areaHeight);
    void buildInputInterface();
    void buildTemplateInterface();
    void showInputKeyboard();
    void hideInputKeyboard();
    void showTemplateChooser();
    void hideTemplateChooser();
    void chooseWorkingTemplateFrom(MoneyTemplateObject* source);
    MoneyObject* moneyObjectOf(ENUM_MONEY_TYPE type) const;

    ENUM_GET_BACK_MONEY_TYPE mode = ENUM_GET_BACK_MONEY_TYPE_INIT;
    engine::RefPtr<MoneyTemplateObject> workingTemplate;
    engine::RefVector<MoneyTemplateObject> templates;
    bool templateCheckboxOn = false;
    // The denomination the keypad is changing and the digits typed so far.
    engine::RefPtr<MoneyObject> editedMoney;
    engine::RefPtr<engine::Label> editedCountLabel;
    std::string typedCount;
    // The copy sent to be saved as a template, and its position, until the answer arrives.
    engine::RefPtr<MoneyTemplateObject> savingTemplate;
    int savingTemplateIndex = -1;

    std::array<MoneyButton, kButtonCount> moneyButtons;
    engine::RefPtr<engine::Label> lblHeader;
    engine::RefPtr<engine::Label> lblTotal;
    engine::RefPtr<engine::Label> lblDefaultInit;
    engine::RefPtr<engine::Label> lblSumCaption;
    engine::RefPtr<engine::Label> lblExit;
    engine::RefPtr<engine::Label> lblOk;

    // Count keypad sheet.
    engine::RefPtr<ModalSheet> inputSheet;
    engine::RefPtr<engine::Label> lblInputTitle;
    engine::RefPtr<InputKeyboardView> inputKeyboard;

    // Template chooser.
    engine::RefPtr<ModalSheet> templateSheet;
    engine::RefPtr<engine::Label> lblTemplateHeader;
    std::array<engine::RefPtr<OAButton>, 4> templateButtons;
    std::array<engine::RefPtr<engine::Label>, 4> templateLabels;
    engine::RefPtr<engine::Sprite> checkboxIcon;
    engine::RefPtr<engine::Label> lblCheckbox;
    engine::RefPtr<engine::Label> lblTemplateBack;
};
