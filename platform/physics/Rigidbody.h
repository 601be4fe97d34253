#pragma once
#include "platform/core/Component.h"
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform {

// A simulated body: gravity, drag, linear and angular velocity, bouncing and sliding on static
// geometry. For contacts each of its non-trigger colliders counts as its bounding sphere. A
// disabled Rigidbody stops simulating but its object still counts as a body, so its colliders
// never turn into static geometry.
class Rigidbody : public Component {
  public:
    bool isKinematic = false; // not integrated and not collided; the game places the object
    bool useGravity = true;
    glm::vec3 velocity{0.0f};        // world units per second
    glm::vec3 angularVelocity{0.0f}; // world axis × radians per second
    float bounciness = 0.3f;         // share of the approach speed kept on impact
    float friction = 0.5f;           // Coulomb coefficient against static geometry
    float drag = 0.0f;
    float angularDrag = 0.05f;

    // Settled at rest: no longer integrated until woken by a velocity set by the game, by the
    // object being moved, or by a change in static geometry.
    bool isSleeping() const { return sleeping; }
    void WakeUp();

  protected:
    void OnCreate() final;
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

  private:
    friend class PhysicsWorld;
    bool registered = false;
    bool sleeping = false;
    float restTime = 0.0f;
    uint64_t sleepEpoch = 0;     // static-geometry change count when it fell asleep, or last
                                 // found to have changed only away from it
    uint64_t sleepGridEpoch = 0; // the world's grid change count as of sleepEpoch
    glm::ivec3 sleepCellMin{0}, sleepCellMax{0}; // the cells near it as it fell asleep
    glm::vec3 sleepPosition{0.0f};
    glm::quat sleepRotation{1, 0, 0, 0};
    uint64_t sleepWorldVersion = 0; // of its transform as it fell asleep
};

} // namespace platform
