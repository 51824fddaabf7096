#pragma once

#include "engine/Node.h"

// The set-up that views, cells, keypads and popups share with the screens: the first entry
// runs initData, initInterface and loadInterface; every later entry only loadInterface;
// leaving runs releaseAll and cancels every scheduled callback of the node.
class LifecycleNode : public engine::Node {
public:
    void onEnter() override;
    void onExit() override;

    bool isFirstEntry() const { return firstEntry; }

protected:
    LifecycleNode() = default;
    friend class engine::Node;

    virtual void initData() {}
    virtual void initInterface() {}
    virtual void loadInterface() {}
    virtual void releaseAll() {}

    bool firstEntry = true;
};
