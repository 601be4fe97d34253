#include "tests/physics/PhysicsFixture.h"
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace platform;
using testing_support::PhysicsFixture;

namespace {

// A covered pit 4 m across and 2 m deep: a thin floor (top at y = 0), four walls and a lid,
// so that every rebound stays inside.
void Pit(PhysicsFixture& f) {
    f.Box("PitFloor", {0, -0.05f, 0}, {4, 0.1f, 4});
    f.Box("WallE", {2.05f, 1, 0}, {0.1f, 2, 4.2f});
    f.Box("WallW", {-2.05f, 1, 0}, {0.1f, 2, 4.2f});
    f.Box("WallN", {0, 1, 2.05f}, {4.2f, 2, 0.1f});
    f.Box("WallS", {0, 1, -2.05f}, {4.2f, 2, 0.1f});
    f.Box("Lid", {0, 2.05f, 0}, {4.2f, 0.1f, 4.2f});
}

// A bone: a lying capsule 0.3 long, 0.05 thick, on its own body.
Rigidbody* Bone(PhysicsFixture& f, glm::vec3 at) {
    GameObject* o = f.Object("Bone", at);
    o->transform.localRotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1));
    auto* body = o->AddComponent<Rigidbody>();
    auto* shape = o->AddComponent<CapsuleCollider>();
    shape->radius = 0.05f;
    shape->height = 0.3f;
    return body;
}

} // namespace

TEST(Rigidbody, FallsUnderGravityWithoutContact) {
    PhysicsFixture f;
    Rigidbody* body = f.Ball("Ball", {0, 10, 0}, 0.1f);
    f.Steps(50); // 1 s
    // Semi-implicit Euler: v = g·t exactly, y = y0 - g·dt²·n(n+1)/2.
    EXPECT_NEAR(body->velocity.y, -9.81f, 1e-3f);
    EXPECT_NEAR(body->transform().position().y, 10.0f - 9.81f * 0.0004f * 50 * 51 / 2, 1e-3f);
    body->useGravity = false;
    body->drag = 1.0f;
    const float before = body->velocity.y;
    f.Steps(1);
    EXPECT_NEAR(body->velocity.y, before / 1.02f, 1e-4f);
}

TEST(Rigidbody, ThrownBoneComesToRestOnThePitFloorAtAnySpeed) {
    for (float speed : {2.0f, 30.0f, 300.0f, 3000.0f}) {
        PhysicsFixture f;
        Pit(f);
        Rigidbody* bone = Bone(f, {0.5f, 1.5f, -0.3f});
        bone->velocity = glm::normalize(glm::vec3(0.3f, -1, 0.2f)) * speed;
        bone->angularVelocity = {0, 5, 3};
        float lowest = 1e9f, highest = -1e9f, widest = 0;
        for (int i = 0; i < 400; ++i) { // 8 s
            f.Steps(1);
            const glm::vec3 p = bone->transform().position();
            lowest = std::min(lowest, p.y);
            highest = std::max(highest, p.y);
            widest = std::max({widest, std::abs(p.x), std::abs(p.z)});
        }
        // Its bounding sphere (radius 0.15) never passed into the floor, walls or lid...
        EXPECT_GT(lowest, 0.15f - 0.01f) << speed;
        EXPECT_LT(highest, 2.0f - 0.15f + 0.01f) << speed;
        EXPECT_LT(widest, 2.0f - 0.15f + 0.01f) << speed;
        // ...and rests on the floor.
        EXPECT_NEAR(bone->transform().position().y, 0.15f, 0.01f) << speed;
        EXPECT_TRUE(bone->isSleeping()) << speed;
        EXPECT_EQ(bone->velocity, glm::vec3(0.0f)) << speed;
    }
}

TEST(Rigidbody, BouncinessSetsTheRebound) {
    auto reboundHeight = [](float bounciness) {
        PhysicsFixture f;
        f.Floor();
        Rigidbody* ball = f.Ball("Ball", {0, 2.1f, 0}, 0.1f);
        ball->bounciness = bounciness;
        float top = 0;
        bool rising = false;
        for (int i = 0; i < 150; ++i) {
            f.Steps(1);
            if (ball->velocity.y > 0) rising = true;
            if (rising && ball->velocity.y <= 0) break; // top of the first rebound
            if (rising) top = std::max(top, ball->transform().position().y - 0.1f);
        }
        return top;
    };
    EXPECT_LT(reboundHeight(0.0f), 0.01f);
    // Rebound height scales with bounciness squared: 2 m × 0.64.
    EXPECT_NEAR(reboundHeight(0.8f), 1.28f, 0.1f);
}

TEST(Rigidbody, FrictionStopsASlidingBody) {
    auto slide = [](float friction) {
        PhysicsFixture f;
        f.Floor();
        Rigidbody* ball = f.Ball("Ball", {0, 0.101f, 0}, 0.1f);
        ball->friction = friction;
        ball->velocity = {3, 0, 0};
        f.Steps(100);
        return ball->transform().position().x;
    };
    // Coulomb friction decelerates at friction × g: stops after v² / (2 μ g) = 0.92 m.
    EXPECT_NEAR(slide(0.5f), 9.0f / (2 * 0.5f * 9.81f), 0.1f);
    EXPECT_NEAR(slide(0.0f), 6.0f, 0.05f);
}

TEST(Rigidbody, SleepsAndWakes) {
    PhysicsFixture f;
    BoxCollider* floor = f.Floor();
    Rigidbody* ball = f.Ball("Ball", {0, 0.5f, 0}, 0.1f);
    f.Steps(100);
    ASSERT_TRUE(ball->isSleeping());
    const glm::vec3 rest = ball->transform().position();

    // A velocity set by the game wakes it.
    ball->velocity = {0, 3, 0};
    f.Steps(1);
    EXPECT_FALSE(ball->isSleeping());
    EXPECT_GT(ball->transform().position().y, rest.y);
    f.Steps(100);
    ASSERT_TRUE(ball->isSleeping());

    // Taking the floor away wakes it, and it falls.
    floor->gameObject().SetActive(false);
    f.Steps(10);
    EXPECT_FALSE(ball->isSleeping());
    EXPECT_LT(ball->transform().position().y, rest.y - 0.1f);
}

// Bodies come and go all the time (bones from their pool); only a change of the static geometry
// wakes a sleeper, and only that moves the static geometry's version.
TEST(Rigidbody, OtherBodiesComingAndGoingLeaveSleepersAsleep) {
    PhysicsFixture f;
    BoxCollider* floor = f.Floor();
    Rigidbody* ball = f.Ball("Ball", {0, 0.5f, 0}, 0.1f);
    f.Steps(100);
    ASSERT_TRUE(ball->isSleeping());
    const uint64_t version = f.world().staticGeometryVersion();

    Rigidbody* other = f.Ball("Other", {3, 0.5f, 0}, 0.1f);
    f.Steps(1);
    other->gameObject().SetActive(false);
    f.Steps(1);
    EXPECT_TRUE(ball->isSleeping());
    EXPECT_EQ(f.world().staticGeometryVersion(), version);

    // Layered queries see another geometry when a layer changes.
    floor->layer = 3;
    const uint64_t relayered = f.world().staticGeometryVersion();
    EXPECT_NE(relayered, version);
    floor->transform().localPosition = glm::vec3(0, -0.51f, 0);
    EXPECT_NE(f.world().staticGeometryVersion(), relayered);
    f.Steps(1);
    EXPECT_FALSE(ball->isSleeping());
}

// A pit clearing a layer must not stir the bones lying on another island: a sleeper wakes for
// static changes near it only.
TEST(Rigidbody, OnlyStaticChangesNearASleeperWakeIt) {
    PhysicsFixture f;
    BoxCollider* here = f.Box("Here", {0, -0.5f, 0}, {4, 1, 4});
    BoxCollider* there = f.Box("There", {40, -0.5f, 0}, {4, 1, 4});
    Rigidbody* ball = f.Ball("Ball", {0, 0.5f, 0}, 0.1f);
    Rigidbody* far = f.Ball("Far", {40, 0.5f, 0}, 0.1f);
    f.Steps(100);
    ASSERT_TRUE(ball->isSleeping());
    ASSERT_TRUE(far->isSleeping());

    there->gameObject().SetActive(false);
    f.Steps(10);
    EXPECT_TRUE(ball->isSleeping());
    EXPECT_FALSE(far->isSleeping());
    EXPECT_LT(far->transform().position().y, 0.0f);

    // Moved, grown or appearing next to it, a solid wakes it.
    const auto wokenBy = [&](const std::function<void()>& change) {
        f.Steps(100);
        EXPECT_TRUE(ball->isSleeping());
        change();
        f.Steps(1);
        return !ball->isSleeping();
    };
    EXPECT_TRUE(wokenBy([&] { here->transform().localPosition = {0, -0.6f, 0}; }));
    EXPECT_TRUE(wokenBy([&] { here->size = {4, 1.2f, 4}; }));
    const glm::vec3 at = ball->transform().position();
    EXPECT_TRUE(wokenBy([&] { f.Box("Wall", at, {1, 1, 1}); }));
    f.Steps(20);
    const glm::vec3 out = glm::abs(ball->transform().position() - at);
    EXPECT_GE(std::max({out.x, out.y, out.z}), 0.59f); // pushed out of the wall
    // A trigger changing beside it is no static geometry.
    EXPECT_FALSE(wokenBy([&] { f.Box("Zone", ball->transform().position(), {1, 1, 1}, true); }));
}

// Moved bodies' colliders wait for the step, as they cannot change the static geometry; one
// taken out from under its body can, and does at once.
TEST(Rigidbody, AColliderLeavingItsBodyIsStaticGeometryAtOnce) {
    PhysicsFixture f;
    f.Floor();
    Rigidbody* ball = f.Ball("Ball", {0, 2, 0}, 0.1f);
    ball->isKinematic = true;
    BoxCollider* plate = f.Box("Plate", {0, 0, 0}, {1, 0.1f, 1}, false, &ball->gameObject());
    f.Steps(1);
    const uint64_t version = f.world().staticGeometryVersion();
    ball->transform().localPosition = {1, 2, 0};
    EXPECT_EQ(f.world().staticGeometryVersion(), version);

    plate->gameObject().SetParent(nullptr);
    const uint64_t unparented = f.world().staticGeometryVersion();
    EXPECT_NE(unparented, version);
    std::vector<geometry::Shape> shapes;
    f.world().CollectStaticGeometry({{0.5f, 1.9f, -0.5f}, {1.5f, 2.1f, 0.5f}}, shapes);
    EXPECT_EQ(shapes.size(), 1u);
    plate->transform().localPosition = {5, 2, 0};
    EXPECT_NE(f.world().staticGeometryVersion(), unparented);
}

TEST(Rigidbody, KinematicBodiesAreLeftWhereTheGamePutsThem) {
    PhysicsFixture f;
    f.Floor();
    Rigidbody* body = f.Ball("Ball", {0, 0.05f, 0}, 0.1f); // sunk into the floor
    body->isKinematic = true;
    body->velocity = {1, 0, 0};
    f.Steps(20);
    EXPECT_EQ(body->transform().position(), glm::vec3(0, 0.05f, 0));
    body->isKinematic = false;
    body->velocity = glm::vec3(0.0f);
    f.Steps(1);
    EXPECT_NEAR(body->transform().position().y, 0.1f, 0.002f) << "pushed out once simulated";
}

TEST(Rigidbody, AngularVelocityTurnsTheObject) {
    PhysicsFixture f;
    Rigidbody* body = f.Ball("Ball", {0, 0, 0}, 0.1f);
    body->useGravity = false;
    body->angularDrag = 0;
    body->angularVelocity = {0, glm::pi<float>(), 0};
    f.Steps(50);
    const glm::vec3 forward = body->transform().forward();
    EXPECT_NEAR(forward.z, -1.0f, 1e-3f);
    EXPECT_NEAR(forward.x, 0.0f, 1e-3f);
}

// A body switched off holds still while the others, whose places among the bodies shift, go on
// landing; switched back on, it falls again.
TEST(Rigidbody, BodiesSwitchedOffAndOnLeaveTheOthersColliding) {
    PhysicsFixture f;
    f.Floor();
    Rigidbody* a = f.Ball("A", {-2, 1, 0}, 0.1f);
    Rigidbody* b = f.Ball("B", {2, 1, 0}, 0.1f);
    f.Steps(5);
    a->SetEnabled(false);
    const float heldAt = a->transform().position().y;
    f.Steps(100);
    EXPECT_EQ(a->transform().position().y, heldAt);
    EXPECT_NEAR(b->transform().position().y, 0.1f, 0.01f);
    a->SetEnabled(true);
    f.Steps(100);
    EXPECT_NEAR(a->transform().position().y, 0.1f, 0.01f);
    EXPECT_NEAR(b->transform().position().y, 0.1f, 0.01f);

    // B asleep while A, listed before it, goes: thrown up, B lands on the floor again.
    ASSERT_TRUE(b->isSleeping());
    a->SetEnabled(false);
    f.Steps(1);
    b->velocity = {0, 2, 0};
    f.Steps(100);
    EXPECT_NEAR(b->transform().position().y, 0.1f, 0.01f);
}
