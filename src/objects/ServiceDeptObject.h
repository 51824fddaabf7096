#pragma once

#include "core/Ref.h"

#include <string>

// A service department that prepares a menu item (kitchen, bar, sushi).
class ServiceDeptObject : public engine::Ref {
public:
    static engine::RefPtr<ServiceDeptObject> create() { return {new ServiceDeptObject, engine::adopt}; }

    std::string code; // as stored in `bophanphucvu`
    std::string name; // localized display name

private:
    ServiceDeptObject() = default;
};
