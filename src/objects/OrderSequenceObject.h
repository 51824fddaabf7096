#pragma once

#include "core/Ref.h"

#include <string>

// A course title that separates the courses of an order (`tieudedotdat`).
class OrderSequenceObject : public engine::Ref {
public:
    static engine::RefPtr<OrderSequenceObject> create() { return {new OrderSequenceObject, engine::adopt}; }

    std::string id;
    std::string name;

private:
    OrderSequenceObject() = default;
};
