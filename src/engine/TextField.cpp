/*
 * Keeps an editable UTF-8 text in step with a label and a blinking cursor bar while the system
 * keyboard feeds it. A tap or a direct call asks the delegate, then TextInput, which answers
 * through keyboardAttached and keyboardDetached; the attached state changes nowhere else. Typed
 * text arrives in insertText, is split at newlines, stripped of control characters, cut to the
 * maximum length and offered to the delegate before it joins m_text. Changes to the text or its
 * look end in refreshLabel, which updates the label and, while attached, the cursor.
 */
#include "engine/TextField.h"

#include "engine/Scene.h"
#include "engine/TextInput.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr const char* kBlinkKey = "text-field-cursor-blink";
constexpr const char* kBullet = "\xE2\x80\xA2"; // U+2022

// In UTF-8 the bytes after a character's first one have the form 10xxxxxx, so the top two bits
// tell them apart: 0x82 & 0xC0 is 0x80, while 'a' (0x61) gives 0x40.
bool isContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts first bytes, so a two-byte character followed by a three-byte one gives 2, not 5.
std::size_t countCharacters(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !isContinuationByte(c); }));
}

// The first `characters` whole characters of `text`.
std::string firstCharacters(const std::string& text, std::size_t characters) {
    std::size_t seen = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuationByte(text[i])) {
            // The cut falls where the next character would start, so no character is split: with a
            // one-byte and a two-byte character wanted, it is made at index 3.
            if (seen == characters) {
                return text.substr(0, i);
            }
            ++seen;
        }
    }
    return text;
}

} // namespace

RefPtr<TextField> TextField::create(const std::string& placeholder, const std::string& fontFile,
                                    float fontSize, Size dimensions, TextHAlignment hAlign,
                                    TextVAlignment vAlign) {
    return createWith<TextField>(placeholder, fontFile, fontSize, dimensions, hAlign, vAlign);
}

TextField::TextField() = default;

TextField::~TextField() {
    // Nobody is left to tell; just make sure the keyboard no longer points here.
    m_delegate = nullptr;
    TextInput::instance().detach(this);
    // The listener is null when init gave up for want of a label.
    if (m_listener) {
        TouchDispatcher::instance().removeListener(m_listener.get());
        m_listener->detachOwner();
    }
}

bool TextField::init(const std::string& placeholder, const std::string& fontFile, float fontSize,
                     Size dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    m_placeholder = placeholder;
    m_label = Label::createWithTTF(placeholder, fontFile, fontSize, dimensions, hAlign, vAlign);
    if (!m_label) {
        return false;
    }
    // A field is one line unless its owner turns wrapping on.
    m_label->setWrap(LabelWrap::Off);
    m_label->setAnchorPoint({0, 0});
    m_label->setPosition(0, 0);
    addChild(m_label.get(), 0);

    // One pixel-rounded fourteenth of the font size, but at least 2: size 42 gives 3, size 20
    // gives 2.
    float cursorWidth = std::max(2.0f, std::round(fontSize / 14.0f));
    m_cursor = LayerColor::create(m_textColor, cursorWidth, fontSize);
    m_cursor->setVisible(false);
    addChild(m_cursor.get(), 1);

    setContentSize(dimensions);

    m_listener = TouchListener::create(this);
    m_listener->setSwallowTouches(true);
    // The callbacks hold a bare `this`, which is why the destructor cuts the listener's tie to its
    // owner.
    m_listener->onBegan = [this](const Touch& touch) {
        return m_attachOnTap && containsWorldPoint(touch.location);
    };
    m_listener->onEnded = [this](const Touch& touch) {
        // Released outside the field: the finger slid away, which is no tap.
        if (containsWorldPoint(touch.location)) {
            attachWithIME();
        }
    };
    refreshLabel();
    return true;
}

// Text set by the program is not offered to the delegate, unlike typed text.
void TextField::setString(const std::string& text) {
    if (text == m_text) {
        return;
    }
    m_text = text;
    refreshLabel();
}

std::size_t TextField::getCharacterCount() const {
    return countCharacters(m_text);
}

void TextField::setPlaceholder(const std::string& placeholder) {
    m_placeholder = placeholder;
    refreshLabel();
}

void TextField::setPlaceholderColor(Color4B color) {
    m_placeholderColor = color;
    refreshLabel();
}

void TextField::setTextColor(Color4B color) {
    m_textColor = color;
    m_cursor->setColor(Color3B(color.r, color.g, color.b));
    m_cursor->setOpacity(color.a);
    refreshLabel();
}

void TextField::setFontFile(const std::string& fontFile) {
    m_label->setFontFile(fontFile);
    refreshLabel();
}

const std::string& TextField::getFontFile() const {
    return m_label->getFontFile();
}

void TextField::setFontSize(float size) {
    m_label->setFontSize(size);
    refreshLabel();
}

float TextField::getFontSize() const {
    return m_label->getFontSize();
}

void TextField::setDimensions(float width, float height) {
    setContentSize(Size(width, height));
}

// Setting the size also sets the box, so m_dimensions, the label and the node agree. The label
// check covers a call before init has made it; the cursor can wait until the keyboard attaches, as
// restartBlink lays it out then.
void TextField::setContentSize(Size size) {
    m_dimensions = size;
    if (m_label) {
        m_label->setDimensions(size.width, size.height);
    }
    Node::setContentSize(size);
    if (m_attached) {
        layoutCursor();
    }
}

void TextField::setAlignment(TextHAlignment h, TextVAlignment v) {
    m_label->setAlignment(h, v);
    refreshLabel();
}

void TextField::setOverflow(LabelOverflow overflow) {
    m_label->setOverflow(overflow);
    refreshLabel();
}

void TextField::setWrap(LabelWrap wrap) {
    m_label->setWrap(wrap);
    refreshLabel();
}

void TextField::setSecureTextEntry(bool secure) {
    m_secure = secure;
    refreshLabel();
}

Node* TextField::getCursor() const {
    return m_cursor.get();
}

bool TextField::isCursorVisible() const {
    return m_cursor->isVisible();
}

bool TextField::attachWithIME() {
    if (m_attached) {
        return true;
    }
    // A field that already has the keyboard returned above, so the delegate is not asked twice for
    // one attachment.
    if (m_delegate && m_delegate->onTextFieldAttachWithIME(this)) {
        return false;
    }
    TextInput::instance().attach(this);
    return m_attached;
}

bool TextField::detachWithIME() {
    if (!m_attached) {
        return false;
    }
    if (m_delegate && m_delegate->onTextFieldDetachWithIME(this)) {
        return false;
    }
    // TextInput answers with keyboardDetached, which would ask the delegate a second time without
    // this flag.
    m_detachRequested = true;
    TextInput::instance().detach(this);
    m_detachRequested = false;
    return !m_attached;
}

void TextField::keyboardAttached() {
    m_attached = true;
    restartBlink();
}

// The state is cleared and the cursor hidden before the delegate is told, so a delegate that looks
// at the field sees it detached.
void TextField::keyboardDetached() {
    m_attached = false;
    stopBlink();
    if (!m_detachRequested && m_delegate) {
        m_delegate->onTextFieldDetachWithIME(this);
    }
}

// Splits the input at newlines: "ab\ncd" is offered as "ab", "\n" and "cd". If the delegate does
// not take the Enter, the input ends there and "cd" is dropped.
void TextField::insertText(const std::string& text) {
    // A delegate may let go of the last reference to the field during a call; this one keeps the
    // members valid until the method returns.
    RefPtr<TextField> keepAlive(this);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t newline = text.find('\n', start);
        std::size_t end = newline == std::string::npos ? text.size() : newline;
        if (end > start) {
            insertPiece(text.substr(start, end - start));
        }
        if (newline == std::string::npos) {
            break;
        }
        start = newline + 1;
        // Enter: the delegate may take it (to submit, say); otherwise it closes the keyboard.
        if (m_delegate && m_delegate->onTextFieldInsertText(this, "\n")) {
            continue;
        }
        detachWithIME();
        return;
    }
}

void TextField::insertPiece(std::string piece) {
    // A one-line field keeps no control characters (tabs, carriage returns).
    std::erase_if(piece, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
    bool cut = false;
    if (m_maxLength > 0 && !piece.empty()) {
        std::size_t have = getCharacterCount();
        // With a limit of 5 and 4 characters present, "abc" is cut to "a". The first test also
        // keeps the unsigned subtraction from wrapping when setString has put in more than the
        // limit.
        std::string fits = have >= m_maxLength ? std::string() : firstCharacters(piece, m_maxLength - have);
        cut = fits.size() < piece.size();
        piece = std::move(fits);
    }
    // The delegate sees the piece as filtered and cut, and is not asked about an empty one.
    if (!piece.empty() && !(m_delegate && m_delegate->onTextFieldInsertText(this, piece))) {
        m_text += piece;
        refreshLabel();
    }
    if (cut && m_delegate) {
        m_delegate->onTextFieldLimitReached(this);
    }
}

void TextField::deleteBackward() {
    if (m_text.empty()) {
        return;
    }
    std::size_t start = m_text.size() - 1;
    // Steps back from the last byte to the character's first one, so a three-byte character goes
    // as a whole; stopping at 0 keeps the index in range.
    while (start > 0 && isContinuationByte(m_text[start])) {
        --start;
    }
    const std::string deleted = m_text.substr(start);
    RefPtr<TextField> keepAlive(this);
    if (m_delegate && m_delegate->onTextFieldDeleteBackward(this, deleted)) {
        return;
    }
    m_text.erase(start);
    refreshLabel();
}

void TextField::refreshLabel() {
    if (!m_label) {
        return;
    }
    if (m_text.empty()) {
        m_label->setString(m_placeholder);
        m_label->setTextColor(m_placeholderColor);
    } else {
        std::string shown;
        if (m_secure) {
            // One bullet for each character rather than each byte, so the length shown matches
            // getCharacterCount.
            for (std::size_t i = 0, n = getCharacterCount(); i < n; ++i) {
                shown += kBullet;
            }
        } else {
            shown = m_text;
        }
        m_label->setString(shown);
        m_label->setTextColor(m_textColor);
    }
    if (m_dimensions.width <= 0 && m_dimensions.height <= 0) {
        // No box: the field is as large as what it shows.
        m_label->updateContent();
        // The base method is called on purpose: the field's own setContentSize would store the
        // label's size as the box, and the field would stop following its text.
        Node::setContentSize(m_label->getContentSize());
    }
    // The cursor has to move with the new text, and restarting the blink keeps it visible while
    // typing goes on.
    if (m_attached) {
        restartBlink();
    }
}

// The cursor sits right after the text, on its line, where the label places the text in its box.
// Fields are one line; a wrapped text puts it after the widest line's end at the bottom.
void TextField::layoutCursor() {
    m_label->updateContent();
    float fontSize = m_label->getRenderedFontSize();
    Size shown = m_label->getTextSize();
    // The placeholder does not count as text: the cursor then stands where typing will begin.
    float textWidth = m_text.empty() ? 0 : shown.width;
    // Caps the bar at one line: at font size 20 a text 75 high still gives a bar of 25.
    float lineHeight = shown.height > 0 ? std::min(shown.height, fontSize * 1.25f) : fontSize * 1.25f;
    Size box = getContentSize();
    float freeX = box.width - textWidth;
    float freeY = box.height - lineHeight;
    float x = 0;
    // In a box 200 wide with a text 80 wide, x is 80 for left, 60 + 80 = 140 for centre and 200
    // for right.
    switch (m_label->getHorizontalAlignment()) {
    case TextHAlignment::Left:
        x = textWidth;
        break;
    case TextHAlignment::Center:
        x = freeX / 2 + textWidth;
        break;
    case TextHAlignment::Right:
        x = box.width;
        break;
    }
    float y = 0;
    switch (m_label->getVerticalAlignment()) {
    case TextVAlignment::Top:
        y = freeY;
        break;
    case TextVAlignment::Center:
        y = freeY / 2;
        break;
    case TextVAlignment::Bottom:
        y = 0;
        break;
    }
    float cursorWidth = m_cursor->getContentSize().width;
    // Keeps the bar inside the box: with a width of 2 in a box of 200, x stops at 198, also for a
    // text wider than the box. The inner max keeps the upper bound from falling below 0, which
    // std::clamp does not allow.
    x = std::clamp(x, 0.0f, std::max(0.0f, box.width - cursorWidth));
    y = std::max(0.0f, y);
    m_cursor->setContentSize(Size(cursorWidth, lineHeight));
    m_cursor->setPosition(std::round(x), std::round(y));
}

void TextField::restartBlink() {
    layoutCursor();
    m_cursor->setVisible(true);
    // Uses the same key as stopBlink, which ends the toggling by it.
    schedule([this](float) { m_cursor->setVisible(!m_cursor->isVisible()); }, kBlinkKey,
             kCursorBlinkInterval);
}

void TextField::stopBlink() {
    unschedule(kBlinkKey);
    m_cursor->setVisible(false);
}

bool TextField::containsWorldPoint(Vec2 world) const {
    if (!isVisibleInTree() || !TouchDispatcher::pointReachesNode(this, world)) {
        return false;
    }
    Vec2 local = convertToNodeSpace(world);
    Size size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

void TextField::onEnter() {
    Node::onEnter();
    TouchDispatcher::instance().addListener(m_listener.get());
}

void TextField::onExit() {
    // A field that leaves the screen gives the keyboard back.
    TextInput::instance().detach(this);
    TouchDispatcher::instance().removeListener(m_listener.get());
    Node::onExit();
}

} // namespace engine
