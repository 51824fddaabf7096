#pragma once

#include <optional>
#include <string>
#include <vector>

// The statements of the order screen that read and change a table's open order
// (`orders_temp`), its course titles and the table's own row. Every text value goes through
// DatabaseUtils::escapeString into a quoted literal; a statement with nothing to work on comes
// back empty, and the screen sends nothing.
class OrderStatements {
public:
    OrderStatements() = delete;

    // The open lines of `tableName`, of one guest position when one is given; lines of one
    // second keep the order they were added in.
    static std::string openOrder(const std::string& tableName,
                                 const std::optional<std::string>& guestPosition);
    // The columns of an order load, in the order the records expect them.
    static const std::vector<std::string>& orderColumns();

    // The guest positions that have lines on `tableName`.
    static std::string guestPositions(const std::string& tableName);
    static constexpr const char* kGuestPositionColumn = "thutukhachtrenban";

    // Hands the lines `ids` to the kitchen printer. A line the kitchen already has is never
    // printed again from here.
    static std::string printLines(const std::vector<std::string>& ids);

    // Renames or removes the course title `id` of `tableName`: only a course title row of that
    // table, so a stale id never touches a dish or another table.
    static std::string renameCourseTitle(const std::string& id, const std::string& name,
                                         const std::string& tableName);
    static std::string deleteCourseTitle(const std::string& id, const std::string& tableName);

    // Marks `tableName` as handed over by the tablet: the restaurant's system prints the
    // table's new lines from these marks.
    static std::string releaseTable(const std::string& tableName);

    // The reasons a waiter gives for cancelling lines the kitchen has.
    static constexpr const char* kDeleteReasonsStatement = "SELECT * FROM lydohuyxoa";
    // The restaurant's course titles.
    static constexpr const char* kCourseTitlesStatement = "SELECT * from tieudedotdat";
    // The columns of both lists.
    static const std::vector<std::string>& namedListColumns();
};
