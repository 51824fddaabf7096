#pragma once

#include "core/Ref.h"

#include <string>

// One configured voucher or restaurant-check amount ("GouponValue3", "RestaurantCheckValue1", ...).
class GutscheinObject : public engine::Ref {
public:
    static engine::RefPtr<GutscheinObject> create() { return {new GutscheinObject, engine::adopt}; }

    std::string valueKey;
    double value = 0; // euros

private:
    GutscheinObject() = default;
};
