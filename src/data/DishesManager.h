#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "objects/CourseTypeObject.h"
#include "objects/CustomerObject.h"
#include "objects/DishGroupObject.h"
#include "objects/OrderSequenceObject.h"
#include "objects/ServiceDeptObject.h"
#include "objects/TableObject.h"

#include <cstdint>
#include <string>

// The menu vocabulary shared by the order screens and the menu manager: course types and service
// departments with their localized names, the colour codes of the menu tables, the guest positions
// of a table, and the menu groups and course titles loaded while the application runs.
//
// The catalogue never reads the database; the screens named with each list fill and replace it.
// Replacing a list releases the records it held.
class DishesManager {
public:
    // Created on first use; localizes the two fixed lists once.
    static DishesManager* getInstance();

    // Localized name of a course type; unknown codes count as main dishes.
    static std::string getCourseTypeName(const std::string& code);
    // Localized name of a service department; unknown codes count as the sushi bar.
    static std::string getServiceDepartmentName(const std::string& code);
    // Colour of a stored colour code; `fallback` for an empty text.
    static engine::Color3B getColor(const std::string& text, engine::Color3B fallback);
    // Colour code to store for a colour (0xFFRRGGBB as a signed 32-bit integer).
    static int32_t getColorIndex(engine::Color3B color);
    // The table's guest positions: the whole table (code "1", the table's name), then 1 to
    // seatCount + spareSeats. Empty for no table.
    static engine::RefVector<CustomerObject> getCustomerObjects(const TableObject* table);

    // Offered to the user: kitchen, bar 19, sushi ("PhaChe7" has a name but is not offered).
    engine::RefVector<ServiceDeptObject> serviceDepartments;
    // Offered to the user: starters, drinks, main dishes, desserts.
    engine::RefVector<CourseTypeObject> courseTypes;
    // Filled by the order screen's menu load and the menu manager.
    engine::RefVector<DishGroupObject> menuGroups;
    // Filled by the course title popup and the course titles manager.
    engine::RefVector<OrderSequenceObject> courseTitles;

private:
    DishesManager();
};
