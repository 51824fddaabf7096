#pragma once

#include "core/Ref.h"

#include <string>

// A payment type offered for a receipt; `code` is what `cachtra` stores.
class PaymentTypeObject : public engine::Ref {
public:
    static engine::RefPtr<PaymentTypeObject> create() { return {new PaymentTypeObject, engine::adopt}; }

    std::string code;
    std::string label; // localized

private:
    PaymentTypeObject() = default;
};
