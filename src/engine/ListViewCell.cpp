/*
 * Builds a bare cell through Node::createWith; it starts without a row.
 */
#include "engine/ListViewCell.h"

namespace engine {

RefPtr<ListViewCell> ListViewCell::create() {
    return createWith<ListViewCell>();
}

} // namespace engine
