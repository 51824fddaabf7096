/*
 * Follows DataManager through its life on a tablet: defaults on the first run, settings read back
 * on later runs, the list of server addresses, the rights of the signed-in waiter, and the money,
 * voucher and check values. DataManager and KeyValueStore are singletons, so the fixture gives
 * each case a profile folder of its own and drops the manager around it. A setting counts as kept
 * when it is still there after restart(), which builds a new manager from the reloaded store.
 */
#include "data/DataManager.h"

#include "storage/KeyValueStore.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace engine;

namespace {

// Each case starts on an empty tablet store of its own; restart() reads it again the way the next
// run of the application does.
class DataManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        profile = testsupport::scratchFolder("dunmo-data");
        ASSERT_FALSE(profile.empty());
        KeyValueStore::instance().setProfileDirectory(profile);
        // Drops a manager left from earlier, so that the next getInstance() builds one from the
        // folder just set.
        DataManager::destroyInstance();
    }
    void TearDown() override {
        DataManager::destroyInstance();
        std::filesystem::remove_all(profile);
    }
    // The old manager goes first, then the store is reloaded, and only then is a new manager built
    // from it. Callers must replace the pointer they held with the one returned here.
    static DataManager* restart() {
        DataManager::destroyInstance();
        KeyValueStore::instance().reload();
        return DataManager::getInstance();
    }
    static KeyValueStore& store() { return KeyValueStore::instance(); }

    std::string profile;
};

TEST_F(DataManagerTest, FirstRunStoresTheDefaultAddressAndTabletNumber) {
    DataManager* data = DataManager::getInstance();
    EXPECT_EQ(data->serverAddresses, std::vector<std::string>{"192.168.1.100"});
    EXPECT_EQ(data->selectedIPIndex, 0);
    EXPECT_EQ(data->selectedIP, "192.168.1.100");
    EXPECT_EQ(data->tabletId, "2");
    EXPECT_EQ(data->selectedMoneyTemplateIndex, 0);
    // The defaults have already been flushed by the time getInstance() returns, so they are kept
    // even if nothing else is saved.
    EXPECT_FALSE(store().hasUnflushedChanges());

    ASSERT_EQ(data->moneyTemplates.size(), 4u);
    for (MoneyTemplateObject* t : data->moneyTemplates) {
        ASSERT_EQ(t->moneyObjects.size(), 15u);
        // A money object's place in its template equals its type number, here 0 to 14, so a type
        // can serve as an index.
        for (int type = 0; type < 15; ++type) {
            EXPECT_EQ(t->moneyObjects[std::size_t(type)]->moneyType, type);
            EXPECT_EQ(t->moneyObjects[std::size_t(type)]->count, 0);
        }
    }
    EXPECT_EQ(data->getSelectedMoneyTemplate(), data->moneyTemplates[0]);
    ASSERT_EQ(data->gutscheinValues.size(), 5u);
    ASSERT_EQ(data->restaurantCheckValues.size(), 5u);
    // The number in a key counts from one and the index from zero: index 2 belongs to
    // "GouponValue3". The spelling is part of the key.
    EXPECT_EQ(data->gutscheinValues[2]->valueKey, "GouponValue3");
    EXPECT_EQ(data->restaurantCheckValues[4]->valueKey, "RestaurantCheckValue5");
    EXPECT_TRUE(data->userPasswordHash.empty());

    restart();
    // In the stored text a semicolon ends each address, the last one included.
    EXPECT_EQ(store().getString(DataManager::kIpNamesKey), "192.168.1.100;");
    // The fallback -5 tells a stored 0 from a missing entry.
    EXPECT_EQ(store().getInteger(DataManager::kIpIndexKey, -5), 0);
    EXPECT_EQ(store().getString(DataManager::kTabletIndexKey), "2");
}

TEST_F(DataManagerTest, StoredSettingsAreReadBack) {
    store().setString(DataManager::kIpNamesKey, "10.0.0.1;;10.0.0.3;ignored tail");
    store().setInteger(DataManager::kIpIndexKey, 2);
    store().setString(DataManager::kTabletIndexKey, "7");
    store().setInteger(DataManager::kMoneyTemplateIndexKey, 3);
    store().flush();
    DataManager* data = restart();
    EXPECT_EQ(data->serverAddresses, (std::vector<std::string>{"10.0.0.1", "", "10.0.0.3"}));
    EXPECT_EQ(data->selectedIP, "10.0.0.3");
    EXPECT_EQ(data->tabletId, "7");
    EXPECT_EQ(data->selectedMoneyTemplateIndex, 3);
}

TEST_F(DataManagerTest, StoredIndexesOutsideTheirListsSelectNothingOrTemplateZero) {
    store().setString(DataManager::kIpNamesKey, "10.0.0.1;");
    // Index 4 lies outside a list of one address and becomes -1, nothing selected. Template 9 of
    // four falls back to 0, so there is still a selected template. Both corrected values are
    // written to the store.
    store().setInteger(DataManager::kIpIndexKey, 4);
    store().setInteger(DataManager::kMoneyTemplateIndexKey, 9);
    store().flush();
    DataManager* data = restart();
    EXPECT_EQ(data->selectedIPIndex, -1);
    EXPECT_EQ(data->selectedIP, "");
    EXPECT_EQ(data->selectedMoneyTemplateIndex, 0);
    EXPECT_EQ(store().getInteger(DataManager::kIpIndexKey), -1);
    EXPECT_EQ(store().getInteger(DataManager::kMoneyTemplateIndexKey), 0);
}

TEST_F(DataManagerTest, RemovingAddressesKeepsOrDropsTheSelection) {
    DataManager* data = DataManager::getInstance();
    data->addIP("10.0.0.2");
    data->addIP("");
    data->addIP("10.0.0.3");
    // The default address and two new ones make three; the empty text was not added.
    EXPECT_EQ(data->serverAddresses.size(), 3u);
    data->setSelectedIP(2);
    EXPECT_EQ(data->selectedIP, "10.0.0.3");

    data->removeIP(0); // before the selection: the same address stays selected
    // Removing an entry ahead of the selection moves the index from 2 to 1, in step with the
    // address it stands for.
    EXPECT_EQ(data->selectedIPIndex, 1);
    EXPECT_EQ(data->selectedIP, "10.0.0.3");
    data->removeIP(5); // outside: nothing
    data->removeIP(-1);
    EXPECT_EQ(data->serverAddresses, (std::vector<std::string>{"10.0.0.2", "10.0.0.3"}));

    data = restart();
    EXPECT_EQ(data->serverAddresses, (std::vector<std::string>{"10.0.0.2", "10.0.0.3"}));
    EXPECT_EQ(data->selectedIP, "10.0.0.3");

    data->removeIP(1); // the selected one: nothing is selected
    EXPECT_EQ(data->selectedIPIndex, -1);
    EXPECT_EQ(data->selectedIP, "");
    data = restart();
    EXPECT_EQ(data->serverAddresses, std::vector<std::string>{"10.0.0.2"});
    // With addresses left in the list, the next run respects that none is selected and does not
    // fall back to the first.
    EXPECT_EQ(data->selectedIPIndex, -1);
}

// A server that stopped answering hands the tablet on to the address after it, and the choice is
// kept for the next run; a list edited since the request left is respected.
TEST_F(DataManagerTest, AFailedServerSelectsTheNextAddress) {
    struct Case {
        const char* what;
        std::vector<std::string> list;
        int selected;
        std::string failed;
        // What selectNextIPAfter() returns: whether the selection changed.
        bool moves;
        int after;
    };
    // The selection moves only if the failed address is still the selected one and there is
    // another, non-empty address to go to. The search wraps round: in the third case index 1 is
    // empty, so 0 goes to 2; in the second, 2 goes on to 0.
    const Case cases[] = {
        {"the next one", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}, 0, "10.0.0.1", true, 1},
        {"after the last, the first", {"10.0.0.1", "10.0.0.2", "10.0.0.3"}, 2, "10.0.0.3", true, 0},
        {"an empty entry passed over", {"10.0.0.1", "", "10.0.0.3"}, 0, "10.0.0.1", true, 2},
        {"a single address stays", {"10.0.0.1"}, 0, "10.0.0.1", false, 0},
        {"another address chosen meanwhile", {"10.0.0.1", "10.0.0.2"}, 1, "10.0.0.1", false, 1},
        {"the failed address removed meanwhile", {"10.0.0.2", "10.0.0.3"}, 0, "10.0.0.1", false, 0},
        {"nothing selected", {"10.0.0.1", "10.0.0.2"}, -1, "10.0.0.1", false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string stored;
        for (const std::string& address : c.list) {
            stored += address + ";";
        }
        // Writes the list in its stored form and restarts, so each case begins from a manager that
        // has read it from the store.
        store().setString(DataManager::kIpNamesKey, stored);
        store().setInteger(DataManager::kIpIndexKey, c.selected);
        store().flush();
        DataManager* data = restart();
        EXPECT_EQ(data->selectNextIPAfter(c.failed), c.moves);
        EXPECT_EQ(data->selectedIPIndex, c.after);
        // No flush comes before this restart, so the move has to be saved by selectNextIPAfter()
        // itself.
        data = restart();
        EXPECT_EQ(data->selectedIPIndex, c.after);
        EXPECT_EQ(data->selectedIP, c.after < 0 ? "" : c.list[static_cast<std::size_t>(c.after)]);
        EXPECT_EQ(data->serverAddresses, c.list);
    }
}

TEST_F(DataManagerTest, RemovingEveryAddressBringsBackTheDefaultOnTheNextRun) {
    DataManager* data = DataManager::getInstance();
    data->removeIP(0);
    EXPECT_TRUE(data->serverAddresses.empty());
    EXPECT_EQ(store().getString(DataManager::kIpNamesKey), "");
    // An empty stored list is treated like a first run, so the default address returns and is
    // selected.
    data = restart();
    EXPECT_EQ(data->serverAddresses, std::vector<std::string>{"192.168.1.100"});
    EXPECT_EQ(data->selectedIP, "192.168.1.100");
}

TEST_F(DataManagerTest, SignInTakesOverOnlyAnExactYAsARight) {
    // Stored before the manager is first asked for; this switch belongs to the tablet and not to
    // the waiter's row, and it shows up as on in the fourth option below.
    store().setBool(DataManager::kOptionGutschein, true);
    DataManager* data = DataManager::getInstance();
    data->openingCash = 4;
    // The row mixes "Y" with "y", "yes", "N" and missing columns; only the exact "Y" grants a
    // right, and a missing column counts as no.
    data->applyUserPermissions({{"DuocQuyenXoaMatHangTrongDonHang", "Y"},
                                {"DuocQuyenXoaMatHangDaChonKhiDaInBep", "y"},
                                {"CoQuyenQuanLyToanHeThong", "yes"},
                                {"DuocQuyenDatMonDum", "Y"},
                                {"DuocQuyenLayBanVaThanhToan", "N"}});
    EXPECT_TRUE(data->canDeleteOrderLines);
    EXPECT_FALSE(data->canDeletePrintedLines);
    EXPECT_FALSE(data->canManageSystem);
    EXPECT_FALSE(data->canConfigureDevice); // absent
    EXPECT_EQ(data->openingCash, 4);        // no `tienbandau`: kept

    const std::vector<std::string> keys = {
        "lbl_print_automation", "lbl_allow_to_make_an_order_for_private_table",
        "lbl_allow_to_make_a_payment_for_private_table", "lbl_gutschein", "lbl_restaurant_check"};
    // Printing is on without being stored, ordering for others comes from the "Y" in the row,
    // payment is off through its "N", vouchers are on from the store, and restaurant checks stay
    // off.
    const std::vector<bool> on = {true, true, false, true, false};
    const std::vector<bool> local = {true, false, false, true, true};
    const std::vector<bool> detail = {false, false, false, true, true};
    ASSERT_EQ(data->generalManagerObjects.size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        GeneralManagerObject* option = data->generalManagerObjects[i];
        EXPECT_EQ(option->key, keys[i]);
        EXPECT_EQ(option->isOn, on[i]) << keys[i];
        EXPECT_EQ(option->isLocalSetting, local[i]) << keys[i];
        EXPECT_EQ(option->hasDetailScreen, detail[i]) << keys[i];
    }
    // An option ruled by a right carries the name of its database column; a setting of the tablet
    // has an empty one.
    EXPECT_EQ(data->generalManagerObjects[1]->columnName, "DuocQuyenDatMonDum");
    EXPECT_EQ(data->generalManagerObjects[0]->columnName, "");

    data->applyUserPermissions({{"tienbandau", "150.50"}});
    EXPECT_DOUBLE_EQ(data->openingCash, 150.5);
}

TEST_F(DataManagerTest, SwitchedTabletOptionsAreKept) {
    DataManager* data = DataManager::getInstance();
    // An empty row grants no rights, but the options kept on the tablet are still built, so
    // printing can be looked up.
    data->rebuildGeneralManagerObjects({});
    GeneralManagerObject* printing = data->getGeneralManagerObject(DataManager::kOptionPrintAutomation);
    ASSERT_NE(printing, nullptr);
    EXPECT_TRUE(printing->isOn);
    printing->isOn = false;
    // Setting isOn changes only the object in memory; this call is what carries the switch over to
    // the next run.
    DataManager::saveGeneralManagerObject(printing);
    EXPECT_EQ(data->getGeneralManagerObject("lbl_unknown"), nullptr);

    data = restart();
    data->rebuildGeneralManagerObjects({});
    EXPECT_FALSE(data->getGeneralManagerObject(DataManager::kOptionPrintAutomation)->isOn);
}

TEST_F(DataManagerTest, CheckPermission) {
    DataManager* data = DataManager::getInstance();
    data->userName = "anna";
    const std::string key = DataManager::kOptionOrderForPrivateTable;
    struct Case {
        const char* row; // the permission column's value
        const char* owner;
        bool allowed;
    };
    const Case cases[] = {
        {"N", "", true},       // a table without an owner
        {"N", "anna", true},   // the waiter's own table
        {"N", "boris", false}, // another waiter's table
        {"Y", "boris", true},  // ... with the right to work on it
    };
    for (const Case& c : cases) {
        // The options are rebuilt for each case because checkPermission() goes by the option built
        // from the row. With "N", "anna" passes only because she is also the userName, and "boris"
        // fails; with "Y" the owner no longer matters.
        data->rebuildGeneralManagerObjects({{"DuocQuyenDatMonDum", c.row}});
        EXPECT_EQ(data->checkPermission(key, c.owner), c.allowed) << c.row << " " << c.owner;
    }
    // A key without an option gives no right to another waiter's table.
    EXPECT_FALSE(data->checkPermission("lbl_no_such_option", "boris"));
}

TEST_F(DataManagerTest, SigningOutForgetsTheWaiter) {
    DataManager* data = DataManager::getInstance();
    data->userId = "3";
    data->userName = "anna";
    data->userDisplayName = "anna";
    data->userPasswordHash = "81aaec388138a8a2b5d0e79943c660c6";
    data->applyUserPermissions({{"CoQuyenQuanLyToanHeThong", "Y"},
                                {"CoQuyenCauHinhThietBi", "Y"},
                                {"DuocQuyenDatMonDum", "Y"},
                                {"tienbandau", "200"}});
    // Makes sure the right was there beforehand, so that its absence after signing out means
    // something.
    ASSERT_TRUE(data->checkPermission(DataManager::kOptionOrderForPrivateTable, "boris"));

    data->clearSignedInUser();
    EXPECT_EQ(data->userId, "");
    EXPECT_EQ(data->userName, "");
    EXPECT_EQ(data->userDisplayName, "");
    EXPECT_EQ(data->userPasswordHash, "");
    EXPECT_EQ(data->openingCash, 0);
    EXPECT_FALSE(data->canManageSystem);
    EXPECT_FALSE(data->canConfigureDevice);
    EXPECT_TRUE(data->generalManagerObjects.empty());
    // The list of options is now empty, and so is the user name: even the table of "anna", who was
    // signed in, is refused.
    EXPECT_FALSE(data->checkPermission(DataManager::kOptionOrderForPrivateTable, "boris"));
    EXPECT_FALSE(data->checkPermission(DataManager::kOptionOrderForPrivateTable, "anna"));
    // The tablet's own settings stay.
    EXPECT_EQ(data->selectedIP, "192.168.1.100");
}

TEST_F(DataManagerTest, ConfigurationRowsReplaceVoucherAndCheckValues) {
    DataManager* data = DataManager::getInstance();
    GutscheinObject* before = data->gutscheinValues[2];
    EXPECT_TRUE(data->applyConfigurationValue({{"keyid", "GouponValue3"}, {"value", "12.5"}}));
    // The object is replaced, not changed in place. Only the addresses are compared; code that
    // held the old pointer has to fetch it again from the list.
    EXPECT_NE(data->gutscheinValues[2], before);
    EXPECT_EQ(data->gutscheinValues[2]->valueKey, "GouponValue3");
    EXPECT_DOUBLE_EQ(data->gutscheinValues[2]->value, 12.5);
    EXPECT_TRUE(data->applyConfigurationValue({{"keyid", "RestaurantCheckValue1"}, {"value", "7"}}));
    EXPECT_DOUBLE_EQ(data->restaurantCheckValues[0]->value, 7);

    // A false result means that the row was not taken: it lacks a value, its number is beyond the
    // five, or its key is of another kind. "GouponValue33" shows that the whole key has to match,
    // not just its beginning "GouponValue3".
    EXPECT_FALSE(data->applyConfigurationValue({{"keyid", "GouponValue3"}})); // no value
    EXPECT_FALSE(data->applyConfigurationValue({{"keyid", "GouponValue6"}, {"value", "1"}}));
    EXPECT_FALSE(data->applyConfigurationValue({{"keyid", "GouponValue33"}, {"value", "1"}}));
    EXPECT_FALSE(data->applyConfigurationValue({{"keyid", "cmd1_1"}, {"value", "Bar"}}));
    // The refused rows have neither altered the value set earlier nor added to the list.
    EXPECT_DOUBLE_EQ(data->gutscheinValues[2]->value, 12.5);
    EXPECT_EQ(data->gutscheinValues.size(), 5u);
}

TEST_F(DataManagerTest, TemplateCopiesAreDeep) {
    auto source = DataManager::getEmptyMoneyTemplateObject();
    source->templateId = "t1";
    source->totalNumbers = 3;
    source->totalMoney = 0.3;
    // Three coins of 10 cents make the 0.3 that the copy has to show as its totalValue.
    source->moneyObjects.storage()[3] = DataManager::getNewMoneyObject(ENUM_MONEY_TYPE_CENT_10, 3);
    auto copy = DataManager::getCopyMoneyTemplateObject(source);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->templateId, "t1");
    EXPECT_EQ(copy->totalNumbers, 3);
    EXPECT_DOUBLE_EQ(copy->totalMoney, 0.3);
    ASSERT_EQ(copy->moneyObjects.size(), 15u);
    // Different addresses with equal content below: the copy has money objects of its own, so
    // changing them leaves the source alone.
    EXPECT_NE(copy->moneyObjects[3], source->moneyObjects[3]);
    EXPECT_EQ(copy->moneyObjects[3]->count, 3);
    EXPECT_DOUBLE_EQ(copy->moneyObjects[3]->totalValue, 0.3);
    // Copying a null template gives an empty result instead of an error.
    EXPECT_FALSE(DataManager::getCopyMoneyTemplateObject(nullptr));
}

} // namespace
