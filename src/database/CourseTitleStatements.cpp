#include "database/CourseTitleStatements.h"

#include "database/StatementText.h"

using statement_text::quoted;

std::vector<std::string> CourseTitleStatements::titles() {
    return statement_text::withColumns("SELECT * FROM `tieudedotdat` ORDER BY `id`", {"id", "name"});
}

std::vector<std::string> CourseTitleStatements::insertTitle(const std::string& name) {
    if (name.empty()) {
        return {};
    }
    return {"INSERT INTO `tieudedotdat` (`name`) VALUES (" + quoted(name) + ")"};
}

std::vector<std::string> CourseTitleStatements::renameTitle(long long id, const std::string& name) {
    if (name.empty() || id <= 0) {
        return {};
    }
    return {"UPDATE `tieudedotdat` SET `name` = " + quoted(name) + " WHERE `id` = " + std::to_string(id)};
}

std::vector<std::string> CourseTitleStatements::deleteTitle(long long id) {
    if (id <= 0) {
        return {};
    }
    return {"DELETE FROM `tieudedotdat` WHERE `id` = " + std::to_string(id)};
}
