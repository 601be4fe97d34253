/*
 * Drives the carried bag and the bone counter directly and reads back what they show. Both belong
 * to the player built by the fixture, so each test calls their methods on a live scene. The bag
 * and counter text tests look at the result straight after the call, while the full state and the
 * floating label depend on time or movement and are stepped with frames.
 */
#include "digging/BagDisplays.h"
#include "platform/animation/Animator.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/player/PlayerFixture.h"
#include "ui/AnimationPopup.h"
#include <gtest/gtest.h>

using testing_support::PlayerFixture;

namespace {

// The player's own bag (10 pieces) and counter, as the scene builds them.
struct Displays : PlayerFixture, ::testing::Test {
    BagManager* bag = nullptr;
    BoneDisplayer* counter = nullptr;
    Displays() {
        // Frames run before the handles are read. The raw pointers are only borrowed from the
        // player, so they must not outlive the scene.
        Frames(2);
        bag = player->bag.Get();
        counter = player->boneDisplayer.Get();
    }
};

TEST_F(Displays, BagShowsOnePieceForEveryTwoBonesUpToItsSize) {
    ASSERT_EQ(bag->bones.size(), 10u);
    const struct {
        // One bag goes through all the cases in order, so pieces must also be hidden again: 35
        // bones are capped at 10 pieces, then -4 must bring that back to 0. Odd counts round down,
        // as 19 / 2 gives 9.
        int bones, pieces;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 2}, {19, 9}, {20, 10}, {35, 10}, {-4, 0}};
    for (const auto& c : cases) {
        bag->CheckBones(c.bones);
        EXPECT_EQ(bag->ShownPieces(), c.pieces) << c.bones << " bones";
        for (int i = 0; i < 10; ++i) // in filling order
            EXPECT_EQ(bag->bones[size_t(i)]->activeSelf(), i < c.pieces);
    }
}

TEST_F(Displays, BagTakesTheWorkplaceBoneMaterial) {
    workPlace->boneMaterial = platform::MakeMaterial("ice", {0.75f, 0.89f, 0.95f, 1});
    bag->ChangeColor(*workPlace);
    ASSERT_EQ(bag->bonesMeshes.size(), 10u);
    for (const auto& mr : bag->bonesMeshes)
        EXPECT_EQ(mr->material, workPlace->boneMaterial);
}

TEST_F(Displays, CounterShowsCapacityUnlessTheBagIsUnlimitedAndPopsOnGrowth) {
    // Counted from a baseline, because the popup may already have run while the scene was
    // starting.
    const int pops = counter->popup->starts;
    counter->Refresh(true, 7, 20);
    EXPECT_EQ(counter->txt->text, "7/20");
    EXPECT_EQ(counter->popup->starts, pops + 1);
    EXPECT_FALSE(counter->popup->reverse);
    EXPECT_TRUE(counter->popup->startAnimation);
    gm->infinity = true;
    counter->Refresh(false, 7, 20);
    EXPECT_EQ(counter->txt->text, "7");
    EXPECT_EQ(counter->popup->starts, pops + 1);
}

TEST_F(Displays, IconFollowsTheKind) {
    // Order matters here: the unknown id 9 comes right after bone3, so the icon expected for it is
    // the one bone3 left behind.
    const std::pair<BoneID, std::string> cases[] = {
        {BoneID::bone2, counter->bone2},
        {BoneID::bone3, counter->bone3},
        {BoneID(9), counter->bone3}, // not a kind: left as it was
        {BoneID::bone1, counter->bone1}};
    for (const auto& [id, sprite] : cases) {
        counter->ChangeBoneType(id);
        EXPECT_EQ(counter->boneIcon->sprite, sprite) << int(id);
    }
}

TEST_F(Displays, FullStateLastsTwoSecondsAfterTheLastTouch) {
    const glm::vec4 normal = counter->txt->color;
    // If both colours were equal, the colour checks below could not tell the two states apart.
    ASSERT_NE(normal, counter->colorFull);
    counter->Full();
    EXPECT_EQ(counter->txt->color, counter->colorFull);
    EXPECT_TRUE(counter->anim->GetBool("full"));
    Frames(90); // 1.5 s
    counter->Full();
    Frames(90); // 3 s in, 1.5 s after the second touch
    EXPECT_TRUE(counter->isFullAnimation);
    EXPECT_EQ(counter->txt->color, counter->colorFull);
    // 90 + 31 = 121 frames since the second touch, one more than the 120 that make up two seconds.
    Frames(31);
    EXPECT_FALSE(counter->isFullAnimation);
    EXPECT_FALSE(counter->anim->GetBool("full"));
    EXPECT_EQ(counter->txt->color, normal);
}

TEST_F(Displays, LabelFloatsThreeUnitsAboveItsTarget) {
    counter->gameObject().SetParent(nullptr); // as on the interface canvas, not on the player
    Place({4, 0, 2});
    Frames(2);
    EXPECT_EQ(counter->transform().position(), player->transform().position() + glm::vec3(0, 3, 0));
    counter->worldToScreen = [](glm::vec3 p) { return glm::vec2(p.x * 10, p.y * 10); };
    Frames(2);
    const glm::vec3 above = player->transform().position() + glm::vec3(0, 3, 0);
    EXPECT_EQ(counter->transform().position(), glm::vec3(above.x * 10, above.y * 10, 0));
    // Without a target it stays where it is.
    counter->target.Reset();
    // Still in projected units; a label that kept following would move to x = -60.
    const glm::vec3 kept = counter->transform().position();
    Place({-6, 0, 0});
    Frames(2);
    EXPECT_EQ(counter->transform().position(), kept);
}

} // namespace
