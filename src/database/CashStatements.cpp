#include "database/CashStatements.h"

#include "core/CashDenominations.h"
#include "database/StatementText.h"

std::vector<std::string> CashStatements::cashTemplates() {
    return statement_text::withColumns("SELECT * FROM users_tienbandau_template", templateColumns());
}

const std::vector<std::string>& CashStatements::templateColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> names{"id"};
        for (const engine::CashDenomination& denomination : engine::CashDenominations) {
            names.push_back(denomination.column);
        }
        names.insert(names.end(), {"totalnumbers", "totalmoney", "offset"});
        return names;
    }();
    return columns;
}
