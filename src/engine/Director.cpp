#include "engine/Director.h"

#include "core/Log.h"
#include "core/MainThreadQueue.h"
#include "engine/Action.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TextureCache.h"
#include "engine/Touch.h"

#include <algorithm>
#include <chrono>
#include <string>

namespace engine {

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()), m_actionManager(std::make_unique<ActionManager>()) {}

Director& Director::getInstance() {
    // Never destroyed: nodes that outlive main still unregister through it.
    static Director* director = new Director();
    return *director;
}

Scheduler& Director::getScheduler() {
    return *m_scheduler;
}

ActionManager& Director::getActionManager() {
    return *m_actionManager;
}

void Director::setVisibleSize(Size size) {
    m_visibleSize = size;
    if (m_renderer) {
        m_renderer->setSize(int(size.width), int(size.height));
    }
    markDirty();
}

void Director::runWithScene(Scene* scene) {
    m_pending.push_back({PendingChange::Kind::Run, RefPtr<Scene>(scene)});
}

void Director::pushScene(Scene* scene) {
    m_pending.push_back({PendingChange::Kind::Push, RefPtr<Scene>(scene)});
}

void Director::popScene() {
    m_pending.push_back({PendingChange::Kind::Pop, nullptr});
}

void Director::popToRootScene() {
    m_pending.push_back({PendingChange::Kind::PopToRoot, nullptr});
}

void Director::replaceScene(Scene* scene) {
    m_pending.push_back({PendingChange::Kind::Replace, RefPtr<Scene>(scene)});
}

void Director::end() {
    m_pending.push_back({PendingChange::Kind::End, nullptr});
}

void Director::releaseScenes() {
    dropDamage();
    std::vector<PendingChange> pending = std::move(m_pending);
    m_pending.clear();
    std::vector<RefPtr<Scene>> stack = std::move(m_stack);
    m_stack.clear();
    // The scenes go here, after the director no longer names them.
}

Scene* Director::getRunningScene() const {
    return m_stack.empty() ? nullptr : m_stack.back().get();
}

void Director::enter(Scene* scene) {
    if (scene && !scene->isRunning()) {
        scene->onEnter();
    }
}

void Director::exit(Scene* scene) {
    if (scene && scene->isRunning()) {
        scene->onExit();
    }
}

void Director::applyPendingSceneChanges() {
    if (m_pending.empty()) {
        return;
    }
    while (!m_pending.empty()) {
        PendingChange change = m_pending.front();
        m_pending.erase(m_pending.begin());
        // A touch held on the leaving screen must not end on the arriving one.
        TouchDispatcher::instance().cancelAll();
        Scene* leaving = getRunningScene();
        switch (change.kind) {
        case PendingChange::Kind::Run:
        case PendingChange::Kind::Push:
            if (!change.scene) {
                break; // a factory that failed hands on no scene; nothing changes
            }
            exit(leaving);
            m_stack.push_back(change.scene);
            enter(change.scene);
            break;
        case PendingChange::Kind::Replace:
            if (!change.scene) {
                break;
            }
            exit(leaving);
            if (!m_stack.empty()) {
                m_stack.pop_back();
            }
            m_stack.push_back(change.scene);
            enter(change.scene);
            break;
        case PendingChange::Kind::Pop:
            if (m_stack.size() <= 1) {
                // Popping the last screen ends the application.
                exit(leaving);
                m_stack.clear();
                m_ending = true;
                break;
            }
            exit(leaving);
            m_stack.pop_back();
            enter(getRunningScene());
            break;
        case PendingChange::Kind::PopToRoot:
            if (m_stack.size() <= 1) {
                break;
            }
            exit(leaving);
            m_stack.resize(1);
            enter(getRunningScene());
            break;
        case PendingChange::Kind::End:
            exit(leaving);
            m_stack.clear();
            m_ending = true;
            break;
        }
        markDirty();
    }
    // The pictures only the screens just left drew go now, not when the next picture loads.
    TextureCache::instance().trimUnused();
}

bool Director::frame(float dt) {
    return frame(dt, dt);
}

bool Director::frame(float dt, float animationStep) {
    MainThreadQueue::instance().drain();
    applyPendingSceneChanges();
    m_totalTime += dt;
    m_scheduler->update(dt);
    m_actionManager->update(animationStep);
    const bool drew = drawIfDirty();
    static bool firstDrawn = false;
    if (drew && !firstDrawn) {
        firstDrawn = true;
        // The start-up benchmark reads this line: the system's monotonic clock, in microseconds.
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        Log::info("first frame drawn at " +
                  std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) +
                  " us of the monotonic clock");
    }
    return drew;
}

// Beyond this many changed nodes in one frame the whole frame is drawn: the box would be
// most of the screen anyway.
static constexpr std::size_t kMaxDamagedNodes = 64;
// Each box is one more walk over the scene.
static constexpr std::size_t kMaxBoxes = 8;

void Director::addDamage(Node* node) {
    m_dirty = true;
    if (m_fullRedraw || node->m_damageQueued) {
        return;
    }
    if (m_damaged.size() >= kMaxDamagedNodes) {
        m_fullRedraw = true;
        dropDamage();
        return;
    }
    node->m_damageQueued = true;
    m_damaged.push_back(node);
}

void Director::forgetDamage(Node* node) {
    node->m_damageQueued = false;
    auto it = std::find(m_damaged.begin(), m_damaged.end(), node);
    if (it != m_damaged.end()) {
        m_damaged.erase(it);
    }
}

void Director::dropDamage() {
    for (Node* node : m_damaged) {
        node->m_damageQueued = false;
    }
    m_damaged.clear();
}

bool Director::drawIfDirty() {
    if (!m_dirty || !m_renderer) {
        return false;
    }
    m_dirty = false;
    bool full = m_fullRedraw || !m_renderer->keepsFrame();
    m_fullRedraw = false;
    // Held for the frame, so nothing drawn can release a node this frame still reads.
    std::vector<RefPtr<Node>> damaged(m_damaged.begin(), m_damaged.end());
    dropDamage();
    std::vector<PixelBox> drawnBoxes;
    if (!full) {
        // Where each changed node was drawn last time and where it is now; boxes that touch
        // are joined, and beyond a handful they all become one.
        std::vector<PixelBox> boxes;
        PixelBox screen = m_renderer->screenBox();
        for (Node* node : damaged) {
            PixelBox box = node->lastCoverage();
            if (node->isRunning()) {
                box = box.united(PixelBox::around(node->getWorldBoundingBox()));
            }
            box = box.intersected(screen);
            if (box.empty()) {
                continue;
            }
            for (bool joined = true; joined;) {
                joined = false;
                for (std::size_t i = 0; i < boxes.size(); ++i) {
                    if (!boxes[i].intersected(box).empty()) {
                        box = box.united(boxes[i]);
                        boxes.erase(boxes.begin() + std::ptrdiff_t(i));
                        joined = true;
                        break;
                    }
                }
            }
            boxes.push_back(box);
        }
        if (boxes.size() > kMaxBoxes) {
            PixelBox all;
            for (const PixelBox& b : boxes) {
                all = all.united(b);
            }
            boxes.assign(1, all);
        }
        m_lastDrawnBox = {};
        m_lastDrawnPixels = 0;
        for (const PixelBox& box : boxes) {
            renderBox(box);
            drawnBoxes.push_back(box);
            m_lastDrawnBox = m_lastDrawnBox.united(box);
            m_lastDrawnPixels += long(box.x1 - box.x0) * long(box.y1 - box.y0);
        }
        // A node may draw outside its own box (a label wider than its node, a border): when
        // a changed node's new picture reached beyond the boxes, draw everything.
        for (Node* node : damaged) {
            const PixelBox& drawn = node->lastCoverage().intersected(screen);
            bool inside =
                std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) { return b.contains(drawn); });
            if (!inside) {
                full = true;
                break;
            }
        }
    }
    if (full) {
        render();
        m_lastDrawnBox = m_renderer->screenBox();
        m_lastDrawnPixels = long(m_lastDrawnBox.x1) * long(m_lastDrawnBox.y1);
        drawnBoxes.clear();
    }
    // What the screen shows changes only where it was drawn again (and not at all when every
    // changed node lay off the screen).
    if (full || !drawnBoxes.empty()) {
        m_renderer->present(drawnBoxes);
    }
    return true;
}

void Director::renderBox(const PixelBox& box) {
    m_renderer->setDamage(box);
    m_renderer->clear(Color4B(0, 0, 0, 255));
    if (Scene* scene = getRunningScene()) {
        scene->visit(*m_renderer, Transform{}, 255);
    }
    m_renderer->clearDamage();
}

void Director::render() {
    if (!m_renderer) {
        return;
    }
    m_renderer->clear(Color4B(0, 0, 0, 255));
    if (Scene* scene = getRunningScene()) {
        scene->visit(*m_renderer, Transform{}, 255);
    }
}

bool Director::isBusy() const {
    if (!m_pending.empty() || m_actionManager->runningCount() > 0 || !MainThreadQueue::instance().empty()) {
        return true;
    }
    return isWaitingOnProbes();
}

float Director::secondsUntilWork() const {
    // Without a renderer nothing is drawn, so a changed picture is no work.
    if ((m_dirty && m_renderer) || !m_pending.empty() || m_actionManager->runningCount() > 0 ||
        !MainThreadQueue::instance().empty()) {
        return 0;
    }
    return m_scheduler->secondsUntilDue();
}

bool Director::isWaitingOnProbes() const {
    return std::any_of(m_busyProbes.begin(), m_busyProbes.end(), [](const auto& probe) { return probe(); });
}

} // namespace engine
