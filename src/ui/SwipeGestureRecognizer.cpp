/*
 * Recognises a one-finger flick from a single move step that is long along one axis and short
 * along the other. A touch arms the recogniser and its timeout; the first step that qualifies
 * stops the timeout and runs the callback, and later moves are ignored until a new touch begins.
 */
#include "ui/SwipeGestureRecognizer.h"

#include <cmath>

engine::RefPtr<SwipeGestureRecognizer> SwipeGestureRecognizer::create() {
    return createWith<SwipeGestureRecognizer>();
}

SwipeGestureRecognizer::SwipeGestureRecognizer() {
    maxTouches = 1;
    timeoutDelay = kTimeout;
}

bool SwipeGestureRecognizer::onTouchBegan(const engine::Touch& touch) {
    if (!trackedTouches.empty() && !trackedTouches.contains(touch.id)) {
        // A second finger: this is no one-finger flick.
        gestureStatus = GESTURE_FAILED;
        // The callback runs for this failure too, so it has to read gestureStatus. A timeout or a
        // cancelled touch fails without a call.
        notify();
        return false;
    }
    gestureStatus = GESTURE_POSSIBLE;
    swipeDirection = SWIPE_NONE;
    scheduleTimeout([this] { timeout(); });
    trackedTouches.emplace(touch.id, touch.location);
    return true;
}

void SwipeGestureRecognizer::onTouchMoved(const engine::Touch& touch) {
    if (gestureStatus == GESTURE_POSSIBLE) {
        swipeCheck(touch);
    }
}

void SwipeGestureRecognizer::swipeCheck(const engine::Touch& touch) {
    auto it = trackedTouches.find(touch.id);
    if (it == trackedTouches.end()) {
        return;
    }
    const engine::Vec2 d = touch.location - it->second;
    // Each step is judged on its own: a slow drag never adds up to a swipe.
    it->second = touch.location;

    const float width = referenceSize.width;
    // Both limits scale with the reference width, for vertical flicks as well.
    const float longStep = kLongStep * width;
    const float shortStep = kShortStep * width;
    int direction = SWIPE_NONE;
    // If longStep were 40 and shortStep 10, a step of (50, 3) would be right, (3, -50) down and
    // (50, 20) nothing, being too slanted.
    if (d.x > longStep && std::fabs(d.y) < shortStep) {
        direction = SWIPE_RIGHT;
    } else if (d.x < -longStep && std::fabs(d.y) < shortStep) {
        direction = SWIPE_LEFT;
    } else if (std::fabs(d.x) < shortStep) {
        if (d.y > longStep) {
            direction = SWIPE_UP;
        } else if (d.y < -longStep) {
            direction = SWIPE_DOWN;
        }
    }
    if (direction == SWIPE_NONE) {
        return;
    }
    swipeDirection = direction;
    gestureStatus = GESTURE_RECOGNIZED;
    cancelTimeout();
    notify();
}

void SwipeGestureRecognizer::onTouchEnded(const engine::Touch& touch) {
    trackedTouches.erase(touch.id);
}

void SwipeGestureRecognizer::onTouchCancelled(const engine::Touch& touch) {
    gestureStatus = GESTURE_FAILED;
    trackedTouches.erase(touch.id);
}

void SwipeGestureRecognizer::timeout() {
    // A swipe already recognised is not turned into a failure.
    if (gestureStatus == GESTURE_POSSIBLE) {
        gestureStatus = GESTURE_FAILED;
    }
}

void SwipeGestureRecognizer::notify() {
    if (swipeCallback) {
        // Runs a copy, so the callback may replace or clear swipeCallback without destroying the
        // function being executed.
        std::function<void(SwipeGestureRecognizer*)> callback = swipeCallback;
        callback(this);
    }
}
