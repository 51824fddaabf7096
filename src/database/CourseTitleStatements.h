#pragma once

#include <string>
#include <vector>

// The statements of the course titles an order is sent under (`tieudedotdat`: "Starters",
// "Mains" ...).
class CourseTitleStatements {
public:
    CourseTitleStatements() = delete;

    // Every title, oldest first, with its id and name.
    static std::vector<std::string> titles();
    // Empty for an empty name.
    static std::vector<std::string> insertTitle(const std::string& name);
    // Empty for an empty name or an id that is not a stored one (0 or below).
    static std::vector<std::string> renameTitle(long long id, const std::string& name);
    static std::vector<std::string> deleteTitle(long long id);
};
