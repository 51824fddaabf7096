/*
 * Holds the one installed navigator and carries out the two ways back on the Director's scene
 * stack, both refused while no scene is running.
 */
#include "app/Navigator.h"

#include "engine/Director.h"

namespace {

std::unique_ptr<Navigator>& installed() {
    static std::unique_ptr<Navigator> navigator = std::make_unique<Navigator>();
    return navigator;
}

} // namespace

Navigator& Navigator::get() {
    return *installed();
}

// Refills the slot even for nullptr, so get() can dereference it unchecked. References taken from
// get() earlier stay valid only while the caller keeps the returned pointer.
std::unique_ptr<Navigator> Navigator::install(std::unique_ptr<Navigator> navigator) {
    std::unique_ptr<Navigator> previous = std::move(installed());
    installed() = navigator ? std::move(navigator) : std::make_unique<Navigator>();
    return previous;
}

bool Navigator::back() {
    engine::Director& director = engine::Director::getInstance();
    if (!director.getRunningScene()) {
        return false;
    }
    director.popScene();
    return true;
}

bool Navigator::backToTables() {
    engine::Director& director = engine::Director::getInstance();
    if (!director.getRunningScene()) {
        return false;
    }
    director.popToRootScene();
    return true;
}
