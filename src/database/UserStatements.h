#pragma once

#include <string>
#include <vector>

// The statements about the restaurant's users (`users`): signing in by code and the two options
// a user turns on and off in the settings.
class UserStatements {
public:
    UserStatements() = delete;

    // The user whose code is `typedCode`, with userColumns(). Users are found by the MD5 digest
    // of their code, computed here, so the code itself never travels in a statement.
    static std::vector<std::string> userByCode(const std::string& typedCode);
    // The columns of a user lookup, in the order they are read back.
    static const std::vector<std::string>& userColumns();

    // The options of the general settings a user may switch: taking orders for another waiter
    // and taking over a table to pay it.
    static bool isOptionColumn(const std::string& column);
    // Sets option `column` of `userName` to "Y" (`on`) or "N"; empty for a column that is not
    // one of the options or an empty user name.
    static std::vector<std::string> setOption(const std::string& column, bool on,
                                              const std::string& userName);
};
