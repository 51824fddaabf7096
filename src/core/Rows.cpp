#include "core/Rows.h"

#include <mutex>
#include <unordered_set>

namespace engine {

const std::string& ColumnName::intern(std::string_view name) {
    // Node-based: a name once kept never moves. Looked up once per column of a result (or per
    // column of a row made by hand), so the lock is rarely contended.
    static std::mutex mutex;
    static auto* names = new std::unordered_set<std::string>();
    std::lock_guard lock(mutex);
    auto it = names->find(std::string(name));
    if (it == names->end()) {
        it = names->emplace(name).first;
    }
    return *it;
}

} // namespace engine
