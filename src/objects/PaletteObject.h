#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"

#include <string>
#include <vector>

// One named set of tile colours offered when a manager colours a menu group or item.
class PaletteObject : public engine::Ref {
public:
    static engine::RefPtr<PaletteObject> create() { return {new PaletteObject, engine::adopt}; }

    std::string title;
    std::vector<engine::Color4B> colors; // in file order, alpha 255

private:
    PaletteObject() = default;
};
