/*
 * Picks the statement that reads the menu's groups on each visit and works out what its answer
 * means. nextRequest() notes in m_asked what it asked for and take() reads the rows by that mark,
 * so the two calls go in pairs. The first pair only learns whether the database counts versions
 * and ends in AskAgain. Later pairs compare the answered version with the one sent, or read all
 * groups where no version is kept.
 */
#include "database/MenuKeeper.h"

#include "database/DatabaseUtils.h"
#include "database/InstallationSettings.h"
#include "database/MenuStatements.h"
#include "database/StatementText.h"

#include <charconv>

using engine::Row;
using engine::Rows;

MenuKeeper& MenuKeeper::instance() {
    static MenuKeeper keeper;
    return keeper;
}

std::string MenuKeeper::source() {
    return DatabaseUtils::addressInUse() + "/" + InstallationSettings::instance().get("database");
}

std::vector<std::string> MenuKeeper::nextRequest(bool menuKept) {
    const std::string now = source();
    if (now != m_source) {
        reset();
        // Set after reset(), which clears m_source; the other way round every visit would look
        // like a new database.
        m_source = now;
    }
    if (m_asked != Asked::Nothing) {
        // The last read got no answer (it failed, the screen left): whether the database keeps
        // the version is asked again, so a table gone away is not asked for at every visit.
        m_support = Support::Unknown;
        m_version.reset();
    }
    // With no groups in hand, an Unchanged answer would leave nothing to show. Without a version
    // to compare, the database sends them all.
    if (!menuKept) {
        m_version.reset();
    }
    m_hadMenu = menuKept;
    switch (m_support) {
    case Support::Unknown:
        m_asked = Asked::Support;
        return MenuStatements::versionSupportRequest();
    case Support::Kept:
        m_asked = Asked::VersionAndGroups;
        // take() judges the answer by the version the statement carried, even when forget() clears
        // m_version in the meantime.
        m_askedWith = m_version;
        return MenuStatements::groupsIfChangedRequest(m_version);
    case Support::NotKept:
        break;
    }
    m_asked = Asked::Groups;
    return statement_text::withColumns(MenuStatements::kGroupsStatement, MenuStatements::groupColumns());
}

namespace {

// Reads a column as a whole number. A missing column, empty text, an overflow or leftover
// characters ("12a") give no value rather than a partial one.
std::optional<long long> number(const Row& row, const std::string& column) {
    auto it = row.find(column);
    if (it == row.end()) {
        return std::nullopt;
    }
    const std::string& text = it->second;
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

MenuKeeper::Answer MenuKeeper::take(const Rows& rows, Rows& groups) {
    groups.clear();
    const Asked asked = m_asked;
    // Cleared before the rows are read: a mark still set at the next nextRequest() counts as a
    // lost answer and brings the support question back.
    m_asked = Asked::Nothing;
    m_itemsStale = false;
    switch (asked) {
    case Asked::Support: {
        const std::optional<long long> kept = rows.empty() ? std::nullopt : number(rows.front(), "kept");
        m_support = kept.value_or(0) > 0 ? Support::Kept : Support::NotKept;
        return Answer::AskAgain;
    }
    case Asked::VersionAndGroups: {
        const std::optional<long long> version =
            rows.empty() ? std::nullopt : number(rows.front(), MenuStatements::kVersionColumn);
        if (!version) {
            // No version row: the menu is read at every visit from now on.
            m_support = Support::NotKept;
            m_version.reset();
            return Answer::AskAgain;
        }
        // Sent 7 and got 7: the single row holds no group, and `groups` stays empty. Sent 7 and
        // got 8: the rows below carry the new groups.
        if (m_askedWith && *version == *m_askedWith) {
            return Answer::Unchanged;
        }
        m_itemsStale = m_hadMenu;
        m_version = version;
        for (const Row& row : rows) {
            // The version row alone (a menu without groups) has no group columns.
            if (row.find("id") != row.end()) {
                groups.push_back(row);
            }
        }
        return Answer::Groups;
    }
    case Asked::Groups:
    case Asked::Nothing:
        break;
    }
    groups = rows;
    return Answer::Groups;
}

void MenuKeeper::forget() {
    m_version.reset();
}

void MenuKeeper::reset() {
    m_support = Support::Unknown;
    m_asked = Asked::Nothing;
    m_version.reset();
    m_askedWith.reset();
    m_source.clear();
    m_itemsStale = false;
    m_hadMenu = false;
}
