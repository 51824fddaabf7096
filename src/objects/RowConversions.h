#pragma once

#include "core/Ref.h"
#include "core/Rows.h"
#include "objects/DeleteReasonObject.h"
#include "objects/DishGroupObject.h"
#include "objects/DishObject.h"
#include "objects/OrderSequenceObject.h"
#include "objects/TableObject.h"

#include <string>

// Turns rows of the restaurant database into records. Every screen that reads tables, order lines,
// menu items, menu groups, delete reasons or course titles converts them here, so that each column
// is read the same way everywhere. A column missing from a row (NULL) leaves its field at the
// record's construction value. Localized captions come through LocalizedText.
class RowConversions {
public:
    RowConversions() = delete;

    // A `table` row of the table overview, with a new open bill numbered "0000", batch "0",
    // the table's name, opening time and discount.
    static engine::RefPtr<TableObject> tableFromRow(const engine::Row& row);

    // One `orders_temp` row as an order line with its sub-lines. The line is appended to the
    // table's open bill and, unless deleted or a course title, its stored `thanhtien` is added to the
    // bill's running amount. Without a table the line is only converted (an inside table is assumed).
    static engine::RefPtr<DishObject> orderLineFromRow(const engine::Row& row, TableObject* table);
    // Rebuilds the table's open bill from all its `orders_temp` rows: lines and amount start empty,
    // every row is converted in order, and the amount is finally reduced by the bill's discount.
    static void loadOpenOrder(const engine::Rows& rows, TableObject* table);

    // One `items` row as a menu item for the table being shown. The item's only size, when exactly
    // one of its three prices (take-away prices on a to-go table) is non-zero, is chosen already.
    static engine::RefPtr<DishObject> menuItemFromRow(const engine::Row& row, const TableObject* table);
    // One `menu` row as a menu group with no items yet.
    static engine::RefPtr<DishGroupObject> menuGroupFromRow(const engine::Row& row);
    static engine::RefPtr<DeleteReasonObject> deleteReasonFromRow(const engine::Row& row);
    static engine::RefPtr<OrderSequenceObject> courseTitleFromRow(const engine::Row& row);

    // Column helpers: the text of a column, empty when it is missing.
    static std::string text(const engine::Row& row, const std::string& column);
    static bool has(const engine::Row& row, const std::string& column);
    // Decimal value of a column (Money::parse), 0 when missing.
    static double decimal(const engine::Row& row, const std::string& column);
    // Leading integer of a column ("3", "3.000" -> 3), 0 when missing or not a number.
    static int integer(const engine::Row& row, const std::string& column);
};
