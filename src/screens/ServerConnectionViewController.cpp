/*
 * Shows the server addresses held by DataManager and tests the chosen one by connecting to it. A
 * tap on a row leads through onCellTouched to chooseAddress, which moves the selection and calls
 * connectDatabase; the finish or fail callback then updates the row's mark. testingIndex and
 * connectedIndex tie those answers to addresses, so they must be adjusted when an address is
 * removed. New addresses collect in enteredAddress through the keypad callbacks and reach the list
 * only on Enter.
 */
#include "screens/ServerConnectionViewController.h"

#include "app/Navigator.h"
#include "data/DataManager.h"
#include "data/LanguageManager.h"
#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "database/ServerAddress.h"
#include "engine/Director.h"
#include "ui/OAPopup.h"
#include "ui/Tap.h"
#include "ui/Theme.h"

using namespace engine;

namespace {

// Positions and font sizes are in design units and are scaled by dx and dy where they are used.
constexpr float kBackX = 71;
constexpr float kBackY = 65;
constexpr float kHeaderFontSize = 44;
constexpr float kBackFontSize = 21;

// What an address may be typed from: digits and dots of IPv4, letters and hyphens of host names,
// the colons and brackets of IPv6 and ports. Whether the whole is an address is checked on Enter.
bool isAddressCharacter(char c) {
    // Bytes outside ASCII match none of these ranges, so every byte of an accented letter is
    // dropped.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
}

} // namespace

RefPtr<Scene> ServerConnectionViewController::createScene() {
    return wrapInScene(createWith<ServerConnectionViewController>());
}

// Builds the bars and the list but leaves both labels empty, as loadInterface fills in the texts.
// Fails if either button cannot be made, before one of them is used.
bool ServerConnectionViewController::init() {
    if (!BaseViewController::init()) {
        return false;
    }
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
    auto back = makeButton("images/icos/ico_back.png", [this] { tapBack(); });
    auto add = makeButton("images/icos/ico_ip_add.png", [this] { tapAdd(); });
    if (!back || !add) {
        return false;
    }
    back->setScale(designScale.y);
    back->setPosition(dx(kBackX), dy(kBackY));
    bottomBar->addChild(back);
    lblBack = Label::createWithTTF("", theme::FontCond, dy(kBackFontSize));
    lblBack->setColor(theme::Black);
    lblBack->setAnchorPoint({0.5f, 1});
    // The caption hangs from the button's lower edge: its anchor is its top centre, and half the
    // scaled button height is taken off the button's centre. At scale 1, a button 60 high centred
    // at 65 puts the top of the caption at 35.
    lblBack->setPosition(dx(kBackX), dy(kBackY) - back->getContentSize().height * back->getScaleY() / 2);
    bottomBar->addChild(lblBack);
    // A tap on the caption counts as a tap on the button.
    back->addTouchArea(lblBack.get());
    add->setScale(designScale.y);
    add->setPosition(width / 2, dy(theme::BottomBarHeight) / 2);
    bottomBar->addChild(add);

    const float listHeight = height - dy(theme::TopBarHeight + theme::BottomBarHeight);
    addressList = ListView::create(this, Size(width, listHeight));
    addressList->setDelegate(this);
    addressList->setPosition(0, dy(theme::BottomBarHeight));
    addChild(addressList, 1);
    return true;
}

// Prepares the keypad sheet before the first tapAdd, which runs the same preparation again to
// start with an empty entry.
void ServerConnectionViewController::initInterface() {
    checkToInitConnectKeyboardInterface();
}

void ServerConnectionViewController::loadInterface() {
    lblHeader->setString(localized("header_server_connection"));
    lblBack->setString(localized("btn_back"));
    reloadAddresses();
}

// With testingIndex at -1, an answer that still arrives is ignored by the finish callback and
// marks no row in the fail callback.
void ServerConnectionViewController::releaseAll() {
    RequestViewController::releaseAll();
    testingIndex = -1;
}

void ServerConnectionViewController::reloadAddresses() {
    addressList->reloadData(ListView::ReloadOffset::Keep);
}

// --- The list ---

std::size_t ServerConnectionViewController::numberOfRows(ListView*) {
    return DataManager::getInstance()->serverAddresses.size() + 1;
}

Size ServerConnectionViewController::sizeForRow(ListView* list, std::size_t) {
    return Size(list->getViewSize().width, dy(kRowHeight));
}

// Cells are reused, so index, visibility and mark are set anew on each path; otherwise a cell that
// last served as the hidden spacer would stay hidden. The delegate is set only on creation. The
// cast holds because the cells of this list are made here.
RefPtr<ListViewCell> ServerConnectionViewController::cellForRow(ListView* list, std::size_t position) {
    RefPtr<IPRowViewCell> cell = static_cast<IPRowViewCell*>(list->dequeueCell());
    if (!cell) {
        cell = IPRowViewCell::create(Size(list->getViewSize().width, dy(kRowHeight)), designScale.x,
                                     designScale.y);
        cell->setDelegate(this);
    }
    DataManager* data = DataManager::getInstance();
    const std::size_t rows = numberOfRows(list);
    // Positions run against the order of the addresses. With three addresses there are four rows:
    // position 0 gives index 3, which is past the end and becomes the spacer, and position 3 gives
    // index 0.
    const int index = static_cast<int>(rows - 1 - position);
    if (static_cast<std::size_t>(index) >= data->serverAddresses.size()) {
        // The spacer under the last address.
        cell->setIndex(-1);
        cell->setVisible(false);
        return cell;
    }
    cell->setVisible(true);
    cell->setIndex(index);
    cell->setIPName(data->serverAddresses[static_cast<std::size_t>(index)]);
    if (index != data->selectedIPIndex) {
        cell->isConnected = false;
        cell->setOff();
        return cell;
    }
    cell->isConnected = connectedIndex == index;
    if (cell->isConnected) {
        cell->setOn2();
    } else {
        cell->setOn();
    }
    // The stored choice is tested once when it first shows. A --server address given for this
    // run would answer in its place, so then there is nothing honest to test.
    if (!selectionTested && InstallationSettings::instance().serverOverride().empty()) {
        // Set before connecting, so that another row built during the test does not start a second
        // one.
        selectionTested = true;
        connectDatabase();
    }
    return cell;
}

// A tap within the remove button removes the address, and a tap elsewhere on the row chooses it.
// The spacer has index -1 and ignores taps.
void ServerConnectionViewController::onCellTouched(ListView*, ListViewCell* cell, Vec2 pointInCell) {
    auto* row = static_cast<IPRowViewCell*>(cell);
    if (row->getIndex() < 0) {
        return;
    }
    if (row->isOnRemoveButton(pointInCell)) {
        row->tapRemove();
    } else {
        row->tapCheck();
    }
}

// Reverses the calculation in cellForRow: with three addresses, address 2 is at position 4 - 1 - 2
// = 1. Callers have to check for null; a row that is out of sight gets its mark from cellForRow
// when it is built.
IPRowViewCell* ServerConnectionViewController::rowForIndex(int index) const {
    const std::size_t rows = addressList->numberOfRows();
    // The last list row is the spacer, so address `index` exists only below rows - 1.
    if (index < 0 || static_cast<std::size_t>(index) + 1 >= rows) {
        return nullptr;
    }
    return static_cast<IPRowViewCell*>(addressList->cellAtRow(rows - 1 - static_cast<std::size_t>(index)));
}

// --- Choosing, testing and removing ---

void ServerConnectionViewController::tapCheckIPRowViewCellCallback(IPRowViewCell* cell) {
    chooseAddress(cell->getIndex());
}

// Choosing the address that is already selected is allowed and tests it again.
void ServerConnectionViewController::chooseAddress(int index) {
    DataManager* data = DataManager::getInstance();
    if (index < 0 || static_cast<std::size_t>(index) >= data->serverAddresses.size()) {
        return;
    }
    // The old row has to be switched off before setSelectedIP, while selectedIPIndex still points
    // to it.
    if (IPRowViewCell* previous = rowForIndex(data->selectedIPIndex)) {
        previous->isConnected = false;
        previous->setOff();
    }
    data->setSelectedIP(index);
    // The waiter's choice wins over an address given for this run on the command line.
    InstallationSettings::instance().clearServerOverride();
    // An earlier success no longer counts once a new choice is made. Setting selectionTested keeps
    // cellForRow from starting its own test of a choice that is tested below.
    connectedIndex = -1;
    selectionTested = true;
    if (IPRowViewCell* row = rowForIndex(index)) {
        row->isConnected = false;
        row->setOn();
    }
    connectDatabase();
}

// Does nothing when no address is chosen, so such a call is not counted as a test. The tested
// index and the delegate are set before connecting, because the callbacks need both.
void ServerConnectionViewController::connectDatabase() {
    testingIndex = DataManager::getInstance()->selectedIPIndex;
    if (testingIndex < 0) {
        return;
    }
    ++connectionTests;
    DatabaseUtils::delegate = this;
    DatabaseUtils::connectDatabase();
}

// Takes the answer only while a test is open and its address is still the chosen one.
// connectedIndex is set even if the row is out of sight, so cellForRow can draw it as connected
// later.
void ServerConnectionViewController::onFinishConnectingDatabaseCallback() {
    if (testingIndex < 0 || testingIndex != DataManager::getInstance()->selectedIPIndex) {
        return;
    }
    connectedIndex = testingIndex;
    testingIndex = -1;
    if (IPRowViewCell* row = rowForIndex(connectedIndex)) {
        row->isConnected = true;
        row->setOn2();
    }
}

void ServerConnectionViewController::onFailConnectingDatabaseCallback(int code, const std::string& message) {
    RequestViewController::onFailConnectingDatabaseCallback(code, message);
    // The database layer shows why; the row keeps the mark of a chosen, unconnected server.
    if (testingIndex >= 0 && testingIndex == DataManager::getInstance()->selectedIPIndex) {
        if (IPRowViewCell* row = rowForIndex(testingIndex)) {
            row->isConnected = false;
            row->setOn();
        }
    }
    // An address that was connected and now fails a repeated test loses its connected state. The
    // comparison needs testingIndex, so that is reset last.
    if (connectedIndex == testingIndex) {
        connectedIndex = -1;
    }
    testingIndex = -1;
}

void ServerConnectionViewController::tapRemoveIPRowViewCellCallback(IPRowViewCell* cell) {
    const int index = cell->getIndex();
    DataManager* data = DataManager::getInstance();
    if (index < 0 || static_cast<std::size_t>(index) >= data->serverAddresses.size()) {
        return;
    }
    // Read before removeIP, after which the index no longer refers to this address.
    const bool wasSelected = index == data->selectedIPIndex;
    data->removeIP(index);
    // Keeps a stored index on the same address after the removal. If address 1 is removed, 3
    // becomes 2, 0 stays 0 and 1 itself becomes -1, so an answer for a removed address finds no
    // open test.
    auto shift = [index](int& kept) {
        if (kept == index) {
            kept = -1;
        } else if (kept > index) {
            --kept;
        }
    };
    shift(connectedIndex);
    shift(testingIndex);
    if (wasSelected) {
        // Nothing is chosen now: no request may go on to the server just removed.
        DatabaseUtils::closeDatabase();
    }
    // Comes last so that the rebuilt rows read the adjusted indexes.
    reloadAddresses();
}

// --- Adding ---

void ServerConnectionViewController::tapBack() {
    Navigator::get().back();
}

// The preparation empties enteredAddress, which has to match the empty entry shown; text from a
// dismissed keypad does not come back.
void ServerConnectionViewController::tapAdd() {
    checkToInitConnectKeyboardInterface();
    showConnectKeyboardInterface(kKeypadTitle, "", kKeypadPlaceholder);
}

void ServerConnectionViewController::tapDismissConnectKeyboard() {
    hideConnectKeyboardInterface(ModalSheet::Animated::Yes);
}

// The title label is a plain pointer taken from the sheet, so it is fetched again each time the
// sheet is prepared.
void ServerConnectionViewController::checkToInitConnectKeyboardInterface() {
    enteredAddress.clear();
    connectKeyboard = KeypadSheet::prepare<ConnectKeyboardView>(this, connectSheet, this, kKeypadPlaceholder,
                                                                [this] { tapDismissConnectKeyboard(); });
    lblKeypadTitle = connectSheet ? connectSheet->getTitleLabel() : nullptr;
}

void ServerConnectionViewController::showConnectKeyboardInterface(const std::string& title,
                                                                  const std::string& entry,
                                                                  const std::string& placeholder) {
    // Uses the sheet without a null check, so checkToInitConnectKeyboardInterface has to run
    // first, as it does in tapAdd.
    connectSheet->show(title, entry, placeholder);
}

void ServerConnectionViewController::hideConnectKeyboardInterface(ModalSheet::Animated animated) {
    if (connectSheet) {
        connectSheet->hide(animated);
    }
}

void ServerConnectionViewController::onTapKeyConnectKeyboardViewCallback(ConnectKeyboardView* view,
                                                                         const std::string& key) {
    // The keypad reports one key at a time; the system keyboard may report a whole piece of text.
    bool changed = false;
    for (char c : key) {
        if (isAddressCharacter(c) && enteredAddress.size() < kMaxAddressLength) {
            enteredAddress += c;
            changed = true;
        }
    }
    if (changed) {
        view->setInputText(enteredAddress);
    }
}

// Only ASCII passes the filter, so removing one byte removes one whole character.
void ServerConnectionViewController::onTapDeleteConnectKeyboardViewCallback(ConnectKeyboardView* view) {
    if (!enteredAddress.empty()) {
        enteredAddress.pop_back();
    }
    view->setInputText(enteredAddress);
}

void ServerConnectionViewController::onTapClearConnectKeyboardViewCallback(ConnectKeyboardView* view) {
    enteredAddress.clear();
    view->setInputText(enteredAddress);
}

// Enter on an empty entry just closes the keypad. A valid address is handed to DataManager before
// the list is reloaded, since the rows are read from there.
void ServerConnectionViewController::onTapEnterConnectKeyboardViewCallback(ConnectKeyboardView*) {
    if (!enteredAddress.empty()) {
        if (!ServerAddress::isValid(enteredAddress)) {
            // The keypad stays open with what was typed, to be corrected.
            OAPopup::showNotice("notification_invalid_server_address");
            return;
        }
        DataManager::getInstance()->addIP(enteredAddress);
        reloadAddresses();
    }
    hideConnectKeyboardInterface(ModalSheet::Animated::Yes);
}
