#pragma once

#include <string>
#include <vector>

// The statements of the opening cash count: the saved counting templates.
class CashStatements {
public:
    CashStatements() = delete;

    // Every saved template (`users_tienbandau_template`) with templateColumns().
    static std::vector<std::string> cashTemplates();
    // A template's id, the count of each coin and note smallest first (the columns of
    // engine::CashDenominations), the number of pieces, the total and the offset.
    static const std::vector<std::string>& templateColumns();
};
