#include "tests/player/PlayerFixture.h"
#include <gtest/gtest.h>

using testing_support::PlayerFixture;

namespace {

struct Movement : PlayerFixture, ::testing::Test {
    Movement() { Frames(5); } // settled on the ground
    JoystickMovement& jm() { return *player->joystickMovement; }
    glm::vec3 pos() { return player->transform().position(); }
    // Horizontal speed over a second of frames.
    float WalkSpeed() {
        const glm::vec3 a = pos();
        Frames(60);
        const glm::vec3 b = pos();
        return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
    }
};

TEST_F(Movement, FullStickWalksAtSpeedAndOnTheBikeFasterByOnePointSix) {
    engine.input.SetStick({1, 0});
    EXPECT_NEAR(WalkSpeed(), 6.0f, 0.05f);
    gm->bikeEffect = true;
    player->ActiveBike(true);
    EXPECT_NEAR(WalkSpeed(), 9.6f, 0.05f);
    EXPECT_GT(player->anim->GetFloat("speed"), 9.0f);
}

TEST_F(Movement, StickUpIsNorthAndTheModelTurnsThatWay) {
    engine.input.SetStick({0, 1});
    Frames(60);
    EXPECT_GT(pos().z, 5.0f);
    EXPECT_NEAR(pos().x, 0.0f, 1e-3f);
    const glm::vec3 facing = player->gameObject().FindChild("Model")->transform.forward();
    EXPECT_NEAR(facing.z, 1.0f, 1e-3f);
    // Released: no more turning, the heading stays.
    engine.input.SetStick({1, 0});
    Frames(1);
    engine.input.SetStick({0, 0});
    const glm::quat held = player->gameObject().FindChild("Model")->transform.rotation();
    Frames(30);
    const glm::quat after = player->gameObject().FindChild("Model")->transform.rotation();
    EXPECT_NEAR(glm::dot(held, after), 1.0f, 1e-6f);
}

TEST_F(Movement, StopMovementFreezesWalkingButNotGravity) {
    jm().stopMovement = true;
    engine.input.SetStick({1, 0});
    EXPECT_NEAR(WalkSpeed(), 0.0f, 1e-4f);
    EXPECT_TRUE(jm().characterController->isGrounded());
    EXPECT_NEAR(glm::length(jm().currentGravity), 0.1f, 1e-5f);
    Place({0, 20, 0});
    Frames(30);
    EXPECT_LT(pos().y, 19.0f);
}

TEST_F(Movement, GravityAppliedIsTheOneAccumulatedUpToThePreviousFrame) {
    jm().SetEnabled(false); // stepped by hand below
    Place({0, 100, 0});
    jm().characterController->Move(glm::vec3(0.0f)); // the mover now reports no ground
    jm().currentGravity = glm::vec3(0.0f);
    const float dt = float(kFrame);
    const float g = 9.81f * dt;
    glm::vec3 expected(0.0f);
    for (int frame = 0; frame < 5; ++frame) {
        const glm::vec3 before = jm().currentGravity;
        const glm::vec3 applied = jm().GravityStep(dt);
        EXPECT_EQ(applied, before);
        expected.y -= g;
        EXPECT_NEAR(jm().currentGravity.y, expected.y, 1e-5f);
    }
    // Capped at maxGravity: the fall speed tops out at 9.81 × speed.
    for (int frame = 0; frame < 200; ++frame)
        jm().GravityStep(dt);
    EXPECT_NEAR(glm::length(jm().currentGravity), 9.81f, 1e-4f);
}

TEST_F(Movement, FallingSpeedGrowsThenLandsAndStaysPressedDown) {
    Place({0, 60, 0});
    jm().currentGravity = glm::vec3(0.0f);
    // The first frame applies the gravity of before the fall (none) and still sees the ground
    // of the last move; from then on each frame falls faster by 9.81 × speed × dt².
    float y0 = pos().y;
    Frames(1);
    EXPECT_NEAR(pos().y, y0, 1e-5f);
    Frames(1);
    float lastDrop = 0;
    for (int frame = 0; frame < 5; ++frame) {
        y0 = pos().y;
        Frames(1);
        const float drop = y0 - pos().y;
        if (frame > 0) {
            EXPECT_NEAR(drop - lastDrop, 9.81f * 6 * float(kFrame * kFrame), 1e-4f);
        }
        lastDrop = drop;
    }
    Frames(240);
    EXPECT_TRUE(jm().characterController->isGrounded());
    EXPECT_NEAR(pos().y, 0.0f, 0.05f);
    EXPECT_NEAR(jm().currentGravity.y, -0.1f, 1e-5f);
}

TEST_F(Movement, OnlyThePlayerIsMovedByTheStick) {
    jm().isPlayer = false;
    engine.input.SetStick({1, 0});
    EXPECT_NEAR(WalkSpeed(), 0.0f, 1e-5f);
}

} // namespace
