/*
 * Checks the world-space shape that worldShape() derives from a collider's fields and its object's
 * transform. One test runs a table of cases, each in a fresh fixture with one object and one
 * collider, against literal numbers; the other puts a turned object under a stretched parent and
 * checks the frame's directions. No simulation step runs, so the shapes must follow from the
 * transforms as just set.
 */
#include "tests/physics/PhysicsFixture.h"
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

using namespace platform;
using testing_support::PhysicsFixture;

namespace {

constexpr float kTol = 1e-5f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const char* what) {
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTol) << what << ", axis " << i;
}

glm::quat Around(float degrees, glm::vec3 axis) {
    return glm::angleAxis(glm::radians(degrees), axis);
}

// Each collider's world shape follows its object's place, turn and scale: boxes keep their
// axes (mirrored ones stay where they are drawn), spheres grow with the largest scale, capsules
// stand along the object's up with their radius from the level scales.
TEST(ColliderShapes, FollowTheTransform) {
    const glm::vec3 at(2, 1, -3);
    const glm::quat quarterY = Around(90, {0, 1, 0}); // local x points to world -z, z to +x
    // Which fields count depends on the kind: center and radius are compared for every shape, axes
    // and halfExtents for boxes, a and b for capsules. The default radius of 0 is thus a real
    // expectation for the boxes.
    struct Expected {
        glm::vec3 center, a, b;
        glm::mat3 axes{1.0f};
        glm::vec3 halfExtents{0.0f};
        float radius = 0.0f;
    };
    struct Case {
        const char* what;
        glm::quat rotation;
        glm::vec3 scale;
        std::function<Collider*(GameObject&)> add;
        Expected expected;
    };
    const auto box = [](GameObject& o) {
        auto* c = o.AddComponent<BoxCollider>();
        c->center = {0.5f, 0, 1};
        c->size = {1, 2, 4};
        return c;
    };
    const auto sphere = [](GameObject& o) {
        auto* c = o.AddComponent<SphereCollider>();
        c->center = {0, 1, 0};
        c->radius = 0.5f;
        return c;
    };
    // The inner lambda captures by copy because it outlives this call: it is stored in a Case and
    // runs later, in the loop.
    const auto capsule = [](float radius, float height) {
        return [=](GameObject& o) {
            auto* c = o.AddComponent<CapsuleCollider>();
            c->radius = radius;
            c->height = height;
            return c;
        };
    };
    // glm::mat3 takes columns, so each triple is the world direction of one local axis. A negative
    // x scale reverses the first, from -z to +z.
    const glm::mat3 turned({0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    const glm::mat3 mirrored({0, 0, 1}, {0, 1, 0}, {1, 0, 0});
    // First row traced: the local center (0.5, 0, 1) scaled is (1, 0, 0.5), turned is (0.5, 0,
    // -1), and plus at gives (2.5, 1, -4). A capsule's ends lie half its scaled height less its
    // radius from the middle: 3 - 0.25 × 2 = 2.5 in the first capsule row. In the "all caps" row
    // that would be 1.5 - 4, so both ends stay at the center instead of crossing over.
    const Case cases[] = {
        {"box, turned and scaled",
         quarterY,
         {2, 3, 0.5f},
         box,
         {{2.5f, 1, -4}, {}, {}, turned, {1, 3, 1}}},
        // The mirrored x axis turns the frame left-handed rather than flipping the box.
        {"box, mirrored",
         quarterY,
         {-2, 3, 0.5f},
         box,
         {{2.5f, 1, -2}, {}, {}, mirrored, {1, 3, 1}}},
        {"sphere takes the largest scale",
         quarterY,
         {2, 3, 0.5f},
         sphere,
         {{2, 4, -3}, {}, {}, glm::mat3(1.0f), {}, 1.5f}},
        {"sphere with a flat axis",
         glm::quat(1, 0, 0, 0),
         {0, 1, 0.25f},
         sphere,
         {{2, 2, -3}, {}, {}, glm::mat3(1.0f), {}, 0.5f}},
        {"capsule stands along up",
         quarterY,
         {2, 3, 0.5f},
         capsule(0.25f, 2),
         {at, at - glm::vec3(0, 2.5f, 0), at + glm::vec3(0, 2.5f, 0), glm::mat3(1.0f), {}, 0.5f}},
        {"capsule laid down",
         Around(90, {1, 0, 0}),
         {1, 1, 1},
         capsule(0.5f, 2),
         {at, at - glm::vec3(0, 0, 0.5f), at + glm::vec3(0, 0, 0.5f), glm::mat3(1.0f), {}, 0.5f}},
        {"capsule all caps",
         quarterY,
         {2, 3, 0.5f},
         capsule(2, 1),
         {at, at, at, glm::mat3(1.0f), {}, 4}},
        {"capsule with no width",
         glm::quat(1, 0, 0, 0),
         {0, 2, 0},
         capsule(0.5f, 2),
         {at, at - glm::vec3(0, 2, 0), at + glm::vec3(0, 2, 0), glm::mat3(1.0f), {}, 0}},
    };
    for (const Case& c : cases) {
        PhysicsFixture f;
        GameObject* o = f.Object("Part", at);
        o->transform.localRotation = c.rotation;
        o->transform.localScale = c.scale;
        const geometry::Shape s = c.add(*o)->worldShape();
        const Expected& e = c.expected;
        ExpectNear(s.center, e.center, c.what);
        EXPECT_NEAR(s.radius, e.radius, kTol) << c.what;
        if (s.kind == geometry::ShapeKind::Box) {
            ExpectNear(s.halfExtents, e.halfExtents, c.what);
            for (int i = 0; i < 3; ++i)
                ExpectNear(s.axes[i], e.axes[i], c.what);
        }
        if (s.kind == geometry::ShapeKind::Capsule) {
            ExpectNear(s.a, e.a, c.what);
            ExpectNear(s.b, e.b, c.what);
        }
    }
}

// A non-uniform scale above a turned object shears its matrix; the box keeps an orthonormal
// frame built from the object's own x axis, and the capsule's up stays square to it.
TEST(ColliderShapes, ShearIsDropped) {
    PhysicsFixture f;
    GameObject* rig = f.Object("Rig", {0, 0, 0});
    rig->transform.localScale = {3, 1, 1};
    GameObject* part = f.Object("Part", {0, 0, 0}, rig);
    // Under the rig's scale the part's x and y run along (3, 1, 0) and (-3, 1, 0), whose cosine is
    // -0.8, so normalizing the matrix columns alone would fail the dot products below.
    part->transform.localRotation = Around(45, {0, 0, 1});
    const geometry::Shape boxShape = part->AddComponent<BoxCollider>()->worldShape();
    const glm::mat3& axes = boxShape.axes;
    ExpectNear(axes[0], glm::normalize(glm::vec3(3, 1, 0)), "box x along the object's x");
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(glm::length(axes[i]), 1.0f, kTol) << "axis " << i;
        EXPECT_NEAR(glm::dot(axes[i], axes[(i + 1) % 3]), 0.0f, kTol) << "axes " << i;
    }
    auto* capsule = part->AddComponent<CapsuleCollider>();
    // The height has to exceed the caps, or a and b would coincide and normalizing their
    // difference would give no direction.
    capsule->height = 4;
    const geometry::Shape capsuleShape = capsule->worldShape();
    const glm::vec3 up = glm::normalize(capsuleShape.b - capsuleShape.a);
    ExpectNear(up, axes[1], "capsule up is the box's y");
}

} // namespace
