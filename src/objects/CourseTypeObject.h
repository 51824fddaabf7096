#pragma once

#include "core/Ref.h"

#include <string>

// A course a menu group belongs to (starters, drinks, mains, desserts).
class CourseTypeObject : public engine::Ref {
public:
    static engine::RefPtr<CourseTypeObject> create() { return {new CourseTypeObject, engine::adopt}; }

    std::string code; // as stored in `loai_mon_an`
    std::string name; // localized display name

private:
    CourseTypeObject() = default;
};
