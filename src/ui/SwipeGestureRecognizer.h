#pragma once

#include "ui/GestureRecognizer.h"

#include <functional>

enum ENUM_SWIPE_DIRECTION : int {
    SWIPE_NONE = 0,
    SWIPE_UP = 1,
    SWIPE_DOWN = 2,
    SWIPE_LEFT = 3,
    SWIPE_RIGHT = 4,
};

// A quick one-finger flick up, down, left or right. A movement step (from the last position seen,
// not from where the touch began) longer than 4 % of the screen width along one axis and shorter
// than 2 % across it, within 0.3 s of touch-down, is a swipe; one touch yields at most one.
//
// swipeCallback runs when a swipe is recognised (gestureStatus GESTURE_RECOGNIZED, swipeDirection
// set) and when a second finger makes the gesture fail (GESTURE_FAILED); owners act only on the
// first. Add the recognizer as a child of the node whose area should react.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static engine::RefPtr<SwipeGestureRecognizer> create();

    int getSwipeDirection() const { return swipeDirection; }

    std::function<void(SwipeGestureRecognizer*)> swipeCallback;
    int swipeDirection = SWIPE_NONE;

    static constexpr float kTimeout = 0.3f;
    // Fractions of the screen width.
    static constexpr float kLongStep = 0.04f;
    static constexpr float kShortStep = 0.02f;

protected:
    SwipeGestureRecognizer();
    friend class engine::Node;

    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void timeout() override;

private:
    void swipeCheck(const engine::Touch& touch);
    void notify();
};
