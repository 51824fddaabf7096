/*
 * Builds two read requests on `configuration`, each naming `keyid` and `value` as its columns.
 */
#include "database/SettingsStatements.h"

#include "database/StatementText.h"

std::vector<std::string> SettingsStatements::allSettings() {
    return statement_text::withColumns("SELECT * FROM configuration", {"keyid", "value"});
}

std::vector<std::string> SettingsStatements::voucherValues() {
    // In LIKE, `_` stands for exactly one character: 'GouponValue1' matches, 'GouponValue10' does
    // not.
    return statement_text::withColumns("SELECT `keyid`, `value` FROM `configuration` WHERE `keyid` LIKE "
                                       "'GouponValue_' OR `keyid` LIKE 'RestaurantCheckValue_'",
                                       {"keyid", "value"});
}
