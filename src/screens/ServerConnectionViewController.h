#pragma once

#include "app/BaseViewController.h"
#include "engine/Label.h"
#include "engine/ListView.h"
#include "engine/Scene.h"
#include "ui/ConnectKeyboardView.h"
#include "ui/IPRowViewCell.h"
#include "ui/KeypadSheet.h"
#include "ui/ModalSheet.h"

#include <string>

// This screen sends no statements: it only opens connections.
enum class ServerConnectionQueryType { None };

// The database servers this tablet knows, opened from the settings. The waiter adds an address on
// the address keypad, chooses the one the application works with (which tests the connection at
// once: the row's check mark turns green when the server answered) and removes addresses. The list
// and the choice are kept by DataManager; the database layer always connects to the chosen one,
// so the next request goes to the new server.
//
// An address is checked before it is kept: a host name, an IPv4 or an IPv6 address, with an
// optional port; anything else is refused with a message and stays on the keypad to be corrected.
class ServerConnectionViewController : public RequestViewController<ServerConnectionQueryType>,
                                       public ConnectKeyboardViewDelegate,
                                       public IPRowViewCellDelegate,
                                       public engine::ListViewDataSource,
                                       public engine::ListViewDelegate {
public:
    static constexpr float kRowHeight = 75;
    static constexpr std::size_t kMaxAddressLength = 64;
    static constexpr const char* kKeypadTitle = "Server IP:";
    static constexpr const char* kKeypadPlaceholder = "192.168.1.1";

    static engine::RefPtr<engine::Scene> createScene();

    void tapBack();
    void tapAdd();
    void tapDismissConnectKeyboard();
    // Makes this screen the database layer's listener and connects to the chosen server.
    void connectDatabase();

    // ConnectKeyboardViewDelegate
    void onTapKeyConnectKeyboardViewCallback(ConnectKeyboardView* view, const std::string& key) override;
    void onTapDeleteConnectKeyboardViewCallback(ConnectKeyboardView* view) override;
    void onTapClearConnectKeyboardViewCallback(ConnectKeyboardView* view) override;
    void onTapEnterConnectKeyboardViewCallback(ConnectKeyboardView* view) override;

    // IPRowViewCellDelegate
    void tapCheckIPRowViewCellCallback(IPRowViewCell* cell) override;
    void tapRemoveIPRowViewCellCallback(IPRowViewCell* cell) override;

    // The connection tests.
    void onFinishConnectingDatabaseCallback() override;
    void onFailConnectingDatabaseCallback(int code, const std::string& message) override;

    // One row per address and an invisible spacer row at the bottom; list position p shows
    // address (rows - 1 - p), so the first address is at the top.
    std::size_t numberOfRows(engine::ListView* list) override;
    engine::Size sizeForRow(engine::ListView* list, std::size_t position) override;
    engine::RefPtr<engine::ListViewCell> cellForRow(engine::ListView* list, std::size_t position) override;
    void onCellTouched(engine::ListView* list, engine::ListViewCell* cell, engine::Vec2 pointInCell) override;

    // Read by tests.
    bool isConnectKeyboardShown() const { return connectSheet && connectSheet->isShown(); }
    const std::string& getEnteredAddress() const { return enteredAddress; }
    ConnectKeyboardView* getConnectKeyboard() const { return connectKeyboard; }
    engine::ListView* getAddressList() const { return addressList.get(); }
    // The row showing address `index`, or null when it is out of sight.
    IPRowViewCell* rowForIndex(int index) const;
    // The address whose last connection test succeeded; -1 when none.
    int getConnectedIndex() const { return connectedIndex; }
    // How many connection tests this screen started.
    int getConnectionTestCount() const { return connectionTests; }

protected:
    ServerConnectionViewController() = default;
    friend class engine::Node;

    bool init() override;
    void initInterface() override;
    void loadInterface() override;
    void releaseAll() override;

private:
    void chooseAddress(int index);
    void checkToInitConnectKeyboardInterface();
    void showConnectKeyboardInterface(const std::string& title, const std::string& text,
                                      const std::string& placeholder);
    void hideConnectKeyboardInterface(ModalSheet::Animated animated);
    void reloadAddresses();

    engine::RefPtr<engine::Label> lblHeader;
    engine::RefPtr<engine::Label> lblBack;
    engine::RefPtr<engine::ListView> addressList;
    // The address being tested (-1: none) and the one whose test succeeded (-1: none); a test
    // answers for the address it was started for.
    int testingIndex = -1;
    int connectedIndex = -1;
    // Whether the stored choice has been tested since the screen was opened.
    bool selectionTested = false;
    int connectionTests = 0;

    engine::RefPtr<KeypadSheet> connectSheet;
    engine::Label* lblKeypadTitle = nullptr;
    ConnectKeyboardView* connectKeyboard = nullptr;
    std::string enteredAddress;
};
