/*
 * Checks how dishes, tables and their stored codes are turned into what the screens show: colours
 * packed into one integer and read back, the positions a guest can take at a table, and the labels
 * for course and department codes. Expected labels are fetched by key through LocalizedText, so
 * the tests pin the choice of key and not the wording.
 */
#include "data/DishesManager.h"
#include "objects/LocalizedText.h"
#include "objects/RowConversions.h"

#include <gtest/gtest.h>

namespace {

TEST(DishesManagerTest, ColourCodesRoundTrip) {
    // The bytes are alpha, red, green, blue from high to low, with alpha full, read as a signed
    // 32-bit number: 0x8AC556 is 9094486, and 9094486 - 16777216 = -7682730. The plain positive
    // 9094486 below must decode to the same colour.
    EXPECT_EQ(DishesManager::getColorIndex({138, 197, 86}), -7682730);
    EXPECT_EQ(DishesManager::getColor("-7682730", {1, 2, 3}), engine::Color3B(138, 197, 86));
    EXPECT_EQ(DishesManager::getColor("", {1, 2, 3}), engine::Color3B(1, 2, 3));
    EXPECT_EQ(DishesManager::getColor("255", {1, 2, 3}), engine::Color3B(0, 0, 255));
    EXPECT_EQ(DishesManager::getColor("9094486", {1, 2, 3}), engine::Color3B(138, 197, 86));
    for (const engine::Color3B color :
         {engine::Color3B(0, 0, 0), engine::Color3B(255, 255, 255), engine::Color3B(7, 114, 183)}) {
        EXPECT_EQ(DishesManager::getColor(std::to_string(DishesManager::getColorIndex(color)), {}), color);
    }
}

TEST(DishesManagerTest, GuestPositionsAreTheTableThenSeatsAndSpareChairs) {
    EXPECT_TRUE(DishesManager::getCustomerObjects(nullptr).empty());
    for (int seats : {0, 2}) {
        auto table = RowConversions::tableFromRow({{"name", "T7"}, {"soghengoi", std::to_string(seats)}});
        const auto positions = DishesManager::getCustomerObjects(table);
        // Four spare chairs and the table itself come on top of the seats, so 0 seats give 5
        // entries and 2 seats give 7.
        ASSERT_EQ(positions.size(), static_cast<std::size_t>(seats + 4 + 1));
        EXPECT_TRUE(positions[0]->isWholeTable);
        EXPECT_EQ(positions[0]->positionCode, "1");
        EXPECT_EQ(positions[0]->positionLabel, "T7");
        for (std::size_t n = 1; n < positions.size(); ++n) {
            EXPECT_FALSE(positions[n]->isWholeTable);
            EXPECT_FALSE(positions[n]->isSelected);
            // The first chair has code "1" just like the whole table at index 0, so only
            // isWholeTable tells the two apart.
            EXPECT_EQ(positions[n]->positionCode, std::to_string(n));
            EXPECT_EQ(positions[n]->positionLabel, std::to_string(n));
        }
    }
}

TEST(DishesManagerTest, CodeNamesAndOfferedLists) {
    struct Case {
        const char* code;
        const char* courseKey;
        const char* departmentKey;
    } cases[] = {{"KhaiVi", "lbl_appetizer", "lbl_sushi"},      {"Nuoc", "lbl_drinks", "lbl_sushi"},
                 {"TrangMieng", "lbl_dessert", "lbl_sushi"},    {"MonChinh", "lbl_main_dishes", "lbl_sushi"},
                 {"Bep", "lbl_main_dishes", "lbl_kitchen"},     {"PhaChe7", "lbl_main_dishes", "lbl_bar_7"},
                 {"PhaChe19", "lbl_main_dishes", "lbl_bar_19"}, {"bep", "lbl_main_dishes", "lbl_sushi"}};
    // Unknown codes fall back to main dishes and sushi, and matching is case-sensitive: "bep" gets
    // the sushi label, not the kitchen one.
    for (const Case& c : cases) {
        EXPECT_EQ(DishesManager::getCourseTypeName(c.code), LocalizedText::get(c.courseKey)) << c.code;
        EXPECT_EQ(DishesManager::getServiceDepartmentName(c.code), LocalizedText::get(c.departmentKey))
            << c.code;
    }
    const DishesManager& dishes = *DishesManager::getInstance();
    std::vector<std::string> departments, courses;
    for (const ServiceDeptObject* d : dishes.serviceDepartments) {
        departments.push_back(d->code);
    }
    for (const CourseTypeObject* c : dishes.courseTypes) {
        courses.push_back(c->code);
        EXPECT_EQ(c->name, DishesManager::getCourseTypeName(c->code));
    }
    // Offered lists are narrower than the codes understood: PhaChe7 has a label above but is not
    // offered. The comparison also fixes the order.
    EXPECT_EQ(departments, (std::vector<std::string>{"Bep", "PhaChe19", "Sushi"}));
    EXPECT_EQ(courses, (std::vector<std::string>{"KhaiVi", "Nuoc", "MonChinh", "TrangMieng"}));
}

} // namespace
