#pragma once

#include <string>
#include <vector>

// The statements of the spices, extras and kitchen notes a line gets: the pages of choices
// (`items_montuychon` for spices and extras, `ghichumonan` for notes) and the notes written to
// lines the kitchen does not have yet.
class DishOptionStatements {
public:
    DishOptionStatements() = delete;

    // A page holds six cells a row and seven rows.
    static constexpr int kGridColumns = 6;
    static constexpr int kGridRows = 7;

    enum class Choices { Spices, Notes };

    // The column of one cell's `what` ("color", "textdisplay", "giatc1"): "color_103" is the
    // colour of column 1 (counted from 1) in row 3 (counted from 0).
    static std::string cellColumn(const char* what, int column, int row);
    // Page `page` of the choices with the 126 columns of its cells, row by row.
    static std::vector<std::string> choicePage(Choices choices, int page);
    // Writes `notes` (the first two; a missing one clears its column) to the lines `lineIds`
    // that are not printed yet; empty without lines.
    static std::vector<std::string> setNotes(const std::vector<std::string>& lineIds,
                                             const std::vector<std::string>& notes);
};
