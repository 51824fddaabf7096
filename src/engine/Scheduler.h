#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class Node;

// Timed callbacks keyed by (target, key). Callbacks of a target that is not running wait.
class Scheduler {
public:
    struct Entry {
        Node* target = nullptr;
        std::string key;
        std::function<void(float)> callback;
        float interval = 0;
        float delay = 0;
        float elapsed = 0;
        bool once = false;
        bool removed = false;
        unsigned id = 0;
    };

    void schedule(Node* target, const std::string& key, std::function<void(float)> callback, float interval,
                  bool once, float delay);
    void unschedule(Node* target, const std::string& key);
    void unscheduleAll(Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    std::size_t count() const;

    void update(float dt);
    // Seconds until the first callback of a running target is due (0 for one that runs every
    // frame); a large number when none is scheduled.
    float secondsUntilDue() const;
    void clear();

private:
    void compact();
    std::vector<Entry> m_entries;
    unsigned m_nextId = 1;
    int m_updating = 0;
};

} // namespace engine
