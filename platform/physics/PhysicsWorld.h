#pragma once
#include "platform/physics/Shapes.h"
#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

class Collider;
class Component;
class Engine;
class Rigidbody;
class CharacterController;

struct RaycastHit {
    Collider* collider = nullptr;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0.0f;
};

// The engine's physics: rigid bodies against static geometry, and trigger call-ins.
//
// Kinds of collider
//  - The body of a collider is the nearest object, itself or an ancestor, carrying a Rigidbody
//    or a CharacterController (enabled or not). Static geometry is every non-trigger collider
//    without a body; bodies and movers collide with static geometry only.
//  - A trigger pair is two overlapping colliders, at least one a trigger and at least one with
//    a body, not both of the same body. Two static colliders never report each other. The
//    CharacterController's own capsule takes no part: a character carries a trigger collider.
//
// One step (Step)
//  1. Colliders are placed from their current transforms, so teleports and carried objects
//     count from the next step on; a collider's kind follows its hierarchy at that moment.
//  2. Awake, enabled, non-kinematic bodies are integrated and collided.
//  3. Overlaps are compared with the previous step's. Each pair gets enter (new), stay (still
//     overlapping) or exit (ended), delivered pair by pair in order of the two colliders'
//     registration (lower first, then higher; registration happens in OnEnable, so a
//     re-enabled collider counts as new). For one pair the lower collider's side is told
//     first, then the higher's. A side is told through the enabled, started components of
//     the collider's own object, then of its body's object when that is another object, in
//     component order, with the other collider as the argument.
//
// Edges
//  - A collider disabled, deactivated or destroyed (or whose destruction is requested) while
//    overlapping gives no exit: its pairs are forgotten. Re-enabled over a collider already
//    inside, it gets an enter on the next step.
//  - If a call-in makes either collider of a pair leave the world, the rest of that pair's
//    calls in the step are dropped, on both sides.
class PhysicsWorld {
  public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    glm::vec3 gravity{0.0f, -9.81f, 0.0f};

    void Step(float dt);

    // Colliders (triggers included) overlapping the sphere, with the given tag unless the tag
    // is empty, in registration order. Uses current transforms.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         std::string_view tag = {}) const;
    // Nearest non-trigger collider along the ray (direction need not be unit length). A ray
    // starting inside a collider does not hit that collider. Without `bodies`, only the static
    // geometry counts (a camera looking past loose items); only colliders whose layer is in
    // `layers` (bit n for layer n) count.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 RaycastHit* hit, bool bodies = true, uint32_t layers = ~0u) const;

    // Shapes of the static geometry that may touch `region`, from current transforms, in
    // registration order. Static geometry moved since the last step is found by the cells it
    // occupied then.
    void CollectStaticGeometry(const geometry::Aabb& region,
                               std::vector<geometry::Shape>& out) const;

    // Colliders on two layers that ignore each other make no trigger pair (nobody is to hear a
    // pile of bones touching itself); a pair already there ends with an exit on the next step.
    // Bodies still collide with the static geometry on every layer.
    void IgnoreLayerTriggers(int layerA, int layerB, bool ignore = true);
    bool LayerTriggersIgnored(int layerA, int layerB) const;
    // A trigger on such a layer pairs with other triggers only: its listeners care for zones,
    // not for the floors and walls it brushes.
    void PairWithTriggersOnly(int layer, bool only = true);
    bool PairsWithTriggersOnly(int layer) const;

    // Changes whenever the static geometry may have, as of the call: a solid collider without
    // a body registered, removed, moved or reshaped. Unchanged, every query of the static
    // geometry answers as it did.
    uint64_t staticGeometryVersion() const;

    size_t colliderCount() const;
    // Cells of the static grids that held a collider as of the last step (it keeps no others).
    size_t gridCellCount() const;

  private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    friend void ValueWritten(Collider& collider);
    struct State;
    struct Pair;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void SettingsWritten(Collider& collider);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void AddCarrier(Component& body);
    void RemoveCarrier(Component& body);

    void Refresh() const;
    void RefreshStatics() const;
    void Place(int slot, bool everyOne) const;
    void Simulate(Rigidbody& body, size_t index, float dt);
    void UpdateTriggers();
    void Deliver(int kind, const Pair& pair);
    bool Valid(int slot, uint64_t serial) const;
    // The collider's shape from current transforms: as placed, when nothing changed since.
    geometry::Shape CurrentShape(int slot) const;
    static bool Doomed(const Component& c);
    static bool Listens(const Component& c);

    std::unique_ptr<State> state;
};

} // namespace platform
