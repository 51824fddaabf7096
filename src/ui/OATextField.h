#pragma once

#include "engine/ImageButton.h"
#include "engine/Scene.h"
#include "engine/TextField.h"
#include "engine/Touch.h"
#include "ui/LifecycleNode.h"

#include <functional>
#include <string>

// A one-line text display of a given size, anchored at its bottom-left corner. The application sets
// its text (usually from a keypad); a tap can open the system keyboard, whose input goes to the
// callbacks instead of straight into the text. Text too large for the box shrinks to fit.
//
// A tap on the field (released on it) plays the click, opens the system keyboard when
// keyboardEnabled, then invokes tapCallback. A tap anywhere else that reaches the field's own
// touch listener (nothing in front took it) closes the system keyboard.
class OATextField : public LifecycleNode, public engine::TextFieldDelegate {
public:
    static engine::RefPtr<OATextField> create(engine::Size size, const std::string& placeholder,
                                              const std::string& fontFile, float fontSize);
    ~OATextField() override;

    void setColor(engine::Color4B color);
    void setColor(engine::Color3B color) override;
    engine::Color4B getColor() const;
    void setTextColor(engine::Color4B color);
    void setHorizontalAlignment(engine::TextHAlignment alignment);
    void setVerticalAlignment(engine::TextVAlignment alignment);
    void enableWrap(bool wrap);
    // The text box becomes (width - margin) x height, its left middle at (margin, height / 2).
    void setMarginLeft(float margin);
    // Anchors the text inside the field (callers pass (0, 0.5), its left middle); the field itself
    // stays anchored at its bottom-left corner.
    void setAnchorPoint(engine::Vec2 anchor);

    // The text object: the owner reads and writes the text and the placeholder through it.
    engine::TextField* getTextField() const { return text.get(); }
    void setString(const std::string& value) { text->setString(value); }
    const std::string& getString() const { return text->getString(); }
    void setPlaceHolder(const std::string& placeholder) { text->setPlaceholder(placeholder); }
    // Stops typed text at `characters` (what the field's column holds); typing past it shows a
    // notice naming the limit.
    void setCharacterLimit(std::size_t characters) { text->setMaxLength(characters); }
    // The notice that `characters` is as much as a field takes.
    static void showLimitNotice(std::size_t characters);
    float getConfiguredFontSize() const { return fontSize; }

    void tapButtonMain();
    void touchEventButton(engine::Ref* sender, engine::TouchEventType type);

    // The last touch position of the field's own listener, in the field's coordinates.
    engine::Vec2 getTouchLocation() const { return touchLocation; }

    // Drops tapCallback, for an owner that is done with the field; leaving the scene keeps it.
    void releaseAll() override;

    // System keyboard events: each returns the callback's answer (true: handled, the text must not
    // change), or false when no callback is set.
    bool onTextFieldAttachWithIME(engine::TextField* sender) override;
    bool onTextFieldDetachWithIME(engine::TextField* sender) override;
    bool onTextFieldInsertText(engine::TextField* sender, const std::string& inserted) override;
    bool onTextFieldDeleteBackward(engine::TextField* sender, const std::string& deleted) override;
    void onTextFieldLimitReached(engine::TextField* sender) override;

    bool tapEnabled = true;
    bool keyboardEnabled = true;
    std::function<void()> tapCallback;
    std::function<bool()> attachCallback;
    std::function<bool()> detachCallback;
    // (text, its length in bytes)
    std::function<bool(const std::string&, int)> insertTextCallback;
    std::function<bool(const std::string&, int)> deleteBackwardCallback;

protected:
    OATextField() : LifecycleNode(ReleaseOnExit::No) {}
    friend class engine::Node;
    bool init(engine::Size size, const std::string& placeholder, const std::string& fontFile, float fontSize);
    // Registers the touch listener that closes the keyboard on taps elsewhere.
    void initInterface() override;

private:
    engine::Size size;
    float fontSize = 0;
    engine::Vec2 touchLocation;
    engine::RefPtr<engine::LayerColor> colorLayer;
    engine::RefPtr<engine::TextField> text;
    engine::RefPtr<engine::ImageButton> hitButton;
    engine::RefPtr<engine::TouchListener> touchListener;
};
