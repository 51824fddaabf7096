#pragma once

#include "core/Rows.h"

#include <optional>
#include <string>
#include <vector>

// Keeps the menu the order screen read (its groups and items, held by DishesManager) across visits
// until it changed. The database counts a version of the menu (`menu_changes`, kept by triggers on
// `menu` and `items`): a visit asks for the version with the groups joined to it only when it moved,
// so an unchanged menu costs one row. Where the database keeps no version (an older schema, the
// row removed) every visit reads the groups as before. The menu manager on this tablet drops the
// kept menu when it writes; another tablet's change shows at the next visit after it.
class MenuKeeper {
public:
    static MenuKeeper& instance();

    // What an answer to nextRequest() meant.
    enum class Answer {
        // The answer was about the database, not the menu: send nextRequest() again.
        AskAgain,
        // The kept menu is still the menu: nothing to read.
        Unchanged,
        // `groups` holds the menu's groups, in menu order (possibly none).
        Groups,
    };

    // The statement (and columns) of the next read of the menu's groups. `menuKept`: the tablet
    // holds the groups of an earlier read.
    std::vector<std::string> nextRequest(bool menuKept);
    // Takes the answer's rows (an empty answer as no rows).
    Answer take(const engine::Rows& rows, engine::Rows& groups);
    // True when the groups just taken replace a menu the tablet held (the version moved), so the
    // items it holds are stale as well.
    bool itemsStale() const { return m_itemsStale; }
    // The menu was written from this tablet: the next visit reads it whole.
    void forget();
    // Everything known goes (another database; tests).
    void reset();

private:
    MenuKeeper() = default;
    enum class Support { Unknown, Kept, NotKept };
    enum class Asked { Nothing, Support, VersionAndGroups, Groups };
    // The server and database the version belongs to.
    static std::string source();

    Support m_support = Support::Unknown;
    Asked m_asked = Asked::Nothing;
    std::optional<long long> m_version;
    std::optional<long long> m_askedWith;
    std::string m_source;
    bool m_itemsStale = false;
    bool m_hadMenu = false;
};
