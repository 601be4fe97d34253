#include "platform/physics/Collider.h"
#include "platform/core/Engine.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include <algorithm>

namespace platform {

namespace {

struct Frame {
    glm::vec3 origin;
    glm::mat3 axes;  // orthonormal
    glm::vec3 scale; // length of each transformed axis
};

// Splits a local-to-world matrix into an orthonormal frame and per-axis scale. Shear (from a
// non-uniform scale above a rotation) is dropped.
Frame FrameOf(const glm::mat4& m) {
    Frame f;
    f.origin = glm::vec3(m[3]);
    glm::vec3 c[3] = {glm::vec3(m[0]), glm::vec3(m[1]), glm::vec3(m[2])};
    for (int i = 0; i < 3; ++i)
        f.scale[i] = glm::length(c[i]);
    glm::vec3 x = f.scale.x > 1e-12f ? c[0] / f.scale.x : glm::vec3(1, 0, 0);
    glm::vec3 y = c[1] - x * glm::dot(c[1], x);
    const float ly = glm::length(y);
    y = ly > 1e-12f ? y / ly : glm::vec3(0, 1, 0);
    glm::vec3 z = glm::cross(x, y);
    if (glm::dot(z, c[2]) < 0.0f) z = -z; // keep mirrored objects' boxes where they are drawn
    f.axes = glm::mat3(x, y, z);
    return f;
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
        if (o->GetComponent<CharacterController>()) return nullptr;
    }
    return nullptr;
}

geometry::Shape BoxCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const Frame f = FrameOf(localToWorld);
    return geometry::Shape::Box(glm::vec3(localToWorld * glm::vec4(center.get(), 1.0f)), f.axes,
                                0.5f * size * f.scale);
}

geometry::Shape SphereCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const Frame f = FrameOf(localToWorld);
    return geometry::Shape::Sphere(glm::vec3(localToWorld * glm::vec4(center.get(), 1.0f)),
                                   radius * std::max({f.scale.x, f.scale.y, f.scale.z}));
}

geometry::Shape CapsuleCollider::ShapeFor(const glm::mat4& localToWorld) const {
    const Frame f = FrameOf(localToWorld);
    const float r = std::abs(radius) * std::max(f.scale.x, f.scale.z);
    const float core = std::max(0.5f * std::abs(height) * f.scale.y - r, 0.0f);
    const glm::vec3 c = glm::vec3(localToWorld * glm::vec4(center.get(), 1.0f));
    const glm::vec3 up = f.axes[1];
    return geometry::Shape::Capsule(c - up * core, c + up * core, r);
}

} // namespace platform
