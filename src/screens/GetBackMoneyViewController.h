#pragma once

#include "app/BaseViewController.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "objects/MoneyTemplateObject.h"
#include "ui/InputKeyboardView.h"
#include "ui/OAButton.h"

#include <array>
#include <string>

// What the cash count screen is doing: counting the opening cash, or editing the chosen template.
enum ENUM_GET_BACK_MONEY_TYPE {
    ENUM_GET_BACK_MONEY_TYPE_INIT = 0,
    ENUM_GET_BACK_MONEY_TYPE_EDIT_TEMPLATE = 1,
};

// The cash count: before the first table of the shift the waiter counts the change money in the
// drawer. The counts start from the cash template this tablet uses (one of four the restaurant
// keeps), each denomination is corrected on a keypad, and the total is recorded as the waiter's
// opening cash; the table overview follows. With the template checkbox ticked the same screen
// overwrites the chosen template with the counted pieces instead.
//
// Totals always follow the pieces: a template's number of pieces and amount are worked out from
// its counts, so what is shown and what is recorded can never disagree with the drawer.
class GetBackMoneyViewController : public BaseViewController, public InputKeyboardViewDelegate {
public:
    enum class QueryType { None, LoadTemplates, RecordOpeningCash, SaveTemplate };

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

    void onFinishExecutingQueryCallback(const engine::Rows& rows) override;
    void onFailConnectingDatabaseCallback(int code, const std::string& message) override;
    void onFailExecutingQueryCallback(int code, const std::string& message) override;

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
    bool isTemplateChooserShown() const { return templateLayer && templateLayer->isVisible(); }
    bool isInputKeyboardShown() const { return inputLayer && inputLayer->isVisible(); }
    const std::string& getTypedCount() const { return typedCount; }
    QueryType getPendingQueryType() const { return pendingQueryType; }
    engine::Label* getCountLabel(ENUM_MONEY_TYPE type) const;
    engine::Label* getTotalLabel() const { return lblTotal.get(); }
    engine::Label* getHeaderLabel() const { return lblHeader.get(); }
    engine::Label* getOkLabel() const { return lblOk.get(); }
    InputKeyboardView* getInputKeyboard() const { return inputKeyboard.get(); }

protected:
    GetBackMoneyViewController() : BaseViewController(SignInRequirement::Required) {}
    friend class engine::Node;

    // The mode is stored before the layout is built.
    bool init(ENUM_GET_BACK_MONEY_TYPE type);
    bool init() override;
    void initData() override;
    void initInterface() override;
    void loadInterface() override;
    void releaseAll() override;

private:
    struct MoneyButton {
        ENUM_MONEY_TYPE type = ENUM_MONEY_TYPE_CENT_1;
        engine::RefPtr<OAButton> button;
        engine::RefPtr<engine::Label> count;
    };

    void executeQueryType(QueryType type);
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
    bool isBusy() const;
    engine::RefPtr<OAButton> makeTapArea(engine::Size size, std::function<void()> action);

    ENUM_GET_BACK_MONEY_TYPE mode = ENUM_GET_BACK_MONEY_TYPE_INIT;
    QueryType pendingQueryType = QueryType::None;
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
    engine::RefPtr<engine::LayerColor> inputLayer;
    engine::RefPtr<engine::Node> inputSheet;
    engine::RefPtr<engine::Label> lblInputTitle;
    engine::RefPtr<InputKeyboardView> inputKeyboard;
    float inputSheetHeight = 0;

    // Template chooser.
    engine::RefPtr<engine::LayerColor> templateLayer;
    engine::RefPtr<engine::Label> lblTemplateHeader;
    std::array<engine::RefPtr<OAButton>, 4> templateButtons;
    std::array<engine::RefPtr<engine::Label>, 4> templateLabels;
    engine::RefPtr<engine::Sprite> checkboxIcon;
    engine::RefPtr<engine::Label> lblCheckbox;
    engine::RefPtr<engine::Label> lblTemplateBack;
};
