#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "objects/DishObject.h"

#include <string>

// A menu group (`menu` row) with the menu items loaded for it.
class DishGroupObject : public engine::Ref {
public:
    static engine::RefPtr<DishGroupObject> create() { return {new DishGroupObject, engine::adopt}; }

    std::string id;
    std::string name;
    std::string groupKey; // equals `id`; the group's items are those whose `nhomhang` equals it
    engine::RefVector<DishObject> items;
    std::string displayOrder;   // `thutusapxepkhihienthi`
    std::string courseType;     // `loai_mon_an`
    std::string courseTypeName; // display name of the course type
    engine::Color3B color{0, 0, 0};

private:
    DishGroupObject() = default;
};
