/*
 * Runs a node's set-up hooks as it enters the scene and its clean-up as it leaves.
 */
#include "ui/LifecycleNode.h"

void LifecycleNode::onEnter() {
    engine::Node::onEnter();
    if (firstEntry) {
        initData();
        initInterface();
        loadInterface();
        // Cleared last, so isFirstEntry still answers true inside the three hooks.
        firstEntry = false;
    } else {
        loadInterface();
    }
}

void LifecycleNode::onExit() {
    engine::Node::onExit();
    if (releaseOnExit == ReleaseOnExit::Yes) {
        releaseAll();
    }
    unscheduleAllCallbacks();
}
