#pragma once
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include <glm/glm.hpp>

namespace platform {
class CharacterController;
class FloatingJoystick;
} // namespace platform

// Walks the player's character under the stick, pulls it down with its own gravity and turns
// its model towards the walking direction.
class JoystickMovement : public platform::Component {
  public:
    bool isPlayer = false;
    platform::Ref<platform::CharacterController> characterController;
    platform::Ref<platform::FloatingJoystick> joystick;
    platform::Ref<platform::GameObject> rotate;
    float speed = 6;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float maxGravity = 9.81f;
    float rotationSpeed = 12;
    bool stopMovement = false;
    glm::vec3 movement{0.0f};
    glm::vec3 currentGravity{0.0f};

    glm::vec3 StickVector() const;
    // Advances the fall and returns the gravity accumulated up to the previous frame.
    glm::vec3 GravityStep(float dt);
    void MovementStep(float dt);

  protected:
    void OnStart() override;
    void OnFrame() override;
};
