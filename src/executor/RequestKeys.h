#pragma once

#include <cstddef>
#include <deque>
#include <random>
#include <string>
#include <vector>

namespace executor {

// The keys of named operations that failed on this tablet, so that a repeat of the same request
// (same kind, same values) carries the same key. An operation whose answer was lost on the way
// may have been carried out: its key, written in the operation's own transaction, tells the
// repeat, which then answers what the first one did instead of doing it again.
class RequestKeys {
public:
    RequestKeys();

    // The key for this request: the one of an earlier failed identical request, else a new one.
    std::string keyFor(int kind, const std::vector<std::string>& params);
    // Forgets the key once its request was answered; keeps it after a failure.
    void settle(int kind, const std::vector<std::string>& params, const std::string& key, bool answered);

private:
    struct Unsettled {
        int kind = 0;
        std::vector<std::string> params;
        std::string key;
    };
    // A tablet has one request in flight; a few more cover a waiter trying something else in
    // between.
    static constexpr std::size_t Kept = 16;

    std::deque<Unsettled> m_unsettled;
    std::mt19937_64 m_random;
};

} // namespace executor
