#include "tests/digging/DiggingFixture.h"
#include <gtest/gtest.h>
#include <set>

using testing_support::DiggingFixture;
using Kind = ParticleManager::ParticleType;

namespace {

constexpr float kH = 1.2f; // layer height of the fixture's workplace

// Every brick of the current layer diggable and bright; every other brick intact, dull and not
// diggable; hidden bones in the workplace's bone material.
void ExpectLayers(const DiggingFixture& f, int cur) {
    for (int i = 0; i < 2; ++i) {
        const bool isCur = i == cur;
        EXPECT_EQ(f.Layer(i).plane->activeSelf(), !isCur) << "layer " << i;
        ASSERT_EQ(f.Layer(i).bricks.size(), 30u);
        for (BrickScript* b : f.Bricks(i)) {
            EXPECT_EQ(b->active, isCur);
            EXPECT_EQ(b->mr->material, isCur ? f.active : f.inactive);
            EXPECT_EQ(b->objBone->GetComponent<platform::MeshRenderer>()->material, f.boneMat);
            if (!isCur) {
                EXPECT_FALSE(b->breaked);
                EXPECT_TRUE(b->mesh->activeSelf());
            }
        }
    }
}

// Breaks every intact brick of the current layer, the last one last.
void ClearLayer(DiggingFixture& f) {
    const int cur = f.bricks->CurrentLayer();
    for (BrickScript* b : f.Bricks(cur))
        if (!b->breaked) b->Break();
}

TEST(BrickLayers, PlacedAndColouredForTheLoadedStage) {
    struct Case {
        int stage, maxStage, cur;
        float curY, otherY;
    };
    const Case cases[] = {
        {0, 1000, 0, 0, -kH},           // the first layer at ground level
        {3, 1000, 1, -3 * kH, -4 * kH}, // layers take turns; the other waits one layer deeper
        {5, 2, 1, -2 * kH, -3 * kH},    // depth held at maxStage
        {6, 2, 0, -2 * kH, -3 * kH},    // ... while the layers keep alternating
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " max " << c.maxStage);
        DiggingFixture f(c.stage, c.maxStage);
        EXPECT_EQ(f.bricks->CurrentLayer(), c.cur);
        EXPECT_FLOAT_EQ(f.HolderY(c.cur), c.curY);
        EXPECT_FLOAT_EQ(f.HolderY(1 - c.cur), c.otherY);
        ExpectLayers(f, c.cur);
        EXPECT_EQ(f.BonesIn(c.cur), 10);
        EXPECT_EQ(f.BonesIn(1 - c.cur), 0);
        EXPECT_EQ(f.Emitter(Kind::NextStage).plays, 30); // once per brick of the layer
        EXPECT_EQ(f.Emitter(Kind::NextStage).transform().position(),
                  f.Layer(c.cur).brickHolder->transform.position());
    }
}

TEST(BrickLayers, EveryClearedLayerAdvancesAndHidesExactlyBoneCountNewBones) {
    DiggingFixture f;
    std::set<std::set<int>> draws;
    for (int stage = 1; stage <= 4; ++stage) {
        ClearLayer(f);
        SCOPED_TRACE(testing::Message() << "stage " << stage);
        ASSERT_EQ(f.workPlace->stageNumber, stage);
        EXPECT_EQ((*f.save().stage->Find(f.workPlace->ID)), stage);
        const int cur = stage % 2;
        ExpectLayers(f, cur);
        EXPECT_FLOAT_EQ(f.HolderY(cur), -stage * kH);
        EXPECT_FLOAT_EQ(f.HolderY(1 - cur), -(stage + 1) * kH);
        EXPECT_EQ(f.BonesIn(cur), 10);
        EXPECT_EQ(f.BonesIn(1 - cur), 0); // the cleared layer gave all of its bones away
        std::set<int> chosen;
        for (int i = 0; i < 30; ++i)
            if (f.Bricks(cur)[size_t(i)]->haveBone) chosen.insert(i);
        draws.insert(chosen);
        f.Frames(1);
    }
    EXPECT_GT(draws.size(), 1u); // drawn anew, not the same bricks every stage
    EXPECT_EQ(f.Emitter(Kind::BrickBreak0).plays, 4 * 30);
    EXPECT_EQ(f.pool->index, 40);
    EXPECT_EQ(f.LooseBones().size(), 30u); // the pool of 30 took over its oldest bones
}

TEST(BrickLayers, LastBreakAdvancesInsideTheCallAndLaunchesFromWhereTheBrickWas) {
    DiggingFixture f;
    std::vector<BrickScript*> layer = f.Bricks(0);
    BrickScript* last = layer.back();
    if (!last->haveBone) last->HaveBone();
    for (BrickScript* b : layer)
        if (b != last) b->Break();
    ASSERT_EQ(f.workPlace->stageNumber, 0);
    const int bonesBefore = int(f.LooseBones().size());
    const glm::vec3 at = last->transform().position();

    last->Break();

    EXPECT_EQ(f.workPlace->stageNumber, 1);
    // Its layer is now one layer below the new floor, intact and not diggable.
    EXPECT_FLOAT_EQ(last->transform().position().y, at.y - 2 * kH);
    EXPECT_FALSE(last->breaked);
    EXPECT_FALSE(last->active);
    EXPECT_FALSE(last->haveBone);
    EXPECT_EQ(f.Emitter(Kind::BrickBreak0).transform().position(), at);
    ASSERT_EQ(int(f.LooseBones().size()), bonesBefore + 1);
    BoneScript* bone = f.pool->pool[size_t(f.pool->index - 1)].Get();
    EXPECT_EQ(bone->transform().position(), at + glm::vec3(0, 0.5f, 0));
    EXPECT_GE(bone->velocity.y, 0.0f);

    // It falls back onto the new floor (the old layer's plane), not beneath it.
    f.Seconds(4);
    const float floor = -kH;
    EXPECT_NEAR(bone->transform().position().y, floor + scenes::BoneShape{}.bodyRadius, 0.05f);
    EXPECT_TRUE(bone->rb->isSleeping());
}

TEST(BrickLayers, BreakParticleFollowsTheWorkplaceKind) {
    const std::pair<BoneID, Kind> cases[] = {{BoneID::bone1, Kind::BrickBreak0},
                                             {BoneID::bone2, Kind::BrickBreak1},
                                             {BoneID::bone3, Kind::BrickBreak2}};
    for (const auto& [id, kind] : cases) {
        DiggingFixture f;
        f.workPlace->boneID = id;
        BrickScript* b = f.Bricks(0)[7];
        b->Break();
        EXPECT_EQ(f.Emitter(kind).plays, 1) << int(id);
        EXPECT_EQ(f.Emitter(kind).transform().position(), b->transform().position());
        int others = 0;
        for (const auto& c : f.particles->particleClasses)
            others += c.particleType != kind && c.particleType != Kind::NextStage
                          ? c.particleSystem->plays
                          : 0;
        EXPECT_EQ(others, 0);
    }
}

TEST(BrickLayers, DiggerBreaksOnlyDiggableBricks) {
    DiggingFixture f;
    f.Frames(10);
    BrickScript* reset = f.Bricks(0)[0];
    BrickScript* live = f.Bricks(0)[1];
    reset->ResetBrick(); // as a brick of a layer that is not current
    f.Place(reset->transform().position() - glm::vec3(0, 0.6f, 0));
    f.Frames(3);
    EXPECT_FALSE(reset->breaked);
    EXPECT_TRUE(reset->mesh->activeSelf());
    EXPECT_EQ(f.player->totalDig, 0);
    f.Place(live->transform().position() - glm::vec3(0, 0.6f, 0));
    f.Frames(3);
    EXPECT_TRUE(live->breaked);
    EXPECT_FALSE(live->mesh->activeSelf());
    EXPECT_EQ(f.player->totalDig, 1);
}

} // namespace
