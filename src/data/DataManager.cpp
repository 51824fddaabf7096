/*
 * Holds one manager object in memory, keeps part of it in step with the key-value store, and turns
 * database rows into rights, options, captions and voucher values. load() fills the stored part
 * when the instance is created. After that, methods such as setSelectedIP() and updateTabletId()
 * change the field first, then write it and flush. applyUserPermissions() and applyConfiguration()
 * take in rows and change memory only. The voucher lists that load() creates are the slots
 * applyConfigurationValue() later replaces by position, so load() has to come first. The option
 * list joins both sources: user options come from the row, tablet options from the store.
 */
#include "data/DataManager.h"

#include "data/LanguageManager.h"
#include "objects/Money.h"
#include "storage/KeyValueStore.h"

#include <cstdio>
#include <utility>

using namespace engine;

namespace {

// Returns the slot by reference so that getInstance() can fill it and destroyInstance() can empty
// it. The static is created on the first call.
RefPtr<DataManager>& instanceSlot() {
    static RefPtr<DataManager> instance;
    return instance;
}

KeyValueStore& store() {
    return KeyValueStore::instance();
}

// A permission column grants its right only with the exact text "Y" (absent, "y" or "N" do not).
bool granted(const Row& row, const char* column) {
    auto it = row.find(column);
    return it != row.end() && it->second == "Y";
}

// `format` must contain exactly one int conversion. Text beyond 63 characters would be cut off by
// snprintf; the longest used here, "RestaurantCheckValue5", has 21.
std::string numbered(const char* format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

// N when `key` is `prefix` followed by one digit from 1 to 5, otherwise 0.
// "cmd1_1" to "cmd1_4" and "cmd2_1" to "cmd2_19": the order keypad's command captions.
bool isCaptionKey(const std::string& key) {
    // Whole keys are compared, so "cmd2_19" matches while "cmd2_20" and "cmd1_01" do not.
    for (const auto& [prefix, last] : {std::pair<std::string, int>{"cmd1_", 4}, {"cmd2_", 19}}) {
        for (int n = 1; n <= last; ++n) {
            if (key == prefix + std::to_string(n)) {
                return true;
            }
        }
    }
    return false;
}

int valueNumber(const std::string& key, const std::string& prefix) {
    // The length test comes first and guarantees at least one character, which key.back() needs.
    // "GouponValue3" gives 3; "GouponValue12" is one character too long and gives 0, as does
    // "GouponValue6" through the digit range.
    if (key.size() != prefix.size() + 1 || key.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const char digit = key.back();
    return digit >= '1' && digit <= '5' ? digit - '0' : 0;
}

} // namespace

// The returned pointer is borrowed: the slot keeps the reference, so callers should not hold the
// pointer across destroyInstance().
DataManager* DataManager::getInstance() {
    RefPtr<DataManager>& instance = instanceSlot();
    if (!instance) {
        instance = RefPtr<DataManager>(new DataManager, adopt);
        instance->load();
    }
    return instance.get();
}

void DataManager::destroyInstance() {
    instanceSlot() = nullptr;
}

// Loading also writes: both selection setters store the index they settle on, so a stored index
// that no longer fits its list is corrected in the store as well.
void DataManager::load() {
    selectedIPIndex = 0;
    serverAddresses = loadStringArrayForKey(kIpNamesKey);
    int index = 0;
    // The stored index is read only when there is a stored list. With the default address just
    // added, index stays 0 and selects it. A stored -1 passes through setSelectedIP() unchanged,
    // so "none selected" survives a restart.
    if (!serverAddresses.empty()) {
        index = store().getInteger(kIpIndexKey, 0);
    } else {
        addIP(kDefaultServerAddress);
    }
    setSelectedIP(index);

    tabletId = store().getString(kTabletIndexKey);
    // Empty text counts as not set, so an empty tablet number is replaced by the default at the
    // next load.
    if (tabletId.empty()) {
        updateTabletId(kDefaultTabletId);
    }

    // The templates must exist before the selection is restored: setSelectedMoneyTemplate() checks
    // against their number, and with an empty list it would select 0 and overwrite the stored
    // choice.
    for (int i = 0; i < kMoneyTemplateCount; ++i) {
        moneyTemplates.pushBack(getEmptyMoneyTemplateObject());
    }
    setSelectedMoneyTemplate(store().getInteger(kMoneyTemplateIndexKey, 0));

    // Both voucher lists start with five entries of value 0. applyConfigurationValue() replaces
    // entries but never appends, so without these slots it would reject each row.
    for (int i = 1; i <= kVoucherValueCount; ++i) {
        gutscheinValues.pushBack(getNewGutscheinObject(numbered("GouponValue%i", i), 0));
    }
    for (int i = 1; i <= kVoucherValueCount; ++i) {
        restaurantCheckValues.pushBack(getNewGutscheinObject(numbered("RestaurantCheckValue%i", i), 0));
    }
}

void DataManager::saveStringArrayForKey(const std::vector<std::string>& list, const std::string& key) {
    std::string joined;
    for (const std::string& element : list) {
        joined += element;
        joined += ';';
    }
    store().setString(key, joined);
    store().flush();
}

std::vector<std::string> DataManager::loadStringArrayForKey(const std::string& key) {
    const std::string stored = store().getString(key);
    std::vector<std::string> list;
    std::size_t start = 0;
    // Each pass takes the piece between `start` and the next ";". "a;;b" yields "a" and an empty
    // piece, while "b" is dropped because no ";" follows it. Empty text yields an empty list.
    for (std::size_t end = stored.find(';'); end != std::string::npos; end = stored.find(';', start)) {
        list.push_back(stored.substr(start, end - start));
        start = end + 1;
    }
    return list;
}

void DataManager::saveServerAddresses() {
    saveStringArrayForKey(serverAddresses, kIpNamesKey);
}

void DataManager::addIP(const std::string& address) {
    if (address.empty()) {
        return;
    }
    serverAddresses.push_back(address);
    saveServerAddresses();
}

void DataManager::removeIP(int index) {
    if (index < 0 || index >= static_cast<int>(serverAddresses.size())) {
        return;
    }
    // Erasing comes before the selection is adjusted, because setSelectedIP() checks the index and
    // copies the address from the shortened list. With a, b, c and index 2 selected, removing
    // index 0 leaves b, c and selects 1, which is still c. Removing an entry after the selected
    // one needs no adjustment.
    serverAddresses.erase(serverAddresses.begin() + index);
    saveServerAddresses();
    if (index == selectedIPIndex) {
        setSelectedIP(-1);
    } else if (index < selectedIPIndex) {
        setSelectedIP(selectedIPIndex - 1);
    }
}

// Keeps selectedIPIndex and selectedIP matched: either a valid index with its text, or -1 with
// empty text. Call it again whenever the list shifts, since selectedIP is a copy.
void DataManager::setSelectedIP(int index) {
    if (index >= 0 && index < static_cast<int>(serverAddresses.size())) {
        selectedIPIndex = index;
        selectedIP = serverAddresses[static_cast<std::size_t>(index)];
    } else {
        selectedIPIndex = -1;
        selectedIP.clear();
    }
    store().setInteger(kIpIndexKey, selectedIPIndex);
    store().flush();
}

bool DataManager::selectNextIPAfter(const std::string& failedAddress) {
    const int count = static_cast<int>(serverAddresses.size());
    if (selectedIPIndex < 0 || selectedIPIndex >= count || count < 2 ||
        serverAddresses[static_cast<std::size_t>(selectedIPIndex)] != failedAddress) {
        return false;
    }
    // An empty piece of a stored list is no address to try.
    for (int step = 1; step < count; ++step) {
        const int next = (selectedIPIndex + step) % count;
        if (!serverAddresses[static_cast<std::size_t>(next)].empty()) {
            setSelectedIP(next);
            return true;
        }
    }
    return false;
}

void DataManager::updateTabletId(const std::string& tabletNumber) {
    tabletId = tabletNumber;
    store().setString(kTabletIndexKey, tabletId);
    store().flush();
}

RefPtr<GeneralManagerObject> DataManager::getNewGeneralManagerObject(const std::string& key,
                                                                     bool defaultValue, OptionStorage storage,
                                                                     const std::string& columnName,
                                                                     OptionDetail detail) {
    auto option = GeneralManagerObject::create();
    option->key = key;
    option->title = LanguageManager::getStringForKey(key);
    option->isLocalSetting = storage == OptionStorage::Tablet;
    option->columnName = columnName;
    option->hasDetailScreen = detail == OptionDetail::DetailScreen;
    // Only tablet options consult the store; a user-column option takes `defaultValue`, which
    // rebuildGeneralManagerObjects() computes from the row. An empty stored text counts as no
    // stored value.
    if (option->isLocalSetting && !store().getString(key).empty()) {
        option->isOn = store().getBool(key, defaultValue);
    } else {
        option->isOn = defaultValue;
    }
    return option;
}

void DataManager::saveGeneralManagerObject(const GeneralManagerObject* option) {
    if (!option) {
        return;
    }
    store().setBool(option->key, option->isOn);
    store().flush();
}

// The pointer is borrowed from the list; rebuilding or clearing the options releases the list's
// hold on the object.
GeneralManagerObject* DataManager::getGeneralManagerObject(const std::string& key) const {
    for (GeneralManagerObject* option : generalManagerObjects) {
        if (option->key == key) {
            return option;
        }
    }
    return nullptr;
}

// An option that is missing or off does not refuse by itself; the owner test then decides. After
// clearSignedInUser() there are no options and userName is empty, so only tables without an owner
// pass.
bool DataManager::checkPermission(const std::string& key, const std::string& ownerName) const {
    const GeneralManagerObject* option = getGeneralManagerObject(key);
    if (option && option->isOn) {
        return true;
    }
    return ownerName.empty() || ownerName == userName;
}

void DataManager::rebuildGeneralManagerObjects(const Row& userRow) {
    generalManagerObjects.clear();
    generalManagerObjects.pushBack(getNewGeneralManagerObject(kOptionPrintAutomation, true,
                                                              OptionStorage::Tablet, "", OptionDetail::None));
    generalManagerObjects.pushBack(
        getNewGeneralManagerObject(kOptionOrderForPrivateTable, granted(userRow, "DuocQuyenDatMonDum"),
                                   OptionStorage::UserColumn, "DuocQuyenDatMonDum", OptionDetail::None));
    generalManagerObjects.pushBack(getNewGeneralManagerObject(
        kOptionPaymentForPrivateTable, granted(userRow, "DuocQuyenLayBanVaThanhToan"),
        OptionStorage::UserColumn, "DuocQuyenLayBanVaThanhToan", OptionDetail::None));
    generalManagerObjects.pushBack(getNewGeneralManagerObject(kOptionGutschein, false, OptionStorage::Tablet,
                                                              "", OptionDetail::DetailScreen));
    generalManagerObjects.pushBack(getNewGeneralManagerObject(
        kOptionRestaurantCheck, false, OptionStorage::Tablet, "", OptionDetail::DetailScreen));
}

void DataManager::applyUserPermissions(const Row& userRow) {
    canDeleteOrderLines = granted(userRow, "DuocQuyenXoaMatHangTrongDonHang");
    canDeletePrintedLines = granted(userRow, "DuocQuyenXoaMatHangDaChonKhiDaInBep");
    canManageSystem = granted(userRow, "CoQuyenQuanLyToanHeThong");
    canConfigureDevice = granted(userRow, "CoQuyenCauHinhThietBi");
    // Without this column openingCash keeps its earlier value, whereas the four rights are
    // reassigned each time and become false when their column is absent.
    if (auto cash = userRow.find("tienbandau"); cash != userRow.end()) {
        openingCash = Money::parse(cash->second);
    }
    rebuildGeneralManagerObjects(userRow);
}

bool DataManager::applyConfigurationValue(const Row& configurationRow) {
    auto key = configurationRow.find("keyid");
    auto value = configurationRow.find("value");
    if (key == configurationRow.end() || value == configurationRow.end()) {
        return false;
    }
    // `list` stays null for a key of neither family, and `n` holds the result of the last prefix
    // tried.
    RefVector<GutscheinObject>* list = nullptr;
    int n = valueNumber(key->second, "GouponValue");
    if (n > 0) {
        list = &gutscheinValues;
    } else if ((n = valueNumber(key->second, "RestaurantCheckValue")) > 0) {
        list = &restaurantCheckValues;
    }
    if (!list || static_cast<std::size_t>(n) > list->size()) {
        return false;
    }
    // Numbers count from 1 and positions from 0, so "RestaurantCheckValue3" replaces entry 2. A
    // new object goes in rather than the old one being edited, so a holder of the old object does
    // not see the new value.
    list->storage()[static_cast<std::size_t>(n - 1)] =
        getNewGutscheinObject(key->second, Money::parse(value->second));
    return true;
}

// Voucher and restaurant-check values stay as they are, and nothing is written to the store.
void DataManager::clearSignedInUser() {
    userId.clear();
    userDisplayName.clear();
    userName.clear();
    userPasswordHash.clear();
    openingCash = 0;
    canDeleteOrderLines = false;
    canDeletePrintedLines = false;
    canManageSystem = false;
    canConfigureDevice = false;
    generalManagerObjects.clear();
}

DataManager::SignedInUser DataManager::saveSignedInUser() const {
    SignedInUser user;
    user.userId = userId;
    user.userDisplayName = userDisplayName;
    user.userName = userName;
    user.userPasswordHash = userPasswordHash;
    user.openingCash = openingCash;
    user.canDeleteOrderLines = canDeleteOrderLines;
    user.canDeletePrintedLines = canDeletePrintedLines;
    user.canManageSystem = canManageSystem;
    user.canConfigureDevice = canConfigureDevice;
    // The snapshot refers to the same option objects, not copies: they outlive clearing the
    // manager's list, but a later change to an option's isOn shows in the snapshot too.
    for (GeneralManagerObject* option : generalManagerObjects) {
        user.generalManagerObjects.emplace_back(option);
    }
    return user;
}

void DataManager::restoreSignedInUser(const SignedInUser& user) {
    userId = user.userId;
    userDisplayName = user.userDisplayName;
    userName = user.userName;
    userPasswordHash = user.userPasswordHash;
    openingCash = user.openingCash;
    canDeleteOrderLines = user.canDeleteOrderLines;
    canDeletePrintedLines = user.canDeletePrintedLines;
    canManageSystem = user.canManageSystem;
    canConfigureDevice = user.canConfigureDevice;
    generalManagerObjects.clear();
    for (const RefPtr<GeneralManagerObject>& option : user.generalManagerObjects) {
        generalManagerObjects.pushBack(option);
    }
}

// A null `configuration` skips the captions only; voucher values are still applied. Old captions
// are cleared even when `rows` is empty, while voucher values not named by a row keep their
// current amount.
void DataManager::applyConfiguration(const Rows& rows, DBConfigurationObject* configuration) {
    if (configuration) {
        configuration->captions.clear();
    }
    for (const Row& row : rows) {
        auto key = row.find("keyid");
        if (key == row.end()) {
            continue;
        }
        if (isCaptionKey(key->second)) {
            if (configuration) {
                auto value = row.find("value");
                // Captions are placed by row order, not by the number in their key. A row without
                // a value therefore adds empty text, so that later captions do not move up a
                // place.
                configuration->captions.push_back(value == row.end() ? std::string() : value->second);
            }
        } else {
            applyConfigurationValue(row);
        }
    }
}

RefPtr<GutscheinObject> DataManager::getNewGutscheinObject(const std::string& key, double value) {
    auto gutschein = GutscheinObject::create();
    gutschein->valueKey = key;
    gutschein->value = value;
    return gutschein;
}

RefPtr<MoneyObject> DataManager::getNewMoneyObject(ENUM_MONEY_TYPE type, int count) {
    return MoneyObject::create(type, count);
}

RefPtr<MoneyTemplateObject> DataManager::getEmptyMoneyTemplateObject() {
    auto moneyTemplate = MoneyTemplateObject::create();
    // The cast relies on the enum running from 0 without gaps; each money object's position then
    // equals its type.
    for (int type = 0; type < ENUM_MONEY_TYPE_COUNT; ++type) {
        moneyTemplate->moneyObjects.pushBack(getNewMoneyObject(static_cast<ENUM_MONEY_TYPE>(type), 0));
    }
    return moneyTemplate;
}

RefPtr<MoneyTemplateObject> DataManager::getCopyMoneyTemplateObject(const MoneyTemplateObject* source) {
    if (!source) {
        return nullptr;
    }
    auto copy = MoneyTemplateObject::create();
    copy->templateId = source->templateId;
    // Totals are taken over as they stand, not recalculated from the counts.
    copy->totalNumbers = source->totalNumbers;
    copy->totalMoney = source->totalMoney;
    for (const MoneyObject* money : source->moneyObjects) {
        copy->moneyObjects.pushBack(getNewMoneyObject(money->moneyType, money->count));
    }
    return copy;
}

// Unlike the address selection there is no "none" state: with 4 templates, index 4 or -1 selects
// 0.
void DataManager::setSelectedMoneyTemplate(int index) {
    selectedMoneyTemplateIndex = index >= 0 && index < static_cast<int>(moneyTemplates.size()) ? index : 0;
    store().setInteger(kMoneyTemplateIndexKey, selectedMoneyTemplateIndex);
    store().flush();
}

MoneyTemplateObject* DataManager::getSelectedMoneyTemplate() const {
    // The index is a public field that can be set without the setter, so the range is checked
    // again here.
    if (selectedMoneyTemplateIndex < 0 ||
        selectedMoneyTemplateIndex >= static_cast<int>(moneyTemplates.size())) {
        return nullptr;
    }
    return moneyTemplates[static_cast<std::size_t>(selectedMoneyTemplateIndex)];
}
