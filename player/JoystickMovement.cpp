/*
 * Moves a character each frame by the sum of stick direction and accumulated gravity, then turns
 * its model. OnFrame drives only the player; other characters move when MovementStep is called for
 * them. `stopMovement` silences the stick but not the gravity.
 */
#include "player/JoystickMovement.h"
#include "platform/core/Engine.h"
#include "platform/input/FloatingJoystick.h"
#include "platform/physics/Physics.h"
#include "player/PlayerScript.h"
#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

void JoystickMovement::OnStart() {
    characterController = gameObject().GetComponent<platform::CharacterController>();
}

void JoystickMovement::OnFrame() {
    if (isPlayer) MovementStep(engine().time.deltaTime);
}

glm::vec3 JoystickMovement::StickVector() const {
    if (stopMovement || !joystick) return glm::vec3(0.0f);
    const glm::vec2 d = joystick->Direction();
    return {d.x, 0.0f, d.y};
}

glm::vec3 JoystickMovement::GravityStep(float dt) {
    const glm::vec3 g0 = currentGravity;
    glm::vec3 c = currentGravity + gravity * dt;
    // Caps the length and keeps the direction. From rest with dt 0.1 the fall grows by 0.981 a
    // step and reaches 9.81 after about ten.
    if (glm::dot(c, c) > maxGravity * maxGravity) c = glm::normalize(c) * maxGravity;
    currentGravity = c;
    const float len = glm::length(currentGravity);
    // On the ground the pull shrinks to 0.1, still pressing the character down, so stepping off an
    // edge starts a slow fall and not one at full speed.
    if (characterController && characterController->isGrounded() && len >= 0.1f)
        currentGravity = (len > 0.00001f ? currentGravity / len : glm::vec3(0.0f)) * 0.1f;
    return g0;
}

void JoystickMovement::MovementStep(float dt) {
    movement = StickVector() + GravityStep(dt);
    const float f = PlayerScript::scr && PlayerScript::scr->OnBike() ? 1.6f : 1.0f;
    // `speed` and the bike factor scale the gravity too, so changing either also changes how fast
    // the character falls.
    if (characterController) characterController->Move(movement * speed * dt * f);
    if (glm::length(StickVector()) < 0.001f || !rotate) return;
    const glm::vec3 look(movement.x, 0.0f, movement.z);
    if (glm::length(look) < 1e-6f) return;
    // The rotation that turns the model's forward (+Z) along the walking direction.
    const glm::quat target = glm::angleAxis(std::atan2(look.x, look.z), glm::vec3(0, 1, 0));
    platform::Transform& t = rotate->transform;
    // The cap prevents turning past the target: 12 * 0.1 = 1.2 becomes 1.
    t.SetRotation(glm::slerp(t.rotation(), target, std::min(1.0f, rotationSpeed * dt)));
}
