#pragma once

#include "core/Ref.h"

#include <string>

// One guest position of a table. The first entry of a table's list stands for the whole table
// and shares the position code "1" with guest 1.
class CustomerObject : public engine::Ref {
public:
    static engine::RefPtr<CustomerObject> create() { return {new CustomerObject, engine::adopt}; }

    std::string positionCode;  // value of `thutukhachtrenban` in order rows ("1", "2", ...)
    std::string positionLabel; // tile text: the table name for the whole table, else the number
    bool isSelected = false;
    bool isWholeTable = false;

private:
    CustomerObject() = default;
};
