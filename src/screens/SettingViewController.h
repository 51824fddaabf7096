#pragma once

#include "app/BaseViewController.h"
#include "data/DataManager.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "objects/SettingObject.h"
#include "ui/InputKeyboardView.h"
#include "ui/KeypadSheet.h"
#include "ui/ModalSheet.h"
#include "ui/OATablePopup.h"

#include <string>
#include <vector>

// What a settings tile opens.
enum ENUM_SETTING_TYPE {
    ENUM_SETTING_TYPE_LANGUAGE = 0,
    ENUM_SETTING_TYPE_MENU_MANAGER = 1,
    ENUM_SETTING_TYPE_ORDER_SEQUENCE_TITLE_MANAGER = 2,
    ENUM_SETTING_TYPE_INDEX_TABLET = 3,
    ENUM_SETTING_TYPE_CONNECT_SERVER = 4,
    ENUM_SETTING_TYPE_GENERAL_MANAGER = 5,
};

enum class SettingQueryType { None, UserLookup, ConfigurationLoad };

// The entry to the tablet's administration, opened from the sign-in screen with the code typed
// there. Anybody may switch the language. The holder of the service code, or a manager (a user
// whose row grants the whole-system right), also gets the menu manager, the course titles, the
// tablet number and the server connection; the options and permissions tile needs the
// device-configuration right, the manager's right or the service code.
//
// Looking the code up signs nobody in: it fills only the identity, rights and options that the
// administration screens read, keeps the sign-in digest empty, and leaving the screen puts back
// the sign-in state it found, so no right of the settings user stays behind for the next waiter.
// The service code is checked against its digest in the installation settings and asks no
// database, so a tablet with a wrong server address can still be reached.
class SettingViewController : public RequestViewController<SettingQueryType>,
                              public OATablePopupDelegate,
                              public InputKeyboardViewDelegate,
                              public engine::ListViewDataSource,
                              public engine::ListViewDelegate {
public:
    static constexpr int kTileColumns = 3;
    static constexpr int kTileRows = 5;

    static engine::RefPtr<engine::Scene> createScene(const std::string& typedPassword);

    void tapBack();
    void tapLanguage();
    void tapMenuManager();
    void tapOrderSequenceTitleManager();
    void tapIndexTablet();
    void tapServerConnection();
    void tapGeneralManager();
    void tapDismissInputKeyboard();

    void checkToUpdateSettingObjects();
    void updateSettingLayers();
    void updateTopLayers();
    void updateBottomLayers();

    // OATablePopupDelegate: the language chooser.
    void onTapDismissOATablePopupCallback(OATablePopup* popup) override;
    void onTapCellOATablePopupCallback(OATablePopup* popup, int index) override;

    // InputKeyboardViewDelegate: the tablet number keypad.
    void onTapKeyInputKeyboardViewCallback(InputKeyboardView* view, const std::string& key) override;
    void onTapDeleteInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapClearInputKeyboardViewCallback(InputKeyboardView* view) override;
    void onTapEnterInputKeyboardViewCallback(InputKeyboardView* view) override;

    // The tile grid: always five rows of three; row p of the list shows grid row (4 - p).
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // Read by tests.
    bool getHasServiceAccess() const { return hasServiceAccess; }
    bool getManagerAccess() const { return managerAccess; }
    bool getDeviceConfigAccess() const { return deviceConfigAccess; }
    const engine::RefVector<SettingObject>& getSettingObjects() const { return settingObjects; }
    OATablePopup* getLanguagePopup() const { return languagePopup.get(); }
    bool isInputKeyboardShown() const { return inputSheet && inputSheet->isShown(); }
    InputKeyboardView* getInputKeyboard() const { return inputKeyboard; }
    engine::Label* getInputTitleLabel() const { return lblInputTitle; }
    engine::Label* getHeaderLabel() const { return lblHeader.get(); }
    engine::ListView* getTileList() const { return tileList.get(); }
    float getTabletIndex() const { return tabletIndex; }

protected:
    SettingViewController() = default;
    friend class engine::Node;

    bool init(const std::string& typedText);
    void initData() override;
    void initInterface() override;
    void loadInterface() override;

private:
    std::vector<std::string> userLookupParams() const;
    void handleUserLookup(const engine::Rows& rows);
    void handleConfiguration(const engine::Rows& rows);
    void runSetting(int settingType);
    void openAdministration(bool opened);
    void checkToInitInputKeyboardInterface();
    void showInputKeyboardInterface(const std::string& title, const std::string& text,
                                    const std::string& placeholder);
    void hideInputKeyboardInterface(ModalSheet::Animated animated);

    std::string typedPassword;
    // The sign-in state found on entry, put back on leaving.
    DataManager::SignedInUser signedInBefore;
    bool hasServiceAccess = false;
    bool managerAccess = false;
    bool deviceConfigAccess = false;
    engine::RefVector<SettingObject> settingObjects;

    float tileHeight = 0;
    float tileGap = 0;
    engine::RefPtr<engine::Label> lblHeader;
    engine::RefPtr<engine::Label> lblBack;
    engine::RefPtr<engine::ListView> tileList;
    engine::RefPtr<OATablePopup> languagePopup;

    // Tablet number sheet; the entry is empty (0) or the number typed so far.
    engine::RefPtr<KeypadSheet> inputSheet;
    engine::Label* lblInputTitle = nullptr;
    InputKeyboardView* inputKeyboard = nullptr;
    long long typedTabletNumber = 0;
    float tabletIndex = 0;
};
