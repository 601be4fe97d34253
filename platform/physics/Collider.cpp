#include "platform/physics/Collider.h"
#include "platform/core/AffineMath.h"
#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include <algorithm>

namespace platform {

namespace {

// The length of each transformed axis: the scale a shape takes on along it.
glm::vec3 AxisScale(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
            glm::length(glm::vec3(m[2]))};
}

// An orthonormal frame from a local-to-world matrix, built up from its x axis; shear (from a
// non-uniform scale above a rotation) is dropped. A shape asks only for the axes it uses.
glm::vec3 FrameX(const glm::mat4& m, const glm::vec3& scale) {
    return scale.x > 1e-12f ? glm::vec3(m[0]) / scale.x : glm::vec3(1, 0, 0);
}

glm::vec3 FrameY(const glm::mat4& m, const glm::vec3& x) {
    const glm::vec3 c = glm::vec3(m[1]);
    const glm::vec3 y = c - x * glm::dot(c, x);
    const float ly = glm::length(y);
    return ly > 1e-12f ? y / ly : glm::vec3(0, 1, 0);
}

glm::mat3 FrameAxes(const glm::mat4& m, const glm::vec3& scale) {
    const glm::vec3 x = FrameX(m, scale);
    const glm::vec3 y = FrameY(m, x);
    glm::vec3 z = glm::cross(x, y);
    if (glm::dot(z, glm::vec3(m[2])) < 0.0f) z = -z; // keep mirrored boxes where they are drawn
    return glm::mat3(x, y, z);
}

} // namespace

void ValueWritten(Collider& collider) {
    if (collider.slot >= 0) collider.engine().physics().SettingsWritten(collider);
}

void Collider::OnEnable() {
    engine().physics().Register(*this);
}

void Collider::OnDisable() {
    engine().physics().Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const GameObject* o = &gameObject(); o; o = o->parent()) {
        if (Rigidbody* body = o->GetComponent<Rigidbody>()) return body;
        // A Rigidbody on the same object is found first. Otherwise a controller is the body, and a
        // Rigidbody further up must not be returned.
        if (o->GetComponent<CharacterController>()) return nullptr;
    }
    return nullptr;
}

geometry::Shape BoxCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const glm::vec3 scale = AxisScale(localToWorld);
    return geometry::Shape::Box(affine::Point(localToWorld, center), FrameAxes(localToWorld, scale),
                                0.5f * size * scale);
}

geometry::Shape SphereCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const glm::vec3 scale = AxisScale(localToWorld);
    return geometry::Shape::Sphere(affine::Point(localToWorld, center),
                                   radius * std::max({scale.x, scale.y, scale.z}));
}

geometry::Shape CapsuleCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const glm::vec3 scale = AxisScale(localToWorld);
    const float r = std::abs(radius) * std::max(scale.x, scale.z);
    const float core = std::max(0.5f * std::abs(height) * scale.y - r, 0.0f);
    const glm::vec3 c = affine::Point(localToWorld, center);
    const glm::vec3 up = FrameY(localToWorld, FrameX(localToWorld, scale));
    return geometry::Shape::Capsule(c - up * core, c + up * core, r);
}

} // namespace platform
