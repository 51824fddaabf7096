#pragma once

#include "engine/ImageButton.h"
#include "engine/Keyboard.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "ui/LifecycleNode.h"

#include <functional>
#include <string>

// The application's one message box: a title and a message, either as a notice (no buttons;
// any tap closes it) or as a confirmation (OK and Cancel). It is put on top of whatever screen
// runs each time it is shown (z-order 2 of the running scene), over a black dim at opacity 191,
// and a transparent full-screen button under the box takes every other touch.
//
// Calling order: show or showWithOptions with localized texts, then assign okCallback and/or
// dismissCallback on getInstance(). Showing clears both callbacks, so a popup that assigns
// nothing reacts with nothing, whatever an earlier popup left behind. A callback fires at
// most once per assignment.
class OAPopup : public LifecycleNode {
public:
    static constexpr int kZOrder = 2;
    static constexpr uint8_t kDimOpacity = 191;

    // The single instance, built on first use and kept until the display closes (it holds
    // textures of the renderer); the next use after that builds a new one.
    static OAPopup* getInstance();
    // Lets go of the instance (the display's close does it before the renderer goes).
    static void releaseInstance();
    // A notice: no buttons; a tap anywhere closes it and fires dismissCallback.
    static void show(const std::string& title, const std::string& message);
    // A confirmation: OK fires okCallback, Cancel dismissCallback; a tap elsewhere leaves it
    // open (and fires dismissCallback when one is set).
    static void showWithOptions(const std::string& title, const std::string& message);
    // A notice with the title "notification_title" and the localized `messageKey`.
    static void showNotice(const std::string& messageKey);
    // Makes the popup invisible; it stays attached to its scene.
    static void hide();

    void setTitle(const std::string& title);
    void setMessage(const std::string& message);

    void tapDismiss();
    void tapOk();
    void tapCancel();
    // Routes the "ended" event of each button to its tap; other events do nothing.
    void touchEventButton(engine::Ref* sender, engine::TouchEventType type);

    bool isShowing() const { return showing; }

    // A shown popup takes the physical keys: Enter or Escape closes a notice; in a
    // confirmation Enter is OK and Escape is Cancel. Other keys do nothing behind it.
    void onEnter() override;
    void onExit() override;
    bool isOptionsMode() const { return optionsMode; }

    engine::LayerColor* getDimLayer() const { return dimLayer; }
    engine::ImageButton* getDismissButton() const { return dismissButton; }
    engine::ImageButton* getOkButton() const { return okButton; }
    engine::ImageButton* getCancelButton() const { return cancelButton; }
    engine::Label* getTitleLabel() const { return titleLabel; }
    engine::Label* getMessageLabel() const { return messageLabel; }

    std::function<void()> dismissCallback;
    std::function<void()> okCallback;

protected:
    OAPopup() = default;
    friend class engine::Node;
    bool init() override;

private:
    enum class Mode { Notice, Options };
    static void present(Mode mode, const std::string& title, const std::string& message);
    // Sizes the dim, the dismiss button and the box for the visible size (the window may change
    // size between two showings).
    void layoutForVisibleSize();
    // Places the message for the mode: above the buttons, or centred in a notice's box.
    void placeMessage();
    static void fire(std::function<void()>& callback);

    bool handleKey(const engine::KeyPress& key);

    bool optionsMode = false;
    bool showing = false;
    int keyHandler = 0;
    engine::Size laidOutFor;
    engine::RefPtr<engine::LayerColor> dimLayer;
    engine::RefPtr<engine::ImageButton> dismissButton;
    // The box: the notice and the confirmation backgrounds, the labels and the buttons, all in the
    // background image's own coordinates and scaled by the y factor together.
    engine::RefPtr<engine::Node> background;
    engine::RefPtr<engine::Sprite> noticeBackground;
    engine::RefPtr<engine::Sprite> optionsBackground;
    engine::RefPtr<engine::Label> titleLabel;
    engine::RefPtr<engine::Label> messageLabel;
    engine::RefPtr<engine::ImageButton> cancelButton;
    engine::RefPtr<engine::ImageButton> okButton;
};
