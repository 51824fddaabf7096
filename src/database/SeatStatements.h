#pragma once

#include <string>
#include <vector>

// The statements about the guests' places at a table (`thutukhachtrenban` of the open lines).
class SeatStatements {
public:
    SeatStatements() = delete;

    // The places of table `tableName` that hold open lines, each once.
    static std::vector<std::string> usedPositions(const std::string& tableName);
};
