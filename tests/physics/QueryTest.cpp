/*
 * Exercises the physics world's read-only queries: sphere overlap, raycast and the collection of
 * static geometry. The tests place named objects through the fixture and recognise the results by
 * name, distance or count. Queries are made before any step as well as after one, and must answer
 * for the transforms of that moment. The last test also watches how many cells the static grid
 * holds while boxes vanish and move.
 */
#include "tests/physics/PhysicsFixture.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using testing::ElementsAre;
using testing_support::PhysicsFixture;

namespace {

// Keeps the query's order, which matters because ElementsAre compares by position; the expected
// lists follow the order of creation.
std::vector<std::string> Names(const std::vector<Collider*>& colliders) {
    std::vector<std::string> out;
    for (Collider* c : colliders)
        out.push_back(c->gameObject().name);
    return out;
}

} // namespace

TEST(PhysicsQueries, OverlapSphereFindsTaggedCollidersOfEveryKind) {
    PhysicsFixture f;
    auto tagged = [](Collider* c, const char* tag) {
        c->gameObject().tag = tag;
        return c;
    };
    tagged(f.Sphere("FarBone", {3, 0, 0}, 0.1f), "Bone");
    tagged(f.Box("Brick", {0.5f, 0, 0}, {0.2f, 0.2f, 0.2f}, true), "Brick");
    // Its centre is 1.05 from the origin, outside the query radius of 1, so it is found only
    // through its own size.
    Collider* loose = tagged(f.Sphere("LooseBone", {0, 1.05f, 0}, 0.1f, true), "Bone");
    Rigidbody* flying = f.Ball("FlyingBone", {0, 0, 0.9f}, 0.1f);
    tagged(flying->gameObject().GetComponent<Collider>(), "Bone");
    Collider* hidden = tagged(f.Sphere("HiddenBone", {0, 0, 0}, 0.1f), "Bone");
    hidden->SetEnabled(false);

    EXPECT_THAT(Names(f.world().OverlapSphere({0, 0, 0}, 1.0f, "Bone")),
                ElementsAre("LooseBone", "FlyingBone"));
    EXPECT_THAT(Names(f.world().OverlapSphere({0, 0, 0}, 1.0f)),
                ElementsAre("Brick", "LooseBone", "FlyingBone"));

    // Current transforms count, between steps too.
    f.Steps(1);
    // No step follows these moves: an answer from the places stored by the last one would still
    // include LooseBone, now 5 away.
    loose->transform().localPosition = {5, 0, 0};
    flying->transform().localPosition = {0, 0, 0.5f};
    EXPECT_THAT(Names(f.world().OverlapSphere({0, 0, 0}, 1.0f, "Bone")), ElementsAre("FlyingBone"));
}

TEST(PhysicsQueries, RaycastHitsTheNearestSolidCollider) {
    PhysicsFixture f;
    f.Floor();
    f.Box("Glass", {0, 2, 0}, {4, 0.1f, 4}, true); // a trigger: rays pass through
    Rigidbody* bone = f.Ball("Bone", {0.3f, 1, 0}, 0.2f);
    bone->isKinematic = true;
    f.Box("FarWall", {0, 0, 100}, {4, 4, 1});

    RaycastHit hit;
    // The direction has length 2 on purpose: hit.distance is in world units, 5 - 1.2 = 3.8 down to
    // the ball's top, not 1.9 multiples of the direction. ASSERT stops the test before
    // hit.collider is read after a miss.
    ASSERT_TRUE(f.world().Raycast({0.3f, 5, 0}, {0, -2, 0}, 100, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Bone");
    EXPECT_NEAR(hit.distance, 3.8f, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - glm::vec3(0.3f, 1.2f, 0)), 0, 1e-4f);

    ASSERT_TRUE(f.world().Raycast({1, 5, 0}, {0, -1, 0}, 100, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Floor");
    EXPECT_NEAR(hit.distance, 5.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_FALSE(f.world().Raycast({1, 5, 0}, {0, -1, 0}, 4.9f, &hit));

    // Far along the ray, across many grid cells, and an unbounded one that misses.
    ASSERT_TRUE(f.world().Raycast({0, 1, 0}, {0, 0, 1}, 1000, &hit));
    EXPECT_EQ(hit.collider->gameObject().name, "FarWall");
    EXPECT_NEAR(hit.distance, 99.5f, 1e-3f);
    EXPECT_FALSE(
        f.world().Raycast({0, 1, 0}, {0, 1, 0}, std::numeric_limits<float>::infinity(), &hit));
}

// The pits go deeper as long as the game is played: the static grid keeps only the cells that
// hold something, and the cells left in its table stay findable when their neighbours go.
TEST(PhysicsQueries, StaticGridDropsTheCellsLeftEmpty) {
    PhysicsFixture f;
    // Rows of 12, spaced 4 apart, so that boxes of size 1 never share a cell.
    auto centre = [](int i) { return glm::vec3(float(i % 12) * 4 + 1, 1, float(i / 12) * 4 + 1); };
    auto found = [&](glm::vec3 at) {
        std::vector<geometry::Shape> out;
        f.world().CollectStaticGeometry({at - 0.2f, at + 0.2f}, out);
        return out.size();
    };
    std::vector<BoxCollider*> boxes; // one grid cell each
    for (int i = 0; i < 120; ++i)
        boxes.push_back(f.Box("Box" + std::to_string(i), centre(i), {1, 1, 1}));
    f.Steps(1);
    EXPECT_EQ(f.world().gridCellCount(), 120u);

    // Switches off 40 of the 120 boxes. Box 1 is not among them, so it can sink while still
    // counting towards the 80 cells expected below.
    for (int i = 0; i < 120; i += 3)
        boxes[size_t(i)]->gameObject().SetActive(false);
    BoxCollider* sinking = boxes[1];
    for (int step = 0; step < 300; ++step) { // down one cell a step, as a layer going deeper
        sinking->transform().localPosition.SetY(sinking->transform().localPosition->y - 2);
        f.Steps(1);
    }
    EXPECT_EQ(f.world().gridCellCount(), 80u);
    // Starts at 2 because box 1 has left its centre, sinking from y = 1 to -599; it is looked up
    // on its own afterwards.
    for (int i = 2; i < 120; ++i)
        EXPECT_EQ(found(centre(i)), i % 3 ? 1u : 0u) << "box " << i;
    EXPECT_EQ(found(sinking->transform().position()), 1u);
}
