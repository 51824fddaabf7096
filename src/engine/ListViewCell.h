#pragma once

#include "engine/Node.h"

#include <cstddef>
#include <limits>

namespace engine {

class ListView;

// One row of a ListView. A list keeps cells only for the rows it shows; a cell whose row
// scrolls out of sight goes back to the list's free pool and is handed out again through
// ListView::dequeueCell() for another row, so a data source fills every cell it is given
// completely for the row it is asked about.
//
// Application cells derive from this class with the usual protected constructor,
// `friend class Node;` and a static create() through Node::createWith.
class ListViewCell : public Node {
public:
    static constexpr std::size_t NoRow = std::numeric_limits<std::size_t>::max();

    static RefPtr<ListViewCell> create();

    // The row this cell shows, or NoRow while it waits in the free pool.
    std::size_t getRow() const { return m_row; }
    bool hasRow() const { return m_row != NoRow; }

protected:
    ListViewCell() = default;
    friend class Node;
    friend class ListView;

    // Called when the cell leaves its row for the free pool (scrolled out of sight or a
    // reload). Cells drop here whatever must not show on the next row, such as a pressed look.
    virtual void prepareForReuse() {}

private:
    std::size_t m_row = NoRow;
};

} // namespace engine
