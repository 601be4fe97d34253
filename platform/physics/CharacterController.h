#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Shapes.h"
#include <glm/glm.hpp>
#include <vector>

namespace platform {

// The capsule character mover. The capsule stands upright in world space at the object's
// position plus `center` (rotation and scale do not affect it). It collides with static
// geometry only, keeping `skinWidth` clear of it.
class CharacterController : public Component {
  public:
    float radius = 0.4f;
    float height = 1.8f;
    float stepOffset = 0.3f;
    float slopeLimit = 45.0f; // degrees
    float skinWidth = 0.02f;
    glm::vec3 center{0.0f, 0.9f, 0.0f};

    // Moves the object's transform at once by `motion`, sliding along what it hits, climbing
    // steps up to stepOffset and refusing slopes steeper than slopeLimit. Does nothing while
    // the component is disabled or its object inactive.
    void Move(const glm::vec3& motion);
    // The last Move ended standing on walkable ground.
    bool isGrounded() const { return grounded; }
    // Displacement of the last Move over the deltaTime it was made in; zero for a zero step.
    glm::vec3 velocity() const { return lastVelocity; }

  protected:
    void OnCreate() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  private:
    bool registered = false;
    bool grounded = false;
    glm::vec3 lastVelocity{0.0f};
    std::vector<geometry::Shape> nearby; // kept from move to move, so moving allocates nothing
};

} // namespace platform
