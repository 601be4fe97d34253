#pragma once
#include "platform/core/Component.h"
#include "platform/physics/Shapes.h"
#include <cstdint>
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
    //
    // A Move is a function of its start, its motion, the settings above and the static geometry
    // alone: one whose inputs match the previous Move's bit for bit, with the static geometry
    // unchanged since, takes that Move's result; and the static shapes gathered around the
    // capsule serve later Moves that stay inside them while the geometry is unchanged.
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
    // Everything a Move reads but the static geometry; compared bit for bit.
    struct MoveInputs {
        glm::vec3 start, motion, center;
        float radius, height, stepOffset, slopeLimit, skinWidth;
        bool operator==(const MoveInputs& o) const;
    };
    struct MoveResult {
        glm::vec3 end; // of the capsule's centre
        bool grounded;
    };
    MoveResult Compute(const MoveInputs& in, uint64_t geometry);
    // The static shapes meeting `region`, as the physics world would gather them now.
    const std::vector<geometry::Shape>& Nearby(const geometry::Aabb& region, uint64_t geometry);

    bool registered = false;
    bool grounded = false;
    glm::vec3 lastVelocity{0.0f};

    bool hasLast = false;
    uint64_t lastGeometry = 0;
    MoveInputs lastInputs{};
    MoveResult lastResult{};

    // The static shapes meeting `gathered`, a box grown around the capsule beyond a Move's
    // reach, as of `gatheredGeometry`; with their bounds, by which each Move picks its own.
    bool hasGathered = false;
    uint64_t gatheredGeometry = 0;
    geometry::Aabb gathered;
    std::vector<geometry::Shape> around;
    std::vector<geometry::Aabb> aroundBounds;
    std::vector<geometry::Shape> nearby; // kept from move to move, so moving allocates nothing
};

} // namespace platform
