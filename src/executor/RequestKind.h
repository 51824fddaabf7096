/*
 * Numbers the requests passed to the executor as plain ints and gives them readable names for the
 * log. The enum, the two range constants and the name table describe the same numbers, so a new
 * kind has to be entered in all of them.
 */
#pragma once

#include <string>

namespace executor {

// Kinds of request the executor carries out. 0 and 1 run a statement given as text; 4 to 24
// are named operations that take plain values only.
enum class RequestKind : int {
    ReadRows = 0,
    ChangeRows = 1,
    // Numbers 2 and 3 name no kind, so the named operations start at 4.
    AddOrderLine = 4,
    SetLineQuantity = 5,
    DeleteUnsentLines = 6,
    CancelSentLines = 7,
    // Kinds 8 to 11 move open lines between tables or guest positions while the table rows are
    // locked.
    MoveTable = 8,
    MergeTables = 9,
    MoveLines = 10,
    MoveGuest = 11,
    SetEatInOrTakeAway = 12,
    SetManualPrice = 13,
    SetLineDiscount = 14,
    SetTableDiscount = 15,
    SetSpices = 16,
    // Kinds 17 to 20 are the paying operations.
    PayTable = 17,
    PayPart = 18,
    ReprintReceipt = 19,
    SplitLines = 20,
    RecordOpeningCash = 21,
    SaveCashTemplate = 22,
    SaveVoucherValue = 23,
    AddCourseTitle = 24,
};

constexpr int FirstNamedOperation = 4;
constexpr int LastNamedOperation = 24;

// The kind's name for the log ("PayTable"); "kind N" for a number that names no kind.
inline std::string requestKindName(int kind) {
    // Indexed by the kind's number, so the order must follow the enum; the two nullptr entries
    // hold the places of 2 and 3.
    static const char* const names[] = {"ReadRows",
                                        "ChangeRows",
                                        nullptr,
                                        nullptr,
                                        "AddOrderLine",
                                        "SetLineQuantity",
                                        "DeleteUnsentLines",
                                        "CancelSentLines",
                                        "MoveTable",
                                        "MergeTables",
                                        "MoveLines",
                                        "MoveGuest",
                                        "SetEatInOrTakeAway",
                                        "SetManualPrice",
                                        "SetLineDiscount",
                                        "SetTableDiscount",
                                        "SetSpices",
                                        "PayTable",
                                        "PayPart",
                                        "ReprintReceipt",
                                        "SplitLines",
                                        "RecordOpeningCash",
                                        "SaveCashTemplate",
                                        "SaveVoucherValue",
                                        "AddCourseTitle"};
    // The range is checked before the table is read. With 25 entries, 17 gives "PayTable", while
    // -1, 2 and 25 fall through to "kind -1", "kind 2" and "kind 25".
    if (kind >= 0 && kind < int(sizeof names / sizeof names[0]) && names[kind]) {
        return names[kind];
    }
    return "kind " + std::to_string(kind);
}

} // namespace executor
