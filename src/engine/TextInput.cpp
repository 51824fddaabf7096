/*
 * Holds the one pointer that says which field has the keyboard, and turns SDL text input on and
 * off as it changes. Typed text and Backspace go straight to that field, which is kept alive for
 * the length of the call.
 */
#include "engine/TextInput.h"

#include "engine/TextField.h"

#include <SDL.h>

namespace engine {

TextInput& TextInput::instance() {
    static TextInput input;
    return input;
}

void TextInput::attach(TextField* field) {
    if (field == m_field) {
        return;
    }
    if (TextField* previous = m_field) {
        // Cleared before the old field is told, so a detach of that field made from its callback
        // finds nothing to do.
        m_field = nullptr;
        previous->keyboardDetached();
    }
    m_field = field;
    if (m_field) {
        SDL_StartTextInput();
        m_field->keyboardAttached();
    } else {
        SDL_StopTextInput();
    }
}

void TextInput::detach() {
    if (TextField* previous = m_field) {
        m_field = nullptr;
        SDL_StopTextInput();
        previous->keyboardDetached();
    }
}

void TextInput::detach(TextField* field) {
    if (field && field == m_field) {
        detach();
    }
}

void TextInput::insertText(const std::string& utf8) {
    if (m_field && !utf8.empty()) {
        // The field may detach (Enter) or be released by its delegate while handling the text.
        RefPtr<TextField> keepAlive(m_field);
        m_field->insertText(utf8);
    }
}

void TextInput::deleteBackward() {
    if (m_field) {
        RefPtr<TextField> keepAlive(m_field);
        m_field->deleteBackward();
    }
}

} // namespace engine
