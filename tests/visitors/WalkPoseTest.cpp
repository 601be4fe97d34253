/*
 * Runs a walking pose on a bare figure of two legs and a body, first for one second at speed 1 and
 * then for a single frame at speed 0, and reads the resulting local transforms.
 */
#include "visitors/WalkPose.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace {

// Walking at full stride the legs swing opposite ways about the hips' axis, as far as `swing`,
// and the body bobs within `bob`; standing, the legs hang straight and the body is back.
TEST(WalkPose, LegsSwingOppositeWaysWhileWalkingAndHangStraightStanding) {
    platform::Engine engine;
    platform::GameObject* person = engine.CreateObject("Visitor");
    auto* anim = person->AddComponent<platform::Animator>();
    auto* pose = person->AddComponent<WalkPose>();
    platform::GameObject* left = engine.CreateObject("LeftLeg", person);
    platform::GameObject* right = engine.CreateObject("RightLeg", person);
    platform::GameObject* body = engine.CreateObject("Body", person);
    body->transform.localPosition = {0, 1, 0};
    pose->anim = anim;
    pose->leftLeg = left;
    pose->rightLeg = right;
    pose->body = body;

    anim->SetFloat("speed", 1);
    float widest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        engine.RunFrame(1.0 / 60);
        const glm::quat l = left->transform.localRotation;
        const glm::quat r = right->transform.localRotation;
        // For a turn about x alone, x = sin(a/2) and w = cos(a/2), so this gives the signed angle:
        // 30 degrees has x 0.259 and w 0.966.
        const float pitch = 2 * std::atan2(l.x, l.w);
        EXPECT_NEAR(2 * std::atan2(r.x, r.w), -pitch, 1e-6f) << "frame " << frame;
        EXPECT_EQ(glm::vec2(l.y, l.z), glm::vec2(0)) << "about the hips' axis only";
        EXPECT_EQ(glm::vec2(r.y, r.z), glm::vec2(0));
        widest = std::max(widest, std::abs(glm::degrees(pitch)));
        const float height = body->transform.localPosition->y;
        // The bob only lifts the body from its rest height of 1.
        EXPECT_GE(height, 1.0f);
        EXPECT_LE(height, 1.0f + pose->bob + 1e-6f);
    }
    // Frames sample the swing at steps and can miss its peak, hence one degree of slack.
    EXPECT_GT(widest, pose->swing - 1);
    EXPECT_LE(widest, pose->swing + 1e-3f);

    anim->SetFloat("speed", 0);
    engine.RunFrame(1.0 / 60);
    // Both w = 1 and w = -1 mean no rotation, so the sign is dropped.
    EXPECT_NEAR(std::abs(left->transform.localRotation->w), 1.0f, 1e-7f);
    EXPECT_NEAR(std::abs(right->transform.localRotation->w), 1.0f, 1e-7f);
    EXPECT_EQ(body->transform.localPosition->y, 1.0f);
}

} // namespace
