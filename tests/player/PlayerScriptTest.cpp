/*
 * Runs a simulated player against trigger zones, bricks and bones, and checks what each contact
 * changes: status, saved counts, bag, cameras, shop, bike and sounds. A case places a zone or
 * piece where the player stands, steps a few frames so the contact is noticed, then reads the
 * player, the save or the game manager. Moving the player with Place ends a contact. The Player
 * fixture supplies a player who has already started, while the last test builds a second,
 * non-player worker beside him to show which state the two do not share.
 */
#include "digging/BoneScript.h"
#include "digging/BrickScript.h"
#include "monetisation/AdScript.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/Digging.h"
#include "tests/player/PlayerFixture.h"
#include <gtest/gtest.h>

using testing_support::PlayerFixture;
using Status = PlayerScript::Status;

namespace {

// A brick of a current layer, as the layer builder makes it.
BrickScript* DiggableBrick(platform::Engine& engine, glm::vec3 at) {
    // Active is what makes the brick diggable. One built without it is touched but stays whole,
    // which the hierarchy test below relies on.
    BrickScript* brick = scenes::BuildBrick(engine, nullptr, at, {1.2f, 1.2f, 1.2f});
    brick->Active();
    return brick;
}

// A bone past its wait, lying still where the test puts it.
BoneScript* TouchBone(PlayerFixture& f, glm::vec3 at, BoneID id = BoneID::bone1) {
    // The bone is an ordinary named zone with the script added, so it reaches the player through
    // the same contacts as the other zones. Setting collectAble by hand replaces the wait.
    platform::GameObject* o = f.Zone("Bone", at, {0.4f, 0.4f, 0.4f});
    auto* bone = o->AddComponent<BoneScript>();
    bone->boneID = id;
    bone->collectAble = true;
    return bone;
}

struct Player : PlayerFixture, ::testing::Test {
    Player() { Frames(10); } // starts done, sound gates open

    BrickScript* Brick(glm::vec3 at) { return DiggableBrick(engine, at); }
    BoneScript* Bone(glm::vec3 at, BoneID id = BoneID::bone1) { return TouchBone(*this, at, id); }
    const std::string& Counter() const { return player->boneDisplayer->txt->text; }
    // Counts over the whole life of the fixture. Nothing here clears the list, so expected values
    // are totals, not plays since the last step.
    int Plays(SoundManager::SoundType type) const {
        int n = 0;
        for (const auto& p : sounds->played)
            n += p.sound == type;
        return n;
    }
};

TEST_F(Player, StartsOnGroundWithLevelAndCapacityFromItsDigs) {
    EXPECT_EQ(PlayerScript::scr.Get(), player);
    EXPECT_EQ(player->status, Status::Ground);
    EXPECT_EQ(player->playerLevel, 0);
    // With no digs the level is 0 and the bag holds 10. The level label is one higher than the
    // stored level, so it reads "1".
    EXPECT_EQ(player->capacityInt, 10);
    EXPECT_EQ(Counter(), "0/10");
    EXPECT_EQ(gm->levelManager->lvlText->text, "1");
    EXPECT_EQ(player->boneDisplayer->target.Get(), &player->gameObject());
}

TEST_F(Player, StartZoneHandsTheShovelAndTakesItBack) {
    platform::GameObject* zone = Zone("StartWork", {0, 1, 0});
    Frames(2);
    EXPECT_EQ(player->status, Status::Workplace);
    EXPECT_TRUE(player->shovel->activeSelf());
    EXPECT_TRUE(gm->camWork->activeSelf());
    // The two spellings are separate animator parameters, and both have to be set while the shovel
    // is out.
    EXPECT_TRUE(player->anim->GetBool("shovel"));
    EXPECT_TRUE(player->anim->GetBool("sholve"));
    EXPECT_TRUE(gm->infinityButton->Shown());
    // The zone stays on and the player walks out of it. That exit is what takes the shovel back,
    // unlike the next test, where the zone itself goes.
    Place({10, 0, 0});
    Frames(2);
    EXPECT_EQ(player->status, Status::Ground);
    EXPECT_FALSE(player->shovel->activeSelf());
    EXPECT_FALSE(gm->camWork->activeSelf());
    EXPECT_EQ(player->rig->weight, 0.0f);
    EXPECT_FALSE(gm->infinityButton->Shown());
    (void)zone;
}

// Switching a zone off must not count as leaving it. Otherwise clearing a layer would drop the
// player back to Ground while he is still working in the pit.
TEST_F(Player, StartZoneVanishingUnderThePlayerKeepsTheShovel) {
    platform::GameObject* zone = Zone("StartWork", {0, 1, 0});
    Frames(2);
    zone->SetActive(false); // the first layer is cleared
    Frames(2);
    EXPECT_EQ(player->status, Status::Workplace);
    EXPECT_TRUE(player->shovel->activeSelf());
}

TEST_F(Player, DiggingBreaksCountsAndSoundsOnEnterOnly) {
    BrickScript* brick = Brick({0, 0.6f, 0});
    Frames(2);
    EXPECT_TRUE(brick->breaked);
    EXPECT_FALSE(brick->mesh->activeSelf());
    // The player's count and the saved one move together. Both are 1 after two frames of contact,
    // so the second frame did not dig again.
    EXPECT_EQ(player->totalDig, 1);
    EXPECT_EQ(save().totalDig, 1);
    EXPECT_EQ(player->anim->triggerCount("dig"), 1);
    EXPECT_EQ(Plays(SoundManager::SoundType::Dig), 1);
    // A broken brick has no trigger left, and a brick of another layer is not dug.
    Frames(2);
    EXPECT_EQ(player->totalDig, 1);
    // ResetBrick makes the brick whole again but does not make it diggable. Without a new Active
    // call the player stands in it and the total stays 1.
    brick->ResetBrick();
    Frames(2);
    EXPECT_FALSE(brick->breaked);
    EXPECT_EQ(player->totalDig, 1);
}

// The brick a contact digs is the one above the collider now: a parent changed, a brick
// attached or one destroyed since the collider was last met all count.
TEST_F(Player, DigsTheBrickAboveTheColliderAsTheHierarchyIsNow) {
    // Bricks and trigger zones are made as separate objects, so the steps below can change which
    // brick stands above a collider without rebuilding the collider.
    const auto brickObject = [&](const char* name, bool diggable) {
        platform::GameObject* o = engine.CreateObject(name);
        auto* brick = o->AddComponent<BrickScript>();
        if (diggable) brick->Active();
        return brick;
    };
    BrickScript* idle = brickObject("Idle", false);
    BrickScript* moved = brickObject("MovedUnder", true);
    platform::GameObject* movedZone = Zone("Brick", {0, 0.6f, 0});
    movedZone->SetParent(&idle->gameObject());
    platform::GameObject* bareZone = Zone("Brick", {0, 0.6f, 0});
    BrickScript* outer = brickObject("Outer", true);
    platform::GameObject* coveredZone = Zone("Brick", {0, 0.6f, 0});
    coveredZone->SetParent(&outer->gameObject());
    BrickScript* cover = coveredZone->AddComponent<BrickScript>(); // not diggable, found first
    // All three zones are touched, yet none leads to a diggable brick: the first sits under an
    // idle one, the second has none, and in the third the inactive cover is found before the outer
    // brick.
    Frames(3);
    ASSERT_EQ(player->totalDig, 0);

    movedZone->SetParent(&moved->gameObject());
    Frames(2);
    EXPECT_TRUE(moved->breaked);
    // Only growth of the total is checked, not its exact size. The new total becomes the base for
    // the next step.
    int digs = player->totalDig;
    EXPECT_GT(digs, 0);

    BrickScript* attached = bareZone->AddComponent<BrickScript>();
    attached->Active();
    Frames(2);
    EXPECT_TRUE(attached->breaked);
    EXPECT_GT(player->totalDig, digs);
    digs = player->totalDig;

    // Removing just the cover component leaves the zone under its parent, so the search now goes
    // on up to the outer brick.
    engine.Destroy(cover);
    Frames(2);
    EXPECT_TRUE(outer->breaked);
    EXPECT_GT(player->totalDig, digs);
    EXPECT_FALSE(idle->breaked);
}

TEST_F(Player, CollectingABoneAddsItsOwnKind) {
    // A count that starts at 1 tells adding from setting: one bone of the first kind gives 1 + 1 =
    // 2, while the second kind goes from 0 to 1.
    save().bones1 = 1;
    BoneScript* b1 = Bone({0, 0.5f, 0});
    BoneScript* b2 = Bone({0.2f, 0.5f, 0}, BoneID::bone2);
    Frames(2);
    EXPECT_FALSE(b1->gameObject().activeSelf());
    EXPECT_FALSE(b2->gameObject().activeSelf());
    EXPECT_EQ(save().bones1, 2);
    EXPECT_EQ(save().bones2, 1);
    // The counter and the bag show the current workplace's kind only.
    EXPECT_EQ(Counter(), "2/10");
    EXPECT_EQ(player->bag->ShownPieces(), 1);
    EXPECT_EQ(Plays(SoundManager::SoundType::Collect), 1); // the second is inside the gate
}

TEST_F(Player, BoneNotCollectableYetIsLeft) {
    BoneScript* b = Bone({0, 0.5f, 0});
    // Cleared before any frame runs, so the contact begins with a bone that is not ready.
    // Collecting therefore has to be tried again during the contact, whereas digging happens on
    // entering only.
    b->collectAble = false;
    Frames(3);
    EXPECT_TRUE(b->gameObject().activeSelf());
    b->collectAble = true;
    Frames(1); // collected while staying in contact
    EXPECT_FALSE(b->gameObject().activeSelf());
}

TEST_F(Player, FullBagShowsNoticeAndFirstStandTutorialOnTheFirstIsland) {
    struct Case {
        BoneID kind;
        bool standFinished;
        bool tutorial;
    };
    // The tutorial needs both conditions: the first bone kind and an unfinished first stand. Each
    // of the other rows breaks one of them.
    const Case cases[] = {
        {BoneID::bone1, false, true}, {BoneID::bone1, true, false}, {BoneID::bone2, false, false}};
    for (const Case& c : cases) {
        workPlace->boneID = c.kind;
        firstStand->finish = c.standFinished;
        gm->spline->SetActive(false);
        gm->objFirstDinoTut->SetActive(false);
        // Both counts equal the capacity of 10, so the bag is full whichever kind the row makes
        // current.
        save().bones1 = save().bones2 = 10;
        // Makes sure the previous row's full state has run out, as a leftover one would let this
        // row pass without a new touch.
        ASSERT_FALSE(player->boneDisplayer->isFullAnimation);
        BoneScript* b = Bone({0, 0.5f, 0}, c.kind);
        Frames(2);
        EXPECT_TRUE(b->gameObject().activeSelf());
        EXPECT_TRUE(player->boneDisplayer->isFullAnimation);
        EXPECT_EQ(gm->spline->activeSelf(), c.tutorial);
        EXPECT_EQ(gm->objFirstDinoTut->activeSelf(), c.tutorial);
        // The bone has to go first, because it is never collected and each further touch would
        // keep the full state alive. At 60 frames a second, 130 frames are about 2.2 seconds.
        engine.Destroy(&b->gameObject());
        Frames(130); // the full state ends two seconds after the last touch
    }
}

TEST_F(Player, UnlimitedBagCollectsBeyondCapacity) {
    save().bones1 = 10;
    gm->infinity = true;
    EXPECT_FALSE(player->IsFull());
    EXPECT_TRUE(player->IsFull(0)); // the counting form ignores the boost
    Bone({0, 0.5f, 0});
    Frames(2);
    EXPECT_EQ(save().bones1, 11);
}

TEST_F(Player, IsFullCountsOnlyTheCurrentKind) {
    save().bones2 = 50;
    EXPECT_FALSE(player->IsFull());
    // The argument counts as bones on top of those carried. None of the current kind is carried,
    // so 0 + 9 still fits into 10 and 0 + 10 does not; the 50 of the other kind play no part.
    EXPECT_FALSE(player->IsFull(9));
    EXPECT_TRUE(player->IsFull(10));
}

TEST_F(Player, ZonesSwitchWorkplaceCamerasAndShop) {
    platform::GameObject* wpObject = Zone("Workplace", {0, 1, 0});
    auto* dune = wpObject->AddComponent<WorkPlace>();
    dune->boneID = BoneID::bone2;
    dune->objShop = engine.CreateObject("ShopDune", nullptr, false);
    dune->boneMaterial = platform::MakeMaterial("amber", {0.9f, 0.7f, 0.35f, 1});
    save().bones2 = 7;
    Frames(2);
    EXPECT_EQ(player->currentWorkPlace.Get(), dune);
    EXPECT_EQ(player->boneDisplayer->boneIcon->sprite, player->boneDisplayer->bone2);
    EXPECT_EQ(Counter(), "7/10");
    // Pieces in the bag are not one per bone: 7 of 10 shows 3, where 2 of 10 showed 1 in the
    // collecting test.
    EXPECT_EQ(player->bag->ShownPieces(), 3);
    ASSERT_EQ(player->bag->bonesMeshes.size(), 10u);
    for (const auto& piece : player->bag->bonesMeshes)
        EXPECT_EQ(piece->material, dune->boneMaterial);
    EXPECT_EQ(gm->objShop.Get(), dune->objShop.Get());

    // The zones lie 20 apart, so the player touches one place at a time and each Place call both
    // leaves the old zone and enters the new one.
    Zone("House", {20, 1, 0});
    Place({20, 0, 0});
    Frames(2);
    EXPECT_TRUE(dune->objShop->activeSelf());
    Zone("MusEnter", {40, 1, 0});
    Place({40, 0, 0});
    Frames(2);
    EXPECT_FALSE(dune->objShop->activeSelf());
    EXPECT_EQ(player->status, Status::Museum);
    EXPECT_TRUE(gm->objMusCam->activeSelf());
    EXPECT_FALSE(gm->objNormalCam->activeSelf());
    EXPECT_FALSE(gm->speedButton->Shown());
    // There is no zone here. Leaving the museum alone has to bring back the status, the normal
    // camera and the speed button.
    Place({60, 0, 0});
    Frames(2);
    EXPECT_EQ(player->status, Status::Ground);
    EXPECT_TRUE(gm->objNormalCam->activeSelf());
    EXPECT_TRUE(gm->speedButton->Shown());
}

TEST_F(Player, BikeZoneAsksForTheBoostAndBlackMarketIsEntered) {
    Zone("Bike", {0, 1, 0});
    platform::GameObject* market = Zone("Blackmarket", {0, 1, 0});
    auto* customer = market->AddComponent<CustomerScript>();
    customer->blackMarket = true;
    AdScript::isFree = true; // the rewards are granted at once: the bike runs, the market opens
    Frames(2);
    // The flag is static and would carry over into later tests, so it is cleared before the
    // checks.
    AdScript::isFree = false;
    EXPECT_TRUE(gm->bikeEffect);
    EXPECT_TRUE(customer->active);
}

TEST_F(Player, BikeShowsOnlyWhileTheBoostRunsAndTheSituationAllows) {
    EXPECT_FALSE(player->OnBike());
    gm->bikeEffect = true;
    player->ActiveBike(true);
    EXPECT_TRUE(player->OnBike());
    EXPECT_TRUE(player->objBike->activeSelf());
    EXPECT_TRUE(player->anim->GetBool("bike"));
    // The boost flag stays set here, so it is taking up the shovel that hides the bike.
    player->ActiveShovel(true); // in the pit: no bike
    EXPECT_FALSE(player->OnBike());
    EXPECT_FALSE(player->objBike->activeSelf());
}

TEST_F(Player, TwoLevelsInOneDigPlayOneLevelUpAndLoadingPlaysNone) {
    // The curve maps digs to level: the whole part is the level and the rest the progress. One dig
    // gives 2, a jump of two levels; two digs give 2.5, so level 2 with levelPercent 0.5.
    player->need = platform::Curve::Linear({{0, 0}, {1, 2}, {2, 2.5f}});
    player->LoadDig();
    EXPECT_EQ(gm->levelManager->levelUps, 0);
    player->DigAdd();
    EXPECT_EQ(player->playerLevel, 2);
    EXPECT_EQ(player->capacityInt, 15);
    EXPECT_EQ(gm->levelManager->levelUps, 1);
    EXPECT_EQ(Plays(SoundManager::SoundType::LevelUp), 1);
    player->DigAdd();
    EXPECT_EQ(gm->levelManager->levelUps, 1);
    EXPECT_FLOAT_EQ(player->levelPercent, 0.5f);
    // A saved dig count restores the level silently.
    save().totalDig = 1;
    // Puts the remembered level below the one about to be loaded, so a rise from 0 to 2 really
    // occurs and still must not play a level-up.
    player->preLevel = 0;
    player->LoadDig();
    EXPECT_EQ(player->playerLevel, 2);
    EXPECT_EQ(gm->levelManager->levelUps, 1);
}

TEST_F(Player, NeedPastItsLastKeyHoldsTheTopLevel) {
    // Far beyond the curve's last key, where its value no longer grows, so level and capacity stop
    // at 3 and 18.
    save().totalDig = 100000;
    player->LoadDig();
    EXPECT_EQ(player->playerLevel, 3);
    EXPECT_EQ(player->capacityInt, 18);
}

TEST(PlayerWorker, DigsWithoutCountingAndFillsItsOwnBag) {
    PlayerScript* worker = nullptr;
    // The worker is a full player object with both isPlayer flags cleared in the callback that
    // builds it. It must not replace the fixture's player as PlayerScript::scr.
    PlayerFixture f([&](platform::Engine& e) {
        worker = scenes::BuildPlayer(e, PlayerFixture::DefaultTuning(), nullptr, {10, 0, 0});
        worker->isPlayer = false;
        worker->joystickMovement->isPlayer = false;
        worker->capacityInt = 2;
    });
    f.Frames(3);
    EXPECT_EQ(PlayerScript::scr.Get(), f.player);
    // Ten units from the fixture's player, so only the worker can touch this brick and the bones
    // below.
    BrickScript* brick = DiggableBrick(f.engine, {10, 0.6f, 0});
    f.Frames(2);
    EXPECT_TRUE(brick->breaked);
    EXPECT_EQ(f.save().totalDig, 0);
    worker->capacityInt = 2;
    // Three bones are offered one after another to a bag of two. The third is refused, and the two
    // taken go to the worker's own count, leaving the save at 0.
    for (int i = 0; i < 3; ++i) {
        TouchBone(f, {10, 0.5f, 0});
        f.Frames(2);
    }
    EXPECT_EQ(worker->bones, 2);
    EXPECT_TRUE(worker->IsFull());
    EXPECT_EQ(f.save().bones1, 0);
}

} // namespace
