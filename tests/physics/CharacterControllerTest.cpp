#include "tests/physics/PhysicsFixture.h"
#include <functional>
#include <gtest/gtest.h>
#include <ostream>

using namespace platform;
using testing_support::PhysicsFixture;

namespace {

constexpr float kDt = 1.0f / 50.0f;

// Walks the character with `perStep` each frame plus a little gravity, as the game does.
void Walk(PhysicsFixture& f, CharacterController* c, glm::vec3 perStep, int frames) {
    for (int i = 0; i < frames; ++i) {
        f.engine.RunFrame(kDt);
        c->Move(perStep + glm::vec3(0, -0.05f, 0));
    }
}

glm::vec3 Feet(const CharacterController* c) {
    return c->transform().position();
}

} // namespace

TEST(CharacterController, StandsOnTheFloorAndFallsOffItsEdge) {
    PhysicsFixture f;
    f.Box("Ledge", {0, -0.5f, 0}, {4, 1, 4}); // top at 0, edge at x = 2
    CharacterController* c = f.Character("Hero", {0, 1, 0});
    Walk(f, c, {0, 0, 0}, 40);
    EXPECT_TRUE(c->isGrounded());
    EXPECT_NEAR(Feet(c).y, c->skinWidth, 1e-3f);

    Walk(f, c, {0.1f, 0, 0}, 40); // 4 m: well past the edge
    EXPECT_FALSE(c->isGrounded());
    EXPECT_LT(Feet(c).y, -0.5f);
}

TEST(CharacterController, WallsStopAndSlide) {
    for (float yaw : {0.0f, 30.0f}) {
        PhysicsFixture f;
        f.Floor();
        // A wall whose face plane passes through (2, 0, 0), facing back along -normal.
        const glm::quat turn = glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0));
        const glm::vec3 normal = turn * glm::vec3(-1, 0, 0);
        BoxCollider* wall = f.Box("Wall", glm::vec3(2, 1, 0) - normal * 0.25f, {0.5f, 2, 20});
        wall->transform().localRotation = turn;
        CharacterController* c = f.Character("Hero", {0, 0, 0});
        Walk(f, c, {0.1f, 0, 0.05f}, 60); // into the wall and along it
        const glm::vec3 p = Feet(c);
        // Kept radius + skin off the face, having slid sideways.
        EXPECT_NEAR(glm::dot(glm::vec3(2, 0, 0) - p, -normal), c->radius + c->skinWidth, 2e-3f)
            << yaw;
        EXPECT_GT(std::abs(p.z), 2.0f) << yaw;
        EXPECT_TRUE(c->isGrounded()) << yaw;
    }
}

TEST(CharacterController, ClimbsStepsUpToStepOffset) {
    struct Case {
        float height;
        bool climbs;
    };
    for (const Case& k :
         {Case{0.1f, true}, Case{0.28f, true}, Case{0.35f, false}, Case{0.8f, false}}) {
        PhysicsFixture f;
        f.Floor();
        f.Box("Step", {4, k.height / 2, 0}, {4, k.height, 4}); // its face at x = 2
        CharacterController* c = f.Character("Hero", {0, 0, 0});
        Walk(f, c, {0.05f, 0, 0}, 80); // 4 m
        const glm::vec3 p = Feet(c);
        if (k.climbs) {
            EXPECT_GT(p.x, 2.5f) << k.height;
            EXPECT_NEAR(p.y, k.height + c->skinWidth, 2e-3f) << k.height;
        } else {
            // Stopped at the face, or a little further back by the rim of a step lower than
            // the bottom of the capsule's sides.
            EXPECT_NEAR(p.x, 2.0f - c->radius - c->skinWidth, 1e-2f) << k.height;
            EXPECT_NEAR(p.y, c->skinWidth, 2e-3f) << k.height;
        }
        EXPECT_TRUE(c->isGrounded()) << k.height;
    }
}

TEST(CharacterController, WalksUpSlopesWithinTheLimitOnly) {
    for (float degrees : {30.0f, 40.0f, 55.0f, 70.0f}) {
        PhysicsFixture f;
        f.Floor();
        // A ramp rising along +x from about x = 1.
        const float length = 6.0f, thick = 1.0f;
        const float a = glm::radians(degrees);
        const glm::vec3 up(-std::sin(a), std::cos(a), 0);
        const glm::vec3 along(std::cos(a), std::sin(a), 0);
        const glm::vec3 centre = glm::vec3(1, 0, 0) + along * (length / 2) - up * (thick / 2);
        BoxCollider* ramp = f.Box("Ramp", centre, {length, thick, 4});
        ramp->transform().localRotation = glm::angleAxis(a, glm::vec3(0, 0, 1));
        CharacterController* c = f.Character("Hero", {0, 0, 0});
        Walk(f, c, {0.05f, 0, 0}, 100); // 5 m of input
        const float climbed = Feet(c).y;
        if (degrees <= c->slopeLimit)
            EXPECT_GT(climbed, 1.0f) << degrees;
        else
            EXPECT_LT(climbed, c->stepOffset + 0.05f) << degrees;
    }
}

TEST(CharacterController, VelocityIsDisplacementOverDeltaTime) {
    PhysicsFixture f;
    f.Floor();
    CharacterController* c = f.Character("Hero", {0, 0.5f, 0});
    c->Move({0, -1, 0}); // before any frame: deltaTime is 0
    EXPECT_EQ(c->velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(c->isGrounded());

    f.engine.RunFrame(0.04);
    const glm::vec3 before = Feet(c);
    c->Move({0.1f, -0.1f, 0});
    // Blocked downwards by the floor, free sideways.
    EXPECT_NEAR(c->velocity().x, 0.1f / 0.04f, 1e-3f);
    EXPECT_NEAR(c->velocity().y, 0.0f, 1e-3f);
    EXPECT_NEAR(glm::length(Feet(c) - before - c->velocity() * 0.04f), 0.0f, 1e-6f);
}

TEST(CharacterController, DisabledMoverDoesNotMove) {
    PhysicsFixture f;
    CharacterController* c = f.Character("Hero", {0, 0, 0});
    c->SetEnabled(false);
    c->Move({1, 0, 0});
    EXPECT_EQ(Feet(c), glm::vec3(0.0f));
    c->SetEnabled(true);
    c->Move({1, 0, 0});
    EXPECT_EQ(Feet(c), glm::vec3(1, 0, 0));
}

TEST(CharacterController, SameMovesGiveTheSameResult) {
    auto run = [] {
        PhysicsFixture f;
        f.Floor();
        f.Box("Step", {2, 0.1f, 1}, {1, 0.2f, 1});
        BoxCollider* wall = f.Box("Wall", {0, 1, 3}, {6, 2, 0.5f});
        wall->transform().localRotation = glm::angleAxis(0.3f, glm::vec3(0, 1, 0));
        CharacterController* c = f.Character("Hero", {0, 0.3f, 0});
        std::vector<glm::vec3> path;
        for (int i = 0; i < 120; ++i) {
            const float t = float(i) * 0.1f;
            Walk(f, c, {0.06f * std::cos(t), 0, 0.06f * std::sin(t * 0.7f) + 0.03f}, 1);
            path.push_back(Feet(c));
        }
        return path;
    };
    EXPECT_EQ(run(), run());
}

namespace {

struct Landing {
    glm::vec3 feet;
    bool grounded;
    bool operator==(const Landing&) const = default;
};
void PrintTo(const Landing& l, std::ostream* os) {
    *os << "feet (" << l.feet.x << ", " << l.feet.y << ", " << l.feet.z << ")"
        << (l.grounded ? " grounded" : " in the air");
}

// The same Move by a mover that has never moved, so nothing of an earlier Move can be reused.
Landing FreshMove(PhysicsFixture& f, glm::vec3 feet, glm::vec3 motion) {
    CharacterController* twin = f.Character("Twin", feet);
    twin->Move(motion);
    const Landing l{Feet(twin), twin->isGrounded()};
    f.engine.Destroy(&twin->gameObject());
    return l;
}

Landing MoveFrom(CharacterController* c, glm::vec3 feet, glm::vec3 motion) {
    c->transform().SetPosition(feet);
    c->Move(motion);
    return {Feet(c), c->isGrounded()};
}

} // namespace

// A Move repeated from the same place, after the static geometry changed without a physics step
// in between, lands where a mover that never moved would; unchanged, it lands where it did.
TEST(CharacterController, ARepeatedMoveSeesEveryChangeOfTheStaticGeometry) {
    struct Case {
        const char* what;
        std::function<void(PhysicsFixture&, BoxCollider& floor)> change;
        bool moves; // the change must show in the landing, or the case proves nothing
    };
    const Case cases[] = {
        {"nothing", [](PhysicsFixture&, BoxCollider&) {}, false},
        {"a wall appears in the way",
         [](PhysicsFixture& f, BoxCollider&) {
             f.Box("Wall", {0.7f, 1, 0}, {0.4f, 2, 4});
         },
         true},
        {"the floor rises",
         [](PhysicsFixture&, BoxCollider& floor) {
             floor.transform().localPosition += glm::vec3(0, 0.05f, 0);
         },
         true},
        {"the floor sinks",
         [](PhysicsFixture&, BoxCollider& floor) {
             floor.transform().localPosition -= glm::vec3(0, 0.5f, 0);
         },
         true},
        {"the floor grows thicker",
         [](PhysicsFixture&, BoxCollider& floor) { floor.size.SetY(1.1f); }, true},
        {"the floor is switched off",
         [](PhysicsFixture&, BoxCollider& floor) { floor.SetEnabled(false); }, true},
        {"the floor is switched off and on",
         [](PhysicsFixture&, BoxCollider& floor) {
             floor.SetEnabled(false);
             floor.SetEnabled(true);
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PhysicsFixture f;
        BoxCollider* floor = f.Floor();
        CharacterController* c = f.Character("Hero", {0, 0, 0});
        const glm::vec3 motion(0.2f, -0.05f, 0);
        // Settled on the floor, so the next Moves start from one place.
        c->Move({0, -0.1f, 0});
        f.Steps(1);
        const glm::vec3 start = Feet(c);
        const Landing before = MoveFrom(c, start, motion);
        ASSERT_EQ(MoveFrom(c, start, motion), before);

        k.change(f, *floor);
        const Landing after = MoveFrom(c, start, motion);
        EXPECT_EQ(after, FreshMove(f, start, motion));
        EXPECT_EQ(after != before, k.moves);
    }
}

// Walking gathers the static shapes around the mover once for several Moves: it still climbs a
// step it was far from when they were gathered, and a wall that appears among them stops it as
// it would have stopped a mover starting afresh there.
TEST(CharacterController, AWalkSeesWhatItComesToAndWhatAppearsAhead) {
    PhysicsFixture f;
    f.Floor();
    f.Box("Step", {5, 0.1f, 0}, {2, 0.2f, 4}); // from x = 4 to 6
    CharacterController* c = f.Character("Hero", {0, 0, 0});
    const glm::vec3 step(0.1f, -0.05f, 0);
    for (int i = 0; i < 80; ++i) {
        if (i == 45) f.Box("Wall", {5.7f, 1, 0}, {0.4f, 2, 4}); // its face at x = 5.5
        const Landing fresh = FreshMove(f, Feet(c), step);
        c->Move(step);
        ASSERT_EQ((Landing{Feet(c), c->isGrounded()}), fresh) << "move " << i;
        if (i % 4 == 0) f.Steps(1);
    }
    EXPECT_NEAR(Feet(c).x, 5.5f - c->radius - c->skinWidth, 2e-3f);
    EXPECT_NEAR(Feet(c).y, 0.2f + c->skinWidth, 2e-3f);
}
