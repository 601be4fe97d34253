#pragma once
#include "platform/core/Component.h"
#include "platform/navigation/Navigation.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>

namespace platform {

// Walks its object on the engine's navigation floor. Placed on the floor when enabled (it
// needs a baked floor then), taken off when disabled; its object follows it every frame and,
// while walking, turns to face where it goes.
class NavMeshAgent : public Component {
  public:
    NavAgentParams params;
    bool updateRotation = true;
    float angularSpeed = 540; // degrees per second

    // False when the target is off every floor or the agent is not on one.
    bool SetDestination(glm::vec3 target);
    glm::vec3 destination() const { return target; }
    // A stopped agent stands where it is; released, it walks on to its destination.
    void SetStopped(bool stopped);
    bool isStopped() const { return stopped; }
    void SetSpeed(float speed);
    glm::vec3 velocity() const;
    bool onFloor() const { return agent >= 0; }
    int id() const { return agent; } // in the engine's navigation; -1 off the floor

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnFrame() override;

  private:
    int agent = -1;
    glm::vec3 target{0.0f};
    bool hasTarget = false, stopped = false;
    // What OnFrame last wrote, to tell when there is nothing new to write.
    static constexpr float kNotFaced = std::numeric_limits<float>::quiet_NaN();
    uint64_t placedVersion = 0;
    glm::vec3 placedAt{kNotFaced}, facedHeading{kNotFaced};
    // The crowd keeps a velocity over several frames of its slower step, so the way to face
    // is often the one of the frame before.
    glm::vec3 lookHeading{kNotFaced};
    glm::quat look{1, 0, 0, 0};
};

} // namespace platform
