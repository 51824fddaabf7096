#pragma once

#include "core/Ref.h"

#include <string>

// One tablet option or one permission of the signed-in user, as the permissions screen shows it.
class GeneralManagerObject : public engine::Ref {
public:
    static engine::RefPtr<GeneralManagerObject> create() { return {new GeneralManagerObject, engine::adopt}; }

    std::string key;   // label key; also the stored key of a tablet option
    std::string title; // localized text of `key` at creation
    bool isOn = false;
    bool isLocalSetting =
        false;              // true: a tablet option kept on the tablet; false: a `users` permission column
    std::string columnName; // for a permission: the `users` column it mirrors
    bool hasDetailScreen = false; // true: tapping opens the voucher values screen instead of switching

private:
    GeneralManagerObject() = default;
};
