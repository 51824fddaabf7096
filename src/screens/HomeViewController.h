#pragma once

#include "app/BaseViewController.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "objects/DBConfigurationObject.h"
#include "ui/KeyboardView.h"

#include <string>
#include <vector>

// The sign-in screen, the first screen of every run and the one a waiter returns to on signing
// out. The waiter types a personal numeric code on the keypad; the screen finds the user by the
// MD5 digest of that code, loads the user's identity, opening cash and permissions into
// DataManager, reads the restaurant's configuration and then replaces itself with the cash count
// (opening cash not yet counted) or the table overview.
//
// The typed code never leaves the tablet: only its hex digest is compared in the statement.
enum class HomeQueryType { None, UserLookup, ConfigurationLoad };

class HomeViewController : public RequestViewController<HomeQueryType>, public KeyboardViewDelegate {
public:
    static constexpr std::size_t kMaxPasswordLength = 9;
    static constexpr const char* kVersion = "1.0.0";
    // How long a sign-in waits for the server before the screen says that it is working.
    static constexpr float kBusySignDelay = 0.2f;
    static constexpr const char* kBusyKey = "HomeViewController.busy";

    static engine::RefPtr<engine::Scene> createScene();

    // The restaurant's configuration as the last sign-in read it: the order keypad's command
    // captions in the order the database returned them.
    static DBConfigurationObject* getConfiguration();

    // Lower-case hex MD5 of `text`, as MySQL's md5() gives it.
    static std::string md5Hex(const std::string& text);

    // KeyboardViewDelegate
    void onTapKeyKeyboardViewCallback(KeyboardView* keyboard, const std::string& key) override;
    void onTapDeleteKeyboardViewCallback(KeyboardView* keyboard) override;
    void onTapEnterKeyboardViewCallback(KeyboardView* keyboard) override;

    void tapExit();
    void tapSetting();
    void tapSupport();

    void updateLblInputPassword();
    void updateBottomLayers();

    // Read by tests and the automation driver.
    const std::string& getTypedPassword() const { return typedPassword; }
    engine::Label* getPasswordLabel() const { return lblInputPassword.get(); }
    // The captions under exit, settings and support.
    std::vector<engine::Label*> getCaptionLabels() const {
        return {lblExit.get(), lblSetting.get(), lblSupport.get()};
    }
    KeyboardView* getKeyboard() const { return keyboard.get(); }
    engine::Label* getBusyLabel() const { return lblBusy.get(); }

protected:
    HomeViewController() = default;
    friend class engine::Node;

    bool init() override;
    void loadInterface() override;

private:
    std::vector<std::string> userLookupParams();
    void handleUserLookup(const engine::Rows& rows);
    void handleConfiguration(const engine::Rows& rows);
    engine::RefPtr<engine::Label> makeCaption(engine::ImageButton* button);
    void watchSignIn();

    std::string typedPassword;

    engine::RefPtr<engine::Label> lblInputPassword;
    engine::RefPtr<engine::Label> lblVersion;
    engine::RefPtr<engine::Label> lblBusy;
    float busyWaited = 0;
    engine::RefPtr<KeyboardView> keyboard;
    engine::RefPtr<engine::ImageButton> btnExit;
    engine::RefPtr<engine::ImageButton> btnSetting;
    engine::RefPtr<engine::ImageButton> btnSupport;
    engine::RefPtr<engine::Label> lblExit;
    engine::RefPtr<engine::Label> lblSetting;
    engine::RefPtr<engine::Label> lblSupport;
};
