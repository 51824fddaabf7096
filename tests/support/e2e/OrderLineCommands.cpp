// End-to-end commands for the screens the order screen opens for a table's lines, in the
// end-to-end build only. Each reads the table and its open lines with the raw client, as the order
// screen loads them, and opens the screen over the running one as the order screen's button does:
//   open-split TABLE              paying the table in parts
//   open-spices LINE_ID           spices and extras of one open line
//   open-notes LINE_ID...         kitchen notes for one or more lines of one table
//   open-free-dish TABLE SEAT     a dish that is not on the menu, for a guest position (0: the
//                                 whole table)
#include "app/Navigator.h"
#include "data/DishesManager.h"
#include "database/DatabaseUtils.h"
#include "e2e/SecondTablet.h"
#include "engine/AutomationDriver.h"
#include "objects/RowConversions.h"

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> words(const std::string& argument) {
    std::istringstream in(argument);
    std::vector<std::string> all;
    for (std::string word; in >> word;) {
        all.push_back(word);
    }
    return all;
}

bool isNumber(const std::string& text) {
    return !text.empty() && text.size() < 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The rows of `table` that `where` selects, every column by its name.
bool namedRows(const std::string& table, const std::string& where, engine::Rows& rows, std::string& why) {
    std::vector<second_tablet::Row> names;
    if (!second_tablet::run("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = "
                            "DATABASE() AND TABLE_NAME = '" +
                                DatabaseUtils::escapeString(table) + "' ORDER BY ORDINAL_POSITION",
                            &names, why)) {
        return false;
    }
    std::vector<second_tablet::Row> values;
    if (!second_tablet::run("SELECT * FROM `" + table + "` WHERE " + where, &values, why)) {
        // A statement without rows.
        values.clear();
        why.clear();
    }
    rows.clear();
    for (const auto& value : values) {
        engine::Row row;
        for (std::size_t i = 0; i < value.size() && i < names.size(); ++i) {
            if (value[i] && names[i][0]) {
                row[*names[i][0]] = *value[i];
            }
        }
        rows.push_back(row);
    }
    return true;
}

// The table named `name` with its open bill loaded from its `orders_temp` rows.
engine::RefPtr<TableObject> loadTable(const std::string& name, std::string& why) {
    const std::string quoted = "'" + DatabaseUtils::escapeString(name) + "'";
    engine::Rows tables;
    if (!namedRows("table", "`name` = " + quoted, tables, why)) {
        return nullptr;
    }
    if (tables.size() != 1) {
        why = "there is no table " + name;
        return nullptr;
    }
    engine::RefPtr<TableObject> table = RowConversions::tableFromRow(tables.front());
    engine::Rows lines;
    if (!namedRows("orders_temp", "`banso` = " + quoted + " ORDER BY `thoigian`, `id`", lines, why)) {
        return nullptr;
    }
    RowConversions::loadOpenOrder(lines, table.get());
    return table;
}

// The open lines with these ids, all of one table, in the order given.
bool loadLines(const std::vector<std::string>& ids, engine::RefVector<DishObject>& lines, std::string& why) {
    if (ids.empty()) {
        why = "name the lines by their orders_temp id";
        return false;
    }
    for (const std::string& id : ids) {
        if (!isNumber(id)) {
            why = "a line is named by its orders_temp id, a number, not " + id;
            return false;
        }
    }
    engine::Rows first;
    if (!namedRows("orders_temp", "`id` = " + ids.front(), first, why)) {
        return false;
    }
    if (first.size() != 1) {
        why = "there is no open line " + ids.front();
        return false;
    }
    engine::RefPtr<TableObject> table = loadTable(first.front().at("banso"), why);
    if (!table) {
        return false;
    }
    lines.clear();
    for (const std::string& id : ids) {
        DishObject* found = nullptr;
        for (DishObject* line : table->currentReceipt->lines) {
            if (line->id == id) {
                found = line;
            }
        }
        if (!found) {
            why = "line " + id + " is not an open line of table " + table->tableName;
            return false;
        }
        lines.pushBack(found);
    }
    return true;
}

bool openSplit(const std::string& argument, std::string& why) {
    const std::vector<std::string> args = words(argument);
    if (args.size() != 1) {
        why = "open-split needs one table name: open-split 12";
        return false;
    }
    engine::RefPtr<TableObject> table = loadTable(args.front(), why);
    if (!table) {
        return false;
    }
    if (!Navigator::get().openSplitReceipt(table.get())) {
        why = "the split bill screen could not be opened";
        return false;
    }
    return true;
}

bool openLines(const std::string& argument, ENUM_DISPLAY_TYPE type, std::string& why) {
    const std::vector<std::string> ids = words(argument);
    if (type == DISPLAY_TYPE_SPICE && ids.size() != 1) {
        why = "open-spices needs the id of one line: open-spices 8";
        return false;
    }
    engine::RefVector<DishObject> lines;
    if (!loadLines(ids, lines, why)) {
        return false;
    }
    if (!Navigator::get().openNotesAndSpices(lines, type)) {
        why = "the notes and spices screen could not be opened";
        return false;
    }
    return true;
}

bool openSpices(const std::string& argument, std::string& why) {
    return openLines(argument, DISPLAY_TYPE_SPICE, why);
}

bool openNotes(const std::string& argument, std::string& why) {
    return openLines(argument, DISPLAY_TYPE_NOTE, why);
}

bool openFreeDish(const std::string& argument, std::string& why) {
    const std::vector<std::string> args = words(argument);
    if (args.size() != 2 || !isNumber(args[1])) {
        why = "open-free-dish needs a table name and a guest position (0: the whole table): "
              "open-free-dish 12 1";
        return false;
    }
    engine::RefPtr<TableObject> table = loadTable(args[0], why);
    if (!table) {
        return false;
    }
    engine::RefVector<CustomerObject> positions = DishesManager::getCustomerObjects(table.get());
    const std::size_t seat = std::stoul(args[1]);
    if (seat >= positions.size()) {
        why = "table " + args[0] + " has no guest position " + args[1];
        return false;
    }
    const int lineCount = static_cast<int>(table->currentReceipt->lines.size());
    if (!Navigator::get().openFreeDish(table.get(), lineCount, positions[seat])) {
        why = "the free dish screen could not be opened";
        return false;
    }
    return true;
}

const bool registered = [] {
    engine::AutomationDriver::registerCommand("open-split", openSplit);
    engine::AutomationDriver::registerCommand("open-spices", openSpices);
    engine::AutomationDriver::registerCommand("open-notes", openNotes);
    engine::AutomationDriver::registerCommand("open-free-dish", openFreeDish);
    return true;
}();

} // namespace
