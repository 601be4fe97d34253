#include "platform/physics/Shapes.h"
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace platform::geometry;

namespace {

glm::mat3 Yaw(float degrees) {
    return glm::mat3_cast(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
}

Shape UnitBox(glm::vec3 c, float yaw = 0) {
    return Shape::Box(c, Yaw(yaw), glm::vec3(0.5f));
}

Shape Roll(glm::vec3 c, glm::vec3 axis) {
    return Shape::Box(c, glm::mat3_cast(glm::angleAxis(glm::radians(45.0f), axis)),
                      glm::vec3(0.5f));
}

struct OverlapCase {
    std::string name;
    Shape x, y;
    bool overlaps;
};

} // namespace

TEST(Geometry, OverlapBetweenEveryPairOfKinds) {
    const Shape capsuleY = Shape::Capsule({0, -0.5f, 0}, {0, 0.5f, 0}, 0.25f);
    const std::vector<OverlapCase> cases = {
        {"sphere-sphere touching", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2, 0, 0}, 1), true},
        {"sphere-sphere apart", Shape::Sphere({0, 0, 0}, 1), Shape::Sphere({2.01f, 0, 0}, 1),
         false},
        {"sphere near box corner, inside corner aabb", UnitBox({0, 0, 0}),
         Shape::Sphere({0.8f, 0.8f, 0.8f}, 0.5f), false},
        {"sphere at box corner", UnitBox({0, 0, 0}), Shape::Sphere({0.75f, 0.75f, 0.75f}, 0.5f),
         true},
        {"sphere inside box", UnitBox({0, 0, 0}), Shape::Sphere({0.1f, 0, 0}, 0.1f), true},
        {"capsule cap over sphere", capsuleY, Shape::Sphere({0, 1.2f, 0}, 0.5f), true},
        {"capsule side past sphere", capsuleY, Shape::Sphere({0.8f, 0, 0}, 0.5f), false},
        {"crossed capsules", capsuleY, Shape::Capsule({-1, 0, 0.4f}, {1, 0, 0.4f}, 0.2f), true},
        {"parallel capsules apart", capsuleY, Shape::Capsule({0.5f, -1, 0}, {0.5f, 1, 0}, 0.2f),
         false},
        {"capsule across box edge", UnitBox({0, 0, 0}),
         Shape::Capsule({0.7f, -2, 0.7f}, {0.7f, 2, 0.7f}, 0.3f), true},
        {"capsule beside box edge", UnitBox({0, 0, 0}),
         Shape::Capsule({0.75f, -2, 0.75f}, {0.75f, 2, 0.75f}, 0.3f), false},
        {"capsule through box, both ends outside", UnitBox({0, 0, 0}),
         Shape::Capsule({-3, 0, 0}, {3, 0, 0}, 0.01f), true},
        {"boxes face to face", UnitBox({0, 0, 0}), UnitBox({1, 0, 0}), true},
        {"boxes apart", UnitBox({0, 0, 0}), UnitBox({1.01f, 0, 0}), false},
        // The yawed box's bounds reach x = 0.707, but its corner misses the other box's edge
        // region diagonally.
        {"yawed box past a corner", UnitBox({0, 0, 0}), UnitBox({1.05f, 0, 1.05f}, 45), false},
        {"yawed box into a face", UnitBox({0, 0, 0}), UnitBox({1.2f, 0, 0}, 45), true},
        // Crossed edges: one box rolled 45° about x, the other 45° about z above it. Only the
        // axis across both edges (y) separates them.
        {"crossed edges apart", Roll({0, 0, 0}, {1, 0, 0}), Roll({0.3f, 1.424f, 0.3f}, {0, 0, 1}),
         false},
        {"crossed edges touching", Roll({0, 0, 0}, {1, 0, 0}), Roll({0.3f, 1.40f, 0.3f}, {0, 0, 1}),
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Overlap(c.x, c.y), c.overlaps) << c.name;
        EXPECT_EQ(Overlap(c.y, c.x), c.overlaps) << c.name << " (swapped)";
    }
}

// Triggers test boxes against spheres and capsules by shortcuts; they must agree with the
// contact distance to the last bit, at the touching radius and just below it. The upright
// segments beside an unturned box are the ones its bounds alone rule out.
TEST(Geometry, BoxOverlapAgreesWithContactDistance) {
    const Shape turned =
        Shape::Box({0.3f, -0.2f, 0.1f},
                   glm::mat3_cast(glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 0.5f)))),
                   {0.6f, 0.25f, 1.1f});
    const Shape brick = Shape::Box({-4.1f, 0.4f, 7.3f}, glm::mat3(1.0f), {0.4f, 0.4f, 0.4f});
    int outside = 0, inside = 0;
    for (int i = 0; i < 2 * 343; ++i) {
        const Shape& box = i < 343 ? turned : brick;
        const glm::vec3 p =
            box.center + 0.37f * glm::vec3(i % 7 - 3, i / 7 % 7 - 3, i / 49 % 7 - 3);
        for (const glm::vec3 q :
             {p, p + glm::vec3(0.4f, 0.9f, -0.3f), p + glm::vec3(0.0f, 2.1f, 0.0f)}) {
            const float d = SegmentProximity(box, p, q).distance;
            const auto round = [&](float r) {
                return p == q ? Shape::Sphere(p, r) : Shape::Capsule(p, q, r);
            };
            if (d <= 0.0f) {
                ++inside;
                EXPECT_TRUE(Overlap(box, round(0.0f))) << i;
                continue;
            }
            ++outside;
            EXPECT_TRUE(Overlap(box, round(d))) << i;
            EXPECT_FALSE(Overlap(round(std::nextafter(d, 0.0f)), box)) << i;
        }
    }
    EXPECT_GT(inside, 0);
    EXPECT_GT(outside, 0);
}

TEST(Geometry, SegmentToBoxDistanceIsExact) {
    // A box yawed 30° and a segment passing diagonally above one of its top edges.
    const Shape box = Shape::Box({1, 2, 3}, Yaw(30), {1, 0.5f, 2});
    const glm::vec3 edgeMid = box.center + box.axes * glm::vec3(1, 0.5f, 0);
    const glm::vec3 out = glm::normalize(box.axes * glm::vec3(1, 1, 0));
    const glm::vec3 along = box.axes * glm::vec3(0, 0, 1);
    const glm::vec3 p = edgeMid + out * 0.3f - along * 5.0f, q = edgeMid + out * 0.3f + along;
    const Proximity prox = SegmentProximity(box, p, q);
    EXPECT_NEAR(prox.distance, 0.3f, 1e-4f);
    EXPECT_TRUE(prox.edge);
    EXPECT_NEAR(glm::dot(prox.normal, out), 1.0f, 1e-4f);

    // Over the middle of the top face: a face contact.
    const Proximity face = SegmentProximity(box, box.center + glm::vec3(0, 1.5f, 0),
                                            box.center + glm::vec3(0.2f, 1.5f, 0));
    EXPECT_NEAR(face.distance, 1.0f, 1e-4f);
    EXPECT_FALSE(face.edge);

    // Inside: negative distance, the depth of its deepest point below the nearest face.
    const Proximity inside = SegmentProximity(box, box.center + glm::vec3(0, 0.3f, 0),
                                              box.center + glm::vec3(0, 0.4f, 0));
    EXPECT_NEAR(inside.distance, -0.2f, 1e-4f);
    EXPECT_NEAR(inside.normal.y, 1.0f, 1e-4f);
}

TEST(Geometry, RaycastAgainstEachKind) {
    RayHit hit;
    const glm::vec3 down(0, -1, 0);
    ASSERT_TRUE(Raycast(UnitBox({0, 0, 0}, 30), {0.1f, 5, 0}, down, 10, &hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    ASSERT_TRUE(Raycast(Shape::Sphere({0, 0, 0}, 1), {0, 5, 0}, down, 10, &hit));
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);
    // A lying capsule hit on its side, off its axis.
    const Shape capsule = Shape::Capsule({-1, 0, 0}, {1, 0, 0}, 0.5f);
    ASSERT_TRUE(Raycast(capsule, {0.3f, 5, 0.3f}, down, 10, &hit));
    EXPECT_NEAR(hit.distance, 5.0f - std::sqrt(0.25f - 0.09f), 1e-4f);
    EXPECT_NEAR(glm::length(hit.normal - glm::vec3(0, 0.8f, 0.6f)), 0.0f, 1e-4f);
    // ...on a cap, beyond the end of its axis.
    ASSERT_TRUE(Raycast(capsule, {1.3f, 5, 0}, down, 10, &hit));
    EXPECT_NEAR(hit.distance, 5.0f - 0.4f, 1e-4f);

    EXPECT_FALSE(Raycast(UnitBox({0, 0, 0}), {0, 5, 0}, down, 4.4f, &hit)) << "too short";
    EXPECT_FALSE(Raycast(capsule, {0, 5, 0.6f}, down, 10, &hit)) << "passes beside";
    EXPECT_FALSE(Raycast(Shape::Sphere({0, 0, 0}, 1), {0, 0, 0}, down, 10, &hit))
        << "starts inside";
}

TEST(Geometry, SweepFindsFirstContactAtAnySpeed) {
    // A thin floor slab and a small ball moving much further than its size in one sweep.
    const Shape slab = Shape::Box({0, -0.05f, 0}, glm::mat3(1), {5, 0.05f, 5});
    SweepHit hit;
    ASSERT_TRUE(Sweep(slab, {0.3f, 10, 0}, {0.3f, 10, 0}, 0.05f, {0, -200, 0}, &hit));
    EXPECT_NEAR(hit.fraction * 200.0f, 10.0f - 0.05f, 1e-3f);
    EXPECT_NEAR(hit.contact.normal.y, 1.0f, 1e-4f);

    // Diagonal approach to a box edge: contact where the rounded edge is met.
    const Shape box = UnitBox({0, 0, 0});
    ASSERT_TRUE(Sweep(box, {3, 3, 0}, {3, 3, 0}, 0.5f, {-6, -6, 0}, &hit));
    const glm::vec3 at = glm::vec3(3, 3, 0) + glm::vec3(-6, -6, 0) * hit.fraction;
    EXPECT_NEAR(glm::length(at - glm::vec3(0.5f, 0.5f, 0)), 0.5f, 1e-3f);
    EXPECT_TRUE(hit.contact.edge);

    // Resting on it: moving along or away is free, pressing in is blocked at once.
    const glm::vec3 resting(0, 0.5f + 0.5f, 0);
    EXPECT_FALSE(Sweep(box, resting, resting, 0.5f, {1, 0, 0}, &hit));
    EXPECT_FALSE(Sweep(box, resting, resting, 0.5f, {0, 1, 0}, &hit));
    ASSERT_TRUE(Sweep(box, resting, resting, 0.5f, {0.3f, -1, 0}, &hit));
    EXPECT_EQ(hit.fraction, 0.0f);
    // Missing entirely.
    EXPECT_FALSE(Sweep(box, {3, 3, 0}, {3, 3, 0}, 0.5f, {0, -6, 0}, &hit));
}
