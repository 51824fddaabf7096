#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "objects/DBConfigurationObject.h"
#include "objects/GeneralManagerObject.h"
#include "objects/GutscheinObject.h"
#include "objects/MoneyObject.h"
#include "objects/MoneyTemplateObject.h"

#include <string>
#include <vector>

// Where an option's value lives.
enum class OptionStorage {
    Tablet,     // kept on this tablet under the option's key
    UserColumn, // a permission column of the signed-in user's `users` row
};

// Whether tapping the option opens the voucher values screen instead of switching it.
enum class OptionDetail { None, DetailScreen };

// What the tablet keeps between runs (server addresses and the selection, the tablet number,
// the cash template, the tablet options) and what the running application knows about the
// signed-in waiter (identity, opening cash, permissions, voucher and restaurant-check values).
//
// Every change of a kept value is written to the tablet's store and flushed at once. The
// signed-in part is overwritten by each sign-in and cleared by clearSignedInUser() when the
// waiter signs out.
class DataManager : public engine::Ref {
public:
    static constexpr const char* kIpNamesKey = "CODER_DATA_MANAGER_IP_NAMES";
    static constexpr const char* kIpIndexKey = "CODER_DATA_MANAGER_IP_INDEX";
    static constexpr const char* kTabletIndexKey = "CODER_DATA_MANAGER_TABLET_INDEX";
    static constexpr const char* kMoneyTemplateIndexKey = "CODER_DATA_MANAGER_MONEY_TEMPLATE_INDEX";
    static constexpr const char* kDefaultServerAddress = "192.168.1.100";
    static constexpr const char* kDefaultTabletId = "2";
    static constexpr int kMoneyTemplateCount = 4;
    static constexpr int kVoucherValueCount = 5;

    // Option keys, also the stored keys of the tablet options.
    static constexpr const char* kOptionPrintAutomation = "lbl_print_automation";
    static constexpr const char* kOptionOrderForPrivateTable = "lbl_allow_to_make_an_order_for_private_table";
    static constexpr const char* kOptionPaymentForPrivateTable =
        "lbl_allow_to_make_a_payment_for_private_table";
    static constexpr const char* kOptionGutschein = "lbl_gutschein";
    static constexpr const char* kOptionRestaurantCheck = "lbl_restaurant_check";

    // The manager, read from the tablet's store on first use. A first run stores the address
    // "192.168.1.100" (selected) and the tablet number "2", and selects template 0.
    static DataManager* getInstance();
    // Drops the manager; the next getInstance() reads the store again, as a restart does.
    static void destroyInstance();

    // The signed-in waiter; all of it is empty, false or 0 while nobody is signed in.
    std::string userId;
    std::string userDisplayName;
    std::string userName;
    std::string userPasswordHash; // the stored digest; empty means nobody is signed in
    double openingCash = 0;       // euros; 0 means not counted yet today
    bool canDeleteOrderLines = false;
    bool canDeletePrintedLines = false;
    bool canManageSystem = false;
    bool canConfigureDevice = false;

    // Kept on the tablet.
    std::vector<std::string> serverAddresses;
    int selectedIPIndex = 0; // -1 when none is selected
    std::string selectedIP;  // empty when none is selected
    std::string tabletId;
    int selectedMoneyTemplateIndex = 0;

    // Tablet options and the signed-in waiter's table permissions, rebuilt at each sign-in.
    engine::RefVector<GeneralManagerObject> generalManagerObjects;
    // Cash templates at positions 0 to 3 (always 4), loaded by the cash count.
    engine::RefVector<MoneyTemplateObject> moneyTemplates;
    // "GouponValue1".."GouponValue5" and "RestaurantCheckValue1".."RestaurantCheckValue5" (always 5 each).
    engine::RefVector<GutscheinObject> gutscheinValues;
    engine::RefVector<GutscheinObject> restaurantCheckValues;

    // Server addresses; each change is stored at once. Empty text is not added; adding does not
    // change the selection. Removing the selected address selects none; removing one before it
    // keeps the same address selected. Indexes outside the list are ignored (remove) or select
    // none (select).
    void addIP(const std::string& address);
    void removeIP(int index);
    void setSelectedIP(int index);
    // The server at `failedAddress` stopped answering: selects the address after it (the first
    // after the last; empty entries are passed over) and stores the choice, so the next request goes there.
    // Nothing moves when the list holds a single address, or when `failedAddress` is no longer the selected
    // one (the list was edited or another address chosen since the request left). True when it moved.
    bool selectNextIPAfter(const std::string& failedAddress);

    void updateTabletId(const std::string& tabletNumber);

    // Stores the list as one text, each element followed by ";" ("a;b;", "" for none), and flushes.
    static void saveStringArrayForKey(const std::vector<std::string>& list, const std::string& key);
    // Reads a list stored that way: every piece before a ";" (empty pieces included); text after
    // the last ";" is ignored.
    static std::vector<std::string> loadStringArrayForKey(const std::string& key);

    // A new option with its title localized. A tablet option takes its stored value when the
    // store holds one, otherwise `defaultValue`.
    static engine::RefPtr<GeneralManagerObject>
    getNewGeneralManagerObject(const std::string& key, bool defaultValue, OptionStorage storage,
                               const std::string& columnName, OptionDetail detail);
    // Stores the option's value under its key and flushes.
    static void saveGeneralManagerObject(const GeneralManagerObject* option);
    // The first option with that key, or null.
    GeneralManagerObject* getGeneralManagerObject(const std::string& key) const;
    // May the signed-in waiter work on a table owned by `ownerName`? Yes when the option `key`
    // exists and is on, when the table has no owner, or when it is the waiter's own table.
    bool checkPermission(const std::string& key, const std::string& ownerName) const;

    // Takes over the permission columns of the waiter's `users` row: the four rights, the
    // opening cash when the row has `tienbandau`, and the five options rebuilt in their order.
    // A right is granted only by the exact text "Y". Identity and digest are left to the caller.
    void applyUserPermissions(const engine::Row& userRow);
    // Rebuilds the five options: automatic printing (tablet, default on), ordering on and paying
    // another waiter's table (from `DuocQuyenDatMonDum` and `DuocQuyenLayBanVaThanhToan`),
    // vouchers and restaurant checks (tablet, default off, with the value screen).
    void rebuildGeneralManagerObjects(const engine::Row& userRow);
    // A `configuration` row (`keyid`, `value`): "GouponValueN" and "RestaurantCheckValueN"
    // (N from 1 to 5) with a value replace entry N - 1 of their list. True when it was one of them.
    bool applyConfigurationValue(const engine::Row& configurationRow);
    // Signing out: forgets the waiter's identity, digest, rights, options and opening cash, so
    // every later check sees nobody until the next sign-in.
    void clearSignedInUser();

    // The signed-in part as it stands: identity, digest, opening cash, rights and options.
    struct SignedInUser {
        std::string userId;
        std::string userDisplayName;
        std::string userName;
        std::string userPasswordHash;
        double openingCash = 0;
        bool canDeleteOrderLines = false;
        bool canDeletePrintedLines = false;
        bool canManageSystem = false;
        bool canConfigureDevice = false;
        std::vector<engine::RefPtr<GeneralManagerObject>> generalManagerObjects;
    };
    // The administration looks a user up without signing anybody in, and puts back what it
    // found when it is left, so nothing of that user is left for the next waiter.
    SignedInUser saveSignedInUser() const;
    void restoreSignedInUser(const SignedInUser& user);

    // Takes over the rows of "SELECT * FROM configuration" in the order received: the order
    // keypad's command captions ("cmd1_1" to "cmd1_4", "cmd2_1" to "cmd2_19") replace those of
    // `configuration`, the voucher and restaurant-check values replace theirs, other keys are
    // ignored.
    void applyConfiguration(const engine::Rows& rows, DBConfigurationObject* configuration);

    static engine::RefPtr<GutscheinObject> getNewGutscheinObject(const std::string& key, double value);
    static engine::RefPtr<MoneyObject> getNewMoneyObject(ENUM_MONEY_TYPE type, int count);
    // No id, no pieces, 15 denominations with count 0.
    static engine::RefPtr<MoneyTemplateObject> getEmptyMoneyTemplateObject();
    // A deep copy (new money objects); null for null.
    static engine::RefPtr<MoneyTemplateObject> getCopyMoneyTemplateObject(const MoneyTemplateObject* source);
    // Selects a template position; anything outside the templates selects 0. Stored at once.
    void setSelectedMoneyTemplate(int index);
    // The template at the selected position, or null.
    MoneyTemplateObject* getSelectedMoneyTemplate() const;

private:
    DataManager() = default;
    void load();
    void saveServerAddresses();
};
