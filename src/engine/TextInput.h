#pragma once

#include <string>

namespace engine {

class TextField;

// The system keyboard. On the desktop that is SDL text input; the platform's event loop and the
// automation driver feed it: insertText for typed text (and "\n" for Enter), deleteBackward for
// Backspace. One text field receives the input at a time.
class TextInput {
public:
    static TextInput& instance();

    // Gives the keyboard to `field`; the field that had it is detached first (it is told, but
    // cannot keep the keyboard). Starts SDL text input.
    void attach(TextField* field);
    // Takes the keyboard away from whichever field has it and stops SDL text input.
    void detach();
    // Detaches only when `field` is the one attached (a field going away).
    void detach(TextField* field);
    TextField* attachedField() const { return m_field; }
    bool isActive() const { return m_field != nullptr; }

    // Keyboard events; ignored while no field is attached.
    void insertText(const std::string& utf8);
    void deleteBackward();

private:
    TextInput() = default;
    TextField* m_field = nullptr; // not owned: a field detaches itself before it goes away
};

} // namespace engine
