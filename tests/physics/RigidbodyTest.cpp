#include "tests/physics/PhysicsFixture.h"
#include <gtest/gtest.h>

using namespace platform;
using testing_support::PhysicsFixture;

namespace {

// A pit: a thin floor (top at y = 0) inside four walls, 4 m across.
void Pit(PhysicsFixture& f) {
    f.Box("PitFloor", {0, -0.05f, 0}, {4, 0.1f, 4});
    f.Box("WallE", {2.05f, 1, 0}, {0.1f, 2, 4.2f});
    f.Box("WallW", {-2.05f, 1, 0}, {0.1f, 2, 4.2f});
    f.Box("WallN", {0, 1, 2.05f}, {4.2f, 2, 0.1f});
    f.Box("WallS", {0, 1, -2.05f}, {4.2f, 2, 0.1f});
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
        f.Steps(400); // 8 s
        const glm::vec3 p = bone->transform().position();
        // The bounding sphere (radius 0.15) rests on the floor, inside the walls.
        EXPECT_NEAR(p.y, 0.15f, 0.01f) << speed;
        EXPECT_LT(std::abs(p.x), 2.0f - 0.15f + 0.01f) << speed;
        EXPECT_LT(std::abs(p.z), 2.0f - 0.15f + 0.01f) << speed;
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
        bool fell = false;
        float top = 0;
        for (int i = 0; i < 150; ++i) {
            f.Steps(1);
            const float y = ball->transform().position().y - 0.1f;
            if (y < 0.01f) fell = true;
            if (fell) top = std::max(top, y);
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
