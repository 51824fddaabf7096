#pragma once

#include "core/Ref.h"

#include <string>

// One tile of the settings menu.
class SettingObject : public engine::Ref {
public:
    static engine::RefPtr<SettingObject> create() { return {new SettingObject, engine::adopt}; }

    std::string title;    // localized caption
    std::string iconPath; // icon image path
    int settingType = 0;  // what the tile opens
    std::string detail;   // a line under the caption (the server in use); empty for none

private:
    SettingObject() = default;
};
