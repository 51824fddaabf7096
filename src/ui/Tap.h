#pragma once

#include "core/Geometry.h"
#include "core/Ref.h"
#include "engine/ImageButton.h"
#include "ui/OAButton.h"

#include <functional>

// The one way a tap is handled: a completed tap (the touch released on the button) plays the
// click, then runs the action. Touches that began, moved or were cancelled do nothing.
namespace tap {

// Plays the click and runs `action`; for taps that arrive some other way (a list cell).
void run(const std::function<void()>& action);
// Makes `button` run `action` on each completed tap.
void onTap(engine::ImageButton* button, std::function<void()> action);
// A rectangular tap area of `size` (anchored at its bottom-left corner) that runs `action`.
engine::RefPtr<OAButton> area(engine::Size size, std::function<void()> action);

} // namespace tap
