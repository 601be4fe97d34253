/*
 * Drives the economy hub on a running scene and checks what reaches the save, the counters on
 * screen, the listeners and the analytics. Most tests call the hub directly and read the result at
 * once; the developer-key test goes through simulated input, so it needs a frame after a tap.
 * Expected totals count from a freshly built fixture.
 */
#include "economy/CurrencyScript.h"
#include "monetisation/EventScript.h"
#include "platform/ui/Text.h"
#include "tests/player/PlayerFixture.h"
#include "ui/AnimationPopup.h"
#include <cmath>
#include <gtest/gtest.h>

using testing_support::PlayerFixture;

namespace {

// Adds a money counter to the player fixture and hands it to the hub, then runs two frames before
// the test body begins.
struct Economy : PlayerFixture, ::testing::Test {
    CurrencyScript* money = nullptr;
    Economy() {
        money = engine.CreateObject("Money")->AddComponent<CurrencyScript>();
        gm->money = money;
        Frames(2);
    }
};

TEST_F(Economy, MoneyChangesOnlyThroughTheHubAndIsNotGuarded) {
    save().currency = 30;
    std::vector<std::pair<int, MoneyKind>> heard;
    gm->onMoneyAdded.AddListener([&](int v, MoneyKind kind) { heard.push_back({v, kind}); });
    // There is no floor at zero: 30 - 50 leaves -20, and the counter shows the same negative
    // figure.
    gm->AddMoney(-50, MoneyKind::Payment);
    EXPECT_EQ(save().currency, -20);
    EXPECT_EQ(money->shown, -20);
    EXPECT_FALSE(money->lastGrown);
    gm->AddMoney(0, MoneyKind::Hire);
    EXPECT_FALSE(money->lastGrown); // refreshed as a decrease
    gm->AddMoney(5, MoneyKind::Sale);
    EXPECT_TRUE(money->lastGrown);
    EXPECT_EQ(heard, (std::vector<std::pair<int, MoneyKind>>{
                         {-50, MoneyKind::Payment}, {0, MoneyKind::Hire}, {5, MoneyKind::Sale}}));
}

TEST_F(Economy, BonesOfAnotherKindLeaveTheShownCountAlone) {
    const int pops = player->boneDisplayer->popup->starts;
    gm->AddBones(3, BoneID::bone1);
    // The second kind has its own saved count, so the label stays at 3 of 10 although the popup
    // starts again.
    gm->AddBones(4, BoneID::bone2);
    EXPECT_EQ(save().bones2, 4);
    EXPECT_EQ(player->boneDisplayer->txt->text, "3/10");
    EXPECT_EQ(player->boneDisplayer->popup->starts, pops + 2); // both were increases
    EXPECT_EQ(gm->GetBoneCount(BoneID::bone2), 4);
    gm->AddBones(5, BoneID(7)); // not a kind: ignored
    EXPECT_EQ(gm->GetBoneCount(BoneID(7)), 0);
    // An out-of-range kind must not fall through to the last counter either.
    EXPECT_EQ(save().bones3, 0);
}

TEST_F(Economy, DeveloperKeys) {
    engine.input.TapKey("m");
    Frames(1);
    EXPECT_EQ(save().currency, 100);
    engine.input.TapKey("b");
    Frames(1);
    EXPECT_EQ(save().bones1, 20); // beyond the bag's 10
    EXPECT_EQ(save().bones2, 20);
    EXPECT_EQ(save().bones3, 20);
    engine.input.TapKey("n");
    Frames(1);
    EXPECT_EQ(workPlace->stageNumber, 1);
    Frames(3); // each key acts only on the frame it is pressed
    EXPECT_EQ(save().currency, 100);
}

TEST_F(Economy, ProgressionEventsCarryTheirParameters) {
    platform::Engine& e = engine;
    auto* events = e.CreateObject("Events")->AddComponent<EventScript>();
    gm->EventStage("dune", 25);
    gm->EventFinishDino("normal", 3, DinoStand::ModelType::Dino1);
    gm->UnlockIsland("ice", 6);
    gm->UnlockEmployer("normal", 4, 2);
    // The event carries the level one higher than it is stored: 4 goes out as 5.
    player->playerLevel = 4;
    gm->EventLevelUp();
    const auto& sent = e.sdk.progression->sent();
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].fields.size(), 1u); // "stage" carries only the island
    EXPECT_EQ(e.console.Count(platform::LogLevel::Info,
                              "dinoFinish\nisland = normal\nisland_stage = 3\ndino = Dino1\n"),
              1);
    EXPECT_EQ(e.console.Count(platform::LogLevel::Info, "unlockIsland\nunlock_island = ice\n"), 1);
    EXPECT_EQ(e.console.Count(platform::LogLevel::Info, "employerNumber = 2\n"), 1);
    EXPECT_EQ(e.console.Count(platform::LogLevel::Info, "levelup\nplayerLevel = 5\n"), 1);
    EXPECT_EQ(EventScript::eventScript.Get(), events);
}

TEST_F(Economy, BoostFlagsAndShop) {
    gm->SetInfinity(true);
    gm->SetSpeedEffect(true);
    gm->SetBikeEffect(true);
    EXPECT_TRUE(gm->infinity && gm->speedEffect && gm->bikeEffect);
    // Both pointers now name one object, so the hub's switch can be read through the workplace.
    gm->objShop = workPlace->objShop;
    gm->Shop(true);
    EXPECT_TRUE(workPlace->objShop->activeSelf());
    gm->Shop(false);
    EXPECT_FALSE(workPlace->objShop->activeSelf());
}

TEST_F(Economy, HapticGateReopensAfterATenthOfASecondAtAnyFrameRate) {
    for (const double dt : {0.02, 0.01, 1.0 / 60.0}) {
        // The flag is static and the timer would carry over between passes, so both are reset for
        // each frame length.
        GameManager::canPlayHaptic = false;
        gm->hapticTime = 0;
        // Steps of 0.02 s give 5 frames: still closed after 4 (0.08 s), open after the fifth (0.1
        // s). Rounding keeps a quotient just under a whole number from losing a frame.
        const int frames = int(std::round(0.1 / dt));
        for (int i = 0; i < frames - 1; ++i)
            engine.RunFrame(dt);
        EXPECT_FALSE(GameManager::canPlayHaptic) << dt;
        engine.RunFrame(dt);
        EXPECT_TRUE(GameManager::canPlayHaptic) << dt;
    }
}

} // namespace
