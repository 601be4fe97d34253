/*
 * Each frame picks one source of direction, a held drag first, then the keys, then the scripted
 * stick.
 */
#include "platform/input/FloatingJoystick.h"
#include "platform/core/Engine.h"

namespace platform {

namespace {
glm::vec2 Limit(glm::vec2 v) {
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}
} // namespace

glm::vec2 FloatingJoystick::DragDirection(glm::vec2 from, glm::vec2 pointer) const {
    // With the default settings a drag 60 right and 60 up gives (0.5, 0.5), and one of 10 pixels
    // gives 0.083, which the dead zone turns to zero.
    glm::vec2 d = (pointer - from) / handleRange;
    d.y = -d.y; // screen y grows downwards
    d = Limit(d);
    return glm::length(d) < deadZone ? glm::vec2(0.0f) : d;
}

void FloatingJoystick::OnFrame() {
    const Input& input = engine().input;
    if (input.pointerDownThisFrame() && input.pointer().y >= activeAreaTop) {
        isDragging = true;
        pressCentre = input.pointer();
    }
    // Tested after the press, so a press and release within one frame leaves no drag.
    if (isDragging && (!input.pointerPressed() || input.pointerUpThisFrame())) isDragging = false;
    if (isDragging) {
        direction = DragDirection(pressCentre, input.pointer());
        return;
    }
    glm::vec2 keys(0.0f);
    // Opposite keys cancel out, which lets the stick take over.
    if (input.GetKey("right") || input.GetKey("d")) keys.x += 1;
    if (input.GetKey("left") || input.GetKey("a")) keys.x -= 1;
    if (input.GetKey("up") || input.GetKey("w")) keys.y += 1;
    if (input.GetKey("down") || input.GetKey("s")) keys.y -= 1;
    direction = keys != glm::vec2(0.0f) ? Limit(keys) : Limit(input.stick());
}

void FloatingJoystick::OnDisable() {
    isDragging = false;
    direction = glm::vec2(0.0f);
}

} // namespace platform
