/*
 * Drives the screen that lists general options and user permissions, and checks who sees which
 * rows and when a switch changes. open() starts the screen with the wanted kind of access,
 * tapSwitch() taps the place of a row's switch, and storedPermission() reads the database
 * directly, so that the screen and the stored value are compared separately. Permissions change
 * only after the database has answered, while tablet options change at once and go to local
 * storage. Rows with a detail screen open it instead of switching.
 */
#include "screens/GeneralManagerViewController.h"
#include "screens/ScreenTestFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

class PermissionsScreenTest : public screentest::ScreenTestFixture {
protected:
    GeneralManagerViewController*
    open(ENUM_GENERAL_MANAGER_ACCESS access = ENUM_GENERAL_MANAGER_ACCESS_USER) {
        // The scene has to be running before the screen can be looked up; the pointer returned is
        // valid only as long as that scene exists.
        run(GeneralManagerViewController::createScene(access));
        return runningScreen<GeneralManagerViewController>();
    }

    static std::vector<std::string> keys(const GeneralManagerViewController* screen) {
        std::vector<std::string> shown;
        for (const GeneralManagerObject* option : screen->getShownOptions()) {
            shown.push_back(option->key);
        }
        return shown;
    }

    // The switch of the row of shown option `index`, in the design frame.
    void tapSwitch(int index) { tap(565, 98 + 95 * index + 47.5f); }

    // Gives "(none)" when the user has no row, so that a deleted user is not mistaken for an empty
    // value. The user name is escaped because names such as one with an apostrophe would end the
    // literal; the column name goes in as it is and has to be a fixed one.
    std::string storedPermission(const std::string& user, const std::string& column) {
        Rows rows = database->query("SELECT `" + column + "` AS v FROM users WHERE username = '" +
                                    DatabaseUtils::escapeString(user) + "'");
        return rows.empty() ? std::string("(none)") : rows.front()["v"];
    }
};

TEST_F(PermissionsScreenTest, TheRightsOfWhoOpenedItChooseTheRows) {
    const std::vector<std::string> tablet = {DataManager::kOptionPrintAutomation,
                                             DataManager::kOptionGutschein,
                                             DataManager::kOptionRestaurantCheck};
    const std::vector<std::string> permissions = {DataManager::kOptionOrderForPrivateTable,
                                                  DataManager::kOptionPaymentForPrivateTable};
    // Not the two lists above joined end to end: the permissions stand between the first tablet
    // option and the other two.
    const std::vector<std::string> all = {DataManager::kOptionPrintAutomation,
                                          DataManager::kOptionOrderForPrivateTable,
                                          DataManager::kOptionPaymentForPrivateTable,
                                          DataManager::kOptionGutschein, DataManager::kOptionRestaurantCheck};
    struct Case {
        const char* what;
        bool device;
        bool system;
        ENUM_GENERAL_MANAGER_ACCESS access;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"device right only", true, false, ENUM_GENERAL_MANAGER_ACCESS_USER, tablet},
        {"whole-system right only", false, true, ENUM_GENERAL_MANAGER_ACCESS_USER, permissions},
        {"both rights", true, true, ENUM_GENERAL_MANAGER_ACCESS_USER, all},
        {"service code", false, false, ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE, all},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataManager* data = DataManager::getInstance();
        // The data manager is shared by all rounds, so the user and rights of the previous case
        // have to go first. The service code case then runs with nobody signed in.
        data->clearSignedInUser();
        if (c.access == ENUM_GENERAL_MANAGER_ACCESS_USER) {
            signInAs("Thomas Müller");
            // Set after signing in and before the screen opens, so that the case's rights, not
            // those stored for the user, choose the rows.
            data->canConfigureDevice = c.device;
            data->canManageSystem = c.system;
        }
        GeneralManagerViewController* screen = open(c.access);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(keys(screen), c.shown);
        EXPECT_EQ(visibleLabel(text("header_general_manager")) != nullptr, true);
        // The voucher and check rows carry the edit mark; the others a switch.
        for (int i = 0; i < static_cast<int>(c.shown.size()); ++i) {
            GeneralManagerRowViewCell* row = screen->rowForIndex(i);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(row->getNameLabel()->getString(), text(c.shown[static_cast<std::size_t>(i)]));
            EXPECT_EQ(row->isEditable(),
                      screen->getShownOptions()[static_cast<std::size_t>(i)]->hasDetailScreen);
        }
    }
}

TEST_F(PermissionsScreenTest, APermissionChangesOnlyWhenTheDatabaseConfirms) {
    signInAs("Minh Nguyễn");
    DataManager* data = DataManager::getInstance();
    data->canManageSystem = true;
    GeneralManagerViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(keys(screen).front(), DataManager::kOptionOrderForPrivateTable);
    GeneralManagerObject* order = screen->getShownOptions()[0];
    ASSERT_TRUE(order->isOn);

    // Empties the record of sent statements, so that the one found below comes from the tap.
    DatabaseUtils::params.clear();
    tapSwitch(0);
    // Sent, not yet answered: the switch still shows what is stored.
    ASSERT_TRUE(DatabaseUtils::isQuerying);
    ASSERT_EQ(DatabaseUtils::params.size(), 1u);
    EXPECT_EQ(DatabaseUtils::params[0],
              "UPDATE `users` SET `DuocQuyenDatMonDum` = 'N' WHERE `username` = 'Minh Nguyễn'");
    EXPECT_TRUE(order->isOn);
    EXPECT_EQ(screen->rowForIndex(0)->getSwitchIcon(), GeneralManagerRowViewCell::kIconOn);
    // The answer is taken up during this wait; only then do the option and its icon follow the
    // stored value.
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(order->isOn);
    EXPECT_EQ(screen->rowForIndex(0)->getSwitchIcon(), GeneralManagerRowViewCell::kIconOff);
    EXPECT_EQ(storedPermission("Minh Nguyễn", "DuocQuyenDatMonDum"), "N");
    // Only that column of that user.
    EXPECT_EQ(storedPermission("Minh Nguyễn", "DuocQuyenLayBanVaThanhToan"), "N");
    // Another user's permission shows that the WHERE clause limits the update to one row.
    EXPECT_EQ(storedPermission("Seán O'Brien", "DuocQuyenDatMonDum"), "Y");

    // On again, for the other permission too.
    tapSwitch(0);
    ASSERT_TRUE(waitIdle());
    // This permission is still stored as "N", so a single tap turns it on.
    tapSwitch(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(storedPermission("Minh Nguyễn", "DuocQuyenDatMonDum"), "Y");
    EXPECT_EQ(storedPermission("Minh Nguyễn", "DuocQuyenLayBanVaThanhToan"), "Y");
    EXPECT_TRUE(screen->getShownOptions()[1]->isOn);

    // The user's row is gone: nothing is stored, the switch and the option stay.
    ASSERT_TRUE(database->exec("DELETE FROM users WHERE username = 'Minh Nguyễn'"));
    tapSwitch(1);
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(popupShows("notification_update_database_failed"));
    EXPECT_TRUE(screen->getShownOptions()[1]->isOn);
    EXPECT_EQ(screen->rowForIndex(1)->getSwitchIcon(), GeneralManagerRowViewCell::kIconOn);
}

TEST_F(PermissionsScreenTest, WithTheServiceCodeThePermissionsSayNobodyIsSignedIn) {
    GeneralManagerViewController* screen = open(ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE);
    ASSERT_NE(screen, nullptr);
    // With the service code all five rows are shown, so index 1 is a permission, which belongs to
    // a user, and index 0 a tablet option, which needs none and therefore has no note.
    GeneralManagerRowViewCell* row = screen->rowForIndex(1);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->getNoteLabel()->isVisible());
    EXPECT_EQ(row->getNoteLabel()->getString(), text("lbl_no_user_signed_in"));
    EXPECT_FALSE(row->getSwitchButton()->isVisible());
    EXPECT_FALSE(screen->rowForIndex(0)->getNoteLabel()->isVisible());

    DatabaseUtils::params.clear();
    // The switch is hidden in this row, yet a tap on its place is still answered, with a notice
    // and without a statement to the database.
    tapSwitch(1);
    advance(0.2f);
    EXPECT_TRUE(popupShows("notification_no_user_signed_in"));
    EXPECT_FALSE(DatabaseUtils::isQuerying);
    EXPECT_TRUE(DatabaseUtils::params.empty());
}

TEST_F(PermissionsScreenTest, TabletOptionsSwitchAtOnceAndAreKeptOnTheTablet) {
    signInAs("Technik");
    GeneralManagerViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(keys(screen).front(), DataManager::kOptionPrintAutomation);
    ASSERT_TRUE(screen->getShownOptions()[0]->isOn);
    tapSwitch(0);
    // Checked straight after the tap: the option has already changed and no query is under way.
    EXPECT_FALSE(DatabaseUtils::isQuerying);
    EXPECT_FALSE(screen->getShownOptions()[0]->isOn);
    EXPECT_EQ(screen->rowForIndex(0)->getSwitchIcon(), GeneralManagerRowViewCell::kIconOff);

    // A restart reads it back from the tablet.
    DataManager::destroyInstance();
    KeyValueStore::instance().reload();
    // The default passed in is true, so getting false shows that the stored value wins over the
    // default.
    auto option = DataManager::getNewGeneralManagerObject(DataManager::kOptionPrintAutomation, true,
                                                          OptionStorage::Tablet, "", OptionDetail::None);
    EXPECT_FALSE(option->isOn);
}

TEST_F(PermissionsScreenTest, TheVoucherAndCheckRowsOpenTheirValues) {
    signInAs("Technik");
    GeneralManagerViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    struct Case {
        int row;
        ENUM_GUTSCHEIN_TYPE type;
    };
    // For this user the list holds the tablet options alone, so the voucher row has index 1 and
    // the restaurant check row index 2.
    for (const Case& c : {Case{1, GUTSCHEIN_VOUCHER}, Case{2, GUTSCHEIN_RESTAURANT_CHECK}}) {
        SCOPED_TRACE(c.row);
        // Remembered because a tap on the place of the switch must open the values and leave the
        // option as it was.
        const bool before = screen->getShownOptions()[static_cast<std::size_t>(c.row)]->isOn;
        tapSwitch(c.row);
        // The scene change takes effect with the next frame, so the destination is read after it.
        frame();
        EXPECT_EQ(navigator->lastDestination, "voucher-values");
        EXPECT_EQ(navigator->lastVoucherType, c.type);
        EXPECT_EQ(screen->getShownOptions()[static_cast<std::size_t>(c.row)]->isOn, before);
        // Goes back to the list, again with a frame, so that the next round's tap meets the rows
        // and not the opened screen.
        Director::getInstance().popScene();
        frame();
    }
}

} // namespace

// In every language the options' names and the note that nobody is signed in stand whole and
// readable: they take a second line or a shorter form before they shrink far.
TEST_F(PermissionsScreenTest, NamesAndNotesStayReadableInEveryLanguage) {
    for (LanguageObject* language : LanguageManager::getInstance()->getLanguageObjects()) {
        // Set before the screen is opened, so that its labels are built and laid out in this
        // language.
        LanguageManager::setLanguageObject(language);
        GeneralManagerViewController* screen = open(ENUM_GENERAL_MANAGER_ACCESS_SERVICE_CODE);
        ASSERT_NE(screen, nullptr);
        for (std::size_t i = 0; i < screen->getShownOptions().size(); ++i) {
            GeneralManagerRowViewCell* row = screen->rowForIndex(static_cast<int>(i));
            if (!row) {
                break; // out of sight
            }
            for (Label* label : {row->getNameLabel(), row->getNoteLabel()}) {
                if (!label->isVisible()) {
                    continue;
                }
                // A label may shrink to three quarters of the size asked for, with half a unit of
                // tolerance: asked for 24, it may be drawn at 17.5 but not smaller.
                EXPECT_GE(label->getRenderedFontSize() + 0.5f, 0.75f * label->getFontSize())
                    << language->languageCode << ": " << label->getString();
                // An ellipsis would mean that the text was cut to fit, which the size check alone
                // would not show.
                EXPECT_EQ(label->getString().find("…"), std::string::npos) << language->languageCode;
            }
        }
        EXPECT_EQ(screen->rowForIndex(1)->getNoteLabel()->getString(), text("lbl_no_user_signed_in"));
    }
    // The language is shared by the whole program, so the first one is put back for the tests that
    // run after this.
    LanguageManager::setLanguageObject(LanguageManager::getInstance()->getLanguageObjects()[0]);
}
