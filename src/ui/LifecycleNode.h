#pragma once

#include "engine/Node.h"

// What leaving the scene does with a widget's callbacks and delegate.
enum class ReleaseOnExit {
    // releaseAll runs on every exit.
    Yes,
    // releaseAll is left to the owner: a widget that stays in its screen keeps working when
    // the screen comes back after a covering screen was closed.
    No,
};

// The set-up that views, cells, keypads and popups share with the screens: the first entry
// runs initData, initInterface and loadInterface; every later entry only loadInterface;
// leaving runs releaseAll (unless the widget leaves that to its owner) and cancels every
// scheduled callback of the node.
class LifecycleNode : public engine::Node {
public:
    void onEnter() override;
    void onExit() override;

    bool isFirstEntry() const { return firstEntry; }

protected:
    explicit LifecycleNode(ReleaseOnExit release = ReleaseOnExit::Yes) : releaseOnExit(release) {}
    friend class engine::Node;

    virtual void initData() {}
    virtual void initInterface() {}
    virtual void loadInterface() {}
    virtual void releaseAll() {}

    bool firstEntry = true;
    ReleaseOnExit releaseOnExit = ReleaseOnExit::Yes;
};
