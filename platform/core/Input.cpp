/*
 * Turns pushed key and pointer events into lasting held state plus one-frame edges, which stay
 * readable until EndFrame clears them.
 */
#include "platform/core/Input.h"

namespace platform {

void Input::PressKey(const std::string& key) {
    // A repeated press of a held key inserts nothing, so it raises no second down edge.
    if (held.insert(key).second) down.insert(key);
}

void Input::ReleaseKey(const std::string& key) {
    if (held.erase(key)) up.insert(key);
}

void Input::TapKey(const std::string& key) {
    down.insert(key);
    up.insert(key);
}

void Input::PointerDown(glm::vec2 position) {
    pointerPosition = position;
    pointerHeld = true;
    pointerWentDown = true;
}

void Input::PointerUp(glm::vec2 position) {
    pointerPosition = position;
    pointerHeld = false;
    pointerWentUp = true;
}

void Input::EndFrame() {
    down.clear();
    up.clear();
    pointerWentDown = pointerWentUp = false;
}

} // namespace platform
