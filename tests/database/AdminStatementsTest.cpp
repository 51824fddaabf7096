/*
 * Checks the requests that the administration screens send for users, settings, menu groups, menu
 * items and course titles. A builder returns a list whose first entry is the SQL text, or an empty
 * list when its arguments cannot make a valid request. The first test looks at those refusals
 * without a database. The others run the requests through read and change of the base fixture and
 * compare the rows returned, the number of rows changed and, through direct queries, what the
 * tables hold afterwards.
 */
#include "database/CourseTitleStatements.h"
#include "database/DatabaseUtils.h"
#include "database/MenuAdminStatements.h"
#include "database/SettingsStatements.h"
#include "database/UserStatements.h"

#include "database/StatementRunner.h"
#include "support/TestDatabase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A few texts that would end or comment a statement if they were not literals.
const char* const kAwkwardTexts[] = {"Seán's \"Phở\"", "x'); DELETE FROM menu; --", "back\\slash"};

// The refusals cover an option that may not be set, an empty user name, title or item number, ids
// of zero and below, and items left at their defaults. A caller has to test for the empty list
// before it takes the first entry.
TEST(AdminStatementsTest, RequestsThatCannotBeBuiltAreEmpty) {
    EXPECT_TRUE(UserStatements::setOption("CoQuyenQuanLyToanHeThong", true, "Minh").empty());
    // Starts with an option that is accepted elsewhere and then closes the backtick quoting to set
    // a second column, so comparing only the beginning of the name would let it through.
    EXPECT_TRUE(
        UserStatements::setOption("DuocQuyenDatMonDum` = 'Y', `CoQuyenQuanLyToanHeThong", true, "Minh")
            .empty());
    EXPECT_TRUE(UserStatements::setOption("DuocQuyenDatMonDum", true, "").empty());
    EXPECT_TRUE(CourseTitleStatements::insertTitle("").empty());
    EXPECT_TRUE(CourseTitleStatements::renameTitle(0, "Mains").empty());
    EXPECT_TRUE(CourseTitleStatements::renameTitle(3, "").empty());
    EXPECT_TRUE(CourseTitleStatements::deleteTitle(-1).empty());
    EXPECT_TRUE(MenuAdminStatements::insertItem("1", "V", {}).empty());
    EXPECT_TRUE(MenuAdminStatements::updateItem("12", {}).empty());
    EXPECT_TRUE(MenuAdminStatements::itemWithNumber("").empty());
}

// The statements run against the real schema: what they read back and what they leave.
class AdminStatementsDbTest : public statement_runner::DatabaseTest {
protected:
    // The cases compare counts over whole tables, such as 4 settings or 3 groups, so each one
    // relies on starting without rows left by another.
    AdminStatementsDbTest() : DatabaseTest("admin_statements") {}
};

TEST_F(AdminStatementsDbTest, UsersAreFoundByTheirCodesDigestOnly) {
    ASSERT_TRUE(database->exec("INSERT INTO users (username, password) VALUES ('Minh', MD5('1234')), "
                               "('Seán O''Brien', MD5('5678'))"));
    const engine::Rows found = read(UserStatements::userByCode("1234"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found.front().at("username"), "Minh");
    // The typed text is hashed like any code, so its quotes never meet the SQL and no user has
    // that digest.
    EXPECT_EQ(read(UserStatements::userByCode("' OR '1'='1")).size(), 0u);
    // The code itself never stands in the statement.
    EXPECT_EQ(UserStatements::userByCode("1234").front().find("1234"), std::string::npos);
    // The digest is worked out before the statement is sent and has to match what MD5 of the
    // server stored in the insert above.
    EXPECT_NE(UserStatements::userByCode("1234").front().find(DatabaseUtils::md5Hex("1234")),
              std::string::npos);
}

TEST_F(AdminStatementsDbTest, AnOptionChangesForTheOneUserOnly) {
    ASSERT_TRUE(database->exec("INSERT INTO users (username, password) VALUES ('Minh', MD5('1')), "
                               "('Seán O''Brien', MD5('2'))"));
    // Each of the three calls flips its flag, N to Y, N to Y and Y back to N. The count of 1
    // therefore holds whether matched or really changed rows are counted, and the quote in the
    // name has to arrive intact for a match.
    EXPECT_EQ(change(UserStatements::setOption("DuocQuyenDatMonDum", true, "Seán O'Brien")), 1);
    EXPECT_EQ(change(UserStatements::setOption("DuocQuyenLayBanVaThanhToan", true, "Seán O'Brien")), 1);
    EXPECT_EQ(change(UserStatements::setOption("DuocQuyenLayBanVaThanhToan", false, "Seán O'Brien")), 1);
    EXPECT_EQ(database->scalar("SELECT CONCAT(DuocQuyenDatMonDum, DuocQuyenLayBanVaThanhToan) FROM users "
                               "WHERE username = 'Seán O''Brien'"),
              "YN");
    // The other user was inserted without flags and still shows N for both, which is the column
    // default.
    EXPECT_EQ(database->scalar("SELECT CONCAT(DuocQuyenDatMonDum, DuocQuyenLayBanVaThanhToan) FROM users "
                               "WHERE username = 'Minh'"),
              "NN");
}

TEST_F(AdminStatementsDbTest, VoucherValuesAreTheOnlySettingsOfTheirRequest) {
    ASSERT_TRUE(database->exec("INSERT INTO configuration (keyid, value) VALUES ('cmd1_1', 'Bar'), "
                               "('GouponValue1', '10.00'), ('RestaurantCheckValue2', '5.50'), "
                               "('GouponValue10', '99')"));
    EXPECT_EQ(read(SettingsStatements::allSettings()).size(), 4u);
    const engine::Rows vouchers = read(SettingsStatements::voucherValues());
    // GouponValue10 begins with GouponValue1, so a match on the beginning of the key would return
    // three rows here.
    ASSERT_EQ(vouchers.size(), 2u);
    EXPECT_EQ(vouchers[0].at("keyid"), "GouponValue1");
    EXPECT_EQ(vouchers[1].at("keyid"), "RestaurantCheckValue2");
}

TEST_F(AdminStatementsDbTest, GroupsAndItemsAreWrittenAsTypedAndListedInNumberOrder) {
    // Text 0 gets 12, text 1 gets 3 and text 2 gets 100. Number order therefore lists texts 1, 0,
    // 2, while sorting the orders as plain text would give 100, 12, 3 and so texts 2, 0, 1.
    const int displayOrders[] = {12, 3, 100};
    for (int i = 0; i < 3; ++i) {
        MenuAdminStatements::Group group;
        group.name = kAwkwardTexts[i];
        group.displayOrder = displayOrders[i];
        group.colorIndex = 7;
        group.courseType = "V";
        EXPECT_EQ(change(MenuAdminStatements::insertGroup(group)), 1) << group.name;
    }
    const engine::Rows groups = read(MenuAdminStatements::groups());
    ASSERT_EQ(groups.size(), 3u);
    // The display order is stored as text: "3" before "12" before "100".
    EXPECT_EQ(groups[0].at("name"), kAwkwardTexts[1]);
    EXPECT_EQ(groups[1].at("name"), kAwkwardTexts[0]);
    EXPECT_EQ(groups[2].at("name"), kAwkwardTexts[2]);
    // Taken before the rename; this group is then changed, filled with items and deleted, while
    // the other two have to stay as they are.
    const std::string groupId = groups[0].at("id");

    MenuAdminStatements::Group renamed;
    renamed.name = "Drinks";
    renamed.displayOrder = 2;
    renamed.colorIndex = 3;
    renamed.courseType = "D";
    EXPECT_EQ(change(MenuAdminStatements::updateGroup(groupId, renamed)), 1);
    // CONCAT_WS leaves out NULL columns, so a field that was not written shortens the text and
    // fails the comparison.
    EXPECT_EQ(database->scalar("SELECT CONCAT_WS('|', name, thutusapxepkhihienthi, color, loai_mon_an) FROM "
                               "menu WHERE id = " +
                               groupId),
              "Drinks|2|3|D");

    // A plain text sort would put "10" before "2". The third number contains a quote and has to
    // survive inserting, looking up and deleting.
    for (const char* number : {"10", "2", "1'0"}) {
        MenuAdminStatements::Item item;
        item.number = number;
        item.name = kAwkwardTexts[1];
        item.price = 2.5;
        item.colorIndex = 4;
        item.serviceDepartment = "Bar";
        EXPECT_EQ(change(MenuAdminStatements::insertItem(groupId, "D", item)), 1) << number;
    }
    const engine::Rows items = read(MenuAdminStatements::itemsOf(groupId));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].at("items_id"), "2");
    EXPECT_EQ(items[1].at("items_id"), "10");
    EXPECT_EQ(items[2].at("tenhang"), kAwkwardTexts[1]);
    EXPECT_EQ(read(MenuAdminStatements::itemWithNumber("1'0")).size(), 1u);
    // Number 11 is free up to here, so the row found under it below can only be the renumbered
    // one.
    EXPECT_EQ(read(MenuAdminStatements::itemWithNumber("11")).size(), 0u);

    MenuAdminStatements::Item changed;
    changed.number = "11";
    changed.name = "Cola";
    changed.price = 1234.5;
    changed.colorIndex = 1;
    changed.serviceDepartment = "Kitchen";
    // The first argument is the number the item has now and the Item carries the new one, so the
    // update also renumbers 10 to 11.
    EXPECT_EQ(change(MenuAdminStatements::updateItem("10", changed)), 1);
    EXPECT_EQ(
        database->scalar("SELECT CONCAT_WS('|', tenhang, bonname, nhomhang, giale1, gialemangve1, color, "
                         "loai_mon_an, bophanphucvu) FROM items WHERE items_id = '11'"),
        "Cola|Cola|" + groupId + "|1234.50|1234.50|1|D|Kitchen");

    EXPECT_EQ(change(MenuAdminStatements::deleteItem("1'0")), 1);
    EXPECT_EQ(change(MenuAdminStatements::deleteGroup(groupId)), 1);
    // The group's items stay.
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM items"), "2");
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM menu"), "2");
}

TEST_F(AdminStatementsDbTest, CourseTitlesAreAddedRenamedAndDeleted) {
    for (const char* name : kAwkwardTexts) {
        EXPECT_EQ(change(CourseTitleStatements::insertTitle(name)), 1) << name;
    }
    engine::Rows titles = read(CourseTitleStatements::titles());
    ASSERT_EQ(titles.size(), 3u);
    EXPECT_EQ(titles[1].at("name"), kAwkwardTexts[1]);
    // Kept apart because titles is read again below. Ids arrive as text and the builders take
    // numbers.
    const long long second = std::stoll(titles[1].at("id"));
    EXPECT_EQ(change(CourseTitleStatements::renameTitle(second, "Mains")), 1);
    EXPECT_EQ(change(CourseTitleStatements::deleteTitle(std::stoll(titles[0].at("id")))), 1);
    // The renamed title keeps its place, and after the first one is deleted it moves to the front.
    titles = read(CourseTitleStatements::titles());
    ASSERT_EQ(titles.size(), 2u);
    EXPECT_EQ(titles[0].at("name"), "Mains");
    EXPECT_EQ(titles[1].at("name"), kAwkwardTexts[2]);
}

} // namespace
