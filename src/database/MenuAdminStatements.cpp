/*
 * Builds the SQL by which the menu's groups (`menu`) and dishes (`items`) are listed, added,
 * changed and removed; nothing is sent from here. Reads go through withColumns with the columns
 * they want, and a write is a list with one statement. An empty list means there is nothing to
 * run, which insertItem, updateItem and itemWithNumber give for an empty number.
 */
#include "database/MenuAdminStatements.h"

#include "database/StatementText.h"
#include "objects/Money.h"

using statement_text::quoted;
using statement_text::withColumns;

namespace {

std::string quotedNumber(long value) {
    return quoted(std::to_string(value));
}

} // namespace

std::vector<std::string> MenuAdminStatements::groups() {
    // Sorting by length first puts whole numbers kept as text in number order: "2" comes before
    // "10", which plain text order would turn round.
    return withColumns("SELECT * FROM menu ORDER BY LENGTH(thutusapxepkhihienthi), thutusapxepkhihienthi asc",
                       {"id", "name", "loai_mon_an", "color", "thutusapxepkhihienthi"});
}

std::vector<std::string> MenuAdminStatements::itemsOf(const std::string& groupId) {
    return withColumns("SELECT * FROM items WHERE nhomhang = " + quoted(groupId) +
                           " ORDER BY LENGTH(items_id), items_id asc",
                       {"items_id", "tenhang", "nhomhang", "giale1", "giale2", "giale3", "gialemangve1",
                        "gialemangve2", "gialemangve3", "ghichugia1", "ghichugia2", "ghichugia3", "color",
                        "bophanphucvu"});
}

// The column list leaves out `id`, so the database has to supply it.
std::vector<std::string> MenuAdminStatements::insertGroup(const Group& group) {
    return {"INSERT INTO menu (name, thutusapxepkhihienthi, color, loai_mon_an) VALUES (" +
            quoted(group.name) + ", " + quotedNumber(group.displayOrder) + ", " +
            quotedNumber(group.colorIndex) + ", " + quoted(group.courseType) + ")"};
}

std::vector<std::string> MenuAdminStatements::updateGroup(const std::string& groupId, const Group& group) {
    return {"UPDATE menu SET name = " + quoted(group.name) + ", thutusapxepkhihienthi = " +
            quotedNumber(group.displayOrder) + ", color = " + quotedNumber(group.colorIndex) +
            ", loai_mon_an = " + quoted(group.courseType) + " WHERE id = " + quoted(groupId)};
}

// Removes the row in `menu` alone; dishes whose nhomhang is this id are not touched by this
// statement.
std::vector<std::string> MenuAdminStatements::deleteGroup(const std::string& groupId) {
    return {"DELETE FROM menu WHERE id = " + quoted(groupId)};
}

std::vector<std::string> MenuAdminStatements::insertItem(const std::string& groupId,
                                                         const std::string& groupCourseType,
                                                         const Item& item) {
    if (item.number.empty()) {
        return {};
    }
    const std::string name = quoted(item.name);
    // One price goes into both giale1 and gialemangve1, here and in updateItem, so the two columns
    // are written equal.
    const std::string price = quoted(Money::format2(item.price));
    return {
        "INSERT INTO items (items_id, tenhang, bonname, nhomhang, giale1, gialemangve1, color, loai_mon_an, "
        "bophanphucvu) VALUES (" +
        quoted(item.number) + ", " + name + ", " + name + ", " + quoted(groupId) + ", " + price + ", " +
        price + ", " + quotedNumber(item.colorIndex) + ", " + quoted(groupCourseType) + ", " +
        quoted(item.serviceDepartment) + ")"};
}

// `oldNumber` finds the row and item.number replaces it, so a dish can be renumbered: going from
// "12" to "15" sets items_id to 15 where it is 12. The statement leaves nhomhang and loai_mon_an
// alone.
std::vector<std::string> MenuAdminStatements::updateItem(const std::string& oldNumber, const Item& item) {
    if (item.number.empty()) {
        return {};
    }
    const std::string name = quoted(item.name);
    const std::string price = quoted(Money::format2(item.price));
    return {"UPDATE items SET items_id = " + quoted(item.number) + ", tenhang = " + name +
            ", bonname = " + name + ", giale1 = " + price + ", gialemangve1 = " + price +
            ", color = " + quotedNumber(item.colorIndex) +
            ", bophanphucvu = " + quoted(item.serviceDepartment) + " WHERE items_id = " + quoted(oldNumber)};
}

std::vector<std::string> MenuAdminStatements::deleteItem(const std::string& number) {
    return {"DELETE FROM items WHERE items_id = " + quoted(number)};
}

// Tells whether a number is taken: a row comes back when it is.
std::vector<std::string> MenuAdminStatements::itemWithNumber(const std::string& number) {
    if (number.empty()) {
        return {};
    }
    return withColumns("SELECT items_id FROM items WHERE items_id = " + quoted(number), {"items_id"});
}
