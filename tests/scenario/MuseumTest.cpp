#include "economy/GameManager.h"
#include "museum/MuseumScript.h"
#include "museum/WorkPlace.h"
#include "player/PlayerScript.h"
#include "shell/Corv.h"
#include "tests/scenario/GameFixture.h"
#include "tests/scenario/ShippedTuning.h"
#include <gtest/gtest.h>

namespace {

using nlohmann::json;

// The real game from a fresh save, driven by an input timeline: tap to play, dig the first
// layer brick by brick, carry the bones to the museum and hand them to the stands.
struct MuseumScenario : testing_support::GameFixture, ::testing::Test {
    // The menu's tap to play at game time `t`.
    static json MenuTapAt(double t) {
        return json::array({{{"t", t}, {"pointer", "down"}, {"pos", {360, 700}}},
                            {{"t", t}, {"pointer", "up"}, {"pos", {360, 700}}}});
    }
    // The events that dig every brick of the first layer (the field stands on the ground at stage
    // 0), then wait at the field's middle while the last bones fly into the bag.
    static json DigLayer0(double& t) {
        json events = MenuTapAt(t);
        t += 0.5;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c) {
                const int col = r % 2 ? 5 - c : c;
                events.push_back({{"t", t}, {"teleport", {-3.0 + 1.2 * col, 0.1, -2.4 + 1.2 * r}}});
                t += 0.3;
            }
        return events;
    }
    // Fish needs more than the first layer's bones: the developer key's presses from `t` on
    // bring the rest, twenty a press. Returns the bones they add.
    static int TopUpFish(json& events, double t) {
        const int need = testing_support::ShippedStand(testing_support::kFishId).bones - 10;
        int added = 0;
        for (; added < need; added += 20, t += 0.1)
            events.push_back({{"t", t}, {"key", "b"}});
        return added;
    }
    void Start(const json& events) { LaunchScripted(json{{"events", events}}.dump()); }
    json Stand(const std::string& name) { return Entry("stands", name); }
    void Restart(const json& events) {
        Quit();
        Start(events);
    }
};

// Fish's zone lies in front of its plinth in the museum's south-west corner; Dino1's in the
// south-east one.
constexpr double kFishZone[] = {-5.6, 0.1, 9.25};
constexpr double kDino1Zone[] = {5.6, 0.1, 9.25};

TEST_F(MuseumScenario, TheFirstLayersBonesGoToFishWhichARestartKeepsComplete) {
    double t = 1.5;
    json events = DigLayer0(t);
    const double dug = t + 3;
    events.push_back({{"t", dug}, {"teleport", {kFishZone[0], kFishZone[1], kFishZone[2]}}});
    const int extra = TopUpFish(events, dug + 0.5);
    Start(events);
    RunTo(dug - 0.1);
    ASSERT_EQ(State()["workplaces"][0]["stage"], 1) << "the first layer is dug";
    ASSERT_EQ(Corvanth::Corv::SaveData->bones1, 10) << "all ten bones are in the bag";
    const bool dino1Open = testing_support::ShippedStand(testing_support::kDino1Id).stage <= 1;
    EXPECT_EQ(shotsSeen.count("Unlock Dino1") > 0, dino1Open) << "Dino1 opens at its stage";
    EXPECT_FALSE(Stand("Fish")["finished"]);

    ASSERT_TRUE(RunUntil([&] { return Stand("Fish")["piecesShown"].get<int>() > 0; }, dug + 15))
        << "the skeleton grows as bones land";
    const json fish = Stand("Fish");
    EXPECT_LT(fish["piecesShown"].get<int>(), fish["pieces"].get<int>()) << "piece by piece";
    ASSERT_TRUE(RunUntil([&] { return Stand("Fish")["finished"].get<bool>(); }, dug + 15));
    RunTo(engine().time.unscaledTime + 0.2);
    EXPECT_EQ(State()["feedback"], "COMPLETED!");
    EXPECT_EQ(Stand("Fish")["piecesShown"], Stand("Fish")["pieces"]);
    EXPECT_EQ(Events("dinoFinish"), 1);
    EXPECT_EQ(Stand("Dino1")["unlocked"], dino1Open);
    EXPECT_EQ(Corvanth::Corv::SaveData->bones1,
              10 + extra - testing_support::ShippedStand(testing_support::kFishId).bones)
        << "what Fish did not take stays in the bag";
    EXPECT_EQ(State()["museum"]["upgradeText"], "<color=#7FFF65>1</color>/2");

    Restart(MenuTapAt(1.5));
    RunTo(4);
    EXPECT_TRUE(Stand("Fish")["finished"]) << "restored complete";
    EXPECT_EQ(Stand("Fish")["piecesShown"], Stand("Fish")["pieces"]);
    EXPECT_EQ(Stand("Dino1")["unlocked"], dino1Open) << "as it was at its saved stage";
    EXPECT_EQ(Events("dinoFinish"), 1) << "a restored stand sends nothing";
    EXPECT_TRUE(shotsSeen.empty()) << "and shows no shot";
    EXPECT_TRUE(State()["feedback"].is_null());
}

TEST_F(MuseumScenario, BothStandsOfLevelZeroGrowTheMuseumWhichARestartRestores) {
    double t = 1.5;
    json events = DigLayer0(t);
    const double dug = t + 3;
    events.push_back({{"t", dug}, {"teleport", {kFishZone[0], kFishZone[1], kFishZone[2]}}});
    TopUpFish(events, dug + 0.5);
    const double fishDone = dug + 15;
    // The developer keys dig on to Dino1's stage and add the bones it needs, twenty a press.
    const scenes::StandTuning& dino1 = testing_support::ShippedStand(testing_support::kDino1Id);
    double key = fishDone + 0.1;
    for (int stage = 1; stage < dino1.stage; ++stage, key += 0.1)
        events.push_back({{"t", key}, {"key", "n"}});
    for (int bones = 0; bones < dino1.bones; bones += 20, key += 0.1)
        events.push_back({{"t", key}, {"key", "b"}});
    events.push_back(
        {{"t", key + 0.5}, {"teleport", {kDino1Zone[0], kDino1Zone[1], kDino1Zone[2]}}});
    Start(events);
    RunTo(fishDone);
    ASSERT_TRUE(Stand("Fish")["finished"]);
    EXPECT_EQ(State()["museum"]["level"], 0);
    ASSERT_TRUE(RunUntil([&] { return Stand("Dino1")["finished"].get<bool>(); }, key + 30));
    RunTo(engine().time.unscaledTime + 6); // then three shots of 2.5, 1.5 and 1.5 s
    EXPECT_TRUE(Stand("Dino1")["finished"]);
    EXPECT_EQ(Events("dinoFinish"), 2);
    const json museum = State()["museum"];
    EXPECT_EQ(museum["level"], 1);
    EXPECT_EQ(museum["upgradeText"], "<color=#7FFF65>2</color>/5");
    for (const char* shot : {"CamLevel1", "CamCustomer normal", "CamBlackmarket normal"})
        EXPECT_TRUE(shotsSeen.count(shot)) << shot;
    const int stage = State()["workplaces"][0]["stage"];
    for (const scenes::StandTuning& next : testing_support::ShippedTuning().museums[0].levels[1]) {
        const std::string name(ModelTypeName(next.model));
        EXPECT_EQ(Stand(name)["unlocked"], stage >= next.stage) << name << " opens at its stage";
    }
    WorkPlace& wp = *GameManager::instance->workplaceNormal;
    EXPECT_TRUE(wp.customer->gameObject().activeSelf());
    EXPECT_TRUE(wp.blackMarket->activeSelf());
    EXPECT_TRUE(engine().Find("Stand Dino2")) << "the new level's stands are on display";
    EXPECT_FALSE(State()["player"]["stopMovement"]) << "free again after the last shot";

    Restart(MenuTapAt(1.5));
    RunTo(4);
    EXPECT_EQ(State()["museum"]["level"], 1);
    EXPECT_TRUE(engine().Find("Stand Dino2"));
    EXPECT_TRUE(GameManager::instance->workplaceNormal->blackMarket->activeSelf());
    EXPECT_TRUE(shotsSeen.empty());
    EXPECT_EQ(Events("dinoFinish"), 2);
}

} // namespace
