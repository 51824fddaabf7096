/*
 * Builds the fixed lists of departments and courses a user can choose from, turns stored codes
 * into localized names, and derives the guest positions of a table. The constructor runs once,
 * inside the first getInstance(), and fills both lists; the static functions do not use them and
 * work without an instance. Colour conversion is handed straight to ColorCode.
 */
#include "data/DishesManager.h"

#include "objects/ColorCode.h"
#include "objects/LocalizedText.h"

// Names are localized here a single time, so the lists keep the language in force at the first
// getInstance(), whereas getCourseTypeName and getServiceDepartmentName look their text up at each
// call.
DishesManager::DishesManager() {
    const char* const departments[][2] = {
        {"Bep", "lbl_kitchen"}, {"PhaChe19", "lbl_bar_19"}, {"Sushi", "lbl_sushi"}};
    for (const auto& [code, key] : departments) {
        auto department = ServiceDeptObject::create();
        department->code = code;
        department->name = LocalizedText::get(key);
        serviceDepartments.pushBack(department);
    }
    const char* const courses[][2] = {{"KhaiVi", "lbl_appetizer"},
                                      {"Nuoc", "lbl_drinks"},
                                      {"MonChinh", "lbl_main_dishes"},
                                      {"TrangMieng", "lbl_dessert"}};
    for (const auto& [code, key] : courses) {
        auto course = CourseTypeObject::create();
        course->code = code;
        course->name = LocalizedText::get(key);
        courseTypes.pushBack(course);
    }
}

DishesManager* DishesManager::getInstance() {
    static DishesManager* instance = new DishesManager();
    return instance;
}

std::string DishesManager::getCourseTypeName(const std::string& code) {
    if (code == "KhaiVi") {
        return LocalizedText::get("lbl_appetizer");
    }
    if (code == "Nuoc") {
        return LocalizedText::get("lbl_drinks");
    }
    if (code == "TrangMieng") {
        return LocalizedText::get("lbl_dessert");
    }
    return LocalizedText::get("lbl_main_dishes");
}

std::string DishesManager::getServiceDepartmentName(const std::string& code) {
    if (code == "Bep") {
        return LocalizedText::get("lbl_kitchen");
    }
    if (code == "PhaChe7") {
        return LocalizedText::get("lbl_bar_7");
    }
    if (code == "PhaChe19") {
        return LocalizedText::get("lbl_bar_19");
    }
    return LocalizedText::get("lbl_sushi");
}

engine::Color3B DishesManager::getColor(const std::string& text, engine::Color3B fallback) {
    return ColorCode::toColor(text, fallback);
}

int32_t DishesManager::getColorIndex(engine::Color3B color) {
    return ColorCode::toCode(color);
}

// The whole-table entry and guest 1 both carry code "1"; isWholeTable, set on the first entry, is
// what separates them. With seatCount 4 and spareSeats 2 the result holds 7 entries: the table,
// then guests 1 to 6. When the sum is 0 the table entry stands alone.
engine::RefVector<CustomerObject> DishesManager::getCustomerObjects(const TableObject* table) {
    engine::RefVector<CustomerObject> positions;
    if (!table) {
        return positions;
    }
    auto whole = CustomerObject::create();
    whole->isWholeTable = true;
    whole->positionCode = "1";
    whole->positionLabel = table->tableName;
    positions.pushBack(whole);
    const int count = table->seatCount + table->spareSeats;
    for (int n = 1; n <= count; ++n) {
        auto guest = CustomerObject::create();
        guest->positionCode = std::to_string(n);
        guest->positionLabel = guest->positionCode;
        positions.pushBack(guest);
    }
    return positions;
}
