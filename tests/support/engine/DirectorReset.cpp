// Test support: lives outside the engine library so the application does not carry it.

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Touch.h"

namespace engine {

void Director::resetForTests() {
    m_pending.clear();
    TouchDispatcher::instance().cancelAll();
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        exit(*it);
    }
    m_stack.clear();
    m_actionManager->clear();
    m_scheduler->clear();
    m_ending = false;
    markDirty();
    dropDamage();
    m_totalTime = 0;
}

} // namespace engine
