#pragma once

#include <functional>
#include <vector>

namespace engine {

class Node;

// A key of a physical keyboard that the screens act on (typing into an attached text field
// goes through TextInput instead).
struct KeyPress {
    enum class Kind { Escape, Digit, Backspace, Enter };
    Kind kind = Kind::Digit;
    // '0' to '9' for Kind::Digit.
    char digit = 0;
};

// Hands physical keys to the widgets that want them. A handler belongs to a node and is asked
// only while that node is shown in the running tree; the handler added last is asked first (a
// keypad in a popup before the screen under it), and the first one that takes the key ends it.
class KeyboardDispatcher {
public:
    using Handler = std::function<bool(const KeyPress&)>;

    static KeyboardDispatcher& instance();

    // Returns the id to remove it with; the owner removes it before it leaves the tree.
    int add(Node* owner, Handler handler);
    // A message box's handler: while its node is shown it is asked before every other handler
    // (the last added first), every key goes to it and to nothing behind it, and typed text
    // reaches no text field (see modalShown).
    int addModal(Node* owner, Handler handler);
    void remove(int id);

    // True when a handler took the key; always true while a modal handler's node is shown.
    bool dispatch(const KeyPress& key);
    // True while the node of a modal handler is shown.
    bool modalShown() const;

private:
    struct Entry {
        int id = 0;
        Node* owner = nullptr;
        Handler handler;
        bool modal = false;
    };
    std::vector<Entry> m_entries;
    int m_nextId = 1;
};

} // namespace engine
