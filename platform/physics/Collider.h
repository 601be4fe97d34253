#pragma once
#include "platform/core/Component.h"
#include "platform/core/Watched.h"
#include "platform/physics/Shapes.h"
#include <cstdint>
#include <glm/glm.hpp>
#include <string>

namespace platform {

class PhysicsWorld;
class Rigidbody;

// A shape on an object. With no body (Rigidbody or CharacterController) on its object or an
// ancestor, a non-trigger collider is static geometry, the only thing bodies and movers
// collide with. Enable or disable it with Component::SetEnabled.
class Collider : public Component {
  public:
    // The settings a shape is made from tell the world when written, so it looks only at
    // colliders that changed.
    template <class T> using Setting = Watched<T, Collider>;

    Setting<bool> isTrigger{*this, false};
    // 0..31: queries can look at some layers only (a camera looks past invisible walls).
    Setting<int> layer{*this, 0};
    Setting<glm::vec3> center{*this, glm::vec3(0.0f)}; // local offset of the shape

    // The Rigidbody of this collider's body (the nearest object, itself or an ancestor,
    // carrying a Rigidbody or a CharacterController), or null.
    Rigidbody* attachedRigidbody() const;
    const std::string& tag() const { return gameObject().tag; }

    // The shape in world space, from the current transforms.
    geometry::Shape worldShape() const { return ShapeFor(transform().LocalToWorldMatrix()); }
    geometry::Aabb bounds() const { return worldShape().Bounds(); }
    // Enabled in an active hierarchy, so known to the physics world.
    bool registered() const { return slot >= 0; }

    virtual geometry::Shape ShapeFor(const glm::mat4& localToWorld) const = 0;

  protected:
    void OnEnable() final;
    void OnDisable() final;

  private:
    friend class PhysicsWorld;
    friend void ValueWritten(Collider& collider);
    int slot = -1; // in the world's table while registered
};

class BoxCollider : public Collider {
  public:
    Setting<glm::vec3> size{*this, glm::vec3(1.0f)};
    geometry::Shape ShapeFor(const glm::mat4& localToWorld) const override;
};

class SphereCollider : public Collider {
  public:
    Setting<float> radius{*this, 0.5f};
    geometry::Shape ShapeFor(const glm::mat4& localToWorld) const override;
};

// Upright along local Y; `height` includes both caps.
class CapsuleCollider : public Collider {
  public:
    Setting<float> radius{*this, 0.5f};
    Setting<float> height{*this, 2.0f};
    geometry::Shape ShapeFor(const glm::mat4& localToWorld) const override;
};

} // namespace platform
