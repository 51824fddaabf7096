/*
 * Filters the dispatcher's touches by the enabled flag and the node's rectangle, then hands them
 * to the subclass's virtual handlers. The listener made in init calls back through a raw pointer
 * to this object, and the destructor takes it out again. A touch listed in trackedTouches stays
 * accepted wherever it moves, until the entry goes; onExit clears the map and the pending timeout.
 * The size follows the parent through a scheduled check that runs between onEnter and onExit.
 */
#include "ui/GestureRecognizer.h"
#include "engine/Director.h"

namespace {
constexpr const char* kFillParentKey = "GestureRecognizerFillParentKey";
}

GestureRecognizer::GestureRecognizer() = default;

GestureRecognizer::~GestureRecognizer() {
    if (touchListener) {
        // The listener's callbacks hold this object without owning it, so the dispatcher must let
        // go of the listener before the object is gone. The pointer is null when init never ran.
        engine::TouchDispatcher::instance().removeListener(touchListener.get());
        touchListener->detachOwner();
    }
}

bool GestureRecognizer::init() {
    setAnchorPoint({0, 0});
    referenceSize = engine::Director::getInstance().getVisibleSize();

    touchListener = engine::TouchListener::create(this);
    touchListener->setSwallowTouches(false);
    touchListener->onBegan = [this](const engine::Touch& touch) {
        if (!enabled || !isTouchInNode(touch)) {
            return false;
        }
        // A handler may release the last other reference to this node; this one keeps it alive
        // until the handler returns.
        engine::RefPtr<GestureRecognizer> keep(this);
        return onTouchBegan(touch);
    };
    touchListener->onMoved = [this](const engine::Touch& touch) {
        if (enabled && isTouchInNode(touch)) {
            engine::RefPtr<GestureRecognizer> keep(this);
            onTouchMoved(touch);
        }
    };
    // A followed touch is always let go, even after the recognizer was switched off, so that it
    // cannot pass for a finger still down.
    touchListener->onEnded = [this](const engine::Touch& touch) {
        if ((enabled && isTouchInNode(touch)) || trackedTouches.contains(touch.id)) {
            engine::RefPtr<GestureRecognizer> keep(this);
            onTouchEnded(touch);
        }
    };
    touchListener->onCancelled = [this](const engine::Touch& touch) {
        if ((enabled && isTouchInNode(touch)) || trackedTouches.contains(touch.id)) {
            engine::RefPtr<GestureRecognizer> keep(this);
            onTouchCancelled(touch);
        }
    };
    engine::TouchDispatcher::instance().addListener(touchListener.get());
    return true;
}

void GestureRecognizer::onEnter() {
    engine::Node::onEnter();
    // Fit at once, so that the size is right before the first scheduled call; the schedule then
    // picks up later changes of the parent's size.
    fitParent();
    schedule([this](float) { fitParent(); }, kFillParentKey);
}

void GestureRecognizer::onExit() {
    unschedule(kFillParentKey);
    cancelTimeout();
    // Touches followed now will never end here.
    trackedTouches.clear();
    engine::Node::onExit();
}

void GestureRecognizer::fitParent() {
    engine::Node* parent = getParent();
    if (fillParent && parent && parent->getContentSize() != getContentSize()) {
        // The base version is called on purpose: this class's own setContentSize would switch
        // fillParent off.
        engine::Node::setContentSize(parent->getContentSize());
    }
}

void GestureRecognizer::setFillParentEnabled(bool fill) {
    fillParent = fill;
    if (fill) {
        fitParent();
    }
}

void GestureRecognizer::setContentSize(engine::Size size) {
    fillParent = false;
    engine::Node::setContentSize(size);
}

void GestureRecognizer::setSwallowTouches(bool swallow) {
    touchListener->setSwallowTouches(swallow);
}

bool GestureRecognizer::isTouchInNode(const engine::Touch& touch) const {
    if (trackedTouches.contains(touch.id)) {
        return true;
    }
    // The touch comes in world coordinates, so it is converted before it is compared with a
    // rectangle that starts at this node's own origin.
    engine::Vec2 local = convertToNodeSpace(touch.location);
    engine::Size size = getContentSize();
    return engine::Rect(0, 0, size.width, size.height).containsPoint(local);
}

engine::Vec2 GestureRecognizer::mean(const std::map<int, engine::Vec2>& touches) {
    if (touches.empty()) {
        return {};
    }
    engine::Vec2 sum;
    for (const auto& [id, position] : touches) {
        sum = sum + position;
    }
    // For (10, 20) and (30, 40) the sum is (40, 60), and times 1/2 that gives (20, 30). The empty
    // map has returned above, so there is no division by zero.
    return sum * (1.0f / static_cast<float>(touches.size()));
}

void GestureRecognizer::scheduleTimeout(std::function<void()> callback) {
    // One key serves every timeout, so a new call drops the old callback and starts the delay
    // again.
    unschedule(kTimeoutKey);
    scheduleOnce([callback = std::move(callback)](float) { callback(); }, timeoutDelay, kTimeoutKey);
}

void GestureRecognizer::cancelTimeout() {
    unschedule(kTimeoutKey);
}
