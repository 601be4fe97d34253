#pragma once
#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>

// World-space shapes and the exact queries between them. Everything here is plain geometry with
// no knowledge of components, so it can be tested on its own.
namespace platform::geometry {

struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y &&
               min.z <= o.max.z && o.min.z <= max.z;
    }
    Aabb Expanded(float by) const { return {min - glm::vec3(by), max + glm::vec3(by)}; }
    Aabb Swept(const glm::vec3& motion) const {
        return {glm::min(min, min + motion), glm::max(max, max + motion)};
    }
    bool operator==(const Aabb&) const = default;
};

enum class ShapeKind : uint8_t { Box, Sphere, Capsule };

// Spheres and capsules are a core (a point or a segment a–b) grown by `radius`; boxes are
// oriented, with orthonormal `axes` columns and `halfExtents` along them.
struct Shape {
    ShapeKind kind = ShapeKind::Sphere;
    glm::vec3 center{0.0f};
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0.0f};
    glm::vec3 a{0.0f}, b{0.0f};
    float radius = 0.0f;

    static Shape Box(const glm::vec3& center, const glm::mat3& axes, const glm::vec3& halfExtents);
    static Shape Sphere(const glm::vec3& center, float radius);
    static Shape Capsule(const glm::vec3& a, const glm::vec3& b, float radius);

    Aabb Bounds() const;
    // Radius of the smallest sphere about `center` that holds the shape.
    float BoundingRadius() const;

  private:
    Aabb BoxBounds() const;
};

// Inline, as every moved collider's shape is made and bounded anew each step.
inline Shape Shape::Box(const glm::vec3& center, const glm::mat3& axes,
                        const glm::vec3& halfExtents) {
    Shape s;
    s.kind = ShapeKind::Box;
    s.center = s.a = s.b = center;
    s.axes = axes;
    s.halfExtents = glm::abs(halfExtents);
    return s;
}

inline Shape Shape::Sphere(const glm::vec3& center, float radius) {
    Shape s;
    s.kind = ShapeKind::Sphere;
    s.center = s.a = s.b = center;
    s.radius = std::abs(radius);
    return s;
}

inline Shape Shape::Capsule(const glm::vec3& a, const glm::vec3& b, float radius) {
    Shape s;
    s.kind = ShapeKind::Capsule;
    s.a = a;
    s.b = b;
    s.center = 0.5f * (a + b);
    s.radius = std::abs(radius);
    return s;
}

// The moving colliders are spheres and capsules: their bounds stay short enough to inline.
inline Aabb Shape::Bounds() const {
    if (kind == ShapeKind::Box) return BoxBounds();
    return {glm::min(a, b) - glm::vec3(radius), glm::max(a, b) + glm::vec3(radius)};
}

inline float Shape::BoundingRadius() const {
    if (kind == ShapeKind::Box) return glm::length(halfExtents);
    return 0.5f * glm::length(b - a) + radius;
}

// The closest approach between a segment p–q (a point when p == q) and a shape.
struct Proximity {
    float distance = 0; // segment to the shape's surface; negative when the segment is inside
    glm::vec3 normal{0, 1, 0}; // unit, pointing from the shape towards the segment
    glm::vec3 onShape{0.0f};   // closest point on the shape's surface
    glm::vec3 onSegment{0.0f};
    bool edge = false; // the closest point is on a box edge or corner, not a face
};
Proximity SegmentProximity(const Shape& shape, const glm::vec3& p, const glm::vec3& q);

// Touching counts as overlapping. Box pairs use the separating-axis test on all 15 axes, so
// any rotation is exact.
bool Overlap(const Shape& x, const Shape& y);

struct RayHit {
    float distance = 0;
    glm::vec3 normal{0.0f};
};
// `direction` is unit length. A ray starting inside a shape does not hit it.
bool Raycast(const Shape& shape, const glm::vec3& origin, const glm::vec3& direction,
             float maxDistance, RayHit* hit);

struct SweepHit {
    float fraction = 0; // of the motion, at first contact
    Proximity contact;  // at that position
};
// First contact of the segment p–q grown by `radius` moving by `motion` with the shape. Contact
// at the start counts only while the motion approaches the shape, so a mover resting on or
// sliding along a surface is free to leave it.
bool Sweep(const Shape& shape, const glm::vec3& p, const glm::vec3& q, float radius,
           const glm::vec3& motion, SweepHit* hit);

// Parameters s, t in [0, 1] of the closest points of segments p1–q1 and p2–q2.
void ClosestSegmentSegment(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                           const glm::vec3& q2, float& s, float& t);

} // namespace platform::geometry
