#pragma once

#include "engine/Label.h"
#include "engine/Node.h"
#include "engine/Touch.h"

#include <cstddef>
#include <string>

namespace engine {

class TextField;
class LayerColor;

// Told about the system keyboard's events on a text field. Each event answers true to refuse
// what the field would do by itself (attach, detach, insert, delete); the defaults refuse nothing.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool onTextFieldAttachWithIME(TextField* sender) { return false; }
    // Also told when the keyboard is taken away (another field attached, the field left the
    // screen); the answer is ignored then.
    virtual bool onTextFieldDetachWithIME(TextField* sender) { return false; }
    // `text` is what would be inserted; Enter arrives as "\n" and, unless refused, closes the keyboard.
    virtual bool onTextFieldInsertText(TextField* sender, const std::string& text) { return false; }
    // `deletedText` is the last character (one whole UTF-8 character) that would be removed.
    // Typing ran into the field's maximum length: what did not fit was dropped.
    virtual void onTextFieldLimitReached(TextField* sender) {}
    virtual bool onTextFieldDeleteBackward(TextField* sender, const std::string& deletedText) {
        return false;
    }
};

// An editable text bound to the system keyboard (TextInput): a label that shows the text, or the
// placeholder in its own colour while the text is empty, and a blinking cursor after the text while
// the keyboard is attached. A tap inside the field attaches the keyboard; attaching another field
// detaches this one, and so does leaving the screen.
//
// The label fills the field's box (dimensions); with no box the field takes the label's size.
// The text is one line (wrapping off) unless setWrap turns it on; the cursor follows one-line text.
class TextField : public Node {
public:
    static RefPtr<TextField> create(const std::string& placeholder, const std::string& fontFile,
                                    float fontSize, Size dimensions = {},
                                    TextHAlignment hAlign = TextHAlignment::Left,
                                    TextVAlignment vAlign = TextVAlignment::Center);
    ~TextField() override;

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    // Length of the text in characters (code points), not bytes.
    std::size_t getCharacterCount() const;
    void setPlaceholder(const std::string& placeholder);
    const std::string& getPlaceholder() const { return m_placeholder; }
    bool isShowingPlaceholder() const { return m_text.empty(); }
    void setPlaceholderColor(Color4B color);
    Color4B getPlaceholderColor() const { return m_placeholderColor; }
    void setTextColor(Color4B color);
    Color4B getTextColor() const { return m_textColor; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const;
    void setFontSize(float size);
    float getFontSize() const;
    void setDimensions(float width, float height);
    Size getDimensions() const { return m_dimensions; }
    void setContentSize(Size size) override;
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setOverflow(LabelOverflow overflow);
    void setWrap(LabelWrap wrap);
    // Shows a bullet for every character (passwords); getString still answers the real text.
    void setSecureTextEntry(bool secure);
    bool isSecureTextEntry() const { return m_secure; }
    // At most this many characters are kept from typing; 0 means no limit. setString is not limited.
    void setMaxLength(std::size_t characters) { m_maxLength = characters; }
    std::size_t getMaxLength() const { return m_maxLength; }
    // Whether a tap inside the field attaches the keyboard (on by default). Widgets that decide
    // themselves when to attach turn it off.
    void setAttachOnTap(bool enabled) { m_attachOnTap = enabled; }
    bool isAttachOnTap() const { return m_attachOnTap; }

    void setDelegate(TextFieldDelegate* delegate) { m_delegate = delegate; }
    TextFieldDelegate* getDelegate() const { return m_delegate; }

    // Gives this field the keyboard unless the delegate refuses. True when attached afterwards.
    bool attachWithIME();
    // Closes the keyboard unless the delegate refuses. True when it was attached and now is not.
    bool detachWithIME();
    bool isAttachedWithIME() const { return m_attached; }

    // Keyboard events, delivered by TextInput to the attached field. Enter is "\n".
    void insertText(const std::string& text);
    void deleteBackward();

    // The label showing the text or the placeholder, and the cursor bar; for layout and tests.
    Label* getLabel() const { return m_label.get(); }
    Node* getCursor() const;
    bool isCursorVisible() const;

    void onEnter() override;
    void onExit() override;

    static constexpr float kCursorBlinkInterval = 0.5f;

protected:
    TextField();
    bool init(const std::string& placeholder, const std::string& fontFile, float fontSize, Size dimensions,
              TextHAlignment hAlign, TextVAlignment vAlign);
    friend class Node;

private:
    friend class TextInput;
    // TextInput gave this field the keyboard / took it away.
    void keyboardAttached();
    void keyboardDetached();

    void insertPiece(std::string piece);
    void refreshLabel();
    void layoutCursor();
    void restartBlink();
    void stopBlink();
    bool containsWorldPoint(Vec2 world) const;

    std::string m_text;
    std::string m_placeholder;
    Color4B m_textColor{255, 255, 255, 255};
    Color4B m_placeholderColor{128, 128, 128, 255};
    Size m_dimensions;
    bool m_secure = false;
    std::size_t m_maxLength = 0;
    bool m_attachOnTap = true;
    bool m_attached = false;
    bool m_detachRequested = false; // the delegate was already asked
    TextFieldDelegate* m_delegate = nullptr;
    RefPtr<Label> m_label;
    RefPtr<LayerColor> m_cursor;
    RefPtr<TouchListener> m_listener;
};

} // namespace engine
