/*
 * Puts the click sound in front of an action. onTap and area store the action in the button and
 * pass it to run when a tap completes.
 */
#include "ui/Tap.h"

#include "utils/SoundUtils.h"

namespace tap {

void run(const std::function<void()>& action) {
    // The click plays even when the action is empty.
    SoundUtils::playClick();
    if (action) {
        // A copy: the action may drop the button that holds it.
        std::function<void()> keep = action;
        keep();
    }
}

void onTap(engine::ImageButton* button, std::function<void()> action) {
    if (!button) {
        return;
    }
    // Only the Ended event reaches run; a null button is ignored above.
    button->addTouchEventListener([action = std::move(action)](engine::Ref*, engine::TouchEventType type) {
        if (type == engine::TouchEventType::Ended) {
            run(action);
        }
    });
}

engine::RefPtr<OAButton> area(engine::Size size, std::function<void()> action) {
    auto button = OAButton::create(size);
    if (button) {
        button->tapCallback = [action = std::move(action)] { run(action); };
    }
    return button;
}

} // namespace tap
