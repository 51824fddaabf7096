/*
 * Draws a random key for a new request and remembers it only when settle() reports a failure. The
 * caller takes a key from keyFor() first and passes that same key to settle() once the outcome is
 * known.
 */
#include "executor/RequestKeys.h"

#include <algorithm>
#include <cstdio>

namespace executor {

RequestKeys::RequestKeys() {
    // One 32-bit draw would allow only about four billion starting states; eight draws widen that.
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    m_random.seed(seed);
}

std::string RequestKeys::keyFor(int kind, const std::vector<std::string>& params) {
    for (const Unsettled& entry : m_unsettled) {
        if (entry.kind == kind && entry.params == params) {
            return entry.key;
        }
    }
    // 128 random bits: two tablets never draw the same key.
    char text[33];
    std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(m_random()),
                  static_cast<unsigned long long>(m_random()));
    return text;
}

void RequestKeys::settle(int kind, const std::vector<std::string>& params, const std::string& key,
                         bool answered) {
    auto found = std::find_if(m_unsettled.begin(), m_unsettled.end(),
                              [&](const Unsettled& entry) { return entry.key == key; });
    if (answered) {
        if (found != m_unsettled.end()) {
            m_unsettled.erase(found);
        }
        return;
    }
    // A repeat that fails again keeps its existing entry and place; a 17th entry pushes out the
    // oldest.
    if (found == m_unsettled.end()) {
        m_unsettled.push_back({kind, params, key});
        if (m_unsettled.size() > Kept) {
            m_unsettled.pop_front();
        }
    }
}

} // namespace executor
