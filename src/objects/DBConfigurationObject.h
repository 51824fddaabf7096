#pragma once

#include "core/Ref.h"

#include <string>
#include <vector>

// The restaurant-wide settings the tablet reads from the `configuration` table: the order keypad's
// command captions (the command key with code k shows caption k - 11).
class DBConfigurationObject : public engine::Ref {
public:
    static engine::RefPtr<DBConfigurationObject> create() {
        return {new DBConfigurationObject, engine::adopt};
    }

    std::vector<std::string> captions;

private:
    DBConfigurationObject() = default;
};
