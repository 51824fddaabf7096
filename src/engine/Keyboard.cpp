#include "engine/Keyboard.h"

#include "engine/Node.h"

#include <algorithm>

namespace engine {

KeyboardDispatcher& KeyboardDispatcher::instance() {
    static KeyboardDispatcher dispatcher;
    return dispatcher;
}

int KeyboardDispatcher::add(Node* owner, Handler handler) {
    int id = m_nextId++;
    m_entries.push_back({id, owner, std::move(handler), false});
    return id;
}

int KeyboardDispatcher::addModal(Node* owner, Handler handler) {
    int id = m_nextId++;
    m_entries.push_back({id, owner, std::move(handler), true});
    return id;
}

bool KeyboardDispatcher::modalShown() const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [](const Entry& e) { return e.modal && e.owner && e.owner->isVisibleInTree(); });
}

void KeyboardDispatcher::remove(int id) {
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; }),
        m_entries.end());
}

bool KeyboardDispatcher::dispatch(const KeyPress& key) {
    // A handler may add or remove handlers (a screen closing on Escape): walk a copy, and ask
    // only those still present.
    // A shown message box takes every key: its handlers are asked first and alone.
    const bool modal = modalShown();
    std::vector<int> order;
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        if (it->modal == modal) {
            order.push_back(it->id);
        }
    }
    for (int id : order) {
        auto found =
            std::find_if(m_entries.begin(), m_entries.end(), [id](const Entry& e) { return e.id == id; });
        if (found == m_entries.end() || !found->owner || !found->owner->isVisibleInTree()) {
            continue;
        }
        Handler handler = found->handler;
        if (handler(key)) {
            return true;
        }
    }
    return modal;
}

} // namespace engine
