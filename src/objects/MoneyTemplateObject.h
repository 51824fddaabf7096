#pragma once

#include "core/Ref.h"
#include "objects/MoneyObject.h"

#include <string>

// One cash template of the restaurant: how many pieces of each denomination the drawer holds.
class MoneyTemplateObject : public engine::Ref {
public:
    static engine::RefPtr<MoneyTemplateObject> create() { return {new MoneyTemplateObject, engine::adopt}; }

    std::string templateId;                      // the template row's `id`
    int totalNumbers = 0;                        // pieces
    double totalMoney = 0;                       // euros
    engine::RefVector<MoneyObject> moneyObjects; // one per denomination, smallest first

private:
    MoneyTemplateObject() = default;
};
