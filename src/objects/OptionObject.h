#pragma once

#include "core/Ref.h"

#include <cstdint>
#include <string>

// One entry of an action list on the order screen; entries that are not enabled are left out.
class OptionObject : public engine::Ref {
public:
    static engine::RefPtr<OptionObject> create() { return {new OptionObject, engine::adopt}; }

    std::string title;    // already localized
    std::string iconPath; // image asset path
    int32_t actionId = 0; // the action the entry starts
    bool isEnabled = false;

private:
    OptionObject() = default;
};
