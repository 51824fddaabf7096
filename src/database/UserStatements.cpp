/*
 * Builds the lookup of a user by code and the update of a single user option. The lookup is a read
 * request followed by its columns; the update is a lone statement with nothing to read back. A
 * refused update comes back as an empty list, which the caller must tell apart from a statement.
 */
#include "database/UserStatements.h"

#include "database/DatabaseUtils.h"
#include "database/StatementText.h"

using statement_text::quoted;

namespace {

// setOption() accepts these columns only; a new switchable option is added here, and to
// userColumns() if it is to be read back.
constexpr const char* kOptionColumns[] = {"DuocQuyenDatMonDum", "DuocQuyenLayBanVaThanhToan"};

} // namespace

std::vector<std::string> UserStatements::userByCode(const std::string& typedCode) {
    return statement_text::withColumns("SELECT * FROM `users` WHERE `password` = " +
                                           quoted(DatabaseUtils::md5Hex(typedCode)),
                                       userColumns());
}

const std::vector<std::string>& UserStatements::userColumns() {
    static const std::vector<std::string> columns = {"id",
                                                     "username",
                                                     "password",
                                                     "DuocQuyenXoaMatHangTrongDonHang",
                                                     "DuocQuyenXoaMatHangDaChonKhiDaInBep",
                                                     "CoQuyenQuanLyToanHeThong",
                                                     "tienbandau",
                                                     "CoQuyenCauHinhThietBi",
                                                     "DuocQuyenDatMonDum",
                                                     "DuocQuyenLayBanVaThanhToan"};
    return columns;
}

bool UserStatements::isOptionColumn(const std::string& column) {
    for (const char* known : kOptionColumns) {
        if (column == known) {
            return true;
        }
    }
    return false;
}

// A column name cannot be passed as a quoted value, so it is checked against the fixed list before
// it is joined into the statement; the user name goes through quoted().
std::vector<std::string> UserStatements::setOption(const std::string& column, bool on,
                                                   const std::string& userName) {
    // The column is one of the fixed pair, never a text from a row or a field.
    if (!isOptionColumn(column) || userName.empty()) {
        return {};
    }
    return {"UPDATE `users` SET `" + column + "` = '" + (on ? "Y" : "N") +
            "' WHERE `username` = " + quoted(userName)};
}
