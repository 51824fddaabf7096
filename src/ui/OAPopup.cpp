/*
 * Drives one shared message box: every showing goes through present, which moves the single
 * instance to the running scene, resets its callbacks and sets the texts, backgrounds and buttons
 * for the mode. Touches and keys both end in tapDismiss, tapOk or tapCancel, which hand the
 * matching callback to fire. Since all showings share the instance's state, a new one replaces the
 * texts, mode and callbacks of the one before. Callbacks therefore have to be assigned after the
 * show call.
 */
#include "ui/OAPopup.h"

#include "data/LanguageManager.h"

#include "engine/Application.h"
#include "engine/Director.h"
#include "utils/SoundUtils.h"

#include <SDL.h>

#include <algorithm>

using namespace engine;

namespace {

constexpr const char* kTransparentPixel = "images/imgs/img_pixel_transparent.png";
constexpr const char* kBackgroundImage = "images/imgs/img_popup_bg.png";
constexpr const char* kOptionsBackgroundImage = "images/imgs/img_popup_bg2.png";
constexpr const char* kCancelImage = "images/icos/ico_exit.png";
constexpr const char* kOkImage = "images/icos/ico_ok.png";
constexpr Color3B kGreen{138, 197, 86};
// The box's size when its image is missing, so the texts and buttons still find their places.
constexpr Size kFallbackBoxSize{600, 460};

// The one owning reference, shared by getInstance and releaseInstance. An empty slot means that no
// popup exists, and the next getInstance builds one.
RefPtr<OAPopup>& instanceSlot() {
    static RefPtr<OAPopup> instance;
    return instance;
}

} // namespace

OAPopup* OAPopup::getInstance() {
    RefPtr<OAPopup>& instance = instanceSlot();
    if (!instance) {
        instance = createWith<OAPopup>();
        // Registered whenever an instance is built, so a popup built after an earlier release is
        // let go of as well.
        Application::instance().addReleaseStep("popup", [] { releaseInstance(); });
    }
    return instance.get();
}

// Empties the slot before detaching the popup, so nothing that runs during the removal can get the
// old instance from getInstance. The local reference keeps the popup alive until the function
// ends.
void OAPopup::releaseInstance() {
    RefPtr<OAPopup> popup = std::move(instanceSlot());
    instanceSlot() = nullptr;
    if (popup && popup->getParent()) {
        popup->removeFromParent();
    }
}

// Builds the tree once: the dim holds the full-screen button at z-order 0 and the box above it at
// 1, so the box's own buttons lie over the catcher. Positions in the box count down from its top
// edge. With the fallback height of 460 the title sits at y 385, the message at 238 and the
// buttons at 105.
bool OAPopup::init() {
    setAnchorPoint({0, 0});
    dimLayer = LayerColor::create(Color4B(0, 0, 0, kDimOpacity));
    addChild(dimLayer, 0);

    dismissButton = ImageButton::create(kTransparentPixel);
    dismissButton->setZoomScale(0);
    dimLayer->addChild(dismissButton, 0);

    background = Node::create();
    background->setAnchorPoint({0.5f, 0.5f});
    dimLayer->addChild(background, 1);
    noticeBackground = Sprite::create(kBackgroundImage);
    optionsBackground = Sprite::create(kOptionsBackgroundImage);
    Size box = noticeBackground->getContentSize();
    if (box.width <= 0 || box.height <= 0) {
        box = kFallbackBoxSize;
    }
    background->setContentSize(box);
    background->addChild(noticeBackground, 0);
    background->addChild(optionsBackground, 0);
    noticeBackground->setPosition(box.width / 2, box.height / 2);
    optionsBackground->setPosition(box.width / 2, box.height / 2);

    titleLabel = Label::createWithTTF("", "fonts/MyriadPro-BoldCond.ttf", 50);
    titleLabel->setColor(kGreen);
    titleLabel->setPosition(box.width / 2, box.height - 75);
    background->addChild(titleLabel, 1);

    messageLabel = Label::createWithTTF("", "fonts/MyriadPro-Cond.ttf", 40, Size(544, 180),
                                        TextHAlignment::Center, TextVAlignment::Center);
    messageLabel->setColor(kGreen);
    // A long message is made smaller rather than running out of the box.
    messageLabel->setOverflow(LabelOverflow::Shrink);
    messageLabel->setPosition(box.width / 2, box.height - 222);
    background->addChild(messageLabel, 1);

    cancelButton = ImageButton::create(kCancelImage);
    cancelButton->setPosition(380, box.height - 355);
    background->addChild(cancelButton, 1);
    okButton = ImageButton::create(kOkImage);
    okButton->setPosition(232, box.height - 355);
    background->addChild(okButton, 1);

    // All three buttons share one handler, which tells them apart by sender. Capturing a bare this
    // adds no reference, so the buttons do not keep their own popup alive.
    for (ImageButton* button : {dismissButton.get(), cancelButton.get(), okButton.get()}) {
        button->addTouchEventListener(
            [this](Ref* sender, TouchEventType type) { touchEventButton(sender, type); });
    }
    // Comes last because it sizes and scales the nodes built above.
    layoutForVisibleSize();
    setVisible(false);
    return true;
}

void OAPopup::layoutForVisibleSize() {
    const Size visible = Director::getInstance().getVisibleSize();
    laidOutFor = visible;
    // The box is scaled by height alone, which keeps its proportions. A visible height of 568
    // gives 0.5, so a box of 600 by 460 is drawn 300 by 230.
    const float yf = visible.height / 1136.0f;
    setContentSize(visible);
    dimLayer->setContentSize(visible);

    // Without its image the dismiss button still needs a size to catch the taps.
    if (dismissButton->getContentSize().width <= 0 || dismissButton->getContentSize().height <= 0) {
        dismissButton->setContentSize(Size(1, 1));
    }
    const Size pixel = dismissButton->getContentSize();
    // The button is stretched separately in each direction to cover the screen. A 1 by 1 image on
    // a 640 by 1136 screen gets the scales 640 and 1136.
    dismissButton->setScale(visible.width / pixel.width, visible.height / pixel.height);
    dismissButton->setPosition(visible.width / 2, visible.height / 2);

    background->setScale(yf);
    background->setPosition(visible.width / 2, visible.height / 2);
}

// Takes the popup off its old parent first, since the running scene may have changed since the
// last showing. The layout is redone only when the visible size differs from the one it was made
// for.
void OAPopup::present(Mode mode, const std::string& title, const std::string& message) {
    OAPopup* popup = getInstance();
    RefPtr<OAPopup> keep(popup);
    popup->removeFromParent();
    if (popup->laidOutFor != Director::getInstance().getVisibleSize()) {
        popup->layoutForVisibleSize();
    }
    if (Scene* scene = Director::getInstance().getRunningScene()) {
        scene->addChild(popup, kZOrder);
    } else {
        SDL_Log("A message could not be shown, no screen is running: %s / %s", title.c_str(),
                message.c_str());
    }
    popup->optionsMode = mode == Mode::Options;
    popup->showing = true;
    // Callbacks left from an earlier showing must not answer this one.
    popup->dismissCallback = nullptr;
    popup->okCallback = nullptr;
    popup->setVisible(true);
    popup->setTitle(title);
    // The message area is set for the mode before the text goes in, as the same label serves both
    // modes with different heights.
    popup->placeMessage();
    popup->setMessage(message);
    popup->noticeBackground->setVisible(!popup->optionsMode);
    popup->optionsBackground->setVisible(popup->optionsMode);
    popup->cancelButton->setVisible(popup->optionsMode);
    popup->okButton->setVisible(popup->optionsMode);
}

void OAPopup::placeMessage() {
    const Size box = background->getContentSize();
    if (optionsMode) {
        // Above the OK and Cancel buttons.
        messageLabel->setDimensions(544, 180);
        messageLabel->setPosition(box.width / 2, box.height - 222);
    } else {
        // A notice has no buttons: its message takes the whole box under the title, centred
        // there, instead of leaving the lower third empty.
        const float top = box.height - 115;
        const float bottom = 30;
        messageLabel->setDimensions(544, top - bottom);
        messageLabel->setPosition(box.width / 2, (top + bottom) / 2);
    }
}

void OAPopup::showNotice(const std::string& messageKey) {
    show(localized("notification_title"), localized(messageKey));
}

void OAPopup::show(const std::string& title, const std::string& message) {
    present(Mode::Notice, title, message);
}

void OAPopup::showWithOptions(const std::string& title, const std::string& message) {
    present(Mode::Options, title, message);
}

// Clearing showing along with the visibility makes handleKey let the keys pass, although the key
// handler stays registered while the popup is attached.
void OAPopup::hide() {
    OAPopup* popup = getInstance();
    popup->showing = false;
    popup->setVisible(false);
}

void OAPopup::setTitle(const std::string& title) {
    titleLabel->setString(title);
}

void OAPopup::setMessage(const std::string& message) {
    messageLabel->setString(message);
}

void OAPopup::fire(std::function<void()>& callback) {
    // Cleared before it runs: the callback may show the next popup and assign new callbacks.
    std::function<void()> once = std::move(callback);
    // A moved-from std::function has an unspecified content, so it is emptied explicitly. Doing so
    // after the call would wipe a callback that the running one had just assigned.
    callback = nullptr;
    if (once) {
        once();
    }
}

void OAPopup::onEnter() {
    LifecycleNode::onEnter();
    // Zero stands for no registration. The check prevents a second handler, and onExit sets the
    // value back to zero so that the next enter registers again.
    if (keyHandler == 0) {
        keyHandler = KeyboardDispatcher::instance().addModal(
            this, [this](const KeyPress& key) { return handleKey(key); });
    }
}

void OAPopup::onExit() {
    if (keyHandler != 0) {
        KeyboardDispatcher::instance().remove(keyHandler);
        keyHandler = 0;
    }
    LifecycleNode::onExit();
}

// Returns false while hidden and true for every key while shown, including those it does not act
// on.
bool OAPopup::handleKey(const KeyPress& key) {
    if (!showing) {
        return false;
    }
    // The callback run by a tap may release the instance; this reference keeps the object valid
    // until the method returns.
    RefPtr<OAPopup> keep(this);
    if (key.kind == KeyPress::Kind::Escape) {
        if (optionsMode) {
            tapCancel();
        } else {
            tapDismiss();
        }
    } else if (key.kind == KeyPress::Kind::Enter) {
        if (optionsMode) {
            tapOk();
        } else {
            tapDismiss();
        }
    }
    return true;
}

// Only a notice clicks and closes here. A confirmation stays open, and the callback is fired in
// both modes.
void OAPopup::tapDismiss() {
    if (!optionsMode) {
        SoundUtils::playClick();
        hide();
    }
    fire(dismissCallback);
}

void OAPopup::tapOk() {
    SoundUtils::playClick();
    // Hidden before the callback runs: the callback may show the next message on this same
    // instance, and hiding afterwards would close that one.
    hide();
    fire(okCallback);
}

void OAPopup::tapCancel() {
    SoundUtils::playClick();
    hide();
    fire(dismissCallback);
}

void OAPopup::touchEventButton(Ref* sender, TouchEventType type) {
    if (type != TouchEventType::Ended) {
        return;
    }
    // Holds the popup for the rest of the call, as the tap's callback may let go of it.
    RefPtr<OAPopup> keep(this);
    if (sender == dismissButton.get()) {
        tapDismiss();
    } else if (sender == okButton.get()) {
        tapOk();
    } else if (sender == cancelButton.get()) {
        tapCancel();
    }
}
