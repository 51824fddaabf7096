/*
 * Wraps an engine text field with a background colour and a transparent button that decides when
 * the keyboard opens. A tap on the button runs tapButtonMain, which attaches the keyboard and
 * calls tapCallback, while a separate listener follows touches and detaches the keyboard when one
 * ends. The inner field reports back through the delegate methods, which restore the font size
 * where text changes and pass the event to the owner's callbacks. init builds the nodes, and
 * initInterface adds the listener.
 */
#include "ui/OATextField.h"
#include "ui/OAButton.h"
#include "ui/OAPopup.h"

#include "data/LanguageManager.h"
#include "utils/SoundUtils.h"

engine::RefPtr<OATextField> OATextField::create(engine::Size size, const std::string& placeholder,
                                                const std::string& fontFile, float fontSize) {
    return createWith<OATextField>(size, placeholder, fontFile, fontSize);
}

// The inner field and the listener both point back to this object and may be held elsewhere, so
// the links are cut here. Either can be null when setup did not get that far.
OATextField::~OATextField() {
    if (text) {
        text->setDelegate(nullptr);
    }
    if (touchListener) {
        engine::TouchDispatcher::instance().removeListener(touchListener.get());
        touchListener->detachOwner();
    }
}

bool OATextField::init(engine::Size fieldSize, const std::string& placeholder, const std::string& fontFile,
                       float configuredFontSize) {
    size = fieldSize;
    fontSize = configuredFontSize;
    // Called on the base class by name: this class's own setAnchorPoint passes the anchor to the
    // inner text, which does not exist yet.
    engine::Node::setAnchorPoint({0, 0});
    setContentSize(size);

    colorLayer = engine::LayerColor::create(engine::Color4B(255, 255, 255, 0), size.width, size.height);
    addChild(colorLayer.get(), 0);

    text = engine::TextField::create(placeholder, fontFile, fontSize, size);
    if (!text) {
        return false;
    }
    // This widget decides when the keyboard opens (tapButtonMain).
    text->setAttachOnTap(false);
    // Text too wide for the field is made smaller on a single line instead of wrapping.
    text->setOverflow(engine::LabelOverflow::Shrink);
    text->setWrap(engine::LabelWrap::Off);
    text->setDelegate(this);
    text->setAnchorPoint({0, 0.5f});
    text->setPosition(0, size.height / 2);
    addChild(text.get(), 0);

    hitButton = OAButton::createTransparentButton(size);
    if (!hitButton) {
        return false;
    }
    hitButton->setPosition(size.width / 2, size.height / 2);
    hitButton->addTouchEventListener(
        [this](engine::Ref* sender, engine::TouchEventType type) { touchEventButton(sender, type); });
    // Above the text and the colour, which are both at 0, so the button is the one to take the
    // taps.
    addChild(hitButton.get(), 1);
    return true;
}

void OATextField::initInterface() {
    touchListener = engine::TouchListener::create(this);
    // It only watches: whatever lies behind the field still gets the touch.
    touchListener->setSwallowTouches(false);
    touchListener->onBegan = [this](const engine::Touch& touch) {
        touchLocation = convertToNodeSpace(touch.location);
        // Accepting every touch, wherever it begins, is what brings the later moved and ended
        // events to this listener.
        return true;
    };
    touchListener->onMoved = [this](const engine::Touch& touch) {
        touchLocation = convertToNodeSpace(touch.location);
    };
    touchListener->onEnded = [this](const engine::Touch& touch) {
        touchLocation = convertToNodeSpace(touch.location);
        // Detaching runs the owner's detachCallback, which may drop the field; the reference keeps
        // it alive until then.
        engine::RefPtr<OATextField> keep(this);
        text->detachWithIME();
    };
    engine::TouchDispatcher::instance().addListener(touchListener.get());
}

// The alpha becomes the layer's opacity, so the colour and its transparency are stored apart and
// getColor joins them again.
void OATextField::setColor(engine::Color4B color) {
    colorLayer->setColor(engine::Color3B(color.r, color.g, color.b));
    colorLayer->setOpacity(color.a);
}

void OATextField::setColor(engine::Color3B color) {
    setColor(engine::Color4B(color, 255));
}

engine::Color4B OATextField::getColor() const {
    return engine::Color4B(colorLayer->getColor(), colorLayer->getOpacity());
}

void OATextField::setTextColor(engine::Color4B color) {
    text->setTextColor(color);
}

void OATextField::setHorizontalAlignment(engine::TextHAlignment alignment) {
    // The engine sets both alignments together, so the current vertical one is read back and
    // passed along unchanged.
    text->setAlignment(alignment, text->getLabel()->getVerticalAlignment());
}

void OATextField::setVerticalAlignment(engine::TextVAlignment alignment) {
    text->setAlignment(text->getLabel()->getHorizontalAlignment(), alignment);
}

void OATextField::enableWrap(bool wrap) {
    text->setWrap(wrap ? engine::LabelWrap::On : engine::LabelWrap::Off);
}

// Works from the configured size, so repeated calls do not add up. In a field 200 wide a margin of
// 12 leaves a text area of 188 starting at x 12.
void OATextField::setMarginLeft(float margin) {
    text->setDimensions(size.width - margin, size.height);
    text->setPosition(margin, size.height / 2);
}

// Moves the text within the field, not the field itself, which stays anchored at its bottom left.
// The text's position is not recalculated.
void OATextField::setAnchorPoint(engine::Vec2 anchor) {
    text->setAnchorPoint(anchor);
}

// With taps disabled there is no sound, keyboard or callback. Otherwise the keyboard is requested
// before the callback runs, and with keyboardEnabled off the field acts as a plain button.
void OATextField::tapButtonMain() {
    if (!tapEnabled) {
        return;
    }
    SoundUtils::playClick();
    if (keyboardEnabled) {
        text->attachWithIME();
    }
    if (tapCallback) {
        // Called through a copy, because the callback may replace or clear tapCallback while it is
        // running.
        std::function<void()> callback = tapCallback;
        callback();
    }
}

void OATextField::touchEventButton(engine::Ref* sender, engine::TouchEventType type) {
    if (sender == hitButton.get() && type == engine::TouchEventType::Ended) {
        engine::RefPtr<OATextField> keep(this);
        tapButtonMain();
    }
}

void OATextField::releaseAll() {
    tapCallback = nullptr;
}

// The owner's answer is handed back to the inner field; without a callback the answer is false.
// The detach, insert and delete handlers follow the same pattern.
bool OATextField::onTextFieldAttachWithIME(engine::TextField*) {
    return attachCallback ? attachCallback() : false;
}

bool OATextField::onTextFieldDetachWithIME(engine::TextField*) {
    return detachCallback ? detachCallback() : false;
}

bool OATextField::onTextFieldInsertText(engine::TextField*, const std::string& inserted) {
    // Back to the configured size: the new text is fitted again from there.
    text->setFontSize(fontSize);
    // The count passed on is in bytes, so a character that takes two bytes in UTF-8 counts as 2.
    return insertTextCallback ? insertTextCallback(inserted, static_cast<int>(inserted.size())) : false;
}

bool OATextField::onTextFieldDeleteBackward(engine::TextField*, const std::string& deleted) {
    // Shorter text may fit at a larger size, so fitting starts again from the configured one.
    text->setFontSize(fontSize);
    return deleteBackwardCallback ? deleteBackwardCallback(deleted, static_cast<int>(deleted.size())) : false;
}

void OATextField::onTextFieldLimitReached(engine::TextField* sender) {
    showLimitNotice(sender->getMaxLength());
}

// Puts the limit in place of the first %d of the localized text: with a limit of 20, "at most %d"
// becomes "at most 20". A text without the mark is shown unchanged.
void OATextField::showLimitNotice(std::size_t characters) {
    std::string message = localized("notification_text_too_long");
    const std::string mark = "%d";
    if (std::size_t at = message.find(mark); at != std::string::npos) {
        message.replace(at, mark.size(), std::to_string(characters));
    }
    OAPopup::show(localized("notification_title"), message);
}
