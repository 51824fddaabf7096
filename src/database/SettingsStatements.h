#pragma once

#include <string>
#include <vector>

// The statements about the restaurant's settings (`configuration`, key and value per row).
class SettingsStatements {
public:
    SettingsStatements() = delete;

    // Every setting: the order keypad's captions, the voucher and restaurant-check values and
    // the rest (DataManager::applyConfiguration picks what it knows).
    static std::vector<std::string> allSettings();
    // Only the voucher values ("GouponValue1" ...) and the restaurant-check values
    // ("RestaurantCheckValue1" ...).
    static std::vector<std::string> voucherValues();
};
