#pragma once

#include "engine/Node.h"
#include "engine/Touch.h"

#include <functional>
#include <map>

enum ENUM_GESTURE_STATUS : int {
    GESTURE_POSSIBLE = 0,
    GESTURE_RECOGNIZED = 1,
    GESTURE_FAILED = 2,
};

// An invisible node that covers its parent (while fill-parent is on), follows the touches that start
// inside it and hands them to a subclass that decides whether its gesture happened. Positions are in
// world coordinates; thresholds are fractions of the screen width at construction.
//
// Its touch listener does not swallow by default, so the buttons and lists under it keep working.
class GestureRecognizer : public engine::Node {
public:
    ~GestureRecognizer() override;

    void setEnabled(bool enabled) { this->enabled = enabled; }
    bool isEnabled() const { return enabled; }
    void setFillParentEnabled(bool fill);
    bool isFillParentEnabled() const { return fillParent; }
    // An explicit size switches fill-parent off.
    void setContentSize(engine::Size size) override;
    void setSwallowTouches(bool swallow);

    // True when the touch lies in (0, 0, width, height) of this node, or is already followed.
    bool isTouchInNode(const engine::Touch& touch) const;
    // The average of the positions; the origin for an empty map.
    static engine::Vec2 mean(const std::map<int, engine::Vec2>& touches);

    int getGestureStatus() const { return gestureStatus; }
    const std::map<int, engine::Vec2>& getTrackedTouches() const { return trackedTouches; }

    void onEnter() override;
    void onExit() override;

    static constexpr const char* kTimeoutKey = "GestureRecognizerTimeoutKey";

protected:
    GestureRecognizer();
    bool init() override;

    // The subclass's side. Began answers whether the touch is claimed.
    virtual bool onTouchBegan(const engine::Touch& touch) { return false; }
    virtual void onTouchMoved(const engine::Touch& touch) {}
    virtual void onTouchCancelled(const engine::Touch& touch) {}
    virtual void onTouchEnded(const engine::Touch& touch) {}
    virtual void timeout() {}

    // Replaces any pending timeout with `callback`, run once after timeoutDelay seconds of the
    // frame clock.
    void scheduleTimeout(std::function<void()> callback);
    void cancelTimeout();

    bool enabled = true;
    bool fillParent = true;
    unsigned maxTouches = 1;
    engine::Size referenceSize;
    engine::RefPtr<engine::TouchListener> touchListener;
    std::map<int, engine::Vec2> trackedTouches;

public:
    // Read by the callbacks of the subclasses.
    int gestureStatus = GESTURE_POSSIBLE;

protected:
    float timeoutDelay = 0;

private:
    void fitParent();
};
